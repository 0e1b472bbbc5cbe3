#pragma once
// Writes an "IPK5" container. Streams added are copied into memory; files
// added by name are read only while Commit compresses, so packing a large
// product needs memory for the encoder alone.

#include "installer/package/lzma_codec.h"
#include "installer/package/package.h"
#include "uxl/text/stream.h"

#include <string_view>
#include <vector>

namespace installer {

class TSetupPackageBuilder : public TCustomSetupPackage {
 public:
  // Key := the four little-endian bytes of KeySeed.
  explicit TSetupPackageBuilder(uint32_t keySeed);

  // Appends the whole of Stream (from its start, whatever its position) under
  // FileName. Raises EArgumentError for a name longer than 65535 units and
  // EInvalidOperation after Commit.
  void Add(uxl::TStream& stream, std::u16string_view fileName);
  // Adds the file at Path (its size now, its bytes at Commit) under FileName;
  // same errors as Add. Commit raises when the file is not that size then.
  void AddFile(std::u16string_view path, std::u16string_view fileName);
  // The payload's size: its files so far; after Commit, with the file table.
  uint64_t PayloadSize() const noexcept { return PayloadOffset_; }
  // Writes the container to Stream (seekable: the CRC goes in front once the
  // payload has been read) with LZMA level 0 to 9. A builder commits once; a
  // payload (with its table) of 4 GiB or more is refused before any of it is
  // read.
  void Commit(uxl::TStream& stream, int level);
  // Creates or truncates the file and commits into it.
  void SaveToFile(std::u16string_view fileName, int level);

  const std::vector<uint8_t>& Key() const noexcept { return Key_; }
  // Reports the payload bytes compressed so far during Commit.
  TLzmaProgress OnProgress;

 private:
  // The payload in order: a range of the memory data, or a file read at Commit.
  struct TPart {
    std::u16string Path;
    size_t MemoryOffset = 0;
    int64_t Size = 0;
  };
  void CheckAdd(std::u16string_view fileName) const;
  std::vector<uint8_t> Key_;
  std::vector<TPart> Parts_;
  uint64_t PayloadOffset_ = 0;
  bool Committed_ = false;
};

}  // namespace installer
