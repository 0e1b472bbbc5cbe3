#pragma once
// What one install run changed: the files it wrote, deleted or moved aside,
// the folders it made, the registry keys it changed, where its backup archive
// put the old files, and the deletions that wait for its success. A failed
// run is undone from this record (restore_plan.h): only what the run itself
// touched is put back or removed. Portable; the file and registry helpers
// fill it on Windows.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// One file of the backup archive: where it lay and its entry name.
struct TJournalBackupEntry {
  std::u16string FilePath;
  std::u16string ArchiveName;
};

struct TJournalRegistryValue {
  std::u16string Name;
  uint32_t Type = 0;
  std::string Data;  // the value's bytes as stored
};

// A key of HKEY_LOCAL_MACHINE as it was before the run first changed it.
struct TJournalRegistryKey {
  std::u16string Key;
  bool Existed = false;
  std::vector<TJournalRegistryValue> Values;
};

// A file the run touched, as it was before the run first touched it.
struct TJournalFile {
  std::u16string Path;
  bool ExistedBefore = false;
  // Where the run moved the file that was there (empty: deleted or overwritten).
  std::u16string Aside;
};

class TInstallerRunJournal {
 public:
  // Path is about to be written (made or overwritten); ExistsNow: a file is there.
  void Writing(std::u16string_view path, bool existsNow);
  // Path (a file that was there) was deleted, or moved to Aside.
  void Removed(std::u16string_view path, std::u16string_view aside = {});
  // From was renamed to To: From is gone, To is written.
  void Renamed(std::u16string_view from, std::u16string_view to, bool toExisted);
  // Folder (ending with "\") did not exist and was made.
  void FolderMade(std::u16string_view folder);
  // The backup archive was written completely with Entries.
  void BackedUp(std::u16string_view archive, std::vector<TJournalBackupEntry> entries);
  // True when Key has been recorded already: later changes need no snapshot.
  bool HasRegistryKey(std::u16string_view key) const;
  void RegistryKeyChanging(TJournalRegistryKey before);
  // Path is to be deleted once the run has succeeded (never when it fails).
  void DeleteOnSuccess(std::u16string_view path);
  // CommandLine takes back what a program the run started has registered; it
  // runs first when the run is undone, while the program's files are still there.
  void UndoCommand(std::u16string_view commandLine);

  // Copies taken under the lock, for the restore or the commit.
  std::vector<TJournalFile> Files() const;
  std::vector<std::u16string> FoldersMade() const;
  std::vector<TJournalRegistryKey> RegistryKeys() const;
  std::vector<std::u16string> DeletionsOnSuccess() const;
  std::vector<std::u16string> UndoCommands() const;
  std::u16string Archive() const;
  std::vector<TJournalBackupEntry> BackupEntries() const;
  bool Empty() const;

 private:
  TJournalFile& Record(std::u16string_view path, bool existedBefore);

  mutable std::mutex Lock_;
  // Keyed by the upper-cased path; Order_ keeps the order of first touch.
  std::map<std::u16string, TJournalFile> Files_;
  std::vector<std::u16string> Order_;
  std::vector<std::u16string> Folders_;
  std::vector<TJournalRegistryKey> Keys_;
  std::vector<std::u16string> DeleteOnSuccess_;
  std::vector<std::u16string> UndoCommands_;
  std::u16string Archive_;
  std::vector<TJournalBackupEntry> BackupEntries_;
};

}  // namespace installer
