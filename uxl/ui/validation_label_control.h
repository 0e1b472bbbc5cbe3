#pragma once
// The validation label as a child control of a page: docked as high as its
// wrapped text (at least its icon).

#include "uxl/ui/control.h"
#include "uxl/ui/validation_label.h"

namespace uxl {

class TUXLValidationLabelControl : public TUXLWindowControl<TUXLValidationLabel> {
 public:
  int AlignHeight(TScaleFactor scale) const override;
  void ColorsChanged() override;

 protected:
  HWND MakeWindow(HWND parent, const RECT& pixels, int id) override;
};

}  // namespace uxl
