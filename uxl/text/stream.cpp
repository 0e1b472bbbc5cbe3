/*
 * Builds the non-virtual helpers of TStream on its virtual Read, Write and Seek, plus two free
 * functions the stream classes share.
 */
#include "uxl/text/stream.h"

#include "uxl/utils/exception.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace uxl {

int64_t TStream::GetSize() {
  const int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const int64_t size = Seek(0, TSeekOrigin::soEnd);
  // Restoring the position lets callers ask for the size in the middle of reading.
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, size_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Count 0 means the whole source, so the source is rewound first; a source that is really empty
  // copies nothing.
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  constexpr size_t kChunk = 256 * 1024;
  // The buffer is only as large as needed: copying 10 bytes allocates 10, not 256 KiB.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kChunk)));
  int64_t left = count;
  while (left > 0) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(left, kChunk));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= static_cast<int64_t>(n);
  }
  return count;
}

std::string ReadRemainingBytes(TStream& stream) {
  std::string bytes;
  const int64_t left = stream.GetSize() - stream.GetPosition();
  constexpr int64_t kMaxReserve = int64_t{1} << 30;
  if (left > 0) bytes.reserve(static_cast<size_t>(std::min(left, kMaxReserve)));
  char chunk[65536];
  for (;;) {
    // The loop stops only when Read returns 0, not at the reported size.
    const size_t n = stream.Read(chunk, sizeof chunk);
    if (n == 0) break;
    bytes.append(chunk, n);
  }
  return bytes;
}

int64_t ClampedSeekPosition(int64_t base, int64_t offset, int64_t size) noexcept {
  int64_t target;
  // On overflow the sum saturates toward the offset's sign, and the clamp then pulls it into
  // 0..Size.
  if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? INT64_MIN : INT64_MAX;
  return std::clamp(target, int64_t{0}, size);
}

}  // namespace uxl
