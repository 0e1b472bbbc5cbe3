/*
 * Tests length-prefixed strings on streams: a two-byte little-endian count of code units or bytes,
 * followed by the data. Separate readers take the length as an argument. Each read consumes
 * exactly one record, so several records can be read in sequence. A stream too short for the
 * prefix or the data raises EReadError.
 */
#include "uxl/text/short_strings.h"

#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uxl {
namespace {

TMemoryStream StreamOf(std::string_view bytes) {
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(ShortStringsTest, WriteShortUnicodeLayout) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", std::string("\0\0", 2)},
      {u"H\u00E9\u0416", std::string("\x03\0H\0\xE9\0\x16\x04", 8)},
      // Lengths wrap at 65536: only the remainder's code units are written.
      {std::u16string(65536, u'x'), std::string("\0\0", 2)},
      {std::u16string(65537, u'y'), std::string("\x01\0y\0", 4)},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    WriteShortUnicode(stream, c.text);
    EXPECT_EQ(stream.View(), c.bytes) << c.text.size();
  }
}

TEST(ShortStringsTest, RoundTripsAndReadsInSequence) {
  TMemoryStream stream;
  WriteShortUnicode(stream, u"Install.xml");
  WriteShortUnicode(stream, u"");
  // 65535 is the largest count the prefix holds without wrapping.
  WriteShortUnicode(stream, std::u16string(65535, u'\u0416'));
  // An ANSI record written by hand: count 3, then three bytes.
  stream.WriteBuffer("\x03\0abc", 5);
  stream.SetPosition(0);
  EXPECT_EQ(ReadShortUnicode(stream), u"Install.xml");
  EXPECT_EQ(ReadShortUnicode(stream), u"");
  EXPECT_EQ(ReadShortUnicode(stream), std::u16string(65535, u'\u0416'));
  EXPECT_EQ(ReadShortAnsi(stream), "abc");
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(ShortStringsTest, GivenLengths) {
  TMemoryStream stream = StreamOf(std::string("A\0B\0xyz", 7));
  EXPECT_EQ(ReadUnicode(stream, 0), u"");
  // Zero and negative lengths return empty text and do not move the position.
  EXPECT_EQ(ReadAnsi(stream, -4), "");
  EXPECT_EQ(stream.GetPosition(), 0);
  EXPECT_EQ(ReadUnicode(stream, 2), u"AB");
  EXPECT_EQ(ReadAnsi(stream, 3), "xyz");
}

TEST(ShortStringsTest, ShortStreamRaisesReadError) {
  TMemoryStream prefix = StreamOf(std::string("\x05\0a\0", 4));
  EXPECT_THROW(ReadShortUnicode(prefix), EReadError);
  TMemoryStream lengthOnly = StreamOf("\x01");
  EXPECT_THROW(ReadShortAnsi(lengthOnly), EReadError);
  // A length from damaged data must fail on the data, not on a huge allocation.
  TMemoryStream small = StreamOf("abc");
  // 2^40 is far more than the three bytes available.
  EXPECT_THROW(ReadAnsi(small, int64_t{1} << 40), EReadError);
  EXPECT_THROW(ReadUnicode(small, int64_t{1} << 40), EReadError);
}

}  // namespace
}  // namespace uxl
