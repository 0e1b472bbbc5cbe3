/*
 * Checks that TEncoding hands out shared objects, so asking for a code page twice gives the same
 * pointer. It also checks each object's byte-order mark, both UTF-16 byte orders and how strictly
 * each decodes. UTF-8 decoding reports failure and leaves the output untouched, while the ANSI and
 * code-page encodings accept bytes the UTF-8 decoder rejects.
 */
#include "uxl/text/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace uxl {
namespace {

TEST(EncodingTest, SharedObjectsAndMarks) {
  EXPECT_EQ(TEncoding::GetEncoding(65001), TEncoding::UTF8());
  EXPECT_EQ(TEncoding::GetEncoding(1200), TEncoding::Unicode());
  EXPECT_EQ(TEncoding::GetEncoding(1201), TEncoding::BigEndianUnicode());
  EXPECT_EQ(TEncoding::GetEncoding(0), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::GetEncoding(1251), TEncoding::GetEncoding(1251));
  EXPECT_EQ(TEncoding::GetEncoding(1251)->CodePage(), 1251u);

  EXPECT_EQ(TEncoding::UTF8()->Preamble(), "\xEF\xBB\xBF");
  EXPECT_EQ(TEncoding::Unicode()->Preamble(), "\xFF\xFE");
  EXPECT_EQ(TEncoding::BigEndianUnicode()->Preamble(), "\xFE\xFF");
  EXPECT_TRUE(TEncoding::ANSI()->Preamble().empty());
  EXPECT_TRUE(TEncoding::GetEncoding(1251)->Preamble().empty());
}

TEST(EncodingTest, Utf16ByteOrder) {
  const std::u16string text = u"A\u0416\U0001F600";
  // The character outside the BMP becomes a surrogate pair, so three characters take four code
  // units and 8 bytes in either byte order.
  EXPECT_EQ(TEncoding::Unicode()->Encode(text), std::string("A\0\x16\x04\x3D\xD8\x00\xDE", 8));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->Encode(text), std::string("\0A\x04\x16\xD8\x3D\xDE\x00", 8));
  for (const TEncoding* e : {TEncoding::Unicode(), TEncoding::BigEndianUnicode()}) {
    std::u16string back;
    ASSERT_TRUE(e->Decode(e->Encode(text), back));
    EXPECT_EQ(back, text);
  }
}

TEST(EncodingTest, Utf8DecodingIsStrictOthersAreNot) {
  std::u16string out = u"untouched";
  EXPECT_FALSE(TEncoding::UTF8()->Decode("a\xC3(", out));
  EXPECT_EQ(out, u"untouched");
  // Unlike DecodeUtf8, this decoder accepts a four-byte sequence and yields a surrogate pair.
  ASSERT_TRUE(TEncoding::UTF8()->Decode("\xF0\x9F\x98\x80\xC3\xA9", out));
  EXPECT_EQ(out, u"\U0001F600\u00E9");

  ASSERT_TRUE(TEncoding::GetEncoding(1251)->Decode("\xCF\xF0\xE8", out));
  EXPECT_EQ(out, u"\u041F\u0440\u0438");
  EXPECT_EQ(TEncoding::GetEncoding(1251)->Encode(u"\u041F\u0440\u0438"), "\xCF\xF0\xE8");
  ASSERT_TRUE(TEncoding::ANSI()->Decode("a\xC3(", out));
  // Three input bytes give three code units here; only the count is checked.
  EXPECT_EQ(out.size(), 3u);
}

}  // namespace
}  // namespace uxl
