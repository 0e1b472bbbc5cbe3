#include "installer/product/action_uninstall_files.h"

#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/replaced_user_files.h"
#include "installer/core/resources.h"
#include "installer/core/rollback.h"
#include "installer/core/run_log.h"
#include "installer/product/product_files.h"
#include "installer/product/profile_helper.h"
#include "installer/product/setup_helper.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/fileformats/zip_reader.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"
#include "uxl/utils/win32/user_accounts.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

namespace installer {

namespace {

constexpr std::u16string_view CommonSection = u"Common";
constexpr std::u16string_view SystemSection = u"System";
constexpr std::u16string_view BackupFolder = u"!Backup\\";
constexpr std::u16string_view BackupArchives = u"z Before install ";
constexpr std::u16string_view PortableProfileFolder = u"Profile\\";
constexpr std::u16string_view LastFiles[] = {u"Uninstall.dat", u"Uninstall.exe"};

void AddOnce(TUninstallFolderList& folders, TUninstallFolder folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end())
    folders.push_back(std::move(folder));
}

bool EndsText(std::u16string_view text, std::u16string_view suffix) {
  return text.size() > suffix.size() && uxl::sys::SameText(text.substr(text.size() - suffix.size()), suffix);
}

// "z Before install … .zip", or "….zip.part" of one a killed run left unfinished.
bool IsSetupArchive(std::u16string_view name) {
  if (EndsText(name, u".part")) name.remove_suffix(5);
  return uxl::sys::StartsText(name, BackupArchives) && EndsText(name, u".zip");
}

bool IsLastFile(std::u16string_view file, std::u16string_view destPath) {
  for (const auto name : LastFiles)
    if (uxl::sys::SameText(file, std::u16string(destPath) + std::u16string(name))) return true;
  return false;
}

std::u16string Lines(const std::vector<std::u16string>& paths) {
  std::u16string text;
  for (const auto& path : paths) text += u"\r\n" + path;
  return text;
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

void TInstallerActionUninstallFiles::BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                                                   uxl::TUXLStringList& files) {
  std::vector<std::u16string> last;
  for (auto& file : RecordedFiles(record, destPath, {})) {
    if (IsLastFile(file, destPath))
      last.push_back(std::move(file));
    else
      files.Add(file);
  }
  // Whatever the record's order: without these two the uninstallation cannot
  // be run again, so they go once everything else has.
  for (const auto name : LastFiles)
    for (const auto& file : last)
      if (uxl::sys::SameText(uxl::ExtractFileName(file), name)) files.Add(file);
}

std::vector<std::u16string> TInstallerActionUninstallFiles::FilesElsewhere(uxl::TUXLIniFile& record) {
  const std::u16string& dest = Installer->DestPath();
  TInstallerResources& resources = Resources();
  std::unordered_set<std::u16string> recorded;
  const int count = record.ReadInteger(RecordSection, u"Count", 0);
  for (int i = 0; i < count; ++i)
    recorded.insert(uxl::sys::UpperCase(record.ReadString(RecordSection, uxl::IntToStr(i), u"")));

  std::vector<std::u16string> files;
  const auto outside = [&](const std::u16string& path) {
    return !path.empty() && !uxl::sys::StartsText(path, dest);
  };
  const TInstallerScriptGroup& components = Script().Components;
  for (int i = 0; i < components.Count(); ++i) {
    const std::u16string path = resources.ExpandPath(components.Items(i)->Name);
    if (outside(path) && recorded.contains(uxl::sys::UpperCase(path)) && uxl::FileExists(path))
      files.push_back(path);
  }
  // A link is this copy's when it leads into this destination: one of
  // another copy of the product, or the user's own, has another target.
  const TInstallerScriptGroup& shortcuts = Script().Shortcuts;
  for (int i = 0; i < shortcuts.Count(); ++i) {
    const std::u16string link = resources.ExpandPath(shortcuts.Items(i)->Name);
    if (!outside(link) || !uxl::FileExists(link)) continue;
    if (uxl::sys::StartsText(uxl::GetShortcutTarget(link), dest)) files.push_back(link);
  }
  return files;
}

TUninstallFolderList TInstallerActionUninstallFiles::EmptiedFolders(const uxl::TUXLStringList& files,
                                                                    std::u16string_view destPath) {
  // A folder sorts before the folders inside it, so the list is walked backwards.
  uxl::TUXLStringList held;
  for (int i = 0; i < files.Count(); ++i) {
    const std::u16string file = files.Strings(i);
    if (!uxl::sys::StartsText(file, destPath)) {
      held.Add(uxl::ExtractFilePath(file));
      continue;
    }
    for (std::u16string folder = uxl::ExtractFilePath(file); folder.size() > destPath.size();
         folder = uxl::ExtractFilePath(folder.substr(0, folder.size() - 1)))
      held.Add(folder);
  }
  held.Sort();
  TUninstallFolderList folders;
  std::u16string previous;
  for (int i = held.Count() - 1; i >= 0; --i) {
    const std::u16string folder = held.Strings(i);
    // Sorted: the same folder, from many files, stands together.
    if (uxl::sys::SameText(folder, previous)) continue;
    previous = folder;
    if (!uxl::IsShellFolder(folder)) folders.push_back({folder, true});
  }
  return folders;
}

TUninstallFolderList TInstallerActionUninstallFiles::ContentFolders() {
  TUninstallFolderList folders;
  if (!RemoveContentChosen()) return folders;
  // A folder named "Profile" beside a per-user installation is not the product's.
  if (!IsUserModeInstalled()) {
    folders.push_back({Installer->DestPath() + std::u16string(PortableProfileFolder), false});
    return folders;
  }
  uxl::TUXLUserAccountInfoList accounts;
  uxl::TUXLUserAccounts::Populate(accounts);
  for (const auto& account : accounts)
    folders.push_back({TInstallerProfileHelper::GetProfilePath(account.get()), false});
  return folders;
}

std::vector<std::u16string> TInstallerActionUninstallFiles::SetupArchives() {
  std::vector<std::u16string> archives;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(Installer->DestPath() + std::u16string(BackupFolder), u"", uxl::fksFiles, info)) {
    do
      if (IsSetupArchive(info.FileName)) archives.push_back(info.FullPath());
    while (uxl::FindNext(info));
  }
  return archives;
}

void TInstallerActionUninstallFiles::Remove(const uxl::TUXLStringList& files,
                                            const TUninstallFolderList& folders,
                                            std::vector<std::u16string>* failed) {
  // Called on its own, the progress runs over these files and folders; from
  // Execute, over all of the run's steps.
  const bool alone = StepCount_ == 0;
  if (alone) {
    StepsDone_ = 0;
    StepCount_ = files.Count() + static_cast<int>(folders.size());
  }
  const auto step = [&] { SetProgress(std::min(100, ++StepsDone_ * 100 / std::max(StepCount_, 1))); };
  for (int i = 0; i < files.Count(); ++i) {
    if (RemoveFile(files.Strings(i)) == drFailed && failed) failed->push_back(files.Strings(i));
    step();
  }
  for (const TUninstallFolder& folder : folders) {
    TSetupHelper::DeletePath(folder.Path, folder.OnlyIfEmpty);
    step();
  }
  if (alone) StepCount_ = 0;
}

void TInstallerActionUninstallFiles::RestoreReplacedFiles(uxl::TUXLIniFile& record,
                                                          std::vector<std::u16string>& kept,
                                                          std::vector<std::u16string>& notRestored) {
  const std::vector<TReplacedUserFile> replaced = ReplacedUserFiles(record, Installer->DestPath());
  std::map<std::u16string, std::unique_ptr<uxl::TUXLZipReader>> archives;
  for (const TReplacedUserFile& file : replaced) {
    auto& archive = archives[uxl::sys::UpperCase(file.Archive)];
    bool back = false;
    try {
      if (!archive) archive = std::make_unique<uxl::TUXLZipReader>(file.Archive);
      const int index = archive->IndexOf(file.Entry);
      // The product's file is gone by now; anything at the name is not ours to replace.
      if (index >= 0 && !uxl::FileExists(file.Path) && ForceFolders(uxl::ExtractFilePath(file.Path)))
        back = WriteArchiveEntry(*archive, index, file.Path);
    } catch (const uxl::Exception& e) {
      LogLine(u"Cannot read the backup " + file.Archive + u": " + e.Message());
    }
    if (back) {
      LogLine(u"Put back " + file.Path + u" from " + file.Archive);
      continue;
    }
    notRestored.push_back(file.Path);
    if (std::find_if(kept.begin(), kept.end(),
                     [&](const auto& k) { return uxl::sys::SameText(k, file.Archive); }) == kept.end())
      kept.push_back(file.Archive);
  }
}

void TInstallerActionUninstallFiles::Execute() {
  const std::u16string& dest = Installer->DestPath();
  uxl::TUXLIniFile record;
  record.LoadFromStream(*Resources().OpenFile(RecordFileName));
  const bool shared = IsSharedFolderRecord(record);

  uxl::TUXLStringList all;
  BuildFileList(record, dest, all);
  for (const auto& file : FilesElsewhere(record)) all.Add(file);
  // Taken while the files are there: the folders they will leave empty.
  const TUninstallFolderList emptied = EmptiedFolders(all, dest);
  uxl::TUXLStringList files, last;
  for (int i = 0; i < all.Count(); ++i)
    if (!IsLastFile(all.Strings(i), dest)) files.Add(all.Strings(i));
  // This very uninstaller's files, whatever the record lists.
  for (const auto name : LastFiles) last.Add(dest + std::u16string(name));

  const std::vector<std::u16string> archives =
      RemoveBackupsChosen() ? SetupArchives() : std::vector<std::u16string>{};
  TUninstallFolderList folders = ContentFolders();
  // One progress over every step; archives that must stay only make it end early.
  StepsDone_ = 0;
  StepCount_ = all.Count() + static_cast<int>(archives.size() + folders.size() + emptied.size()) + 5;

  // In a folder the product shared, the configuration is one of the product's
  // files; it goes with them, before a file of the user's of that name comes
  // back. In its own folder it stays for the user, no longer an installation.
  if (shared) files.Add(dest + std::u16string(product_files::ConfigFile));

  ShowStatus(GetText(u"A9"));
  std::vector<std::u16string> failed;
  Remove(files, {}, &failed);

  // The user's files come back into the places the product's files left,
  // before any archive that holds them may go.
  std::vector<std::u16string> keptArchives, notRestored;
  RestoreReplacedFiles(record, keptArchives, notRestored);

  uxl::TUXLStringList more;
  if (RemoveBackupsChosen()) {
    for (const auto& archive : archives) {
      const bool kept = std::any_of(keptArchives.begin(), keptArchives.end(),
                                    [&](const auto& k) { return uxl::sys::SameText(k, archive); });
      if (!kept) more.Add(archive);
    }
    // Only left empty: a folder of that name may hold the user's own files.
    folders.push_back({dest + std::u16string(BackupFolder), true});
  }
  for (const auto& folder : emptied) AddOnce(folders, folder);
  Remove(more, folders, &failed);
  if (!shared) ForgetInstallation();

  // The uninstaller and its record stay while anything is left to do: run
  // again, it finishes the work.
  if (!failed.empty() || !notRestored.empty()) StepCount_ = 0;
  if (!failed.empty())
    throw EInstallerGeneralError(u"These files could not be removed:" + Lines(failed) +
                                 u"\r\nClose the programs that use them and run the uninstaller again.");
  if (!notRestored.empty())
    throw EInstallerGeneralError(u"These files of yours could not be put back:" + Lines(notRestored) +
                                 u"\r\nThey are kept in:" + Lines(keptArchives));
  TUninstallFolderList destination;
  // A destination that is a folder of the shell's (the desktop) stays, empty or not.
  if (!uxl::IsShellFolder(dest)) destination.push_back({dest, true});
  Remove(last, destination, &failed);
  StepCount_ = 0;
  SetProgress(100);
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
