#pragma once
// One step of a run (close the product, back up, extract, ...). The worker
// thread creates the actions the product definition lists and runs them in
// order; the ready-to-install page creates them once more only to collect
// their summary lines.

#include "uxl/utils/class_ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLIniFile;
}

namespace installer {

class TInstallerProductInfo;
class TInstallerResources;
class TInstallerScript;
class TInstallerScriptFile;
class TInstallerSummaryBuilder;

// Base of actions and update tasks; the owner frees them.
class TInstallerPersistent {
 public:
  TInstallerPersistent() = default;
  TInstallerPersistent(const TInstallerPersistent&) = delete;
  TInstallerPersistent& operator=(const TInstallerPersistent&) = delete;
  virtual ~TInstallerPersistent() = default;
};

class TInstallerAction : public TInstallerPersistent {
 public:
  using TProgressEvent = std::function<void(TInstallerAction& sender)>;

  // The whole job, on the worker thread; raises to stop the run.
  virtual void Execute() = 0;
  // Adds this action's lines to the summary; must not touch the disk.
  virtual void PopulateSummary(TInstallerSummaryBuilder& builder) {}
  // Called on the main thread while Execute runs, when the run is cancelled.
  virtual void Cancel() {}
  // Whether Execute must wait until the product package is unpacked and
  // checked. Only an action that reads none of its files and changes nothing
  // on the disk or in the registry may run before: a damaged package must
  // leave the system as it found it.
  virtual bool NeedsProductFiles() const { return true; }

  // Execute, then progress 100.
  void Run();
  int Progress() const noexcept { return Progress_; }
  void SetProgress(int progress);
  void SetOnProgress(TProgressEvent handler) { OnProgress_ = std::move(handler); }

  // Between two steps of the work (two files): the run holds still here
  // while the user is asked whether to stop it, and stops here when told to.
  static void SafePoint();
  // A status line for the listeners (through the installer object).
  static void ShowStatus(std::u16string_view text);
  // Text "Common"/Key, or Section/Key.
  static std::u16string GetText(std::u16string_view key);
  static std::u16string GetText(std::u16string_view section, std::u16string_view key);
  static void ExtractFile(const TInstallerScriptFile& entry);
  static void ForceDirectory(std::u16string_view folder);

  static TInstallerProductInfo& ProductInfo();
  static TInstallerResources& Resources();
  static uxl::TUXLIniFile& Settings();
  static TInstallerScript& Script();

 private:
  int Progress_ = 0;
  TProgressEvent OnProgress_;
};

using TInstallerActionClass = uxl::TClassRef<TInstallerAction>;
using TInstallerActionAdder = std::function<void(TInstallerActionClass)>;

// Owns its actions.
class TInstallerActionList {
 public:
  void Add(std::unique_ptr<TInstallerAction> action) { Items_.push_back(std::move(action)); }
  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  TInstallerAction& Items(int index) const { return *Items_.at(static_cast<size_t>(index)); }
  // Sum of the progress of all actions divided by their count; 0 when empty.
  int AverageProgress() const;

 private:
  std::vector<std::unique_ptr<TInstallerAction>> Items_;
};

}  // namespace installer
