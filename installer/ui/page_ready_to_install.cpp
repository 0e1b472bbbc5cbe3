#include "installer/ui/page_ready_to_install.h"

#include "installer/core/installer.h"
#include "installer/core/summary_builder.h"
#include "uxl/ui/rich_viewer_control.h"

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
  // Read-only, yet reachable by Tab so that a keyboard can scroll it and a
  // screen reader read it.
  Summary_ = &Add<uxl::TUXLRichViewerControl>();
  Summary_->SetAlign(uxl::TAlign::Client, {28, 22, 28, 22});
}

void TInstallerPageReadyToInstall::Prepare() {
  // Named after the page; the summary is its value, not its name.
  Summary_->Viewer().SetAccessibleName(Title);
  Summary_->Viewer().SetText(BuildSummary());
}

}  // namespace installer
