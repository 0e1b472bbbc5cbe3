#include "uxl/sys/locale.h"

#include <locale.h>
#include <wctype.h>

namespace uxl::sys {

// The POSIX side stands in for the user's locale with C.UTF-8 case mapping,
// which covers the alphabets our texts use (Latin, Cyrillic, Greek).
static locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return loc;
}

static char16_t Upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const wint_t u = towupper_l(c, Utf8Locale());
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

static char16_t Lower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const wint_t l = towlower_l(c, Utf8Locale());
  return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

int CompareText(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareStr(std::u16string_view a, std::u16string_view b) {
  // Like the locale's comparison: letters first by their letter, then by case
  // (lower before upper).
  const int folded = CompareText(a, b);
  if (folded != 0) return folded;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return Lower(a[i]) == a[i] ? -1 : 1;
  }
  return 0;
}

std::u16string UpperCase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = Upper(c);
  return out;
}

std::u16string LowerCase(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = Lower(c);
  return out;
}

}  // namespace uxl::sys
