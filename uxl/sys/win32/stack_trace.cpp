#include "uxl/sys/stack_trace.h"

#include "uxl/sys/win32/win.h"

#include <cstdio>

namespace uxl::sys {

std::vector<void*> CaptureStack(unsigned skip) {
  void* frames[62];
  const USHORT n = ::RtlCaptureStackBackTrace(skip + 1, 62, frames, nullptr);
  return std::vector<void*>(frames, frames + n);
}

// The module's file name and, for an exported function, its name: a static
// build carries no other symbols at run time.
static std::u16string FrameText(void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module) ||
      !module) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return std::u16string(text, text + std::char_traits<char>::length(text));
  }
  wchar_t path[MAX_PATH] = {};
  const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH);
  std::u16string name(win::U(path, n));
  const size_t slash = name.find_last_of(u"\\/");
  if (slash != std::u16string::npos) name.erase(0, slash + 1);
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(static_cast<char*>(address) - reinterpret_cast<char*>(module)));
  return name + std::u16string(offset, offset + std::char_traits<char>::length(offset));
}

static bool InSomeModule(void* address) {
  HMODULE module = nullptr;
  return ::GetModuleHandleExW(
             GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
             static_cast<LPCWSTR>(address), &module) &&
         module;
}

std::u16string RenderStack(const std::vector<void*>& frames) {
  std::u16string text;
  for (void* frame : frames) {
    // The walk may run past the thread's first frame into unrelated memory:
    // a return address outside every module ends the trace.
    if (!InSomeModule(frame)) break;
    if (!text.empty()) text += u"\r\n";
    text += FrameText(frame);
  }
  return text;
}

}  // namespace uxl::sys
