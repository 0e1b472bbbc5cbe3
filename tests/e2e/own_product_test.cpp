// A product that is not the player, made as docs/own-product.md tells a
// maker: its own SETUP and PRODUCT folders and a product definition of a few
// lines (tests/data/minimal-product). It installs and uninstalls without a
// trace of the player and leaves nothing of itself behind, also while a setup
// of the player is running.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {
namespace {

class OwnProduct : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  void Clean() {
    DeleteUninstallEntry(u"TinyNotes");
    RemoveTree(StartMenu());
  }
  static std::u16string StartMenu() { return uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS) + u"Tiny Notes\\"; }
  // The folder in quotes, without its trailing backslash, which would escape the closing quote.
  std::u16string Quoted() const {
    std::u16string quoted(1, u'"');
    quoted.append(Folder, 0, Folder.size() - 1);
    quoted.push_back(u'"');
    return quoted;
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Folder = Scratch / u"Tiny Notes\\";
};

TEST_F(OwnProduct, InstallsAndUninstallsWithNothingOfThePlayer) {
  const std::u16string setup = BuiltProgram("VESK_TINY_SETUP_EXE");
  // Without its trailing backslash, which would escape the closing quote.
  std::u16string quoted(1, u'"');
  quoted.append(Folder, 0, Folder.size() - 1);
  quoted.push_back(u'"');
  ASSERT_EQ(RunSetup(setup, u"/AUTO=" + quoted + u" /SILENT"), 0);
  for (const auto* file : {u"Notes.txt", u"Help\\Help.txt", u"Uninstall.exe", u"Uninstall.dat"})
    EXPECT_TRUE(uxl::FileExists(Folder + file)) << uxl::text::ToUtf8(file);
  EXPECT_FALSE(uxl::FileExists(Folder + u"Vesk.ini"));
  const std::u16string link = StartMenu() + u"Uninstall Tiny Notes.lnk";
  ASSERT_TRUE(uxl::FileExists(link));
  EXPECT_EQ(Folder + u"Uninstall.exe", uxl::GetShortcutTarget(link));
  // The entry is named after the product without its blanks.
  EXPECT_EQ(u"1.20.0.1200", UninstallValue(u"TinyNotes", u"DisplayVersion").Text);
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));

  ASSERT_EQ(RunSetup(Folder + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + quoted), 0);
  EXPECT_FALSE(UninstallEntryExists(u"TinyNotes"));
  EXPECT_FALSE(uxl::FileExists(link));
  EXPECT_FALSE(uxl::DirectoryExists(StartMenu()));
  // The running uninstaller's own file goes at the next start of Windows.
  uxl::TUXLStringList left;
  if (uxl::DirectoryExists(Folder)) {
    uxl::TUXLSearch search(left);
    search.SetFolder(Folder);
    search.Start(true);
  }
  EXPECT_EQ(0, left.Count()) << uxl::text::ToUtf8(left.Count() ? left.Strings(0) : u"");
}

// Two copies in two folders, a note of the user's in the start-menu folder and
// the empty public desktop: each copy removes only its own links and entry,
// the user's note and every shell folder stay, and the uninstaller started as
// a user starts it (a copy from the temporary folder) leaves no folder behind.
TEST_F(OwnProduct, CopiesRemoveOnlyTheirOwnAndNothingOfTheUsers) {
  const std::u16string setup = BuiltProgram("VESK_TINY_SETUP_EXE");
  const std::u16string second = Scratch / u"Second Notes\\";
  const auto quoted = [](const std::u16string& folder) {
    std::u16string text(1, u'"');
    text.append(folder, 0, folder.size() - 1);
    text.push_back(u'"');
    return text;
  };
  const std::u16string desktop = uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  ASSERT_TRUE(uxl::ForceDirectories(desktop));
  ASSERT_EQ(RunSetup(setup, u"/AUTO=" + quoted(Folder) + u" /SILENT"), 0);
  vesk_test::WriteFileBytes(StartMenu() + u"My tips.txt", "tips of mine");
  ASSERT_EQ(RunSetup(setup, u"/AUTO=" + quoted(second) + u" /SILENT"), 0);
  const std::u16string link = StartMenu() + u"Uninstall Tiny Notes.lnk";
  EXPECT_EQ(second + u"Uninstall.exe", uxl::GetShortcutTarget(link)) << "the later copy owns the link";

  const auto uninstall = [&](const std::u16string& folder) {
    ASSERT_EQ(RunSetup(folder + u"Uninstall.exe", u"/AUTO /SILENT"), 0);
    // The copy in the temporary folder goes on after the one started returned.
    for (int i = 0; i < 600 && uxl::DirectoryExists(folder); ++i) ::Sleep(100);
    EXPECT_FALSE(uxl::DirectoryExists(folder)) << "the emptied product folder stayed";
  };
  uninstall(Folder);
  EXPECT_TRUE(uxl::FileExists(link)) << "the first copy took the second one's link";
  EXPECT_TRUE(uxl::FileExists(second + u"Notes.txt"));
  uninstall(second);
  EXPECT_FALSE(uxl::FileExists(link));
  const std::vector<uint8_t> tips = FileBytes(StartMenu() + u"My tips.txt");
  EXPECT_EQ(std::string(tips.begin(), tips.end()), "tips of mine");
  EXPECT_TRUE(uxl::DirectoryExists(desktop)) << "the public desktop was removed";
  EXPECT_FALSE(UninstallEntryExists(u"TinyNotes"));
}

// The player's setup waiting in its language window holds the player's run
// lock: a setup of another product, run silently by a deployment tool, is
// not held up by it, shows nothing, installs and uninstalls.
VESK_DISPLAY_TEST_F(OwnProduct, RunsSilentlyWhileThePlayersSetupWaits) {
  const std::u16string player = BuiltProgram("VESK_SETUP_EXE");
  const faults::TStarted waiting = faults::Start(player, u"\"" + player + u"\"");
  ASSERT_TRUE(waiting);
  ASSERT_TRUE(vesk_test::ui::WaitForWindow(waiting.Id, u"TUXLLanguageDialog", std::chrono::seconds(30)));

  const std::u16string setup = BuiltProgram("VESK_TINY_SETUP_EXE");
  const faults::TStarted install =
      faults::Start(setup, u"\"" + setup + u"\" /AUTO=" + Quoted() + u" /SILENT");
  ASSERT_TRUE(install);
  EXPECT_EQ(faults::WaitShowingNoWindow({&install}, 120000), std::vector<int64_t>{0});
  EXPECT_TRUE(uxl::FileExists(Folder + u"Notes.txt"));
  EXPECT_TRUE(UninstallEntryExists(u"TinyNotes"));

  const std::u16string uninstaller = Folder + u"Uninstall.exe";
  const faults::TStarted uninstall =
      faults::Start(uninstaller, u"\"" + uninstaller + u"\" /AUTO /SILENT /PATH=" + Quoted());
  ASSERT_TRUE(uninstall);
  EXPECT_EQ(faults::WaitShowingNoWindow({&uninstall}, 120000), std::vector<int64_t>{0});
  EXPECT_FALSE(UninstallEntryExists(u"TinyNotes"));
  EXPECT_FALSE(uxl::FileExists(Folder + u"Notes.txt"));
  // The player's setup still waits for its user.
  EXPECT_EQ(waiting.Wait(0), -1);
}

}  // namespace
}  // namespace e2e
