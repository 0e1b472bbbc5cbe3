#pragma once
// What goes with the product besides its files: the backups of earlier
// versions and the user's own settings and library. Both stay unless ticked.

#include "installer/ui/page.h"

namespace installer {

class TInstallerPageUninstallParams : public TInstallerPage {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerPageUninstallParams";

  void Prepare() override;

 protected:
  void CreateControls() override;

 private:
  void Save();

  uxl::TUXLCheckBox* RemoveBackups_ = nullptr;
  uxl::TUXLCheckBox* RemoveContent_ = nullptr;
};

}  // namespace installer
