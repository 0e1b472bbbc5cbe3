#pragma once
// Processes, windows, library loading and the Windows version flags.

#include "uxl/sys/win32/handles.h"
#include "uxl/text/stream.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace uxl {

// The version flags of one Windows version ("M.m" holds when major > M, or
// major = M and minor >= m).
struct TWindowsVersionFlags {
  bool IsWindowsVistaOrLater = false;
  bool IsWindows7OrLater = false;
  bool IsWindows8OrLater = false;
  bool IsWindowsXP = false;
  bool IsWindows7 = false;
  bool IsWindows10OrLater = false;
  bool IsWindows11OrLater = false;

  static TWindowsVersionFlags FromVersion(uint32_t major, uint32_t minor, uint32_t build);
};

// The flags of the running system, computed once from the version the system
// reports (RtlGetVersion, which no compatibility shim lowers).
const TWindowsVersionFlags& WindowsVersion();

// True on the thread that initialised the program.
bool IsMainThread();

class TProcessHelper {
public:
  enum : uint32_t { pfWait = 1, pfShowWindow = 2 };
  // Starts CommandLine; with pfWait waits for its end (copying its standard
  // output and error to the streams when given). False when the process could
  // not be started or did not become idle within 5 s.
  static bool Execute(std::u16string_view commandLine, uint32_t flags, TStream* outputStream,
                      TStream* errorStream, PROCESS_INFORMATION* processInfo, uint32_t* exitCode);
};

// A top-level window of that class (any title), or null.
HWND FindWindowByClass(std::u16string_view className);
// Full path of the main module of the window's process.
bool GetWindowProcessPath(HWND window, std::u16string& path);
// Loads a library with its own folder as the current folder and without
// critical-error boxes.
win::UniqueModule SafeLoadLibrary(std::u16string_view path, uint32_t flags);

// Where errors that escape a window procedure go (the UI toolkit installs its
// error box here); empty: they are dropped, since they must not unwind
// through the system's dispatch.
extern void (*ApplicationExceptionHandler)(const std::exception_ptr& error) noexcept;

// Messages of a utility window: return true when handled (Result is then the answer).
using TUtilityWindowHandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
// A hidden tool window (message-only when asked) whose messages go to Handler.
// Only on the main thread: raises EInvalidOperation "Cannot create window in
// non-main thread" elsewhere. Destroying the returned window releases the routing.
win::UniqueWindow CreateUtilityWindow(std::u16string_view className, std::u16string_view caption,
                                      bool messageOnly, TUtilityWindowHandler handler);

}  // namespace uxl
