#include "installer/ui/page_ready_to_install.h"

#include "installer/core/installer.h"
#include "installer/core/summary_builder.h"
#include "uxl/ui/memo.h"

namespace installer {

std::u16string BuildSummary() {
  TInstallerSummaryBuilder builder;
  // The actions are made only to ask them, and go at once.
  Installer->ProductInfo().PopulateActions([&](TInstallerActionClass actionClass) {
    if (!actionClass) return;
    actionClass.Create()->PopulateSummary(builder);
  });
  return builder.ToString();
}

void TInstallerPageReadyToInstall::CreateControls() {
  TInstallerPage::CreateControls();
  // Read-only but reachable by Tab: a screen reader reads it line by line.
  Summary_ = &Add<uxl::TUXLMemo>();
  Summary_->SetAlign(uxl::TAlign::Client, {28, 22, 28, 22});
}

void TInstallerPageReadyToInstall::Prepare() {
  Summary_->SetCaption(BuildSummary());
}

}  // namespace installer
