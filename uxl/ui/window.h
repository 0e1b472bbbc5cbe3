#pragma once
// The base of the toolkit's windows: the C++ object is tied to its window from
// WM_NCCREATE to WM_NCDESTROY, and no exception leaves the window procedure.
//
//   class TMyWindow : public TUXLWindow {
//     LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override;  // may throw
//   };
//   window.CreateHandle({u"TMyWindow"}, {.Caption = u"Title", .Style = WS_OVERLAPPEDWINDOW});

#include "uxl/sys/win32/handles.h"

#include <string>
#include <string_view>

namespace uxl {

// A window class of this process: registered with the toolkit's procedure on
// first use, once per process.
struct TWindowClass {
  std::u16string_view Name;
  UINT Style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  LPCWSTR Cursor = IDC_ARROW;         // a system cursor
  int Background = COLOR_WINDOW + 1;  // a system colour index + 1, 0 for none
};

struct TCreateParams {
  std::u16string_view Caption;
  DWORD Style = WS_OVERLAPPEDWINDOW;
  DWORD ExStyle = 0;
  RECT Bounds{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};  // left, top, width, height
  HWND Parent = nullptr;  // HWND_MESSAGE for a message-only window
  UINT_PTR Id = 0;        // a child's control id
};

class TUXLWindow {
 public:
  TUXLWindow() = default;
  TUXLWindow(const TUXLWindow&) = delete;
  TUXLWindow& operator=(const TUXLWindow&) = delete;
  // Destroys the window if it still exists.
  virtual ~TUXLWindow();

  HWND Handle() const noexcept { return Handle_.get(); }

  // Creates the window; raises the system's error when it cannot. Main thread only.
  void CreateHandle(const TWindowClass& windowClass, const TCreateParams& params);
  void DestroyHandle() noexcept { Handle_.reset(); }

 protected:
  // The window's messages from WM_NCCREATE on; the default passes them to the
  // system. An exception goes to the application's exception handler and the
  // message is answered as the system would.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  // After WM_NCDESTROY: the window is gone, Handle() is null.
  virtual void Destroyed() noexcept {}

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  win::UniqueWindow Handle_;
};

// Registers the class once per process; returns its atom.
ATOM RegisterWindowClass(const TWindowClass& windowClass, WNDPROC procedure);

// Hands the exception being handled to the application's exception handler
// (or drops it when none is installed). For the catch at a noexcept edge.
void HandleCurrentException() noexcept;

}  // namespace uxl
