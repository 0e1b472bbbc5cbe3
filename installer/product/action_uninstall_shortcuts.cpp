#include "installer/product/action_uninstall_shortcuts.h"

#include "installer/core/application_repository.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/script/installer_script.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

namespace installer {

void TInstallerActionUninstallShortcuts::Execute() {
  const std::u16string& dest = Installer->DestPath();
  const TInstallerScriptGroup& shortcuts = Script().Shortcuts;
  for (int i = 0; i < shortcuts.Count(); ++i) {
    // The script is the setup's own, carried in the uninstaller: unlike the
    // record in the folder, it cannot have been changed to name other files.
    const std::u16string link = Resources().ExpandPath(shortcuts.Items(i)->Name);
    if (!uxl::FileExists(link) || dest.empty() || !uxl::sys::StartsText(uxl::GetShortcutTarget(link), dest))
      continue;
    DeleteFileOrSchedule(link);
    const std::u16string folder = uxl::ExtractFilePath(link);
    if (!uxl::IsShellFolder(folder) && uxl::RemoveEmptyFolder(folder))
      LogLine(u"Deleted the folder " + folder);
  }
  TInstallerApplicationRepository::UnregisterInstallation(ProductInfo().GetName(), dest);
}

}  // namespace installer
