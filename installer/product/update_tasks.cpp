#include "installer/product/update_tasks.h"

#include "installer/product/action_integrate.h"

#include "installer/core/active_x.h"
#include "installer/core/application_repository.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/run_log.h"
#include "installer/product/action_integrate.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <string>
#include <vector>

namespace installer {

namespace {

constexpr std::u16string_view ShellMenuLibraries[] = {u"System\\vesk_menu32.dll", u"System\\vesk_menu64.dll"};
// Versions below 4000 registered themselves as "Vesk3".
constexpr std::u16string_view OldUninstallEntries[] = {u"Vesk3", u"Vesk"};
constexpr std::u16string_view ShortcutName = u"Vesk";
constexpr std::u16string_view OldShortcutName = u"Vesk3";
constexpr int32_t FirstVersionWithoutOldShortcuts = 4000;

// The shell answers with the temporary folder for a folder it cannot resolve:
// then there is nothing of ours below it to remove.
std::u16string SpecialFolder(int csidl) {
  const std::u16string folder = uxl::GetSpecialFolder(csidl);
  try {
    if (uxl::sys::SameText(folder, uxl::GetTempFolder())) return {};
  } catch (...) {
    // Without a temporary folder the answer cannot be one.
  }
  return folder;
}

// A link is the installation's when it leads into the destination; anything
// else in a folder of the product's name (the user's own notes, a link to
// another copy) is not.
bool LeadsIntoDestination(const std::u16string& link) {
  const std::u16string& dest = Installer->DestPath();
  return !dest.empty() && uxl::sys::StartsText(uxl::GetShortcutTarget(link), dest);
}

// The installation's links in Folder and below; each folder goes only when
// that leaves it empty.
void RemoveLinksIn(const std::u16string& folder) {
  if (!uxl::DirectoryExists(folder) || uxl::IsLink(folder)) return;
  std::vector<std::u16string> links, subfolders;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(folder, u"", uxl::fksAll, info)) {
    do {
      if (info.Kind == uxl::fkFolder)
        subfolders.push_back(info.FullPath() + u"\\");
      else if (uxl::sys::SameText(uxl::ExtractFileExt(info.FileName), u".lnk"))
        links.push_back(info.FullPath());
    } while (uxl::FindNext(info));
  }
  for (const auto& link : links)
    if (LeadsIntoDestination(link)) DeleteFileOrSchedule(link);
  for (const auto& subfolder : subfolders) RemoveLinksIn(subfolder);
  if (!uxl::IsShellFolder(folder) && uxl::RemoveEmptyFolder(folder)) LogLine(u"Deleted the folder " + folder);
}

void DeleteTree(std::u16string_view parent, std::u16string_view name) {
  if (parent.empty()) return;
  RemoveLinksIn(std::u16string(parent) + std::u16string(name) + u"\\");
}

void DeleteLink(std::u16string_view parent, std::u16string_view name) {
  if (parent.empty()) return;
  const std::u16string link = std::u16string(parent) + std::u16string(name) + u".lnk";
  if (uxl::FileExists(link) && LeadsIntoDestination(link)) DeleteFileOrSchedule(link);
}

}  // namespace

void TInstallerUpdateTaskRemoveShellMenu::Execute(uxl::TUXLStringList*) {
  for (const auto name : ShellMenuLibraries) {
    const std::u16string library = Installer->DestPath() + std::u16string(name);
    if (!uxl::FileExists(library)) continue;
    TInstallerActiveX::Unregister(library);
    DeleteFileOrSchedule(library);
  }
}

void TInstallerUpdateTaskRemoveUninstallInfo::Execute(uxl::TUXLStringList*) {
  for (const auto name : OldUninstallEntries) {
    std::u16string folder;
    if (TInstallerApplicationRepository::GetInstallPath(name, folder) && !Installer->DestPath().empty() &&
        uxl::sys::StartsText(uxl::IncludeTrailingPathDelimiter(folder), Installer->DestPath()))
      TInstallerApplicationRepository::Unregister(name);
  }
}

void TInstallerUpdateTaskRemoveShortcuts::RemoveShortcuts(std::u16string_view name) {
  DeleteLink(SpecialFolder(CSIDL_DESKTOP), name);
  DeleteLink(SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), name);
  DeleteTree(SpecialFolder(CSIDL_STARTMENU), name);
  DeleteTree(SpecialFolder(CSIDL_COMMON_PROGRAMS), name);
  DeleteTree(SpecialFolder(CSIDL_COMMON_STARTMENU), name);
}

void TInstallerUpdateTaskRemoveShortcuts::Execute(uxl::TUXLStringList*) {
  RemoveShortcuts(ShortcutName);
  if (Installer->ProductInfo().GetInstalledVersion() < FirstVersionWithoutOldShortcuts)
    RemoveShortcuts(OldShortcutName);
}

std::u16string TInstallerUpdateTaskRemoveFromRegistry::CommandLine(std::u16string_view folder) {
  // Quoted: in "C:\Program Files\Vesk\" the program would otherwise see
  // "Files\Vesk\Elevator.exe" as an unknown switch and remove nothing.
  std::u16string commandLine;
  commandLine.reserve(folder.size() + 24);
  commandLine += u'"';
  commandLine += folder;
  commandLine += u"Elevator.exe\" /REG=U";
  return commandLine;
}

void TInstallerUpdateTaskRemoveFromRegistry::Execute(uxl::TUXLStringList*) {
  // A missing or failing program leaves nothing the uninstaller could do instead.
  const TRegistryChangeLog changes = WatchIntegrationRegistry();
  static_cast<void>(RunAndWait(CommandLine(Installer->DestPath())));
  changes.LogChanges();
  // Only this copy's entry: a copy of the product in another folder keeps its own.
  TInstallerApplicationRepository::UnregisterInstallation(Installer->ProductInfo().GetName(),
                                                          Installer->DestPath());
}

}  // namespace installer
