#pragma once
// The link label as a child control of a page: docked as high as its text.

#include "uxl/ui/control.h"
#include "uxl/ui/link_label.h"

namespace uxl {

class TUXLLinkLabelControl : public TUXLWindowControl<TUXLLinkLabel> {
 public:
  void SetUrl(std::u16string_view url);
  void SetAlignment(TUXLAlignment alignment);
  int AlignHeight(TScaleFactor scale) const override;
  void ColorsChanged() override;

 protected:
  HWND MakeWindow(HWND parent, const RECT& pixels, int id) override;

 private:
  std::u16string Url_;
  TUXLAlignment Alignment_ = TUXLAlignment::Left;
};

}  // namespace uxl
