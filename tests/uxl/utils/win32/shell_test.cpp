// Shell helpers under Wine: special folders, real shell links, opening files.

#include "tests/support/test_support.h"
#include "uxl/sys/locale.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <gtest/gtest.h>

using namespace uxl;

TEST(Shell, SpecialFoldersEndWithDelimiterAndFallBackToTemp) {
  const std::u16string appData = GetSpecialFolder(CSIDL_APPDATA);
  ASSERT_FALSE(appData.empty());
  EXPECT_EQ(appData.back(), u'\\');
  EXPECT_EQ(GetSystemFolder().back(), u'\\');
  // A folder id the shell does not know.
  EXPECT_EQ(GetSpecialFolder(0x7F), GetTempFolder());
}

TEST(Shell, ShortcutRoundTripAndMissingTarget) {
  vesk_test::ScratchDir dir;
  const std::u16string target = dir / u"Vesk.exe";
  vesk_test::WriteFileBytes(target, "MZ");
  const std::u16string link = dir / u"Vesk.lnk";
  ASSERT_TRUE(CreateShortcut(link, target));
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(sys::SameText(GetShortcutTarget(link), target));

  const std::u16string missingLink = dir / u"Missing.lnk";
  EXPECT_FALSE(CreateShortcut(missingLink, dir / u"NoSuchFile.exe"));
  EXPECT_FALSE(FileExists(missingLink));
  EXPECT_EQ(GetShortcutTarget(missingLink), u"");
}

TEST(Shell, OpenFailsForEmptyNameAndUnassociatedFile) {
  vesk_test::ScratchDir dir;
  const std::u16string file = dir / u"data.veskunknownext";
  vesk_test::WriteFileBytes(file, "x");
  EXPECT_FALSE(ShellOpen(u"", u""));
  EXPECT_FALSE(ShellOpen(file, u""));
}
