#pragma once
// The visual styles' calls the toolkit uses, looked up in uxtheme from
// System32 once: the program imports nothing outside the KnownDLLs list.
// Get() is null where uxtheme or one of the calls is missing; callers then
// keep the classic look.

#include "uxl/sys/win32/handles.h"

namespace uxl {

class TThemeApi {
 public:
  using OpenFn = HANDLE(WINAPI*)(HWND, LPCWSTR);
  using CloseFn = HRESULT(WINAPI*)(HANDLE);
  using DrawFn = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, const RECT*);
  using PartSizeFn = HRESULT(WINAPI*)(HANDLE, HDC, int, int, const RECT*, int, SIZE*);
  using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);

  static const TThemeApi* Get();

  OpenFn Open = nullptr;
  CloseFn Close = nullptr;
  DrawFn Draw = nullptr;
  PartSizeFn PartSize = nullptr;
  SetWindowThemeFn SetWindowTheme = nullptr;

 private:
  TThemeApi();

  win::UniqueModule Module_;
  bool Ready_ = false;
};

}  // namespace uxl
