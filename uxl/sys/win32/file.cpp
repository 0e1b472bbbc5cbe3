/*
 * Wraps a Win32 file handle, stored as an integer where -1 (INVALID_HANDLE_VALUE) marks a closed
 * file. Open converts the path to its long-path form and maps the portable access, disposition and
 * share options to CreateFileW flags. Read, Write, Seek, Size and SetSize then act on the open
 * handle and raise the last OS error on failure. A move hands the handle over and leaves the
 * source closed, so only one object closes it.
 */
#include "uxl/sys/file.h"

#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <utility>

namespace uxl::sys {

static HANDLE H(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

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
                unsigned share) {
  // Any handle already held is closed first, so a failed Open leaves the object closed.
  Close();
  DWORD desired = 0;
  switch (access) {
    case FileAccess::Read: desired = GENERIC_READ; break;
    case FileAccess::Write: desired = GENERIC_WRITE; break;
    case FileAccess::ReadWrite: desired = GENERIC_READ | GENERIC_WRITE; break;
  }
  DWORD creation = OPEN_EXISTING;
  switch (disposition) {
    case FileDisposition::OpenExisting: creation = OPEN_EXISTING; break;
    case FileDisposition::CreateAlways: creation = CREATE_ALWAYS; break;
    case FileDisposition::OpenAlways: creation = OPEN_ALWAYS; break;
    case FileDisposition::CreateNew: creation = CREATE_NEW; break;
  }
  DWORD shareMode = 0;
  if (share & shRead) shareMode |= FILE_SHARE_READ;
  if (share & shWrite) shareMode |= FILE_SHARE_WRITE;
  if (share & shDelete) shareMode |= FILE_SHARE_DELETE;
  const std::u16string systemPath = LongPathForm(path);
  HANDLE h = ::CreateFileW(win::W(systemPath), desired, shareMode, nullptr, creation,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  Handle_ = reinterpret_cast<intptr_t>(h);
  return true;
}

bool File::IsOpen() const noexcept { return Handle_ != -1; }

void File::Close() noexcept {
  if (Handle_ != -1) ::CloseHandle(H(std::exchange(Handle_, -1)));
}

size_t File::Read(void* buffer, size_t count) {
  size_t total = 0;
  auto* p = static_cast<char*>(buffer);
  while (total < count) {
    // ReadFile takes a DWORD count, so large requests go in pieces of at most 1 GiB; a zero-byte
    // read means end of file and ends the loop with a short total.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - total, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(H(Handle_), p + total, chunk, &got, nullptr)) RaiseLastOSError();
    if (got == 0) break;
    total += got;
  }
  return total;
}

size_t File::Write(const void* buffer, size_t count) {
  size_t total = 0;
  auto* p = static_cast<const char*>(buffer);
  while (total < count) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - total, 1u << 30));
    DWORD put = 0;
    if (!::WriteFile(H(Handle_), p + total, chunk, &put, nullptr)) RaiseLastOSError();
    // Without this check a write that moves zero bytes would repeat forever; the short total tells
    // the caller instead.
    if (put == 0) break;
    total += put;
  }
  return total;
}

int64_t File::Seek(int64_t offset, SeekOrigin origin) {
  LARGE_INTEGER distance, result;
  distance.QuadPart = offset;
  const DWORD method = origin == SeekOrigin::Begin     ? FILE_BEGIN
                       : origin == SeekOrigin::Current ? FILE_CURRENT
                                                       : FILE_END;
  if (!::SetFilePointerEx(H(Handle_), distance, &result, method)) RaiseLastOSError();
  return result.QuadPart;
}

int64_t File::Size() {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(H(Handle_), &size)) RaiseLastOSError();
  return size.QuadPart;
}

void File::SetSize(int64_t size) {
  // The position is saved because seeking to size and calling SetEndOfFile moves it. It is
  // restored clamped to the new end, so position 100 with size 40 ends at 40.
  const int64_t position = Seek(0, SeekOrigin::Current);
  Seek(size, SeekOrigin::Begin);
  if (!::SetEndOfFile(H(Handle_))) RaiseLastOSError();
  Seek(std::min(position, size), SeekOrigin::Begin);
}

}  // namespace uxl::sys
