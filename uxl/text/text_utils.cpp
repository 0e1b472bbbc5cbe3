#include "uxl/text/text_utils.h"

#include "uxl/sys/locale.h"

#include <limits>
#include <string>

namespace uxl {

std::u16string Trim(std::u16string_view s) {
  size_t first = 0, last = s.size();
  while (first < last && s[first] <= u' ') ++first;
  while (last > first && s[last - 1] <= u' ') --last;
  return std::u16string(s.substr(first, last - first));
}

std::u16string ReplaceLineBreakMarks(std::u16string_view s) {
  return ReplaceText(s, u"\\n", u"\r\n", false);
}

namespace {

// Positions are found in Haystack and copied from S; both have the same length.
std::u16string ReplaceAt(std::u16string_view s, std::u16string_view haystack, std::u16string_view needle,
                         std::u16string_view newText) {
  std::u16string out;
  size_t from = 0;
  for (;;) {
    const size_t at = haystack.find(needle, from);
    if (at == std::u16string_view::npos) break;
    out.append(s.substr(from, at - from));
    out.append(newText);
    from = at + needle.size();
  }
  out.append(s.substr(from));
  return out;
}

}  // namespace

std::u16string ReplaceText(std::u16string_view s, std::u16string_view oldText, std::u16string_view newText,
                           bool ignoreCase) {
  if (oldText.empty() || s.size() < oldText.size()) return std::u16string(s);
  if (!ignoreCase) return ReplaceAt(s, s, oldText, newText);
  const std::u16string upper = sys::UpperCase(s);
  const std::u16string upperOld = sys::UpperCase(oldText);
  if (upper.size() == s.size()) return ReplaceAt(s, upper, upperOld, newText);
  // Upper-casing changed the length, so positions in it do not match S: compare
  // piece by piece instead.
  std::u16string out;
  size_t i = 0;
  while (i < s.size()) {
    if (i + oldText.size() <= s.size() && sys::SameText(s.substr(i, oldText.size()), oldText)) {
      out.append(newText);
      i += oldText.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool TryStrToInt(std::u16string_view s, int32_t& value) {
  size_t i = 0;
  // Leading blanks are allowed, trailing ones are not.
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  if (i == s.size()) return false;
  // One past the largest positive value: the magnitude of the most negative one.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    magnitude = magnitude * 10 + (s[i] - u'0');
    if (magnitude > kLimit) return false;
  }
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::u16string IntToStr(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace uxl
