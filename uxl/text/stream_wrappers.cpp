/*
 * Builds streams that sit on another stream. The plain wrapper forwards every call and deletes the
 * inner stream when it owns it. The buffered stream keeps one window of the inner stream in
 * memory, tracked by BufferStart_, Position_ and Dirty_, and touches the inner stream only in Fill
 * and Flush, each of which seeks to BufferStart_ first. The buffered file stream owns the file it
 * opens, and the sub-stream maps its own position onto Offset_ in the source under the source's
 * mutex.
 */
#include "uxl/text/stream_wrappers.h"

#include "uxl/text/file_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace uxl {

// ---- TUXLStreamWrapper ----

TUXLStreamWrapper::TUXLStreamWrapper(TStream* stream, TStreamOwnership ownership)
    : Stream_(stream), Ownership_(ownership) {}

TUXLStreamWrapper::~TUXLStreamWrapper() {
  if (Ownership_ == TStreamOwnership::soOwned) delete Stream_;
}

size_t TUXLStreamWrapper::Read(void* buffer, size_t count) {
  return Stream_->Read(buffer, count);
}

size_t TUXLStreamWrapper::Write(const void* buffer, size_t count) {
  return Stream_->Write(buffer, count);
}

int64_t TUXLStreamWrapper::Seek(int64_t offset, TSeekOrigin origin) {
  return Stream_->Seek(offset, origin);
}

int64_t TUXLStreamWrapper::GetSize() {
  return Stream_->GetSize();
}

void TUXLStreamWrapper::SetSize(int64_t size) {
  Stream_->SetSize(size);
}

// ---- TUXLBufferedStream ----

static int32_t CheckedBufferSize(int32_t bufferSize) {
  // A buffer that holds nothing would never let a write make progress.
  if (bufferSize <= 0) throw EArgumentError(u"TUXLBufferedStream");
  return bufferSize;
}

TUXLBufferedStream::TUXLBufferedStream(TStream* stream, TStreamOwnership ownership, int32_t bufferSize)
    : TUXLStreamWrapper(stream, ownership), Buffer_(CheckedBufferSize(bufferSize)) {
  Fill();
}

TUXLBufferedStream::~TUXLBufferedStream() {
  // A destructor cannot report a failed write; callers that must know call
  // Flush first.
  try {
    Flush();
  } catch (...) {
  }
}

void TUXLBufferedStream::Fill() {
  // Seeking first makes the read land at BufferStart_, wherever an earlier Fill or Flush left the
  // inner position.
  Stream_->Seek(BufferStart_, TSeekOrigin::soBeginning);
  Buffer_.SetUsed(
      static_cast<int32_t>(Stream_->Read(Buffer_.Data(), static_cast<size_t>(Buffer_.Capacity()))));
  Dirty_ = false;
}

void TUXLBufferedStream::Flush() {
  if (!Dirty_) return;
  Stream_->Seek(BufferStart_, TSeekOrigin::soBeginning);
  // Writing only the Used bytes, not the whole capacity, keeps a partial window from extending the
  // inner stream with stale bytes.
  Stream_->WriteBuffer(Buffer_.Data(), static_cast<size_t>(Buffer_.Used()));
  Dirty_ = false;
}

void TUXLBufferedStream::MoveWindow() {
  Flush();
  // Emptied first: if the fill fails, no stale bytes stand for the new window.
  Buffer_.SetUsed(0);
  BufferStart_ = Position_;
  Fill();
}

size_t TUXLBufferedStream::Read(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    // Outside the loaded bytes the window moves to Position_; an empty fill means the inner stream
    // has nothing there, so the read ends short.
    if (Position_ < BufferStart_ || Position_ >= BufferStart_ + Buffer_.Used()) {
      MoveWindow();
      if (Buffer_.Used() == 0) break;
    }
    const int64_t offset = Position_ - BufferStart_;
    // Example: window at 100 holding 50 bytes, position 120, 100 wanted: 30 bytes come from this
    // window, then the window moves to 150.
    const size_t n = std::min(static_cast<size_t>(Buffer_.Used() - offset), count - done);
    std::memcpy(out + done, Buffer_.Data() + offset, n);
    Position_ += static_cast<int64_t>(n);
    done += n;
  }
  return done;
}

size_t TUXLBufferedStream::Write(const void* buffer, size_t count) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    // Beyond the buffered bytes the buffer does not know what the wrapped
    // stream holds (after a size change), so it loads that window first.
    if (Position_ < BufferStart_ || Position_ >= BufferStart_ + Buffer_.Capacity() ||
        Position_ > BufferStart_ + Buffer_.Used())
      MoveWindow();
    const auto offset = static_cast<int32_t>(Position_ - BufferStart_);
    const size_t n = std::min(static_cast<size_t>(Buffer_.Capacity() - offset), count - done);
    std::memcpy(Buffer_.Data() + offset, in + done, n);
    // Used only grows, so overwriting bytes in the middle of the window keeps the loaded tail
    // after them.
    Buffer_.SetUsed(std::max(Buffer_.Used(), offset + static_cast<int32_t>(n)));
    Dirty_ = true;
    Position_ += static_cast<int64_t>(n);
    done += n;
  }
  return done;
}

int64_t TUXLBufferedStream::GetSize() {
  const int64_t size = Stream_->GetSize();
  const int64_t bufferEnd = BufferStart_ + Buffer_.Used();
  // Dirty bytes past the inner stream's end are not written yet, so they still count toward the
  // size.
  return Dirty_ && bufferEnd > size ? bufferEnd : size;
}

int64_t TUXLBufferedStream::Seek(int64_t offset, TSeekOrigin origin) {
  // A plain position query skips GetSize, which would ask the inner stream for its size.
  if (origin == TSeekOrigin::soCurrent && offset == 0) return Position_;
  const int64_t size = GetSize();
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? Position_
                                                          : size;
  // A seek beyond the size stops at the size, so writes can only extend the stream from its end,
  // never leave a gap.
  Position_ = ClampedSeekPosition(base, offset, size);
  return Position_;
}

void TUXLBufferedStream::SetSize(int64_t size) {
  Flush();
  Stream_->SetSize(size);
  // The wrapped stream changed under the buffer; the next access reloads it.
  Buffer_.SetUsed(0);
  // The position is pulled back onto a smaller size; a negative size counts as 0.
  Position_ = std::min(Position_, std::max<int64_t>(size, 0));
}

// ---- TUXLBufferedFileStream ----

// The buffer reads a window before it writes into it, so a file opened for
// writing is opened for reading too.
static sys::FileAccess BufferAccess(sys::FileAccess access) {
  return access == sys::FileAccess::Write ? sys::FileAccess::ReadWrite : access;
}

TUXLBufferedFileStream::TUXLBufferedFileStream(std::u16string_view fileName, sys::FileAccess access,
                                               sys::FileDisposition disposition, unsigned share)
    : TUXLBufferedStream(new TUXLFileStream(fileName, BufferAccess(access), disposition, share),
                         TStreamOwnership::soOwned, BufferSize) {}

// ---- TUXLSubStream ----

TUXLSubStream::TUXLSubStream(TStream* source, int64_t offset, int64_t size, TStreamOwnership ownership)
    : TUXLStreamWrapper(source, ownership), Offset_(0), Size_(0) {
  // Holding the source's lock keeps its size from changing while the window is clamped to it.
  std::lock_guard<std::mutex> guard(source->Monitor());
  const int64_t sourceSize = source->GetSize();
  Offset_ = std::clamp(offset, int64_t{0}, sourceSize);
  // Example: a 100-byte source with offset 90 and size 50 gives a window of 10 bytes starting at
  // 90.
  Size_ = std::clamp(size, int64_t{0}, sourceSize - Offset_);
}

size_t TUXLSubStream::Read(void* buffer, size_t count) {
  std::lock_guard<std::mutex> guard(Stream_->Monitor());
  if (Position_ >= Size_) return 0;
  const size_t wanted =
      static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), Size_ - Position_));
  // Seek and read happen under one lock, so another sub-stream cannot move the shared source
  // between them.
  Stream_->Seek(Offset_ + Position_, TSeekOrigin::soBeginning);
  size_t done = 0;
  while (done < wanted) {
    const size_t n = Stream_->Read(static_cast<uint8_t*>(buffer) + done, wanted - done);
    // A source that ends early gives a short read rather than an exception.
    if (n == 0) break;
    done += n;
  }
  Position_ += static_cast<int64_t>(done);
  return done;
}

size_t TUXLSubStream::Write(const void*, size_t) {
  throw EUXLCannotModifyReadOnlyStream();
}

int64_t TUXLSubStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                       : origin == TSeekOrigin::soCurrent ? Position_
                                                          : Size_;
  Position_ = ClampedSeekPosition(base, offset, Size_);
  return Position_;
}

void TUXLSubStream::SetSize(int64_t) {
  throw EUXLCannotModifyReadOnlyStream();
}

}  // namespace uxl
