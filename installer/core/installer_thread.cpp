#include "installer/core/installer_thread.h"

#include "installer/core/destination_facts.h"
#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/rollback.h"
#include "installer/core/run_log.h"
#include "installer/restore/run_journal.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"

#include <chrono>
#include <exception>

namespace installer {

TInstallerThread::~TInstallerThread() {
  Terminate();
  Stop();
}

namespace {

// Raised at a safe point of an install run told to stop: ends the actions
// as an error would, but the run counts as cancelled, not failed.
struct TRunStopped {};

}  // namespace

void TInstallerThread::Terminate() {
  uxl::TUXLThread::Terminate();
  {
    const std::lock_guard<std::mutex> pause(PauseLock_);
    Paused_ = false;
  }
  PauseChanged_.notify_all();
  const std::lock_guard<std::mutex> lock(Lock_);
  if (CurrentAction_) CurrentAction_->Cancel();
}

void TInstallerThread::Pause() {
  const std::lock_guard<std::mutex> pause(PauseLock_);
  if (!Terminated()) Paused_ = true;
}

void TInstallerThread::Resume() {
  {
    const std::lock_guard<std::mutex> pause(PauseLock_);
    Paused_ = false;
  }
  PauseChanged_.notify_all();
}

bool TInstallerThread::Paused() const {
  const std::lock_guard<std::mutex> pause(PauseLock_);
  return Paused_;
}

void TInstallerThread::SafePoint(bool mayStop) {
  {
    std::unique_lock<std::mutex> pause(PauseLock_);
    PauseChanged_.wait(pause, [this] { return !Paused_; });
  }
  // Only an install run keeps the journal that undoes a run stopped half-way;
  // an uninstallation finishes the action it is in, as before.
  if (mayStop && Terminated() && Installer->Journal()) throw TRunStopped{};
}

void TInstallerThread::PopulateActions() {
  Installer->ProductInfo().PopulateActions([this](TInstallerActionClass actionClass) {
    std::unique_ptr<TInstallerAction> action = actionClass.Create();
    ActionNames_.emplace_back(actionClass.ClassName);
    action->SetOnProgress([this](TInstallerAction&) { ProgressChanged(); });
    Actions_.Add(std::move(action));
  });
}

std::u16string FormatRunError(std::u16string_view message, std::u16string_view stackTrace) {
  const std::u16string line(20, u'-');
  std::u16string text(message);
  text += u"\r\n" + line + u"\r\n";
  text += stackTrace;
  text += u"\r\n" + line;
  return text;
}

void ReportRunError(std::u16string_view message, std::u16string_view stackTrace) {
  // The user reads what failed; where in the program it failed is for
  // whoever reads the log.
  LogLine(u"Error: " + FormatRunError(message, stackTrace));
  Installer->AddError(message);
}

void TInstallerThread::Execute() {
  bool failed = false;
  bool cancelled = false;
  try {
    PopulateActions();
    bool productReady = false;
    const int count = Actions_.Count();
    for (int i = 0; i < count; ++i) {
      SafePoint(true);
      if (Terminated()) {
        cancelled = true;
        break;
      }
      // Closing running copies, with its pause, overlaps the unpacking; what
      // comes after starts once the package is known to be sound, unless the
      // run was cancelled meanwhile.
      if (Actions_.Items(i).NeedsProductFiles() && !productReady) {
        if (!WaitForProduct()) {
          cancelled = true;
          break;
        }
        productReady = true;
        RefuseFullDestination();
      }
      SetCurrentAction(&Actions_.Items(i));
      LogLine(u"Action " + uxl::IntToStr(i + 1) + u" of " + uxl::IntToStr(count) + u": " + ActionNames_[i]);
      Actions_.Items(i).Run();
    }
  } catch (const TRunStopped&) {
    cancelled = true;
  } catch (const uxl::Exception& e) {
    failed = true;
    ReportRunError(e.Message(), e.StackTrace());
  } catch (const std::exception& e) {
    failed = true;
    // Errors of the runtime (allocation, ...) carry no stack of their own.
    ReportRunError(uxl::text::FromUtf8(e.what()), u"");
  } catch (...) {
    failed = true;
    // Whatever it was, the run failed and must not be reported as finished well.
    ReportRunError(u"Unknown error", u"");
  }
  Finish(failed || cancelled);
  // A cancel that came while the last action ran found nothing left to stop:
  // the run is complete and is not reported as cancelled.
  Installer->SendNotify(NotifyFinished, cancelled ? 1 : 0);
}

void TInstallerThread::RefuseFullDestination() {
  // Known only now that the product package is unpacked: whether its files
  // fit. Nothing has been written yet.
  if (Installer->Mode() != imInstall) return;
  const std::u16string refusal = DestinationRefusal(Installer->Resources(), Installer->DestPath());
  if (!refusal.empty()) throw EInstallerGeneralError(refusal);
}

bool TInstallerThread::WaitForProduct() {
  while (!Installer->Resources().WaitForProduct(std::chrono::milliseconds(50)))
    if (Terminated()) return false;
  return !Terminated();
}

void TInstallerThread::Finish(bool failed) {
  // What comes now is not part of the run's changes.
  const std::unique_ptr<TInstallerRunJournal> journal = Installer->TakeJournal();
  if (!journal || Installer->Mode() != imInstall) return;
  try {
    if (!failed) {
      CommitRun(*journal);
      return;
    }
    const std::u16string report = UndoFailedRun(*journal);
    if (!report.empty()) {
      LogLine(u"Restore: " + report);
      Installer->AddError(report);
    }
  } catch (const uxl::Exception& e) {
    ReportRunError(e.Message(), e.StackTrace());
  } catch (const std::exception& e) {
    ReportRunError(uxl::text::FromUtf8(e.what()), u"");
  }
}

void TInstallerThread::SetCurrentAction(TInstallerAction* action) {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    CurrentAction_ = action;
  }
  // No lock while a notification is sent: the main thread may be waiting for it.
  if (action) ProgressChanged();
}

void TInstallerThread::ProgressChanged() {
  // Every action reports its progress between two steps (the extraction
  // before each file): the place to hold still or stop. An action at 100 has
  // done its work: after the last one there is nothing left to stop.
  const int current = CurrentAction_ ? CurrentAction_->Progress() : 0;
  SafePoint(current < 100);
  const int overall = Actions_.AverageProgress();
  Installer->SendNotify(NotifyProgress, static_cast<intptr_t>(overall) * 65536 + current);
  Installer->SendNotify(NotifyRepaint, 0);
}

}  // namespace installer
