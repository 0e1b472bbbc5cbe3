#include "installer/product/action_prepare.h"

#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/core/summary_builder.h"
#include "installer/ownership/destination_ownership.h"
#include "installer/product/backup_file_list.h"
#include "installer/product/product_files.h"
#include "installer/product/product_info_vesk.h"
#include "installer/product/update_task_update_configs.h"
#include "installer/product/update_tasks.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/fileformats/zip_writer.h"
#include "uxl/sys/error.h"
#include "uxl/sys/file.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace installer {

namespace {

constexpr std::u16string_view SetupSection = u"PageSetup";
constexpr std::u16string_view ArchiveNamePrefix = u"z Before install ";
// An archive being written; renamed to its name once complete.
constexpr std::u16string_view UnfinishedSuffix = u".part";
constexpr std::u16string_view UnfinishedMask = u"*.part;";
// An update from 4.0 on keeps the shell menu, uninstall entry and shortcuts of
// the installed version; older versions registered them under other names.
constexpr int32_t FirstVersionWithoutOldRemovals = 4000;
// From this version on, "Plugins\" may hold plug-ins the user added.
constexpr int32_t FirstVersionWithUserPlugins = 3600;
// Folders where users keep content of their own; an update must not delete it.
constexpr std::u16string_view UserContentFolders[] = {u"Plugins\\",          u"Icons\\", u"System\\Data\\",
                                                      u"System\\Encoders\\", u"Skins\\", u"Profile\\"};

// Case-insensitive, the first occurrence stays. The library's own removal
// compares every pair, which a large installation makes slow.
void RemoveDuplicates(uxl::TUXLStringList& list) {
  std::unordered_set<std::u16string> seen;
  uxl::TUXLStringList unique;
  for (int i = 0; i < list.Count(); ++i)
    if (seen.insert(uxl::sys::UpperCase(list.Strings(i))).second)
      unique.Add(list.Strings(i), list.Objects(i));
  if (unique.Count() != list.Count()) list = unique;
}

// A ZIP archive that was written to its end: the end-of-directory record
// (without a comment, as the setup writes them) closes the file.
bool IsCompleteArchive(const std::u16string& path) {
  uxl::sys::File file;
  if (!file.Open(path, uxl::sys::FileAccess::Read, uxl::sys::FileDisposition::OpenExisting,
                 uxl::sys::shRead | uxl::sys::shWrite))
    return false;
  try {
    uint8_t tail[4] = {};
    if (file.Size() < 22) return false;
    file.Seek(-22, uxl::sys::SeekOrigin::End);
    return file.Read(tail, 4) == 4 && tail[0] == 0x50 && tail[1] == 0x4B && tail[2] == 0x05 &&
           tail[3] == 0x06;
  } catch (...) {
    return false;
  }
}

// The entry name of a file outside the destination ("C:\x\y" -> "Outside\C\x\y").
std::u16string OutsideEntryName(std::u16string_view path) {
  std::u16string name(path);
  if (name.starts_with(u"\\\\")) name.erase(0, 2);
  name.erase(std::remove(name.begin(), name.end(), u':'), name.end());
  return u"Outside\\" + name;
}

std::u16string Digits(int value, int width) {
  std::u16string s = uxl::IntToStr(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), u'0');
  return s;
}

}  // namespace

TInstallerActionPrepare::TInstallerActionPrepare() = default;
TInstallerActionPrepare::~TInstallerActionPrepare() = default;

std::u16string TInstallerActionPrepare::GetBackupFolder() {
  return Installer->DestPath() + u"!Backup\\";
}

std::u16string TInstallerActionPrepare::GetBackupArchiveName() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return GetBackupArchiveName(GetBackupFolder(), ProductInfo().GetVersion(), now);
}

std::u16string TInstallerActionPrepare::GetBackupArchiveName(std::u16string_view folder,
                                                             std::u16string_view version,
                                                             const SYSTEMTIME& t) {
  return std::u16string(folder) + std::u16string(ArchiveNamePrefix) + std::u16string(version) + u" [" +
         Digits(t.wYear, 4) + u"." + Digits(t.wMonth, 2) + u"." + Digits(t.wDay, 2) + u" " +
         Digits(t.wHour, 2) + u"-" + Digits(t.wMinute, 2) + u"-" + Digits(t.wSecond, 2) + u"].zip";
}

void TInstallerActionPrepare::PopulateSummary(TInstallerSummaryBuilder& builder) {
  builder.SetGroup(SetupSection, u"LB1");
  builder.AddItem(Installer->DestPath());
  builder.SetGroup(SetupSection, u"Title");
  // What happens to the folder, with both versions where there are two.
  const bool update = Installer->HasOption(ioUpdate);
  const bool portable = Installer->HasOption(ioPortable);
  const int32_t installed = ProductInfo().GetInstalledVersion();
  const std::u16string_view change = update                                      ? u"Update"
                                     : installed < 1                             ? u"Fresh"
                                     : installed == ProductInfo().GetVersionId() ? u"Reinstall"
                                                                                 : u"Replace";
  std::u16string line = Resources().GetText(u"PageReadyToInstall", change);
  line = uxl::ReplaceText(line, u"%1", ProductInfo().GetInstalledVersionText(), false);
  builder.AddItem(uxl::ReplaceText(line, u"%2", VersionIdText(ProductInfo().GetVersionId()), false));
  builder.AddItem(SetupSection, portable ? u"CB3" : u"CB2");
  // A backup is made only of an installation being updated.
  if (update && !Installer->HasOption(ioNoBackup)) builder.AddItem(SetupSection, u"CB4");
  // An installation elsewhere stays as it is: the setup page's warning.
  std::u16string found;
  if (!update && installed < 1 && !portable && TProductInfoVesk::FindInstallation(found))
    builder.AddItem(SetupSection, u"W3");
}

void TInstallerActionPrepare::Execute() {
  DoneCount_ = 0;
  const EDestOwnership ownership = ProductInfo().DestOwnership();
  LogLine(u"The destination is " + DestOwnershipText(ownership));
  RefuseUnsafeDestination(ownership);
  LoadProductFiles(ownership);
  uxl::TUXLStringList deleteList;
  // Profiles belong to the installation that made them: only the one being
  // updated here has its profiles backed up, migrated and cleared.
  if (Installer->HasOption(ioUpdate)) Profiles_.PopulateProfiles();
  BuildUpdateTasks();
  const std::u16string archive = Backup(deleteList);
  // A proven installation keeps what its user added, whichever version runs
  // over it: an update, a repair or a rerun alike.
  if (IsProvenInstallation(ownership)) KeepUserContent(deleteList);
  PruneOldBackups(deleteList, archive);
  AddObsoleteFiles(deleteList);
  AddComponentTargets(deleteList);
  RemoveDuplicates(deleteList);
  RunUpdateTasks(deleteList);
  DropRunLog(deleteList);
  DeleteQueuedFiles(deleteList);
}

void TInstallerActionPrepare::RefuseUnsafeDestination(EDestOwnership ownership) {
  const std::u16string& dest = Installer->DestPath();
  if (ownership == EDestOwnership::doForeignUninstaller)
    throw EInstallerInstallError(u"The folder \"" + dest +
                                 u"\" holds the uninstaller of another program (\"Uninstall.exe\" or "
                                 u"\"Uninstall.dat\"), which this installation would overwrite. Choose "
                                 u"another folder.");
  // Half a conversion would leave the per-user profiles, the uninstall entry
  // and the shortcuts of the installation without the installation.
  if (Installer->HasOption(ioPortable) && IsProvenInstallation(ownership) &&
      !ProductInfo().IsPortableInstalled())
    throw EInstallerInstallError(u"The folder \"" + dest + u"\" holds a normal installation of " +
                                 ProductInfo().GetName() +
                                 u"; a portable one cannot be made over it. Uninstall it first or choose "
                                 u"another folder.");
}

void TInstallerActionPrepare::LoadProductFiles(EDestOwnership ownership) {
  const std::u16string& dest = Installer->DestPath();
  Recorded_.clear();
  Targets_.clear();
  CarriedReplaced_.clear();
  HasRecord_ = false;
  uxl::TUXLIniFile record;
  if (IsProvenInstallation(ownership) && LoadInstallationRecord(dest, record)) {
    HasRecord_ = true;
    TInstallerResources& resources = Resources();
    std::vector<std::u16string> roots = {uxl::GetTempFolder(), resources.DesktopDir(),
                                         resources.StartMenuDir(), resources.ProgramFilesDir()};
    for (auto& root : roots) root = uxl::IncludeTrailingPathDelimiter(root);
    for (const auto& file : RecordedFiles(record, dest, roots)) Recorded_.insert(uxl::sys::UpperCase(file));
    // The files an earlier run replaced stay listed until the uninstaller puts them back.
    for (auto& file : ReplacedFiles(record, dest, roots))
      if (uxl::FileExists(file.Archive)) CarriedReplaced_.push_back(std::move(file));
  }
  uxl::TUXLStringList targets;
  AddComponentTargets(targets);
  for (int i = 0; i < targets.Count(); ++i) Targets_.insert(uxl::sys::UpperCase(targets.Strings(i)));
}

bool TInstallerActionPrepare::IsTarget(std::u16string_view path) const {
  return Targets_.contains(uxl::sys::UpperCase(path));
}

bool TInstallerActionPrepare::IsRecorded(std::u16string_view path) const {
  return Recorded_.contains(uxl::sys::UpperCase(path));
}

bool TInstallerActionPrepare::IsProvenProductFile(std::u16string_view path) {
  const EDestOwnership ownership = ProductInfo().DestOwnership();
  if (!IsProvenInstallation(ownership)) return false;
  const std::u16string& dest = Installer->DestPath();
  if (IsRecorded(path)) return true;
  // The configuration an installation writes beside itself.
  if (uxl::sys::SameText(path, dest + std::u16string(product_files::ConfigFile))) return true;
  // An older version proven by its uninstall entry left no list: the folder
  // is its own, so a file there under a packaged name is its file.
  return ownership == EDestOwnership::doRegisteredFolder && uxl::sys::StartsText(path, dest);
}

bool TInstallerActionPrepare::MayDelete(std::u16string_view path) {
  const std::u16string& dest = Installer->DestPath();
  // Profile files of the installation being updated: migrated, then cleared.
  if (!uxl::sys::StartsText(path, dest)) return true;
  if (IsRecorded(path) || IsTarget(path)) return true;
  const std::u16string name = uxl::ExtractFileName(path);
  // The updater the player fetches for itself lies beside it, in every
  // installation; it is in no record, and left alone it would outlive the
  // uninstallation.
  if (IsProvenInstallation(ProductInfo().DestOwnership()) &&
      uxl::sys::SameText(path, dest + std::u16string(product_files::UpdaterFile)))
    return true;
  if (OwnsDestFolder()) {
    if (uxl::sys::SameText(name, product_files::UpdaterFile)) return true;
    for (const auto cache : product_files::AlbumArtCacheFiles)
      if (uxl::sys::SameText(name, cache)) return true;
  }
  return false;
}

void TInstallerActionPrepare::DropRunLog(uxl::TUXLStringList& list) {
  const std::u16string log = RunLogFile();
  if (log.empty()) return;
  for (int i = list.Count() - 1; i >= 0; --i)
    if (uxl::sys::SameText(list.Strings(i), log)) list.Delete(i);
}

void TInstallerActionPrepare::BuildUpdateTasks() {
  const int32_t installed = ProductInfo().GetInstalledVersion();
  if (!Installer->HasOption(ioPortable) &&
      (!Installer->HasOption(ioUpdate) || installed < FirstVersionWithoutOldRemovals)) {
    UpdateTasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveShellMenu>());
    UpdateTasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveUninstallInfo>());
    UpdateTasks_.push_back(std::make_unique<TInstallerUpdateTaskRemoveShortcuts>());
  }
  if (Installer->HasOption(ioUpdate))
    for (const auto& profile : Profiles_)
      UpdateTasks_.push_back(std::make_unique<TInstallerUpdateTaskUpdateConfigs>(*profile));
}

bool TInstallerActionPrepare::OwnsDestFolder() {
  return IsOwnFolder(ProductInfo().DestOwnership());
}

void TInstallerActionPrepare::CollectBackupFiles(TInstallerFileList& files) {
  const std::u16string backupFolder = GetBackupFolder();
  const bool portable = Installer->HasOption(ioPortable);
  // A portable installation keeps its profile inside its folder.
  if (!portable)
    for (const auto& profile : Profiles_)
      files.AddFolder(profile->OldPath, backupFolder, u"Profiles\\" + profile->Name + u"\\");
  const std::u16string_view prefix = portable ? u"" : u"Program\\";
  if (OwnsDestFolder())
    files.AddFolder(Installer->DestPath(), backupFolder, prefix);
  else
    CollectProductFiles(files, prefix);
  // Targets outside the destination are replaced as well: a failed run must be
  // able to put them back.
  const std::u16string& dest = Installer->DestPath();
  uxl::TUXLStringList targets;
  AddComponentTargets(targets);
  RemoveDuplicates(targets);
  for (int i = 0; i < targets.Count(); ++i) {
    const std::u16string path = targets.Strings(i);
    if (!uxl::sys::StartsText(path, dest) && uxl::FileExists(path))
      files.AddFile(path, OutsideEntryName(path));
  }
}

void TInstallerActionPrepare::CollectProductFiles(TInstallerFileList& files,
                                                  std::u16string_view archivePrefix) {
  const std::u16string& dest = Installer->DestPath();
  uxl::TUXLStringList found;
  // The installation proven in this shared folder: what its record lists and
  // a portable profile.
  if (IsProvenInstallation(ProductInfo().DestOwnership())) {
    uxl::TUXLIniFile record;
    if (HasRecord_ && LoadInstallationRecord(dest, record))
      for (const auto& file : RecordedFiles(record, dest, {})) found.Add(file);
    if (Installer->HasOption(ioPortable)) FindFiles(dest + u"Profile\\", u"", found);
    found.Add(dest + std::u16string(product_files::UpdaterFile));
  }
  // What this run writes over: the package's files, the configuration, and
  // the uninstaller with its record.
  AddComponentTargets(found);
  found.Add(dest + std::u16string(product_files::ConfigFile));
  found.Add(dest + u"Uninstall.exe");
  found.Add(dest + u"Uninstall.dat");
  RemoveDuplicates(found);
  for (int i = 0; i < found.Count(); ++i) {
    const std::u16string path = found.Strings(i);
    if (!uxl::sys::StartsText(path, dest) || uxl::CrossesLink(dest, path) || !uxl::FileExists(path)) continue;
    files.AddFile(path, std::u16string(archivePrefix) + path.substr(dest.size()));
  }
}

std::u16string TInstallerActionPrepare::Backup(uxl::TUXLStringList& deleteList) {
  TInstallerFileList files;
  CollectBackupFiles(files);
  const std::u16string log = RunLogFile();
  if (!log.empty()) files.RemoveByPath(log);
  const bool noBackup = Installer->HasOption(ioNoBackup);
  const std::u16string& dest = Installer->DestPath();
  const std::u16string config = dest + std::u16string(product_files::ConfigFile);
  // What this run writes over without being able to prove it the product's:
  // archived even without a backup, and listed for the uninstaller to put back.
  std::vector<TInstallerFileListItem> replaced;
  for (const auto& item : files) {
    const std::u16string& path = item->FilePath;
    if ((IsTarget(path) || uxl::sys::SameText(path, config)) && !IsProvenProductFile(path))
      replaced.push_back(*item);
  }
  // Without a backup the old files are only overwritten, never deleted.
  if (noBackup) {
    files.Clear();
    for (const auto& item : replaced) files.AddFile(item.FilePath, item.ArchiveName);
  } else {
    for (const auto& item : files)
      if (MayDelete(item->FilePath)) deleteList.Add(item->FilePath);
  }
  TotalCount_ = static_cast<int32_t>(UpdateTasks_.size()) + files.Count();
  // Caches and the updater are deleted with the rest but not worth archiving.
  for (const auto name : product_files::AlbumArtCacheFiles) files.RemoveByName(name);
  files.RemoveByName(product_files::UpdaterFile);

  ShowStatus(GetText(u"A1"));
  if (files.Count() == 0) {
    RecordReplaced({}, {});
    return {};
  }

  uint64_t total = 0;
  for (const auto& item : files) total += uxl::GetFileSize(item->FilePath);
  if (total >= MaxBackupSize) throw EInstallerBackupError(u"Too many files for backup");

  ForceDirectory(GetBackupFolder());
  RemoveUnfinishedArchives();
  const std::u16string archiveName = GetBackupArchiveName();
  // Written under a name no pruning counts, and renamed once whole: a run
  // killed while writing leaves no archive that looks complete.
  const std::u16string partName = archiveName + std::u16string(UnfinishedSuffix);
  std::u16string failure;
  {
    uxl::TUXLZipWriter archive(partName);
    for (const auto& item : files) {
      ++DoneCount_;
      try {
        archive.AddFile(item->ArchiveName, item->FilePath);
      } catch (const std::exception& e) {
        const auto* os = dynamic_cast<const uxl::EOSError*>(&e);
        const uint32_t code = os ? os->ErrorCode() : uxl::sys::LastErrorCode();
        const auto* own = dynamic_cast<const uxl::Exception*>(&e);
        const std::u16string message = own ? own->Message() : uxl::text::FromUtf8(e.what());
        failure = u"An error occurs while backuping the \"" + item->FilePath + u"\" file (" +
                  uxl::IntToStr(static_cast<int64_t>(uxl::GetFileSize(item->FilePath))) + u")\r\n" + message +
                  u"\r\n" + uxl::sys::SystemErrorText(code);
        break;
      }
      ReportProgress();
    }
    // A failed archive keeps what was written so far (the writer cuts the
    // failed entry off); the old files stay where they are.
    try {
      archive.Close();
    } catch (...) {
      if (failure.empty()) throw;
    }
  }
  if (!failure.empty()) {
    uxl::RenameFile(partName, archiveName);
    throw EInstallerBackupError(failure);
  }
  if (!uxl::RenameFile(partName, archiveName)) uxl::RaiseLastOSError();
  // Complete now: a failed run is undone from it.
  if (TInstallerRunJournal* journal = RunJournal()) {
    std::vector<TJournalBackupEntry> entries;
    for (const auto& item : files) entries.push_back({item->FilePath, item->ArchiveName});
    journal->Writing(archiveName, false);
    journal->BackedUp(archiveName, std::move(entries));
  }
  LogLine(u"Backup archive " + archiveName + u" (" +
          uxl::IntToStr(static_cast<int64_t>(uxl::GetFileSize(archiveName))) + u" bytes)");
  RecordReplaced(replaced, archiveName);
  return archiveName;
}

void TInstallerActionPrepare::RecordReplaced(const std::vector<TInstallerFileListItem>& replaced,
                                             std::u16string_view archive) {
  // The record of this run is written from the settings: the list goes
  // there, the earlier runs' entries first.
  uxl::TUXLIniFile& settings = Installer->Settings();
  const std::u16string& dest = Installer->DestPath();
  settings.DeleteSection(ReplacedSection);
  for (const auto& file : CarriedReplaced_) AddReplacedEntry(settings, dest, file);
  for (const auto& item : replaced) {
    AddReplacedEntry(settings, dest, {item.FilePath, std::u16string(archive), item.ArchiveName});
    LogLine(u"Archived before replacing it (not the product's): " + item.FilePath);
  }
}

void TInstallerActionPrepare::RemoveUnfinishedArchives() {
  uxl::TUXLStringList leftovers;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(GetBackupFolder(), UnfinishedMask, uxl::fksFiles, info)) {
    do {
      if (uxl::sys::StartsText(info.FileName, ArchiveNamePrefix)) leftovers.Add(info.FullPath());
    } while (uxl::FindNext(info));
  }
  // Left by runs that were killed while writing them: never complete.
  for (int i = 0; i < leftovers.Count(); ++i) {
    if (TInstallerRunJournal* journal = RunJournal())
      journal->DeleteOnSuccess(leftovers.Strings(i));
    else
      DeleteFileOrSchedule(leftovers.Strings(i));
  }
}

void TInstallerActionPrepare::KeepUserContent(uxl::TUXLStringList& deleteList) {
  const std::u16string& dest = Installer->DestPath();
  const bool userPlugins = ProductInfo().GetInstalledVersion() >= FirstVersionWithUserPlugins;
  // The configuration keeps the product's own sections; the configuration
  // action rewrites only what the installer owns in it.
  const std::u16string config = dest + std::u16string(product_files::ConfigFile);
  for (int i = deleteList.Count() - 1; i >= 0; --i) {
    const std::u16string path = deleteList.Strings(i);
    if (uxl::sys::SameText(path, config)) {
      deleteList.Delete(i);
      continue;
    }
    for (const auto folder : UserContentFolders) {
      if (folder == UserContentFolders[0] && !userPlugins) continue;
      if (uxl::sys::StartsText(path, dest + std::u16string(folder))) {
        deleteList.Delete(i);
        break;
      }
    }
  }
}

void TInstallerActionPrepare::PruneOldBackups(uxl::TUXLStringList& deleteList,
                                              std::u16string_view newArchive) {
  struct TArchive {
    uint64_t WriteTime;
    std::u16string Path;
  };
  // Archives holding files the uninstaller is to put back are not for pruning.
  std::unordered_set<std::u16string> needed;
  for (const auto& file : CarriedReplaced_) needed.insert(uxl::sys::UpperCase(file.Archive));
  std::vector<TArchive> others;
  uxl::TUXLFindFileInfo info;
  if (uxl::FindFirst(GetBackupFolder(), u"*.zip;", uxl::fksFiles, info)) {
    do {
      // Only our own archives; the one just written always stays.
      if (!uxl::sys::StartsText(info.FileName, ArchiveNamePrefix) ||
          uxl::sys::SameText(info.FullPath(), newArchive) ||
          needed.contains(uxl::sys::UpperCase(info.FullPath())))
        continue;
      // One cut short by a killed run of an older setup holds nothing that
      // could be restored; it must not take the place of a good one.
      if (!IsCompleteArchive(info.FullPath())) continue;
      const FILETIME& t = info.Data.ftLastWriteTime;
      others.push_back({(uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime, info.FullPath()});
    } while (uxl::FindNext(info));
  }
  // Newest first: by the time written, and among equal times by the name,
  // which carries the version and the date.
  std::sort(others.begin(), others.end(), [](const TArchive& a, const TArchive& b) {
    if (a.WriteTime != b.WriteTime) return a.WriteTime > b.WriteTime;
    return uxl::sys::CompareStr(a.Path, b.Path) > 0;
  });
  const size_t kept = static_cast<size_t>(KeptBackups) - (newArchive.empty() ? 0 : 1);
  for (size_t i = kept; i < others.size(); ++i) deleteList.Add(others[i].Path);
}

void TInstallerActionPrepare::AddObsoleteFiles(uxl::TUXLStringList& deleteList) {
  const std::u16string codec = uxl::GetSystemFolder() + std::u16string(product_files::ObsoleteCodecLibrary);
  if (uxl::FileExists(codec)) deleteList.Add(codec);
  // Plug-in folders are the product's only in a folder that is the installation's own.
  if (!OwnsDestFolder()) return;
  const int32_t installed = ProductInfo().GetInstalledVersion();
  for (const auto& folder : product_files::ObsoletePluginFolders) {
    if (folder.BelowVersion != 0 && installed >= folder.BelowVersion) continue;
    FindFiles(Installer->DestPath() + u"Plugins\\" + std::u16string(folder.Name) + u"\\", u"", deleteList);
  }
}

void TInstallerActionPrepare::AddComponentTargets(uxl::TUXLStringList& deleteList) {
  const TInstallerScriptGroup& components = Script().Components;
  for (int i = 0; i < components.Count(); ++i)
    deleteList.Add(Resources().ExpandPath(components.Items(i)->Name));
}

void TInstallerActionPrepare::RunUpdateTasks(uxl::TUXLStringList& deleteList) {
  ShowStatus(GetText(u"A5"));
  for (const auto& task : UpdateTasks_) {
    ++DoneCount_;
    task->Execute(&deleteList);
    ReportProgress();
  }
}

void TInstallerActionPrepare::DeleteQueuedFiles(uxl::TUXLStringList& deleteList) {
  ShowStatus(GetText(u"A3"));
  uxl::TUXLStringList folders;
  // A fresh destination queues thousands of files in folders that do not
  // exist: one look per folder instead of one per file.
  std::unordered_map<std::u16string, bool> folderUsable;
  const std::u16string& dest = Installer->DestPath();
  // While the run may still fail and be undone, only what the backup holds and
  // what the package is about to write is deleted now; the rest (caches, old
  // archives, obsolete files) waits for the run's success.
  TInstallerRunJournal* journal = RunJournal();
  std::unordered_set<std::u16string> deleteNow;
  if (journal) {
    for (const auto& entry : journal->BackupEntries()) deleteNow.insert(uxl::sys::UpperCase(entry.FilePath));
    uxl::TUXLStringList targets;
    AddComponentTargets(targets);
    for (int i = 0; i < targets.Count(); ++i) deleteNow.insert(uxl::sys::UpperCase(targets.Strings(i)));
  }
  for (int i = 0; i < deleteList.Count(); ++i) {
    const std::u16string path = deleteList.Strings(i);
    std::u16string folder = uxl::ExtractFilePath(path);
    const auto [known, added] = folderUsable.try_emplace(uxl::sys::UpperCase(folder), true);
    // Whatever a link inside the destination leads to is not the product's.
    if (added && !folder.empty())
      known->second = uxl::DirectoryExists(folder) && !uxl::CrossesLink(dest, folder);
    if (!known->second) continue;
    if (journal && !deleteNow.contains(uxl::sys::UpperCase(path))) {
      journal->DeleteOnSuccess(path);
      continue;
    }
    DeleteFileOrSchedule(path);
    folders.Add(std::move(folder));
  }
  RemoveDuplicates(folders);
  folders.Sort();
  // A folder sorts before the folders inside it: walking backwards empties the deepest first.
  for (int i = folders.Count() - 1; i >= 0; --i)
    if (!folders.Strings(i).empty()) uxl::RemoveEmptyFolder(folders.Strings(i));
}

void TInstallerActionPrepare::ReportProgress() {
  if (TotalCount_ <= 0) return;
  SetProgress(static_cast<int>((int64_t{DoneCount_} * 100 + TotalCount_ / 2) / TotalCount_));
}

}  // namespace installer
