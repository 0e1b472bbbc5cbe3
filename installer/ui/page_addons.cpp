#include "installer/ui/page_addons.h"

#include "installer/core/installer.h"
#include "installer/core/resource_image.h"
#include "installer/core/resources.h"
#include "installer/product/action_addons_install.h"
#include "installer/ui/palette.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/ui/button.h"
#include "uxl/ui/formatted_label_control.h"
#include "uxl/ui/image.h"
#include "uxl/ui/label.h"

namespace installer {

namespace {

constexpr std::u16string_view Section = u"Common";

}  // namespace

TInstallerPageAddons::TInstallerPageAddons() : Data_(std::make_unique<uxl::TUXLStringList>()) {
  // A file of the setup package: the page is made with the wizard, which
  // does not wait for the product package.
  TInstallerResources& resources = Installer->Resources();
  Data_->LoadFromStream(*resources.OpenSetupFile(TInstallerActionAddonsInstall::DescriptionFile), nullptr);
  Image_ = LoadImage(resources, Data_->Values(u"I0"));
}

TInstallerPageAddons::~TInstallerPageAddons() = default;

void TInstallerPageAddons::CreateControls() {
  TInstallerPage::CreateControls();
  CreateLabel({40, 30, 300, 40}, u"L0", true);
  const auto save = [this] { Save(); };
  Viewer_ = &CreateCheckBox({60, 100, 500, 17}, u"CB1", save);
  Extensions_ = &CreateCheckBox({60, 120, 500, 17}, u"CB2", save);
  Shortcuts_ = &CreateCheckBox({60, 140, 500, 17}, u"CB3", save);
  Maker_ = &CreateControl<uxl::TUXLFormattedLabelControl>({40, 280, 500, 20}, u"");
  MoreInfo_ = &CreateControl<uxl::TUXLFormattedLabelControl>({40, 310, 550, 50}, u"");
  for (auto* label : {Maker_, MoreInfo_}) label->SetColors(Palette().Text, Palette().PageBackground1);
}

void TInstallerPageAddons::Localize() {
  TInstallerPage::Localize();
  // The maker and the links come from the data file, the words around them
  // from the language.
  Maker_->SetCaption(FormatAddonsText(Text(u"L1"), {Data_->Values(u"L0")}));
  MoreInfo_->SetCaption(FormatAddonsText(Text(u"L2"), {Data_->Values(u"L1"), Data_->Values(u"L2")}));
}

void TInstallerPageAddons::Paint(HDC dc, const RECT& client) {
  TInstallerPage::Paint(dc, client);
  if (!Image_) return;
  // At its own size for the page's scale, against the top and 10 px from the right.
  const int width = Scale().Apply(Image_->Width());
  const int height = Scale().Apply(Image_->Height());
  const int right = client.right - Scale().Apply(10);
  Image_->Draw(dc, {right - width, 0, right, height});
}

void TInstallerPageAddons::Prepare() {
  uxl::TUXLIniFile& settings = Installer->Settings();
  Viewer_->SetChecked(settings.ReadBool(Section, u"AddonsViewer", true));
  Shortcuts_->SetChecked(settings.ReadBool(Section, u"AddonsShortcuts", true));
  Extensions_->SetChecked(settings.ReadBool(Section, u"AddonsExtensions", true));
  Save();
}

void TInstallerPageAddons::Save() {
  uxl::TUXLIniFile& settings = Installer->Settings();
  settings.WriteBool(Section, u"AddonsViewer", Viewer_->Checked());
  settings.WriteBool(Section, u"AddonsExtensions", Extensions_->Checked());
  settings.WriteBool(Section, u"AddonsShortcuts", Shortcuts_->Checked());
}

}  // namespace installer
