// The product definition of "Tiny Notes": the least a product needs to be
// installed and removed by this setup, none of the player's behaviour (no
// configuration file, no running copies to close, no integration program).
// The worked example of docs/own-product.md.

#include "installer/core/action_extract.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/product/action_shortcuts.h"
#include "installer/product/action_uninstall_files.h"
#include "installer/product/action_uninstall_shortcuts.h"
#include "installer/product/product_module.h"

namespace tiny {

using namespace installer;

class TProductInfoTiny : public TInstallerProductInfo {
 public:
  static constexpr std::u16string_view ClassName = u"TProductInfoTiny";

  // Every installation is a new one: nothing to update in place.
  bool CanUpdate() override { return false; }
  bool IsPortableInstalled() override { return false; }
  int32_t GetInstalledVersion() override { return 0; }
  void LoadInstalledConfig() override {}

  void PopulateActions(const TInstallerActionAdder& adder) override {
    if (Installer->Mode() == imInstall) {
      // The files, "Uninstall.exe" with its record, the uninstall entry.
      adder(TInstallerActionClass::Of<TInstallerActionExtract>());
      adder(TInstallerActionClass::Of<TInstallerActionShortcuts>());
    } else {
      // Its links and entry first, then the recorded files and the folders they leave empty.
      adder(TInstallerActionClass::Of<TInstallerActionUninstallShortcuts>());
      adder(TInstallerActionClass::Of<TInstallerActionUninstallFiles>());
    }
  }
  void PopulatePages(const TInstallerPageAdder&) override {}
};

}  // namespace tiny

// The program's entry calls this before anything else: defining it here,
// beside the program, is what replaces the player's definition in the library.
void installer::LinkProductModule() {
  ProductInfoClass = TInstallerProductInfoClass::Of<tiny::TProductInfoTiny>();
}
