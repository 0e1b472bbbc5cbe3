#include "installer/core/run_lock.h"

#include "installer/core/errors.h"
#include "installer/core/program_entry.h"
#include "installer/core/program_version.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/thread.h"

namespace installer {

namespace {

constexpr std::u16string_view RunLockPrefix = u"Global\\VeskSetup.Run";
// Kernel object names may be at most MAX_PATH characters long.
constexpr size_t MaxProductPart = 200;

[[noreturn]] void RaiseAlreadyRunning() {
  throw EInstallerRefusedError(u"Another setup or uninstaller of " + ProgramProductName() +
                                   u" is running. Wait until it has ended, then start this one again.",
                               ecAlreadyRunning);
}

}  // namespace

std::u16string RunLockName(std::u16string_view productName) {
  // A backslash would name a namespace; control characters have no business
  // in a name. Everything else of the product's name is kept as it is.
  std::u16string part;
  for (const char16_t c : productName) part += c == u'\\' || c < u' ' ? u'_' : c;
  const size_t first = part.find_first_not_of(u' ');
  if (first == std::u16string::npos) return std::u16string(RunLockPrefix);
  part = part.substr(first, part.find_last_not_of(u' ') - first + 1).substr(0, MaxProductPart);
  return std::u16string(RunLockPrefix) + u"." + part;
}

TInstallerRunLock::TInstallerRunLock(uint32_t timeoutMs) {
  const std::u16string name = RunLockName(VersionProductName());
  // A mutex made by another user's run may refuse us access: it is held all the same.
  Mutex_.reset(::CreateMutexW(nullptr, FALSE, uxl::win::W(name)));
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
