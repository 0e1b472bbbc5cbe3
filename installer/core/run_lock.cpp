#include "installer/core/run_lock.h"

#include "installer/core/errors.h"
#include "installer/core/program_entry.h"
#include "uxl/utils/win32/thread.h"

namespace installer {

namespace {

// In the global namespace, so that runs of other users and of other sessions
// see it too.
constexpr wchar_t RunMutexName[] = L"Global\\VeskSetup.Run";

[[noreturn]] void RaiseAlreadyRunning() {
  throw EInstallerRefusedError(
      u"Another setup or uninstaller of the product is running. Wait until it has ended, then start "
      u"this one again.",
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

}  // namespace installer
