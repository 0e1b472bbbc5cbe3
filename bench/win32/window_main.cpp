// vesk_bench_window.exe: the least a program must do to show a window under
// Wine: register a class, create one top-level window, show it and serve it
// until it is closed. Timed by vesk_bench_run /FIRSTWINDOW beside the setup,
// it is what Wine itself costs before any window of ours can be visible.
// The same manifest as the setup (common controls 6) and the same static
// runtime, so the two differ only in what the setup does before its window.

#include "uxl/sys/win32/win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
  };
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"TVeskBenchWindow";
  if (!::RegisterClassExW(&windowClass)) return 1;
  const HWND window =
      ::CreateWindowExW(0, windowClass.lpszClassName, L"Window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window, SW_SHOW);
  ::UpdateWindow(window);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
