#pragma once
// The installer script "Install.xml": what the setup installs, runs, links and
// shows as licence, and the product's settings.

#include "installer/script/script_group.h"
#include "uxl/fileformats/string_list.h"

#include <string>
#include <string_view>

namespace uxl {
class TStream;
class TUXLXMLNode;
}  // namespace uxl

namespace installer {

class TInstallerScript {
 public:
  TInstallerScript();
  TInstallerScript(const TInstallerScript&) = delete;
  TInstallerScript& operator=(const TInstallerScript&) = delete;
  virtual ~TInstallerScript() = default;

  // Fills the groups and settings from the script's root element; groups append.
  void Load(const uxl::TUXLXMLNode& root);
  // Reads a script document in any XML form and loads its first element.
  // Errors of the XML layer propagate.
  void LoadFromStream(uxl::TStream& stream);
  // The value of the last setting of that name (case ignored); empty when none.
  std::u16string GetSetting(std::u16string_view name) const;

  TInstallerScriptGroup Actions;
  TInstallerScriptGroup Components;
  TInstallerScriptGroup License;
  uxl::TUXLStringList Settings;
  TInstallerScriptGroup Shortcuts;
};

}  // namespace installer
