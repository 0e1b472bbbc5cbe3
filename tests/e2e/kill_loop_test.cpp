// An update killed at any moment (power cut, task manager, a deployment tool
// that gives up) and then started again: whatever step it was in, the user's
// content comes through unchanged, and the uninstallation afterwards leaves
// exactly that content behind.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"

#include "tests/support/test_support.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr char16_t UninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk";
constexpr int KillPoints = 10;

std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

size_t LineCount(const std::u16string& log) {
  const std::vector<uint8_t> bytes = FileBytes(log);
  return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), uint8_t{'\n'}));
}

// Every file below Folder with its bytes, by path relative to Folder.
std::map<std::u16string, std::vector<uint8_t>> Files(const std::u16string& folder) {
  std::map<std::u16string, std::vector<uint8_t>> files;
  uxl::TUXLFindFileInfo info;
  std::vector<std::u16string> subfolders;
  if (uxl::FindFirst(folder, u"", uxl::fksAll, info)) {
    do {
      if (info.Kind == uxl::fkFolder)
        subfolders.push_back(info.FullPath() + u"\\");
      else
        files[info.FileName] = FileBytes(info.FullPath());
    } while (uxl::FindNext(info));
  }
  for (const auto& sub : subfolders)
    for (auto& [name, bytes] : Files(sub)) files[sub.substr(folder.size()) + name] = std::move(bytes);
  return files;
}

class KillLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    Dest = Scratch / u"Vesk Kill\\";
    Profile = uxl::GetSpecialFolder(CSIDL_APPDATA) + u"Vesk\\";
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    DeleteUninstallEntry(u"Vesk");
    RemoveTree(Dest);
    RemoveTree(Profile);
  }

  void Put(const std::u16string& path, const std::string& content) {
    uxl::ForceDirectories(uxl::ExtractFilePath(path));
    vesk_test::WriteFileBytes(path, content);
  }
  // A 5.01 installation as that version left it, registered, with the
  // user's own content in its folder and profile.
  void Installed501() {
    Clean();
    Put(Dest + u"Vesk.ini", "[Player]\r\nVolume=7\r\n[System]\r\nUserMode=1\r\nVersion=5010\r\n");
    Put(Dest + u"Vesk.exe", "old program");
    Put(Dest + u"VeskUpdater.exe", "old updater");
    for (const auto& [path, content] : UserContent()) Put(path, content);
    const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, UninstallKey, true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", Dest);
  }
  std::map<std::u16string, std::string> UserContent() const {
    return {{Dest + u"My Notes.txt", "notes of mine\r\n"},
            {Dest + u"Skins\\Mine.vsk", "my skin"},
            {Dest + u"Plugins\\Mine\\mine.dll", "my plug-in"},
            {Dest + u"Icons\\Mine.ico", "my icon"},
            {Dest + u"System\\Data\\Mine.dat", "my data"},
            {Profile + u"My Playlist.m3u", "#EXTM3U\r\nsong.mp3\r\n"}};
  }
  void ExpectUserContentIntact(const std::string& when) {
    for (const auto& [path, content] : UserContent()) {
      const std::vector<uint8_t> bytes = FileBytes(path);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content) << U8(path) << " " << when;
    }
    // The player's own settings in the configuration outlive every run.
    uxl::TUXLIniFile config(Dest + u"Vesk.ini");
    EXPECT_EQ(config.ReadString(u"Player", u"Volume", u""), u"7") << when;
  }
  std::u16string CommandLine() const {
    return u"\"" + Setup + u"\" /AUTO=\"" + Dest.substr(0, Dest.size() - 1) + u"\" /SILENT";
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Setup, Dest, Profile;
};

TEST_F(KillLoop, AnUpdateKilledAtAnyStepAndRunAgainKeepsTheUsersContent) {
  // A whole run first, to know how long its log is.
  Installed501();
  const std::u16string referenceLog = Scratch / u"reference.log";
  ASSERT_EQ(faults::RunWithCommandLine(Setup, CommandLine() + u" /LOG=\"" + referenceLog + u"\""), 0);
  const size_t lines = LineCount(referenceLog);
  ASSERT_GT(lines, static_cast<size_t>(KillPoints));
  ExpectUserContentIntact("after an update that was not killed");

  for (int point = 1; point <= KillPoints; ++point) {
    const size_t killAt = lines * static_cast<size_t>(point) / (KillPoints + 1);
    const std::string when =
        "killed after log line " + std::to_string(killAt) + " of " + std::to_string(lines);
    SCOPED_TRACE(when);
    Installed501();
    const std::u16string log = Scratch / (u"killed " + uxl::IntToStr(point) + u".log");
    {
      const faults::TStarted run = faults::Start(Setup, CommandLine() + u" /LOG=\"" + log + u"\"");
      ASSERT_TRUE(run);
      while (run.Wait(1) == -1 && LineCount(log) < killAt) {
      }
      run.Kill();
      run.Wait(10000);
    }
    ExpectUserContentIntact(when + ", before the next run");
    ASSERT_EQ(faults::RunWithCommandLine(Setup, CommandLine()), 0) << when;
    ExpectUserContentIntact(when + ", run again");
  }

  // What an uninstallation leaves is the user's content and nothing else.
  ASSERT_EQ(
      RunSetup(Dest + u"Uninstall.exe", u"/AUTO /SILENT /PATH=\"" + Dest.substr(0, Dest.size() - 1) + u"\""),
      0);
  std::map<std::u16string, std::vector<uint8_t>> left = Files(Dest);
  std::map<std::u16string, std::vector<uint8_t>> expected;
  for (const auto& [path, content] : UserContent())
    if (path.starts_with(Dest)) expected[path.substr(Dest.size())] = {content.begin(), content.end()};
  // The configuration stays for the user with the player's settings in it.
  left.erase(u"Vesk.ini");
  EXPECT_EQ(left, expected);
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
}

}  // namespace
}  // namespace e2e
