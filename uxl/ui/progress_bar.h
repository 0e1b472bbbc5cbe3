#pragma once
// The system's progress bar, 0 to 100. In the dark scheme it goes without
// its visual style, whose light track ignores every colour it is given, and
// takes the palette's field and link colours instead.

#include "uxl/ui/control.h"

namespace uxl {

class TUXLProgressBar : public TUXLControl {
 public:
  int Position() const noexcept { return Position_; }
  void SetPosition(int position);
  bool HasCaption() const noexcept override { return false; }

 protected:
  TWindowKind WindowKind() const override;
  void HandleCreated() override;
  void ColorsChanged() override;

 private:
  int Position_ = 0;
};

}  // namespace uxl
