#pragma once
// One run of a product at a time on a machine: a setup or uninstaller that
// finds another one of the same product working refuses before it touches
// anything, whatever the destination and whoever started it. Setups of other
// products made with this tool run beside it.

#include "uxl/sys/win32/handles.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// The name of the lock of the product ProductName (as the program's version
// resource carries it): in the global namespace, so that runs of other users
// and sessions see it; a name without a product is a lock of its own that
// names none.
std::u16string RunLockName(std::u16string_view productName);

class TInstallerRunLock {
 public:
  // Takes the lock of this program's product, waiting at most TimeoutMs for
  // a run that is ending;
  // raises EInstallerRefusedError (ecAlreadyRunning), naming the product,
  // when another run keeps it.
  explicit TInstallerRunLock(uint32_t timeoutMs);
  ~TInstallerRunLock();
  TInstallerRunLock(const TInstallerRunLock&) = delete;
  TInstallerRunLock& operator=(const TInstallerRunLock&) = delete;

 private:
  uxl::win::UniqueKernelHandle Mutex_;
};

// Brings the window of the run that keeps the lock (its wizard, else its
// language window) to the front, restored if minimized: a second start
// leads the user back to the setup that is already asking.
void ShowRunningSetup() noexcept;

}  // namespace installer
