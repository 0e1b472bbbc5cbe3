#pragma once
// Writes an "IPK5" container: files are appended to the payload in memory,
// Commit compresses, enciphers and writes it once.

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
  // Writes the container to Stream with LZMA level 0 to 9. A builder commits
  // once; the payload (with its table) must stay below 4 GiB.
  void Commit(uxl::TStream& stream, int level);
  // Creates or truncates the file and commits into it.
  void SaveToFile(std::u16string_view fileName, int level);

  const std::vector<uint8_t>& Key() const noexcept { return Key_; }
  // Reports the payload bytes compressed so far during Commit.
  TLzmaProgress OnProgress;

 private:
  std::vector<uint8_t> Key_;
  bool Committed_ = false;
};

}  // namespace installer
