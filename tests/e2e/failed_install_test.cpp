#include "tests/e2e/e2e_support.h"

#include "tests/support/test_support.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

// A setup whose script names a file that neither package holds: the run stops
// there with a failure, removes what it wrote before, keeps what was in the
// folder and records nothing.
TEST(FailedInstall, AMissingPackageFileStopsTheRunWithAFailure) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_MISSING_FILE_EXE");
  ASSERT_FALSE(setup.empty());
  DeleteUninstallEntry(u"VeskMissing");
  vesk_test::ScratchDir scratch;
  const std::u16string folder = scratch / u"Missing\\";
  ASSERT_TRUE(uxl::ForceDirectories(folder));
  vesk_test::WriteFileBytes(folder + u"Mine.txt", "the user's");

  const int64_t code = RunSetup(setup, u"/AUTO=\"" + folder.substr(0, folder.size() - 1) + u"\" /SILENT");

  EXPECT_EQ(code, 1);
  EXPECT_FALSE(uxl::FileExists(folder + u"Before.txt"));
  const std::vector<uint8_t> mine = FileBytes(folder + u"Mine.txt");
  EXPECT_EQ(std::string(mine.begin(), mine.end()), "the user's");
  EXPECT_FALSE(uxl::FileExists(folder + u"After.txt"));
  EXPECT_FALSE(uxl::FileExists(folder + u"Uninstall.exe"));
  EXPECT_FALSE(uxl::FileExists(folder + u"Uninstall.dat"));
  EXPECT_FALSE(UninstallEntryExists(u"VeskMissing"));
  DeleteUninstallEntry(u"VeskMissing");
}

}  // namespace
}  // namespace e2e
