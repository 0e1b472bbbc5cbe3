/*
 * Wraps a POSIX file descriptor in the move-only File: Open maps access and disposition to open
 * flags, and Read, Write, Seek and the size calls raise EOSError through RaiseLastOSError when the
 * system call fails.
 */
#include "uxl/sys/file.h"

#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace uxl::sys {

static int Fd(intptr_t h) { return static_cast<int>(h); }

// The source is left at -1, so its destructor closes nothing.
File::File(File&& other) noexcept : Handle_(std::exchange(other.Handle_, -1)) {}
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    Handle_ = std::exchange(other.Handle_, -1);
  }
  return *this;
}
File::~File() { Close(); }

bool File::Open(std::u16string_view path, FileAccess access, FileDisposition disposition,
                unsigned /*share*/) {
  Close();
  // Descriptors are not passed on to programs this process executes; the share argument has no
  // POSIX counterpart and is dropped.
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
  }
  switch (disposition) {
    case FileDisposition::OpenExisting: break;
    case FileDisposition::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileDisposition::OpenAlways: flags |= O_CREAT; break;
    case FileDisposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
  }
  const std::string name = text::ToUtf8(path);
  // Created files get mode 0644 before the umask applies.
  const int fd = ::open(name.c_str(), flags, 0644);
  if (fd < 0) return false;
  struct stat st;
  // open succeeds on a directory opened for reading, so this check turns it into a failure with
  // errno EISDIR.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  Handle_ = fd;
  return true;
}

bool File::IsOpen() const noexcept { return Handle_ != -1; }

void File::Close() noexcept {
  if (Handle_ != -1) ::close(Fd(std::exchange(Handle_, -1)));
}

size_t File::Read(void* buffer, size_t count) {
  size_t total = 0;
  auto* p = static_cast<char*>(buffer);
  while (total < count) {
    // Interrupted reads are retried; a return of 0 is end of file, so a count below the request
    // means the file ended.
    const ssize_t got = ::read(Fd(Handle_), p + total, count - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError();
    }
    if (got == 0) break;
    total += static_cast<size_t>(got);
  }
  return total;
}

size_t File::Write(const void* buffer, size_t count) {
  size_t total = 0;
  auto* p = static_cast<const char*>(buffer);
  while (total < count) {
    const ssize_t put = ::write(Fd(Handle_), p + total, count - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      RaiseLastOSError();
    }
    // A write that makes no progress ends the loop and the short total is returned.
    if (put == 0) break;
    total += static_cast<size_t>(put);
  }
  return total;
}

int64_t File::Seek(int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(Fd(Handle_), offset, whence);
  if (r < 0) RaiseLastOSError();
  return r;
}

int64_t File::Size() {
  struct stat st;
  if (::fstat(Fd(Handle_), &st) != 0) RaiseLastOSError();
  return st.st_size;
}

void File::SetSize(int64_t size) {
  // Truncates or extends the file to Size; the file position is not changed.
  if (::ftruncate(Fd(Handle_), size) != 0) RaiseLastOSError();
}

}  // namespace uxl::sys
