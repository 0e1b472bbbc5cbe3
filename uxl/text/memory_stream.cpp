/*
 * A byte vector with a cursor implements the stream operations: reads stop at the vector's end,
 * writes grow the vector as needed, and a seek may leave the cursor beyond it.
 */
#include "uxl/text/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace uxl {

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // A cursor at or past the end reads nothing, which also keeps the subtraction below from
  // wrapping.
  if (Position_ >= Data_.size()) return 0;
  const size_t n = std::min(count, Data_.size() - Position_);
  std::memcpy(buffer, Data_.data() + Position_, n);
  Position_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Example: at position 10 over 4 bytes, writing 2 resizes the vector to 12, and bytes 4 to 9
  // come out as zeros.
  if (Position_ + count > Data_.size()) Data_.resize(Position_ + count);
  std::memcpy(Data_.data() + Position_, buffer, count);
  Position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = static_cast<int64_t>(Position_);
  if (origin == TSeekOrigin::soEnd) base = static_cast<int64_t>(Data_.size());
  const int64_t target = base + offset;
  // A position past the end is allowed (a later write fills the gap with zeros).
  Position_ = target < 0 ? 0 : static_cast<size_t>(target);
  return static_cast<int64_t>(Position_);
}

void TMemoryStream::SetSize(int64_t size) {
  Data_.resize(size < 0 ? 0 : static_cast<size_t>(size));
  Position_ = std::min(Position_, Data_.size());
}

void TMemoryStream::Clear() {
  Data_.clear();
  Position_ = 0;
}

}  // namespace uxl
