#pragma once
// Deletes what the installation recorded in "Uninstall.ini", then the
// folders: empty ones always, backups and user data when chosen.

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
  // The folders to remove, in order: the destination's subfolders deepest
  // first, then what the options add.
  TUninstallFolderList BuildFolderList();
  // The files of "Uninstall.ini" of the packages, each once, in record order.
  std::unique_ptr<uxl::TUXLStringList> BuildFileList();
  // The files Record's "Uninstall" section lists, under DestPath unless an
  // entry is a full path, each once (case ignored).
  static void BuildFileList(uxl::TUXLIniFile& record, std::u16string_view destPath,
                            uxl::TUXLStringList& files);
  // Deletes Files, then Folders, reporting progress over both.
  void Remove(const uxl::TUXLStringList& files, const TUninstallFolderList& folders);
};

}  // namespace installer
