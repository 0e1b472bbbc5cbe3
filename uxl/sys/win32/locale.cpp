/*
 * Compares and case-maps UTF-16 text under the user's default locale through CompareStringW and
 * LCMapStringW.
 */
#include "uxl/sys/locale.h"

#include "uxl/sys/win32/win.h"

namespace uxl::sys {

static int Compare(std::u16string_view a, std::u16string_view b, DWORD flags) {
  const int r = ::CompareStringW(LOCALE_USER_DEFAULT, flags,
                                 reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                 reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()));
  // CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL gives
  // -1, 0 or 1.
  return r - CSTR_EQUAL;
}

int CompareText(std::u16string_view a, std::u16string_view b) { return Compare(a, b, NORM_IGNORECASE); }
int CompareStr(std::u16string_view a, std::u16string_view b) { return Compare(a, b, 0); }

static std::u16string Map(std::u16string_view text, DWORD flags) {
  if (text.empty()) return {};
  // The output buffer is as long as the input; when the call fails and returns 0, the input comes
  // back unchanged.
  std::u16string out(text.size(), u'\0');
  const int n = ::LCMapStringW(LOCALE_USER_DEFAULT, flags, reinterpret_cast<const wchar_t*>(text.data()),
                               static_cast<int>(text.size()), win::W(out), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return n > 0 ? out : std::u16string(text);
}

std::u16string UpperCase(std::u16string_view text) { return Map(text, LCMAP_UPPERCASE); }
std::u16string LowerCase(std::u16string_view text) { return Map(text, LCMAP_LOWERCASE); }

}  // namespace uxl::sys
