/*
 * Tests the Vesk product definition: how it reads the installed version and portable mode from the
 * destination's configuration, when it counts that folder as a real installation, and how it finds
 * an existing installation through the uninstall registry entries or a running main window. The
 * fixture builds an unattended installer into Dest for each test. It clears the Vesk, Vesk3 and
 * VeskTest uninstall entries before and after each test, so no registry state carries over.
 * UseConfig writes the configuration and optionally records the folder in the VeskTest entry
 * before setting the destination, and the tests query the product only after that.
 */
#include "installer/product/product_info_vesk.h"

#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_module.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace installer;
using uxl::win::W;
using vesk_test::ScratchDir;

// Entry names are appended straight to this root, which is why it ends with a backslash.
const std::u16string UninstallKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

void RemoveEntries() {
  // Deletes the whole key tree of each entry the tests write, so a key left by a failed test
  // cannot make a later test find an installation.
  for (const auto* name : {u"Vesk", u"Vesk3", u"VeskTest"})
    uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, UninstallKey + name);
}

void WriteEntry(const std::u16string& name, const std::u16string& value, const std::u16string& data) {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, UninstallKey + name, true);
  // An ASSERT in a void helper only returns from the helper, so a failed write does not stop the
  // calling test by itself.
  ASSERT_TRUE(uxl::RegistryWriteString(key.get(), value, data));
}

// An installer object over the test setup, for an unattended run into Dest.
// The uninstall entries of the product are cleared before and after.
class ProductInfoVesk : public testing::Test {
 protected:
  void SetUp() override {
    RemoveEntries();
    // The /AUTO switch with the quoted Dest path makes the run unattended into Dest; the entries
    // are already removed, so the constructor sees none of them.
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\"");
  }
  void TearDown() override {
    // The installer is destroyed before the entries are deleted.
    Setup.reset();
    RemoveEntries();
  }
  // A dynamic_cast on a reference throws std::bad_cast if the installer's product is of another
  // type, which fails the test.
  TProductInfoVesk& Product() { return dynamic_cast<TProductInfoVesk&>(Installer->ProductInfo()); }
  // Writes a configuration file and makes Folder the destination; Proven:
  // with the uninstall entry of the product naming it, as older versions
  // left their installations.
  void UseConfig(const ScratchDir& folder, const char16_t* file, std::string_view text, bool proven = true) {
    // The file and the entry exist before SetDestPath, so the product sees both when the
    // destination changes.
    vesk_test::WriteFileBytes(folder / file, text);
    if (proven) WriteEntry(u"VeskTest", u"InstallPath", folder.Path());
    Installer->SetDestPath(folder.Path());
  }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
};

// Linking the module must set ProductInfoClass to the Vesk class, and its factory must create an
// object of that type.
TEST(ProductModule, RegistersTheVeskProductDefinition) {
  LinkProductModule();
  ASSERT_TRUE(ProductInfoClass);
  EXPECT_EQ(ProductInfoClass.ClassName, u"TProductInfoVesk");
  EXPECT_NE(dynamic_cast<TProductInfoVesk*>(ProductInfoClass.Create().get()), nullptr);
}

TEST_F(ProductInfoVesk, UpdatableVersionsAndTheirText) {
  // The version text is the thousands digit, a point, and the hundreds and tens digits: 3499 gives
  // "3.49", 4002 gives "4.00", 5099 gives "5.09". Updating is allowed here from 3500 through 5099.
  // A missing or non-numeric Version reads as 0, or "0.00".
  const struct {
    const char* Config;
    bool CanUpdate;
    const char16_t* Text;
  } cases[] = {
      {"[System]\r\nUserMode=1\r\n", false, u"0.00"},  {"[System]\r\nVersion=3499\r\n", false, u"3.49"},
      {"[System]\r\nVersion=3500\r\n", true, u"3.50"}, {"[System]\r\nVersion=4002\r\n", true, u"4.00"},
      {"[System]\r\nVersion=5099\r\n", true, u"5.09"}, {"[System]\r\nVersion=5100\r\n", false, u"5.10"},
      {"[System]\r\nVersion=abc\r\n", false, u"0.00"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so no configuration from an earlier case remains.
    ScratchDir folder;
    UseConfig(folder, u"Vesk.ini", c.Config);
    EXPECT_EQ(Product().CanUpdate(), c.CanUpdate) << c.Config;
    EXPECT_EQ(Product().GetInstalledVersionText(), c.Text) << c.Config;
  }
}

// A configuration that names a version is a hint, not an installation: a
// saved copy of it among the user's documents makes nothing updatable there.
TEST_F(ProductInfoVesk, AConfigurationAloneIsNoInstallation) {
  ScratchDir folder;
  // Proven is false, so no uninstall entry names the folder. Version 4500 then reads as 0, and the
  // folder counts as only a hint and as shared.
  UseConfig(folder, u"Vesk.ini", "[System]\r\nVersion=4500\r\nUserMode=0\r\n", false);
  EXPECT_EQ(Product().DestOwnership(), EDestOwnership::doHint);
  EXPECT_EQ(Product().GetInstalledVersion(), 0);
  EXPECT_FALSE(Product().CanUpdate());
  EXPECT_FALSE(Product().IsPortableInstalled());
  EXPECT_TRUE(Product().IsDestShared());
}

// Only UserMode=0 means portable; UserMode=1 and a missing UserMode both do not.
TEST_F(ProductInfoVesk, PortableWhenTheConfigurationSaysUserModeZero) {
  const struct {
    const char* Config;
    bool Portable;
  } cases[] = {
      {"[System]\r\nVersion=4500\r\nUserMode=0\r\n", true},
      {"[System]\r\nVersion=4500\r\nUserMode=1\r\n", false},
      {"[System]\r\nVersion=4500\r\n", false},
  };
  for (const auto& c : cases) {
    ScratchDir folder;
    UseConfig(folder, u"Vesk.ini", c.Config);
    EXPECT_EQ(Product().IsPortableInstalled(), c.Portable) << c.Config;
  }
}

TEST_F(ProductInfoVesk, ReadsVeskIniBeforeVesk3IniAndCarriesItsIntegrationChoices) {
  ScratchDir both, oldOnly, none;
  vesk_test::WriteFileBytes(both / u"Vesk3.ini", "[System]\r\nVersion=3600\r\n[Integration]\r\nOld=1\r\n");
  // With both files present, Vesk.ini wins. Its Integration section replaces the installer
  // settings' section as it stands in the file.
  UseConfig(both, u"Vesk.ini", "[System]\r\nVersion=4600\r\n[Integration]\r\nMp3=1\r\nDesktop=0\r\n");
  EXPECT_EQ(Product().GetInstalledVersion(), 4600);
  EXPECT_EQ(Installer->Settings().ReadSectionText(u"Integration"), u"Mp3=1\r\nDesktop=0\r\n");

  // Switching to a folder with only Vesk3.ini replaces the section again, so the Mp3 and Desktop
  // keys are gone.
  UseConfig(oldOnly, u"Vesk3.ini", "[System]\r\nVersion=3600\r\n[Integration]\r\nOld=1\r\n");
  EXPECT_EQ(Product().GetInstalledVersion(), 3600);
  EXPECT_EQ(Installer->Settings().ReadSectionText(u"Integration"), u"Old=1\r\n");

  // A folder without a configuration resets the choices and the version.
  Installer->Settings().WriteString(u"Integration", u"ChosenInWizard", u"1");
  // The choice written just before is cleared too, so the reset drops every Integration key and
  // does not merge with earlier ones.
  Installer->SetDestPath(none.Path());
  EXPECT_EQ(Product().GetInstalledVersion(), 0);
  EXPECT_FALSE(Product().CanUpdate());
  EXPECT_FALSE(Product().IsPortableInstalled());
  EXPECT_EQ(Installer->Settings().ReadSectionText(u"Integration"), u"");
  EXPECT_TRUE(Product().Config().IsEmpty());
}

TEST_F(ProductInfoVesk, FindsTheInstallationThroughTheUninstallEntries) {
  ScratchDir current, old;
  const std::u16string gone = Dest / u"Gone\\";
  std::u16string path = u"stale";
  // With no entry at all, FindInstallation fails and empties the path it was given, and the
  // default path falls back to Program Files plus the product name.
  EXPECT_FALSE(TProductInfoVesk::FindInstallation(path));
  EXPECT_EQ(path, u"");
  EXPECT_EQ(Product().GetDefaultPath(),
            Installer->Resources().ProgramFilesDir() + Product().GetName() + u"\\");

  // An entry of a version below 4000 is found when the newer one leads nowhere.
  WriteEntry(u"Vesk", u"InstallPath", gone);
  // The Vesk entry names a folder that does not exist, so the search falls through to the Vesk3
  // entry.
  WriteEntry(u"Vesk3", u"InstallPath", old.Path());
  EXPECT_TRUE(TProductInfoVesk::FindInstallation(path));
  EXPECT_EQ(path, old.Path());

  // The install folder was deleted, but the uninstaller's folder is there.
  WriteEntry(u"Vesk", u"UninstallString", current / u"Uninstall.exe");
  EXPECT_TRUE(TProductInfoVesk::FindInstallation(path));
  EXPECT_EQ(path, current.Path());
  EXPECT_EQ(Product().GetDefaultPath(), current.Path());
}

VESK_DISPLAY_TEST_F(ProductInfoVesk, FindsARunningCopyByItsMainWindow) {
  ScratchDir portable;
  const std::u16string exe = portable / u"Vesk.exe";
  // The helper is copied under the product's executable name into a folder that no entry names.
  ASSERT_TRUE(uxl::CopyFile(uxl::GetExeFolder() + u"vesk_test_helper.exe", exe, false));
  std::u16string line = u"\"" + exe + u"\" window TVeskMainForm";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      ::CreateProcessW(nullptr, W(line), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi));
  // Both process handles are owned here and closed when the test leaves scope.
  const uxl::win::UniqueProcess process(pi.hProcess), thread(pi.hThread);
  HWND window = nullptr;
  // Polls for the window up to 100 times, 50 ms apart, which is about five seconds in all.
  for (int i = 0; i < 100 && !(window = uxl::FindWindowByClass(u"TVeskMainForm")); ++i) ::Sleep(50);
  ASSERT_NE(window, nullptr);

  std::u16string path;
  EXPECT_TRUE(TProductInfoVesk::FindInstallation(path));
  // The path is compared without letter case.
  EXPECT_TRUE(uxl::sys::SameText(path, portable.Path())) << W(path);
  EXPECT_TRUE(uxl::sys::SameText(Product().GetDefaultPath(), portable.Path()));

  // A registered installation comes first.
  ScratchDir installed;
  WriteEntry(u"Vesk", u"InstallPath", installed.Path());
  EXPECT_TRUE(TProductInfoVesk::FindInstallation(path));
  EXPECT_EQ(path, installed.Path());

  ::PostMessageW(window, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) ::TerminateProcess(process.get(), 0);
}

}  // namespace
