/*
 * Tests the hex codec between bytes and UTF-16 text. Encoding gives upper-case pairs and reads the
 * whole stream whatever its position. Decoding accepts either case, writes at the stream's
 * position and rewinds to 0 on success. On failure it either leaves the stream alone or truncates
 * it back to where writing began.
 */
#include "uxl/text/hexcode.h"

#include "uxl/text/memory_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uxl {
namespace {

// Memory stream holding exactly these bytes, at position 0.
TMemoryStream StreamOf(std::string_view bytes) {
  return TMemoryStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST(HexcodeTest, EncodeUpperCaseWholeStream) {
  EXPECT_EQ(TUXLHexcode::Encode(std::string_view("\x00\x0A\xFF\x5C\xab", 5)), u"000AFF5CAB");
  EXPECT_EQ(TUXLHexcode::Encode(std::string_view()), u"");
  TMemoryStream stream = StreamOf("\x01\xFE");
  stream.Seek(0, TSeekOrigin::soEnd);
  // The position at the end does not matter: both bytes are still encoded.
  EXPECT_EQ(TUXLHexcode::Encode(stream), u"01FE");
}

TEST(HexcodeTest, DecodeWritesAtPositionAndRewinds) {
  TMemoryStream stream = StreamOf("XY");
  stream.SetPosition(1);
  EXPECT_TRUE(TUXLHexcode::Decode(u"0A0b", stream));
  EXPECT_EQ(stream.View(), std::string_view("X\x0A\x0B", 3));
  EXPECT_EQ(stream.GetPosition(), 0);

  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  TMemoryStream roundTrip;
  // All 256 byte values survive an encode followed by a decode.
  EXPECT_TRUE(TUXLHexcode::Decode(TUXLHexcode::Encode(all), roundTrip));
  EXPECT_EQ(roundTrip.View(), all);
}

TEST(HexcodeTest, DecodeFailures) {
  struct Case {
    std::u16string text;
    std::string after;  // the stream "XYZ" decoded into at position 1
  };
  const Case cases[] = {
      // Refused before writing: the stream is untouched.
      {u"", "XYZ"},
      {u"ABC", "XYZ"},
      // A bad pair cuts the stream back to where writing began.
      {u"0G", "X"},
      {u"41 2", "X"},
      {u"4142zz", "X"},
      {u"\uFF10\uFF10", "X"},  // full-width digits are not hexadecimal
  };
  for (const Case& c : cases) {
    TMemoryStream stream = StreamOf("XYZ");
    stream.SetPosition(1);
    EXPECT_FALSE(TUXLHexcode::Decode(c.text, stream));
    EXPECT_EQ(stream.View(), c.after);
    EXPECT_EQ(stream.GetPosition(), 1);
  }
}

}  // namespace
}  // namespace uxl
