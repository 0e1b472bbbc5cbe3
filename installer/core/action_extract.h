#pragma once
// Puts the product's files onto the disk and leaves behind what the
// uninstaller needs: "Uninstall.exe", its data file with "Uninstall.ini", and
// (unless portable) the product's entry in the list of installed programs.

#include "installer/core/action.h"

#include <string_view>
#include <vector>

namespace installer {

class TInstallerActionExtract : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionExtract";

  void Execute() override;

  // Writes "Uninstall.exe", its data file and the registry entry for the
  // destination Dest (ending with a backslash) and the extracted Files.
  static void WriteUninstallData(std::u16string_view dest,
                                 const std::vector<const TInstallerScriptFile*>& files);
};

}  // namespace installer
