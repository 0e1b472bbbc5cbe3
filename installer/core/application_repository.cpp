#include "installer/core/application_repository.h"

#include "installer/core/registry_log.h"
#include "installer/core/rollback.h"
#include "installer/core/run_log.h"
#include "uxl/crypto/crc32.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <algorithm>
#include <cstdio>

namespace installer {

namespace {

constexpr std::u16string_view UninstallKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The key name of an entry: the name without blanks. A backslash would make
// the name a path that reaches other keys (an empty last part even names the
// Uninstall key itself, which Unregister would delete whole), so such a name
// gives no key name at all.
std::u16string KeyNameOf(std::u16string_view name) {
  std::u16string key(name);
  key.erase(std::remove(key.begin(), key.end(), u' '), key.end());
  if (key.find(u'\\') != std::u16string::npos) key.clear();
  return key;
}

// The program of a command line: the quoted part when it starts with a quote
// (as the entries this setup writes do), else all of it (as older entries,
// which hold a bare path that may contain blanks).
std::u16string CommandProgram(std::u16string_view commandLine) {
  if (!commandLine.starts_with(u'"')) return std::u16string(commandLine);
  const size_t close = commandLine.find(u'"', 1);
  return std::u16string(commandLine.substr(1, close == std::u16string_view::npos ? close : close - 1));
}

std::u16string Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return std::u16string(text, text + 8);
}

// Every value of the key as it now stands, one line each: what a run wrote
// there, read back.
void LogKeyValues(HKEY key, std::u16string_view path) {
  if (!RunLogOpen()) return;
  for (const auto& value : RegistryValues(key))
    LogLine(u"Registry value HKLM\\" + std::u16string(path) + u" " + value.Name + u" = " +
            FormatRegistryValue(value));
}

// The key name of a copy in Folder that is not the product's first: the
// product's key name and a checksum of the folder, the same for every run
// into that folder whatever the case it is written in.
std::u16string FolderKeyName(std::u16string_view keyName, std::u16string_view folder) {
  const std::u16string upper = uxl::sys::UpperCase(uxl::IncludeTrailingPathDelimiter(folder));
  const uint32_t crc = uxl::CRC32(upper.data(), upper.size() * sizeof(char16_t));
  char text[12];
  std::snprintf(text, sizeof text, "_%08X", crc);
  return std::u16string(keyName) + std::u16string(text, text + 9);
}

}  // namespace

bool TInstallerApplicationRepository::GetInstallPath(std::u16string_view name, std::u16string& folder) {
  folder.clear();
  // The key as Register names it: a product name with blanks has none in its key.
  const uxl::win::UniqueKey key =
      uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + KeyNameOf(name));
  if (!key) return false;
  folder = uxl::IncludeTrailingPathDelimiter(uxl::RegistryReadString(key.get(), u"InstallPath"));
  if (!uxl::DirectoryExists(folder))
    folder = uxl::ExtractFilePath(CommandProgram(uxl::RegistryReadString(key.get(), u"UninstallString")));
  if (!uxl::DirectoryExists(folder))
    folder = uxl::ExtractFilePath(uxl::RegistryReadString(key.get(), u"DisplayIcon"));
  return uxl::DirectoryExists(folder);
}

bool TInstallerApplicationRepository::Register(std::u16string_view name, std::u16string_view uninstallerPath,
                                               std::u16string_view version, std::u16string_view publisher,
                                               std::u16string_view homePage) {
  return WriteEntry(KeyNameOf(name), name, uninstallerPath, version, publisher, homePage);
}

bool TInstallerApplicationRepository::WriteEntry(const std::u16string& keyName, std::u16string_view name,
                                                 std::u16string_view uninstallerPath,
                                                 std::u16string_view version, std::u16string_view publisher,
                                                 std::u16string_view homePage, uint64_t installedBytes) {
  if (keyName.empty()) return false;
  JournalRegistryKey(std::u16string(UninstallKey) + keyName);
  const uxl::win::UniqueKey key =
      uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + keyName, true);
  if (!key) return false;
  // A value that cannot be written leaves the entry less complete, not unusable.
  const HKEY k = key.get();
  uxl::RegistryWriteInteger(k, u"NoModify", 1);
  uxl::RegistryWriteInteger(k, u"NoRepair", 1);
  uxl::RegistryWriteString(k, u"DisplayIcon", uninstallerPath);
  uxl::RegistryWriteString(k, u"DisplayName", name);
  uxl::RegistryWriteString(k, u"DisplayVersion", version);
  uxl::RegistryWriteString(k, u"InstallDate", Today());
  uxl::RegistryWriteString(k, u"InstallPath", uxl::ExtractFilePath(uninstallerPath));
  // The standard name of the folder, which deployment tools and the system read.
  uxl::RegistryWriteString(k, u"InstallLocation", uxl::ExtractFilePath(uninstallerPath));
  uxl::RegistryWriteString(k, u"Publisher", publisher);
  if (installedBytes != 0)
    uxl::RegistryWriteInteger(
        k, u"EstimatedSize",
        static_cast<uint32_t>(std::min<uint64_t>((installedBytes + 1023) / 1024, UINT32_MAX)));
  // Quoted, as Windows expects a command line: below "C:\Program Files\" an
  // unquoted path would make the system try "C:\Program.exe" first.
  std::u16string command(1, u'"');
  command.append(uninstallerPath);
  command.push_back(u'"');
  uxl::RegistryWriteString(k, u"UninstallString", command);
  // What a deployment tool runs to remove the product without a window.
  uxl::RegistryWriteString(k, u"QuietUninstallString", command + u" /AUTO /SILENT");
  uxl::RegistryWriteString(k, u"URLInfoAbout", homePage);
  LogKeyValues(k, std::u16string(UninstallKey) + keyName);
  return true;
}

std::u16string TInstallerApplicationRepository::InstallationKeyName(std::u16string_view name,
                                                                    std::u16string_view folder) {
  const std::u16string main = KeyNameOf(name);
  if (main.empty()) return main;
  std::u16string registered;
  const bool exists = GetInstallPath(main, registered);
  if (!exists || uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(registered), folder) ||
      !uxl::FileExists(uxl::IncludeTrailingPathDelimiter(registered) + u"Uninstall.exe"))
    return main;
  return FolderKeyName(main, folder);
}

bool TInstallerApplicationRepository::RegisterInstallation(
    std::u16string_view name, std::u16string_view uninstallerPath, std::u16string_view version,
    std::u16string_view publisher, std::u16string_view homePage, uint64_t installedBytes) {
  const std::u16string folder = uxl::ExtractFilePath(uninstallerPath);
  const std::u16string main = KeyNameOf(name);
  const std::u16string keyName = InstallationKeyName(name, folder);
  if (keyName.empty()) return false;
  // A copy that had to take an entry of its own shows its folder, so that the
  // user can tell the copies apart in the list.
  const bool own = keyName != main;
  std::u16string displayName(name);
  if (own) displayName += u" (" + folder.substr(0, folder.size() - 1) + u")";
  if (!WriteEntry(keyName, displayName, uninstallerPath, version, publisher, homePage, installedBytes))
    return false;
  // The other of the two names, when it was this folder's before, would
  // remove the same copy a second time.
  const std::u16string other = own ? main : FolderKeyName(main, folder);
  std::u16string registered;
  if (GetInstallPath(other, registered) &&
      uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(registered), folder))
    Unregister(other);
  return true;
}

bool TInstallerApplicationRepository::UnregisterInstallation(std::u16string_view name,
                                                             std::u16string_view folder) {
  const std::u16string main = KeyNameOf(name);
  if (main.empty()) return false;
  bool deleted = false;
  for (const std::u16string& keyName : {main, FolderKeyName(main, folder)}) {
    std::u16string registered;
    GetInstallPath(keyName, registered);
    if (!registered.empty() && uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(registered), folder))
      deleted = Unregister(keyName) || deleted;
  }
  return deleted;
}

bool TInstallerApplicationRepository::Unregister(std::u16string_view name) {
  const std::u16string keyName = KeyNameOf(name);
  if (keyName.empty()) return false;
  JournalRegistryKey(std::u16string(UninstallKey) + keyName);
  const bool deleted = uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + keyName);
  if (deleted) LogLine(u"Deleted the registry key HKLM\\" + std::u16string(UninstallKey) + keyName);
  return deleted;
}

}  // namespace installer
