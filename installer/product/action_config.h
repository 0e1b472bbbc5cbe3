#pragma once
// Writes the product's configuration "Vesk.ini" beside the program: how it
// was installed (portable or per-user), the language chosen, the version, and
// the integration choices of this run. Later runs read it to recognise the
// installation.

#include "installer/core/action.h"

#include <string_view>

namespace installer {

class TInstallerActionConfig : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionConfig";

  // Rewrites the "System" section and the "Integration" section of the
  // destination's "Vesk.ini"; every other section of an existing file is kept.
  // Raises when the file cannot be written.
  void Execute() override;
};

}  // namespace installer
