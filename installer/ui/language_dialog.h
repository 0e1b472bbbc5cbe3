#pragma once
// The setup's language window: the language files of the setup package in
// the toolkit's language dialog.

#include "uxl/ui/language_dialog.h"

#include <string>

namespace installer {

class TInstallerResources;

class TInstallerLanguageDialog : public uxl::TUXLCustomLanguageDialog {
 public:
  explicit TInstallerLanguageDialog(TInstallerResources& resources) : Resources_(resources) {}

  // The language file the run uses: the user's choice in the window, or in an
  // automatic run (no window) the preselection; "English.lng" when the setup
  // has no language files. A TLanguageDialog (language_choice.h).
  static std::u16string SelectLanguageFile(TInstallerResources& resources);

 protected:
  void EnumLanguages(uxl::TUXLIniFile& ini, const TLanguageAdder& adder) override;

 private:
  TInstallerResources& Resources_;
};

}  // namespace installer
