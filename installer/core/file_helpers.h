#pragma once
// File and process services of the product actions and the uninstaller
// bootstrap. They keep no state and run on whichever thread calls them.

#include <string>
#include <string_view>

namespace uxl {
class TUXLStringList;
}

namespace installer {

// Copies File into TempFolder (which ends with "\"), marks the copy for
// deletion at the next system start and returns its path. Raises as CopyFileOrRaise.
std::u16string CopyToTempFolder(std::u16string_view tempFolder, std::u16string_view file);
// Makes Folder with its parents; the ones made are recorded in the run's
// journal, so that undoing a failed run removes them. False when it cannot.
bool ForceFolders(std::u16string_view folder);
// Copies, overwriting Target; raises uxl::EOSError whose message ends with "Source -> Target".
void CopyFileOrRaise(std::u16string_view source, std::u16string_view target);
// Asks the system to delete File when it next starts.
bool ScheduleDeleteOnReboot(std::u16string_view file);
// Deletes File if it exists, read-only or not; a file in use is moved to a new
// temporary name at once and deleted at the next system start. True when the
// name is free afterwards. Raises uxl::EOSError only when no temporary name
// can be had.
bool DeleteFileOrSchedule(std::u16string_view file);
enum TDeleteResult {
  drGone,       // deleted, or moved out of its folder to be deleted at the next restart
  drAtRestart,  // stays where it is until the system next starts, which deletes it
  drFailed      // stays, and nothing will delete it
};
// DeleteFileOrSchedule, and a file that cannot even be moved is deleted where
// it is at the next system start. For removing for good: a run that replaces
// the file must not have it vanish at the next start.
TDeleteResult RemoveFile(std::u16string_view file);
bool FilesAwaitRestart() noexcept;
// Appends the full path of every file below Folder, subfolders after a
// folder's own files; folders whose path begins with ExcludePrefix (case
// ignored) are skipped with everything below them.
void FindFiles(std::u16string_view folder, std::u16string_view excludePrefix, uxl::TUXLStringList& list);
// Starts CommandLine with its window shown and waits for its end; false when
// it could not be started. Its exit code is not looked at.
bool RunAndWait(std::u16string_view commandLine);

}  // namespace installer
