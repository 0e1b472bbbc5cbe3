#include "installer/product/action_uninstall_files.h"

#include "installer/core/file_helpers.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_files.h"
#include "installer/product/profile_helper.h"
#include "installer/product/setup_helper.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/text/logical_order.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/user_accounts.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace installer {

namespace {

constexpr std::u16string_view CommonSection = u"Common";
constexpr std::u16string_view SystemSection = u"System";
constexpr std::u16string_view BackupFolder = u"!Backup\\";
constexpr std::u16string_view BackupArchives = u"z Before install ";
constexpr std::u16string_view PortableProfileFolder = u"Profile\\";

// Every subfolder below Folder, each after its own subfolders, siblings in
// natural order. Folders with the system attribute and links are not entered.
void AddSubfolders(const std::u16string& folder, TUninstallFolderList& folders) {
  std::vector<std::u16string> names;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(folder, u"", uxl::fksFolders, info)) {
    do
      if (!(info.Attributes() & FILE_ATTRIBUTE_REPARSE_POINT)) names.push_back(info.FileName);
    while (uxl::FindNext(info));
  }
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return uxl::CompareLogical(a, b) < 0; });
  for (const auto& name : names) {
    const std::u16string path = folder + name + u"\\";
    AddSubfolders(path, folders);
    folders.push_back({path, true});
  }
}

void AddOnce(TUninstallFolderList& folders, TUninstallFolder folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end())
    folders.push_back(std::move(folder));
}

}  // namespace

bool TInstallerActionUninstallFiles::IsUserModeInstalled() {
  uxl::TUXLIniFile config(Installer->DestPath() + std::u16string(product_files::ConfigFile));
  return config.ReadBool(SystemSection, u"UserMode", false);
}

bool TInstallerActionUninstallFiles::RemoveBackupsChosen() {
  return Settings().ReadBool(CommonSection, u"RemoveBackups", Installer->HasOption(ioAuto));
}

bool TInstallerActionUninstallFiles::RemoveContentChosen() {
  return Settings().ReadBool(CommonSection, u"RemoveContent", false);
}

TUninstallFolderList TInstallerActionUninstallFiles::BuildFolderList() {
  const std::u16string& dest = Installer->DestPath();
  TUninstallFolderList folders;
  AddSubfolders(dest, folders);
  const bool removeBackups = RemoveBackupsChosen();
  if (removeBackups) folders.push_back({dest + std::u16string(BackupFolder), false});
  if (RemoveContentChosen()) {
    folders.push_back({removeBackups ? dest : dest + std::u16string(PortableProfileFolder), false});
    AddUserProfiles(folders);
  }
  return folders;
}

TUninstallFolderList TInstallerActionUninstallFiles::BuildSharedFolderList(uxl::TUXLStringList& files) {
  const std::u16string& dest = Installer->DestPath();
  // The folders on the way from each file up to the destination; a folder
  // sorts before the folders inside it, so the list is walked backwards.
  uxl::TUXLStringList held;
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string file = files.Strings(i);
    if (!uxl::sys::StartsText(file, dest)) continue;
    for (std::u16string folder = uxl::ExtractFilePath(file); folder.size() > dest.size();
         folder = uxl::ExtractFilePath(folder.substr(0, folder.size() - 1)))
      held.Add(folder);
  }
  if (RemoveBackupsChosen()) {
    // Only the setup's own archives: a folder of that name may have been the user's.
    uxl::TUXLFindFileInfo info;
    if (uxl::FindFirst(dest + std::u16string(BackupFolder), u"*.zip;", uxl::fksFiles, info)) {
      do
        if (uxl::sys::StartsText(info.FileName, BackupArchives)) files.Add(info.FullPath());
      while (uxl::FindNext(info));
    }
    held.Add(dest + std::u16string(BackupFolder));
  }
  held.Sort();
  TUninstallFolderList folders;
  for (int i = held.Count() - 1; i >= 0; --i) AddOnce(folders, {held.Strings(i), true});
  if (RemoveContentChosen()) {
    // A folder named "Profile" beside a per-user installation is not ours.
    if (!IsUserModeInstalled()) folders.push_back({dest + std::u16string(PortableProfileFolder), false});
    AddUserProfiles(folders);
  }
  // Last of the files: the configuration would otherwise mark the user's
  // folder as an installation, and tells whether the profiles went.
  files.Add(dest + std::u16string(product_files::ConfigFile));
  folders.push_back({dest, true});
  return folders;
}

void TInstallerActionUninstallFiles::AddUserProfiles(TUninstallFolderList& folders) {
  if (!IsUserModeInstalled()) return;
  uxl::TUXLUserAccountInfoList accounts;
  uxl::TUXLUserAccounts::Populate(accounts);
  for (const auto& account : accounts)
    folders.push_back({TInstallerProfileHelper::GetProfilePath(account.get()), false});
}

std::vector<std::u16string> TInstallerActionUninstallFiles::AllowedRoots() {
  TInstallerResources& resources = Resources();
  std::vector<std::u16string> roots = {uxl::GetTempFolder(), resources.DesktopDir(), resources.StartMenuDir(),
                                       resources.ProgramFilesDir()};
  for (auto& root : roots) root = uxl::IncludeTrailingPathDelimiter(root);
  return roots;
}

void TInstallerActionUninstallFiles::BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                                   const std::vector<std::u16string>& allowedRoots,
                                                   uxl::TUXLStringList& files) {
  for (const auto& file : RecordedFiles(record, destPath, allowedRoots)) files.Add(file);
}

void TInstallerActionUninstallFiles::Remove(const uxl::TUXLStringList& files,
                                            const TUninstallFolderList& folders) {
  const int total = files.Count() + static_cast<int>(folders.size());
  int done = 0;
  for (int i = 0; i < files.Count(); ++i) {
    ++done;
    DeleteFileOrSchedule(files.Strings(i));
    SetProgress(done * 100 / total);
  }
  for (const TUninstallFolder& folder : folders) {
    ++done;
    TSetupHelper::DeletePath(folder.Path, folder.OnlyIfEmpty);
    SetProgress(done * 100 / total);
  }
}

void TInstallerActionUninstallFiles::Execute() {
  const std::u16string& dest = Installer->DestPath();
  uxl::TUXLIniFile record;
  record.LoadFromStream(*Resources().OpenFile(RecordFileName));
  uxl::TUXLStringList files;
  BuildFileList(record, dest, AllowedRoots(), files);
  TUninstallFolderList folders =
      IsSharedFolderRecord(record) ? BuildSharedFolderList(files) : BuildFolderList();
  // A folder outside the destination goes only when it held a file of ours
  // and nothing else is left in it.
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string file = files.Strings(i);
    if (!uxl::sys::StartsText(file, dest) && uxl::FileExists(file))
      AddOnce(folders, {uxl::ExtractFilePath(file), true});
  }
  ShowStatus(GetText(u"A9"));
  Remove(files, folders);
  ForgetInstallation();
}

void TInstallerActionUninstallFiles::ForgetInstallation() {
  // A configuration left for the user no longer describes an installation: a
  // later setup must not take this folder for one and clear it as its own.
  const std::u16string file = Installer->DestPath() + std::u16string(product_files::ConfigFile);
  if (!uxl::FileExists(file)) return;
  uxl::TUXLIniFile config(file);
  if (config.DeleteSection(SystemSection)) static_cast<void>(config.UpdateFile());
}

}  // namespace installer
