#pragma once
// The toolkit's start: one object that program entry makes before any window
// and keeps until the end. Nothing of the toolkit registers itself from a
// static initializer: the linker drops what nothing references.

#include "uxl/sys/win32/handles.h"
#include "uxl/utils/win32/thread.h"

#include <string_view>

namespace uxl {

// A system library loaded from System32 only, never from the program's or the
// current folder (a setup is started from download folders full of planted DLLs).
win::UniqueModule LoadSystemLibrary(const wchar_t* name) noexcept;

// Looks the function `name` up in a loaded library (one the program does not
// import); false, and a null function, when it is not there.
template <typename F>
bool FindFunction(HMODULE module, const char* name, F& function) noexcept {
  function = module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
  return function != nullptr;
}

// The rich edit control, loaded from System32 on the first call and kept for
// the rest of the process; its window class exists from then on. Not part of
// the toolkit's start: most runs show no rich text, and under Wine loading it
// costs the first window tens of milliseconds.
HMODULE LoadRichEdit() noexcept;

class TUXLToolkit {
 public:
  // Loads the common controls, registers their window classes, installs the application's exception handler
  // (Windows 7 or later) with the application's title as its caption, and starts serving the worker's
  // main-thread calls in every message loop. Main thread only.
  explicit TUXLToolkit(std::u16string_view applicationTitle);
  TUXLToolkit(const TUXLToolkit&) = delete;
  TUXLToolkit& operator=(const TUXLToolkit&) = delete;
  // Removes the exception handler.
  ~TUXLToolkit();

  HMODULE CommonControls() const noexcept { return CommonControls_.get(); }

 private:
  win::UniqueModule CommonControls_;
  TMainThreadCallServer CallServer_;
};

}  // namespace uxl
