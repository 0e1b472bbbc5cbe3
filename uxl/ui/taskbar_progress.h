#pragma once
// The progress of a long run on the window's taskbar button, where the
// shell offers it (ITaskbarList3). Where it does not, nothing happens: the
// button is a convenience, never the only place the progress shows.

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"

#include <shobjidl.h>

namespace uxl {

class TUXLTaskbarProgress {
 public:
  // Percent 0..100 on Window's button.
  void SetValue(HWND window, int percent) noexcept;
  // The button shows that the run failed.
  void SetError(HWND window) noexcept;
  // No progress on the button any more.
  void Clear(HWND window) noexcept;

 private:
  ITaskbarList3* List() noexcept;

  win::ComPtr<ITaskbarList3> List_;
  bool Tried_ = false;
};

}  // namespace uxl
