/*
 * Tests the string helpers. Trim strips spaces and control characters at both ends but not U+00A0.
 * ReplaceLineBreakMarks turns a backslash-n into CR LF, reading pairs left to right. ReplaceText
 * replaces non-overlapping matches and can ignore case for Cyrillic too. TryStrToInt parses signed
 * 32-bit decimal numbers and leaves its output untouched on failure. IntToStr formats 64-bit
 * values.
 */
#include "uxl/text/text_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace uxl {
namespace {

TEST(TextUtilsTest, Trim) {
  EXPECT_EQ(Trim(u" \t\r\n a b \x01\x1F "), u"a b");
  EXPECT_EQ(Trim(u" \t "), u"");
  EXPECT_EQ(Trim(u""), u"");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");
}

TEST(TextUtilsTest, ReplaceLineBreakMarks) {
  EXPECT_EQ(ReplaceLineBreakMarks(u"Line 1\\nLine 2\\n"), u"Line 1\r\nLine 2\r\n");
  // Left to right: the first backslash pairs with the second, not with n.
  EXPECT_EQ(ReplaceLineBreakMarks(u"\\\\n"), u"\\\r\n");
  // A backslash not followed by n, including one at the end, is kept as is.
  EXPECT_EQ(ReplaceLineBreakMarks(u"C:\\Nord\\ \\"), u"C:\\Nord\\ \\");
}

TEST(TextUtilsTest, ReplaceText) {
  struct Case {
    std::u16string s, oldText, newText;
    bool ignoreCase;
    std::u16string result;
  };
  // "aaa" with "aa" gives "ba": matches do not overlap, and inserted text is not searched again,
  // so "a" becomes "aa" only once per match. An empty or longer search string changes nothing.
  const Case cases[] = {
      {u"aaa", u"aa", u"b", false, u"ba"},
      {u"a-a", u"a", u"aa", false, u"aa-aa"},
      {u"$DEST\\x $dest", u"$DEST", u"C:\\V", false, u"C:\\V\\x $dest"},
      {u"$DEST\\x $dest", u"$DEST", u"C:\\V", true, u"C:\\V\\x C:\\V"},
      {u"\u041F\u0420\u0418 \u043F\u0440\u0438", u"\u043F\u0440\u0438", u"x", true, u"x x"},
      {u"abc", u"", u"x", true, u"abc"},
      {u"ab", u"abc", u"x", true, u"ab"},
      {u"abc", u"b", u"", false, u"ac"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceText(c.s, c.oldText, c.newText, c.ignoreCase), c.result)
        << std::string(c.s.begin(), c.s.end());
}

TEST(TextUtilsTest, TryStrToInt) {
  struct Case {
    std::u16string text;
    bool ok;
    int32_t value;
  };
  // A leading space is accepted but a trailing one is not, and values one past either 32-bit limit
  // fail.
  const Case cases[] = {
      {u"0", true, 0},
      {u"42", true, 42},
      {u"+42", true, 42},
      {u"-42", true, -42},
      {u"007", true, 7},
      {u" 5", true, 5},
      {u"2147483647", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN},
      {u"2147483648", false, 0},
      {u"-2147483649", false, 0},
      {u"99999999999999999999", false, 0},
      {u"", false, 0},
      {u"-", false, 0},
      {u"+-1", false, 0},
      {u"5 ", false, 0},
      {u"1a", false, 0},
      {u"1.0", false, 0},
      {u"\uFF11", false, 0},
  };
  for (const Case& c : cases) {
    // The sentinel 12345 shows that failure leaves the value untouched.
    int32_t value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(value, c.ok ? c.value : 12345);
  }
}

TEST(TextUtilsTest, IntToStr) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-17), u"-17");
  // INT64_MIN is included because its magnitude does not fit in int64_t.
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
}

}  // namespace
}  // namespace uxl
