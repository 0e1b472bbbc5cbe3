#pragma once
// Deletes what the installation recorded in "Uninstall.ini", then the
// folders: empty ones always, backups and user data when chosen. In a folder
// the installation shared with other files only the product's own files and
// the folders they leave empty go; the other files stay where they are.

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
  // hold no "Uninstall.ini"; otherwise never fails.
  void Execute() override;

  // "System"/"UserMode" of the destination's "Vesk.ini".
  bool IsUserModeInstalled();
  // "Common"/"RemoveBackups" of the settings; an unattended run removes them by default.
  bool RemoveBackupsChosen();
  // "Common"/"RemoveContent" of the settings.
  bool RemoveContentChosen();
  // The folders to remove from a destination of the installation's own, in
  // order: its subfolders deepest first, then what the options add.
  TUninstallFolderList BuildFolderList();
  // The folders to remove from a shared destination: those that held one of
  // Files, deepest first, then what the options add of the product's own,
  // then the destination itself if it is left empty. Adds the setup's backup
  // archives and the configuration to Files when the options remove them.
  TUninstallFolderList BuildSharedFolderList(uxl::TUXLStringList& files);
  // The files Record's "Uninstall" section lists that the uninstaller may
  // delete, each once (case ignored): below DestPath, or given as a full
  // path below one of AllowedRoots.
  static void BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                            const std::vector<std::u16string>& allowedRoots, uxl::TUXLStringList& files);
  // The folders outside the destination an installation may write to.
  std::vector<std::u16string> AllowedRoots();
  // Deletes Files, then Folders, reporting progress over both.
  void Remove(const uxl::TUXLStringList& files, const TUninstallFolderList& folders);

 private:
  // Every account's profile folder, when the installation was per-user.
  void AddUserProfiles(TUninstallFolderList& folders);
  void ForgetInstallation();
};

}  // namespace installer
