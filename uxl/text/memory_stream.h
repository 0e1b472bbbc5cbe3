/*
 * The stream owns its bytes in one vector; Memory, Bytes and View expose that vector directly, so
 * they reflect every later write or resize.
 */
#pragma once
// A growable stream in memory.

#include "uxl/text/stream.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace uxl {

class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : Data_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(Data_.size()); }
  void SetSize(int64_t size) override;

  const uint8_t* Memory() const noexcept { return Data_.data(); }
  const std::vector<uint8_t>& Bytes() const noexcept { return Data_; }
  // Changing the vector through this reference bypasses the cursor; Read still checks the cursor
  // against the new size, and Write resizes when it must.
  std::vector<uint8_t>& Bytes() noexcept { return Data_; }
  std::string_view View() const noexcept {
    return {reinterpret_cast<const char*>(Data_.data()), Data_.size()};
  }
  void Clear();

private:
  std::vector<uint8_t> Data_;
  size_t Position_ = 0;
};

}  // namespace uxl
