// Targets the setup cannot simply overwrite: a file another program holds
// open, a read-only file, and a destination that cannot be made. Whatever the
// setup does, the old content survives somewhere and a failure is reported
// as one.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr std::u16string_view Product = u"VeskFaults";
const std::string NewText = "Read me: the new version.\n";
const std::string OldText = "Read me: the old version, longer than the new one.\n";

std::string Text(const std::u16string& path) {
  const std::vector<uint8_t> bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A setup of three files; the one in the middle is the one the tests get in the way of.
class FaultsTarget : public testing::Test {
 protected:
  void SetUp() override {
    DeleteUninstallEntry(Product);
    Setup = faults::MakeSetup(Scratch.Path(), u"VeskFaultsSetup.exe",
                              faults::InstallXml(u"Vesk Faults", {{u"$DEST\\First.txt", u""},
                                                                  {u"$DEST\\Readme.txt", u""},
                                                                  {u"$DEST\\Last.txt", u""}}),
                              {{u"First.txt", "first\n"}, {u"Readme.txt", NewText}, {u"Last.txt", "last\n"}},
                              faults::WizardPictures());
    Dest = Scratch / u"Dest\\";
    ASSERT_TRUE(uxl::ForceDirectories(Dest));
    Target = Dest + u"Readme.txt";
  }
  // An older installation of the product in Dest, proven by its uninstall
  // entry: its files are the product's, replaced without being archived
  // first (a file that is not could not be archived while it is held).
  void ProveOlderInstallation() {
    const auto key = uxl::RegistryOpenKeyWrite(
        HKEY_LOCAL_MACHINE,
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::u16string(Product), true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", Dest);
  }
  void TearDown() override { DeleteUninstallEntry(Product); }

  // Without a backup, which would stop at the unreadable file before any of
  // the new files is written: here the way the new files are written is tried.
  faults::TStarted StartSetup() {
    return faults::Start(Setup, u"\"" + Setup + u"\" /AUTO=\"" + Dest + u"\" /SILENT /NOBACKUP");
  }
  int64_t RunSetupHere() { return StartSetup().Wait(120000); }

  // The files of an installation made by this setup, the target's content
  // then changed and the target held by a program that lets others read it
  // (so the backup is made) but neither write, rename nor delete it: the next
  // run, with Switches, cannot replace it.
  faults::TStarted StartOverTheHeldTarget(std::u16string_view switches) {
    EXPECT_EQ(RunSetupHere(), 0) << "the first installation";
    vesk_test::WriteFileBytes(Target, OldText);
    Hold(FILE_SHARE_READ);
    return faults::Start(Setup, u"\"" + Setup + u"\" /AUTO=\"" + Dest + u"\" " + std::u16string(switches));
  }

  // A silent run has nobody to ask about the held file: it must neither show
  // a question nor pass the file over and call itself a success. It stops,
  // says why in its log, and is undone.
  void ExpectASilentRunStopsAtTheHeldFile() {
    const std::u16string log = Scratch / u"run.log";
    const faults::TStarted run = StartOverTheHeldTarget(u"/SILENT /LOG=\"" + log + u"\"");
    ASSERT_TRUE(run);
    EXPECT_EQ(faults::WaitShowingNoWindow({&run}, 120000), std::vector<int64_t>{1});
    Lock.reset();
    EXPECT_EQ(Text(Target), OldText);
    EXPECT_EQ(Text(Dest + u"Last.txt"), "last\n");
    EXPECT_TRUE(uxl::FileExists(Dest + u"Uninstall.dat"));
    const std::string text = faults::LogText(log);
    EXPECT_NE(text.find("Error: The file \"" + uxl::text::ToUtf8(Target) +
                        "\" is in use and cannot be replaced. Setup was aborted."),
              std::string::npos)
        << text;
  }

  // Opens Target the way another program would, sharing only Share.
  void Hold(DWORD share) {
    Lock.reset(::CreateFileW(uxl::win::W(Target), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(Lock) << "cannot hold the target";
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Setup, Dest, Target;
  uxl::win::UniqueFile Lock;
};

// What a run does with a target that is in the way without a question to answer.
TEST_F(FaultsTarget, InTheWayWithoutAQuestion) {
  struct TCase {
    const char* Name;
    std::string OnDisk;
    DWORD Share;  // how the target is held; ~0u: not held
    bool ReadOnly;
    std::string After;   // Target's content at the end
    std::string Backup;  // Target.bak's content at the end ("" when none)
    // Windows refuses to overwrite a read-only file and the setup moves it
    // aside; Wine run by root writes over it. Either way nothing is lost.
    bool BackupOptional = false;
  };
  const TCase cases[] = {
      {"held, already the packaged content", NewText, FILE_SHARE_READ, false, NewText, ""},
      {"held but free to move aside", OldText, FILE_SHARE_READ | FILE_SHARE_DELETE, false, NewText, OldText},
      {"read-only", OldText, ~0u, true, NewText, OldText, true},
      {"read-only, already the packaged content", NewText, ~0u, true, NewText, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    RemoveTree(Dest);
    ASSERT_TRUE(uxl::ForceDirectories(Dest));
    vesk_test::WriteFileBytes(Target, c.OnDisk);
    if (c.ReadOnly) ::SetFileAttributesW(uxl::win::W(Target), FILE_ATTRIBUTE_READONLY);
    if (c.Share != ~0u) Hold(c.Share);

    EXPECT_EQ(RunSetupHere(), 0);
    Lock.reset();
    EXPECT_EQ(Text(Target), c.After);
    if (!c.BackupOptional || uxl::FileExists(Target + u".bak")) {
      EXPECT_EQ(Text(Target + u".bak"), c.Backup);
    }
    EXPECT_EQ(Text(Dest + u"Last.txt"), "last\n");
    EXPECT_EQ(UninstallRecord(Dest)->ReadString(u"Uninstall", u"1", u""), u"Readme.txt");
    ::SetFileAttributesW(uxl::win::W(Target), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesW(uxl::win::W(Target + u".bak"), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(FaultsTarget, ASilentRunStopsAtAFileInUse) {
  ExpectASilentRunStopsAtTheHeldFile();
}

// The same where a question could be shown: the silent run shows none.
VESK_DISPLAY_TEST_F(FaultsTarget, ASilentRunStopsAtAFileInUseWithoutAQuestion) {
  ExpectASilentRunStopsAtTheHeldFile();
}

TEST_F(FaultsTarget, ADestinationThatCannotBeMadeFailsTheRun) {
  vesk_test::WriteFileBytes(Scratch / u"Blocker", "a file, not a folder\n");
  std::u16string missingDrive;
  const DWORD drives = ::GetLogicalDrives();
  for (char16_t letter = u'Z'; letter > u'D' && missingDrive.empty(); --letter)
    if (!(drives & (1u << (letter - u'A')))) missingDrive = std::u16string(1, letter) + u":\\Vesk Faults";
  ASSERT_FALSE(missingDrive.empty());

  for (const std::u16string& dest : {Scratch / u"Blocker\\Vesk", missingDrive}) {
    SCOPED_TRACE(uxl::text::ToUtf8(dest));
    EXPECT_EQ(faults::RunWithCommandLine(Setup, u"\"" + Setup + u"\" /AUTO=\"" + dest + u"\" /SILENT"), 1);
    EXPECT_EQ(Text(Scratch / u"Blocker"), "a file, not a folder\n");
    EXPECT_FALSE(UninstallEntryExists(Product));
  }
}

// The question about a file in use, answered as a user would, in the
// wizard's automatic run (its progress window).
class FaultsTargetInUse : public FaultsTarget {
 protected:
  void SetUp() override {
    FaultsTarget::SetUp();
    Run = StartOverTheHeldTarget(u"");
    ASSERT_TRUE(Run);
  }
  // Reads the question and answers it with Button.
  void Answer(std::u16string_view button) {
    const vesk_test::ui::TDialogInfo question = faults::AnswerBox(Run, button);
    std::vector<std::u16string> buttons;
    for (const auto& b : question.Buttons) buttons.push_back(vesk_test::ui::StripMnemonic(b.Text));
    EXPECT_EQ(question.Caption, u"Setup");
    EXPECT_EQ(buttons, (std::vector<std::u16string>{u"Abort", u"Retry", u"Ignore"}));
    const vesk_test::ui::TControlInfo* retry = vesk_test::ui::FindButton(question, u"Retry");
    EXPECT_TRUE(retry && retry->IsDefault) << "Retry is not the default";
    EXPECT_EQ(question.Text,
              u"The file \"" + Target +
                  u"\" is in use by another program.\r\nClose that program and press Retry, press "
                  u"Ignore to skip the file, or Abort to stop Setup.");
  }
  faults::TStarted Run;
};

VESK_DISPLAY_TEST_F(FaultsTargetInUse, AbortStopsTheRunAndSaysWhy) {
  Answer(u"Abort");
  const std::u16string finish = faults::FinishFailedWizard(Run);
  EXPECT_NE(finish.find(u"The file \"" + Target + u"\" is in use and cannot be replaced. Setup was aborted."),
            std::u16string::npos)
      << uxl::text::ToUtf8(finish);
  EXPECT_EQ(Run.Wait(30000), 1);
  // Undone: the installation as it was before the run.
  Lock.reset();
  EXPECT_EQ(Text(Target), OldText);
  EXPECT_EQ(Text(Dest + u"First.txt"), "first\n");
  EXPECT_EQ(Text(Dest + u"Last.txt"), "last\n");
  EXPECT_TRUE(uxl::FileExists(Dest + u"Uninstall.dat"));
}

VESK_DISPLAY_TEST_F(FaultsTargetInUse, RetryAfterTheHolderLetsGoWritesTheFile) {
  // Asked while the file is held; the holder lets go before the answer.
  ASSERT_TRUE(vesk_test::ui::WaitForDialog(Run.Id, std::chrono::milliseconds(30000)));
  Lock.reset();
  Answer(u"Retry");
  EXPECT_EQ(Run.Wait(60000), 0);
  EXPECT_EQ(Text(Target), NewText);
  EXPECT_EQ(Text(Dest + u"Last.txt"), "last\n");
  EXPECT_EQ(UninstallRecord(Dest)->ReadInteger(u"Uninstall", u"Count", 0), 5);
}

VESK_DISPLAY_TEST_F(FaultsTargetInUse, IgnoreKeepsTheOldFileAndGoesOn) {
  Answer(u"Ignore");
  EXPECT_EQ(Run.Wait(60000), 0);
  Lock.reset();
  EXPECT_EQ(Text(Target), OldText);
  EXPECT_EQ(Text(Dest + u"Last.txt"), "last\n");
  EXPECT_EQ(UninstallRecord(Dest)->ReadString(u"Uninstall", u"1", u""), u"Readme.txt");
}

}  // namespace
}  // namespace e2e
