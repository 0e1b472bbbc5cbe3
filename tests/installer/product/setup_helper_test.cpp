/*
 * Tests the setup's folder helpers. CopyFolder copies a tree without overwriting, optionally
 * removes the source, and treats letter case and a trailing delimiter as the same folder. Its
 * failures raise installer errors that name both folders. The tests also cover dropping list
 * entries below a folder, and deleting a folder either only when empty or with all its content.
 */
#include "installer/product/setup_helper.h"

#include "installer/core/errors.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/locale.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

std::string Read(const std::u16string& path) {
  // Returns the file's bytes as a string so it compares directly with literals.
  const auto bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A file already in the new folder may be another installation's (the same
// profile folder): it is kept.
TEST(SetupHelper, CopyFolderCopiesEverythingButOverwritesNothing) {
  ScratchDir root;
  ASSERT_TRUE(uxl::ForceDirectories(root / u"Old\\Skins\\Dark"));
  vesk_test::WriteFileBytes(root / u"Old\\Vesk.ini", "old");
  vesk_test::WriteFileBytes(root / u"Old\\Skins\\Dark\\skin.xml", "dark");
  ASSERT_TRUE(uxl::ForceDirectories(root / u"New"));
  vesk_test::WriteFileBytes(root / u"New\\Vesk.ini", "new");
  vesk_test::WriteFileBytes(root / u"New\\Keep.txt", "keep");

  // Files already in New keep their content, the nested Skins\Dark folder is created, and with
  // false the source stays.
  TSetupHelper::CopyFolder(root / u"Old\\", root / u"New\\", false);
  EXPECT_EQ(Read(root / u"New\\Vesk.ini"), "new");
  EXPECT_EQ(Read(root / u"New\\Skins\\Dark\\skin.xml"), "dark");
  EXPECT_EQ(Read(root / u"New\\Keep.txt"), "keep");
  EXPECT_TRUE(uxl::FileExists(root / u"Old\\Vesk.ini"));

  // With true the source is removed after the copy into a folder that did not exist.
  TSetupHelper::CopyFolder(root / u"Old\\", root / u"Moved\\", true);
  EXPECT_EQ(Read(root / u"Moved\\Skins\\Dark\\skin.xml"), "dark");
  EXPECT_FALSE(uxl::DirectoryExists(root / u"Old"));
}

TEST(SetupHelper, CopyFolderOntoItselfDoesNothing) {
  ScratchDir root;
  ASSERT_TRUE(uxl::ForceDirectories(root / u"Profile"));
  vesk_test::WriteFileBytes(root / u"Profile\\Vesk.ini", "data");
  // Letter case apart, and with or without the final delimiter: the same folder,
  // which a deleting copy must not remove.
  for (const auto* target : {u"PROFILE\\", u"profile"}) {
    // Deletion is on, so only recognising the target as the source keeps the data.
    TSetupHelper::CopyFolder(root / u"Profile\\", root / target, true);
    EXPECT_EQ(Read(root / u"Profile\\Vesk.ini"), "data");
  }
}

TEST(SetupHelper, CopyFolderFailureNamesBothFoldersAndKeepsTheSource) {
  ScratchDir root;
  ASSERT_TRUE(uxl::ForceDirectories(root / u"Old"));
  vesk_test::WriteFileBytes(root / u"Old\\Vesk.ini", "old");
  // A file where the target folder should be.
  vesk_test::WriteFileBytes(root / u"Blocked", "x");
  // The target lies below a file, so its folders cannot be created.
  const std::u16string target = root / u"Blocked\\New\\";
  try {
    TSetupHelper::CopyFolder(root / u"Old\\", target, true);
    FAIL() << "no error";
  } catch (const EInstallerInstallError& e) {
    // The message quotes the source and target paths as they were passed.
    EXPECT_EQ(e.Message(), u"Cannot copy \"" + (root / u"Old\\") + u"\" to \"" + target + u"\"");
  }
  EXPECT_TRUE(uxl::FileExists(root / u"Old\\Vesk.ini"));
  // A missing source throws even when nothing would be deleted.
  EXPECT_THROW(TSetupHelper::CopyFolder(root / u"Missing\\", root / u"New\\", false), EInstallerInstallError);
}

TEST(SetupHelper, ExcludeFolderRemovesEveryEntryBelowTheFolder) {
  uxl::TUXLStringList list;
  for (const auto* entry :
       {u"C:\\Vesk\\Profile\\a.ini", u"C:\\Vesk\\Vesk.exe", u"c:\\vesk\\PROFILE\\b\\c.ini",
        u"C:\\Vesk\\Profiles.txt", u"C:\\Vesk\\Profile\\d.ini"})
    list.Add(entry);
  // Matching ignores letter case, so the lower-case entry goes too. Only entries below the folder
  // match, so Profiles.txt stays although its name begins with Profile.
  TSetupHelper::ExcludeFolder(list, u"C:\\Vesk\\Profile\\");
  EXPECT_EQ(uxl::text::ToUtf8(list.Text()), "C:\\Vesk\\Vesk.exe\r\nC:\\Vesk\\Profiles.txt\r\n");
}

TEST(SetupHelper, DeletePathOnlyIfEmptyLeavesAFolderWithContent) {
  ScratchDir root;
  ASSERT_TRUE(uxl::ForceDirectories(root / u"Full\\Sub"));
  vesk_test::WriteFileBytes(root / u"Full\\Sub\\f.txt", "x");
  ASSERT_TRUE(uxl::ForceDirectories(root / u"Empty"));

  // With OnlyIfEmpty, a folder that holds a subfolder with a file is left whole; only the empty
  // one goes. Without it, the folder goes with its content.
  TSetupHelper::DeletePath(root / u"Full\\", true);
  EXPECT_TRUE(uxl::FileExists(root / u"Full\\Sub\\f.txt"));
  TSetupHelper::DeletePath(root / u"Empty\\", true);
  EXPECT_FALSE(uxl::DirectoryExists(root / u"Empty"));
  TSetupHelper::DeletePath(root / u"Full\\", false);
  EXPECT_FALSE(uxl::DirectoryExists(root / u"Full"));
}

}  // namespace
