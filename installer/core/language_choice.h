#pragma once
// Which language file a run uses: asked in the language window of an
// interactive run, chosen without a window in an automatic one.

#include <functional>
#include <string>
#include <string_view>

namespace installer {

class TInstallerResources;

// The window that asks the user; returns the chosen language file.
using TLanguageDialog = std::function<std::u16string(TInstallerResources&)>;

// The dialog's choice; in an automatic run (or without a dialog) the file
// preselected for the user's interface language.
std::u16string ChooseLanguageFile(TInstallerResources& resources, const TLanguageDialog& dialog);
// The language file called Name without its extension (case ignored), as
// /LANG=<name> gives it; raises EInstallerRefusedError (ecInvalidCommandLine)
// listing the setup's languages when there is none.
std::u16string LanguageFileByName(TInstallerResources& resources, std::u16string_view name);

}  // namespace installer
