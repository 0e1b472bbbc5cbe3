#include "installer/ui/page_setup.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_info_vesk.h"
#include "uxl/sys/locale.h"
#include "uxl/ui/button.h"
#include "uxl/ui/edit.h"
#include "uxl/ui/folder_browser.h"
#include "uxl/ui/label.h"
#include "uxl/ui/validation_label_control.h"
#include "uxl/utils/path.h"

namespace installer {

std::u16string BrowsedDestPath(std::u16string_view folder, std::u16string_view productName) {
  const std::u16string path = uxl::IncludeTrailingPathDelimiter(folder);
  // The last folder's name: between the last two delimiters.
  const std::u16string_view inner = std::u16string_view(path).substr(0, path.size() - 1);
  const size_t slash = inner.find_last_of(u"\\/");
  const std::u16string_view last = slash == std::u16string_view::npos ? inner : inner.substr(slash + 1);
  if (uxl::sys::SameText(last, productName)) return path;
  return path + std::u16string(productName) + u"\\";
}

std::optional<std::u16string> KindSwitchDestPath(const TKindSwitch& change) {
  if (change.Portable && change.DestInProgramFiles) return std::u16string(change.DefaultPortablePath);
  if (!change.Portable && uxl::sys::SameText(change.DestPath, change.DefaultPortablePath))
    return std::u16string(change.DefaultPath);
  return std::nullopt;
}

std::vector<std::u16string_view> SetupWarnings(const TSetupState& state) {
  std::vector<std::u16string_view> keys;
  if (state.Update) keys.push_back(u"W1");
  if (state.OtherInstallation) keys.push_back(u"W3");
  if (state.SharedFolder) keys.push_back(u"W4");
  return keys;
}

TInstallerPageSetup::TInstallerPageSetup() = default;

TInstallerPageSetup::~TInstallerPageSetup() = default;

void TInstallerPageSetup::CreateControls() {
  TInstallerPage::CreateControls();
  CreateHeadingLabel({40, 30, 540, 20}, u"LB1");
  PathEdit_ = &CreateControl<uxl::TUXLEdit>({60, 70, 540, 21}, u"PathEdit");
  PathEdit_->OnChange = [this] { PathEdited(); };
  PathEdit_->SetButton(u"", 100, [this] { Browse(); });
  Update_ = &CreateCheckBox({60, 100, 540, 17}, u"CB1", [this] { OptionsClicked(); });
  Backup_ = &CreateCheckBox({60, 120, 540, 17}, u"CB4", [this] { OptionsClicked(); });
  CreateHeadingLabel({40, 150, 540, 20}, u"LB2");
  Portable_ = &CreateRadioButton({60, 190, 540, 16}, u"CB3", [this] { KindClicked(); });
  // The two kinds are one group: the arrow keys move between them.
  Portable_->SetGroupStart(true);
  auto& hint = CreateLabel({79, 212, 500, 48}, u"CB3Hint", true);
  hint.SetEnabled(false);
  Normal_ = &CreateRadioButton({60, 248, 540, 16}, u"CB2", [this] { KindClicked(); });
  // Only the warnings are docked: along the bottom, inside the page's margins.
  SetAlignPadding({40, 20, 40, 20});
}

void TInstallerPageSetup::Localize() {
  TInstallerPage::Localize();
  PathEdit_->SetButtonCaption(Text(u"Browse"));
}

bool TInstallerPageSetup::CanGoNext() {
  // A relative or emptied path is no destination yet.
  return !Installer->DestPath().empty() && uxl::IsFullFolderPath(Installer->DestPath());
}

void TInstallerPageSetup::Prepare() {
  UpdatePage();
}

void TInstallerPageSetup::Shown() {
  PathEdit_->SetFocus();
}

bool TInstallerPageSetup::OtherInstallation() {
  if (Installer->HasOption(ioUpdate)) return false;
  if (Installer->ProductInfo().GetInstalledVersion() >= 1) return true;
  if (Installer->HasOption(ioPortable)) return false;
  std::u16string path;
  return TProductInfoVesk::FindInstallation(path);
}

void TInstallerPageSetup::UpdatePage() {
  Changed();
  TInstallerProductInfo& product = Installer->ProductInfo();
  const bool update = Installer->HasOption(ioUpdate);
  if (!PathTyping_) PathEdit_->SetText(Installer->DestPath());
  Update_->SetChecked(update);
  Update_->SetVisible(product.CanUpdate());
  Backup_->SetChecked(!Installer->HasOption(ioNoBackup));
  Backup_->SetVisible(update);
  const bool installedPortable = update ? product.IsPortableInstalled() : Installer->HasOption(ioPortable);
  const bool portable = installedPortable && !Installer->IsDestInProgramFiles();
  Portable_->SetEnabled(!update);
  Portable_->SetChecked(portable);
  Normal_->SetEnabled(!update);
  Normal_->SetChecked(!portable);

  for (uxl::TUXLValidationLabelControl* warning : Warnings_) Remove(*warning);
  Warnings_.clear();
  const auto keys = SetupWarnings({update, OtherInstallation(), !update && product.IsDestShared()});
  for (const auto key : keys) {
    auto& warning = CreateControl<uxl::TUXLValidationLabelControl>({0, 0, 540, 16}, u"");
    warning.SetFont(8, true);
    warning.SetCaption(Text(key));
    warning.SetAlign(uxl::TAlign::Bottom, {0, 4, 0, 0});
    Warnings_.push_back(&warning);
  }
  Realign();
}

void TInstallerPageSetup::PathEdited() {
  // The edit keeps what the user typed; only the destination follows it.
  PathTyping_ = true;
  try {
    SetPath(PathEdit_->Text());
  } catch (...) {
    PathTyping_ = false;
    throw;
  }
  PathTyping_ = false;
}

void TInstallerPageSetup::SetPath(const std::u16string& path) {
  if (path == Installer->DestPath()) return;
  Installer->SetDestPath(path);
  UpdatePage();
}

void TInstallerPageSetup::Browse() {
  uxl::TUXLShellFolderBrowser browser;
  browser.Folder = Installer->DestPath();
  if (!browser.Execute(Handle())) return;
  SetPath(BrowsedDestPath(browser.Folder, Installer->ProductInfo().GetName()));
}

void TInstallerPageSetup::OptionsClicked() {
  Installer->SetOption(ioNoBackup, !Backup_->Checked());
  Installer->SetOption(ioUpdate, Update_->Checked());
  UpdatePage();
}

void TInstallerPageSetup::KindClicked() {
  TInstallerProductInfo& product = Installer->ProductInfo();
  const bool portable = Portable_->Checked();
  const std::u16string dest = Installer->DestPath();
  const std::u16string defaultPath = product.GetDefaultPath();
  const std::u16string portablePath = product.GetDefaultPortablePath();
  if (const auto moved =
          KindSwitchDestPath({portable, Installer->IsDestInProgramFiles(), dest, defaultPath, portablePath}))
    Installer->SetDestPath(*moved);
  Installer->SetOption(ioPortable, portable);
  UpdatePage();
}

}  // namespace installer
