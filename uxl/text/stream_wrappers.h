#pragma once
// Streams over other streams: a plain wrapper, a read/write cache, a buffered
// file, and a read-only window.

#include "uxl/sys/file.h"
#include "uxl/text/byte_buffer.h"
#include "uxl/text/stream.h"
#include "uxl/utils/exception.h"

#include <memory>
#include <string_view>

namespace uxl {

// Raised by every write or size change of a read-only stream.
class EUXLCannotModifyReadOnlyStream : public Exception {
public:
  EUXLCannotModifyReadOnlyStream() : Exception(u"You cannot modify read-only stream") {}
};

enum class TStreamOwnership { soReference, soOwned };

// Read, write, seek and size go straight to the wrapped stream.
class TUXLStreamWrapper : public TStream {
public:
  TUXLStreamWrapper(TStream* stream, TStreamOwnership ownership);
  ~TUXLStreamWrapper() override;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t size) override;

  TStream* Stream() const noexcept { return Stream_; }

protected:
  TStream* Stream_;
  TStreamOwnership Ownership_;
};

// A read/write cache over one window of the wrapped stream; the wrapped stream
// sees whole buffers only. Dirty data is written back on destruction.
class TUXLBufferedStream : public TUXLStreamWrapper {
public:
  TUXLBufferedStream(TStream* stream, TStreamOwnership ownership, int32_t bufferSize);
  ~TUXLBufferedStream() override;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override;
  void SetSize(int64_t size) override;
  // Writes the buffer back when dirty.
  void Flush();

private:
  // Loads the buffer from BufferStart with one read of a whole buffer.
  void Fill();
  // Writes back, then loads the buffer at Position.
  void MoveWindow();

  TUXLByteBuffer Buffer_;
  int64_t BufferStart_ = 0;
  int64_t Position_ = 0;
  bool Dirty_ = false;
};

// A buffered stream over a file it owns; 256 KiB buffer.
class TUXLBufferedFileStream : public TUXLBufferedStream {
public:
  static constexpr int32_t BufferSize = 262144;
  // Raises EOSError when the file cannot be opened.
  TUXLBufferedFileStream(std::u16string_view fileName, sys::FileAccess access,
                         sys::FileDisposition disposition, unsigned share);
};

// A read-only window of another stream. Reads lock the source's monitor, so
// several sub-streams over one source can be read from several threads.
class TUXLSubStream : public TUXLStreamWrapper {
public:
  TUXLSubStream(TStream* source, int64_t offset, int64_t size,
                TStreamOwnership ownership = TStreamOwnership::soReference);

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return Size_; }
  void SetSize(int64_t size) override;

private:
  int64_t Offset_;
  int64_t Size_;
  int64_t Position_ = 0;
};

}  // namespace uxl
