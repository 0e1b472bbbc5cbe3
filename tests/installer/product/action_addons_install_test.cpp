/*
 * Checks the add-ons action from three sides: how its switch string is built from the package's
 * add-ons description and the user's choices, when it reads that description and what its summary
 * lists, and a real launch of the sample add-on program. Choices live in the "Common" section of
 * the installer settings, so each fixture case rewrites them before a new action object runs.
 */
#include "installer/product/action_addons_install.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/core/summary_builder.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

// The add-ons description of the sample setup, with the format given.
std::unique_ptr<uxl::TUXLStringList> Description(std::u16string_view commandLine) {
  // Each P entry is a switch and CL is the format. The table below shows that P1 is added when
  // extensions are off and P2 and P3 when the viewer or shortcuts are on, each followed by a
  // blank, all at the "%s" in CL; P4 names the file Launch asks for.
  auto list = std::make_unique<uxl::TUXLStringList>();
  list->SetText(u"P1=/NOEXTENSIONS\r\nP2=/VIEWER\r\nP3=/SHORTCUTS\r\nP4=VeskAddons.exe\r\nCL=" +
                std::u16string(commandLine) + u"\r\n");
  return list;
}

// Example: viewer and shortcuts on, extensions off, puts "/NOEXTENSIONS /VIEWER /SHORTCUTS " where
// "%s" stands, after "/SILENT ". The last check puts "%s" first, so the switch's trailing blank is
// what separates it from "/RATE".
TEST(AddonsParameters, SwitchesForEveryCombinationOfChoices) {
  const auto addons = Description(u"/SILENT %s");
  const struct {
    TAddonsOptions Options;  // viewer, extensions, shortcuts
    const char16_t* Expected;
  } cases[] = {
      {{false, false, false}, u"/SILENT /NOEXTENSIONS "},
      {{true, false, false}, u"/SILENT /NOEXTENSIONS /VIEWER "},
      {{false, true, false}, u"/SILENT "},
      {{false, false, true}, u"/SILENT /NOEXTENSIONS /SHORTCUTS "},
      {{true, false, true}, u"/SILENT /NOEXTENSIONS /VIEWER /SHORTCUTS "},
      {{true, true, false}, u"/SILENT /VIEWER "},
      {{false, true, true}, u"/SILENT /SHORTCUTS "},
      {{true, true, true}, u"/SILENT /VIEWER /SHORTCUTS "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Options.Viewer << c.Options.Extensions << c.Options.Shortcuts);
    EXPECT_EQ(uxl::text::ToUtf8(TInstallerActionAddonsInstall::Parameters(*addons, c.Options)),
              uxl::text::ToUtf8(c.Expected));
  }
  // The switches go where the format says; a doubled percent sign is one.
  EXPECT_EQ(TInstallerActionAddonsInstall::Parameters(*Description(u"%s/RATE=100%% /Q"), {true, true, false}),
            u"/VIEWER /RATE=100% /Q");
}

// The installer object of an unattended run of the test setup, whose
// packages carry no add-ons.
class ActionAddonsInstall : public testing::Test {
 protected:
  // /AUTO with the quoted scratch folder and /SILENT make the run unattended; the language file
  // supplies the texts the error and summary checks compare.
  void SetUp() override {
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" /SILENT");
    Setup->Resources().LoadLanguage(u"English.lng");
  }
  // Removes all three keys first so no case inherits the previous one's values; an empty text then
  // leaves every choice absent, which the action treats as off.
  void SetChoices(std::u16string_view lines) {
    for (const auto* key : {u"AddonsViewer", u"AddonsExtensions", u"AddonsShortcuts"})
      Installer->Settings().DeleteKey(u"Common", key);
    uxl::TUXLStringList list;
    list.SetText(lines);
    for (int i = 0; i < list.Count(); ++i)
      Installer->Settings().WriteString(u"Common", list.Names(i), list.ValueFromIndex(i));
  }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
};

// The sample packages hold no "addons.ini", so a choice that is on makes Execute throw this error,
// while absent or zero choices leave it with nothing to do.
TEST_F(ActionAddonsInstall, ReadsTheDescriptionOnlyWhenAnAddOnWasChosen) {
  const struct {
    const char16_t* Choices;
    bool Reads;
  } cases[] = {
      {u"", false},
      {u"AddonsViewer=0\r\nAddonsExtensions=0\r\nAddonsShortcuts=0\r\n", false},
      {u"AddonsExtensions=1\r\n", true},
      {u"AddonsShortcuts=1\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Choices));
    SetChoices(c.Choices);
    if (!c.Reads) {
      EXPECT_NO_THROW(TInstallerActionAddonsInstall().Execute());
      continue;
    }
    try {
      TInstallerActionAddonsInstall().Execute();
      ADD_FAILURE() << "no error";
    } catch (const EInstallerInstallError& e) {
      EXPECT_EQ(e.Message(), u"Cannot locate \"addons.ini\" file in setup archive");
    }
  }
}

TEST_F(ActionAddonsInstall, SummaryListsTheChosenAddOns) {
  // Title heads the list and CB1 to CB3 name the viewer, extensions and shortcuts.
  Installer->Resources().Language().WriteSectionText(
      u"PageAddons", u"Title=Add-ons\r\nCB1=Viewer\r\nCB2=Extensions\r\nCB3=Shortcuts\r\n");
  const struct {
    const char16_t* Choices;
    const char16_t* Expected;
  } cases[] = {
      // Absent choices are off: not even the heading.
      {u"", u""},
      {u"AddonsShortcuts=1\r\nAddonsViewer=1\r\n", u"Add-ons\r\n    Viewer\r\n    Shortcuts\r\n"},
      {u"AddonsViewer=1\r\nAddonsExtensions=1\r\nAddonsShortcuts=1\r\n",
       u"Add-ons\r\n    Viewer\r\n    Extensions\r\n    Shortcuts\r\n"},
  };
  // The order is fixed as viewer, extensions, shortcuts, whatever order the settings were written
  // in, with items indented four spaces.
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Choices));
    SetChoices(c.Choices);
    TInstallerSummaryBuilder builder;
    TInstallerActionAddonsInstall().PopulateSummary(builder);
    EXPECT_EQ(uxl::text::ToUtf8(builder.ToString()), uxl::text::ToUtf8(c.Expected));
  }
}

// The sample's add-on installer, started for real; it records what it was
// asked to do in the file its "/LOG=" switch names.
TEST(AddonsLaunch, TheAddOnProgramRunsWithTheChosenSwitches) {
  // The build gives the sample's path with forward slashes; here they become backslashes behind
  // "Z:".
  std::u16string sample = u"Z:";
  for (const char c : std::string_view(VESK_SAMPLE_ADDONS_EXE)) sample += c == '/' ? u'\\' : char16_t(c);
  ScratchDir scratch;
  const std::u16string record = scratch / u"record.ini";
  // The record's path goes before "%s", so the program also receives "/SILENT" and "/LOG=" ahead
  // of the chosen switches.
  const auto addons = Description(u"/SILENT /LOG=" + record + u" %s");
  const TAddonsOptions options{true, false, true};

  std::u16string opened;
  // Launch asks the callback for the file P4 names, writes it into the temporary folder and starts
  // it there; equal sizes show the whole stream was copied.
  const std::u16string program = TInstallerActionAddonsInstall::Launch(
      *addons, options, [&](std::u16string_view name) -> std::unique_ptr<uxl::TStream> {
        opened = name;
        return uxl::TUXLFileStream::OpenRead(sample);
      });
  EXPECT_EQ(opened, u"VeskAddons.exe");
  EXPECT_EQ(program, uxl::GetTempFolder() + u"VeskAddons.exe");
  EXPECT_EQ(uxl::GetFileSize(program), uxl::GetFileSize(sample));

  // The setup does not wait for the add-ons: neither does this test, beyond the record.
  uxl::TUXLIniFile ini;
  // Polls up to 200 times at 50 ms, about ten seconds, until the record holds a command line; a
  // load that throws mid-write is retried on the next round.
  for (int i = 0; i < 200 && ini.ReadString(u"Addons", u"CommandLine", u"").empty(); ++i) {
    ::Sleep(50);
    try {
      if (uxl::FileExists(record)) ini.LoadFromFile(record);
    } catch (const std::exception&) {
      // Still being written.
    }
  }
  ASSERT_TRUE(uxl::FileExists(record));
  EXPECT_TRUE(ini.ReadBool(u"Addons", u"Viewer", false));
  EXPECT_FALSE(ini.ReadBool(u"Addons", u"Extensions", true));
  EXPECT_TRUE(ini.ReadBool(u"Addons", u"Shortcuts", false));
  const std::u16string commandLine = ini.ReadString(u"Addons", u"CommandLine", u"");
  // Only containment is checked, since the recorded command line also carries the leading
  // switches.
  EXPECT_NE(commandLine.find(TInstallerActionAddonsInstall::Parameters(*addons, options)),
            std::u16string::npos)
      << uxl::text::ToUtf8(commandLine);
  // The copy in the temporary folder is the system's to clean up; the test's is not.
  for (int i = 0; i < 100 && !uxl::DeleteFile(program); ++i) ::Sleep(50);
}

}  // namespace
