#include "uxl/ui/progress_bar.h"

#include "uxl/ui/color_scheme.h"
#include "uxl/ui/theme_api.h"

#include <commctrl.h>

namespace uxl {

void TUXLProgressBar::SetPosition(int position) {
  Position_ = position < 0 ? 0 : position > 100 ? 100 : position;
  if (Handle()) ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Position_), 0);
}

TUXLControl::TWindowKind TUXLProgressBar::WindowKind() const {
  return {PROGRESS_CLASSW, PBS_SMOOTH};
}

void TUXLProgressBar::HandleCreated() {
  ::SendMessageW(Handle(), PBM_SETRANGE32, 0, 100);
  ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Position_), 0);
  ColorsChanged();
}

void TUXLProgressBar::ColorsChanged() {
  if (!Handle()) return;
  const TColorScheme scheme = CurrentColorScheme();
  const bool dark = scheme == TColorScheme::Dark;
  // A class list no theme has takes the visual style away (an empty one is
  // refused under Wine); null gives it back.
  if (const TThemeApi* theme = TThemeApi::Get())
    theme->SetWindowTheme(Handle(), dark ? L" " : nullptr, dark ? L" " : nullptr);
  const TUXLPalette palette = TUXLPalette::For(scheme);
  ::SendMessageW(Handle(), PBM_SETBKCOLOR, 0, dark ? palette.Field : CLR_DEFAULT);
  ::SendMessageW(Handle(), PBM_SETBARCOLOR, 0, dark ? palette.Link : CLR_DEFAULT);
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace uxl
