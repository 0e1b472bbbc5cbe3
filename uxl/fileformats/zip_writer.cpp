/*
 * Writes a classic ZIP archive to a seekable output. Each Add compresses one source with raw
 * Deflate into a local header and data and records the entry; Close then appends the central
 * directory and the end record. WriteEntry writes the local header twice, before the data and
 * again once size and CRC are known, then returns to the end so the next entry follows directly.
 * Close runs once, from the caller or the destructor, and Add after it fails. Entry counts, name
 * lengths, offsets and sizes are checked against the 16- and 32-bit ZIP fields, and exceeding one
 * raises EUXLZipError.
 */
#include "uxl/fileformats/zip_writer.h"

#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"

#include <zlib.h>

#include <array>
#include <limits>

namespace uxl {

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndOfDirectorySignature = 0x06054b50;
// 2.0: the first version with Deflate; the high byte 0 says MS-DOS attributes.
constexpr uint16_t Version = 20;
// General-purpose flag bit 11, marking names as UTF-8.
constexpr uint16_t Utf8NameFlag = 1u << 11;
constexpr uint16_t MethodDeflate = 8;
constexpr uint64_t MaxField32 = std::numeric_limits<uint32_t>::max();
constexpr size_t MaxField16 = std::numeric_limits<uint16_t>::max();
constexpr size_t ChunkSize = 64 * 1024;

class TBytes {
 public:
  // Little-endian: U16(0x0102) appends 0x02 then 0x01.
  void U16(uint16_t v) {
    Data_.push_back(static_cast<char>(v & 0xFF));
    Data_.push_back(static_cast<char>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void Append(std::string_view s) { Data_.append(s); }
  void WriteTo(TStream& stream) const { stream.WriteBuffer(Data_.data(), Data_.size()); }

 private:
  std::string Data_;
};

// Ends the deflate stream however the entry ends.
class TDeflater {
 public:
  TDeflater() {
    // Raw Deflate (negative window bits) with memory level 8, the headerless form the reader's
    // inflateInit2 expects.
    if (deflateInit2(&Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EUXLZipError(u"Cannot initialise the Deflate compressor");
  }
  ~TDeflater() { deflateEnd(&Z); }
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;
  z_stream Z{};
};

void CheckField32(uint64_t value, std::string_view name) {
  // Throws for anything above 0xFFFFFFFF, so every value that passes fits a 32-bit field.
  if (value > MaxField32)
    throw EUXLZipError(u"The ZIP archive needs ZIP64 for " + text::FromUtf8(name) +
                       u", which this writer does not write");
}

// The fields the local header and the central directory share, from the
// version needed to extract up to the extra field's length.
template <typename TEntry>
void WriteSharedFields(TBytes& b, const TEntry& entry) {
  b.U16(Version);
  b.U16(Utf8NameFlag);
  // Every entry is marked Deflate, even an empty one.
  b.U16(MethodDeflate);
  b.U16(entry.Info.DosTime);
  b.U16(entry.Info.DosDate);
  b.U32(entry.Crc);
  b.U32(entry.CompressedSize);
  b.U32(entry.Size);
  // Fits in 16 bits, since Add rejects longer UTF-8 names.
  b.U16(static_cast<uint16_t>(entry.Name.size()));
  b.U16(0);  // no extra field
}

}  // namespace

TUXLZipWriter::TUXLZipWriter(TStream& output) : Output_(output) {}

TUXLZipWriter::TUXLZipWriter(std::u16string_view fileName)
    : OwnedOutput_(TUXLFileStream::Create(fileName)), Output_(*OwnedOutput_) {}

TUXLZipWriter::~TUXLZipWriter() {
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; callers who care call Close themselves.
  }
}

void TUXLZipWriter::AddFile(std::u16string_view name, std::u16string_view file) {
  TUXLZipEntryInfo info;
  // The source stream is released when Add returns or throws.
  const std::unique_ptr<TStream> source = OpenZipSourceFile(file, info);
  Add(name, *source, info);
}

void TUXLZipWriter::Add(std::u16string_view name, TStream& source, const TUXLZipEntryInfo& info) {
  if (Closed_) throw EUXLZipError(u"The ZIP archive is closed");
  // Stops at 65535 entries, the most the end record's 16-bit counts can hold.
  if (Entries_.size() >= MaxField16) throw EUXLZipError(u"Too many entries for a ZIP archive without ZIP64");
  TEntry entry;
  entry.Name = text::ToUtf8(name);
  // The limit applies to the UTF-8 bytes, not to UTF-16 code units.
  if (entry.Name.size() > MaxField16) throw EUXLZipError(u"ZIP entry name too long: " + std::u16string(name));
  entry.Info = info;
  const int64_t offset = Output_.GetPosition();
  // Checked before any byte is written, as the central header keeps a 32-bit offset.
  CheckField32(static_cast<uint64_t>(offset), "the offset of \"" + entry.Name + "\"");
  entry.Offset = static_cast<uint32_t>(offset);
  try {
    WriteEntry(entry, source);
  } catch (...) {
    // A half-written entry would make the whole archive unreadable for most
    // readers; without it the entries before it stay intact.
    try {
      // Cuts the output back to where the entry began, so only complete entries remain.
      Output_.SetSize(offset);
      Output_.SetPosition(offset);
    } catch (...) {
      // The entry's own error is the one worth reporting.
    }
    throw;
  }
  // Only a fully written entry reaches the central directory.
  Entries_.push_back(std::move(entry));
}

void TUXLZipWriter::WriteEntry(TEntry& entry, TStream& source) {
  // Sizes and CRC are known only afterwards: the header is written with
  // zeros and rewritten, which keeps the archive free of data descriptors.
  auto header = [&entry] {
    TBytes b;
    b.U32(LocalHeaderSignature);
    WriteSharedFields(b, entry);
    b.Append(entry.Name);
    return b;
  };
  const int64_t start = Output_.GetPosition();
  header().WriteTo(Output_);

  TDeflater deflater;
  z_stream& z = deflater.Z;
  std::array<unsigned char, ChunkSize> in{};
  std::array<unsigned char, ChunkSize> out{};
  uint64_t size = 0, compressed = 0;
  uLong crc = crc32(0, nullptr, 0);
  int flush = Z_NO_FLUSH;
  // Once Read returns 0, the loop makes one more pass with Z_FINISH and empty input to flush the
  // compressor.
  while (flush != Z_FINISH) {
    const size_t got = source.Read(in.data(), in.size());
    if (got == 0) flush = Z_FINISH;
    size += got;
    // crc32 with a length of 0 returns the value unchanged.
    crc = crc32(crc, in.data(), static_cast<uInt>(got));
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(got);
    int rc;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) throw EUXLZipError(u"Deflate failed");
      const size_t produced = out.size() - z.avail_out;
      Output_.WriteBuffer(out.data(), produced);
      compressed += produced;
    } while (z.avail_out == 0);
    // Checked after each chunk, so an oversized entry fails while it is being written and the
    // casts below cannot truncate.
    CheckField32(size, "the size of \"" + entry.Name + "\"");
    CheckField32(compressed, "the compressed size of \"" + entry.Name + "\"");
  }
  entry.Crc = static_cast<uint32_t>(crc);
  entry.Size = static_cast<uint32_t>(size);
  entry.CompressedSize = static_cast<uint32_t>(compressed);

  const int64_t end = Output_.GetPosition();
  // The rewritten header has the same length, since the name is unchanged, so it exactly covers
  // the first one.
  Output_.SetPosition(start);
  header().WriteTo(Output_);
  Output_.SetPosition(end);
}

void TUXLZipWriter::Close() {
  if (Closed_) return;
  // Set first, so a failing Close is not retried by the destructor.
  Closed_ = true;
  // The directory starts right after the last entry.
  const int64_t directoryOffset = Output_.GetPosition();
  TBytes b;
  for (const TEntry& e : Entries_) {
    b.U32(CentralHeaderSignature);
    b.U16(Version);  // made by
    WriteSharedFields(b, e);
    // Comment length, then the disk where the entry starts.
    b.U16(0);  // comment
    b.U16(0);  // disk number
    b.U16(0);  // internal attributes
    b.U32(e.Info.ExternalAttributes);
    b.U32(e.Offset);
    b.Append(e.Name);
  }
  b.WriteTo(Output_);
  const int64_t directoryEnd = Output_.GetPosition();
  CheckField32(static_cast<uint64_t>(directoryOffset), "the central directory offset");
  CheckField32(static_cast<uint64_t>(directoryEnd - directoryOffset), "the central directory size");
  TBytes end;
  end.U32(EndOfDirectorySignature);
  // Disk numbers 0 and both entry counts equal: the single-disk form the reader requires.
  end.U16(0);
  end.U16(0);
  end.U16(static_cast<uint16_t>(Entries_.size()));
  end.U16(static_cast<uint16_t>(Entries_.size()));
  end.U32(static_cast<uint32_t>(directoryEnd - directoryOffset));
  end.U32(static_cast<uint32_t>(directoryOffset));
  // No archive comment, so a reader finds this record in the last 22 bytes.
  end.U16(0);
  end.WriteTo(Output_);
}

}  // namespace uxl
