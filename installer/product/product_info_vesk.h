#pragma once
// The product definition of the Vesk media player: where an earlier Vesk is
// installed, what its configuration says, and the actions and pages of a run.

#include "installer/core/product_info.h"

#include <memory>
#include <string>
#include <string_view>

namespace uxl {
class TUXLIniFile;
}

namespace installer {

class TProductInfoVesk : public TInstallerProductInfo {
 public:
  static constexpr std::u16string_view ClassName = u"TProductInfoVesk";

  TProductInfoVesk();
  ~TProductInfoVesk() override;

  // A found installation's folder, else Program Files + name + "\".
  std::u16string GetDefaultPath() override;
  // 3500 <= installed version <= 5099.
  bool CanUpdate() override;
  // A proven installation whose configuration says "System"/"UserMode" = 0.
  bool IsPortableInstalled() override;
  // "System"/"Version" of the configuration; 0 when no installation is proven there.
  int32_t GetInstalledVersion() override;
  // Reads "Vesk.ini" (else "Vesk3.ini") of the destination and hands its
  // "Integration" section to the installer's settings.
  void LoadInstalledConfig() override;
  void PopulateActions(const TInstallerActionAdder& adder) override;
  void PopulatePages(const TInstallerPageAdder& adder) override;

  // The folder of an installed Vesk: the uninstall entries "Vesk", then
  // "Vesk3", then the executable of a running Vesk. Never raises; Path is
  // empty when nothing is found.
  static bool FindInstallation(std::u16string& path);
  // The add-ons page (and its action) belong to interactive Russian runs only.
  static bool IsAddonsAvailable();

  // The configuration of the installation at the destination (empty when none).
  uxl::TUXLIniFile& Config() noexcept { return *Config_; }

 protected:
  // The uninstall entry named after the product, or "Vesk3", names Folder.
  bool IsRegisteredAt(std::u16string_view folder) override;
  bool HasInstallationHint() override;

 private:
  std::unique_ptr<uxl::TUXLIniFile> Config_;
};

}  // namespace installer
