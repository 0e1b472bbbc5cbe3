/*
 * Checks and unpacks a package. Load reads the 12-byte header (magic, CRC, size), deciphers and
 * decodes the payload into Data_, and rejects it when the size or CRC differ. ReadFileTable then
 * parses the table at the payload's end through a bounds-checked cursor, building it in a local
 * that replaces FileTable_ only after every entry has passed. Extract copies an entry's bytes into
 * a new memory stream; ExtractView wraps them in place.
 */
#include "installer/package/reader.h"

#include "installer/package/lzma_codec.h"
#include "installer/package/view_stream.h"
#include "uxl/crypto/rc4.h"
#include "uxl/text/file_stream.h"

#include <cstring>

namespace installer {

namespace {

uint32_t LoadU32(const uint8_t* p) noexcept {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint64_t LoadU64(const uint8_t* p) noexcept {
  return LoadU32(p) | (uint64_t{LoadU32(p + 4)} << 32);
}

// Bounds-checked reading of the table: every count, length and offset is
// checked against the bytes that remain before it is used.
class TableCursor {
 public:
  TableCursor(const uint8_t* begin, size_t size) : P_(begin), Left_(size) {}
  // The test compares n with Left_ and never adds n to P_ first, so even a huge n cannot move the
  // pointer out of the table.
  const uint8_t* Take(size_t n) {
    if (n > Left_) throw ESetupPackageReadError();
    const uint8_t* at = P_;
    P_ += n;
    Left_ -= n;
    return at;
  }
  size_t Left() const noexcept { return Left_; }

 private:
  const uint8_t* P_;
  size_t Left_;
};

}  // namespace

TSetupPackageReader::TSetupPackageReader(uxl::TStream& stream) {
  Load(stream);
}

TSetupPackageReader::TSetupPackageReader(std::u16string_view fileName, const TLzmaProgress& progress) {
  const auto file = uxl::TUXLFileStream::OpenRead(fileName);
  Load(*file, progress);
}

void TSetupPackageReader::Load(uxl::TStream& stream, const TLzmaProgress& progress) {
  uint8_t header[SetupPackageHeaderSize];
  stream.ReadBuffer(header, sizeof header);
  if (std::memcmp(header, SetupPackageMagic.data(), SetupPackageMagic.size()) != 0)
    throw ESetupPackageReadError();
  const uint32_t crc = LoadU32(header + 4);
  const uint32_t size = LoadU32(header + 8);

  // Each load starts a new cipher state from the key, and the decoder advances that state as it
  // deciphers.
  const auto key = SetupPackageKey(SetupPackageKeySeed);
  uxl::TRC4State cipher;
  uxl::TRC4::Initialize(cipher, key.data(), key.size());
  auto& bytes = Data_.Bytes();
  const uint32_t decodedCrc = DecodeEncipheredLzma(stream, cipher, size, bytes, progress);
  Data_.SetPosition(0);
  // On truncated or damaged input the decoder returns fewer than size bytes, so a short payload
  // and a CRC mismatch raise the same error.
  if (bytes.size() != size || decodedCrc != crc) throw ESetupPackageReadError();
  ReadFileTable();
}

void TSetupPackageReader::ReadFileTable() {
  const auto& bytes = Data_.Bytes();
  constexpr size_t kMinEntry = 2 + 8 + 8;
  // The minimum is the 4-byte trailer plus the 4-byte entry count.
  if (bytes.size() < 8) throw ESetupPackageReadError();
  const size_t trailerAt = bytes.size() - 4;
  const int32_t tableLength = static_cast<int32_t>(LoadU32(bytes.data() + trailerAt));
  // The length covers the count and the entries but not the trailer, and cannot exceed the bytes
  // before it; the int32 cast makes large values negative, and the < 4 test rejects them. For
  // example, a 100-byte payload has its trailer at 96, and a length of 20 puts the table at 76..95
  // and the file data in 0..75.
  if (tableLength < 4 || static_cast<size_t>(tableLength) > trailerAt) throw ESetupPackageReadError();
  const size_t tableAt = trailerAt - static_cast<size_t>(tableLength);

  TableCursor cursor(bytes.data() + tableAt, static_cast<size_t>(tableLength));
  const int32_t count = static_cast<int32_t>(LoadU32(cursor.Take(4)));
  // Every entry needs at least 18 bytes (name length, offset, size), so this bounds the loop
  // before any entry is read.
  if (count < 0 || static_cast<size_t>(count) > cursor.Left() / kMinEntry) throw ESetupPackageReadError();
  // The file data end where the table begins; no entry may reach past that.
  const uint64_t dataEnd = tableAt;
  TSetupPackageFileTable table;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* lengthBytes = cursor.Take(2);
    // The name length counts little-endian UTF-16 units; at most 65535, so doubling it cannot
    // overflow before Take checks it.
    const size_t nameLength = size_t{lengthBytes[0]} | (size_t{lengthBytes[1]} << 8);
    const uint8_t* nameBytes = cursor.Take(nameLength * 2);
    std::u16string name(nameLength, u'\0');
    for (size_t k = 0; k < nameLength; ++k)
      name[k] = static_cast<char16_t>(nameBytes[2 * k] | (nameBytes[2 * k + 1] << 8));
    const uint64_t offset = LoadU64(cursor.Take(8));
    const uint64_t fileSize = LoadU64(cursor.Take(8));
    // Offset is tested first so dataEnd - offset cannot underflow, and the subtraction avoids an
    // offset + fileSize sum that could wrap.
    if (offset > dataEnd || fileSize > dataEnd - offset) throw ESetupPackageReadError();
    table.Add(static_cast<int64_t>(offset), static_cast<int64_t>(fileSize), std::move(name));
  }
  // Leftover bytes mean the stored length and the entries disagree.
  if (cursor.Left() != 0) throw ESetupPackageReadError();
  FileTable_ = std::move(table);
}

bool TSetupPackageReader::Extract(std::u16string_view fileName,
                                  std::unique_ptr<uxl::TMemoryStream>& stream) const {
  const TSetupPackageFileTableItem* item = FileTable_.Find(fileName);
  if (!item) return false;
  // ReadFileTable kept offset + size within the file data, so this range lies inside Data_.
  const uint8_t* from = Data_.Memory() + item->Offset;
  auto result = std::make_unique<uxl::TMemoryStream>(
      std::vector<uint8_t>(from, from + static_cast<size_t>(item->Size)));
  stream = std::move(result);
  return true;
}

bool TSetupPackageReader::Extract(std::u16string_view fileName, std::unique_ptr<uxl::TStream>& stream) const {
  std::unique_ptr<uxl::TMemoryStream> memory;
  if (!Extract(fileName, memory)) return false;
  stream = std::move(memory);
  return true;
}

bool TSetupPackageReader::ExtractView(std::u16string_view fileName,
                                      std::unique_ptr<uxl::TStream>& stream) const {
  const TSetupPackageFileTableItem* item = FileTable_.Find(fileName);
  if (!item) return false;
  // The view points into Data_, so reloading or destroying the reader invalidates it.
  stream = std::make_unique<TByteViewStream>(Data_.Memory() + item->Offset, static_cast<size_t>(item->Size));
  return true;
}

}  // namespace installer
