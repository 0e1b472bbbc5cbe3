/*
 * Round-trips data through TUXLZipWriter into a memory stream and reads it back with
 * TUXLZipReader, checking names, attributes, content and name lookup. It then flips single bytes
 * in a good archive, and truncates one, to check that the reader throws. Archive builds the bytes
 * and Read extracts one entry into a fresh stream. Each test copies the bytes into a new
 * TMemoryStream before constructing a reader on it.
 */
#include "uxl/fileformats/zip_reader.h"

#include "uxl/fileformats/zip_writer.h"
#include "uxl/text/memory_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using uxl::TMemoryStream;
using uxl::TUXLZipReader;
using uxl::TUXLZipWriter;

struct TSource {
  std::u16string Name;
  std::string Content;
};

std::string Random(size_t n) {
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

std::string Read(TUXLZipReader& reader, int index) {
  TMemoryStream out;
  reader.Extract(index, out);
  return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<size_t>(out.GetSize()));
}

std::string Archive(const std::vector<TSource>& sources) {
  TMemoryStream zip;
  {
    // The writer lives in its own block, so its destruction finishes the archive before zip's
    // bytes are copied out below.
    TUXLZipWriter writer(zip);
    for (const auto& s : sources) {
      TMemoryStream source;
      source.WriteBuffer(s.Content.data(), s.Content.size());
      // After WriteBuffer the position sits at the end, so it is reset for the content to be read
      // from its first byte.
      source.SetPosition(0);
      uxl::TUXLZipEntryInfo info;
      info.ExternalAttributes = 0x21;
      writer.Add(s.Name, source, info);
    }
  }
  return std::string(reinterpret_cast<const char*>(zip.Memory()), static_cast<size_t>(zip.GetSize()));
}

// What the backup writes comes back byte for byte: empty, small, several
// inflate chunks of incompressible bytes, non-ASCII names with backslashes.
TEST(ZipReader, ReadsBackWhatTheWriterWrote) {
  const std::vector<TSource> sources = {{u"Program\\Empty.txt", ""},
                                        {u"Program\\Vesk.ini", "[System]\r\nVersion=5010\r\n"},
                                        {u"Profiles\\J\u00f6rg\\Big.bin", Random(300 * 1024)},
                                        {u"Program\\Same.txt", std::string(200 * 1024, 'x')}};
  const std::string bytes = Archive(sources);
  TMemoryStream input;
  input.WriteBuffer(bytes.data(), bytes.size());
  TUXLZipReader reader(input);
  ASSERT_EQ(reader.Entries().size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(reader.Entries()[i].Name, sources[i].Name);
    EXPECT_EQ(reader.Entries()[i].Info.ExternalAttributes, 0x21u);
    EXPECT_EQ(Read(reader, static_cast<int>(i)), sources[i].Content);
  }
  // Lookup ignores case but not the folder part: the full path in any case matches entry 1, and
  // the bare file name matches nothing.
  EXPECT_EQ(reader.IndexOf(u"program\\VESK.ini"), 1);
  EXPECT_EQ(reader.IndexOf(u"Vesk.ini"), -1);
}

// A damaged archive is refused, never read past its end or taken as good.
TEST(ZipReader, DamageIsRefused) {
  const std::string good = Archive({{u"a.txt", std::string(5000, 'a') + Random(5000)}});
  struct TCase {
    const char* What;
    size_t Offset;  // from the start; the byte there is inverted
  };
  // The offsets follow the ZIP layout for one entry named a.txt with no extra field or comment.
  // The end record is the last 22 bytes. The central record before it is 46 bytes plus the 5-byte
  // name, and its CRC sits 16 bytes in. The end record's directory offset field starts 16 bytes
  // in. Byte 60 lies past the 30-byte local header and name, inside the deflated data.
  const TCase cases[] = {{"compressed data", 60},
                         {"CRC in the central directory", good.size() - 22 - 46 - 5 + 16},
                         {"directory offset", good.size() - 22 + 16 + 1},
                         {"end signature", good.size() - 22}};
  for (const TCase& c : cases) {
    std::string bad = good;
    bad[c.Offset] = static_cast<char>(~bad[c.Offset]);
    TMemoryStream input;
    input.WriteBuffer(bad.data(), bad.size());
    EXPECT_ANY_THROW({
      TUXLZipReader reader(input);
      Read(reader, 0);
    }) << c.What;
  }
  TMemoryStream cut;
  cut.WriteBuffer(good.data(), good.size() / 2);
  // Half of the archive lacks its end record, so the constructor itself must throw the zip error
  // type.
  EXPECT_THROW(TUXLZipReader{cut}, uxl::EUXLZipError);
}

}  // namespace
