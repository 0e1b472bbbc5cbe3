/*
 * Covers the integration action: the command line it builds for the product's Elevator program
 * from three options, the Windows version and unattended mode, the summary it contributes, where
 * the product places it among the actions, and a real run whose registry entries show which
 * switches arrived. Each fixture case writes the whole "Integration" settings section, so earlier
 * values never leak into the next case.
 */
#include "installer/product/action_integrate.h"

#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/core/summary_builder.h"
#include "installer/product/action_config.h"
#include "installer/product/action_update_shell_cache.h"
#include "installer/product/product_info_vesk.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

// Read across the table: IntegrateToWindows adds "/REG=L1 /REG=D1 /REG=R1", RegisterContextMenu
// adds "/REG=M1", AssociateWithFiles adds "/REG=R2", and "/REG_UI" follows only with associations
// on, Windows 8 or later and no unattended run. With no option on the result is empty, not the
// bare program.
TEST(IntegrateCommandLine, SwitchesFollowTheOptionsAndTheSystem) {
  constexpr char16_t Program[] = u"C:\\Program Files\\Vesk\\Elevator.exe";
  const struct {
    TIntegrationOptions Options;
    bool Windows8OrLater;
    bool AutoRun;
    const char16_t* Expected;
  } cases[] = {
      {{true, true, true}, false, false, u" /REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2"},
      {{true, true, true}, true, false, u" /REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2 /REG_UI"},
      {{true, true, true}, true, true, u" /REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2"},
      {{false, false, true}, true, false, u" /REG=R2 /REG_UI"},
      {{false, false, true}, true, true, u" /REG=R2"},
      {{false, false, true}, false, false, u" /REG=R2"},
      {{true, false, false}, true, false, u" /REG=L1 /REG=D1 /REG=R1"},
      {{false, true, false}, true, false, u" /REG=M1"},
      // The system's page belongs to file associations only.
      {{true, true, false}, true, false, u" /REG=L1 /REG=D1 /REG=R1 /REG=M1"},
      {{false, false, false}, true, false, nullptr},
      {{false, false, false}, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Options.IntegrateToWindows << c.Options.RegisterContextMenu
                                    << c.Options.AssociateWithFiles << " win8=" << c.Windows8OrLater
                                    << " auto=" << c.AutoRun);
    // A null expectation means an empty command line; otherwise the program path is quoted, since
    // it contains blanks, and the switches follow with their own leading blanks.
    const std::string expected =
        c.Expected ? "\"C:\\Program Files\\Vesk\\Elevator.exe\"" + uxl::text::ToUtf8(c.Expected) : "";
    EXPECT_EQ(uxl::text::ToUtf8(
                  TInstallerActionIntegrate::CommandLine(Program, c.Options, c.Windows8OrLater, c.AutoRun)),
              expected);
  }
}

// The installer object of an unattended run of the test setup into Dest.
class ActionIntegrate : public testing::Test {
 protected:
  // The old object is destroyed before the new one is made, so two installer objects never exist
  // at once.
  void Make(std::u16string_view switches) {
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest + u"\" " + std::u16string(switches));
    Setup->Resources().LoadLanguage(u"English.lng");
  }
  void SetIntegration(std::u16string_view lines) {
    Installer->Settings().WriteSectionText(u"Integration", lines);
  }

  // Root has to be declared before Dest, because Dest's initializer reads Root and members are
  // initialized in declaration order.
  ScratchDir Root;
  // With a blank, as under "Program Files".
  std::u16string Dest = Root / u"Program Files\\Vesk\\";
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(ActionIntegrate, SummaryListsTheChosenOptionsUnderOneHeading) {
  Make(u"/SILENT");
  // LB2 is the heading and CB3, CB4 and CB5 name associations, integration and the context menu,
  // yet the list comes out as integrate, context menu, associate.
  Installer->Resources().Language().WriteSectionText(
      u"PageIntegration", u"LB2=Integration\r\nCB3=Associate\r\nCB4=Integrate\r\nCB5=Context menu\r\n");
  const struct {
    const char16_t* Settings;
    const char16_t* Expected;
  } cases[] = {
      // Absent options are on.
      {u"", u"Integration\r\n    Integrate\r\n    Context menu\r\n    Associate\r\n"},
      {u"RegisterContextMenu=0\r\n", u"Integration\r\n    Integrate\r\n    Associate\r\n"},
      {u"IntegrateToWindows=0\r\nAssociateWithFiles=1\r\nRegisterContextMenu=0\r\n",
       u"Integration\r\n    Associate\r\n"},
      // Nothing chosen: not even the heading.
      {u"IntegrateToWindows=0\r\nAssociateWithFiles=0\r\nRegisterContextMenu=0\r\n", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Settings));
    SetIntegration(c.Settings);
    TInstallerSummaryBuilder builder;
    TInstallerActionIntegrate().PopulateSummary(builder);
    EXPECT_EQ(uxl::text::ToUtf8(builder.ToString()), uxl::text::ToUtf8(c.Expected));
  }
}

TEST_F(ActionIntegrate, RunsOnlyInANewNonPortableInstallation) {
  ASSERT_TRUE(uxl::ForceDirectories(Dest));
  const struct {
    const char16_t* Switches;
    const char* InstalledConfig;  // "Vesk.ini" found in the destination, or null
    bool Integrate;
  } cases[] = {
      {u"/SILENT", nullptr, true},
      {u"/PORTABLE /SILENT", nullptr, false},
      // An update keeps the integration the installed version made.
      {u"/SILENT", "[System]\r\nUserMode=1\r\nVersion=5000\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Switches));
    // The update case needs both the file and the registration in place before Make, which is
    // where the update is detected; the registration is dropped right after so it cannot reach
    // later cases. The other cases delete a file an earlier case may have left.
    if (c.InstalledConfig) {
      vesk_test::WriteFileBytes(Dest + u"Vesk.ini", c.InstalledConfig);
      vesk_test::RegisterOlderInstallation(Dest);
    } else {
      uxl::DeleteFile(Dest + u"Vesk.ini");
    }
    Make(c.Switches);
    vesk_test::ForgetOlderInstallation();
    ASSERT_EQ(Installer->HasOption(ioUpdate), c.InstalledConfig != nullptr);
    std::vector<std::u16string_view> names;
    Installer->ProductInfo().PopulateActions(
        [&](const TInstallerActionClass& action) { names.push_back(action.ClassName); });

    const auto config = std::find(names.begin(), names.end(), TInstallerActionConfig::ClassName);
    ASSERT_NE(config, names.end());
    // The integration action must come directly after the configuration action, and appear at most
    // once.
    const bool integrate = config + 1 != names.end() && config[1] == TInstallerActionIntegrate::ClassName;
    EXPECT_EQ(integrate, c.Integrate);
    EXPECT_EQ(std::count(names.begin(), names.end(), TInstallerActionIntegrate::ClassName),
              c.Integrate ? 1 : 0);
    // Whatever else runs, the shell hears of the changes last, from Windows 10 on.
    const bool shellCache = names.back() == TInstallerActionUpdateShellCache::ClassName;
    // From Windows 10 on, the shell cache action is the last entry and appears exactly once;
    // before that it is absent.
    EXPECT_EQ(shellCache, uxl::WindowsVersion().IsWindows10OrLater);
    EXPECT_EQ(std::count(names.begin(), names.end(), TInstallerActionUpdateShellCache::ClassName),
              shellCache ? 1 : 0);
  }
}

constexpr char16_t ContextMenuKey[] = u"Software\\Classes\\Directory\\shell\\Vesk.Play\\command";
constexpr char16_t CapabilitiesKey[] = u"Software\\Vesk\\Capabilities";

// The real integration program, run by the action from a destination whose
// path has a blank in it; the registry shows which switches it got.
TEST_F(ActionIntegrate, TheProductsProgramRegistersWhatWasChosen) {
  std::u16string sample;
  for (const char c : std::string_view(VESK_SAMPLE_ELEVATOR_EXE)) sample += c == '/' ? u'\\' : char16_t(c);
  const std::u16string program = Dest + u"Elevator.exe";
  const std::u16string player = Dest + u"Vesk.exe";
  // The default value of the context-menu command key under HKEY_LOCAL_MACHINE.
  const auto contextMenuCommand = [] {
    return uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, ContextMenuKey, u"");
  };
  ASSERT_TRUE(uxl::ForceDirectories(Dest));
  Make(u"/SILENT");
  // The checks below build paths from Dest as written, trailing backslash included, so the
  // installer must use the same string.
  ASSERT_EQ(Installer->DestPath(), Dest);

  // No program in the destination: no integration, and no error either.
  SetIntegration(u"");
  // With every option on, a missing Elevator.exe still leaves Execute without error and without
  // changes.
  EXPECT_NO_THROW(TInstallerActionIntegrate().Execute());
  EXPECT_EQ(contextMenuCommand().find(player), std::u16string::npos);

  CopyFileOrRaise(u"Z:" + sample, program);
  // The destructor runs the copied program with "/REG=U" when the test leaves its scope, including
  // after a failed ASSERT.
  struct TUnregister {
    std::u16string Program;
    ~TUnregister() { RunAndWait(u"\"" + Program + u"\" /REG=U"); }
  } unregister{program};

  SetIntegration(u"IntegrateToWindows=0\r\nRegisterContextMenu=0\r\nAssociateWithFiles=0\r\n");
  TInstallerActionIntegrate().Execute();
  // With all three off, CommandLine is empty, so Execute starts nothing.
  EXPECT_EQ(contextMenuCommand().find(player), std::u16string::npos) << "nothing chosen, nothing started";

  SetIntegration(u"IntegrateToWindows=0\r\nRegisterContextMenu=1\r\nAssociateWithFiles=0\r\n");
  TInstallerActionIntegrate().Execute();
  EXPECT_NE(contextMenuCommand().find(player), std::u16string::npos)
      << uxl::text::ToUtf8(contextMenuCommand());
  // Checked against this copy: an earlier installation in the same system may be listed already.
  EXPECT_NE(uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, CapabilitiesKey, u"ApplicationIcon"),
            player + u",0")
      << "only the context menu";

  // All on (absent), unattended: no system page to wait for.
  SetIntegration(u"");
  // /SILENT makes the run unattended, so "/REG_UI" is left off; the checks follow right after
  // Execute returns and find the capabilities icon, the .mp3 class and its open command pointing
  // at this player.
  TInstallerActionIntegrate().Execute();
  EXPECT_EQ(uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, CapabilitiesKey, u"ApplicationIcon"),
            player + u",0");
  EXPECT_EQ(uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.mp3", u""),
            u"Vesk.AssocFile.MP3");
  EXPECT_NE(uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE,
                                      u"Software\\Classes\\Vesk.AssocFile.MP3\\shell\\open\\command", u"")
                .find(player),
            std::u16string::npos);
}

}  // namespace
