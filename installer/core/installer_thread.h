#pragma once
// The worker thread of a run: populates the actions, runs them in order,
// reports progress and the end to the installer object, and turns the first
// error into an entry of its error list.

#include "installer/core/action.h"
#include "uxl/utils/win32/thread.h"

#include <mutex>
#include <string>
#include <vector>

namespace installer {

class TInstallerThread : public uxl::TUXLThread {
 public:
  TInstallerThread() = default;
  ~TInstallerThread() override;

  // Sets the terminate flag and cancels the running action (main thread).
  void Terminate() override;
  const TInstallerActionList& Actions() const noexcept { return Actions_; }

 protected:
  void Execute() override;
  virtual void PopulateActions();

 private:
  // Undoes a failed or cancelled install run from its journal (the report
  // becomes an error entry), or does what waited for a successful one.
  void Finish(bool failed);
  // Waits for the product package, raising what its unpacking raised; false
  // when the run is cancelled first.
  bool WaitForProduct();
  void SetCurrentAction(TInstallerAction* action);
  void ProgressChanged();

  TInstallerActionList Actions_;
  std::vector<std::u16string> ActionNames_;  // for the log, in the order of Actions_
  TInstallerAction* CurrentAction_ = nullptr;
  std::mutex Lock_;
};

// The log's text of a failed run: message, a line of 20 "-", the call stack, a line of 20 "-".
std::u16string FormatRunError(std::u16string_view message, std::u16string_view stackTrace);
// A failed run's error: the message becomes the run's error entry, which the
// user sees; the message with its call stack goes to the log only.
void ReportRunError(std::u16string_view message, std::u16string_view stackTrace);

}  // namespace installer
