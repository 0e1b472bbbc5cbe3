#pragma once
// Opens a link's target with the program the user has for it.

#include <string_view>

namespace uxl {

// Nothing for an empty text; a text with "//" or an existing folder as it is,
// anything else as "http://" + text, through the shell.
void OpenLink(std::u16string_view text);

}  // namespace uxl
