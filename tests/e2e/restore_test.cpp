// Failed runs undo themselves: an update that fails while it writes the new
// files puts the previous installation back from its backup archive, and a
// failed fresh installation removes what it wrote and its uninstall entry.
// The faults are real: a file another program holds, and a process that
// cannot write past a size limit (as on a full disk).

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr std::u16string_view Entry = u"VeskRestore";
constexpr char16_t Restored[] = u"The previous version was restored.";
// Larger than the size limit of the full-disk run, written after two files.
constexpr size_t BigSize = 3 * 1024 * 1024;

std::string Text(const std::u16string& path) {
  const std::vector<uint8_t> bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Every file below Folder with its content, by path relative to it.
std::map<std::u16string, std::string> Tree(const std::u16string& folder) {
  std::map<std::u16string, std::string> files;
  std::vector<std::u16string> pending{folder};
  while (!pending.empty()) {
    const std::u16string dir = pending.back();
    pending.pop_back();
    for (const auto& name : faults::FolderEntries(dir)) {
      const std::u16string path = dir + name;
      if (uxl::DirectoryExists(path)) {
        pending.push_back(path + u"\\");
        files[path.substr(folder.size()) + u"\\"] = "";
      } else {
        files[path.substr(folder.size())] = Text(path);
      }
    }
  }
  return files;
}

// An installation of "Vesk Restore" 5.01 with a profile, and a setup of 5.10
// whose third file is large.
class RestoreAfterFailedUpdate : public testing::Test {
 protected:
  void SetUp() override {
    DeleteUninstallEntry(Entry);
    Profile = uxl::GetSpecialFolder(CSIDL_APPDATA) + u"Vesk Restore\\";
    RemoveTree(Profile);
    Setup = faults::MakeSetup(Scratch.Path(), u"VeskRestoreSetup.exe",
                              faults::InstallXml(u"Vesk Restore", {{u"$DEST\\Vesk.exe", u""},
                                                                   {u"$DEST\\New.dll", u""},
                                                                   {u"$DEST\\Media\\Intro.bin", u""},
                                                                   {u"$DEST\\Last.txt", u""}}),
                              {{u"Vesk.exe", "the new player"},
                               {u"New.dll", "a new library"},
                               {u"Intro.bin", std::string(BigSize, 'n')},
                               {u"Last.txt", "last"}},
                              faults::WizardPictures());
    Dest = Scratch / u"Vesk Restore\\";
    Put(Dest + u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=5010\r\n[Player]\r\nVolume=7\r\n");
    Put(Dest + u"Vesk.exe", "the old player");
    Put(Dest + u"Readme.txt", "the old readme");
    Put(Dest + u"Media\\Intro.bin", "the old intro");
    Put(Dest + u"Uninstall.exe", "the old uninstaller");
    Put(Dest + u"Skins\\Mine.vsk", "the user's skin");
    Put(Dest + u"Data\\Thumbnails.cache", "a cache");
    Put(Profile + u"Vesk.ini", "[Player]\r\nVolume=3\r\n");
    Put(Profile + u"CustomArt.db", "the user's album art");
    const auto key = uxl::RegistryOpenKeyWrite(
        HKEY_LOCAL_MACHINE,
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::u16string(Entry), true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", Dest);
    uxl::RegistryWriteString(key.get(), u"DisplayVersion", u"5.01");
    Before = Tree(Dest);
    ProfileBefore = Tree(Profile);
  }
  void TearDown() override {
    DeleteUninstallEntry(Entry);
    RemoveTree(Profile);
  }
  void Put(const std::u16string& path, const std::string& content) {
    ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(path)));
    vesk_test::WriteFileBytes(path, content);
  }
  // A silent run, or without Silent the wizard's automatic run (its progress
  // window, which asks about a file in use).
  std::u16string Switches(bool silent = true) const {
    return u"/AUTO=\"" + Dest.substr(0, Dest.size() - 1) + u"\"" + (silent ? u" /SILENT" : u"") +
           u" /LOG=\"" + Log() + u"\"";
  }
  std::u16string Log() const { return Scratch / u"run.log"; }
  // The old installation byte for byte: program, configuration, user content,
  // profile and entry; nothing of the new version, no archive of the run.
  void ExpectTheOldInstallation() {
    EXPECT_EQ(Tree(Dest), Before);
    EXPECT_EQ(Tree(Profile), ProfileBefore);
    EXPECT_EQ(UninstallValue(Entry, u"DisplayVersion").Text, u"5.01");
    EXPECT_EQ(UninstallValue(Entry, u"InstallPath").Text, Dest);
    EXPECT_EQ(UninstallValue(Entry, u"UninstallString").Type, static_cast<uint32_t>(REG_NONE));
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Setup, Dest, Profile;
  std::map<std::u16string, std::string> Before, ProfileBefore;
};

// The disk fills up while the large file is written: the process may not
// write files larger than 1 MiB (a file-size limit set by the shell that
// starts it, so a write past it fails the way it fails on a full disk).
TEST_F(RestoreAfterFailedUpdate, AFullDiskDuringExtraction) {
  ASSERT_FALSE(UnixPath(Scratch.Path()).empty()) << "not under Wine";
  EXPECT_NE(RunLinux(Scratch / u"exit.txt",
                     u"ulimit -f 2048; trap '' XFSZ; ${VESK_WINE64:-wine64} '" + Setup + u"' " + Switches()),
            -1)
      << "the setup did not end";

  ExpectTheOldInstallation();
  const std::string log = Text(Log());
  EXPECT_NE(log.find("Writing " + uxl::text::ToUtf8(Dest) + "Media\\Intro.bin"), std::string::npos) << log;
  EXPECT_NE(log.find(uxl::text::ToUtf8(Restored)), std::string::npos) << log;
  EXPECT_NE(log.find("Exit code: 1"), std::string::npos) << log;
}

// A file of the installation held open by another program (it may read it,
// so the backup is made), and the user answers Abort.
VESK_DISPLAY_TEST_F(RestoreAfterFailedUpdate, AHeldFileAndAbort) {
  uxl::win::UniqueFile held(::CreateFileW(uxl::win::W(Dest + u"Media\\Intro.bin"), GENERIC_READ,
                                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  const faults::TStarted run = faults::Start(Setup, u"\"" + Setup + u"\" " + Switches(false));
  ASSERT_TRUE(run);
  const vesk_test::ui::TDialogInfo question = faults::AnswerBox(run, u"Abort");
  EXPECT_NE(question.Text.find(u"is in use by another program"), std::u16string::npos)
      << uxl::text::ToUtf8(question.Text);
  const std::u16string finish = faults::FinishFailedWizard(run);
  EXPECT_NE(finish.find(u"The file \"" + Dest + u"Media\\Intro.bin\" is in use and cannot be replaced."),
            std::u16string::npos)
      << uxl::text::ToUtf8(finish);
  EXPECT_NE(finish.find(Restored), std::u16string::npos) << uxl::text::ToUtf8(finish);
  EXPECT_EQ(run.Wait(30000), 1);
  held.reset();
  ExpectTheOldInstallation();
}

// A fresh installation that fails after its uninstall entry was written (its
// configuration cannot be written: a folder has the name) removes every file
// and folder it made and the entry; what was in the folder stays.
TEST(RestoreAfterFailedInstall, EverythingOfTheRunGoesTheUsersFilesStay) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  ASSERT_FALSE(setup.empty());
  DeleteUninstallEntry(u"Vesk");
  vesk_test::ScratchDir scratch;
  const std::u16string dest = scratch / u"Shared\\";
  ASSERT_TRUE(uxl::ForceDirectories(dest + u"Vesk.ini\\"));
  vesk_test::WriteFileBytes(dest + u"Vesk.ini\\inside.txt", "in the way");
  vesk_test::WriteFileBytes(dest + u"Letter.txt", "the user's letter");
  const std::map<std::u16string, std::string> before = Tree(dest);

  EXPECT_EQ(RunSetup(setup, u"/AUTO=\"" + dest.substr(0, dest.size() - 1) + u"\" /SILENT"), 1);
  EXPECT_EQ(Tree(dest), before);
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
  DeleteUninstallEntry(u"Vesk");
}

}  // namespace
}  // namespace e2e
