/*
 * Tests the shortcuts action: which targets a Windows version allows, that links point at their
 * targets and are rewritten only when the target differs, how settings and portable mode choose
 * the desktop and start-menu roots, the progress and status it reports, and that only a new
 * installation lists it. Links go to the real desktop and start menu under a tag made from the
 * process id; TearDown removes them and detaches the status listener.
 */
#include "installer/product/action_shortcuts.h"

#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "installer/core/summary_builder.h"
#include "installer/script/installer_script.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace installer;
using uxl::win::W;
using vesk_test::ScratchDir;

// On Windows 7 every target passes; on Windows 10 only a target whose last component ends in
// ".exe", case ignored, so "Vesk.exe.txt" and a file inside a folder named "Tools.exe" are
// refused.
TEST(ShortcutTargets, DocumentsOnlyBeforeWindows8) {
  const uxl::TWindowsVersionFlags seven = uxl::TWindowsVersionFlags::FromVersion(6, 1, 7601);
  const uxl::TWindowsVersionFlags ten = uxl::TWindowsVersionFlags::FromVersion(10, 0, 19045);
  const struct {
    const char16_t* Target;
    bool OnSeven;
    bool OnTen;
  } cases[] = {
      {u"$DEST\\Vesk.exe", true, true},          {u"$DEST\\VESK.EXE", true, true},
      {u"$DEST\\Docs\\ReadMe.txt", true, false}, {u"$DEST\\Docs\\Manual", true, false},
      {u"$DEST\\Vesk.exe.txt", true, false},     {u"$DEST\\Tools.exe\\Help.chm", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Target));
    EXPECT_EQ(TInstallerActionShortcuts::IsTargetAllowed(seven, c.Target), c.OnSeven);
    EXPECT_EQ(TInstallerActionShortcuts::IsTargetAllowed(ten, c.Target), c.OnTen);
  }
}

class StatusAndProgress : public IInstallerNotify {
 public:
  // For NotifyStatusText the parameter is the address of a u16string, which is copied; other kinds
  // are ignored.
  void Notify(uint32_t kind, intptr_t param) override {
    if (kind == NotifyStatusText) Texts.push_back(*reinterpret_cast<const std::u16string*>(param));
  }
  std::vector<std::u16string> Texts;
};

FILETIME LastWrite(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A failed query returns a zeroed FILETIME instead of throwing.
  if (!::GetFileAttributesExW(W(path), GetFileExInfoStandard, &data)) return {};
  return data.ftLastWriteTime;
}

// FILETIME is a plain Win32 struct with no comparison of its own, so both halves are compared.
bool operator==(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// An unattended run of the test setup into Dest, whose folder holds the
// programs the shortcuts point at. The links go to the machine's real desktop
// and start menu under names of this process, removed afterwards.
class ActionShortcuts : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps these link names apart from another test run on the same machine.
    Tag = u"Vesk shortcut test " + uxl::text::FromUtf8(std::to_string(::GetCurrentProcessId()));
    // Two bytes are enough, since the links only need targets that exist.
    vesk_test::WriteFileBytes(Dest / u"Player.exe", "MZ");
    vesk_test::WriteFileBytes(Dest / u"Other.exe", "MZ");
    vesk_test::WriteFileBytes(Dest / u"Notes.txt", "notes");
    Make(u"/SILENT");
  }
  // The roots test calls this after each of its cases, and the framework calls it once more at the
  // end; links are removed while the installer can still name the desktop and start-menu folders.
  void TearDown() override {
    if (Installer) {
      ::DeleteFileW(W(DesktopLink()));
      uxl::DeleteFolder(Installer->Resources().StartMenuDir() + Tag, true);
      Installer->RemoveListener(&Status);
    }
    Setup.reset();
  }
  void Make(std::u16string_view switches) {
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" " + std::u16string(switches));
    Setup->Resources().LoadLanguage(u"English.lng");
    // Status is declared before Setup, so it is destroyed after the installer that holds its
    // address.
    Installer->AddListener(&Status);
  }
  void AddShortcut(const std::u16string& name, std::u16string_view target) {
    // Name is the link path under a root macro such as $DESKTOP or $STARTMENU, and Value is the
    // target under $DEST.
    TInstallerScriptFile& entry = Installer->Resources().Script().Shortcuts.Add();
    entry.Name = name;
    entry.Value = target;
  }
  // The desktop link and a start-menu folder with a program and a document link.
  void AddSampleShortcuts() {
    AddShortcut(u"$DESKTOP\\" + Tag + u".lnk", u"$DEST\\Player.exe");
    AddShortcut(u"$STARTMENU\\" + Tag + u"\\Player.lnk", u"$DEST\\Player.exe");
    AddShortcut(u"$STARTMENU\\" + Tag + u"\\Notes.lnk", u"$DEST\\Notes.txt");
  }
  std::u16string DesktopLink() const { return Installer->Resources().DesktopDir() + Tag + u".lnk"; }
  std::u16string MenuLink(std::u16string_view name) const {
    return Installer->Resources().StartMenuDir() + Tag + u"\\" + std::u16string(name) + u".lnk";
  }
  // Runs the action and returns the progress values it reported.
  std::vector<int> Run() {
    TInstallerActionShortcuts action;
    std::vector<int> progress;
    // Called once per shortcut entry; each value is the percentage of entries handled so far.
    action.SetOnProgress([&](TInstallerAction& sender) { progress.push_back(sender.Progress()); });
    action.Execute();
    return progress;
  }

  ScratchDir Dest;
  std::u16string Tag;
  StatusAndProgress Status;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(ActionShortcuts, LinksPointAtTheirTargets) {
  AddSampleShortcuts();
  // A target that is not there: no link, and the run goes on.
  AddShortcut(u"$STARTMENU\\" + Tag + u"\\Missing.lnk", u"$DEST\\Missing.exe");
  // Four entries give steps of 25: the missing target and a document refused on newer systems
  // still count as handled.
  EXPECT_EQ(Run(), (std::vector<int>{25, 50, 75, 100}));

  // The status text is sent once for the whole run, not once per link.
  EXPECT_EQ(Status.Texts, std::vector<std::u16string>{u"Creating shortcuts"});
  EXPECT_EQ(uxl::GetShortcutTarget(DesktopLink()), Dest / u"Player.exe");
  EXPECT_EQ(uxl::GetShortcutTarget(MenuLink(u"Player")), Dest / u"Player.exe");
  EXPECT_FALSE(uxl::FileExists(MenuLink(u"Missing")));
  // Whether a document gets a link depends on the system the test runs on:
  // this test runs in a Windows 10 and in a Windows 7 prefix.
  const bool documents = !uxl::WindowsVersion().IsWindows8OrLater;
  EXPECT_EQ(uxl::FileExists(MenuLink(u"Notes")), documents);
  if (documents) {
    EXPECT_EQ(uxl::GetShortcutTarget(MenuLink(u"Notes")), Dest / u"Notes.txt");
  }
}

TEST_F(ActionShortcuts, OnlyALinkToAnotherTargetIsWrittenAgain) {
  AddSampleShortcuts();
  ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFileDir(MenuLink(u"Player"))));
  // The desktop link already points where the script says, while the menu link points at another
  // program.
  ASSERT_TRUE(uxl::CreateShortcut(DesktopLink(), Dest / u"Player.exe"));
  ASSERT_TRUE(uxl::CreateShortcut(MenuLink(u"Player"), Dest / u"Other.exe"));
  // Stamps far in the past, so that any rewrite shows.
  const FILETIME old{0x2AC18000u, 0x01C0F8E0u};
  for (const auto& link : {DesktopLink(), MenuLink(u"Player")}) {
    const uxl::win::UniqueFile file(
        ::CreateFileW(W(link), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    ASSERT_TRUE(::SetFileTime(file.get(), nullptr, nullptr, &old));
  }

  Run();
  EXPECT_TRUE(LastWrite(DesktopLink()) == old) << "a link with the same target stays untouched";
  EXPECT_EQ(uxl::GetShortcutTarget(MenuLink(u"Player")), Dest / u"Player.exe");
  // The menu link had the wrong target, so it was replaced and now carries a new stamp.
  EXPECT_FALSE(LastWrite(MenuLink(u"Player")) == old);
}

// Outside portable mode, absent settings turn both roots on; in portable mode they stay off unless
// set to 1.
TEST_F(ActionShortcuts, TheOptionsChooseTheRoots) {
  const struct {
    const char16_t* Switches;
    const char16_t* Integration;
    bool Desktop;
    bool StartMenu;
  } cases[] = {
      {u"/SILENT", u"", true, true},
      {u"/SILENT", u"ShortcutDesktop=0\r\nShortcutStartMenu=0\r\n", false, false},
      {u"/SILENT", u"ShortcutDesktop=1\r\nShortcutStartMenu=0\r\n", true, false},
      {u"/SILENT", u"ShortcutDesktop=0\r\nShortcutStartMenu=1\r\n", false, true},
      {u"/PORTABLE /SILENT", u"", false, false},
      {u"/PORTABLE /SILENT", u"ShortcutDesktop=1\r\n", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(std::u16string(c.Switches) + u" " + c.Integration));
    Make(c.Switches);
    Installer->Settings().WriteSectionText(u"Integration", c.Integration);
    AddSampleShortcuts();
    Status.Texts.clear();
    // Three entries give 33, 67 and 100, each rounded; the steps are reported even when a root is
    // refused and nothing is written.
    EXPECT_EQ(Run(), (std::vector<int>{33, 67, 100}));
    EXPECT_EQ(Status.Texts.size(), 1u);
    EXPECT_EQ(uxl::FileExists(DesktopLink()), c.Desktop);
    EXPECT_EQ(uxl::FileExists(MenuLink(u"Player")), c.StartMenu);
    EXPECT_EQ(uxl::DirectoryExists(Installer->Resources().StartMenuDir() + Tag), c.StartMenu)
        << "no folder is made for a root that is not allowed";

    TInstallerSummaryBuilder summary;
    uxl::TUXLIniFile& texts = Installer->Resources().Language();
    // LB1 heads the summary and CB1 and CB2 name the desktop and start menu; the listed roots
    // follow the same choices as the links.
    texts.WriteString(u"PageIntegration", u"LB1", u"Shortcuts");
    texts.WriteString(u"PageIntegration", u"CB1", u"Desktop");
    texts.WriteString(u"PageIntegration", u"CB2", u"Start menu");
    TInstallerActionShortcuts().PopulateSummary(summary);
    std::u16string expected;
    if (c.Desktop || c.StartMenu) expected += u"Shortcuts\r\n";
    if (c.Desktop) expected += u"    Desktop\r\n";
    if (c.StartMenu) expected += u"    Start menu\r\n";
    EXPECT_EQ(uxl::text::ToUtf8(summary.ToString()), uxl::text::ToUtf8(expected));
    // Removes this case's links and folder so the next case starts from an empty desktop and start
    // menu.
    TearDown();
  }
}

TEST_F(ActionShortcuts, AnEmptyGroupFinishesWithoutProgressSteps) {
  // With no entries no progress callback fires, yet the status text is still sent once.
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(Status.Texts.size(), 1u);
}

TEST_F(ActionShortcuts, OnlyANewInstallationMakesShortcuts) {
  const auto listed = [] {
    std::vector<std::u16string> names;
    Installer->ProductInfo().PopulateActions(
        [&](const TInstallerActionClass& c) { names.emplace_back(c.ClassName); });
    return std::find(names.begin(), names.end(), TInstallerActionShortcuts::ClassName) != names.end();
  };
  EXPECT_TRUE(listed());
  // An older version's file together with its registration makes the next Make an update; the
  // registration is dropped at once, and the update run no longer lists the shortcuts action.
  vesk_test::WriteFileBytes(Dest / u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=4000\r\n");
  vesk_test::RegisterOlderInstallation(Dest.Path());
  Make(u"/SILENT");
  vesk_test::ForgetOlderInstallation();
  ASSERT_TRUE(Installer->HasOption(ioUpdate));
  EXPECT_FALSE(listed());
}

}  // namespace
