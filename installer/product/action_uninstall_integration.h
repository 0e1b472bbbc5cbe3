#pragma once
// Takes the product's shell integration, shortcuts and uninstall entry out of
// the system before the uninstaller deletes any file.

#include "installer/core/action.h"
#include "installer/product/update_task.h"

#include <string_view>

namespace installer {

class TInstallerActionUninstallIntegration : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionUninstallIntegration";

  TInstallerActionUninstallIntegration();
  ~TInstallerActionUninstallIntegration() override;

  // Runs the tasks in order; the first failing task stops the run.
  void Execute() override;

  TInstallerUpdateTaskList& Tasks() noexcept { return Tasks_; }

 private:
  TInstallerUpdateTaskList Tasks_;
};

}  // namespace installer
