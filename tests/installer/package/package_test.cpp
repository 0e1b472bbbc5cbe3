#include "installer/package/builder.h"
#include "installer/package/lzma_codec.h"
#include "installer/package/reader.h"
#include "tests/support/test_support.h"
#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using installer::ESetupPackageReadError;
using installer::SetupPackageKeySeed;
using installer::TSetupPackageBuilder;
using installer::TSetupPackageReader;
using Bytes = std::vector<uint8_t>;

struct File {
  std::u16string Name;
  std::string Content;
};

Bytes ToBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Build(const std::vector<File>& files, int level = 4) {
  TSetupPackageBuilder builder(SetupPackageKeySeed);
  for (const auto& f : files) {
    uxl::TMemoryStream in(ToBytes(f.Content));
    builder.Add(in, f.Name);
  }
  uxl::TMemoryStream out;
  builder.Commit(out, level);
  return out.Bytes();
}

std::string ExtractText(const TSetupPackageReader& reader, std::u16string_view name) {
  std::unique_ptr<uxl::TMemoryStream> stream;
  if (!reader.Extract(name, stream)) return "<missing>";
  EXPECT_EQ(0, stream->GetPosition());
  return std::string(stream->View());
}

TSetupPackageReader Read(const Bytes& bytes) {
  uxl::TMemoryStream in(bytes);
  return TSetupPackageReader(in);
}

// Deciphers the LZMA stream of a container (everything after the header).
Bytes Decipher(const Bytes& container) {
  const auto key = installer::SetupPackageKey(SetupPackageKeySeed);
  uxl::TRC4State state;
  uxl::TRC4::Initialize(state, key.data(), key.size());
  Bytes plain(container.begin() + 12, container.end());
  uxl::TRC4::Crypt(state, plain.data(), plain.data(), plain.size());
  return plain;
}

// A container around any payload, as a foreign or forged writer could make it.
Bytes Wrap(const Bytes& payload, uint32_t statedSize) {
  Bytes out = {'I', 'P', 'K', '5'};
  const uint32_t crc = uxl::CRC32(payload.data(), payload.size());
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(statedSize >> (8 * k)));
  const auto key = installer::SetupPackageKey(SetupPackageKeySeed);
  uxl::TRC4State state;
  uxl::TRC4::Initialize(state, key.data(), key.size());
  uxl::TMemoryStream stream(out);
  stream.Seek(0, uxl::TSeekOrigin::soEnd);
  installer::EncodeEncipheredLzma(payload.data(), payload.size(), 4, state, stream);
  return stream.Bytes();
}

const std::vector<File> kSample = {
    {u"Install.xml", "<?xml version=\"1.0\"?>\r\n<Setup/>\r\n"},
    {u"empty.txt", ""},
    {u"English.lng", std::string(3000, 'e') + "tail"},
    {u"install.XML", "second entry of the same name"},
    {u"\u00DCn\u00EFcode \u03A9.txt", "name outside ASCII"},
};

TEST(SetupPackage, RoundTripKeepsNamesOrderAndBytes) {
  const auto reader = Read(Build(kSample));
  const auto& table = reader.FileTable();
  ASSERT_EQ(static_cast<int>(kSample.size()), table.Count());
  int64_t offset = 0;
  for (int i = 0; i < table.Count(); ++i) {
    EXPECT_EQ(kSample[i].Name, table.Items(i).Name);
    EXPECT_EQ(offset, table.Items(i).Offset);
    EXPECT_EQ(static_cast<int64_t>(kSample[i].Content.size()), table.Items(i).Size);
    offset += table.Items(i).Size;
  }
  EXPECT_EQ(kSample[2].Content, ExtractText(reader, u"English.lng"));
  EXPECT_EQ(kSample[4].Content, ExtractText(reader, u"\u00FCN\u00CFCODE \u03C9.TXT"));
  // An empty file is an empty stream, not a missing one.
  EXPECT_TRUE(reader.Exists(u"EMPTY.TXT"));
  EXPECT_EQ("", ExtractText(reader, u"empty.txt"));
  // Of two names that differ only in case the first one added always wins.
  EXPECT_EQ(kSample[0].Content, ExtractText(reader, u"install.XML"));
  EXPECT_EQ(kSample[0].Content, ExtractText(reader, u"INSTALL.xml"));
}

TEST(SetupPackage, MissingNameExtractsNothing) {
  const auto reader = Read(Build(kSample));
  EXPECT_FALSE(reader.Exists(u"Install.xm"));
  EXPECT_FALSE(reader.Exists(u"Install.xml "));
  std::unique_ptr<uxl::TStream> stream;
  EXPECT_FALSE(reader.Extract(u"Russian.lng", stream));
  EXPECT_EQ(nullptr, stream);
}

TEST(SetupPackage, ViewsServeTheSameBytesAsCopiesAndRefuseWrites) {
  const auto reader = Read(Build(kSample));
  for (const auto& file : kSample) {
    std::unique_ptr<uxl::TStream> view;
    ASSERT_TRUE(reader.ExtractView(file.Name, view));
    std::string read(static_cast<size_t>(view->GetSize()), '\0');
    view->ReadBuffer(read.data(), read.size());
    EXPECT_EQ(ExtractText(reader, file.Name), read);
    EXPECT_EQ(0u, view->Read(read.data(), 1));
  }
  std::unique_ptr<uxl::TStream> view;
  EXPECT_FALSE(reader.ExtractView(u"Russian.lng", view));
  EXPECT_EQ(nullptr, view);

  // The bytes belong to the reader: a view must not change them.
  ASSERT_TRUE(reader.ExtractView(u"English.lng", view));
  EXPECT_THROW(view->WriteBuffer("x", 1), uxl::EWriteError);
  EXPECT_THROW(view->SetSize(0), uxl::EWriteError);
  EXPECT_EQ(0, view->Seek(-5, uxl::TSeekOrigin::soBeginning));
  EXPECT_EQ(3004, view->Seek(0, uxl::TSeekOrigin::soEnd));
  EXPECT_EQ(kSample[2].Content, ExtractText(reader, u"English.lng"));
}

TEST(SetupPackage, EmptyBuilderWritesCountAndTableLength) {
  const Bytes container = Build({});
  const Bytes payload = {0, 0, 0, 0, 4, 0, 0, 0};
  const uint32_t crc = uxl::CRC32(payload.data(), payload.size());
  const Bytes header = {'I',
                        'P',
                        'K',
                        '5',
                        static_cast<uint8_t>(crc),
                        static_cast<uint8_t>(crc >> 8),
                        static_cast<uint8_t>(crc >> 16),
                        static_cast<uint8_t>(crc >> 24),
                        8,
                        0,
                        0,
                        0};
  EXPECT_EQ(header, Bytes(container.begin(), container.begin() + 12));
  const auto reader = Read(container);
  EXPECT_EQ(0, reader.FileTable().Count());
  EXPECT_EQ(payload, reader.Data().Bytes());
}

TEST(SetupPackage, LevelFourWritesTheLibraryDefaultProperties) {
  const Bytes plain = Decipher(Build(kSample, 4));
  EXPECT_EQ((Bytes{0x5D, 0x00, 0x00, 0x40, 0x00}), Bytes(plain.begin(), plain.begin() + 5));
  // Every level reads back.
  for (int level = 0; level <= 9; ++level)
    EXPECT_EQ(kSample[2].Content, ExtractText(Read(Build(kSample, level)), u"English.lng")) << level;
}

TEST(SetupPackage, WrongMagicIsRefusedBeforeDecoding) {
  Bytes container = Build(kSample);
  // Make the first deciphered byte a properties byte the decoder would refuse
  // with "LZMA Error (4)": only the magic check may speak.
  const Bytes plain = Decipher(container);
  container[12] ^= static_cast<uint8_t>(plain[0] ^ 0xFF);
  for (size_t at = 0; at < 4; ++at) {
    Bytes bad = container;
    bad[at] ^= 0x20;
    EXPECT_THROW(Read(bad), ESetupPackageReadError) << at;
  }
  try {
    Read(container);
    FAIL() << "a properties byte above 224 was accepted";
  } catch (const uxl::EInvalidOperation& e) {
    EXPECT_STREQ("LZMA Error (4)", e.what());
  }
}

// Any single damaged bit is refused, or (in bytes the decoder never needs)
// changes nothing; it never crashes and never serves wrong bytes.
TEST(SetupPackage, EveryFlippedBitIsRefusedOrHarmless) {
  const Bytes container = Build(kSample);
  for (size_t at = 4; at < container.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes bad = container;
      bad[at] ^= static_cast<uint8_t>(1u << bit);
      try {
        const auto reader = Read(bad);
        ASSERT_EQ(static_cast<int>(kSample.size()), reader.FileTable().Count()) << at << ":" << bit;
        for (const auto& f : {kSample[0], kSample[2], kSample[4]})
          ASSERT_EQ(f.Content, ExtractText(reader, f.Name)) << at << ":" << bit;
      } catch (const ESetupPackageReadError&) {
      } catch (const uxl::EInvalidOperation& e) {
        ASSERT_EQ(0, std::string(e.what()).rfind("LZMA Error (", 0)) << e.what();
      }
    }
  }
}

TEST(SetupPackage, ReadsFromThePositionAndIgnoresTrailingBytes) {
  const Bytes container = Build(kSample);
  const Bytes framed = Cat({ToBytes("prefix"), container, Bytes(100000, 0xA5)});
  uxl::TMemoryStream in(framed);
  in.SetPosition(6);
  const TSetupPackageReader reader(in);
  EXPECT_EQ(kSample[2].Content, ExtractText(reader, u"English.lng"));
}

TEST(SetupPackage, ShortOrTruncatedInput) {
  const Bytes container = Build(kSample);
  EXPECT_THROW(Read(Bytes(container.begin(), container.begin() + 11)), uxl::EReadError);
  for (size_t keep : {size_t{12}, size_t{14}, size_t{20}, container.size() - 8})
    EXPECT_THROW(Read(Bytes(container.begin(), container.begin() + static_cast<ptrdiff_t>(keep))),
                 ESetupPackageReadError)
        << keep;
}

// Stated sizes the input cannot hold: refused without allocating them (the
// reader may not reserve 4 GiB for a 100-byte input; ASan would report the
// attempt as a huge allocation).
TEST(SetupPackage, ForgedSizeIsRefusedWithoutHugeAllocation) {
  const Bytes payload = {0, 0, 0, 0, 4, 0, 0, 0};
  for (uint32_t stated : {9u, 100000u, 0xFFFFFFF0u})
    EXPECT_THROW(Read(Wrap(payload, stated)), ESetupPackageReadError);
  EXPECT_THROW(Read(Wrap(payload, 7)), ESetupPackageReadError);
  EXPECT_THROW(Read(Wrap({}, 0)), ESetupPackageReadError);
}

Bytes Le32(int32_t v) {
  Bytes b;
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  return b;
}
Bytes Le64(int64_t v) {
  Bytes b;
  for (int k = 0; k < 8; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k)));
  return b;
}
// One entry "a" (name length 1, UTF-16 "a") with the given offset and size.
Bytes EntryA(int64_t offset, int64_t size) {
  return Cat({{1, 0, 'a', 0}, Le64(offset), Le64(size)});
}

// A table that a sound CRC protects can still be forged; each of these would
// otherwise make Extract read outside the payload or allocate wildly.
TEST(SetupPackage, ForgedTablesWithValidCrcAreRefused) {
  const Bytes data = ToBytes("0123456789");
  struct Case {
    const char* What;
    Bytes Table;  // count and entries; the trailer is added below
    int32_t StatedLength;
  };
  const Case cases[] = {
      {"negative count", Le32(-1), 4},
      {"count beyond the table", Le32(1000000), 4},
      {"table length beyond the payload", Cat({Le32(1), EntryA(0, 10)}), 1000},
      {"table length below the count", Le32(0), 2},
      {"negative offset", Cat({Le32(1), EntryA(-1, 2)}), 24},
      {"file past the data", Cat({Le32(1), EntryA(5, 6)}), 24},
      {"huge size wrapping around", Cat({Le32(1), EntryA(2, INT64_MAX)}), 24},
      {"name longer than the table", Cat({Le32(1), Bytes{0xFF, 0xFF}, Bytes(16, 0)}), 22},
      {"bytes left after the entries", Cat({Le32(1), EntryA(0, 10), Bytes{0}}), 25},
  };
  for (const auto& c : cases) {
    const Bytes payload = Cat({data, c.Table, Le32(c.StatedLength)});
    EXPECT_THROW(Read(Wrap(payload, static_cast<uint32_t>(payload.size()))), ESetupPackageReadError)
        << c.What;
  }
  // The same construction with a sound table reads.
  const Bytes sound = Cat({data, Le32(1), EntryA(0, 10), Le32(24)});
  EXPECT_EQ("0123456789", ExtractText(Read(Wrap(sound, static_cast<uint32_t>(sound.size()))), u"A"));
}

// Larger than the decoder's input ring and than a step of the checksum, so
// that input and output cross between the decoder and its helper many times.
// Built once: encoding it is slow under the sanitizers.
const std::string& LargeContent() {
  static const std::string content = [] {
    std::string bytes(1536 * 1024, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    return bytes;
  }();
  return content;
}

const Bytes& LargeContainer() {
  static const Bytes container = Build({{u"big.bin", LargeContent()}, {u"tail.txt", "tail"}});
  return container;
}

TEST(SetupPackage, LargePackageReadsWholeAndLateDamageIsRefused) {
  const Bytes& container = LargeContainer();
  ASSERT_GT(container.size(), size_t{1024 * 1024});
  {
    const auto reader = Read(container);
    EXPECT_EQ(LargeContent(), ExtractText(reader, u"big.bin"));
    EXPECT_EQ("tail", ExtractText(reader, u"tail.txt"));
  }
  // Damage in the first block, the middle and the last block of the stream.
  for (size_t at : {size_t{40}, container.size() / 2, container.size() - 40}) {
    Bytes bad = container;
    bad[at] ^= 0x10;
    try {
      Read(bad);
      ADD_FAILURE() << "damage at " << at << " was not noticed";
    } catch (const ESetupPackageReadError&) {
    } catch (const uxl::EInvalidOperation& e) {
      EXPECT_EQ(0, std::string(e.what()).rfind("LZMA Error (", 0)) << e.what();
    }
  }
}

// A source that fails part way through: its error reaches the caller, whichever
// thread was reading when it came.
class FailingStream : public uxl::TMemoryStream {
 public:
  FailingStream(std::vector<uint8_t> bytes, int64_t failAt)
      : uxl::TMemoryStream(std::move(bytes)), FailAt_(failAt) {}
  size_t Read(void* buffer, size_t count) override {
    if (GetPosition() + static_cast<int64_t>(count) > FailAt_) throw uxl::EReadError(u"device gone");
    return uxl::TMemoryStream::Read(buffer, count);
  }

 private:
  int64_t FailAt_;
};

TEST(SetupPackage, SourceErrorDuringDecodingReachesTheCaller) {
  const Bytes& container = LargeContainer();
  for (int64_t failAt : {int64_t{100}, static_cast<int64_t>(container.size()) / 2}) {
    FailingStream in(container, failAt);
    EXPECT_THROW(TSetupPackageReader reader(in), uxl::EReadError) << failAt;
  }
}

TEST(SetupPackageBuilder, AddCopiesTheWholeStreamWhateverItsPosition) {
  TSetupPackageBuilder builder(SetupPackageKeySeed);
  uxl::TMemoryStream first(ToBytes("abcdef"));
  first.SetPosition(4);
  builder.Add(first, u"first");
  uxl::TMemoryStream second(ToBytes("xyz"));
  second.Seek(0, uxl::TSeekOrigin::soEnd);
  builder.Add(second, u"second");
  uxl::TMemoryStream out;
  builder.Commit(out, 0);
  const auto reader = Read(out.Bytes());
  EXPECT_EQ("abcdef", ExtractText(reader, u"first"));
  EXPECT_EQ("xyz", ExtractText(reader, u"second"));
}

TEST(SetupPackageBuilder, RefusesMisuse) {
  TSetupPackageBuilder builder(SetupPackageKeySeed);
  EXPECT_EQ((std::vector<uint8_t>{0x56, 0x45, 0x53, 0x4B}), builder.Key());
  uxl::TMemoryStream in(ToBytes("x"));
  EXPECT_THROW(builder.Add(in, std::u16string(65536, u'n')), uxl::EArgumentError);
  builder.Add(in, std::u16string(65535, u'n'));
  uxl::TMemoryStream out;
  try {
    builder.Commit(out, 10);
    FAIL() << "level 10 was accepted";
  } catch (const uxl::EInvalidOperation& e) {
    EXPECT_STREQ("LZMA Error (5)", e.what());
  }
  EXPECT_THROW(builder.Commit(out, 4), uxl::EInvalidOperation);
  EXPECT_THROW(builder.Add(in, u"late"), uxl::EInvalidOperation);
}

TEST(SetupPackageBuilder, SaveToFileAndReadByFileName) {
  vesk_test::ScratchDir dir;
  TSetupPackageBuilder builder(SetupPackageKeySeed);
  uxl::TMemoryStream in(ToBytes("[Uninstall]\r\n"));
  builder.Add(in, u"Uninstall.ini");
  builder.SaveToFile(dir / u"Uninstall.dat", 4);
  const TSetupPackageReader reader(dir / u"Uninstall.dat");
  EXPECT_EQ("[Uninstall]\r\n", ExtractText(reader, u"uninstall.ini"));
  EXPECT_THROW(TSetupPackageReader(dir / u"missing.dat"), uxl::EOSError);
}

// Files added by name are read while the package is compressed: the same
// bytes as streams copied in, whatever their mix; a file that changed in
// between, and a payload past the format's limit, are refused before the
// package is written, the latter without reading a byte of it.
TEST(SetupPackageBuilder, FilesAddedByNameAreReadOnlyWhileCompressing) {
  vesk_test::ScratchDir dir;
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
  vesk_test::WriteFileBytes(dir / u"big.bin", big);
  vesk_test::WriteFileBytes(dir / u"empty.bin", "");
  auto buildWith = [&](bool byName) {
    TSetupPackageBuilder builder(SetupPackageKeySeed);
    uxl::TMemoryStream first(ToBytes("first"));
    builder.Add(first, u"first.txt");
    for (const char16_t* name : {u"big.bin", u"empty.bin"}) {
      if (byName) {
        builder.AddFile(dir / name, name);
      } else {
        uxl::TMemoryStream copy(vesk_test::ReadFileBytes(dir / name));
        builder.Add(copy, name);
      }
    }
    uxl::TMemoryStream out;
    builder.Commit(out, 4);
    EXPECT_EQ(builder.PayloadSize(), big.size() + 5 + 4 + 3 * (2 + 16) + 2 * (9 + 7 + 9) + 4);
    return out.Bytes();
  };
  const std::vector<uint8_t> streamed = buildWith(true);
  EXPECT_EQ(streamed, buildWith(false));
  EXPECT_EQ(big, ExtractText(Read(streamed), u"big.bin"));

  TSetupPackageBuilder changed(SetupPackageKeySeed);
  changed.AddFile(dir / u"big.bin", u"big.bin");
  vesk_test::WriteFileBytes(dir / u"big.bin", "shorter now");
  uxl::TMemoryStream out;
  EXPECT_THROW(changed.Commit(out, 4), uxl::EInvalidOperation);

  // Sparse: 4 GiB that cost nothing to make, and nothing to refuse.
  {
    const auto huge = uxl::TUXLFileStream::Create(dir / u"huge.bin");
    huge->Seek(int64_t{1} << 32, uxl::TSeekOrigin::soBeginning);
    huge->WriteBuffer("x", 1);
  }
  TSetupPackageBuilder tooBig(SetupPackageKeySeed);
  tooBig.AddFile(dir / u"huge.bin", u"huge.bin");
  uxl::TMemoryStream none;
  EXPECT_THROW(tooBig.Commit(none, 4), uxl::EInvalidOperation);
  EXPECT_LE(none.GetSize(), 0);
}

// The fixture was written by the host build's ipk from exactly these files;
// both builds must read it, and write the same bytes from the same input.
TEST(SetupPackage, HostWrittenFixtureReadsAndRebuildsIdentically) {
  const std::vector<File> files = {
      {u"Install.xml", "<?xml version=\"1.0\"?>\r\n<Setup/>\r\n"},
      {u"empty.txt", ""},
      {u"\u00DCn\u00EFcode \u03A9.txt", "name outside ASCII\r\n"},
      {u"data.bin",
       [] {
         std::string s;
         for (int i = 0; i < 4096; ++i) s.push_back(static_cast<char>(i & 0xFF));
         return s;
       }()},
  };
  const auto fixture = vesk_test::ReadFileBytes(vesk_test::DataPath(u"pkg-host-written.ipk"));
  const Bytes fixtureBytes(fixture.begin(), fixture.end());
  const auto reader = Read(fixtureBytes);
  ASSERT_EQ(static_cast<int>(files.size()), reader.FileTable().Count());
  for (int i = 0; i < reader.FileTable().Count(); ++i) {
    EXPECT_EQ(files[i].Name, reader.FileTable().Items(i).Name);
    EXPECT_EQ(files[i].Content, ExtractText(reader, files[i].Name));
  }
  EXPECT_EQ(fixtureBytes, Build(files, 4));
}

}  // namespace
