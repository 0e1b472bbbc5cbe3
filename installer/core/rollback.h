#pragma once
// Undoing a failed install run, and finishing a successful one, from the
// run's journal (installer/restore/run_journal.h): the Windows side of the
// restore plan. Only what the run itself wrote, moved or deleted is touched.

#include <string>
#include <string_view>

namespace uxl {
class TUXLZipReader;
}

namespace installer {

class TInstallerRunJournal;

// Writes entry Index of Archive to Path (replaced if there) with the entry's
// attributes; false, with nothing left at Path, when it cannot.
bool WriteArchiveEntry(uxl::TUXLZipReader& archive, int index, std::u16string_view path);

// Records HKLM\Key as it is now in the run's journal, before the run first
// changes it; nothing without a journal or when the key is recorded already.
void JournalRegistryKey(std::u16string_view key);

// Puts back what the failed run changed (registry keys, then files, then the
// folders it made) and returns the report for the user: the previous version
// restored, or exactly what could not be restored and where the backup
// archive is. Empty when the run had changed nothing.
std::u16string UndoFailedRun(const TInstallerRunJournal& journal);

// The deletions that waited for the run to succeed (files the backup does not
// hold: old archives, caches, obsolete files), then the folders they leave empty.
void CommitRun(const TInstallerRunJournal& journal);

}  // namespace installer
