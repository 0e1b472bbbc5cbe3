#pragma once
// What /? and /HELP show: every switch on a line of its own and the exit
// codes, in the "Setup" box and on the console the program was started from.

#include <string>

namespace installer {

std::u16string UsageText();
// Writes the text to the console or file of the starting process (when there
// is one), then, with Box (not in a silent run), shows it in the box.
void ShowUsage(bool box);

}  // namespace installer
