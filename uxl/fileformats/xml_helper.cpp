#include "uxl/fileformats/xml_helper.h"

#include <cstdint>

namespace uxl {

namespace {

bool IsReferenceChar(char16_t c) noexcept {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'#';
}

bool IsSpecial(char16_t c) noexcept {
  return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
}

// Length of the run of reference characters after the ampersand at Pos when a
// semicolon follows it; 0 when no reference starts there.
size_t ReferenceLength(std::u16string_view s, size_t pos) noexcept {
  size_t end = pos + 1;
  while (end < s.size() && IsReferenceChar(s[end])) ++end;
  if (end == pos + 1 || end >= s.size() || s[end] != u';') return 0;
  return end - pos - 1;
}

int DigitValue(char16_t c, int base) noexcept {
  int d = -1;
  if (c >= u'0' && c <= u'9')
    d = c - u'0';
  else if (c >= u'a' && c <= u'f')
    d = c - u'a' + 10;
  else if (c >= u'A' && c <= u'F')
    d = c - u'A' + 10;
  return d < base ? d : -1;
}

// The number of a "#..." reference: decimal, or hexadecimal after x, $ or 0x,
// fitting 32 signed bits. False for anything else.
bool ParseCharCode(std::u16string_view digits, uint32_t& code) noexcept {
  int base = 10;
  if (!digits.empty() && (digits[0] == u'x' || digits[0] == u'X' || digits[0] == u'$')) {
    base = 16;
    digits.remove_prefix(1);
  } else if (digits.size() > 1 && digits[0] == u'0' && (digits[1] == u'x' || digits[1] == u'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  uint64_t value = 0;
  for (char16_t c : digits) {
    const int d = DigitValue(c, base);
    if (d < 0) return false;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
    if (value > 0x7FFFFFFF) return false;
  }
  code = static_cast<uint32_t>(value);
  return true;
}

// Appends the text a reference named Name stands for; false when it cannot be resolved.
bool ResolveReference(std::u16string_view name, std::u16string& out) {
  if (name == u"amp")
    out += u'&';
  else if (name == u"lt")
    out += u'<';
  else if (name == u"gt")
    out += u'>';
  else if (name == u"quot")
    out += u'"';
  else if (name == u"apos")
    out += u'\'';
  else if (name[0] == u'#') {
    uint32_t code = 0;
    if (!ParseCharCode(name.substr(1), code)) return false;
    out += static_cast<char16_t>(code & 0xFFFF);
  } else {
    out += name;
  }
  return true;
}

}  // namespace

std::u16string TUXLXMLHelper::DecodeString(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (c == u'\\' && i + 1 < s.size() && IsSpecial(s[i + 1])) {
      out += s[i + 1];
      i += 2;
    } else if (c == u'&') {
      const size_t length = ReferenceLength(s, i);
      // A number the conversion cannot read stays as written: malformed text never raises.
      if (length != 0 && ResolveReference(s.substr(i + 1, length), out)) {
        i += length + 2;
      } else {
        out += c;
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::u16string TUXLXMLHelper::EncodeString(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    switch (const char16_t c = s[i]) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&apos;";
        break;
      case u'\\':
        // A plain backslash before the ampersand of a reference would swallow it
        // when read back; the next character's reference starts with one.
        if (i + 1 < s.size() && (IsSpecial(s[i + 1]) || s[i + 1] == u'\\'))
          out += u"&#92;";
        else
          out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool TUXLXMLHelper::NeedsPreserveSpace(std::u16string_view s) noexcept {
  if (s.empty()) return false;
  auto blank = [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' '; };
  if (blank(s.front()) || blank(s.back())) return true;
  return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

}  // namespace uxl
