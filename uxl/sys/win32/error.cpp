/*
 * Reads and sets the thread's last-error code, and turns an error code into the system's message
 * text.
 */
#include "uxl/sys/error.h"

#include "uxl/sys/win32/win.h"

namespace uxl::sys {

uint32_t LastErrorCode() { return ::GetLastError(); }
void SetLastErrorCode(uint32_t code) { ::SetLastError(code); }

std::u16string SystemErrorText(uint32_t code) {
  wchar_t* buffer = nullptr;
  // The allocate flag makes the call store a system-allocated buffer through &buffer, which is
  // freed below; on failure n is 0 and buffer stays null, so the text is empty.
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text(win::U(buffer, n));
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  return text;
}

}  // namespace uxl::sys
