#pragma once
// The worker thread of a run: populates the actions, runs them in order,
// reports progress and the end to the installer object, and turns the first
// error into an entry of its error list.

#include "installer/core/action.h"
#include "uxl/utils/win32/thread.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace installer {

class TInstallerThread : public uxl::TUXLThread {
 public:
  TInstallerThread() = default;
  ~TInstallerThread() override;

  // Sets the terminate flag, lets a paused run go on to its end and cancels
  // the running action (main thread).
  void Terminate() override;
  // Main thread: the run holds still at its next safe point (between two
  // files, between two actions) until Resume or Terminate, so that nothing
  // is written while the user is asked whether to stop it.
  void Pause();
  void Resume();
  bool Paused() const;
  // Worker: waits while the run is paused; in an install run told to
  // terminate it stops here when MayStop (raising), and the run is undone.
  void SafePoint(bool mayStop);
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
  // Raises the destination's refusal once the product's size is known.
  void RefuseFullDestination();
  void SetCurrentAction(TInstallerAction* action);
  void ProgressChanged();

  TInstallerActionList Actions_;
  std::vector<std::u16string> ActionNames_;  // for the log, in the order of Actions_
  TInstallerAction* CurrentAction_ = nullptr;
  std::mutex Lock_;
  // Guards Paused_ only; nobody waits for the main thread while holding it.
  mutable std::mutex PauseLock_;
  std::condition_variable PauseChanged_;
  bool Paused_ = false;
};

// The log's text of a failed run: message, a line of 20 "-", the call stack, a line of 20 "-".
std::u16string FormatRunError(std::u16string_view message, std::u16string_view stackTrace);
// A failed run's error: the message becomes the run's error entry, which the
// user sees; the message with its call stack goes to the log only.
void ReportRunError(std::u16string_view message, std::u16string_view stackTrace);

}  // namespace installer
