// The product definition of "Tiny Notes": the least a product needs to be
// installed and removed by this setup, none of the player's behaviour (no
// configuration file, no running copies to close, no integration program).
// The worked example of docs/own-product.md.

#include "installer/core/action_extract.h"
#include "installer/core/application_repository.h"
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/product/action_shortcuts.h"
#include "installer/product/action_uninstall_files.h"
#include "installer/product/product_module.h"
#include "installer/script/installer_script.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

namespace tiny {

using namespace installer;

// The installation records its files for the uninstaller, not its shortcuts
// and entry: this removes the shortcuts the script names, their folder when
// nothing else is left in it, and the uninstall entry.
class TUninstallShortcutsAndEntry : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TUninstallShortcutsAndEntry";

  void Execute() override {
    const TInstallerScriptGroup& shortcuts = Script().Shortcuts;
    for (int i = 0; i < shortcuts.Count(); ++i) {
      const std::u16string link = Resources().ExpandPath(shortcuts.Items(i)->Name);
      uxl::DeleteFile(link);
      uxl::RemoveEmptyFolder(uxl::ExtractFileDir(link));
    }
    TInstallerApplicationRepository::Unregister(ProductInfo().GetName());
  }
};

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
      adder(TInstallerActionClass::Of<TUninstallShortcutsAndEntry>());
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
