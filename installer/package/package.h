#pragma once
// The "IPK5" container: a flat list of named files, LZMA-compressed, RC4
// enciphered and protected by a CRC-32 of the decompressed payload. The byte
// layout is documented in docs/package-format.md.

#include "uxl/text/memory_stream.h"
#include "uxl/utils/exception.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace installer {

// The seed every reader and builder of the product uses; the cipher key is its
// four little-endian bytes ("VESK").
inline constexpr uint32_t SetupPackageKeySeed = 0x4B534556;
inline constexpr std::array<uint8_t, 4> SetupPackageMagic = {'I', 'P', 'K', '5'};
inline constexpr size_t SetupPackageHeaderSize = 12;

std::array<uint8_t, 4> SetupPackageKey(uint32_t keySeed) noexcept;

// The container failed its magic, size, CRC or table checks.
class ESetupPackageReadError : public uxl::Exception {
 public:
  ESetupPackageReadError() : Exception(u"Package was corrupted") {}
};

struct TSetupPackageFileTableItem {
  int64_t Offset = 0;
  int64_t Size = 0;
  std::u16string Name;
};

// The entries in the order they were added.
class TSetupPackageFileTable {
 public:
  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  const TSetupPackageFileTableItem& Items(int index) const { return *Items_.at(static_cast<size_t>(index)); }
  TSetupPackageFileTableItem& Add(int64_t offset, int64_t size, std::u16string name);
  // The first entry whose name equals Name with case ignored (the locale's
  // comparison), or null.
  const TSetupPackageFileTableItem* Find(std::u16string_view name) const;
  void Clear() noexcept {
    Items_.clear();
    Index_.clear();
  }

 private:
  std::vector<std::unique_ptr<TSetupPackageFileTableItem>> Items_;
  // Upper-cased name -> the first entry of that name: a setup extracts every
  // one of thousands of entries by name, and a scan of locale comparisons per
  // lookup costs more than writing the file.
  std::unordered_map<std::u16string, size_t> Index_;
};

class TCustomSetupPackage {
 public:
  TCustomSetupPackage() = default;
  TCustomSetupPackage(const TCustomSetupPackage&) = delete;
  TCustomSetupPackage& operator=(const TCustomSetupPackage&) = delete;
  virtual ~TCustomSetupPackage() = default;

  const TSetupPackageFileTable& FileTable() const noexcept { return FileTable_; }
  // The decompressed payload: file data, then the table and its length.
  const uxl::TMemoryStream& Data() const noexcept { return Data_; }

 protected:
  TSetupPackageFileTable FileTable_;
  uxl::TMemoryStream Data_;
};

}  // namespace installer
