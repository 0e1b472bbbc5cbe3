#pragma once
// Small product-specific steps that clean up after an earlier installation or
// migrate its data: run by the prepare action during an installation and by
// the uninstall-integration action.

#include "installer/core/action.h"

#include <memory>
#include <vector>

namespace uxl {
class TUXLStringList;
}

namespace installer {

class TInstallerUpdateTask : public TInstallerPersistent {
 public:
  // DeleteList: full paths the prepare action deletes at its end; tasks may
  // add or remove entries. Null in uninstall mode.
  virtual void Execute(uxl::TUXLStringList* deleteList) = 0;
};

using TInstallerUpdateTaskList = std::vector<std::unique_ptr<TInstallerUpdateTask>>;

}  // namespace installer
