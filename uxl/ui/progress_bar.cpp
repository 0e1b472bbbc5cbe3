/*
 * Wraps the common progress bar with a range of 0 to 100. It replaces the window's procedure with
 * BarProc and finds this object through a window property. BarProc passes messages on to the
 * original procedure and answers accessibility requests with the name and the current percentage.
 * The subclass is undone at WM_NCDESTROY or in the destructor, whichever comes first.
 * ColorsChanged follows the current scheme: the dark one takes the visual style away and sets
 * colours, the light one gives the defaults back.
 */
#include "uxl/ui/progress_bar.h"

#include "uxl/text/text_utils.h"
#include "uxl/ui/accessible_name.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/theme_api.h"

#include <commctrl.h>

namespace uxl {

void TUXLProgressBar::SetPosition(int position) {
  // Example: 150 gives 100 and -5 gives 0. The position is kept even before the window exists and
  // is sent to it in HandleCreated.
  Position_ = position < 0 ? 0 : position > 100 ? 100 : position;
  if (Handle()) ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(Position_), 0);
}

TUXLControl::TWindowKind TUXLProgressBar::WindowKind() const {
  return {PROGRESS_CLASSW, PBS_SMOOTH};
}

namespace {
constexpr wchar_t kBarProperty[] = L"UXLProgressBar";
}  // namespace

TUXLProgressBar::~TUXLProgressBar() {
  // The window outlives this part of the object: it goes back to its own procedure.
  if (Handle() && BaseProc_) {
    ::SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BaseProc_));
    ::RemovePropW(Handle(), kBarProperty);
  }
}

void TUXLProgressBar::HandleCreated() {
  ::SetPropW(Handle(), kBarProperty, this);
  // The property is set before the procedure is replaced, so BarProc finds this object from its
  // first message on.
  BaseProc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarProc)));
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

LRESULT CALLBACK TUXLProgressBar::BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* self = static_cast<TUXLProgressBar*>(::GetPropW(window, kBarProperty));
  // No property or no saved procedure: the message gets default handling.
  if (!self || !self->BaseProc_) return ::DefWindowProcW(window, message, wParam, lParam);
  // The saved procedure is copied first, since the messages passed on may end this object.
  const WNDPROC base = self->BaseProc_;
  // The procedure is restored and the property removed before the last message goes on, so no
  // later message can reach this object.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
    ::RemovePropW(window, kBarProperty);
    return ::CallWindowProcW(base, window, message, wParam, lParam);
  }
  if (message == WM_GETOBJECT && !self->AccessibleName_.empty()) {
    LRESULT answer = 0;
    // Read from the window when asked: the object may outlive this control.
    const auto value = [window] {
      // Example: a position of 42 reads as "42%".
      return IntToStr(static_cast<int64_t>(::SendMessageW(window, PBM_GETPOS, 0, 0))) + u"%";
    };
    // A request that is not answered here goes on to the original procedure.
    if (AnswerWithAccessibleName(window, wParam, lParam, self->AccessibleName_, answer, value)) return answer;
  }
  return ::CallWindowProcW(base, window, message, wParam, lParam);
}

}  // namespace uxl
