/*
 * Tests the eight-bit text helpers. The UTF-8 decoder handles only one- to three-byte sequences,
 * and on any sequence it cannot complete it returns an empty string for the whole input. The ANSI
 * decoder uses the process-wide library code page unless a code page is passed in. The UTF-8
 * encoder does write four-byte sequences.
 */
#include "uxl/text/eight_bit.h"

#include <gtest/gtest.h>

#include <string>

namespace uxl {
namespace {

// One table row: name becomes the test-name suffix, bytes is the input, and text is the expected
// result.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::u16string text;
};

class DecodeUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8Test, NarrowRules) {
  EXPECT_EQ(DecodeUtf8(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeUtf8Test,
    testing::Values(
        Utf8Case{"Empty", "", u""}, Utf8Case{"Ascii", "Vesk 1.0", u"Vesk 1.0"},
        Utf8Case{"TwoBytes", "\xC3\xA9", u"\u00E9"}, Utf8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
        Utf8Case{"Mixed", "a\xC3\xA9\xD0\x96\xEF\xBF\xBFz", u"a\u00E9\u0416\uFFFFz"},
        // A four-byte sequence: its fourth byte finds no continuation.
        Utf8Case{"FourBytesFail", "\xF0\x9F\x98\x80", u""},
        Utf8Case{"FourBytesFailEvenInText", "ok\xF0\x9F\x98\x80ok", u""},
        Utf8Case{"TruncatedTwo", "ab\xC3", u""}, Utf8Case{"TruncatedThree", "\xE2\x82", u""},
        Utf8Case{"WrongContinuation", "\xC3\x41", u""}, Utf8Case{"ContinuationAboveBF", "\xC3\xC3", u""},
        // Read as a two-byte sequence, not rejected.
        Utf8Case{"StrayContinuationPair", "\x80\x80", std::u16string(1, u'\0')},
        Utf8Case{"StrayContinuationAlone", "\x80", u""}, Utf8Case{"OverlongNotRejected", "\xC1\x81", u"A"},
        Utf8Case{"SurrogateKept", "\xED\xA0\x80", u"\xD800"}),
    [](const testing::TestParamInfo<Utf8Case>& p) { return std::string(p.param.name); });

// Restores the process-wide library code page that a test changes.
class LibraryCodePageTest : public testing::Test {
protected:
  // Setting the code page back to 0 after each test keeps the next test's opening check, that it
  // starts at 0, true in any test order.
  void TearDown() override { SetLibraryCodePage(0); }
};

TEST_F(LibraryCodePageTest, DecodeAnsiFollowsLibraryCodePage) {
  EXPECT_EQ(LibraryCodePage(), 0u);
  SetLibraryCodePage(1251);
  EXPECT_EQ(DecodeAnsi("\xCF\xF0\xE8"), u"\u041F\u0440\u0438");
  SetLibraryCodePage(1252);
  EXPECT_EQ(DecodeAnsi("\xE9t\xE9"), u"\u00E9t\u00E9");
  // An explicit code page argument is used in place of the library setting, which is 1252 at this
  // point.
  EXPECT_EQ(DecodeAnsi("\xCF", 1251), u"\u041F");
  EXPECT_EQ(DecodeAnsi(""), u"");
}

// An unrecognised code page still decodes plain ASCII bytes to the same characters.
TEST(EightBitTest, UnknownCodePageStillGivesText) {
  EXPECT_EQ(DecodeAnsi("Vesk", 59999), u"Vesk");
}

TEST(EightBitTest, EncodeUtf8) {
  // Only text inside the BMP is round-tripped below, because DecodeUtf8 rejects the four-byte
  // sequence EncodeUtf8 writes for the last character here.
  EXPECT_EQ(EncodeUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(EncodeUtf8(u""), "");
  const std::u16string bmp = u"\u0416\u00E9\uFFFD x";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(bmp)), bmp);
}

}  // namespace
}  // namespace uxl
