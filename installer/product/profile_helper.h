#pragma once
// Where a profile folder is for a given product version.

#include <cstdint>
#include <string>

namespace uxl {
struct TUXLUserAccountInfo;
}

namespace installer {

class TInstallerProfileHelper {
 public:
  // Account null means the portable profile: DestPath + "Profile\". Otherwise
  // the account's application data + the product name (version id >= 4000)
  // or "Vesk3" (older versions) + "\".
  static std::u16string GetProfilePathForVersion(const uxl::TUXLUserAccountInfo* account, int32_t versionId);
  // For the version being installed.
  static std::u16string GetProfilePath(const uxl::TUXLUserAccountInfo* account);
  // For the installed version.
  static std::u16string GetInstalledProfilePath(const uxl::TUXLUserAccountInfo* account);
};

}  // namespace installer
