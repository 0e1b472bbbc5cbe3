/*
 * Picks the light, dark or high-contrast scheme from system settings and tells which messages mean
 * it may have changed. It maps a scheme to a palette and sets a window's title bar to match.
 */
#include "uxl/ui/color_scheme.h"

#include "uxl/ui/toolkit.h"
#include "uxl/utils/win32/registry.h"

#include <cwchar>

namespace uxl {

TColorScheme CurrentColorScheme() noexcept {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof contrast;
  // High contrast is checked first, so it overrides the dark-mode setting.
  if (::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
      (contrast.dwFlags & HCF_HIGHCONTRASTON))
    return TColorScheme::HighContrast;
  try {
    const win::UniqueKey key = RegistryOpenKeyRead(
        HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize");
    // A missing key or value reads as 1, meaning light; only an explicit 0 gives Dark.
    if (key && RegistryReadInteger(key.get(), u"AppsUseLightTheme", 1) == 0) return TColorScheme::Dark;
  } catch (...) {
    // An unreadable setting is an absent one.
  }
  return TColorScheme::Light;
}

bool IsColorSchemeChange(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_SYSCOLORCHANGE) return true;
  if (message != WM_SETTINGCHANGE) return false;
  if (wParam == SPI_SETHIGHCONTRAST) return true;
  // For any other WM_SETTINGCHANGE, lParam is read as the name of the changed area, which may be
  // null. Only ImmersiveColorSet counts as a scheme change.
  const auto* area = reinterpret_cast<const wchar_t*>(lParam);
  return area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

TUXLPalette TUXLPalette::For(TColorScheme scheme) noexcept {
  switch (scheme) {
    case TColorScheme::Dark:
      return {0x262626, 0xF0F0F0, 0x8C8C8C, 0xF0B060, 0x40B0FF, 0x1C1C1C, 0x3A3A3A, 0x707070};
    case TColorScheme::Light:
      return {0xFFFFFF, 0x000000, 0x6D6D6D, 0xCC6600, 0x0060C0, 0xFFFFFF, 0xE1E1E1, 0x7A7A7A};
    case TColorScheme::HighContrast:
      break;
  }
  // High contrast uses the user's current system colors, read anew on each call, instead of fixed
  // values.
  return {::GetSysColor(COLOR_WINDOW),   ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_GRAYTEXT),
          ::GetSysColor(COLOR_HOTLIGHT), ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW),
          ::GetSysColor(COLOR_BTNFACE),  ::GetSysColor(COLOR_WINDOWTEXT)};
}

void ApplyTitleBarScheme(HWND window, TColorScheme scheme) noexcept {
  using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, const void*, DWORD);
  // The library is loaded once. If it or the export is missing, the title bar is left as it is.
  static const win::UniqueModule dwm = LoadSystemLibrary(L"dwmapi.dll");
  if (!dwm) return;
  const auto setAttribute = reinterpret_cast<DwmSetWindowAttributeFn>(
      reinterpret_cast<void*>(::GetProcAddress(dwm.get(), "DwmSetWindowAttribute")));
  if (!setAttribute) return;
  // Light and high contrast both switch dark mode off.
  const BOOL dark = scheme == TColorScheme::Dark;
  // DWMWA_USE_IMMERSIVE_DARK_MODE is 20 since Windows 10 20H1, 19 before it.
  if (FAILED(setAttribute(window, 20, &dark, sizeof dark))) setAttribute(window, 19, &dark, sizeof dark);
}

}  // namespace uxl
