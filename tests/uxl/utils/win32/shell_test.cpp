// Shell helpers under Wine: special folders, real shell links, opening files.

#include "uxl/utils/win32/shell.h"
#include "tests/support/test_support.h"
#include "uxl/sys/locale.h"
#include "uxl/text/utf.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <shlobj.h>

#include <gtest/gtest.h>

using namespace uxl;

TEST(Shell, SpecialFoldersEndWithDelimiterAndFallBackToTemp) {
  // Folder names from the shell end with a delimiter, so callers can append file names.
  const std::u16string appData = GetSpecialFolder(CSIDL_APPDATA);
  ASSERT_FALSE(appData.empty());
  EXPECT_EQ(appData.back(), u'\\');
  EXPECT_EQ(GetSystemFolder().back(), u'\\');
  // A folder id the shell does not know.
  EXPECT_EQ(GetSpecialFolder(0x7F), GetTempFolder());
}

// Shell folders are recognized with or without the trailing delimiter and in any letter case, as
// are the drive root and the parent of the profile folder. Their subfolders and any other folder
// are not.
TEST(Shell, ShellFoldersAreKnownWhateverTheirSpelling) {
  const std::u16string desktop = uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  const std::u16string programs = uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS);
  const std::u16string files = uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES);
  const std::u16string profile = uxl::GetSpecialFolder(CSIDL_PROFILE);
  vesk_test::ScratchDir scratch;
  const struct {
    std::u16string Folder;
    bool Shell;
  } cases[] = {
      {desktop, true},
      {desktop.substr(0, desktop.size() - 1), true},
      {uxl::sys::UpperCase(programs), true},
      {uxl::GetSpecialFolder(CSIDL_STARTUP), true},
      {files, true},
      {profile, true},
      {uxl::ExtractFilePath(profile.substr(0, profile.size() - 1)), true},
      {u"C:\\", true},
      {files + u"OtherApp\\", false},
      {programs + u"Vesk\\", false},
      {scratch.Path(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(uxl::IsShellFolder(c.Folder), c.Shell) << uxl::text::ToUtf8(c.Folder);
}

// A shortcut to an existing file survives a round trip, with the target compared without regard to
// case.
TEST(Shell, ShortcutRoundTripAndMissingTarget) {
  vesk_test::ScratchDir dir;
  const std::u16string target = dir / u"Vesk.exe";
  vesk_test::WriteFileBytes(target, "MZ");
  const std::u16string link = dir / u"Vesk.lnk";
  ASSERT_TRUE(CreateShortcut(link, target));
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(sys::SameText(GetShortcutTarget(link), target));

  const std::u16string missingLink = dir / u"Missing.lnk";
  // A missing target is refused, no link file is left behind, and reading a link that does not
  // exist gives an empty target.
  EXPECT_FALSE(CreateShortcut(missingLink, dir / u"NoSuchFile.exe"));
  EXPECT_FALSE(FileExists(missingLink));
  EXPECT_EQ(GetShortcutTarget(missingLink), u"");
}

TEST(Shell, OpenFailsForEmptyNameAndUnassociatedFile) {
  vesk_test::ScratchDir dir;
  const std::u16string file = dir / u"data.veskunknownext";
  vesk_test::WriteFileBytes(file, "x");
  EXPECT_FALSE(ShellOpen(u"", u""));
  // A file whose extension has no association cannot be opened.
  EXPECT_FALSE(ShellOpen(file, u""));
}
