#include "uxl/ui/form.h"

namespace uxl {

void TUXLForm::CreateForm(std::u16string_view className, std::u16string_view caption, SIZE clientSize) {
  Colors_.SetScheme(CurrentColorScheme());
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_CONTROLPARENT;
  CreateHandle({className, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IDC_ARROW, 0},
               {caption, style, exStyle, {CW_USEDEFAULT, CW_USEDEFAULT, 100, 100}, nullptr, 0});
  Dpi_ = WindowDpi(Handle());
  const SIZE client = ScaleFactor().Apply(clientSize);
  RECT frame{0, 0, client.cx, client.cy};
  ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  ::SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyTitleBarScheme(Handle(), Colors_.Scheme());
}

LRESULT TUXLForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsColorSchemeChange(message, wParam, lParam)) {
    Colors_.SetScheme(CurrentColorScheme());
    ApplyTitleBarScheme(Handle(), Colors_.Scheme());
    ColorSchemeChanged();
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TUXLWindow::WindowProc(message, wParam, lParam);
  }
  if (const auto answer = Colors_.Answer(message, wParam, lParam)) return *answer;
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      ::GetClientRect(Handle(), &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, Colors_.BackgroundBrush());
      return 1;
    }
    case WM_DPICHANGED: {
      Dpi_ = HIWORD(wParam);
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      ScaleChanged();
      ::InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    }
    case WM_NCACTIVATE:
    case WM_ENABLE:
      // Left for another window, or disabled under a modal box: the focus is
      // still where the user put it.
      if (!wParam) RememberFocus();
      return TUXLWindow::WindowProc(message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        RememberFocus();
      } else if (!HIWORD(wParam) && RestoreFocus()) {
        // The system would give the focus to the form itself, where no key acts.
        return 0;
      }
      return TUXLWindow::WindowProc(message, wParam, lParam);
    default:
      return TUXLWindow::WindowProc(message, wParam, lParam);
  }
}

void TUXLForm::RememberFocus() noexcept {
  const HWND focus = ::GetFocus();
  if (focus && ::IsChild(Handle(), focus)) Focused_ = focus;
}

bool TUXLForm::RestoreFocus() noexcept {
  const auto usable = [this](HWND control) {
    return control && ::IsWindow(control) && ::IsChild(Handle(), control) && ::IsWindowVisible(control) &&
           ::IsWindowEnabled(control);
  };
  // The control remembered; else one the program focused while the form was
  // not active (its first page); else, the remembered one hidden or disabled
  // meanwhile (the page changed), the first control of the tab order.
  HWND target = Focused_;
  if (!usable(target)) target = ::GetFocus();
  if (!usable(target)) target = ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
  if (!usable(target)) return false;
  ::SetFocus(target);
  return true;
}

}  // namespace uxl
