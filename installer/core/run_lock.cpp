#include "installer/core/run_lock.h"

#include "installer/core/errors.h"
#include "installer/core/program_entry.h"
#include "installer/core/program_version.h"
#include "uxl/utils/win32/thread.h"

namespace installer {

namespace {

// In the global namespace, so that runs of other users and of other sessions
// see it too.
constexpr wchar_t RunMutexName[] = L"Global\\VeskSetup.Run";

[[noreturn]] void RaiseAlreadyRunning() {
  throw EInstallerRefusedError(u"Another setup or uninstaller of " + ProgramProductName() +
                                   u" is running. Wait until it has ended, then start this one again.",
                               ecAlreadyRunning);
}

}  // namespace

TInstallerRunLock::TInstallerRunLock(uint32_t timeoutMs) {
  // A mutex made by another user's run may refuse us access: it is held all the same.
  Mutex_.reset(::CreateMutexW(nullptr, FALSE, RunMutexName));
  if (!Mutex_) RaiseAlreadyRunning();
  // A holder that was killed leaves the mutex abandoned: that run is over.
  const uxl::TWaitResult result = uxl::WaitForHandle(Mutex_.get(), timeoutMs);
  if (result != uxl::wrSignaled && result != uxl::wrAbandoned) {
    Mutex_.reset();
    RaiseAlreadyRunning();
  }
}

TInstallerRunLock::~TInstallerRunLock() {
  if (Mutex_) ::ReleaseMutex(Mutex_.get());
}

void ShowRunningSetup() noexcept {
  // The classes of the setup's windows: they run elevated in this session
  // too, so they are found and this process, which the user just started,
  // may hand them the foreground.
  HWND window = ::FindWindowW(L"TInstallerForm", nullptr);
  if (!window) window = ::FindWindowW(L"TUXLLanguageDialog", nullptr);
  if (!window) return;
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::SetForegroundWindow(window);
}

}  // namespace installer
