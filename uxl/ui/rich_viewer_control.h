#pragma once
// The rich viewer as a child control of a page: placed, docked, scaled and
// recoloured with its siblings.

#include "uxl/ui/control.h"
#include "uxl/ui/rich_viewer.h"

namespace uxl {

class TUXLRichViewerControl : public TUXLWindowControl<TUXLRichViewer> {
 public:
  bool HasCaption() const noexcept override { return false; }
  TUXLRichViewer& Viewer() noexcept { return Window(); }

  void Place(const RECT& pixels, TScaleFactor scale) override;
  void ColorsChanged() override;
  void WindowDestroyed() noexcept override;

 protected:
  HWND MakeWindow(HWND parent, const RECT& pixels, int id) override;
  void HandleCreated() override;
};

}  // namespace uxl
