#pragma once
// A read-only stream over bytes owned by someone else (a loaded resource, an
// unpacked package), which must outlive it. Writing raises EWriteError.

#include "uxl/text/stream.h"

#include <cstddef>
#include <cstdint>

namespace installer {

class TByteViewStream : public uxl::TStream {
 public:
  TByteViewStream(const uint8_t* data, size_t size) noexcept : Data_(data), Size_(size) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, uxl::TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(Size_); }
  void SetSize(int64_t) override;

  const uint8_t* Memory() const noexcept { return Data_; }

 private:
  const uint8_t* Data_;
  size_t Size_;
  size_t Position_ = 0;
};

}  // namespace installer
