#include "installer/package/builder.h"

#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"
#include "uxl/text/file_stream.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <limits>

namespace installer {

namespace {

constexpr size_t kCopyBlock = 1024 * 1024;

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

void TSetupPackageBuilder::Add(uxl::TStream& stream, std::u16string_view fileName) {
  if (Committed_) throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package is already committed");
  if (fileName.size() > std::numeric_limits<uint16_t>::max())
    throw uxl::EArgumentError(u"TSetupPackageBuilder: file name longer than 65535 characters");
  // The table records the whole stream's size, so the whole stream is copied:
  // starting at a later position would shift every following file.
  const int64_t size = stream.GetSize();
  stream.SetPosition(0);
  auto& bytes = Data_.Bytes();
  const size_t offset = bytes.size();
  try {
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
  FileTable_.Add(static_cast<int64_t>(offset), size, std::u16string(fileName));
}

void TSetupPackageBuilder::Commit(uxl::TStream& stream, int level) {
  if (Committed_) throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package is already committed");
  Committed_ = true;

  std::vector<uint8_t> table;
  AppendU32(table, static_cast<uint32_t>(FileTable_.Count()));
  for (int i = 0; i < FileTable_.Count(); ++i) {
    const auto& item = FileTable_.Items(i);
    AppendU16(table, static_cast<uint16_t>(item.Name.size()));
    for (char16_t c : item.Name) AppendU16(table, static_cast<uint16_t>(c));
    AppendU64(table, static_cast<uint64_t>(item.Offset));
    AppendU64(table, static_cast<uint64_t>(item.Size));
  }
  auto& bytes = Data_.Bytes();
  bytes.insert(bytes.end(), table.begin(), table.end());
  AppendU32(bytes, static_cast<uint32_t>(table.size()));
  Data_.SetPosition(0);
  // The header holds the size in 32 bits: a larger payload would be written
  // with a wrong size and never read back.
  if (bytes.size() > std::numeric_limits<uint32_t>::max())
    throw uxl::EInvalidOperation(u"TSetupPackageBuilder: the package payload must stay below 4 GiB");

  std::vector<uint8_t> header(SetupPackageMagic.begin(), SetupPackageMagic.end());
  AppendU32(header, uxl::CRC32(bytes.data(), bytes.size()));
  AppendU32(header, static_cast<uint32_t>(bytes.size()));
  stream.WriteBuffer(header.data(), header.size());

  uxl::TRC4State cipher;
  uxl::TRC4::Initialize(cipher, Key_.data(), Key_.size());
  EncodeEncipheredLzma(bytes.data(), bytes.size(), level, cipher, stream, OnProgress);
}

void TSetupPackageBuilder::SaveToFile(std::u16string_view fileName, int level) {
  const auto file = uxl::TUXLFileStream::Create(fileName);
  Commit(*file, level);
}

}  // namespace installer
