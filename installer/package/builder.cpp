/*
 * Builds a package container. Add copies a stream's bytes into Data_ at once, while AddFile
 * records only a path and the file's current size. Both register a FileTable_ entry at the running
 * PayloadOffset_ and append a TPart, so parts and table entries stay in the same order. Commit,
 * allowed once, serializes the table and writes a header with a zero CRC and the payload size. It
 * then feeds parts and table to the LZMA encoder through a pull callback that sums the CRC of the
 * plain bytes. The encoder's output is enciphered with RC4 under Key_, and the CRC is patched into
 * the header last.
 */
#include "installer/package/builder.h"

#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"
#include "uxl/text/file_stream.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace installer {

namespace {

// This bounds each ReadBuffer call while a stream is copied.
constexpr size_t kCopyBlock = 1024 * 1024;

// Little-endian, low byte first: 0x1234 is written as 34 12.
void AppendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}
void AppendU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

}  // namespace

TSetupPackageBuilder::TSetupPackageBuilder(uint32_t keySeed) {
  const auto key = SetupPackageKey(keySeed);
  Key_.assign(key.begin(), key.end());
}

void TSetupPackageBuilder::CheckAdd(std::u16string_view fileName) const {
  if (Committed_) throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package is already committed");
  // The name length must fit the 16-bit count written before each name in the table.
  if (fileName.size() > std::numeric_limits<uint16_t>::max())
    throw uxl::EArgumentError(u"TSetupPackageBuilder: file name longer than 65535 characters");
}

void TSetupPackageBuilder::Add(uxl::TStream& stream, std::u16string_view fileName) {
  CheckAdd(fileName);
  // The table records the whole stream's size, so the whole stream is copied:
  // starting at a later position would shift every following file.
  const int64_t size = stream.GetSize();
  stream.SetPosition(0);
  auto& bytes = Data_.Bytes();
  const size_t offset = bytes.size();
  try {
    // The buffer grows before reading, so a failed read can shrink it back in the catch. No part
    // or table entry has been added yet, so a failed Add leaves the builder unchanged.
    bytes.resize(offset + static_cast<size_t>(size));
    for (int64_t done = 0; done < size;) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(size - done, kCopyBlock));
      stream.ReadBuffer(bytes.data() + offset + done, n);
      done += static_cast<int64_t>(n);
    }
  } catch (...) {
    bytes.resize(offset);
    throw;
  }
  Data_.Seek(0, uxl::TSeekOrigin::soEnd);
  // An empty Path marks a memory part located by MemoryOffset.
  Parts_.push_back({{}, offset, size});
  FileTable_.Add(static_cast<int64_t>(PayloadOffset_), size, std::u16string(fileName));
  PayloadOffset_ += static_cast<uint64_t>(size);
}

void TSetupPackageBuilder::AddFile(std::u16string_view path, std::u16string_view fileName) {
  CheckAdd(fileName);
  // Only the size is read now; the stream is released at the end of this statement.
  const int64_t size = uxl::TUXLFileStream::OpenRead(path)->GetSize();
  Parts_.push_back({std::u16string(path), 0, size});
  FileTable_.Add(static_cast<int64_t>(PayloadOffset_), size, std::u16string(fileName));
  PayloadOffset_ += static_cast<uint64_t>(size);
}

void TSetupPackageBuilder::Commit(uxl::TStream& stream, int level) {
  if (Committed_) throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package is already committed");
  // The flag is set before any work, so a Commit that fails part-way still blocks later Add and
  // Commit calls.
  Committed_ = true;

  // Table layout: the entry count, then per entry the name length, its UTF-16 units, the offset
  // and the size, then the table's own length. One entry named "a" gives 4+2+2+8+8 = 24 bytes,
  // plus a 4-byte trailer holding 24, so 28 bytes.
  std::vector<uint8_t> table;
  AppendU32(table, static_cast<uint32_t>(FileTable_.Count()));
  for (int i = 0; i < FileTable_.Count(); ++i) {
    const auto& item = FileTable_.Items(i);
    AppendU16(table, static_cast<uint16_t>(item.Name.size()));
    for (char16_t c : item.Name) AppendU16(table, static_cast<uint16_t>(c));
    AppendU64(table, static_cast<uint64_t>(item.Offset));
    AppendU64(table, static_cast<uint64_t>(item.Size));
  }
  AppendU32(table, static_cast<uint32_t>(table.size()));
  // The header holds the size in 32 bits: a larger payload would be written
  // with a wrong size and never read back. Known before a byte is read.
  const uint64_t payloadSize = PayloadOffset_ + table.size();
  if (payloadSize > std::numeric_limits<uint32_t>::max())
    throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package payload must stay below 4 GiB");

  const int64_t start = stream.GetPosition();
  std::vector<uint8_t> header(SetupPackageMagic.begin(), SetupPackageMagic.end());
  AppendU32(header, 0);  // the CRC, once the payload has been read
  AppendU32(header, static_cast<uint32_t>(payloadSize));
  stream.WriteBuffer(header.data(), header.size());

  // The parts one after the other, then the table; the CRC is summed on the way.
  uint32_t crc = 0;
  size_t part = 0;
  int64_t partDone = 0;
  std::unique_ptr<uxl::TUXLFileStream> file;
  size_t tableDone = 0;
  const auto& data = Data_.Bytes();
  // The encoder pulls through this callback. It skips finished parts, including empty ones,
  // closing the last file; a file part is opened when first reached. Once every part is drained it
  // serves the table, and returning 0 ends the input.
  const TLzmaSource source = [&](uint8_t* buffer, size_t size) -> size_t {
    while (part < Parts_.size() && partDone == Parts_[part].Size) {
      ++part;
      partDone = 0;
      file.reset();
    }
    size_t n = 0;
    if (part < Parts_.size()) {
      const TPart& p = Parts_[part];
      n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), p.Size - partDone));
      if (p.Path.empty()) {
        std::memcpy(buffer, data.data() + p.MemoryOffset + partDone, n);
      } else {
        if (!file) {
          file = uxl::TUXLFileStream::OpenRead(p.Path);
          if (file->GetSize() != p.Size)
            throw uxl::EInvalidOperation(u"TSetupPackageBuilder: \"" + p.Path +
                                         u"\" changed while it was packed");
        }
        file->ReadBuffer(buffer, n);
      }
      partDone += static_cast<int64_t>(n);
    } else {
      n = std::min(size, table.size() - tableDone);
      std::memcpy(buffer, table.data() + tableDone, n);
      tableDone += n;
    }
    // The CRC covers the plain bytes, before compression and RC4.
    crc = uxl::CRC32Update(crc, buffer, n);
    return n;
  };
  // The cipher starts fresh from Key_ here, so the enciphered stream begins at the LZMA
  // properties.
  uxl::TRC4State cipher;
  uxl::TRC4::Initialize(cipher, Key_.data(), Key_.size());
  EncodeEncipheredLzma(source, level, cipher, stream, OnProgress);

  const int64_t end = stream.GetPosition();
  std::vector<uint8_t> crcBytes;
  AppendU32(crcBytes, crc);
  // The CRC field lies right after the 4-byte magic. The position goes back to the end, so a
  // caller keeps writing after the package.
  stream.SetPosition(start + 4);
  stream.WriteBuffer(crcBytes.data(), crcBytes.size());
  stream.SetPosition(end);
  // From here on PayloadSize includes the table.
  PayloadOffset_ = payloadSize;
}

void TSetupPackageBuilder::SaveToFile(std::u16string_view fileName, int level) {
  const auto file = uxl::TUXLFileStream::Create(fileName);
  Commit(*file, level);
}

}  // namespace installer
