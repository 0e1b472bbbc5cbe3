/*
 * Turns a tag's colour text into a COLORREF-style value. Names are matched case-insensitively in a
 * fixed table of standard and system colours; anything else is read as hexadecimal by keeping only
 * its hex digits. A system colour carries only its index and the flag, and the lookup is left to
 * the code that draws it.
 */
#include "uxl/ui/markup/color_value.h"

#include <string>

namespace uxl {

namespace {

// The system colour indexes (COLOR_SCROLLBAR ... COLOR_MENUBAR).
constexpr uint32_t System(uint32_t index) {
  return kSystemColorFlag | index;
}

struct TColorName {
  const char16_t* Name;
  uint32_t Color;
};

// The standard colours and the system colours under their usual names.
constexpr TColorName kColorNames[] = {
    {u"clBlack", RgbColor(0, 0, 0)},
    {u"clMaroon", RgbColor(0x80, 0, 0)},
    {u"clGreen", RgbColor(0, 0x80, 0)},
    {u"clOlive", RgbColor(0x80, 0x80, 0)},
    {u"clNavy", RgbColor(0, 0, 0x80)},
    {u"clPurple", RgbColor(0x80, 0, 0x80)},
    {u"clTeal", RgbColor(0, 0x80, 0x80)},
    {u"clGray", RgbColor(0x80, 0x80, 0x80)},
    {u"clSilver", RgbColor(0xC0, 0xC0, 0xC0)},
    {u"clRed", RgbColor(0xFF, 0, 0)},
    {u"clLime", RgbColor(0, 0xFF, 0)},
    {u"clYellow", RgbColor(0xFF, 0xFF, 0)},
    {u"clBlue", RgbColor(0, 0, 0xFF)},
    {u"clFuchsia", RgbColor(0xFF, 0, 0xFF)},
    {u"clAqua", RgbColor(0, 0xFF, 0xFF)},
    {u"clWhite", RgbColor(0xFF, 0xFF, 0xFF)},
    {u"clMoneyGreen", RgbColor(0xC0, 0xDC, 0xC0)},
    {u"clSkyBlue", RgbColor(0xA6, 0xCA, 0xF0)},
    {u"clCream", RgbColor(0xFF, 0xFB, 0xF0)},
    {u"clMedGray", RgbColor(0xA4, 0xA0, 0xA0)},
    {u"clLtGray", RgbColor(0xC0, 0xC0, 0xC0)},
    {u"clDkGray", RgbColor(0x80, 0x80, 0x80)},
    {u"clScrollBar", System(0)},
    {u"clBackground", System(1)},
    {u"clActiveCaption", System(2)},
    {u"clInactiveCaption", System(3)},
    {u"clMenu", System(4)},
    {u"clWindow", System(5)},
    {u"clWindowFrame", System(6)},
    {u"clMenuText", System(7)},
    {u"clWindowText", System(8)},
    {u"clCaptionText", System(9)},
    {u"clActiveBorder", System(10)},
    {u"clInactiveBorder", System(11)},
    {u"clAppWorkSpace", System(12)},
    {u"clHighlight", System(13)},
    {u"clHighlightText", System(14)},
    {u"clBtnFace", System(15)},
    {u"clBtnShadow", System(16)},
    {u"clGrayText", System(17)},
    {u"clBtnText", System(18)},
    {u"clInactiveCaptionText", System(19)},
    {u"clBtnHighlight", System(20)},
    {u"cl3DDkShadow", System(21)},
    {u"cl3DLight", System(22)},
    {u"clInfoText", System(23)},
    {u"clInfoBk", System(24)},
    {u"clHotLight", System(26)},
    {u"clGradientActiveCaption", System(27)},
    {u"clGradientInactiveCaption", System(28)},
    {u"clMenuHighlight", System(29)},
    {u"clMenuBar", System(30)},
};

// Ignores case for ASCII letters only; every other character must match exactly.
bool SameAsciiText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Linear search; the first entry whose name matches is returned.
const TColorName* FindName(std::u16string_view name) {
  for (const TColorName& c : kColorNames)
    if (SameAsciiText(c.Name, name)) return &c;
  return nullptr;
}

// Expects a character already reduced to 0-9 or a-f, as ColorValue ensures before calling.
int HexDigit(char16_t c) {
  return c <= u'9' ? c - u'0' : c - u'a' + 10;
}

}  // namespace

uint32_t ColorValue(std::u16string_view value) {
  // The "cl" form is tried first, so "Red" finds clRed and "window" finds clWindow; a value
  // already written as "clRed" fails here and matches on the next line.
  if (const TColorName* named = FindName(u"cl" + std::u16string(value))) return named->Color;
  if (const TColorName* named = FindName(value)) return named->Color;
  std::u16string digits;
  // Every non-hex character is dropped, so "#", "$" and spaces are ignored, and uppercase hex
  // letters are lowered for HexDigit.
  for (char16_t c : value) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) digits += c;
  }
  // An odd count gets a leading zero, and a short count is padded with trailing zeros: "F80"
  // becomes "0f8000", giving red 0x0F, green 0x80 and blue 0. Digits after the sixth are never
  // read, and empty input gives black.
  if (digits.size() % 2) digits.insert(digits.begin(), u'0');
  if (digits.size() < 6) digits.append(6 - digits.size(), u'0');
  auto pair = [&](size_t i) {
    return static_cast<uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]));
  };
  return RgbColor(pair(0), pair(2), pair(4));
}

}  // namespace uxl
