#pragma once
// Owning wrappers for Win32 handles: one move-only template, one alias per kind.
// Nothing outside this file closes a handle by hand.
//
//   UniqueFile f(CreateFileW(...));
//   if (!f) RaiseLastOSError();

#include "uxl/sys/win32/win.h"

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
