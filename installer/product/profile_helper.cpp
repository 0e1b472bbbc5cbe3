/*
 * Resolves profile folders: the portable profile inside the destination, or a per-account folder
 * under application data whose name depends on the version id. The two wrappers supply the id of
 * the version being installed or of the installed one.
 */
#include "installer/product/profile_helper.h"

#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "uxl/utils/win32/user_accounts.h"

namespace installer {

namespace {

// Versions before 4000 kept their data under a fixed name rather than the product's.
constexpr int32_t FirstVersionWithProductFolder = 4000;
constexpr std::u16string_view OldProfileFolder = u"Vesk3";

}  // namespace

std::u16string TInstallerProfileHelper::GetProfilePathForVersion(const uxl::TUXLUserAccountInfo* account,
                                                                 int32_t versionId) {
  if (!account) return Installer->DestPath() + u"Profile\\";
  // Version 3999 maps to Vesk3, and 4000 or above to the product name; both branches end with a
  // backslash.
  const std::u16string folder = versionId >= FirstVersionWithProductFolder
                                    ? Installer->ProductInfo().GetName()
                                    : std::u16string(OldProfileFolder);
  return account->AppDataPath + folder + u"\\";
}

std::u16string TInstallerProfileHelper::GetProfilePath(const uxl::TUXLUserAccountInfo* account) {
  return GetProfilePathForVersion(account, Installer->ProductInfo().GetVersionId());
}

std::u16string TInstallerProfileHelper::GetInstalledProfilePath(const uxl::TUXLUserAccountInfo* account) {
  return GetProfilePathForVersion(account, Installer->ProductInfo().GetInstalledVersion());
}

}  // namespace installer
