/*
 * Keeps the wizard's colours in one file-level palette that Palette hands out by reference. It
 * starts as the light set, and UpdatePalette replaces it from the toolkit's scheme: the system's
 * colours for high contrast, else the dark or light set.
 */
#include "installer/ui/palette.h"

#include "uxl/ui/color_scheme.h"

namespace installer {

namespace {

TInstallerPalette Current = PaletteFor(false);

}  // namespace

TInstallerPalette PaletteFor(bool dark) noexcept {
  if (dark) return {0x1C67AC, 0x2A2A2A, 0x262626, 0x262626, 0xFFFFFF, 0xF0F0F0, 0xF0F0F0};
  return {0x338CDE, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0xF0F0F0, 0x000000};
}

TInstallerPalette HighContrastPalette() noexcept {
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
  return {::GetSysColor(COLOR_HIGHLIGHT),     window, window, window, text,
          ::GetSysColor(COLOR_HIGHLIGHTTEXT), text};
}

const TInstallerPalette& Palette() noexcept {
  return Current;
}

void UpdatePalette() {
  const uxl::TColorScheme scheme = uxl::CurrentColorScheme();
  // The same object is overwritten, so references taken from Palette earlier see the new colours.
  Current = scheme == uxl::TColorScheme::HighContrast ? HighContrastPalette()
                                                      : PaletteFor(scheme == uxl::TColorScheme::Dark);
}

}  // namespace installer
