#pragma once
// The one way our code includes <windows.h>. The library has functions named
// like Win32 macros (DeleteFile, CopyFile, ...); those macros are removed here,
// and our code calls the explicit ...W functions.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

#undef DeleteFile
#undef CopyFile
#undef MoveFile
#undef SetFileAttributes
#undef GetFileAttributes
#undef GetTempFileName
#undef CreateDirectory
#undef RemoveDirectory
#undef FindFirstFile
#undef FindNextFile
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef LoadString
#undef GetObject
#undef CreateFile
#undef CompareString
#undef GetCommandLine
#undef GetUserName
#undef GetComputerName
#undef RegisterClass
#undef FindResource
#undef GetModuleFileName
#undef LoadLibrary
#undef CreateWindow
#undef MessageBox
#undef SendMessage
#undef PostMessage
#undef GetMessage
#undef DispatchMessage
#undef PeekMessage
#undef DrawText
#undef GetTempPath
#undef ExpandEnvironmentStrings
#undef GetEnvironmentVariable
#undef SetEnvironmentVariable
#undef CreateProcess
#undef ShellExecute
#undef CreateEvent
#undef CreateMutex
#undef OpenProcess
#undef GetFullPathName
#undef GetLongPathName
#undef GetShortPathName
#undef FormatMessage
#undef Yield

namespace uxl::win {

// Our strings are UTF-16 in char16_t; the API takes wchar_t (same size and
// encoding on Windows).
inline const wchar_t* W(const std::u16string& s) noexcept {
  return reinterpret_cast<const wchar_t*>(s.c_str());
}
inline wchar_t* W(std::u16string& s) noexcept { return reinterpret_cast<wchar_t*>(s.data()); }
inline std::u16string_view U(const wchar_t* s) noexcept {
  return s ? std::u16string_view(reinterpret_cast<const char16_t*>(s)) : std::u16string_view();
}
inline std::u16string_view U(const wchar_t* s, size_t n) noexcept {
  return std::u16string_view(reinterpret_cast<const char16_t*>(s), n);
}

}  // namespace uxl::win
