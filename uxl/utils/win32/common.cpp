/*
 * Wraps Windows calls for version detection, main-thread checks, child processes, window lookup,
 * library loading and hidden utility windows. WindowsVersion computes its flags once through
 * FromVersion, and IsMainThread compares against a thread id captured during static
 * initialisation, which CreateUtilityWindow requires before it touches its static class set.
 * Execute creates inheritable pipes only when it both waits and has a stream, then polls the child
 * and empties both pipes with DrainPipe. CreateUtilityWindow stores a heap-allocated route in the
 * window's user data; UtilityWindowProc dispatches each message to its handler and frees the route
 * on WM_NCDESTROY.
 */
#include "uxl/utils/win32/common.h"

#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"

#include <memory>
#include <set>
#include <vector>

namespace uxl {

using win::U;
using win::W;

TWindowsVersionFlags TWindowsVersionFlags::FromVersion(uint32_t major, uint32_t minor, uint32_t build) {
  // Compares (major, minor) lexicographically: for 6.1, atLeast(6, 0) and atLeast(6, 1) hold but
  // atLeast(6, 2) does not, so Windows7OrLater and IsWindows7 are set and Windows8OrLater is not.
  auto atLeast = [&](uint32_t m, uint32_t n) { return major > m || (major == m && minor >= n); };
  TWindowsVersionFlags f;
  f.IsWindowsVistaOrLater = atLeast(6, 0);
  f.IsWindows7OrLater = atLeast(6, 1);
  f.IsWindows8OrLater = atLeast(6, 2);
  // Covers 5.1 up to but not including 6.0, so 5.2 also counts as XP here.
  f.IsWindowsXP = atLeast(5, 1) && !f.IsWindowsVistaOrLater;
  f.IsWindows7 = f.IsWindows7OrLater && !f.IsWindows8OrLater;
  f.IsWindows10OrLater = atLeast(10, 0);
  // Windows 11 still reports 10.0, so only the build number tells it apart; 10.0.19045 gives
  // Windows10OrLater without Windows11OrLater.
  f.IsWindows11OrLater = f.IsWindows10OrLater && build >= 22000;
  return f;
}

const TWindowsVersionFlags& WindowsVersion() {
  // The lambda runs once, on the first call; C++ makes the initialisation of a function-local
  // static thread-safe.
  static const TWindowsVersionFlags flags = [] {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // GetVersionExW is used only when RtlGetVersion cannot be found or returns a nonzero status;
    // both fill the same record.
    if (!rtlGetVersion || rtlGetVersion(&info) != 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      ::GetVersionExW(&info);
#pragma GCC diagnostic pop
    }
    return TWindowsVersionFlags::FromVersion(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
  }();
  return flags;
}

// Static initialisation runs on the thread that starts the program.
static const DWORD MainThreadId = ::GetCurrentThreadId();

bool IsMainThread() { return ::GetCurrentThreadId() == MainThreadId; }

// Moves whatever the pipe holds into Stream.
static void DrainPipe(HANDLE pipe, TStream* stream, std::vector<char>& buffer) {
  // PeekNamedPipe reports how many bytes can be read without blocking, and reading only that many
  // keeps ReadFile from waiting on a pipe whose writer is still alive. The loop ends when the pipe
  // is empty or a call fails; the buffer grows to the largest amount seen and is reused.
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) return;
    if (buffer.size() < available) buffer.resize(available);
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer.data(), available, &got, nullptr) || got == 0) return;
    // With a null stream the bytes are still read and dropped, so a full pipe cannot stall the
    // child.
    if (stream) stream->WriteBuffer(buffer.data(), got);
  }
}

bool TProcessHelper::Execute(std::u16string_view commandLine, uint32_t flags, TStream* outputStream,
                             TStream* errorStream, PROCESS_INFORMATION* processInfo, uint32_t* exitCode) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = (flags & pfShowWindow) ? SW_SHOW : SW_HIDE;

  win::UniqueFile outRead, outWrite, errRead, errWrite;
  // Pipes are made only when waiting, since nothing would read them after Execute returns.
  const bool capture = (flags & pfWait) && (outputStream || errorStream);
  if (capture) {
    // bInheritHandle TRUE makes both ends inheritable; the read ends are excluded just below.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE r1, w1, r2, w2;
    if (!::CreatePipe(&r1, &w1, &sa, 0)) return false;
    outRead.reset(r1), outWrite.reset(w1);
    if (!::CreatePipe(&r2, &w2, &sa, 0)) return false;
    errRead.reset(r2), errWrite.reset(w2);
    // Only the write ends go to the child.
    ::SetHandleInformation(outRead.get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead.get(), HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite.get();
    startup.hStdError = errWrite.get();
    // With STARTF_USESTDHANDLES all three handles come from startup, so standard input is passed
    // on explicitly as this process's own.
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  }

  std::u16string line(commandLine);  // CreateProcessW may write into it
  PROCESS_INFORMATION pi{};
  // Handle inheritance must be TRUE so the child receives the pipe write ends.
  if (!::CreateProcessW(nullptr, W(line), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &pi))
    return false;
  // Both handles are closed on every return path below unless released at the end.
  win::UniqueProcess process(pi.hProcess), thread(pi.hThread);
  // Our copies of the write ends must go, or the pipes never report the end.
  outWrite.reset();
  errWrite.reset();

  // A console program has no message loop and so counts as started at once.
  if (::WaitForInputIdle(process.get(), 5000) == WAIT_TIMEOUT) return false;
  if (processInfo) *processInfo = pi;

  if (flags & pfWait) {
    if (!capture) {
      ::WaitForSingleObject(process.get(), INFINITE);
    } else {
      std::vector<char> buffer(4096);
      // Polling every 10 ms while draining keeps the child from blocking on a full pipe; once it
      // has ended, one more drain per pipe collects its last output.
      while (::WaitForSingleObject(process.get(), 10) == WAIT_TIMEOUT) {
        DrainPipe(outRead.get(), outputStream, buffer);
        DrainPipe(errRead.get(), errorStream, buffer);
      }
      DrainPipe(outRead.get(), outputStream, buffer);
      DrainPipe(errRead.get(), errorStream, buffer);
    }
    if (exitCode) {
      DWORD code = 0;
      ::GetExitCodeProcess(process.get(), &code);
      *exitCode = code;
    }
  }
  if (processInfo) {
    // The caller asked for the handles: they are its to close.
    process.release();
    thread.release();
  }
  return true;
}

HWND FindWindowByClass(std::u16string_view className) {
  const std::u16string c(className);
  return ::FindWindowW(W(c), nullptr);
}

bool GetWindowProcessPath(HWND window, std::u16string& path) {
  DWORD pid = 0;
  if (!window || !::GetWindowThreadProcessId(window, &pid) || pid == 0) return false;
  // Returns false when the process cannot be opened with these rights.
  const win::UniqueProcess process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return false;
  wchar_t buffer[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  // A failed name query still gives true, with an empty path.
  path = ::QueryFullProcessImageNameW(process.get(), 0, buffer, &size) ? std::u16string(U(buffer, size))
                                                                        : std::u16string();
  return true;
}

win::UniqueModule SafeLoadLibrary(std::u16string_view path, uint32_t flags) {
  // Critical-error and open-file boxes are suppressed while loading; the previous mode is restored
  // afterwards.
  const UINT oldMode = ::SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
  wchar_t oldFolder[MAX_PATH * 4] = {};
  ::GetCurrentDirectoryW(MAX_PATH * 4, oldFolder);
  std::u16string p(path);
  // The library's folder becomes current so the current-folder step of the DLL search finds
  // dependencies placed beside it; a bare name leaves the current folder as it is.
  const size_t slash = p.find_last_of(u"\\/");
  if (slash != std::u16string::npos) {
    std::u16string folder = p.substr(0, slash + 1);
    ::SetCurrentDirectoryW(W(folder));
  }
  // Flags 0 selects LoadLibraryW; any other value goes to LoadLibraryExW as its flags.
  win::UniqueModule module(flags ? ::LoadLibraryExW(W(p), nullptr, flags) : ::LoadLibraryW(W(p)));
  ::SetCurrentDirectoryW(oldFolder);
  ::SetErrorMode(oldMode);
  return module;
}

void (*ApplicationExceptionHandler)(const std::exception_ptr& error) noexcept = nullptr;

namespace {

// Allocated per window and owned through the window's user data until WM_NCDESTROY.
struct TUtilityWindowRoute {
  TUtilityWindowHandler Handler;
};

LRESULT CALLBACK UtilityWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  // Null before the route is stored (messages sent inside CreateWindowExW, such as WM_NCCREATE)
  // and for windows made without a handler; those go to DefWindowProcW.
  auto* route = reinterpret_cast<TUtilityWindowRoute*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // WM_NCDESTROY is the last message a window receives, so the route is freed here and the slot
  // cleared so no later lookup reaches freed memory.
  if (message == WM_NCDESTROY && route) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete route;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (route && route->Handler) {
    try {
      LRESULT result = 0;
      // A false return falls through to default processing.
      if (route->Handler(message, wParam, lParam, result)) return result;
    } catch (...) {
      // A handler's error must not unwind through the system's dispatch.
      if (ApplicationExceptionHandler) ApplicationExceptionHandler(std::current_exception());
    }
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

win::UniqueWindow CreateUtilityWindow(std::u16string_view className, std::u16string_view caption,
                                      bool messageOnly, TUtilityWindowHandler handler) {
  // The registered set below is an unsynchronised static, which this check keeps to one thread.
  if (!IsMainThread()) throw EInvalidOperation(u"Cannot create window in non-main thread");
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const std::u16string c(className), t(caption);
  // The classes this process registered with our procedure; the system may
  // report a registered procedure as a handle rather than its address, so
  // the class's own record cannot tell.
  static std::set<std::u16string> registered;
  // On first use of a name in this process, a class of that name registered earlier is
  // unregistered so ours, with UtilityWindowProc, replaces it.
  if (registered.count(c) == 0) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, W(c), &existing)) ::UnregisterClassW(W(c), instance);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = UtilityWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = W(c);
    // Raises from the system's last error.
    if (!::RegisterClassExW(&wc)) RaiseLastOSError();
    registered.insert(c);
  }
  // Zero size and WS_EX_TOOLWINDOW keep it unseen and off the taskbar; HWND_MESSAGE as parent
  // makes it message-only.
  win::UniqueWindow window(::CreateWindowExW(WS_EX_TOOLWINDOW, W(c), W(t), WS_POPUP, 0, 0, 0, 0,
                                             messageOnly ? HWND_MESSAGE : nullptr, nullptr, instance, nullptr));
  if (!window) RaiseLastOSError();
  // The route is attached after creation, so messages sent during creation never reach the
  // handler; without a handler everything goes to DefWindowProcW.
  if (handler)
    ::SetWindowLongPtrW(window.get(), GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(new TUtilityWindowRoute{std::move(handler)}));
  return window;
}

}  // namespace uxl
