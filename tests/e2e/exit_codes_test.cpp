// The exit codes of the setup program, as a deployment tool sees them.

#include "tests/e2e/launcher_support.h"

#include <gtest/gtest.h>

#include <string>

namespace e2e {
namespace {

class ExitCodes : public testing::Test {
 protected:
  void SetUp() override { DeleteUninstallEntry(u"VeskLauncher"); }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"VESK_TEST_REFUSE_ELEVATION", nullptr);
    DeleteUninstallEntry(u"VeskLauncher");
  }
  TCommandLineLog Log;
  vesk_test::ScratchDir Scratch;
};

// The launcher ends with the code of the elevated copy it waited for.
TEST_F(ExitCodes, TheLauncherEndsWithTheCodeOfTheElevatedCopy) {
  const std::u16string updatable = Scratch / u"Updatable\\";
  MakeUpdatableFolder(updatable, u"VeskLauncher");
  const std::u16string empty = Scratch / u"Empty\\";
  ASSERT_TRUE(uxl::ForceDirectories(empty));
  struct Case {
    const char* Name;
    std::u16string Parameters;
    int64_t ExitCode;
  };
  const Case cases[] = {
      {"completed", u"/AUTO=" + QuotedFolder(updatable) + u" /SILENT", 0},
      // Nothing is installed there to update: the copy fails with its box.
      {"failed", u"/AUTO=" + QuotedFolder(empty) + u" /UPDATE /SILENT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Log.Clear();
    EXPECT_EQ(RunProgram(NoRightsSetup(u"VeskSetupNoRightsTwoActions"), c.Parameters).ExitCode, c.ExitCode);
    EXPECT_EQ(Log.Lines().size(), 2u) << "the run was not made by an elevated copy";
  }
}

TEST_F(ExitCodes, RefusedElevationEndsWithCancelledAndStartsNoCopy) {
  ::SetEnvironmentVariableW(L"VESK_TEST_REFUSE_ELEVATION", L"1");
  EXPECT_EQ(RunProgram(NoRightsSetup(u"VeskSetupNoRights"), u"/AUTO /SILENT").ExitCode, 1223);
  EXPECT_EQ(Log.Lines().size(), 1u);
}

}  // namespace
}  // namespace e2e
