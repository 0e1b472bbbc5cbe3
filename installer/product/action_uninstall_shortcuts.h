#pragma once
// Removes what the installation registered outside its folder, for any
// product: the links the setup's own script names, each only while it still
// leads into this installation's folder (a second copy may own it now), their
// folders when that leaves them empty and they are no folder of the shell's,
// and the uninstall entry of this folder (another copy keeps its own).

#include "installer/core/action.h"

#include <string_view>

namespace installer {

class TInstallerActionUninstallShortcuts : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionUninstallShortcuts";

  void Execute() override;
};

}  // namespace installer
