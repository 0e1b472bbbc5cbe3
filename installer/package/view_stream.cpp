/*
 * Reads and seeks over a borrowed byte range; Write stores nothing and SetSize raises.
 */
#include "installer/package/view_stream.h"

#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstring>

namespace installer {

size_t TByteViewStream::Read(void* buffer, size_t count) {
  // A position past the end, which Seek allows, reads nothing instead of underflowing Size_ -
  // Position_.
  const size_t n = Position_ < Size_ ? std::min(count, Size_ - Position_) : 0;
  if (n != 0) std::memcpy(buffer, Data_ + Position_, n);
  Position_ += n;
  return n;
}

int64_t TByteViewStream::Seek(int64_t offset, uxl::TSeekOrigin origin) {
  int64_t base = 0;
  if (origin == uxl::TSeekOrigin::soCurrent) base = static_cast<int64_t>(Position_);
  if (origin == uxl::TSeekOrigin::soEnd) base = static_cast<int64_t>(Size_);
  const int64_t target = base + offset;
  // Negative targets clamp to 0, and targets past the end are kept. For example, with Size_ 10,
  // Seek(-3, soEnd) gives 7.
  Position_ = target < 0 ? 0 : static_cast<size_t>(target);
  return static_cast<int64_t>(Position_);
}

void TByteViewStream::SetSize(int64_t) {
  throw uxl::EWriteError(u"Stream write error");
}

}  // namespace installer
