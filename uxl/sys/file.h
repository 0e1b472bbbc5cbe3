#pragma once
// The seam's file: open, read, write, seek, size. On Windows paths of 260
// characters or more go to the system in their extended form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace uxl::sys {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileDisposition { OpenExisting, CreateAlways, OpenAlways, CreateNew };
// Sharing allowed to other openers (Windows); ignored on POSIX.
enum FileShare : unsigned { shNone = 0, shRead = 1, shWrite = 2, shDelete = 4 };
enum class SeekOrigin { Begin, Current, End };

// An open file; move-only, closed on destruction.
class File {
public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens or creates Path; false with the system's last error set on failure.
  bool Open(std::u16string_view path, FileAccess access, FileDisposition disposition,
            unsigned share);
  bool IsOpen() const noexcept;
  void Close() noexcept;

  // Each raises EOSError when the system call fails.
  size_t Read(void* buffer, size_t count);
  size_t Write(const void* buffer, size_t count);
  int64_t Seek(int64_t offset, SeekOrigin origin);
  int64_t Size();
  void SetSize(int64_t size);

private:
  intptr_t Handle_ = -1;
};

}  // namespace uxl::sys
