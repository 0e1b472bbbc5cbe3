#pragma once
// Opens an "IPK5" container: checks and unpacks it whole into memory in the
// constructor; afterwards single files are copied out by name. One thread at a
// time.

#include "installer/package/lzma_codec.h"
#include "installer/package/package.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/stream.h"

#include <memory>
#include <string_view>

namespace installer {

class TSetupPackageReader : public TCustomSetupPackage {
 public:
  // Reads one container from Stream's position; the stream stays the
  // caller's. Raises ESetupPackageReadError for a damaged container,
  // EInvalidOperation "LZMA Error (%d)" when the decoder refuses it, and the
  // stream's read error when fewer than 12 bytes are there.
  explicit TSetupPackageReader(uxl::TStream& stream);
  // Reads the file, which others may keep open for reading and writing.
  // Progress, when given, hears the payload bytes decoded so far; what it
  // raises ends the reading.
  explicit TSetupPackageReader(std::u16string_view fileName, const TLzmaProgress& progress = {});
#ifdef _WIN32
  // Reads the RCDATA resource ResourceName of Module (an HMODULE); raises
  // EResNotFound when the module has no such resource. Progress as above.
  TSetupPackageReader(void* module, std::u16string_view resourceName, const TLzmaProgress& progress = {});
#endif

  bool Exists(std::u16string_view fileName) const {
    return FileTable_.Find(fileName) != nullptr;
  }
  // A new stream at position 0 with a copy of the file's bytes, or false (and
  // Stream untouched) when the package has no such file.
  bool Extract(std::u16string_view fileName, std::unique_ptr<uxl::TMemoryStream>& stream) const;
  bool Extract(std::u16string_view fileName, std::unique_ptr<uxl::TStream>& stream) const;
  // A read-only stream straight over the file's bytes in the unpacked
  // package, without a copy; it must not outlive the reader.
  bool ExtractView(std::u16string_view fileName, std::unique_ptr<uxl::TStream>& stream) const;

 private:
  void Load(uxl::TStream& stream, const TLzmaProgress& progress = {});
  void ReadFileTable();
};

}  // namespace installer
