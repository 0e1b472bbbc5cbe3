#pragma once
// The product's entry in the system's list of installed programs
// (HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall,
// native registry view). Failures are results, never exceptions.

#include <cstdint>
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

  // Copies of the product in several folders each keep an entry of their
  // own: the first takes the product's entry, a copy in another folder an
  // entry whose key name adds a checksum of its folder (and whose displayed
  // name adds the folder). The key name an installation in Folder (with its
  // trailing "\") uses: the product's while that entry is free, names Folder,
  // or names a folder without an uninstaller.
  static std::u16string InstallationKeyName(std::u16string_view name, std::u16string_view folder);
  // Register under InstallationKeyName of the uninstaller's folder; an entry
  // of the folder's own left from before under the other name goes.
  // InstalledBytes (the size of the installed files) becomes "EstimatedSize"
  // in KiB, as the system's list and deployment tools show it; 0 writes none.
  static bool RegisterInstallation(std::u16string_view name, std::u16string_view uninstallerPath,
                                   std::u16string_view version, std::u16string_view publisher,
                                   std::u16string_view homePage, uint64_t installedBytes = 0);
  // Deletes the entries of the product that name Folder, and only those: the
  // entry of a copy in another folder stays. True when one was deleted.
  static bool UnregisterInstallation(std::u16string_view name, std::u16string_view folder);

 private:
  static bool WriteEntry(const std::u16string& keyName, std::u16string_view name,
                         std::u16string_view uninstallerPath, std::u16string_view version,
                         std::u16string_view publisher, std::u16string_view homePage,
                         uint64_t installedBytes = 0);
};

}  // namespace installer
