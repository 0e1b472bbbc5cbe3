#include "uxl/ui/progress_bar.h"

#include <commctrl.h>

namespace uxl {

void TUXLProgressBar::SetPosition(int position) {
  Position_ = position < 0 ? 0 : position > 100 ? 100 : position;
  if (Handle()) ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Position_), 0);
}

TUXLControl::TWindowKind TUXLProgressBar::WindowKind() const {
  return {PROGRESS_CLASSW, 0};
}

void TUXLProgressBar::HandleCreated() {
  ::SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
  ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Position_), 0);
}

}  // namespace uxl
