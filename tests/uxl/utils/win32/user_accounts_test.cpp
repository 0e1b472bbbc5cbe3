// The machine's accounts from the real registry of the test prefix, with
// accounts of a fixture added to the profile list.

#include "uxl/utils/win32/user_accounts.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace uxl;

const std::u16string ProfileList = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
const std::u16string ShellFolders =
    u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const std::u16string DefaultShellFolders = u".DEFAULT" + ShellFolders;
const std::u16string SidPrefix = u"S-1-5-21-7700-7701-7702-";

bool WriteExpandString(HKEY key, const std::u16string& name, const std::u16string& value) {
  return ::RegSetValueExW(key, win::W(name), 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// Accounts in the profile list whose folders live in a scratch folder. Every
// key it adds, and the default user's "AppData" it changes, are put back on
// destruction, whatever the test did.
class ProfileListFixture : public testing::Test {
 protected:
  void SetUp() override {
    const win::UniqueKey defaults = RegistryOpenKeyRead(HKEY_USERS, DefaultShellFolders);
    if (defaults && RegistryValueExists(defaults.get(), u"AppData"))
      SavedDefaultAppData = RegistryReadString(defaults.get(), u"AppData");
    ASSERT_TRUE(::SetEnvironmentVariableW(L"VESK_TEST_PROFILES", win::W(Root.Path())));
  }
  void TearDown() override {
    for (const auto& sid : Sids) {
      RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, ProfileList + sid);
      RegistryDeleteKeyTree(HKEY_USERS, sid);
    }
    const win::UniqueKey defaults = RegistryOpenKeyWrite(HKEY_USERS, DefaultShellFolders, false);
    if (SavedDefaultAppData)
      WriteExpandString(defaults.get(), u"AppData", *SavedDefaultAppData);
    else
      RegistryDeleteValue(defaults.get(), u"AppData");
    ::SetEnvironmentVariableW(L"VESK_TEST_PROFILES", nullptr);
  }

  // A profile-list entry; Hive: the account's own "AppData", or none when its hive is not loaded.
  void AddAccount(const std::u16string& sid, const std::u16string& profileImagePath,
                  const std::optional<std::u16string>& hive) {
    Sids.push_back(sid);
    const win::UniqueKey key = RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, ProfileList + sid, true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(WriteExpandString(key.get(), u"ProfileImagePath", profileImagePath));
    if (hive) {
      const win::UniqueKey folders = RegistryOpenKeyWrite(HKEY_USERS, sid + ShellFolders, true);
      ASSERT_TRUE(folders);
      ASSERT_TRUE(WriteExpandString(folders.get(), u"AppData", *hive));
    }
  }
  void SetDefaultAppData(const std::u16string& value) {
    const win::UniqueKey defaults = RegistryOpenKeyWrite(HKEY_USERS, DefaultShellFolders, true);
    ASSERT_TRUE(defaults);
    ASSERT_TRUE(WriteExpandString(defaults.get(), u"AppData", value));
  }

  vesk_test::ScratchDir Root;
  std::vector<std::u16string> Sids;
  std::optional<std::u16string> SavedDefaultAppData;
};

TEST_F(ProfileListFixture, CurrentUserFirstThenTheListedAccountsThatCanBeFound) {
  for (const auto* name : {u"Alice", u"Carol", u"Dave"}) ASSERT_TRUE(ForceDirectories(Root / name));
  // Environment variables in the profile path are the system's to expand.
  AddAccount(SidPrefix + u"1001", u"%VESK_TEST_PROFILES%Alice", u"%USERPROFILE%\\Roaming Data");
  // Its folder was deleted: no account.
  AddAccount(SidPrefix + u"1002", Root / u"Bob", u"%USERPROFILE%\\AppData\\Roaming");
  // Not logged on: the default user's folders, made its own.
  AddAccount(SidPrefix + u"1003", Root / u"Carol", std::nullopt);
  // The system's copy of a damaged profile.
  AddAccount(SidPrefix + u"1004.bak", Root / u"Dave", u"%USERPROFILE%\\AppData\\Roaming");
  // The same folder as Alice's (case and all): listed once.
  AddAccount(SidPrefix + u"1005", Root / u"Alice\\", u"%USERPROFILE%\\Elsewhere");
  SetDefaultAppData(u"%userprofile%\\AppData\\Roaming");

  TUXLUserAccountInfoList list;
  TUXLUserAccounts::Populate(list);
  ASSERT_GE(list.Count(), 3);

  wchar_t user[129] = {};
  DWORD size = 129;
  ASSERT_TRUE(::GetUserNameW(user, &size));
  EXPECT_EQ(list.Items(0).UserName, win::U(user));
  EXPECT_EQ(list.Items(0).ProfilePath, GetSpecialFolder(CSIDL_PROFILE));
  EXPECT_EQ(list.Items(0).AppDataPath, GetSpecialFolder(CSIDL_APPDATA));
  int currentUser = 0;
  for (const auto& account : list) currentUser += account->ProfilePath == list.Items(0).ProfilePath;
  EXPECT_EQ(currentUser, 1);

  std::vector<std::string> fixture;
  for (const auto& account : list)
    if (account->ProfilePath.starts_with(Root.Path()))
      fixture.push_back(
          text::ToUtf8(account->UserName + u"|" + account->ProfilePath + u"|" + account->AppDataPath));
  const std::string root = text::ToUtf8(Root.Path());
  EXPECT_EQ(fixture, (std::vector<std::string>{
                         "Alice|" + root + "Alice\\|" + root + "Alice\\Roaming Data\\",
                         "Carol|" + root + "Carol\\|" + root + "Carol\\AppData\\Roaming\\",
                     }));
}

TEST_F(ProfileListFixture, AccountWithoutAnyApplicationDataIsLeftOut) {
  ASSERT_TRUE(ForceDirectories(Root / u"Erin"));
  AddAccount(SidPrefix + u"1006", Root / u"Erin", u"");
  TUXLUserAccountInfoList list;
  TUXLUserAccounts::Populate(list);
  for (const auto& account : list) EXPECT_FALSE(account->ProfilePath.starts_with(Root.Path()));
}

TEST(UserAccountInfoList, KeepsTheFirstOfEqualProfileFolders) {
  TUXLUserAccountInfoList list;
  const auto make = [](const char16_t* name, const char16_t* profile) {
    return std::make_unique<TUXLUserAccountInfo>(TUXLUserAccountInfo{name, profile, u"X:\\"});
  };
  EXPECT_TRUE(list.Add(make(u"first", u"C:\\Users\\A\\")));
  EXPECT_FALSE(list.Add(make(u"second", u"C:\\Users\\A\\")));
  // Equality is exact: another spelling is another account.
  EXPECT_TRUE(list.Add(make(u"third", u"C:\\users\\a\\")));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).UserName, u"first");
  EXPECT_EQ(list.Items(1).UserName, u"third");
}

}  // namespace
