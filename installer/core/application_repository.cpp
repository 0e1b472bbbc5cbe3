#include "installer/core/application_repository.h"

#include "installer/core/registry_log.h"
#include "installer/core/rollback.h"
#include "installer/core/run_log.h"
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
  const std::u16string keyName = KeyNameOf(name);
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
  uxl::RegistryWriteString(k, u"Publisher", publisher);
  // Quoted, as Windows expects a command line: below "C:\Program Files\" an
  // unquoted path would make the system try "C:\Program.exe" first.
  std::u16string command(1, u'"');
  command.append(uninstallerPath);
  command.push_back(u'"');
  uxl::RegistryWriteString(k, u"UninstallString", command);
  uxl::RegistryWriteString(k, u"URLInfoAbout", homePage);
  LogKeyValues(k, std::u16string(UninstallKey) + keyName);
  return true;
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
