/*
 * Lets the user choose the shortcuts and the shell integration. Five boxes are each bound by index
 * to one key of the "Integration" section. Prepare only reads the keys; any box click writes all
 * five back.
 */
#include "installer/ui/page_integration.h"

#include "installer/core/installer.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/ui/button.h"
#include "uxl/ui/label.h"

namespace installer {

namespace {

constexpr std::u16string_view Section = u"Integration";
// The key of CB1 to CB5.
constexpr std::array<std::u16string_view, 5> Keys = {u"ShortcutDesktop", u"ShortcutStartMenu",
                                                     u"AssociateWithFiles", u"IntegrateToWindows",
                                                     u"RegisterContextMenu"};

}  // namespace

bool TInstallerPageIntegration::IsAvailable() {
  // Shown only when the run is neither portable nor an update.
  return !Installer->HasOption(ioPortable) && !Installer->HasOption(ioUpdate);
}

void TInstallerPageIntegration::CreateControls() {
  TInstallerPage::CreateControls();
  const auto save = [this] { Save(); };
  CreateHeadingLabel({40, 30, 540, 20}, u"LB1");
  // Boxes_ follows the keys' order, not the layout. CB4 is placed above CB3 on screen, yet it
  // stays at index 3 and CB3 at index 2.
  Boxes_[0] = &CreateCheckBox({60, 70, 540, 16}, u"CB1", save);
  Boxes_[1] = &CreateCheckBox({60, 90, 540, 16}, u"CB2", save);
  CreateHeadingLabel({40, 120, 540, 20}, u"LB2");
  Boxes_[3] = &CreateCheckBox({60, 160, 540, 16}, u"CB4", save);
  CreateLabel({79, 180, 540, 48}, u"CB4Hint", true).SetSecondary(true);
  Boxes_[2] = &CreateCheckBox({60, 230, 540, 16}, u"CB3", save);
  Boxes_[4] = &CreateCheckBox({60, 250, 540, 16}, u"CB5", save);
}

void TInstallerPageIntegration::Prepare() {
  // Read only: untouched choices stay unwritten, so the actions keep their defaults.
  const bool byDefault = !Installer->HasOption(ioPortable);
  // Boxes_[i] pairs with Keys[i]. A key never written gives the default: checked unless the run is
  // portable.
  for (size_t i = 0; i < Keys.size(); ++i)
    Boxes_[i]->SetChecked(Installer->Settings().ReadBool(Section, Keys[i], byDefault));
}

void TInstallerPageIntegration::Save() {
  // One click writes every key, so after any change all five are set.
  for (size_t i = 0; i < Keys.size(); ++i)
    Installer->Settings().WriteBool(Section, Keys[i], Boxes_[i]->Checked());
}

}  // namespace installer
