/*
 * Checks TUXLZipWriter from outside by parsing its archives with the independent ReadZip helper,
 * and on non-Windows hosts with Python's zipfile. The tests cover byte-for-byte round trips with
 * UTF-8 names and deflate, recorded time and attributes, and cut-off entries after a source read
 * fails. They also cover refusal of offsets that need ZIP64, a missing source file, and Windows
 * sharing rules. Stream subclasses inject a read failure or a far-off output position, and
 * ScratchDir supplies temporary files.
 */
#include "uxl/fileformats/zip_writer.h"

#include "tests/support/test_support.h"
#include "tests/support/zip_reader.h"
#include "uxl/sys/file.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using uxl::TUXLZipEntryInfo;
using uxl::TUXLZipWriter;
using vesk_test::ReadZip;
using vesk_test::ScratchDir;

std::string Random(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

struct Source {
  std::u16string EntryName;
  std::string Content;
};

// Empty, tiny, incompressible across several read chunks, very compressible,
// and a name with non-ASCII letters and backslash separators.
const std::vector<Source>& Sources() {
  // Built once on first call; tests index it in the order the entries are written, so that order
  // is part of the expectations.
  static const std::vector<Source> sources = {
      {u"empty.txt", ""},
      {u"one.txt", "x"},
      {u"Program\\random.bin", Random(200 * 1024 + 7, 1)},
      {u"Program\\Skins\\zeros.bin", std::string(300 * 1024, '\0')},
      {u"Profiles\\Пётр\\Vesk.ini", "[System]\r\nVersion=5010\r\n"},
  };
  return sources;
}

// Only the non-Windows Python test calls it, hence the attribute.
[[maybe_unused]] std::string Bytes(std::u16string_view path) {
  const auto v = vesk_test::ReadFileBytes(path);
  return std::string(v.begin(), v.end());
}

// Writes every source as a file and archives the files.
std::u16string WriteArchive(const ScratchDir& dir) {
  const std::u16string zip = dir / u"test.zip";
  TUXLZipWriter writer(zip);
  int i = 0;
  for (const Source& s : Sources()) {
    // Source files are named src0, src1 and so on by position, so no two collide.
    const std::u16string file = dir / (u"src" + uxl::text::FromUtf8(std::to_string(i++)));
    vesk_test::WriteFileBytes(file, s.Content);
    writer.AddFile(s.EntryName, file);
  }
  // Closed explicitly so the archive is complete before the test reads the file back.
  writer.Close();
  return zip;
}

TEST(ZipWriter, EntriesRoundTripByteForByteWithUtf8NamesAndDeflate) {
  ScratchDir dir;
  const auto entries = ReadZip(vesk_test::ReadFileBytes(WriteArchive(dir)));
  ASSERT_EQ(entries.size(), Sources().size());
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].Name);
    EXPECT_EQ(entries[i].Name, uxl::text::ToUtf8(Sources()[i].EntryName));
    // Bit 11 of the general purpose flags marks the name as UTF-8, and method 8 is deflate.
    EXPECT_EQ(entries[i].Flags & 0x0800, 0x0800);
    EXPECT_EQ(entries[i].Method, 8);
    EXPECT_EQ(entries[i].Data, Sources()[i].Content);
    // A file written a moment ago: a date after 2020 (bits 9..15 count years from 1980).
    EXPECT_GE(entries[i].DosDate >> 9, 40);
  }
  // The compressible file is stored much smaller than it is.
  EXPECT_LT(vesk_test::ReadFileBytes(dir / u"test.zip").size(), 200u * 1024 + 64 * 1024);
}

TEST(ZipWriter, TimeAndAttributesOfTheInfoAreRecorded) {
  uxl::TMemoryStream out, source;
  source.WriteBuffer("abc", 3);
  source.SetPosition(0);
  TUXLZipEntryInfo info;
  info.DosDate = static_cast<uint16_t>((44 << 9) | (1 << 5) | 31);  // 2024-01-31
  // DOS time keeps hour, minute and seconds halved, so 8 seconds is stored as 4.
  info.DosTime = static_cast<uint16_t>((13 << 11) | (5 << 5) | (8 / 2));
  info.ExternalAttributes = 0x21;
  {
    TUXLZipWriter writer(out);
    writer.Add(u"a.txt", source, info);
  }
  const std::string_view view = out.View();
  const auto entries = ReadZip(std::vector<unsigned char>(view.begin(), view.end()));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].DosDate, info.DosDate);
  EXPECT_EQ(entries[0].DosTime, info.DosTime);
  EXPECT_EQ(entries[0].ExternalAttributes, 0x21u);
}

// Fails after handing out some bytes, like a file whose read breaks off.
class FailingStream : public uxl::TMemoryStream {
 public:
  size_t Read(void* buffer, size_t count) override {
    // The first call succeeds and is counted; every later call throws, so the 100 KiB source fails
    // partway once the writer asks for more.
    if (Calls_++ > 0) throw uxl::EReadError(u"Stream read error");
    return TMemoryStream::Read(buffer, count);
  }

 private:
  int Calls_ = 0;
};

TEST(ZipWriter, AFailedEntryIsCutOffAndTheEntriesBeforeItStayReadable) {
  uxl::TMemoryStream out, good;
  good.WriteBuffer("good", 4);
  good.SetPosition(0);
  FailingStream bad;
  const std::string big = Random(100 * 1024, 2);
  bad.WriteBuffer(big.data(), big.size());
  bad.SetPosition(0);
  TUXLZipWriter writer(out);
  writer.Add(u"good.txt", good, {});
  // After the throw the writer must stay usable: Close still writes a directory that lists only
  // good.txt.
  EXPECT_THROW(writer.Add(u"bad.bin", bad, {}), uxl::EReadError);
  writer.Close();
  const std::string_view view = out.View();
  const auto entries = ReadZip(std::vector<unsigned char>(view.begin(), view.end()));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "good.txt");
  EXPECT_EQ(entries[0].Data, "good");
}

// An output that already holds 4 GiB: the next entry's offset needs ZIP64.
class FarOutput : public uxl::TMemoryStream {
 public:
  int64_t Seek(int64_t offset, uxl::TSeekOrigin origin) override {
    // Every position the writer asks for appears 4 GiB further on than it is, which a 32-bit
    // offset field cannot hold.
    return TMemoryStream::Seek(offset, origin) + (int64_t{1} << 32);
  }
};

TEST(ZipWriter, RefusesWhatWouldNeedZip64InsteadOfTruncatingIt) {
  FarOutput out;
  uxl::TMemoryStream source;
  TUXLZipWriter writer(out);
  EXPECT_THROW(writer.Add(u"a.txt", source, {}), uxl::EUXLZipError);
  // Nothing at all is written, so the check must happen before the local header goes out.
  EXPECT_EQ(out.View().size(), 0u);
}

TEST(ZipWriter, MissingSourceFileRaisesAndLeavesTheArchiveValid) {
  ScratchDir dir;
  {
    TUXLZipWriter writer(dir / u"a.zip");
    // Opening the missing file throws before any entry starts; leaving the scope then finishes an
    // archive with no entries.
    EXPECT_THROW(writer.AddFile(u"x", dir / u"missing.txt"), uxl::EOSError);
  }
  EXPECT_TRUE(ReadZip(vesk_test::ReadFileBytes(dir / u"a.zip")).empty());
}

#ifdef _WIN32
TEST(ZipWriter, AFileHeldOpenForWritingIsRefusedAndOneHeldForReadingIsNot) {
  ScratchDir dir;
  const std::u16string file = dir / u"held.txt";
  vesk_test::WriteFileBytes(file, "data");
  TUXLZipWriter writer(dir / u"a.zip");
  {
    uxl::sys::File reader;
    ASSERT_TRUE(reader.Open(file, uxl::sys::FileAccess::Read, uxl::sys::FileDisposition::OpenExisting,
                            uxl::sys::shRead));
    EXPECT_NO_THROW(writer.AddFile(u"read.txt", file));
  }
  uxl::sys::File holder;
  // The holder has write access yet shares both read and write, so the refusal must come from the
  // writer's own open not allowing other writers.
  ASSERT_TRUE(holder.Open(file, uxl::sys::FileAccess::Write, uxl::sys::FileDisposition::OpenExisting,
                          uxl::sys::shRead | uxl::sys::shWrite));
  try {
    writer.AddFile(u"written.txt", file);
    FAIL() << "a file open for writing was archived";
  } catch (const uxl::EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), 32u);  // ERROR_SHARING_VIOLATION
  }
}
#else
// An independent reader: Python's zipfile extracts every entry; the bytes and
// names must be what went in.
TEST(ZipWriter, PythonZipfileReadsTheArchive) {
  // std::system returns nonzero when python3 or its zipfile module is absent; the test is then
  // skipped rather than failed.
  if (std::system("python3 -c 'import zipfile' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  ScratchDir dir;
  const std::string zip = uxl::text::ToUtf8(WriteArchive(dir));
  const std::string out = uxl::text::ToUtf8(dir.Path());
  // testzip checks every entry's CRC; each entry is saved as outN and the names are joined by
  // newlines for comparison here.
  const std::string script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "assert z.testzip() is None\n"
      "names = []\n"
      "for i, info in enumerate(z.infolist()):\n"
      "    assert info.flag_bits & 0x800 and info.compress_type == zipfile.ZIP_DEFLATED\n"
      "    names.append(info.filename)\n"
      "    open(sys.argv[2] + 'out%d' % i, 'wb').write(z.read(info))\n"
      "open(sys.argv[2] + 'names.txt', 'w', encoding='utf-8').write('\\n'.join(names))\n";
  vesk_test::WriteFileBytes(dir / u"check.py", script);
  // Paths are joined by plain concatenation, so the directory path must end in a separator.
  const std::string command = "python3 '" + out + "check.py' '" + zip + "' '" + out + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string expectedNames;
  for (size_t i = 0; i < Sources().size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Bytes(dir / (u"out" + uxl::text::FromUtf8(std::to_string(i)))), Sources()[i].Content);
    expectedNames += (i ? "\n" : "") + uxl::text::ToUtf8(Sources()[i].EntryName);
  }
  EXPECT_EQ(Bytes(dir / u"names.txt"), expectedNames);
}
#endif

}  // namespace
