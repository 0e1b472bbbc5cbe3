/*
 * Tests where each installed version keeps its user profile data, and which profile folders the
 * installer lists for portable and per-user runs. Make rebuilds the installer from the given
 * switches after rewriting or removing Dest's Vesk.ini and registering an older installation
 * there. The tests then read the installed version from that state, and TearDown forgets the
 * registration. Populate flattens the profile list to "Name|Path|OldPath" strings, so whole lists
 * compare in one expectation.
 */
#include "installer/core/installer.h"
#include "installer/core/product_info.h"
#include "installer/product/profile_helper.h"
#include "installer/product/profile_info.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"
#include "uxl/utils/win32/user_accounts.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

// The test setup installs "Vesk Test" version 5100.
constexpr char16_t ProductName[] = u"Vesk Test";

// A profile folder of the current user, removed again however the test ends.
struct TAppDataFolder {
  // The path is the roaming application data folder plus the name and a trailing backslash. It is
  // created here, and the destructor deletes it recursively even when an assertion ends the test
  // early.
  explicit TAppDataFolder(const char16_t* name) : Path(uxl::GetSpecialFolder(CSIDL_APPDATA) + name + u"\\") {
    uxl::ForceDirectories(Path);
  }
  ~TAppDataFolder() { uxl::DeleteFolder(Path, true); }
  std::u16string Path;
};

class Profiles : public testing::Test {
 protected:
  // An unattended run into Dest, over an installed version when Version is not 0.
  void Make(std::u16string_view switches, int version) {
    // The previous installer is destroyed before the file it read is changed and a new one is
    // built.
    Setup.reset();
    uxl::DeleteFile(Dest / u"Vesk.ini");
    if (version != 0) {
      // UserMode=1 makes the installed version a non-portable one.
      vesk_test::WriteFileBytes(Dest / u"Vesk.ini",
                                "[System]\r\nUserMode=1\r\nVersion=" + std::to_string(version) + "\r\n");
      vesk_test::RegisterOlderInstallation(Dest.Path());
    }
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" " + std::u16string(switches));
  }
  void TearDown() override {
    Setup.reset();
    vesk_test::ForgetOlderInstallation();
  }
  std::vector<std::string> Populate() {
    TInstallerProfileInfoList list;
    list.PopulateProfiles();
    std::vector<std::string> result;
    for (const auto& p : list)
      result.push_back(uxl::text::ToUtf8(p->Name + u"|" + p->Path + u"|" + p->OldPath));
    return result;
  }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(Profiles, FolderForEachVersionAndAccount) {
  Make(u"/SILENT", 0);
  // A made-up account whose data path is given directly, so the expected paths do not depend on
  // the machine.
  const uxl::TUXLUserAccountInfo account{u"ann", u"C:\\Users\\ann\\", u"C:\\Users\\ann\\AppData\\Roaming\\"};
  const struct {
    const uxl::TUXLUserAccountInfo* Account;
    int32_t Version;
    std::u16string Expected;
  } cases[] = {
      {nullptr, 3000, Dest / u"Profile\\"},
      {nullptr, 5100, Dest / u"Profile\\"},
      {&account, 3999, u"C:\\Users\\ann\\AppData\\Roaming\\Vesk3\\"},
      {&account, 4000, u"C:\\Users\\ann\\AppData\\Roaming\\Vesk Test\\"},
  };
  // Without an account, the profile is Dest's Profile folder for any version. With one, 3999 still
  // maps to Vesk3 in its data path, and 4000 and above map to the product's name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    EXPECT_EQ(TInstallerProfileHelper::GetProfilePathForVersion(c.Account, c.Version), c.Expected);
  }
}

TEST_F(Profiles, PortableHasOneProfileInsideTheInstallationWhenItExists) {
  Make(u"/PORTABLE /SILENT", 0);
  ASSERT_TRUE(Installer->HasOption(ioPortable));
  // A portable run lists no profile until Dest's Profile folder exists. After that it lists one
  // SingleUser entry whose old and new paths are both that folder.
  EXPECT_TRUE(Populate().empty());
  ASSERT_TRUE(uxl::ForceDirectories(Dest / u"Profile"));
  const std::string profile = uxl::text::ToUtf8(Dest / u"Profile\\");
  EXPECT_EQ(Populate(), (std::vector<std::string>{"SingleUser|" + profile + "|" + profile}));
}

TEST_F(Profiles, PerUserProfilesFollowTheInstalledVersionsFolder) {
  const TAppDataFolder old(u"Vesk3");
  const TAppDataFolder current(ProductName);
  const std::string appData = uxl::text::ToUtf8(uxl::GetSpecialFolder(CSIDL_APPDATA));
  // The name of the first account returned, taken as the current user.
  const std::string user = uxl::text::ToUtf8([] {
    uxl::TUXLUserAccountInfoList accounts;
    uxl::TUXLUserAccounts::Populate(accounts);
    return accounts.Items(0).UserName;
  }());
  const struct {
    int Version;
    const char* OldFolder;
  } cases[] = {
      // An update from below 4000 moves the data to the product's own folder.
      {3900, "Vesk3\\"},
      {4830, "Vesk Test\\"},
  };
  // From 3900, the data moves from Vesk3 into the product's folder; from 4830, the old and new
  // folders are the same.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    Make(u"/SILENT", c.Version);
    ASSERT_EQ(Installer->ProductInfo().GetInstalledVersion(), c.Version);
    const auto profiles = Populate();
    ASSERT_FALSE(profiles.empty());
    // Only the current user has a profile folder in the test prefix.
    EXPECT_EQ(profiles.front(), user + "|" + appData + "Vesk Test\\|" + appData + c.OldFolder);
  }
  // Nothing left by the installed version: nothing to carry over.
  uxl::DeleteFolder(old.Path, true);
  Make(u"/SILENT", 3900);
  // Once the Vesk3 folder is deleted, a 3900 run lists no entry that mentions Vesk3 at all.
  for (const auto& p : Populate()) EXPECT_EQ(p.find("Vesk3"), std::string::npos) << p;
}

}  // namespace
