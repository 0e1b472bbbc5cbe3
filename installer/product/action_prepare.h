#pragma once
// Clears the ground for the new files: backs the old installation and, when
// it is updated, the users' profiles up into a ZIP archive in the
// destination's "!Backup\" folder (keeping the new archive and the two newest
// others), migrates an older installation through the update tasks, and
// deletes what is proven the product's: the installation's recorded files,
// obsolete product files, caches, and every file the package is about to
// write. Nothing is deleted before the backup has been written completely.
// A file the package replaces that is not proven the product's is archived
// first, even without a backup, and listed in the record for the uninstaller
// to put back. Files that are none of these stay where they are.

#include "installer/core/action.h"
#include "installer/core/installation_record.h"
#include "installer/ownership/destination_ownership.h"
#include "installer/product/backup_file_list.h"
#include "installer/product/profile_info.h"
#include "installer/product/update_task.h"
#include "uxl/sys/win32/win.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace uxl {
class TUXLStringList;
}

namespace installer {

class TInstallerActionPrepare : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionPrepare";
  // The backup would be this large or larger: refused.
  static constexpr uint64_t MaxBackupSize = uint64_t{2} * 1024 * 1024 * 1024;
  // Archives that stay in the backup folder, the new one included.
  // Only the setup's own archives ("z Before install *.zip") are counted.
  static constexpr int KeptBackups = 3;

  TInstallerActionPrepare();
  ~TInstallerActionPrepare() override;

  // Raises EInstallerInstallError, before anything is written, for a folder
  // with another program's uninstaller and for a portable installation over
  // a normal one; EInstallerBackupError when the backup fails (then nothing
  // is deleted), and whatever an update task raises.
  void Execute() override;
  void PopulateSummary(TInstallerSummaryBuilder& builder) override;

  // DestPath + "!Backup\".
  static std::u16string GetBackupFolder();
  // The backup folder + "z Before install <version> [yyyy.MM.dd hh-mm-ss].zip", local time.
  static std::u16string GetBackupArchiveName();
  static std::u16string GetBackupArchiveName(std::u16string_view folder, std::u16string_view version,
                                             const SYSTEMTIME& localTime);

  TInstallerProfileInfoList& Profiles() noexcept { return Profiles_; }
  TInstallerUpdateTaskList& UpdateTasks() noexcept { return UpdateTasks_; }

 private:
  void RefuseUnsafeDestination(EDestOwnership ownership);
  // Reads what is proven the product's: the record's files and the files it
  // lists as replaced by earlier runs, and the package's targets.
  void LoadProductFiles(EDestOwnership ownership);
  bool IsTarget(std::u16string_view path) const;
  bool IsRecorded(std::u16string_view path) const;
  bool IsProvenProductFile(std::u16string_view path);
  // Whether a backed-up file may be deleted: what the record lists, what the
  // package replaces, caches in an own folder, profile files being migrated.
  bool MayDelete(std::u16string_view path);
  void DropRunLog(uxl::TUXLStringList& list);
  void RecordReplaced(const std::vector<TInstallerFileListItem>& replaced, std::u16string_view archive);
  void RemoveUnfinishedArchives();
  void BuildUpdateTasks();
  void CollectBackupFiles(TInstallerFileList& files);
  void CollectProductFiles(TInstallerFileList& files, std::u16string_view archivePrefix);
  bool OwnsDestFolder();
  // Returns the archive written, or empty when there was nothing to back up.
  std::u16string Backup(uxl::TUXLStringList& deleteList);
  void KeepUserContent(uxl::TUXLStringList& deleteList);
  void PruneOldBackups(uxl::TUXLStringList& deleteList, std::u16string_view newArchive);
  void AddObsoleteFiles(uxl::TUXLStringList& deleteList);
  void AddComponentTargets(uxl::TUXLStringList& deleteList);
  void RunUpdateTasks(uxl::TUXLStringList& deleteList);
  void DeleteQueuedFiles(uxl::TUXLStringList& deleteList);
  void ReportProgress();

  TInstallerProfileInfoList Profiles_;
  TInstallerUpdateTaskList UpdateTasks_;
  // Upper-cased full paths.
  std::unordered_set<std::u16string> Recorded_;
  std::unordered_set<std::u16string> Targets_;
  bool HasRecord_ = false;
  std::vector<TReplacedFile> CarriedReplaced_;
  int32_t DoneCount_ = 0;
  int32_t TotalCount_ = 0;
};

}  // namespace installer
