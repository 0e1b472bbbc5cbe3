#pragma once
// The shortcuts and the shell integration of a new installation. The choices
// start from the installation found at the destination (or the defaults) and
// are written to the installer's settings only when the user changes one.

#include "installer/ui/page.h"

#include <array>

namespace installer {

class TInstallerPageIntegration : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageIntegration";

  // A portable copy and an update keep the integration they have.
  bool IsAvailable() override;
  void Prepare() override;

 protected:
  void CreateControls() override;

 private:
  void Save();

  // CB1 to CB5, in the order of their settings keys.
  std::array<uxl::TUXLCheckBox*, 5> Boxes_{};
};

}  // namespace installer
