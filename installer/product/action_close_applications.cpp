#include "installer/product/action_close_applications.h"

#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

namespace installer {

namespace {

bool IsSignaled(HANDLE event) {
  return ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

}  // namespace

TInstallerActionCloseApplications::TInstallerActionCloseApplications()
    : Cancelled_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!Cancelled_) uxl::RaiseLastOSError();
}

void TInstallerActionCloseApplications::Execute() {
  ShowStatus(GetText(u"A8"));
  // A program that refuses or ignores the request would keep this loop going
  // for ever; only the user's cancel ends it early (a silent run has none).
  for (int round = 0;; ++round) {
    const bool found = AskToClose();
    // The pause is most of the step's time: its bar fills over the first
    // one, short of the end, which comes when the step does.
    constexpr unsigned slices = 10;
    for (unsigned slice = 1; slice <= slices; ++slice) {
      if (::WaitForSingleObject(Cancelled_.get(), PauseMs / slices) == WAIT_OBJECT_0) return;
      if (round == 0) SetProgress(static_cast<int>(slice * 90 / slices));
    }
    if (!found) return;
  }
}

void TInstallerActionCloseApplications::Cancel() {
  ::SetEvent(Cancelled_.get());
}

bool TInstallerActionCloseApplications::AskToClose() {
  bool found = false;
  for (const auto className : WindowClasses) {
    if (IsSignaled(Cancelled_.get())) break;
    const HWND window = uxl::FindWindowByClass(className);
    if (!window) continue;
    found = true;
    // The send waits while the program asks its user a question, but a program
    // that stopped serving messages is not waited for: the next round asks again.
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, INFINITE, &answer);
  }
  return found;
}

}  // namespace installer
