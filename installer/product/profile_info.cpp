/*
 * Builds the list of profiles a run works on: one portable profile, or one per user account. Each
 * is kept only when the installed version's profile folder exists, and is paired with the folder
 * the version being installed uses.
 */
#include "installer/product/profile_info.h"

#include "installer/core/installer.h"
#include "installer/product/profile_helper.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/user_accounts.h"

namespace installer {

namespace {

constexpr std::u16string_view PortableProfileName = u"SingleUser";

}  // namespace

TInstallerProfileInfo& TInstallerProfileInfoList::Add(std::u16string_view name, std::u16string_view path,
                                                      std::u16string_view oldPath) {
  auto profile = std::make_unique<TInstallerProfileInfo>();
  profile->Name = name;
  profile->Path = path;
  profile->OldPath = oldPath;
  Items_.push_back(std::move(profile));
  // The returned reference stays valid as the list grows, because each profile lives in its own
  // unique_ptr.
  return *Items_.back();
}

void TInstallerProfileInfoList::PopulateProfiles() {
  // Only profiles the installed version actually left behind have anything to back up or move.
  const auto addIfPresent = [this](std::u16string_view name, const uxl::TUXLUserAccountInfo* account) {
    std::u16string oldPath = TInstallerProfileHelper::GetInstalledProfilePath(account);
    if (!uxl::DirectoryExists(oldPath)) return;
    Add(name, TInstallerProfileHelper::GetProfilePath(account), oldPath);
  };
  if (Installer->HasOption(ioPortable)) {
    // A portable run looks only inside the destination and never enumerates accounts.
    addIfPresent(PortableProfileName, nullptr);
    return;
  }
  uxl::TUXLUserAccountInfoList accounts;
  uxl::TUXLUserAccounts::Populate(accounts);
  // Each profile is named after its account's user name.
  for (const auto& account : accounts) addIfPresent(account->UserName, account.get());
}

}  // namespace installer
