#pragma once
// How a run tells why it cannot go on: the "Setup" box, or, in a silent run,
// a line of the log. A silent run is started by deployment tools, often as
// SYSTEM with nobody to close a box: a box would hold it for ever.

#include "uxl/sys/win32/win.h"

#include <string_view>

namespace installer {

// Shows Message in the "Setup" error box over Owner, or, when Silent, writes
// it to the log as "Error: <message>" and shows nothing. The log names the
// box's text either way.
void ReportSetupError(std::u16string_view message, bool silent, HWND owner = nullptr) noexcept;

}  // namespace installer
