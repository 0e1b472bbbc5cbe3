#include "installer/core/language_choice.h"

#include "installer/core/installer.h"
#include "installer/core/language_list.h"

namespace installer {

std::u16string ChooseLanguageFile(TInstallerResources& resources, const TLanguageDialog& dialog) {
  if (!Installer->HasOption(ioAuto) && dialog) return dialog(resources);
  // Without a window the preselection decides, as it would in the window.
  return SelectDefaultLanguageFile(resources, UserDefaultUILanguage());
}

}  // namespace installer
