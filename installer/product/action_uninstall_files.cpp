#include "installer/product/action_uninstall_files.h"

#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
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
constexpr std::u16string_view RecordSection = u"Uninstall";
constexpr std::u16string_view BackupFolder = u"!Backup\\";
constexpr std::u16string_view PortableProfileFolder = u"Profile\\";

// Every subfolder below Folder, each after its own subfolders, siblings in
// natural order. Folders with the system attribute are not entered.
void AddSubfolders(const std::u16string& folder, TUninstallFolderList& folders) {
  std::vector<std::u16string> names;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(folder, u"", uxl::fksFolders, info)) {
    do names.push_back(info.FileName);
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

bool IsFullPath(std::u16string_view path) {
  return !uxl::ExtractFileDrive(path).empty();
}

}  // namespace

bool TInstallerActionUninstallFiles::IsUserModeInstalled() {
  uxl::TUXLIniFile config(Installer->DestPath() + u"Vesk.ini");
  return config.ReadBool(u"System", u"UserMode", false);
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
    if (IsUserModeInstalled()) {
      uxl::TUXLUserAccountInfoList accounts;
      uxl::TUXLUserAccounts::Populate(accounts);
      for (const auto& account : accounts)
        folders.push_back({TInstallerProfileHelper::GetProfilePath(account.get()), false});
    }
  }
  return folders;
}

void TInstallerActionUninstallFiles::BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                                   uxl::TUXLStringList& files) {
  // A record of many thousand entries: a linear search per entry would take minutes.
  std::unordered_set<std::u16string> seen;
  for (int i = 0; i < files.Count(); ++i) seen.insert(uxl::sys::UpperCase(files.Strings(i)));
  const int count = record.ReadInteger(RecordSection, u"Count", 0);
  for (int i = 0; i < count; ++i) {
    const std::u16string entry = record.ReadString(RecordSection, uxl::IntToStr(i), u"");
    if (entry.empty()) continue;
    // The installation records files outside the destination by their full
    // path; put under the destination they would name nothing and stay behind.
    const std::u16string path = IsFullPath(entry) ? entry : std::u16string(destPath) + entry;
    if (seen.insert(uxl::sys::UpperCase(path)).second) files.Add(path);
  }
}

std::unique_ptr<uxl::TUXLStringList> TInstallerActionUninstallFiles::BuildFileList() {
  uxl::TUXLIniFile record;
  record.LoadFromStream(*Resources().OpenFile(u"Uninstall.ini"));
  auto files = std::make_unique<uxl::TUXLStringList>();
  BuildFileList(record, Installer->DestPath(), *files);
  return files;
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
  TUninstallFolderList folders = BuildFolderList();
  const std::unique_ptr<uxl::TUXLStringList> files = BuildFileList();
  // A folder outside the destination that only held files of ours goes with them.
  for (int i = 0; i < files->Count(); ++i) {
    const std::u16string file = files->Strings(i);
    if (uxl::sys::StartsText(file, Installer->DestPath())) continue;
    TUninstallFolder folder{uxl::ExtractFilePath(file), true};
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  }
  ShowStatus(GetText(u"A9"));
  Remove(*files, folders);
}

}  // namespace installer
