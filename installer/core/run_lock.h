#pragma once
// One run at a time on a machine: a setup or uninstaller that finds another
// one working refuses before it touches anything, whatever the destination
// and whoever started it.

#include "uxl/sys/win32/handles.h"

#include <cstdint>

namespace installer {

class TInstallerRunLock {
 public:
  // Takes the lock, waiting at most TimeoutMs for a run that is ending;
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
