/*
 * Tells the shell that file associations changed, so Explorer refreshes cached handlers.
 */
#include "installer/product/action_update_shell_cache.h"

#include "uxl/utils/win32/shell.h"

namespace installer {

void TInstallerActionUpdateShellCache::Execute() {
  uxl::ShellNotifyAssociationsChanged();
}

}  // namespace installer
