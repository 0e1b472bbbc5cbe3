#pragma once
// The form in which a path is handed to the system: 260 characters or more
// take the extended form "\\?\" (or "\\?\UNC\" for network paths).

#include <string>
#include <string_view>

namespace uxl::sys {

constexpr size_t MaxShortPath = 260;

std::u16string LongPathForm(std::u16string_view path);

}  // namespace uxl::sys
