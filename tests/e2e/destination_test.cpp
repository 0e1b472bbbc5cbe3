// Destinations a setup must not take, given on the command line of a silent
// run: each is refused with its own sentence before anything is written,
// the run ends with 1, and no call stack reaches the user. (The wizard's
// folder box applies the same rule: wizard_install_test.cpp.)

#include "tests/e2e/destination_cases.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_support.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

std::string Utf8(std::u16string_view text) {
  return uxl::text::ToUtf8(text);
}

std::u16string LogText(const std::u16string& file) {
  const std::vector<uint8_t> bytes = FileBytes(file);
  return uxl::text::FromUtf8(std::string(bytes.begin(), bytes.end()));
}

TEST(SilentDestination, EachRefusedWithItsOwnSentenceAndNothingWritten) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  ASSERT_FALSE(setup.empty());
  const vesk_test::ScratchDir scratch;
  DeleteUninstallEntry(u"Vesk");
  int index = 0;
  for (const TDestinationCase& c : RefusedDestinations()) {
    SCOPED_TRACE(c.Name);
    const std::u16string log =
        scratch / (u"run" + std::u16string(1, static_cast<char16_t>(u'a' + index++)) + u".log");
    const int64_t code =
        RunSetup(setup, u"/AUTO=" + CommandLineFolder(c.Folder) + u" /SILENT /LOG=\"" + log + u"\"");
    EXPECT_EQ(code, 1);
    const std::u16string text = LogText(log);
    EXPECT_NE(text.find(u"Setup cannot install Vesk into \""), std::u16string::npos) << Utf8(text);
    EXPECT_NE(text.find(c.Sentence), std::u16string::npos) << Utf8(text);
    EXPECT_EQ(text.find(u"Action 1 of"), std::u16string::npos) << "a run started: " << Utf8(text);
    EXPECT_EQ(text.find(u"--------------------"), std::u16string::npos) << Utf8(text);
    EXPECT_FALSE(uxl::FileExists(uxl::IncludeTrailingPathDelimiter(c.Folder) + u"Uninstall.exe"));
    EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
  }
}

// A drive without room for the product: refused before anything is touched.
TEST(SilentDestination, ADriveWithoutRoomIsRefusedBeforeAnythingIsTouched) {
  const std::u16string drive = SmallDrive();
  if (drive.empty()) GTEST_SKIP() << "no small drive mapped (VESK_SMALL_DRIVE)";
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  const vesk_test::ScratchDir scratch;
  const std::u16string log = scratch / u"space.log";
  const std::u16string folder = drive + u"\\Vesk";
  EXPECT_EQ(RunSetup(setup, u"/AUTO=\"" + folder + u"\" /SILENT /LOG=\"" + log + u"\""), 1);
  const std::u16string text = LogText(log);
  EXPECT_NE(text.find(u"Drive " + drive + u" does not have enough space for Vesk: it needs "),
            std::u16string::npos)
      << Utf8(text);
  EXPECT_FALSE(uxl::DirectoryExists(folder));
}

}  // namespace
}  // namespace e2e
