#pragma once
// The wizard's colours, shared by the form and its pages, for the light and
// the dark scheme (colour references, 0x00BBGGRR).

#include "uxl/sys/win32/win.h"

namespace installer {

struct TInstallerPalette {
  COLORREF Accent;           // header line, footer, the strip's fill and dots
  COLORREF StripBackground;  // the progress strip under the fill
  COLORREF PageBackground1;  // form and pages
  COLORREF PageBackground2;  // the second colour of the page fill (equal to the first)
  COLORREF HeaderText;       // page title and description
  COLORREF VersionText;      // the version label in the footer
  COLORREF Text;             // the pages' controls
};

TInstallerPalette PaletteFor(bool dark) noexcept;
// High contrast: the system's colours.
TInstallerPalette HighContrastPalette() noexcept;

// The colours now: set by UpdatePalette from the toolkit's scheme.
const TInstallerPalette& Palette() noexcept;
void UpdatePalette();

}  // namespace installer
