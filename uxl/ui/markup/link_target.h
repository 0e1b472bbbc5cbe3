#pragma once
// Which address a link's text opens (the formatted label's links, the rich
// text viewer's links).

#include <functional>
#include <string>
#include <string_view>

namespace uxl {

// Empty (open nothing) for an empty text; the text itself when it holds "//"
// or names an existing folder; else "http://" + the text.
std::u16string LinkToOpen(std::u16string_view text,
                          const std::function<bool(std::u16string_view)>& folderExists);

}  // namespace uxl
