#pragma once
// Scaling of layout values: lengths are pixels at 96 DPI and fonts points,
// both scaled by a window's factor DPI / 96 before use.

#include "uxl/sys/win32/win.h"

#include <cstdint>

namespace uxl {

// Value × Numerator / Denominator in 64 bits, rounded to the nearest integer
// with halves away from zero (as the system's MulDiv); the value unchanged
// when the two are equal.
struct TScaleFactor {
  int Numerator = 96;
  int Denominator = 96;

  static TScaleFactor ForDpi(int dpi) noexcept { return {dpi, 96}; }
  bool IsIdentity() const noexcept { return Numerator == Denominator; }
  int Apply(int value) const noexcept;
  RECT Apply(const RECT& r) const noexcept;
  SIZE Apply(SIZE s) const noexcept;
};

// The height of a font of Points at Dpi for LOGFONT::lfHeight (negative:
// the character height without the internal leading).
int FontHeight(int points, int dpi) noexcept;

// The window's DPI (the system's when the window or the call is not there:
// Windows before 10 has no per-window DPI).
int WindowDpi(HWND window) noexcept;

}  // namespace uxl
