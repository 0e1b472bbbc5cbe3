/*
 * Two check boxes on the uninstall page mirror the flags "RemoveBackups" and "RemoveContent" in
 * section "Common" of the installer's settings. Prepare loads them, unticked when a flag is
 * missing, and a click on either box calls Save, so the settings follow the boxes without a
 * separate step to keep them.
 */
#include "installer/ui/page_uninstall_params.h"

#include "installer/core/installer.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/ui/button.h"

namespace installer {

void TInstallerPageUninstallParams::CreateControls() {
  TInstallerPage::CreateControls();
  RemoveBackups_ = &CreateCheckBox({44, 40, 480, 17}, u"CB1", [this] { Save(); });
  RemoveContent_ = &CreateCheckBox({44, 65, 480, 17}, u"CB2", [this] { Save(); });
  // The folder being removed, in full: the header's line may cut it.
  CreateLabel({44, 100, 540, 48}, u"L1", true);
}

void TInstallerPageUninstallParams::Prepare() {
  RemoveBackups_->SetChecked(Installer->Settings().ReadBool(u"Common", u"RemoveBackups", false));
  RemoveContent_->SetChecked(Installer->Settings().ReadBool(u"Common", u"RemoveContent", false));
}

// Both flags are written on every click, so a click also writes the other box's current state.
void TInstallerPageUninstallParams::Save() {
  Installer->Settings().WriteBool(u"Common", u"RemoveBackups", RemoveBackups_->Checked());
  Installer->Settings().WriteBool(u"Common", u"RemoveContent", RemoveContent_->Checked());
}

}  // namespace installer
