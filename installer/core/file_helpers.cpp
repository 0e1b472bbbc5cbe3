/*
 * File and process helpers that record what they change in the run's journal when there is one,
 * and log each outcome. Deletion escalates: DeleteFileOrSchedule deletes, or renames a file in use
 * to a temporary name marked for deletion at restart; RemoveFile falls back to scheduling the file
 * itself and then sets the process-wide flag that FilesAwaitRestart reports.
 */
#include "installer/core/file_helpers.h"

#include "installer/core/installer.h"
#include "installer/core/run_log.h"
#include "installer/restore/run_journal.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

#include <atomic>
#include <vector>

namespace installer {

std::u16string CopyToTempFolder(std::u16string_view tempFolder, std::u16string_view file) {
  const std::u16string copy = std::u16string(tempFolder) + uxl::ExtractFileName(file);
  CopyFileOrRaise(file, copy);
  ScheduleDeleteOnReboot(copy);
  return copy;
}

bool ForceFolders(std::u16string_view folder) {
  std::vector<std::u16string> missing;
  TInstallerRunJournal* journal = RunJournal();
  if (journal) {
    for (std::u16string f = uxl::IncludeTrailingPathDelimiter(folder);
         f.size() > 3 && !uxl::DirectoryExists(f); f = uxl::ExtractFilePath(uxl::ExtractFileDir(f)))
      missing.push_back(f);
  }
  bool made = false;
  try {
    // An exception from making the folders counts as failure.
    made = uxl::ForceDirectories(folder);
  } catch (...) {
    made = false;
  }
  for (const auto& f : missing)
    if (uxl::DirectoryExists(f)) journal->FolderMade(f);
  return made;
}

void CopyFileOrRaise(std::u16string_view source, std::u16string_view target) {
  // Recorded before: a copy that fails half-way leaves a part of the file.
  if (TInstallerRunJournal* journal = RunJournal()) journal->Writing(target, uxl::FileExists(target));
  if (uxl::CopyFile(source, target, false)) {
    LogLine(u"Copied " + std::u16string(source) + u" -> " + std::u16string(target));
    return;
  }
  // The error code is read before anything else can overwrite it.
  const DWORD code = ::GetLastError();
  throw uxl::EOSError(code, std::u16string(source) + u" -> " + std::u16string(target));
}

bool ScheduleDeleteOnReboot(std::u16string_view file) {
  const std::u16string path = uxl::sys::LongPathForm(file);
  const bool scheduled = ::MoveFileExW(uxl::win::W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
  if (scheduled) LogLine(u"Scheduled for deletion at the next restart: " + std::u16string(file));
  return scheduled;
}

namespace {

std::atomic<bool> AwaitingRestart{false};

}  // namespace

bool FilesAwaitRestart() noexcept {
  return AwaitingRestart.load();
}

bool DeleteFileOrSchedule(std::u16string_view file) {
  if (!uxl::FileExists(file)) return true;
  // Clears the read-only attribute, which would stop the delete.
  uxl::SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL);
  TInstallerRunJournal* journal = RunJournal();
  if (uxl::DeleteFile(file)) {
    if (journal) journal->Removed(file);
    LogLine(u"Deleted " + std::u16string(file));
    return true;
  }
  // In use: a running program or a loaded library cannot be deleted, but it
  // can be renamed, which frees its name for the new file at once.
  const std::u16string aside = uxl::GetTempFileName(u"delete");
  // A file left at that name would stop the rename.
  if (uxl::FileExists(aside)) uxl::DeleteFile(aside);
  if (uxl::RenameFile(file, aside)) {
    if (journal) journal->Removed(file, aside);
    LogLine(u"In use, moved aside " + std::u16string(file) + u" -> " + aside);
    ScheduleDeleteOnReboot(aside);
    return true;
  }
  LogLine(u"Could not delete " + std::u16string(file));
  return false;
}

TDeleteResult RemoveFile(std::u16string_view file) {
  if (DeleteFileOrSchedule(file)) return drGone;
  // Held so that not even its name can change: the system deletes it when it
  // next starts, and until then the file stays where it is.
  if (!ScheduleDeleteOnReboot(file)) return drFailed;
  // The flag is set only on this path and not cleared, so FilesAwaitRestart stays true for the
  // rest of the process.
  AwaitingRestart = true;
  return drAtRestart;
}

void FindFiles(std::u16string_view folder, std::u16string_view excludePrefix, uxl::TUXLStringList& list) {
  uxl::TUXLSearch search(list);
  search.SetFolder(folder);
  if (!excludePrefix.empty()) {
    // A folder whose path starts with the prefix is rejected by clearing accept.
    search.OnFolder = [excludePrefix](const std::u16string& path, bool& accept) {
      if (uxl::sys::StartsText(path, excludePrefix)) accept = false;
    };
  }
  search.Start(true);
}

bool RunAndWait(std::u16string_view commandLine) {
  const bool ran = uxl::TProcessHelper::Execute(
      commandLine, uxl::TProcessHelper::pfWait | uxl::TProcessHelper::pfShowWindow, nullptr, nullptr, nullptr,
      nullptr);
  LogLine((ran ? u"Ran " : u"Could not start ") + std::u16string(commandLine));
  return ran;
}

}  // namespace installer
