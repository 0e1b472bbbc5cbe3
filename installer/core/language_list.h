#pragma once
// The languages a setup offers: the language files of the setup package, read
// one after the other for the language list (uxl/mui/language_list.h). The
// language window shows the list; an automatic run takes its preselection.

#include <cstdint>
#include <functional>
#include <string>

namespace uxl {
class TUXLIniFile;
}

namespace installer {

class TInstallerResources;

// Loads every file of the resources' Languages that the setup package holds
// into Ini (replacing its content) and calls Adder with the file's position
// in Languages; names the package does not hold are skipped.
void EnumLanguageFiles(TInstallerResources& resources, uxl::TUXLIniFile& ini,
                       const std::function<void(int index)>& adder);

// The full language identifier of the user's interface language (1049 for Russian).
int32_t UserDefaultUILanguage();
// The language file preselected for UserLangId; "English.lng" when the setup
// offers none.
std::u16string SelectDefaultLanguageFile(TInstallerResources& resources, int32_t userLangId);

}  // namespace installer
