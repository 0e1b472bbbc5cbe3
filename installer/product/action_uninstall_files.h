#pragma once
// Removes what the installation can be proven to have made, and nothing else.
// The record ("Uninstall.ini") lies in a folder users can write to, so it only
// narrows what goes, never widens it: of its entries only files inside the
// destination count; outside it only the files and links the setup's own
// script writes (and the record lists). Folders go only when they held a
// removed file and are left empty, never a shell folder. Backups go only as
// the setup's own archives, after the user's files the installation replaced
// are back in place. The record and the uninstaller go last, so that an
// uninstallation that stops half-way can be run again.

#include "installer/core/action.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLIniFile;
class TUXLStringList;
}  // namespace uxl

namespace installer {

// A folder the uninstaller removes: only when empty, or with all its content.
struct TUninstallFolder {
  std::u16string Path;  // with a trailing "\"
  bool OnlyIfEmpty = true;

  friend bool operator==(const TUninstallFolder&, const TUninstallFolder&) = default;
};
using TUninstallFolderList = std::vector<TUninstallFolder>;

class TInstallerActionUninstallFiles : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionUninstallFiles";

  // Raises EInstallerInstallError before deleting anything when the packages
  // hold no "Uninstall.ini"; raises EInstallerGeneralError naming the files
  // that stay when some can neither be deleted nor scheduled for deletion at
  // the next restart (the uninstaller and its record then stay as well).
  void Execute() override;

  // "System"/"UserMode" of the destination's "Vesk.ini".
  bool IsUserModeInstalled();
  // "Common"/"RemoveBackups" of the settings; an unattended run removes them by default.
  bool RemoveBackupsChosen();
  // "Common"/"RemoveContent" of the settings.
  bool RemoveContentChosen();
  // The files inside DestPath that Record's "Uninstall" section lists, each
  // once (case ignored), in record order but with the record and the
  // uninstaller last.
  static void BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                            uxl::TUXLStringList& files);
  // The product's files outside the destination: the script's components
  // that Record lists, and the script's links that lead into the destination.
  std::vector<std::u16string> FilesElsewhere(uxl::TUXLIniFile& record);
  // The folders that held one of Files, deepest first, each marked remove-if-empty:
  // inside DestPath up to (not including) it, outside it only the file's own
  // folder; shell folders never.
  static TUninstallFolderList EmptiedFolders(const uxl::TUXLStringList& files, std::u16string_view destPath);
  // The product's content the options remove with everything in it: a
  // portable installation's "Profile\", a per-user installation's profiles.
  TUninstallFolderList ContentFolders();
  // The setup's own archives in "!Backup\": "z Before install *.zip", and
  // "….zip.part" of one a killed run did not finish.
  std::vector<std::u16string> SetupArchives();
  // Deletes Files, then Folders, reporting progress over both; the files that
  // stay for good are added to Failed.
  void Remove(const uxl::TUXLStringList& files, const TUninstallFolderList& folders,
              std::vector<std::u16string>* failed = nullptr);

 private:
  // Puts back the user's files the installation replaced; the archives that
  // still hold a file that could not come back are added to Kept, the files to NotRestored.
  void RestoreReplacedFiles(uxl::TUXLIniFile& record, std::vector<std::u16string>& kept,
                            std::vector<std::u16string>& notRestored);
  void ForgetInstallation();

  // Progress over the steps of a run: files and folders removed.
  int StepCount_ = 0;
  int StepsDone_ = 0;
};

}  // namespace installer
