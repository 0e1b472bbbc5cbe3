/*
 * Drives the taskbar button's progress through one ITaskbarList3 that List() creates and
 * initializes on first use and all three setters share. Once creation or HrInit has failed, every
 * later call finds a null list and does nothing.
 */
#include "uxl/ui/taskbar_progress.h"

namespace uxl {

ITaskbarList3* TUXLTaskbarProgress::List() noexcept {
  // Asked once: a shell without the taskbar list says so every time.
  if (!Tried_) {
    Tried_ = true;
    // The object is kept only when creation succeeds, gives a pointer and HrInit succeeds;
    // otherwise List_ is emptied and, with Tried_ already set, stays empty.
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList3),
                                  List_.put_void())) ||
        !List_ || FAILED(List_->HrInit()))
      List_.reset();
  }
  return List_.get();
}

void TUXLTaskbarProgress::SetValue(HWND window, int percent) noexcept {
  if (ITaskbarList3* list = List()) {
    list->SetProgressState(window, TBPF_NORMAL);
    // Percent is clamped to 0..100 against a total of 100, so 150 shows a full bar and -5 an empty
    // one; the normal state is set first, replacing an error or no-progress state.
    list->SetProgressValue(window,
                           static_cast<ULONGLONG>(percent < 0     ? 0
                                                  : percent > 100 ? 100
                                                                  : percent),
                           100);
  }
}

void TUXLTaskbarProgress::SetError(HWND window) noexcept {
  if (ITaskbarList3* list = List()) list->SetProgressState(window, TBPF_ERROR);
}

void TUXLTaskbarProgress::Clear(HWND window) noexcept {
  if (ITaskbarList3* list = List()) list->SetProgressState(window, TBPF_NOPROGRESS);
}

}  // namespace uxl
