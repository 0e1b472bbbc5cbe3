/*
 * Picks the language file a run uses. The dialog asks the user unless the run is automatic or no
 * dialog is given; otherwise the file preselected for the user's interface language is taken. A
 * name from the command line is matched against the setup's language files, ignoring case and
 * extension.
 */
#include "installer/core/language_choice.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/language_list.h"
#include "installer/core/program_entry.h"
#include "installer/core/resources.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/path.h"

namespace installer {

std::u16string ChooseLanguageFile(TInstallerResources& resources, const TLanguageDialog& dialog) {
  if (!Installer->HasOption(ioAuto) && dialog) return dialog(resources);
  // Without a window the preselection decides, as it would in the window.
  return SelectDefaultLanguageFile(resources, UserDefaultUILanguage());
}

std::u16string LanguageFileByName(TInstallerResources& resources, std::u16string_view name) {
  std::u16string known;
  uxl::TUXLStringList& languages = resources.Languages();
  for (int i = 0; i < languages.Count(); ++i) {
    const std::u16string file = languages.Strings(i);
    const std::u16string fileName = uxl::ExtractFileNameWithoutExt(file);
    if (uxl::sys::SameText(fileName, name)) return file;
    // Builds a comma-separated list of the names without extension for the refusal's message; it
    // is thrown only after every file has been compared.
    known += (known.empty() ? u"" : u", ") + fileName;
  }
  throw EInstallerRefusedError(
      u"This setup has no language \"" + std::u16string(name) + u"\". Languages it has: " + known + u".",
      ecInvalidCommandLine);
}

}  // namespace installer
