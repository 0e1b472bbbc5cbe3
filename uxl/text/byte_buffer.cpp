/*
 * Implements reallocation of the byte buffer and the clamping of its used count.
 */
#include "uxl/text/byte_buffer.h"

#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstring>

namespace uxl {

TUXLByteBuffer::TUXLByteBuffer(int32_t capacity) {
  SetCapacity(capacity);
}

void TUXLByteBuffer::SetCapacity(int32_t capacity) {
  if (capacity < 0) throw EArgumentError(u"TUXLByteBuffer");
  // Otherwise a new block is allocated and the first min(Used, capacity) bytes are copied over;
  // used 10 cut to capacity 4 keeps 4.
  if (capacity == Capacity_ && Memory_) return;
  auto memory = std::make_unique<uint8_t[]>(static_cast<size_t>(capacity));
  const int32_t kept = std::min(Used_, capacity);
  if (kept > 0) std::memcpy(memory.get(), Memory_.get(), static_cast<size_t>(kept));
  Memory_ = std::move(memory);
  Capacity_ = capacity;
  Used_ = kept;
}

void TUXLByteBuffer::SetUsed(int32_t used) noexcept {
  Used_ = std::clamp(used, int32_t{0}, Capacity_);
}

}  // namespace uxl
