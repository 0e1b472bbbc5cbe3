#pragma once
// A growable block of bytes with a capacity and a used count.

#include <cstdint>
#include <memory>

namespace uxl {

class TUXLByteBuffer {
public:
  // Raises EArgumentError "TUXLByteBuffer" for a negative capacity.
  explicit TUXLByteBuffer(int32_t capacity = 0);

  uint8_t* Data() noexcept { return Memory_.get(); }
  const uint8_t* Data() const noexcept { return Memory_.get(); }
  int32_t Capacity() const noexcept { return Capacity_; }
  // Keeps the first Used bytes (cut to the new capacity).
  void SetCapacity(int32_t capacity);
  int32_t Used() const noexcept { return Used_; }
  // Clamped to 0..Capacity.
  void SetUsed(int32_t used) noexcept;

private:
  std::unique_ptr<uint8_t[]> Memory_;
  int32_t Capacity_ = 0;
  int32_t Used_ = 0;
};

}  // namespace uxl
