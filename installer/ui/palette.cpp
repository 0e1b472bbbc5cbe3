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

const TInstallerPalette& Palette() noexcept {
  return Current;
}

void UpdatePalette() {
  Current = PaletteFor(uxl::CurrentColorScheme() == uxl::TColorScheme::Dark);
}

}  // namespace installer
