#pragma once
// The colour scheme the toolkit paints in: the user's app setting (light or
// dark), or the system's colours when high contrast is on.

#include "uxl/sys/win32/win.h"

namespace uxl {

enum class TColorScheme { Light, Dark, HighContrast };

// The scheme the system asks for now: high contrast first, then
// "AppsUseLightTheme" of the user's personalisation (absent means light).
TColorScheme CurrentColorScheme() noexcept;

// True for the message that tells windows the scheme changed
// (WM_SETTINGCHANGE "ImmersiveColorSet", or a change of high contrast).
bool IsColorSchemeChange(UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// The colours of the toolkit's controls in one scheme.
struct TUXLPalette {
  COLORREF Background;
  COLORREF Text;
  COLORREF DisabledText;
  COLORREF Link;
  COLORREF Warning;
  COLORREF Field;    // the inside of edits and lists
  COLORREF Control;  // the face of push buttons the toolkit draws
  COLORREF Border;   // their frame
  static TUXLPalette For(TColorScheme scheme) noexcept;
};

// Dark title bar and frame where the system offers them (Windows 10 1809
// and later); elsewhere nothing changes.
void ApplyTitleBarScheme(HWND window, TColorScheme scheme) noexcept;

}  // namespace uxl
