#pragma once
// A writer of standard ZIP archives: every entry compressed with Deflate,
// names stored as UTF-8 with the UTF-8 flag set. No ZIP64: an entry, an
// offset or an entry count that does not fit the classic fields is refused
// instead of being written truncated.

#include "uxl/text/stream.h"
#include "uxl/utils/exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class EUXLZipError : public Exception {
 public:
  using Exception::Exception;
};

// What an entry records of its source besides the bytes.
struct TUXLZipEntryInfo {
  // MS-DOS local date and time of the last change.
  uint16_t DosDate = 0x21;  // 1980-01-01
  uint16_t DosTime = 0;
  // MS-DOS file attributes (read-only, hidden, archive, ...).
  uint32_t ExternalAttributes = 0;
};

// Opens File for an archive entry: for reading, others may only read
// meanwhile, so a file that another process holds open for writing fails
// (EOSError). Info receives the file's time and attributes.
std::unique_ptr<TStream> OpenZipSourceFile(std::u16string_view file, TUXLZipEntryInfo& info);

class TUXLZipWriter {
 public:
  // Writes to Output from its current position; Output must stay alive and seekable.
  explicit TUXLZipWriter(TStream& output);
  // Creates (or replaces) FileName; raises EOSError when it cannot.
  explicit TUXLZipWriter(std::u16string_view fileName);
  // Closes the archive; errors are swallowed here, call Close to see them.
  ~TUXLZipWriter();
  TUXLZipWriter(const TUXLZipWriter&) = delete;
  TUXLZipWriter& operator=(const TUXLZipWriter&) = delete;

  // Appends an entry with the rest of Source. When it raises, the archive is
  // cut back to where the entry began, so the entries before it stay readable.
  void Add(std::u16string_view name, TStream& source, const TUXLZipEntryInfo& info);
  // Add with the content, time and attributes of File (see OpenZipSourceFile).
  void AddFile(std::u16string_view name, std::u16string_view file);
  // Writes the central directory; further calls do nothing.
  void Close();

  int Count() const noexcept { return static_cast<int>(Entries_.size()); }

 private:
  struct TEntry {
    std::string Name;  // UTF-8
    TUXLZipEntryInfo Info;
    uint32_t Crc = 0;
    uint32_t CompressedSize = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
  };

  void WriteEntry(TEntry& entry, TStream& source);

  std::unique_ptr<TStream> OwnedOutput_;
  TStream& Output_;
  std::vector<TEntry> Entries_;
  bool Closed_ = false;
};

}  // namespace uxl
