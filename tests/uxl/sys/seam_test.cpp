// The seam behaves alike in both builds: files, locale text, code pages.

#include "tests/support/test_support.h"
#include "uxl/sys/codepage.h"
#include "uxl/sys/file.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/long_path.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

using namespace uxl;

TEST(LongPathForm, ExtendedFormFrom260Characters) {
  const std::u16string p259 = u"C:\\" + std::u16string(256, u'a');
  const std::u16string p260 = p259 + u"b";
  EXPECT_EQ(sys::LongPathForm(p259), p259);
  EXPECT_EQ(sys::LongPathForm(p260), u"\\\\?\\" + p260);
  const std::u16string unc = u"\\\\server\\share\\" + std::u16string(250, u'x');
  EXPECT_EQ(sys::LongPathForm(unc), u"\\\\?\\UNC\\" + unc.substr(2));
  EXPECT_EQ(sys::LongPathForm(u"\\\\?\\" + p260), u"\\\\?\\" + p260);
}

TEST(Locale, CaseInsensitiveComparisonAndUpperCase) {
  EXPECT_EQ(sys::CompareText(u"Setup", u"SETUP"), 0);
  EXPECT_EQ(sys::CompareText(u"\u0444\u0430\u0439\u043B", u"\u0424\u0410\u0419\u041B"), 0);  // Cyrillic
  EXPECT_LT(sys::CompareText(u"abc", u"ABD"), 0);
  EXPECT_GT(sys::CompareText(u"b", u"A"), 0);
  // CompareStr is the case-sensitive counterpart.
  EXPECT_NE(sys::CompareStr(u"a", u"A"), 0);
  EXPECT_EQ(sys::UpperCase(u"vesk \u00e9t\u00e9"), u"VESK \u00c9T\u00c9");
  EXPECT_EQ(sys::LowerCase(u"ABC"), u"abc");
}

TEST(CodePage, DecodesAndEncodesAnsiAndUtf8) {
  std::u16string out;
  ASSERT_TRUE(sys::DecodeCodePage(1252, "caf\xE9 \x80", out, false));
  EXPECT_EQ(out, u"caf\u00e9 \u20ac");
  ASSERT_TRUE(sys::DecodeCodePage(1251, "\xCF\xF0\xE8", out, false));
  EXPECT_EQ(out, u"\u041F\u0440\u0438");
  ASSERT_TRUE(sys::DecodeCodePage(sys::cpUtf8, "\xC3\xA9", out, true));
  EXPECT_EQ(out, u"\u00e9");
  // With the last argument true, a lead byte followed by a non-continuation byte makes decoding
  // fail.
  EXPECT_FALSE(sys::DecodeCodePage(sys::cpUtf8, "\xC3(", out, true));
  EXPECT_EQ(sys::EncodeCodePage(1252, u"caf\u00e9"), "caf\xE9");
  EXPECT_EQ(sys::EncodeCodePage(sys::cpUtf8, u"\u00e9"), "\xC3\xA9");
}

TEST(File, WriteSeekReadAndSize) {
  vesk_test::ScratchDir dir;
  const std::u16string name = dir / u"f.bin";
  sys::File f;
  ASSERT_TRUE(f.Open(name, sys::FileAccess::ReadWrite, sys::FileDisposition::CreateAlways, sys::shRead));
  EXPECT_EQ(f.Write("hello world", 11), 11u);
  EXPECT_EQ(f.Size(), 11);
  EXPECT_EQ(f.Seek(6, sys::SeekOrigin::Begin), 6);
  // Zeroed so that the five bytes read form a terminated string.
  char buf[16] = {};
  // Only 5 of the 16 requested bytes remain after position 6.
  EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  f.SetSize(5);
  EXPECT_EQ(f.Size(), 5);
  f.Close();
  sys::File missing;
  // Open reports a missing file by returning false, not by throwing.
  EXPECT_FALSE(missing.Open(dir / u"missing", sys::FileAccess::Read, sys::FileDisposition::OpenExisting, 0));
}

TEST(EOSError, MessageHasCodeAndSystemText) {
  const EOSError e(2);
  EXPECT_EQ(e.ErrorCode(), 2u);
  // rfind at position 0 tests that the message starts with this prefix; the size check shows the
  // system's text follows it.
  EXPECT_EQ(e.Message().rfind(u"System Error.  Code: 2.\r\n", 0), 0u);
  EXPECT_GT(e.Message().size(), std::u16string(u"System Error.  Code: 2.\r\n").size());
}
