/*
 * Records each change of an install run under one mutex, so helpers on several threads can report
 * into one journal, and readers get copies. Files are keyed by the upper-cased path. The first
 * report of a path fixes what was there before the run, and later reports of that path do not
 * change it.
 */
#include "installer/restore/run_journal.h"

#include "uxl/sys/locale.h"

namespace installer {

// Caller holds Lock_. Only the first touch sets Path and ExistedBefore and appends to Order_; for
// example, Writing("a.txt", false) then Removed("A.TXT") leaves one entry that did not exist
// before, so the restore removes it.
TJournalFile& TInstallerRunJournal::Record(std::u16string_view path, bool existedBefore) {
  const auto [it, added] = Files_.try_emplace(uxl::sys::UpperCase(path));
  if (added) {
    it->second.Path = std::u16string(path);
    it->second.ExistedBefore = existedBefore;
    Order_.push_back(it->first);
  }
  return it->second;
}

void TInstallerRunJournal::Writing(std::u16string_view path, bool existsNow) {
  std::lock_guard<std::mutex> lock(Lock_);
  Record(path, existsNow);
}

void TInstallerRunJournal::Removed(std::u16string_view path, std::u16string_view aside) {
  std::lock_guard<std::mutex> lock(Lock_);
  TJournalFile& file = Record(path, true);
  // Only the first move holds what was there before the run.
  if (file.ExistedBefore && file.Aside.empty() && !aside.empty()) file.Aside = std::u16string(aside);
  // The aside copy is a file the run made, so it is recorded as new unless the run has already
  // touched that path.
  if (!aside.empty()) Record(aside, false);
}

void TInstallerRunJournal::Renamed(std::u16string_view from, std::u16string_view to, bool toExisted) {
  std::lock_guard<std::mutex> lock(Lock_);
  // From must have been there to be renamed; To keeps whatever the caller says stood there.
  Record(from, true);
  Record(to, toExisted);
}

void TInstallerRunJournal::FolderMade(std::u16string_view folder) {
  std::lock_guard<std::mutex> lock(Lock_);
  Folders_.emplace_back(folder);
}

void TInstallerRunJournal::BackedUp(std::u16string_view archive, std::vector<TJournalBackupEntry> entries) {
  std::lock_guard<std::mutex> lock(Lock_);
  Archive_ = std::u16string(archive);
  BackupEntries_ = std::move(entries);
}

bool TInstallerRunJournal::HasRegistryKey(std::u16string_view key) const {
  std::lock_guard<std::mutex> lock(Lock_);
  for (const auto& k : Keys_)
    if (uxl::sys::SameText(k.Key, key)) return true;
  return false;
}

void TInstallerRunJournal::RegistryKeyChanging(TJournalRegistryKey before) {
  std::lock_guard<std::mutex> lock(Lock_);
  // Only the first snapshot of a key is kept, because it alone shows the key as it was before the
  // run.
  for (const auto& k : Keys_)
    if (uxl::sys::SameText(k.Key, before.Key)) return;
  Keys_.push_back(std::move(before));
}

void TInstallerRunJournal::DeleteOnSuccess(std::u16string_view path) {
  std::lock_guard<std::mutex> lock(Lock_);
  DeleteOnSuccess_.emplace_back(path);
}

void TInstallerRunJournal::UndoCommand(std::u16string_view commandLine) {
  std::lock_guard<std::mutex> lock(Lock_);
  UndoCommands_.emplace_back(commandLine);
}

std::vector<std::u16string> TInstallerRunJournal::UndoCommands() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return UndoCommands_;
}

std::vector<TJournalFile> TInstallerRunJournal::Files() const {
  std::lock_guard<std::mutex> lock(Lock_);
  std::vector<TJournalFile> files;
  files.reserve(Order_.size());
  // Order_ holds the map's own keys, so at() finds each one; the result follows the order of first
  // touch.
  for (const auto& key : Order_) files.push_back(Files_.at(key));
  return files;
}

std::vector<std::u16string> TInstallerRunJournal::FoldersMade() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return Folders_;
}

std::vector<TJournalRegistryKey> TInstallerRunJournal::RegistryKeys() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return Keys_;
}

std::vector<std::u16string> TInstallerRunJournal::DeletionsOnSuccess() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return DeleteOnSuccess_;
}

std::u16string TInstallerRunJournal::Archive() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return Archive_;
}

std::vector<TJournalBackupEntry> TInstallerRunJournal::BackupEntries() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return BackupEntries_;
}

bool TInstallerRunJournal::Empty() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return Files_.empty() && Folders_.empty() && Keys_.empty() && Archive_.empty() && UndoCommands_.empty();
}

}  // namespace installer
