/*
 * Captures up to 64 return addresses with backtrace and names each through dladdr as module base
 * name plus offset from the symbol or, without one, from the module base.
 */
#include "uxl/sys/stack_trace.h"

#include "uxl/text/utf.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>

namespace uxl::sys {

std::vector<void*> CaptureStack(unsigned skip) {
  void* frames[64];
  const int n = ::backtrace(frames, 64);
  // One more frame than Skip is dropped to leave out CaptureStack itself; the start is clamped to
  // n, so a large Skip gives an empty list.
  const int first = static_cast<int>(skip) + 1 < n ? static_cast<int>(skip) + 1 : n;
  return std::vector<void*>(frames + first, frames + n);
}

std::u16string RenderStack(const std::vector<void*>& frames) {
  std::string text;
  for (void* frame : frames) {
    if (!text.empty()) text += "\r\n";
    Dl_info info{};
    char line[512];
    if (::dladdr(frame, &info) && info.dli_fname) {
      const char* name = info.dli_fname;
      // Keeps only the part after the last slash.
      for (const char* p = name; *p; ++p)
        if (*p == '/') name = p + 1;
      if (info.dli_sname)
        std::snprintf(line, sizeof line, "%s!%s+0x%llx", name, info.dli_sname,
                      static_cast<unsigned long long>(static_cast<char*>(frame) - static_cast<char*>(info.dli_saddr)));
      else
        std::snprintf(line, sizeof line, "%s+0x%llx", name,
                      static_cast<unsigned long long>(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase)));
    } else {
      // Addresses dladdr cannot place are printed as the bare pointer.
      std::snprintf(line, sizeof line, "%p", frame);
    }
    text += line;
  }
  return text::FromUtf8(text);
}

}  // namespace uxl::sys
