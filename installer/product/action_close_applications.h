#pragma once
// Files of a running program cannot be replaced or deleted, so every run
// starts by asking the running programs of the product family to close and
// waits until none of their main windows is left.

#include "installer/core/action.h"
#include "uxl/sys/win32/handles.h"

#include <string_view>

namespace installer {

class TInstallerActionCloseApplications : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionCloseApplications";

  // Main-window classes of the product family, in the order they are asked.
  static constexpr std::u16string_view WindowClasses[] = {
      u"TVesk2EditorForm",       u"TVesk2MainW",      u"TVesk3MainWindow", u"TVeskATEForm",
      u"TVeskConverterMainForm", u"TVeskLibMainForm", u"TVeskMainForm"};
  // Time a program gets to close after each round of requests.
  static constexpr unsigned PauseMs = 2000;

  TInstallerActionCloseApplications();

  // Returns when no window of the family is left, or soon after Cancel.
  void Execute() override;
  // Ends the wait of Execute at once (any thread).
  void Cancel() override;
  // Closes windows only; its pause is spent while the product unpacks.
  bool NeedsProductFiles() const override { return false; }

 private:
  // Asks the first window of each class to close; true when any existed.
  bool AskToClose();

  uxl::win::UniqueEvent Cancelled_;
};

}  // namespace installer
