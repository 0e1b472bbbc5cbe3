#pragma once
// The formatted label as a child control of a page: its text is its caption
// (with the label's markup), its colours follow the parent's and the scheme's.

#include "uxl/ui/control.h"
#include "uxl/ui/formatted_label.h"

namespace uxl {

class TUXLFormattedLabelControl : public TUXLWindowControl<TUXLFormattedLabel> {
 public:
  // The text and background it is drawn in (links in the scheme's link colour).
  void SetColors(COLORREF text, COLORREF background);
  void ColorsChanged() override;

 protected:
  HWND MakeWindow(HWND parent, const RECT& pixels, int id) override;

 private:
  TUXLLabelColors Colors() const;

  COLORREF Text_ = 0x000000;
  COLORREF Background_ = 0xFFFFFF;
};

}  // namespace uxl
