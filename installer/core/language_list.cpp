/*
 * Reads the setup package's language files one at a time into one shared ini object and hands each
 * to the language list. The list's preselection for the user's interface language then gives the
 * default file.
 */
#include "installer/core/language_list.h"

#include "installer/core/resources.h"
#include "installer/package/reader.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/mui/language_list.h"
#include "uxl/sys/win32/win.h"

#include <memory>

namespace installer {

void EnumLanguageFiles(TInstallerResources& resources, uxl::TUXLIniFile& ini,
                       const std::function<void(int index)>& adder) {
  uxl::TUXLStringList& languages = resources.Languages();
  for (int i = 0; i < languages.Count(); ++i) {
    std::unique_ptr<uxl::TStream> stream;
    // When Extract fails, the package lacks that name, so the file is skipped and its index never
    // reaches Adder.
    if (!resources.SetupPackage().Extract(languages.Strings(i), stream)) continue;
    ini.LoadFromStream(*stream);
    adder(i);
  }
}

int32_t UserDefaultUILanguage() {
  return static_cast<int32_t>(::GetUserDefaultUILanguage());
}

std::u16string SelectDefaultLanguageFile(TInstallerResources& resources, int32_t userLangId) {
  uxl::TUXLLanguageList list;
  uxl::TUXLIniFile ini;
  // AddFile must take what it needs from the ini within the callback, since the next file loaded
  // replaces its content.
  EnumLanguageFiles(resources, ini, [&](int index) { list.AddFile(ini, index); });
  list.SelectDefault(userLangId);
  const int index = list.SelectedIndex();
  return index < 0 ? std::u16string(u"English.lng") : resources.Languages().Strings(index);
}

}  // namespace installer
