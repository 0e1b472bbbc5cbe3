#include "installer/product/action_uninstall_integration.h"

#include "installer/product/update_tasks.h"

#include <memory>

namespace installer {

TInstallerActionUninstallIntegration::TInstallerActionUninstallIntegration() {
  Tasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveShellMenu>());
  Tasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveShortcuts>());
  // Last: the integration program removes what it registered only while it
  // is still on the disk, and the entry goes once nothing else refers to it.
  Tasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveFromRegistry>());
}

TInstallerActionUninstallIntegration::~TInstallerActionUninstallIntegration() = default;

void TInstallerActionUninstallIntegration::Execute() {
  ShowStatus(GetText(u"A9"));
  const int count = static_cast<int>(Tasks_.size());
  for (int i = 0; i < count; ++i) {
    Tasks_[static_cast<size_t>(i)]->Execute(nullptr);
    SetProgress((i + 1) * 100 / count);
  }
}

}  // namespace installer
