#pragma once
// Small text helpers shared across the program.

#include <cstdint>
#include <string>
#include <string_view>

namespace uxl {

// Removes every character of code 32 or lower from both ends.
std::u16string Trim(std::u16string_view s);
// Every backslash followed by n becomes CR LF.
std::u16string ReplaceLineBreakMarks(std::u16string_view s);
// Every occurrence of Old, left to right, non-overlapping (case by the locale when IgnoreCase).
std::u16string ReplaceText(std::u16string_view s, std::u16string_view oldText, std::u16string_view newText,
                           bool ignoreCase);
// Decimal integer with optional sign; false when not convertible to 32 bits.
bool TryStrToInt(std::u16string_view s, int32_t& value);
std::u16string IntToStr(int64_t value);

}  // namespace uxl
