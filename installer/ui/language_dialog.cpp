#include "installer/ui/language_dialog.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/language_list.h"
#include "installer/core/resources.h"
#include "uxl/fileformats/string_list.h"

namespace installer {

void TInstallerLanguageDialog::EnumLanguages(uxl::TUXLIniFile& ini, const TLanguageAdder& adder) {
  EnumLanguageFiles(Resources_, ini, adder);
}

std::u16string TInstallerLanguageDialog::SelectLanguageFile(TInstallerResources& resources) {
  TInstallerLanguageDialog dialog(resources);
  dialog.Populate();
  // Leaving the window leaves the setup, before it has changed anything. A
  // damaged product package closes it too: that is reported as the failure.
  if (!Installer->HasOption(ioAuto) && !dialog.ShowModal() && !Installer->ReportProductFailure())
    throw EInstallerUserExit();
  const int index = dialog.SelectedIndex();
  return index < 0 ? std::u16string(u"English.lng") : resources.Languages().Strings(index);
}

}  // namespace installer
