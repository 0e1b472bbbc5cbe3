#pragma once
// The stream base of the program: read, write, seek and size over bytes, with
// ReadBuffer/WriteBuffer that raise on a short transfer.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace uxl {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Reads up to Count bytes; returns how many were read (0 at the end).
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes up to Count bytes; returns how many were written.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; returns the new position.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  // Default: seeks to the end and back.
  virtual int64_t GetSize();
  virtual void SetSize(int64_t size) = 0;

  int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(int64_t position) { Seek(position, TSeekOrigin::soBeginning); }

  // Raises EReadError "Stream read error" unless all Count bytes were read.
  void ReadBuffer(void* buffer, size_t count);
  // Raises EWriteError "Stream write error" unless all Count bytes were written.
  void WriteBuffer(const void* buffer, size_t count);
  // Copies Count bytes from Source's position (Count 0: all of Source from its
  // start); returns the bytes copied. Raises on a short read or write.
  int64_t CopyFrom(TStream& source, int64_t count);

  // Serialises readers that share this stream (sub-streams over one source).
  std::mutex& Monitor() noexcept { return Monitor_; }

private:
  std::mutex Monitor_;
};

// The rest of Stream from its position, read to its real end (the reported
// size only presizes, capped, so a lying size cannot force a huge allocation).
std::string ReadRemainingBytes(TStream& stream);

// Base + Offset clamped to 0..Size, without overflowing: the seek rule of the
// streams whose position cannot pass their end.
int64_t ClampedSeekPosition(int64_t base, int64_t offset, int64_t size) noexcept;

}  // namespace uxl
