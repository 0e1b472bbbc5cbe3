#pragma once
// Explorer caches file associations: after the integration program changed
// them, the shell is told so that icons and "Open with" show the new handler.

#include "installer/core/action.h"

#include <string_view>

namespace installer {

class TInstallerActionUpdateShellCache : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionUpdateShellCache";

  // Sends the association-changed notification and gives the shell a second.
  void Execute() override;
};

}  // namespace installer
