#pragma once
// A reader of the ZIP archives TUXLZipWriter writes (and of any classic ZIP
// without ZIP64 whose entries are stored or deflated): the central directory
// is read once, every count and offset checked against the archive's size
// before use, and each entry's bytes are checked against its CRC-32 while
// they are inflated. Anything else raises EUXLZipError.

#include "uxl/fileformats/zip_writer.h"
#include "uxl/text/stream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

struct TUXLZipReaderEntry {
  std::u16string Name;  // as stored, backslashes kept
  TUXLZipEntryInfo Info;
  uint32_t Crc = 0;
  uint32_t CompressedSize = 0;
  uint32_t Size = 0;
  uint16_t Method = 0;
  uint32_t LocalHeaderOffset = 0;
};

class TUXLZipReader {
 public:
  // Reads from Input, which must stay alive and seekable.
  explicit TUXLZipReader(TStream& input);
  // Opens FileName for reading; raises EOSError when it cannot.
  explicit TUXLZipReader(std::u16string_view fileName);
  TUXLZipReader(const TUXLZipReader&) = delete;
  TUXLZipReader& operator=(const TUXLZipReader&) = delete;

  const std::vector<TUXLZipReaderEntry>& Entries() const noexcept { return Entries_; }
  // The index of the entry Name (compared without regard to case), or -1.
  int IndexOf(std::u16string_view name) const;
  // Writes the bytes of entry Index to Output; raises when they do not match
  // the entry's size and CRC (Output then holds what was written before).
  void Extract(int index, TStream& output);

 private:
  void ReadDirectory();

  std::unique_ptr<TStream> OwnedInput_;
  TStream& Input_;
  std::vector<TUXLZipReaderEntry> Entries_;
};

// The CRC-32 of the rest of Source, as ZIP entries record it.
uint32_t StreamCrc32(TStream& source);

}  // namespace uxl
