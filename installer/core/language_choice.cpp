#include "installer/core/language_choice.h"

#include "installer/core/installer.h"
#include "installer/core/language_list.h"

namespace installer {

std::function<std::u16string(TInstallerResources&)> LanguageDialog;

std::u16string ChooseLanguageFile(TInstallerResources& resources) {
  if (!Installer->HasOption(ioAuto) && LanguageDialog) return LanguageDialog(resources);
  // Without a window the preselection decides, as it would in the window.
  return SelectDefaultLanguageFile(resources, UserDefaultUILanguage());
}

}  // namespace installer
