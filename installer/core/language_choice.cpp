#include "installer/core/language_choice.h"

#include "installer/core/installer.h"

namespace installer {

std::function<std::u16string(TInstallerResources&)> LanguageDialog;

std::u16string ChooseLanguageFile(TInstallerResources& resources) {
  if (!Installer->HasOption(ioAuto) && LanguageDialog) return LanguageDialog(resources);
  return u"English.lng";
}

}  // namespace installer
