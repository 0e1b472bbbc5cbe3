#pragma once
// What the installer object tells its listeners (the wizard window and its
// install page), always on the main thread.

#include <cstdint>

namespace installer {

enum : uint32_t {
  NotifyFinished = 1,     // Param: 1 when the run was cancelled, else 0
  NotifyProgress = 2,     // Param: low 16 bits the current action, high 16 bits the average (0..100)
  NotifyStatusText = 4,   // Param: const std::u16string* valid during the call
  NotifyStateChanged = 5, // a page's input changed
  NotifyRepaint = 6,      // right after every NotifyProgress
};

class IInstallerNotify {
public:
  virtual void Notify(uint32_t kind, intptr_t param) = 0;

protected:
  ~IInstallerNotify() = default;
};

}  // namespace installer
