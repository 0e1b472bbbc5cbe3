#pragma once
// Owning wrappers for Win32 handles: one move-only template, one alias per kind.
// Nothing outside this file closes a handle by hand.
//
//   UniqueFile f(CreateFileW(...));
//   if (!f) RaiseLastOSError();

#include "uxl/sys/win32/win.h"

#include <commctrl.h>
#include <objbase.h>
#include <wincrypt.h>

#include <utility>

namespace uxl::win {

template <typename Traits>
class UniqueHandle {
 public:
  using Type = typename Traits::Type;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Type value) noexcept : Value_(value) {}
  UniqueHandle(UniqueHandle&& other) noexcept : Value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Type get() const noexcept { return Value_; }
  // For out-parameters: frees the current value first.
  Type* put() noexcept {
    reset();
    return &Value_;
  }
  Type release() noexcept { return std::exchange(Value_, Traits::Invalid()); }
  void reset(Type value = Traits::Invalid()) noexcept {
    if (Value_ != Traits::Invalid()) Traits::Close(Value_);
    Value_ = value;
  }
  explicit operator bool() const noexcept { return Value_ != Traits::Invalid(); }

 private:
  Type Value_ = Traits::Invalid();
};

struct FileTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::CloseHandle(h); }
};
struct KernelTraits {  // process, thread, event, mutex: null when invalid
  using Type = HANDLE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::CloseHandle(h); }
};
struct FindTraits {
  using Type = HANDLE;
  static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) noexcept { ::FindClose(h); }
};
struct KeyTraits {
  using Type = HKEY;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::RegCloseKey(h); }
};
struct ModuleTraits {
  using Type = HMODULE;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::FreeLibrary(h); }
};
struct WindowTraits {
  using Type = HWND;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DestroyWindow(h); }
};
struct GlobalTraits {
  using Type = HGLOBAL;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::GlobalFree(h); }
};

struct CryptProviderTraits {
  using Type = HCRYPTPROV;
  static Type Invalid() noexcept { return 0; }
  static void Close(Type h) noexcept { ::CryptReleaseContext(h, 0); }
};
struct CryptHashTraits {
  using Type = HCRYPTHASH;
  static Type Invalid() noexcept { return 0; }
  static void Close(Type h) noexcept { ::CryptDestroyHash(h); }
};

// Fonts, brushes, pens, bitmaps and regions: one traits type per kind keeps
// a font from being handed where a bitmap is expected.
template <typename T>
struct GdiObjectTraits {
  using Type = T;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteObject(h); }
};
struct MemoryDCTraits {  // CreateCompatibleDC, CreateDC
  using Type = HDC;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DeleteDC(h); }
};
struct IconTraits {
  using Type = HICON;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::DestroyIcon(h); }
};
struct ImageListTraits {
  using Type = HIMAGELIST;
  static Type Invalid() noexcept { return nullptr; }
  // The common controls are loaded at run time from System32, never imported
  // (a planted copy beside the setup must not be picked up at load time); an
  // image list exists only once they are loaded.
  static void Close(Type h) noexcept {
    using Destroy = BOOL(WINAPI*)(HIMAGELIST);
    if (const HMODULE comctl = ::GetModuleHandleW(L"comctl32.dll"))
      if (const auto destroy = reinterpret_cast<Destroy>(
              reinterpret_cast<void*>(::GetProcAddress(comctl, "ImageList_Destroy"))))
        destroy(h);
  }
};

// Memory the shell hands out (item id lists, path strings): CoTaskMemFree.
template <typename T>
struct CoTaskMemoryTraits {
  using Type = T*;
  static Type Invalid() noexcept { return nullptr; }
  static void Close(Type h) noexcept { ::CoTaskMemFree(h); }
};

using UniqueFile = UniqueHandle<FileTraits>;
using UniqueKernelHandle = UniqueHandle<KernelTraits>;
using UniqueProcess = UniqueHandle<KernelTraits>;
using UniqueEvent = UniqueHandle<KernelTraits>;
using UniqueFind = UniqueHandle<FindTraits>;
// CreateToolhelp32Snapshot: invalid as INVALID_HANDLE_VALUE, closed like a file.
using UniqueSnapshot = UniqueHandle<FileTraits>;
using UniqueKey = UniqueHandle<KeyTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueGlobal = UniqueHandle<GlobalTraits>;
using UniqueCryptProvider = UniqueHandle<CryptProviderTraits>;
using UniqueCryptHash = UniqueHandle<CryptHashTraits>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;
using UniquePen = UniqueHandle<GdiObjectTraits<HPEN>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueRegion = UniqueHandle<GdiObjectTraits<HRGN>>;
using UniqueMemoryDC = UniqueHandle<MemoryDCTraits>;
using UniqueIcon = UniqueHandle<IconTraits>;
using UniqueImageList = UniqueHandle<ImageListTraits>;
template <typename T>
using UniqueCoTaskMemory = UniqueHandle<CoTaskMemoryTraits<T>>;

// A window's device context (GetDC) for the object's lifetime.
class WindowDC {
 public:
  explicit WindowDC(HWND window) noexcept : Window_(window), DC_(::GetDC(window)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (DC_) ::ReleaseDC(Window_, DC_);
  }
  HDC get() const noexcept { return DC_; }
  explicit operator bool() const noexcept { return DC_ != nullptr; }

 private:
  HWND Window_;
  HDC DC_;
};

// BeginPaint .. EndPaint of WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) noexcept : Window_(window), DC_(::BeginPaint(window, &Paint_)) {}
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { ::EndPaint(Window_, &Paint_); }
  HDC dc() const noexcept { return DC_; }
  const RECT& dirty() const noexcept { return Paint_.rcPaint; }

 private:
  HWND Window_;
  PAINTSTRUCT Paint_{};
  HDC DC_;
};

// An object selected into a DC; the previous one is selected back at the end,
// so the object can be freed after the scope.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) noexcept : DC_(dc), Previous_(::SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (Previous_ && Previous_ != HGDI_ERROR) ::SelectObject(DC_, Previous_);
  }

 private:
  HDC DC_;
  HGDIOBJ Previous_;
};

// Locks a movable global memory block for the object's lifetime.
class GlobalLock {
 public:
  explicit GlobalLock(HGLOBAL block) noexcept : Block_(block), Data_(::GlobalLock(block)) {}
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
  ~GlobalLock() {
    if (Data_) ::GlobalUnlock(Block_);
  }
  void* data() const noexcept { return Data_; }

 private:
  HGLOBAL Block_;
  void* Data_;
};

// An owned COM interface pointer; put() for out-parameters.
template <typename I>
class ComPtr {
 public:
  ComPtr() noexcept = default;
  ComPtr(ComPtr&& other) noexcept : Ptr_(std::exchange(other.Ptr_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      Ptr_ = std::exchange(other.Ptr_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  I* get() const noexcept { return Ptr_; }
  I* operator->() const noexcept { return Ptr_; }
  I** put() noexcept {
    reset();
    return &Ptr_;
  }
  void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
  void reset() noexcept {
    if (Ptr_) std::exchange(Ptr_, nullptr)->Release();
  }
  explicit operator bool() const noexcept { return Ptr_ != nullptr; }
  // QueryInterface into another pointer type; empty on failure.
  template <typename J>
  ComPtr<J> query() const noexcept {
    ComPtr<J> result;
    if (Ptr_) Ptr_->QueryInterface(__uuidof(J), result.put_void());
    return result;
  }

 private:
  I* Ptr_ = nullptr;
};

// COM initialised for the current thread while the object lives.
class ScopedComInit {
 public:
  ScopedComInit() noexcept : Result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ScopedComInit(const ScopedComInit&) = delete;
  ScopedComInit& operator=(const ScopedComInit&) = delete;
  ~ScopedComInit() {
    if (SUCCEEDED(Result_)) ::CoUninitialize();
  }
  bool ok() const noexcept { return SUCCEEDED(Result_); }

 private:
  HRESULT Result_;
};

}  // namespace uxl::win
