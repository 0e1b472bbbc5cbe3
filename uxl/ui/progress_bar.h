#pragma once
// The system's progress bar, 0 to 100. In the dark scheme it goes without
// its visual style, whose light track ignores every colour it is given, and
// takes the palette's field and link colours instead. A screen reader reads
// it by its accessible name, with its position ("45%") as the value, which
// the system's object leaves empty under some systems.

#include "uxl/ui/control.h"

namespace uxl {

class TUXLProgressBar : public TUXLControl {
 public:
  ~TUXLProgressBar() override;
  int Position() const noexcept { return Position_; }
  void SetPosition(int position);
  bool HasCaption() const noexcept override { return false; }
  void SetAccessibleName(std::u16string_view name) { AccessibleName_ = name; }

 protected:
  TWindowKind WindowKind() const override;
  void HandleCreated() override;
  void ColorsChanged() override;

 private:
  static LRESULT CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  int Position_ = 0;
  std::u16string AccessibleName_;
  WNDPROC BaseProc_ = nullptr;
};

}  // namespace uxl
