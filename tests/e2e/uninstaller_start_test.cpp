// "Uninstall.exe" started from the product folder: it cannot remove the folder
// it runs from, so it runs again from the temporary folder, told where the
// product is.

#include "tests/e2e/faults_support.h"
#include "tests/e2e/launcher_support.h"
#include "tests/support/display_test.h"
#include "tests/support/win32/pending_renames.h"
#include "tests/support/win32/ui_automation.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {
namespace {

// True when no process of that file name (case ignored) runs any more, within 60 s.
bool WaitUntilGone(const wchar_t* fileName) {
  for (int i = 0; i < 600; ++i) {
    bool running = false;
    const uxl::win::UniqueSnapshot snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more && !running;
         more = ::Process32NextW(snapshot.get(), &entry))
      running = ::lstrcmpiW(entry.szExeFile, fileName) == 0;
    if (!running) return true;
    ::Sleep(100);
  }
  return false;
}

class UninstallerStart : public testing::Test {
 protected:
  void SetUp() override { DeleteUninstallEntry(u"VeskLauncher"); }
  void TearDown() override { DeleteUninstallEntry(u"VeskLauncher"); }

  // Installs the two-player setup into Folder; its "Uninstall.exe" is then a
  // copy of the no-rights setup, which logs its command lines.
  void Install(const std::u16string& folder) {
    MakeUpdatableFolder(folder, u"VeskLauncher");
    const std::u16string parameters = u"/SKIPUAC=0 /AUTO=" + QuotedFolder(folder) + u" /SILENT";
    ASSERT_EQ(RunProgram(NoRightsSetup(u"VeskSetupNoRightsTwoActions"), parameters).ExitCode, 0);
    ASSERT_TRUE(uxl::FileExists(folder + u"Uninstall.exe"));
    ASSERT_TRUE(uxl::FileExists(folder + u"Uninstall.dat"));
  }

  TCommandLineLog Log;
  vesk_test::ScratchDir Scratch;
};

TEST_F(UninstallerStart, RunsAgainFromTheTemporaryFolderWithThePathFirst) {
  const std::u16string folder = Scratch / u"Player\\";
  Install(folder);
  Log.Clear();

  // Started by the user without rights: launcher, elevated copy, then the
  // copy in the temporary folder, which the elevated copy does not wait for.
  EXPECT_EQ(RunProgram(folder + u"Uninstall.exe", u"/AUTO /SILENT").ExitCode, 0);
  const std::vector<std::string> lines = Log.WaitForLines(3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "/AUTO /SILENT");
  ASSERT_TRUE(lines[1].starts_with("/SKIPUAC=")) << lines[1];
  EXPECT_EQ(lines[2], "/PATH=\"" + Utf8(folder) + "\" " + lines[1]);

  const std::u16string temp = uxl::GetTempFolder();
  for (const char16_t* name : {u"Uninstall.exe", u"Uninstall.dat"}) {
    EXPECT_TRUE(vesk_test::IsScheduledForDeletion(temp + name)) << Utf8(name);
    EXPECT_EQ(FileBytes(temp + name), FileBytes(folder + name)) << Utf8(name);
  }
  ASSERT_TRUE(WaitUntilGone(L"Uninstall.exe")) << "the uninstaller did not end";
  // The copy removed the product, the uninstaller in its folder included
  // (which may still have been in use, hence scheduled).
  EXPECT_FALSE(uxl::FileExists(folder + u"Vesk.exe"));
  EXPECT_FALSE(uxl::FileExists(folder + u"Second\\Vesk.exe"));
  EXPECT_TRUE(!uxl::FileExists(folder + u"Uninstall.exe") ||
              vesk_test::IsScheduledForDeletion(folder + u"Uninstall.exe"));
  EXPECT_FALSE(UninstallEntryExists(u"VeskLauncher"));
}

// A log named relative to the folder the uninstaller was started in names
// the same file for its copy in the temporary folder, which goes on with it.
TEST_F(UninstallerStart, ARelativeLogIsTheSameFileForTheCopy) {
  const std::u16string folder = Scratch / u"Player\\";
  Install(folder);
  Log.Clear();
  const std::u16string exe = folder + u"Uninstall.exe";
  EXPECT_EQ(faults::RunWithCommandLine(exe, u"\"" + exe + u"\" /SKIPUAC=0 /AUTO /SILENT /LOG=run.log",
                                       Scratch.Path()),
            0);
  const std::u16string log = Scratch / u"run.log";
  const std::vector<std::string> lines = Log.WaitForLines(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "/PATH=\"" + Utf8(folder) + "\" /LOG=\"" + Utf8(log) + "\" " + lines[0]);
  ASSERT_TRUE(WaitUntilGone(L"Uninstall.exe")) << "the uninstaller did not end";
  const std::vector<uint8_t> bytes = FileBytes(log);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Restarting the uninstaller from the temporary folder"), std::string::npos) << text;
  EXPECT_NE(text.find("Removing the product from: " + Utf8(folder)), std::string::npos) << text;
  EXPECT_FALSE(uxl::FileExists(uxl::GetTempFolder() + u"run.log"));
}

TEST_F(UninstallerStart, ACopyThatCannotBeStartedEndsWithFailure) {
  const std::u16string folder = Scratch / u"Player\\";
  Install(folder);
  // Another program keeps the temporary copy open for writing: the copy can
  // be written, but Windows will not start a program that is being written.
  const std::u16string copy = uxl::GetTempFolder() + u"Uninstall.exe";
  {
    const uxl::win::UniqueFile holder(::CreateFileW(uxl::win::W(copy), GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                    nullptr, OPEN_ALWAYS, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_EQ(RunProgram(folder + u"Uninstall.exe", u"/SKIPUAC=0 /AUTO /SILENT").ExitCode, 1);
  }
  EXPECT_TRUE(uxl::FileExists(folder + u"Vesk.exe"));
  EXPECT_TRUE(UninstallEntryExists(u"VeskLauncher"));
}

// Started in the temporary folder with a "PATH" that names no folder: the
// uninstaller cannot tell where the product is and says so.
VESK_DISPLAY_TEST_F(UninstallerStart, FromTheTemporaryFolderWithoutAUsablePathItCannotStart) {
  const std::u16string folder = Scratch / u"Player\\";
  Install(folder);
  const std::u16string temp = uxl::GetTempFolder();
  for (const char16_t* name : {u"Uninstall.exe", u"Uninstall.dat"})
    ASSERT_TRUE(uxl::CopyFile(folder + name, temp + name, false)) << Utf8(name);

  const std::u16string exe = temp + u"Uninstall.exe";
  const std::u16string commandLine = Quote(exe) + u" /SKIPUAC=0 /PATH=" + Quote(Scratch / u"Gone");
  // Started by hand, the box says so; silent, nothing is shown and the log says it.
  const faults::TStarted byHand = faults::Start(exe, commandLine);
  ASSERT_TRUE(byHand);
  const vesk_test::ui::TDialogInfo dialog = faults::AnswerBox(byHand, u"OK");
  EXPECT_EQ(dialog.Caption, u"Setup");
  EXPECT_EQ(dialog.Text, u"Cannot Start the Uninstaller");
  EXPECT_EQ(byHand.Wait(30000), 1);

  const std::u16string log = Scratch / u"uninstall.log";
  const faults::TStarted silent = faults::Start(exe, commandLine + u" /AUTO /SILENT /LOG=" + Quote(log));
  ASSERT_TRUE(silent);
  EXPECT_EQ(faults::WaitShowingNoWindow({&silent}, 60000), std::vector<int64_t>{1});
  EXPECT_NE(faults::LogText(log).find("Error: Cannot Start the Uninstaller\r\n"), std::string::npos)
      << faults::LogText(log);
  // The product is left alone.
  EXPECT_TRUE(uxl::FileExists(folder + u"Vesk.exe"));
}

}  // namespace
}  // namespace e2e
