/*
 * Supplies the product definition's default answers by reading script settings anew on each call.
 * It also decides what the destination may be taken for from the evidence gathered there. Names,
 * versions and default folders come from ProductName and related settings. A missing name raises
 * an error, which DetectDestShared absorbs.
 */
#include "installer/core/product_info.h"

#include "installer/core/destination_evidence.h"
#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/script/installer_script.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <cstdio>

namespace installer {

TInstallerProductInfoClass ProductInfoClass;

std::u16string TInstallerProductInfo::Setting(std::u16string_view name) {
  return Installer->Resources().Script().GetSetting(name);
}

void TInstallerProductInfo::DetectDestShared() {
  const std::u16string& dest = Installer->DestPath();
  std::u16string name;
  try {
    name = GetName();
  } catch (const EInstallerGeneralError&) {
    // A script without a name: no record or uninstaller can be proven its own.
  }
  // With no destination the registration check is skipped, and an empty name is passed when the
  // script has none.
  const TDestEvidence evidence =
      GatherDestEvidence(dest, name, !dest.empty() && IsRegisteredAt(dest), HasInstallationHint());
  DestOwnership_ = DecideDestOwnership(evidence, name);
}

bool TInstallerProductInfo::IsRegisteredAt(std::u16string_view) {
  // By default no uninstall entry proves the folder; a derived product class may override this.
  return false;
}

bool TInstallerProductInfo::HasInstallationHint() {
  // Any installed version id of 1 or more counts as a hint.
  return GetInstalledVersion() >= 1;
}

std::u16string TInstallerProductInfo::GetDefaultPath() {
  return Installer->Resources().ProgramFilesDir() + GetName() + u"\\";
}

std::u16string TInstallerProductInfo::GetDefaultPortablePath() {
  return uxl::GetSpecialFolder(CSIDL_DESKTOP) + GetName() + u"\\";
}

std::u16string TInstallerProductInfo::GetHomePage() {
  return Setting(u"HomePage");
}

std::u16string TInstallerProductInfo::GetName() {
  std::u16string name = Setting(u"ProductName");
  if (name.empty()) throw EInstallerGeneralError(u"TInstallerProductInfo.GetName");
  return name;
}

std::u16string TInstallerProductInfo::GetPublisher() {
  return Setting(u"Publisher");
}
std::u16string TInstallerProductInfo::GetVersion() {
  return Setting(u"ProductVersion");
}

int32_t TInstallerProductInfo::GetVersionId() {
  int32_t value = 0;
  // A missing or non-numeric ProductVersionId gives 0.
  return uxl::TryStrToInt(Setting(u"ProductVersionId"), value) ? value : 0;
}

std::u16string TInstallerProductInfo::GetFullVersion() {
  return GetVersion() + u", " + Setting(u"BuildDate");
}

std::u16string TInstallerProductInfo::GetVersionNo() {
  return Setting(u"ProductVersionNo");
}

std::u16string TInstallerProductInfo::GetInstalledVersionText() {
  return VersionIdText(GetInstalledVersion());
}

std::u16string VersionIdText(int32_t versionId) {
  char text[32];
  // 4830 gives 4 and 830 / 10 = 83, printed as "4.83"; 4805 gives "4.80".
  std::snprintf(text, sizeof text, "%d.%02d", versionId / 1000, (versionId % 1000) / 10);
  // The ASCII bytes widen one by one into UTF-16.
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace installer
