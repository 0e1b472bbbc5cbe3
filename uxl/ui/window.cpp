#include "uxl/ui/window.h"

#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

#include <map>

namespace uxl {

using win::W;

void HandleCurrentException() noexcept {
  if (ApplicationExceptionHandler) ApplicationExceptionHandler(std::current_exception());
}

ATOM RegisterWindowClass(const TWindowClass& windowClass, WNDPROC procedure) {
  // Only the main thread creates windows, so the registry needs no lock.
  static std::map<std::u16string, ATOM, std::less<>> registered;
  if (const auto found = registered.find(windowClass.Name); found != registered.end()) return found->second;
  const std::u16string name(windowClass.Name);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = windowClass.Style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = windowClass.Cursor ? ::LoadCursorW(nullptr, windowClass.Cursor) : nullptr;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(windowClass.Background));
  wc.lpszClassName = W(name);
  const ATOM atom = ::RegisterClassExW(&wc);
  if (!atom) RaiseLastOSError();
  registered.emplace(name, atom);
  return atom;
}

TUXLWindow::~TUXLWindow() {
  // The object is already partly destroyed: no virtual call may reach it.
  if (const HWND window = Handle_.get()) ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  Handle_.reset();
}

void TUXLWindow::CreateHandle(const TWindowClass& windowClass, const TCreateParams& params) {
  if (!IsMainThread()) throw EInvalidOperation(u"Cannot create window in non-main thread");
  const ATOM atom = RegisterWindowClass(windowClass, &StaticWindowProc);
  const std::u16string caption(params.Caption);
  const RECT& b = params.Bounds;
  const HWND window = ::CreateWindowExW(
      params.ExStyle, MAKEINTATOM(atom), W(caption), params.Style, b.left, b.top, b.right, b.bottom,
      params.Parent, reinterpret_cast<HMENU>(params.Id), ::GetModuleHandleW(nullptr), this);
  if (!window) RaiseLastOSError();
}

LRESULT TUXLWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}

LRESULT TUXLWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return ::DefWindowProcW(Handle_.get(), message, wParam, lParam);
}

LRESULT CALLBACK TUXLWindow::StaticWindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) noexcept {
  auto* self = reinterpret_cast<TUXLWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    // The first message that carries the creation parameter: from here on
    // every message reaches the object, also those CreateWindowEx sends
    // before it returns.
    self = static_cast<TUXLWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->Handle_.reset(window);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result;
  try {
    result = self->WindowProc(message, wParam, lParam);
  } catch (...) {
    // An exception must not unwind through the system's dispatch: the user
    // sees it in the application's box and the program goes on.
    HandleCurrentException();
    result = ::DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->Handle_.release();
    self->Destroyed();
  }
  return result;
}

}  // namespace uxl
