/*
 * Tests loading and writing text on streams. LoadText starts at the stream's current position,
 * looks for a UTF-8 or UTF-16 mark there, and decodes the rest with the marked encoding, or with
 * the default when there is no mark. It reports the encoding it chose and drops a trailing odd
 * UTF-16 byte. If the UTF-8 bytes do not decode, it returns ANSI text but still reports UTF-8. For
 * WritePreamble and WriteText, a null encoding means little-endian UTF-16. The file-open helpers
 * report failure through their result.
 */
#include "uxl/text/text_io.h"

#include "tests/support/test_support.h"
#include "uxl/text/encoding.h"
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

// Builds the expected text through the same ANSI decoder, so these cases hold under any library
// code page.
std::u16string Ansi(std::string_view bytes) {
  std::u16string out;
  TEncoding::ANSI()->Decode(bytes, out);
  return out;
}

struct LoadCase {
  const char* name;
  std::string bytes;
  // Loading starts here, so a mark counts only if it begins at this offset.
  size_t start;  // stream position when loading begins
  // A null default leads LoadText to report ANSI when there is no mark.
  const TEncoding* defaultEncoding;
  // The encoding LoadText is expected to report.
  const TEncoding* encoding;
  std::u16string text;
};

class LoadTextTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadTextTest, DetectsMarkAndDecodes) {
  const LoadCase& c = GetParam();
  TMemoryStream stream = StreamOf(c.bytes);
  stream.SetPosition(static_cast<int64_t>(c.start));
  const TEncoding* found = nullptr;
  EXPECT_EQ(LoadText(stream, c.defaultEncoding, found), c.text);
  EXPECT_EQ(found, c.encoding);
}

// Shared encoding objects, compared by pointer in the expectations.
const TEncoding* const kAnsi = TEncoding::ANSI();
const TEncoding* const kUtf8 = TEncoding::UTF8();
const TEncoding* const kLE = TEncoding::Unicode();
const TEncoding* const kBE = TEncoding::BigEndianUnicode();

// Cases to note: a mark counts only at the start position. A UTF-16 mark followed by one byte
// gives empty text. Undecodable UTF-8 falls back to ANSI text even without a mark, while UTF-8 is
// still reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadTextTest,
    testing::Values(
        // Two bytes are too few for a mark: the default encoding reads them.
        LoadCase{"TwoBytesFFFEasAnsi", "\xFF\xFE", 0, nullptr, kAnsi, Ansi("\xFF\xFE")},
        LoadCase{"TwoBytesFFFEasDefaultUtf16", "\xFF\xFE", 0, kLE, kLE, u"\uFEFF"},
        // Bad UTF-8 after the mark falls back to ANSI but keeps reporting UTF-8.
        LoadCase{"Utf8MarkInvalidBytes",
                 "\xEF\xBB\xBF"
                 "A\xE9"
                 "B",
                 0, kAnsi, kUtf8,
                 Ansi("A\xE9"
                      "B")},
        LoadCase{"Utf8Mark", "\xEF\xBB\xBFh\xC3\xA9", 0, nullptr, kUtf8, u"h\u00E9"},
        LoadCase{"Utf8MarkOnly", "\xEF\xBB\xBF", 0, kLE, kUtf8, u""},
        LoadCase{"Utf16LEOddByteDropped",
                 std::string("\xFF\xFE"
                             "A\0B\0C",
                             7),
                 0, kAnsi, kLE, u"AB"},
        LoadCase{"Utf16LEMarkAndOneByte", "\xFF\xFE\x41", 0, kAnsi, kLE, u""},
        LoadCase{"Utf16BE", std::string("\xFE\xFF\0A\x04\x16", 6), 0, kAnsi, kBE, u"A\u0416"},
        LoadCase{"Utf16BEOddByteDropped", std::string("\xFE\xFF\0A\0", 5), 0, kAnsi, kBE, u"A"},
        LoadCase{"NoMarkDefaultUtf8", "h\xC3\xA9", 0, kUtf8, kUtf8, u"h\u00E9"},
        LoadCase{"NoMarkDefaultUtf8Invalid", "h\xE9!", 0, kUtf8, kUtf8, Ansi("h\xE9!")},
        LoadCase{"NoMarkDefaultUtf16", std::string("A\0B\0", 4), 0, kLE, kLE, u"AB"},
        LoadCase{"NoMarkDefaultCodePage", "\xCF\xF0\xE8", 0, TEncoding::GetEncoding(1251),
                 TEncoding::GetEncoding(1251), u"\u041F\u0440\u0438"},
        LoadCase{"Empty", "", 0, kUtf8, kUtf8, u""},
        LoadCase{"MarkAfterStartPosition", "xy\xEF\xBB\xBFok", 2, kAnsi, kUtf8, u"ok"},
        LoadCase{"MarkBeforeStartPositionIgnored", "\xEF\xBB\xBFok", 1, kAnsi, kAnsi, Ansi("\xBB\xBFok")}),
    [](const testing::TestParamInfo<LoadCase>& p) { return std::string(p.param.name); });

// Each writable encoding, and null, must load back to the same text, with the written mark
// identifying the encoding; null is written and detected as little-endian UTF-16.
TEST(TextIoTest, WrittenTextLoadsBackWithItsEncoding) {
  const std::u16string text = u"Vesk \u00E9\u0416 \U0001F600\r\n";
  for (const TEncoding* e : {kUtf8, kLE, kBE, static_cast<const TEncoding*>(nullptr)}) {
    TMemoryStream stream;
    // The mark and body byte counts together must make up the whole stream.
    const size_t mark = WritePreamble(stream, e);
    const size_t body = WriteText(stream, text, e);
    EXPECT_EQ(static_cast<int64_t>(mark + body), stream.GetSize());
    const std::string_view expectedMark = (e ? e : kLE)->Preamble();
    EXPECT_EQ(stream.View().substr(0, mark), expectedMark);

    stream.SetPosition(0);
    const TEncoding* found = nullptr;
    EXPECT_EQ(LoadText(stream, kAnsi, found), text);
    EXPECT_EQ(found, e ? e : kLE);
  }
}

TEST(TextIoTest, AnsiHasNoMarkAndNullWritesRawUtf16) {
  TMemoryStream stream;
  // ANSI writes no mark bytes; with null, U+0416 is written as two bytes, low byte first.
  EXPECT_EQ(WritePreamble(stream, kAnsi), 0u);
  EXPECT_EQ(WriteText(stream, u"\u0416", nullptr), 2u);
  EXPECT_EQ(stream.View(), std::string_view("\x16\x04", 2));
}

TEST(TextIoTest, OpenHelpersReportFailureByResult) {
  vesk_test::ScratchDir dir;
  std::unique_ptr<TStream> stream;
  EXPECT_FALSE(OpenFileForReading(dir / u"missing.txt", stream));
  // A missing parent folder also makes creation fail.
  EXPECT_FALSE(CreateFileForWriting(dir / u"no-such-folder/x.txt", stream));
  // Neither failed call stored a stream.
  EXPECT_EQ(stream, nullptr);
}

TEST(TextIoTest, FileWrittenWhileOpenForReadingElsewhere) {
  vesk_test::ScratchDir dir;
  const std::u16string name = dir / u"Vesk.ini";
  std::unique_ptr<TStream> writer;
  ASSERT_TRUE(CreateFileForWriting(name, writer));
  WritePreamble(*writer, kUtf8);
  WriteText(*writer, u"[Common]\r\nName=\u00C9\r\n", kUtf8);

  // Both helpers let others read and write meanwhile.
  std::unique_ptr<TStream> reader;
  // Opening for reading succeeds while the writer still has the file open.
  ASSERT_TRUE(OpenFileForReading(name, reader));
  writer.reset();
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(name);
  // The mark and the UTF-8 body, with CR LF kept, are the whole file.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xEF\xBB\xBF[Common]\r\nName=\xC3\x89\r\n");

  ASSERT_TRUE(OpenFileForReading(name, reader));
  const TEncoding* found = nullptr;
  EXPECT_EQ(LoadText(*reader, kAnsi, found), u"[Common]\r\nName=\u00C9\r\n");
  EXPECT_EQ(found, kUtf8);
}

}  // namespace
}  // namespace uxl
