/*
 * Exposes a global memory block as a read-only TStream. The constructor locks the block through
 * Lock_ and records its size. Read copies from the locked memory at Position_, and Seek moves
 * Position_ from the start, the current position or the end. Write and SetSize throw
 * EUXLCannotModifyReadOnlyStream.
 */
#include "uxl/text/win32/hglobal_stream.h"

#include "uxl/text/stream_wrappers.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstring>

namespace uxl {

TUXLHGlobalReadOnlyStream::TUXLHGlobalReadOnlyStream(HGLOBAL block, bool owned)
    : Owned_(owned ? block : nullptr), Lock_(block) {
  const SIZE_T size = block ? ::GlobalSize(block) : 0;
  // An empty (or discarded) block has no memory to lock and reads as empty.
  if (size != 0 && !Lock_.data()) RaiseLastOSError();
  // When the lock gave no memory, Size_ stays 0, so Read returns 0 at once and never touches
  // Memory().
  Size_ = Lock_.data() ? static_cast<int64_t>(size) : 0;
}

size_t TUXLHGlobalReadOnlyStream::Read(void* buffer, size_t count) {
  if (Position_ >= Size_) return 0;
  // Copies at most what remains: with Size_ 10, Position_ 7 and count 8, n is 3.
  const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), Size_ - Position_));
  std::memcpy(buffer, Memory() + Position_, n);
  Position_ += static_cast<int64_t>(n);
  return n;
}

size_t TUXLHGlobalReadOnlyStream::Write(const void*, size_t) {
  throw EUXLCannotModifyReadOnlyStream();
}

int64_t TUXLHGlobalReadOnlyStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? Position_
                                                          : Size_;
  Position_ = ClampedSeekPosition(base, offset, Size_);
  return Position_;
}

void TUXLHGlobalReadOnlyStream::SetSize(int64_t) {
  throw EUXLCannotModifyReadOnlyStream();
}

}  // namespace uxl
