#include "installer/product/product_info_vesk.h"

#include "installer/core/action_extract.h"
#include "installer/core/application_repository.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/action_addons_install.h"
#include "installer/product/action_close_applications.h"
#include "installer/product/action_config.h"
#include "installer/product/action_integrate.h"
#include "installer/product/action_prepare.h"
#include "installer/product/action_shortcuts.h"
#include "installer/product/action_uninstall_files.h"
#include "installer/product/action_uninstall_integration.h"
#include "installer/product/action_update_shell_cache.h"
#include "installer/product/product_module.h"
#include "installer/ui/page_addons.h"
#include "installer/ui/page_integration.h"
#include "installer/ui/page_license.h"
#include "installer/ui/page_ready_to_install.h"
#include "installer/ui/page_setup.h"
#include "installer/ui/page_uninstall_params.h"
#include "installer/ui/page_welcome.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"

namespace installer {

namespace {

constexpr int32_t OldestUpdatableVersion = 3500;
constexpr int32_t NewestUpdatableVersion = 5099;

// Versions below 4000 registered themselves as "Vesk3".
constexpr std::u16string_view UninstallEntries[] = {u"Vesk", u"Vesk3"};
constexpr std::u16string_view ConfigFiles[] = {u"Vesk.ini", u"Vesk3.ini"};
constexpr std::u16string_view MainWindowClass = u"TVeskMainForm";

// Static initialisation of the product module: the engine only ever asks
// ProductInfoClass and never names the product's class.
const bool Registered = [] {
  ProductInfoClass = TInstallerProductInfoClass::Of<TProductInfoVesk>();
  return true;
}();

}  // namespace

void LinkProductModule() {
  static_cast<void>(Registered);
}

TProductInfoVesk::TProductInfoVesk() : Config_(std::make_unique<uxl::TUXLIniFile>()) {}

TProductInfoVesk::~TProductInfoVesk() = default;

bool TProductInfoVesk::FindInstallation(std::u16string& path) {
  path.clear();
  try {
    for (const auto entry : UninstallEntries)
      if (TInstallerApplicationRepository::GetInstallPath(entry, path)) return true;
    // Portable copies have no uninstall entry: they are found only while running.
    std::u16string exe;
    if (uxl::GetWindowProcessPath(uxl::FindWindowByClass(MainWindowClass), exe)) {
      path = uxl::ExtractFilePath(exe);
      return true;
    }
  } catch (...) {
    // Whatever went wrong, the answer is "not found".
  }
  path.clear();
  return false;
}

bool TProductInfoVesk::IsAddonsAvailable() {
  return !Installer->HasOption(ioAuto) && !Installer->HasOption(ioSilent) &&
         uxl::sys::SameText(Installer->Resources().LanguageName(), u"Russian");
}

std::u16string TProductInfoVesk::GetDefaultPath() {
  std::u16string path;
  if (FindInstallation(path)) return path;
  return TInstallerProductInfo::GetDefaultPath();
}

bool TProductInfoVesk::CanUpdate() {
  const int32_t version = GetInstalledVersion();
  return version >= OldestUpdatableVersion && version <= NewestUpdatableVersion;
}

bool TProductInfoVesk::IsPortableInstalled() {
  if (!IsProvenInstallation(DestOwnership())) return false;
  return !Config_->ReadBool(u"System", u"UserMode", true);
}

int32_t TProductInfoVesk::GetInstalledVersion() {
  // A configuration that names a version is only a hint: a saved copy of it
  // makes no folder an installation.
  if (!IsProvenInstallation(DestOwnership())) return 0;
  return Config_->ReadInteger(u"System", u"Version", 0);
}

bool TProductInfoVesk::HasInstallationHint() {
  return Config_->ReadInteger(u"System", u"Version", 0) >= 1;
}

bool TProductInfoVesk::IsRegisteredAt(std::u16string_view folder) {
  try {
    // The entry this setup writes is named after the product; versions below
    // 4.0 wrote "Vesk3".
    for (const std::u16string& entry : {GetName(), std::u16string(UninstallEntries[1])}) {
      std::u16string path;
      if (TInstallerApplicationRepository::GetInstallPath(entry, path) &&
          uxl::sys::SameText(uxl::IncludeTrailingPathDelimiter(path),
                             uxl::IncludeTrailingPathDelimiter(folder)))
        return true;
    }
  } catch (...) {
    // An entry that cannot be read proves nothing.
  }
  return false;
}

void TProductInfoVesk::LoadInstalledConfig() {
  std::u16string file;
  // Without a destination a bare name would find a file in the current folder.
  for (const auto name : ConfigFiles) {
    if (Installer->DestPath().empty()) break;
    if (uxl::FileExists(Installer->DestPath() + std::u16string(name))) {
      file = Installer->DestPath() + std::u16string(name);
      break;
    }
  }
  if (file.empty())
    Config_->Clear();
  else
    Config_->LoadFromFile(file);
  // The old installation's choices become the starting point of this run's.
  Installer->Settings().WriteSectionText(u"Integration", Config_->ReadSectionText(u"Integration"));
}

void TProductInfoVesk::PopulateActions(const TInstallerActionAdder& adder) {
  // Files of a running copy cannot be replaced or removed.
  adder(TInstallerActionClass::Of<TInstallerActionCloseApplications>());
  if (Installer->Mode() == imInstall) {
    // Backed up and cleared before anything new is written.
    adder(TInstallerActionClass::Of<TInstallerActionPrepare>());
    if (IsAddonsAvailable()) adder(TInstallerActionClass::Of<TInstallerActionAddonsInstall>());
    adder(TInstallerActionClass::Of<TInstallerActionExtract>());
    adder(TInstallerActionClass::Of<TInstallerActionConfig>());
    if (!Installer->HasOption(ioUpdate)) {
      // A new installation; an update keeps the old integration and shortcuts.
      // A portable copy leaves no trace in the registry.
      if (!Installer->HasOption(ioPortable)) adder(TInstallerActionClass::Of<TInstallerActionIntegrate>());
      adder(TInstallerActionClass::Of<TInstallerActionShortcuts>());
    }
    if (uxl::WindowsVersion().IsWindows10OrLater) {
      adder(TInstallerActionClass::Of<TInstallerActionUpdateShellCache>());
    }
  } else {
    // The integration goes first: its program must still be on the disk.
    adder(TInstallerActionClass::Of<TInstallerActionUninstallIntegration>());
    adder(TInstallerActionClass::Of<TInstallerActionUninstallFiles>());
  }
}

void TProductInfoVesk::PopulatePages(const TInstallerPageAdder& adder) {
  if (Installer->Mode() == imInstall) {
    adder(TInstallerPageClass::Of<TInstallerPageWelcome>());
    adder(TInstallerPageClass::Of<TInstallerPageLicense>());
    adder(TInstallerPageClass::Of<TInstallerPageSetup>());
    if (IsAddonsAvailable()) adder(TInstallerPageClass::Of<TInstallerPageAddons>());
    // Skipped while it is unavailable (portable, update), but kept in the list.
    adder(TInstallerPageClass::Of<TInstallerPageIntegration>());
    adder(TInstallerPageClass::Of<TInstallerPageReadyToInstall>());
  } else {
    adder(TInstallerPageClass::Of<TInstallerPageUninstallParams>());
  }
}

}  // namespace installer
