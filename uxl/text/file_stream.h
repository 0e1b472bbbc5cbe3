#pragma once
// A stream over a file of the seam (long-path capable on Windows).

#include "uxl/sys/file.h"
#include "uxl/text/stream.h"

#include <memory>
#include <string>
#include <string_view>

namespace uxl {

class TUXLFileStream : public TStream {
public:
  // Opens or creates the file; raises EOSError when it cannot.
  TUXLFileStream(std::u16string_view fileName, sys::FileAccess access,
                 sys::FileDisposition disposition, unsigned share);
  // For reading, others may read and write meanwhile.
  static std::unique_ptr<TUXLFileStream> OpenRead(std::u16string_view fileName);
  // Creates or truncates, others may read meanwhile.
  static std::unique_ptr<TUXLFileStream> Create(std::u16string_view fileName);

  size_t Read(void* buffer, size_t count) override { return File_.Read(buffer, count); }
  size_t Write(const void* buffer, size_t count) override { return File_.Write(buffer, count); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return File_.Size(); }
  void SetSize(int64_t size) override { File_.SetSize(size); }

  const std::u16string& FileName() const noexcept { return FileName_; }

private:
  sys::File File_;
  std::u16string FileName_;
};

}  // namespace uxl
