#pragma once
// The product's entry in the system's list of installed programs
// (HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall,
// native registry view). Failures are results, never exceptions.

#include <string>
#include <string_view>

namespace installer {

class TInstallerApplicationRepository {
 public:
  TInstallerApplicationRepository() = delete;

  // The folder of the entry Name (used as given): "InstallPath", else the
  // folder of "UninstallString", else of "DisplayIcon"; true when that folder
  // exists. Folder keeps the last candidate tried.
  static bool GetInstallPath(std::u16string_view name, std::u16string& folder);
  // Writes the entry under Name without blanks; false when that key name is
  // empty or not a single key name, or the key cannot be opened or created.
  static bool Register(std::u16string_view name, std::u16string_view uninstallerPath,
                       std::u16string_view version, std::u16string_view publisher,
                       std::u16string_view homePage);
  // Deletes the entry under Name without blanks with all its subkeys; true when it is gone.
  static bool Unregister(std::u16string_view name);
};

}  // namespace installer
