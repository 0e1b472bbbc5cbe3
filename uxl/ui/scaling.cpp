#include "uxl/ui/scaling.h"

#include "uxl/sys/win32/handles.h"

namespace uxl {

static int MulDivRounded(int value, int numerator, int denominator) noexcept {
  if (denominator == 0) return -1;  // as the system's MulDiv
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
  // Halves away from zero: round the magnitude, then restore the sign.
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude =
      ((product < 0 ? -product : product) + half) / (denominator < 0 ? -denominator : denominator);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int TScaleFactor::Apply(int value) const noexcept {
  return IsIdentity() ? value : MulDivRounded(value, Numerator, Denominator);
}

RECT TScaleFactor::Apply(const RECT& r) const noexcept {
  return {Apply(r.left), Apply(r.top), Apply(r.right), Apply(r.bottom)};
}

SIZE TScaleFactor::Apply(SIZE s) const noexcept {
  return {Apply(s.cx), Apply(s.cy)};
}

int FontHeight(int points, int dpi) noexcept {
  return -MulDivRounded(points, dpi, 72);
}

int WindowDpi(HWND window) noexcept {
  // GetDpiForWindow came with Windows 10: looked up, not imported, so that
  // the program still starts on older systems.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (window && getDpiForWindow)
    if (const UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  const win::WindowDC screen(nullptr);
  return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
}

}  // namespace uxl
