// The setup started by a user without administrator rights: the process the
// user started stays behind as the launcher, an elevated copy does the run,
// and the programs started at its end are started by the launcher, at the
// user's level.

#include "tests/e2e/launcher_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

class Elevation : public testing::Test {
 protected:
  void SetUp() override { DeleteUninstallEntry(u"VeskLauncher"); }
  void TearDown() override { DeleteUninstallEntry(u"VeskLauncher"); }

  // "/SKIPUAC=<handle> " followed by Rest, with the handle a non-zero number.
  static void ExpectCopyLine(const std::string& line, const std::string& rest) {
    ASSERT_TRUE(line.starts_with("/SKIPUAC=")) << line;
    const size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    const std::string handle = line.substr(9, blank - 9);
    EXPECT_FALSE(handle.empty()) << line;
    EXPECT_EQ(handle.find_first_not_of("-0123456789"), std::string::npos) << line;
    EXPECT_NE(handle, "0");
    EXPECT_EQ(line.substr(blank + 1), rest);
  }

  TCommandLineLog Log;
  vesk_test::ScratchDir Scratch;
};

TEST_F(Elevation, TheCopyGetsSkipuacFirstAndTheLauncherStartsBothFinishPrograms) {
  const std::u16string folder = Scratch / u"Player\\";
  MakeUpdatableFolder(folder, u"VeskLauncher");
  const std::u16string parameters = u"/AUTO=" + QuotedFolder(folder) + u" /RUN /SILENT";

  // The players write their reports into the current folder they inherit.
  const TRun launcher = RunProgram(NoRightsSetup(u"VeskSetupNoRightsTwoActions"), parameters, Scratch.Path());
  ASSERT_EQ(launcher.ExitCode, 0);

  const std::vector<std::string> lines = Log.Lines();
  ASSERT_EQ(lines.size(), 2u) << "one launcher and one elevated copy";
  EXPECT_EQ(lines[0], Utf8(parameters));
  ExpectCopyLine(lines[1], Utf8(parameters));

  // Both players were started by the launcher, not by the elevated copy.
  const TReport reports[] = {WaitForReport(Scratch / u"first-report.ini"),
                             WaitForReport(Scratch / u"second-report.ini")};
  for (const TReport& report : reports) {
    ASSERT_NE(report.ProcessId, 0) << "a finish program did not start";
    EXPECT_EQ(static_cast<DWORD>(report.ParentProcessId), launcher.ProcessId);
  }
  EXPECT_NE(reports[0].ProcessId, reports[1].ProcessId);
}

TEST_F(Elevation, AnEmptyCommandLineGivesTheCopyOnlySkipuac) {
  // Without a display the sample setup's wizard window cannot be made: the
  // run ends with its "Setup" box, which returns at once.
  const TRun launcher = RunProgram(NoRightsSetup(u"VeskSetupNoRights"), u"");
  EXPECT_EQ(launcher.ExitCode, 1);
  const std::vector<std::string> lines = Log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "");
  // "/SKIPUAC=N" and a blank, which the copy trims off its parameters.
  ASSERT_TRUE(lines[1].starts_with("/SKIPUAC=")) << lines[1];
  EXPECT_EQ(lines[1].find(' '), std::string::npos) << lines[1];
}

// A copy started by hand with a handle that is no number is an elevated run
// with a spawn window of its own: nothing is relaunched.
TEST_F(Elevation, SkipuacThatIsNoNumberRunsAsTheElevatedCopy) {
  const std::u16string folder = Scratch / u"Player\\";
  MakeUpdatableFolder(folder, u"VeskLauncher");
  const std::u16string parameters = u"/SKIPUAC=launcher /AUTO=" + QuotedFolder(folder) + u" /SILENT";
  EXPECT_EQ(RunProgram(NoRightsSetup(u"VeskSetupNoRightsTwoActions"), parameters).ExitCode, 0);
  EXPECT_EQ(Log.Lines(), std::vector<std::string>{Utf8(parameters)});
  uxl::TUXLIniFile config(folder + u"Vesk.ini");
  EXPECT_EQ(config.ReadInteger(u"System", u"Version", 0), 5100) << "the update did not run";
  EXPECT_TRUE(uxl::FileExists(folder + u"Second\\Vesk.exe"));
}

}  // namespace
}  // namespace e2e
