#pragma once
// Text comparison and case mapping in the user's locale (CompareStringW and
// LCMapStringW on Windows).

#include <string>
#include <string_view>

namespace uxl::sys {

// <0, 0, >0; letter case ignored.
int CompareText(std::u16string_view a, std::u16string_view b);
// <0, 0, >0; letter case respected.
int CompareStr(std::u16string_view a, std::u16string_view b);
inline bool SameText(std::u16string_view a, std::u16string_view b) {
  return CompareText(a, b) == 0;
}
// Text begins with Prefix, letter case ignored (an empty prefix begins every text).
inline bool StartsText(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}
std::u16string UpperCase(std::u16string_view text);
std::u16string LowerCase(std::u16string_view text);

}  // namespace uxl::sys
