/*
 * Reads a classic ZIP archive from a seekable stream. The constructors call ReadDirectory, which
 * finds the end record near the end of the archive, reads the central directory it points to and
 * keeps one entry per central header. Extract uses an entry's local header offset to find its
 * data, copies or inflates it in 64 KiB chunks through one path that counts the bytes and updates
 * the CRC-32, and compares both with the directory's values at the end. Offsets and lengths read
 * from the archive are checked against its size before they are used for reading.
 */
#include "uxl/fileformats/zip_reader.h"

#include "uxl/sys/locale.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>

namespace uxl {

namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr size_t EndOfDirectorySize = 22;
constexpr size_t CentralHeaderSize = 46;
constexpr size_t LocalHeaderSize = 30;
// The end record may be followed by a comment of at most this many bytes.
constexpr size_t MaxCommentSize = 0xFFFF;
constexpr uint16_t MethodStored = 0;
constexpr uint16_t MethodDeflate = 8;
constexpr size_t ChunkSize = 64 * 1024;

// Little-endian: the bytes 0x50 0x4B give 0x4B50.
uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16);
}

[[noreturn]] void Damaged(std::u16string_view what) {
  throw EUXLZipError(u"The ZIP archive is damaged: " + std::u16string(what));
}

// Count bytes at Offset, all of them inside the archive.
std::string ReadAt(TStream& input, uint64_t offset, size_t count, uint64_t size) {
  // The offset is checked first, so size - offset cannot wrap; with size 100, offset 90 and count
  // 20 the read fails because 20 > 10.
  if (offset > size || count > size - offset) Damaged(u"a record lies beyond its end");
  std::string bytes(count, '\0');
  input.SetPosition(static_cast<int64_t>(offset));
  input.ReadBuffer(bytes.data(), count);
  return bytes;
}

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Raw Deflate state for one extraction: negative window bits select the headerless form ZIP
// entries store, and the destructor frees the stream on every exit from Extract, exceptions
// included.
class TInflater {
 public:
  TInflater() {
    if (inflateInit2(&Z, -MAX_WBITS) != Z_OK)
      throw EUXLZipError(u"Cannot initialise the Deflate decompressor");
  }
  ~TInflater() { inflateEnd(&Z); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream Z{};
};

}  // namespace

TUXLZipReader::TUXLZipReader(TStream& input) : Input_(input) {
  ReadDirectory();
}

TUXLZipReader::TUXLZipReader(std::u16string_view fileName)
    : OwnedInput_(TUXLFileStream::OpenRead(fileName)), Input_(*OwnedInput_) {
  ReadDirectory();
}

void TUXLZipReader::ReadDirectory() {
  const int64_t signedSize = Input_.GetSize();
  // A negative size counts as zero and is then reported as too short.
  const uint64_t size = signedSize < 0 ? 0 : static_cast<uint64_t>(signedSize);
  if (size < EndOfDirectorySize) Damaged(u"too short");
  // The end record is the last one; only a comment may follow it.
  const size_t tailSize = static_cast<size_t>(std::min<uint64_t>(size, EndOfDirectorySize + MaxCommentSize));
  const std::string tail = ReadAt(Input_, size - tailSize, tailSize, size);
  // The scan starts at the last place a whole record fits and moves backwards, so the record
  // nearest the end wins; a 22-byte archive is checked at offset 0 only.
  size_t at = tailSize - EndOfDirectorySize;
  while (U32(Bytes(tail) + at) != EndOfDirectorySignature) {
    if (at == 0) Damaged(u"no end of the central directory");
    --at;
  }
  const unsigned char* end = Bytes(tail) + at;
  const uint16_t count = U16(end + 10);
  // The fields at 4, 6 and 8 are this disk's number, the directory's starting disk and its entries
  // on this disk; a single-disk archive has 0, 0 and the total count.
  if (U16(end + 4) != 0 || U16(end + 6) != 0 || U16(end + 8) != count)
    Damaged(u"split archives are not read");
  const uint32_t directorySize = U32(end + 12);
  const uint32_t directoryOffset = U32(end + 16);
  const std::string directory = ReadAt(Input_, directoryOffset, directorySize, size);

  size_t pos = 0;
  Entries_.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    // pos never passes directory.size(), since each next is checked below, so this subtraction
    // cannot wrap.
    if (directory.size() - pos < CentralHeaderSize) Damaged(u"the central directory is cut short");
    const unsigned char* h = Bytes(directory) + pos;
    if (U32(h) != CentralHeaderSignature) Damaged(u"a central header has a wrong signature");
    TUXLZipReaderEntry entry;
    entry.Method = U16(h + 10);
    entry.Info.DosTime = U16(h + 12);
    entry.Info.DosDate = U16(h + 14);
    entry.Crc = U32(h + 16);
    entry.CompressedSize = U32(h + 20);
    entry.Size = U32(h + 24);
    const size_t nameLength = U16(h + 28), extraLength = U16(h + 30), commentLength = U16(h + 32);
    entry.Info.ExternalAttributes = U32(h + 38);
    entry.LocalHeaderOffset = U32(h + 42);
    // Each header is 46 fixed bytes followed by the name, the extra field and the comment.
    const size_t next = pos + CentralHeaderSize + nameLength + extraLength + commentLength;
    if (next > directory.size()) Damaged(u"a central header is cut short");
    const std::string_view name(directory.data() + pos + CentralHeaderSize, nameLength);
    // Our writer always sets the UTF-8 flag; names of other archives are
    // taken as UTF-8 too (ASCII names read the same either way).
    entry.Name = text::FromUtf8(name);
    // A single entry with another method makes the whole archive fail to open.
    if (entry.Method != MethodStored && entry.Method != MethodDeflate)
      Damaged(u"\"" + entry.Name + u"\" is compressed in a way this reader does not know");
    Entries_.push_back(std::move(entry));
    pos = next;
  }
}

int TUXLZipReader::IndexOf(std::u16string_view name) const {
  for (size_t i = 0; i < Entries_.size(); ++i)
    if (sys::SameText(Entries_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

void TUXLZipReader::Extract(int index, TStream& output) {
  if (index < 0 || static_cast<size_t>(index) >= Entries_.size()) throw EUXLZipError(u"No such ZIP entry");
  const TUXLZipReaderEntry& entry = Entries_[static_cast<size_t>(index)];
  const int64_t signedSize = Input_.GetSize();
  const uint64_t size = signedSize < 0 ? 0 : static_cast<uint64_t>(signedSize);
  const std::string local = ReadAt(Input_, entry.LocalHeaderOffset, LocalHeaderSize, size);
  if (U32(Bytes(local)) != LocalHeaderSignature) Damaged(u"the local header of \"" + entry.Name + u"\"");
  // The data starts after the local header's own name and extra lengths (offsets 26 and 28), not
  // the central header's; the sum is taken in 64 bits so it cannot wrap.
  const uint64_t data =
      uint64_t{entry.LocalHeaderOffset} + LocalHeaderSize + U16(Bytes(local) + 26) + U16(Bytes(local) + 28);
  if (data > size || entry.CompressedSize > size - data)
    Damaged(u"\"" + entry.Name + u"\" lies beyond its end");
  Input_.SetPosition(static_cast<int64_t>(data));

  std::array<unsigned char, ChunkSize> in{};
  std::array<unsigned char, ChunkSize> out{};
  uLong crc = crc32(0, nullptr, 0);
  uint64_t written = 0;
  uint64_t left = entry.CompressedSize;
  // Every produced chunk passes here; the chunk that would go past the recorded size is rejected
  // before it is written, after the earlier chunks have reached Output.
  auto emit = [&](const unsigned char* bytes, size_t count) {
    written += count;
    if (written > entry.Size) Damaged(u"\"" + entry.Name + u"\" is longer than recorded");
    crc = crc32(crc, bytes, static_cast<uInt>(count));
    output.WriteBuffer(bytes, count);
  };
  if (entry.Method == MethodStored) {
    while (left > 0) {
      // Exactly CompressedSize bytes are copied, which for a stored entry is the data itself.
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
      Input_.ReadBuffer(in.data(), n);
      left -= n;
      emit(in.data(), n);
    }
  } else {
    TInflater inflater;
    z_stream& z = inflater.Z;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
      // Input is refilled only once inflate has used all of the previous chunk.
      if (z.avail_in == 0) {
        // The compressed bytes ran out before the Deflate stream ended.
        if (left == 0) Damaged(u"\"" + entry.Name + u"\" ends too early");
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, in.size()));
        Input_.ReadBuffer(in.data(), n);
        left -= n;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
      }
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) Damaged(u"\"" + entry.Name + u"\" cannot be inflated");
      // A call may produce no output, e.g. while it only consumed input.
      emit(out.data(), out.size() - z.avail_out);
    }
  }
  // Short output and altered data of the right length are both caught here.
  if (written != entry.Size || static_cast<uint32_t>(crc) != entry.Crc)
    Damaged(u"\"" + entry.Name + u"\" does not match its size and CRC");
}

// Reads from the source's current position until Read returns 0; crc32(0, nullptr, 0) supplies the
// starting value.
uint32_t StreamCrc32(TStream& source) {
  std::array<unsigned char, ChunkSize> buffer{};
  uLong crc = crc32(0, nullptr, 0);
  for (;;) {
    const size_t got = source.Read(buffer.data(), buffer.size());
    if (got == 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace uxl
