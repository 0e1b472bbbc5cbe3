#include "installer/product/action_config.h"

#include "installer/core/action_extract.h"
#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_info_vesk.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

std::string Bytes(const std::u16string& path) {
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The installer object of an unattended run of the test setup (version id
// 5100) into Dest, with the configuration action ready to run there.
class ActionConfig : public testing::Test {
 protected:
  void Make(std::u16string_view switches, std::u16string_view language = u"English.lng") {
    // One installer object at a time: the old one's destructor clears the global.
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" " + std::u16string(switches));
    Setup->Resources().LoadLanguage(language);
  }
  TProductInfoVesk& Product() { return dynamic_cast<TProductInfoVesk&>(Installer->ProductInfo()); }
  void TearDown() override {
    Setup.reset();
    vesk_test::ForgetOlderInstallation();
  }
  // Runs the action, then reads the written file back as the next run would,
  // to which the installation is proven (here by its uninstall entry).
  void RunAndReload() {
    TInstallerActionConfig().Execute();
    vesk_test::RegisterOlderInstallation(Dest.Path());
    Product().LoadInstalledConfig();
    Product().DetectDestShared();
  }
  std::u16string ConfigPath() const { return Dest / u"Vesk.ini"; }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(ActionConfig, ExtractionIsFollowedByTheConfiguration) {
  Make(u"/SILENT");
  std::vector<std::u16string> names;
  Product().PopulateActions([&](const TInstallerActionClass& c) { names.emplace_back(c.ClassName); });
  const auto extract = std::find(names.begin(), names.end(), TInstallerActionExtract::ClassName);
  ASSERT_NE(extract, names.end());
  ASSERT_NE(extract + 1, names.end());
  EXPECT_EQ(extract[1], TInstallerActionConfig::ClassName);
}

TEST_F(ActionConfig, ANewFileIsUtf16AndDescribesTheInstallation) {
  Make(u"/SILENT");
  Installer->Settings().WriteSectionText(u"Integration", u"IntegrateToWindows=1\r\nShortcutDesktop=0\r\n");
  RunAndReload();

  const std::string bytes = Bytes(ConfigPath());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  uxl::TUXLIniFile& config = Product().Config();
  EXPECT_EQ(config.ReadSectionText(u"System"), u"UserMode=1\r\nDefaultLang=English.lng\r\nVersion=5100\r\n");
  EXPECT_EQ(config.ReadSectionText(u"Integration"), u"IntegrateToWindows=1\r\nShortcutDesktop=0\r\n");
  EXPECT_FALSE(Product().IsPortableInstalled());
  EXPECT_EQ(Product().GetInstalledVersion(), 5100);
}

// An older per-user installation's file, in ANSI, with the product's own
// section between the installer's.
constexpr char OldConfig[] =
    "[System]\r\nUserMode=1\r\nVersion=3600\r\nLastUpdateCheck=20200101\r\n"
    "[Player]\r\nVolume=70\r\nSkin=Dark\r\n"
    "[Integration]\r\nIntegrateToWindows=1\r\nAssociateWithFiles=1\r\n";

TEST_F(ActionConfig, OverAnExistingFileOnlySystemAndIntegrationChange) {
  const struct {
    const char16_t* Switches;
    const char16_t* Language;
    const char16_t* System;
    bool Portable;
  } cases[] = {
      {u"/SILENT", u"English.lng", u"UserMode=1\r\nDefaultLang=English.lng\r\nVersion=5100\r\n", false},
      {u"/PORTABLE /SILENT", u"German.lng", u"UserMode=0\r\nDefaultLang=German.lng\r\nVersion=5100\r\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Switches));
    vesk_test::ForgetOlderInstallation();
    vesk_test::WriteFileBytes(ConfigPath(), OldConfig);
    Make(c.Switches, c.Language);
    ASSERT_EQ(Installer->HasOption(ioPortable), c.Portable);
    // The old choices reached the settings; the run changed one of them.
    ASSERT_EQ(Installer->Settings().ReadString(u"Integration", u"AssociateWithFiles"), u"1");
    Installer->Settings().WriteString(u"Integration", u"AssociateWithFiles", u"0");
    RunAndReload();

    const std::string bytes = Bytes(ConfigPath());
    EXPECT_EQ(bytes.substr(0, 1), "[") << "an ANSI file stays ANSI";
    EXPECT_NE(bytes.find("[Player]\r\nVolume=70\r\nSkin=Dark\r\n"), std::string::npos) << bytes;
    uxl::TUXLIniFile& config = Product().Config();
    EXPECT_EQ(config.ReadSectionText(u"System"), c.System);
    EXPECT_EQ(config.ReadSectionText(u"Integration"), u"IntegrateToWindows=1\r\nAssociateWithFiles=0\r\n");
    EXPECT_EQ(Product().IsPortableInstalled(), c.Portable);
    EXPECT_EQ(Product().GetInstalledVersion(), 5100);
    Setup.reset();
  }
}

TEST_F(ActionConfig, AFileThatCannotBeWrittenStopsTheRun) {
  Make(u"/SILENT");
  ScratchDir parent;
  // No folder to write into: the destination was never made.
  Installer->SetDestPath(parent / u"Missing\\");
  EXPECT_THROW(TInstallerActionConfig().Execute(), EInstallerInstallError);
  EXPECT_FALSE(uxl::FileExists(parent / u"Missing\\Vesk.ini"));
}

}  // namespace
