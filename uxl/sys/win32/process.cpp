/*
 * Gives the process command line and the executable's full path.
 */
#include "uxl/sys/process.h"

#include "uxl/sys/win32/win.h"

namespace uxl::sys {

std::u16string ProcessCommandLine() { return std::u16string(win::U(::GetCommandLineW())); }

std::u16string ExeFileName() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, win::W(buffer), static_cast<DWORD>(buffer.size()));
    // A result equal to the buffer size means the path was cut short, so the buffer doubles (260,
    // 520, ...) and the call repeats.
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace uxl::sys
