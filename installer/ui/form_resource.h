#pragma once
// The wizard window's layout, kept as the text resource "TINSTALLERFORM" of
// the setup program so that a maker can move its parts without code: an INI
// text whose section [Form] gives the client size and the font, and one
// section per control its Bounds (left, top, width, height at 96 DPI).

#include "uxl/sys/win32/win.h"

#include <string>
#include <string_view>

namespace installer {

struct TInstallerFormLayout {
  SIZE ClientSize{640, 480};
  int FontSize = 8;  // points
  RECT VerInfo{12, 447, 257, 25};
  RECT Back{314, 447, 100, 25};
  RECT Next{420, 447, 100, 25};
  RECT Cancel{532, 447, 100, 25};
};

// Reads the layout text; raises EInstallerGeneralError naming what is wrong
// when a value is missing or not a sensible number.
TInstallerFormLayout ParseFormLayout(std::u16string_view text);

// The layout of the program's resource; raises EInstallerGeneralError when
// the resource is missing or damaged.
TInstallerFormLayout LoadFormLayout();

}  // namespace installer
