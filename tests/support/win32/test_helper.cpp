// A helper program for the Windows tests.
//
//   vesk_test_helper window CLASS     a top-level window of class CLASS until
//                                     it gets WM_CLOSE (at most 60 s; needs a display)
//   vesk_test_helper stubborn CLASS   the same window, but it ignores every WM_CLOSE
//   vesk_test_helper hung CLASS       the same window, whose thread never serves
//                                     a message (ends after 60 s)
//   vesk_test_helper sleep            runs without a window for 60 s
//   <copy named Uninstall.exe> /OUT="file" [more]
//                                     without /PATH: relaunches itself from the
//                                     temporary folder as the uninstaller does;
//                                     with /PATH: writes its own path, its
//                                     parameters and whether it runs as the
//                                     uninstaller to the file (UTF-8, one line each)

#include "installer/core/uninstaller_launch.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/filesystem.h"

#include <cstdio>
#include <string>

namespace {

using uxl::TUXLCommandLineProcessor;

bool IgnoreClose = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_CLOSE && IgnoreClose) return 0;
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

int RunWindow(const wchar_t* className) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  if (!::RegisterClassExW(&wc)) return 2;
  const HWND window = ::CreateWindowExW(0, className, L"Vesk test window", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                        100, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 3;
  // A test that fails before closing the window must not leave it running.
  ::SetTimer(window, 1, 60000, nullptr);
  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) ::DestroyWindow(window);
    ::DispatchMessageW(&msg);
  }
  return 0;
}

int RunHungWindow(const wchar_t* className) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  if (!::RegisterClassExW(&wc)) return 2;
  const HWND window = ::CreateWindowExW(0, className, L"Vesk test window", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                        100, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 3;
  ::Sleep(60000);
  return 0;
}

int RunUninstaller() {
  const std::u16string params = TUXLCommandLineProcessor::GetParams();
  std::u16string out;
  if (!TUXLCommandLineProcessor::HasSwitch(params, u"OUT", out) || out.empty()) return 4;
  if (!TUXLCommandLineProcessor::HasSwitch(params, u"PATH")) {
    try {
      installer::RelaunchFromTempFolder();
      return 0;
    } catch (const uxl::Exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 5;
    }
  }
  const std::u16string role = installer::IsRunningAsUninstaller() ? u"uninstaller" : u"other";
  const std::string text = uxl::text::ToUtf8(uxl::GetExeFileName() + u"\n" + params + u"\n" + role + u"\n");
  FILE* file = _wfopen(uxl::win::W(out), L"wb");
  if (!file) return 6;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"window") return RunWindow(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"hung") return RunHungWindow(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"stubborn") {
    IgnoreClose = true;
    return RunWindow(argv[2]);
  }
  if (argc == 2 && std::wstring(argv[1]) == L"sleep") {
    ::Sleep(60000);
    return 0;
  }
  return RunUninstaller();
}
