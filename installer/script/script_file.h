#pragma once
// One entry of a group of the installer script: a file, a program to run, a
// shortcut or a licence.

#include <string>
#include <string_view>
#include <vector>

namespace installer {

class TInstallerScriptFile {
 public:
  // A path or command line; may hold the installer's variables ($DEST, ...).
  std::u16string Name;
  // The entry element's text.
  std::u16string Value;
  // Empty: any language.
  std::u16string LangFamily;
  // Attributes of the entry the setup does not read (a misspelt "lang-family").
  std::vector<std::string> UnknownAttributes;

  // The name in the package: Value ("/" read as "\"), or when it is empty the
  // file-name part of Name (after the last ':', '\' or '/').
  std::u16string TargetName() const;
  // LangFamily is empty or equals Family (letter case ignored by the locale).
  bool MatchesLangFamily(std::u16string_view family) const;
};

}  // namespace installer
