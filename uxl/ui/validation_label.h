#pragma once
// The message beside an input that is not right yet: the system's warning
// icon and the text in the palette's warning colour, word-wrapped. Screen
// readers read it as an alert, announced when it appears or changes while
// shown.
//
//   TUXLValidationLabel warning;
//   warning.Create(page, {28, 120, 560, 32});
//   warning.SetCaption(Text(u"E3"));  // an empty caption shows nothing

#include "uxl/ui/painted_control.h"

namespace uxl {

class TUXLValidationLabel : public TUXLPaintedControl {
 public:
  ~TUXLValidationLabel() override;

  void Create(HWND parent, const RECT& bounds, UINT_PTR id = 0);

 protected:
  void Paint(HDC dc, const RECT& client) override;
  TUXLAccessible* MakeAccessible() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  win::UniqueIcon Icon_;
  int IconSize_ = 0;  // the size Icon_ was made for
};

}  // namespace uxl
