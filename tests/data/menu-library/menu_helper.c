/* A library an old shell-menu library needs beside it: it marks the file that
   the variable VESK_MENU_MARK names, so a test sees it was loaded and called. */
#include <windows.h>

__declspec(dllexport) void VeskMenuHelperMark(void) {
  wchar_t file[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"VESK_MENU_MARK", file, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const HANDLE h = CreateFileW(file, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}
