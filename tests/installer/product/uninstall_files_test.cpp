#include "installer/product/action_uninstall_files.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/user_accounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

std::vector<std::u16string> Strings(const uxl::TUXLStringList& list) {
  std::vector<std::u16string> result;
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  return result;
}

std::string Describe(const TUninstallFolderList& folders) {
  std::string text;
  for (const auto& f : folders)
    text += uxl::text::ToUtf8(f.Path) + (f.OnlyIfEmpty ? " (if empty)\n" : " (all)\n");
  return text;
}

TEST(UninstallFileList, RecordEntriesConfinedToTheDestinationAndTheSetupsFolders) {
  const std::vector<std::u16string> roots = {u"D:\\Common\\", u"E:\\Users\\Desktop\\"};
  const struct {
    const char* Case;
    const char16_t* Record;
    std::vector<std::u16string> Expected;
  } cases[] = {
      {"in record order, a repeated entry once (case ignored)",
       u"[Uninstall]\r\nCount=5\r\n0=Vesk.exe\r\n1=Media\\Sample.wav\r\n2=VESK.EXE\r\n3=Uninstall.dat\r\n"
       u"4=media\\sample.WAV\r\n",
       {u"C:\\Dest\\Vesk.exe", u"C:\\Dest\\Media\\Sample.wav", u"C:\\Dest\\Uninstall.dat"}},
      {"a file outside the destination by its own path, below a folder the setup writes to",
       u"[Uninstall]\r\nCount=2\r\n0=D:\\Common\\Vesk\\Sample.m3u\r\n1=Docs\\ReadMe.txt\r\n",
       {u"D:\\Common\\Vesk\\Sample.m3u", u"C:\\Dest\\Docs\\ReadMe.txt"}},
      {"full paths elsewhere, or naming a root itself, are not the setup's",
       u"[Uninstall]\r\nCount=5\r\n0=C:\\Windows\\win.ini\r\n1=D:\\Common\r\n2=D:\\Commonplace\\a.txt\r\n"
       u"3=\\\\server\\share\\a.txt\r\n4=E:\\Users\\Desktop\\Vesk.lnk\r\n",
       {u"E:\\Users\\Desktop\\Vesk.lnk"}},
      {"entries that climb out of the destination",
       u"[Uninstall]\r\nCount=6\r\n0=..\\..\\Victim\\a.txt\r\n1=Media\\..\\..\\b.txt\r\n2=..\\Dest2\\c."
       u"txt\r\n"
       u"3=Media\\..\\Vesk.exe\r\n4=D:\\Common\\..\\..\\Windows\\x.dll\r\n5=.\\Docs\\.\\a.txt\r\n",
       {u"C:\\Dest\\Vesk.exe", u"C:\\Dest\\Docs\\a.txt"}},
      {"drive-relative, rooted and slashed entries",
       u"[Uninstall]\r\nCount=4\r\n0=C:a.txt\r\n1=\\Windows\\b.txt\r\n2=Media/../../"
       u"c.txt\r\n3=Media\\d.txt\r\n",
       {u"C:\\Dest\\Media\\d.txt"}},
      {"keys beyond Count are not read, missing keys skipped",
       u"[Uninstall]\r\nCount=3\r\n0=a.txt\r\n2=c.txt\r\n3=d.txt\r\n",
       {u"C:\\Dest\\a.txt", u"C:\\Dest\\c.txt"}},
      {"no Count", u"[Uninstall]\r\n0=a.txt\r\n", {}},
      {"no section", u"[Common]\r\nRemoveContent=1\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    uxl::TUXLIniFile record;
    record.LoadFromString(c.Record);
    uxl::TUXLStringList files;
    TInstallerActionUninstallFiles::BuildFileList(record, u"C:\\Dest\\", roots, files);
    EXPECT_EQ(Strings(files), c.Expected);
  }
}

// The run of the test setup; the destination holds an installation with
// subfolders, backups, a portable profile and a hidden and a system folder.
class UninstallFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto* file :
         {u"Vesk.exe", u"Media\\Sample.wav", u"Docs\\Deep\\Page.txt", u"!Backup\\Old\\a.zip",
          u"!Backup\\b.zip", u"Profile\\Vesk.ini", u"Skins9\\a.skin", u"Skins10\\b.skin", u"Hidden\\h.txt",
          u"System\\Locked\\s.txt"}) {
      ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(Dest / file)));
      vesk_test::WriteFileBytes(Dest / file, "x");
    }
    ASSERT_TRUE(uxl::SetFileAttributes(Dest / u"Hidden", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(uxl::SetFileAttributes(Dest / u"System", FILE_ATTRIBUTE_SYSTEM));
  }
  void TearDown() override {
    uxl::SetFileAttributes(Dest / u"System", FILE_ATTRIBUTE_NORMAL);
    Setup.reset();
  }
  // Auto: an unattended run; otherwise the wizard's (no switches), moved to Dest.
  void Make(bool automatic, std::u16string_view common) {
    Setup.reset();
    if (automatic) {
      Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" /SILENT");
    } else {
      Setup = std::make_unique<TInstaller>(u"");
      Setup->SetDestPath(Dest.Path());
    }
    Setup->Resources().LoadLanguage(u"English.lng");
    Setup->Settings().WriteSectionText(u"Common", common);
    ASSERT_EQ(Installer->DestPath(), Dest.Path());
  }
  // The subfolders, deepest first, that every run removes when they are empty.
  TUninstallFolderList Subfolders() const {
    TUninstallFolderList list;
    for (const auto* name : {u"!Backup\\Old\\", u"!Backup\\", u"Docs\\Deep\\", u"Docs\\", u"Hidden\\",
                             u"Media\\", u"Profile\\", u"Skins9\\", u"Skins10\\"})
      list.push_back({Dest / name, true});
    return list;
  }
  // The profile folders of every account of the machine.
  static TUninstallFolderList Profiles() {
    uxl::TUXLUserAccountInfoList accounts;
    uxl::TUXLUserAccounts::Populate(accounts);
    TUninstallFolderList list;
    for (const auto& account : accounts) list.push_back({account->AppDataPath + u"Vesk Test\\", false});
    return list;
  }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(UninstallFiles, TheOptionsDecideWhichFoldersGoWithTheirContent) {
  const struct {
    const char* Case;
    bool Automatic;
    const char16_t* Common;
    const char* Config;  // "Vesk.ini" of the destination, or null
    std::vector<std::u16string> WithContent;
    bool Profiles;
  } cases[] = {
      {"wizard defaults", false, u"", nullptr, {}, false},
      {"automatic run", true, u"", nullptr, {u"!Backup\\"}, false},
      {"automatic run, backups kept", true, u"RemoveBackups=0\r\n", nullptr, {}, false},
      {"content without backups", false, u"RemoveContent=1\r\n", nullptr, {u"Profile\\"}, false},
      {"content and backups",
       false,
       u"RemoveContent=1\r\nRemoveBackups=1\r\n",
       nullptr,
       {u"!Backup\\", u""},
       false},
      {"content of a per-user installation",
       true,
       u"RemoveContent=1\r\n",
       "[System]\r\nUserMode=1\r\n",
       {u"!Backup\\", u""},
       true},
      {"a per-user installation keeps its profiles by default",
       true,
       u"",
       "[System]\r\nUserMode=1\r\n",
       {u"!Backup\\"},
       false},
      {"a portable installation has no profiles elsewhere",
       false,
       u"RemoveContent=1\r\n",
       "[System]\r\nUserMode=0\r\n",
       {u"Profile\\"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.Config)
      vesk_test::WriteFileBytes(Dest / u"Vesk.ini", c.Config);
    else
      uxl::DeleteFile(Dest / u"Vesk.ini");
    Make(c.Automatic, c.Common);
    TUninstallFolderList expected = Subfolders();
    for (const auto& folder : c.WithContent) expected.push_back({Dest / folder, false});
    if (c.Profiles) {
      const TUninstallFolderList profiles = Profiles();
      ASSERT_FALSE(profiles.empty());
      expected.insert(expected.end(), profiles.begin(), profiles.end());
    }
    TInstallerActionUninstallFiles action;
    EXPECT_EQ(Describe(action.BuildFolderList()), Describe(expected));
  }
}

// What stays on the disk after the recorded files and the folders went.
TEST_F(UninstallFiles, RemovalLeavesWhatTheOptionsKeep) {
  const std::u16string profile = Profiles().front().Path;
  const struct {
    const char* Case;
    bool Automatic;
    const char16_t* Common;
    std::vector<const char16_t*> Remaining;
    bool ProfileStays;
  } cases[] = {
      {"wizard defaults",
       false,
       u"",
       {u"!Backup\\Old\\a.zip", u"!Backup\\b.zip", u"Profile\\Vesk.ini", u"Vesk.ini"},
       true},
      {"automatic run", true, u"", {u"Profile\\Vesk.ini", u"Vesk.ini"}, true},
      {"content without backups",
       false,
       u"RemoveContent=1\r\n",
       {u"!Backup\\Old\\a.zip", u"!Backup\\b.zip", u"Vesk.ini"},
       false},
      {"content and backups", true, u"RemoveContent=1\r\n", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    SetUp();
    vesk_test::WriteFileBytes(Dest / u"Vesk.ini", "[System]\r\nUserMode=1\r\n");
    ASSERT_TRUE(uxl::ForceDirectories(profile));
    vesk_test::WriteFileBytes(profile + u"Vesk.ini", "x");
    Make(c.Automatic, c.Common);

    uxl::TUXLIniFile record;
    // Hidden's file was not installed, System's is beyond reach: both folders stay.
    record.LoadFromString(
        u"[Uninstall]\r\nCount=6\r\n0=Vesk.exe\r\n1=Media\\Sample.wav\r\n2=Docs\\Deep\\Page.txt\r\n"
        u"3=Skins9\\a.skin\r\n4=Skins10\\b.skin\r\n5=vesk.EXE\r\n");
    uxl::TUXLStringList files;
    TInstallerActionUninstallFiles action;
    TInstallerActionUninstallFiles::BuildFileList(record, Dest.Path(), {}, files);
    const TUninstallFolderList folders = action.BuildFolderList();
    std::vector<int> progress;
    action.SetOnProgress([&](TInstallerAction& sender) { progress.push_back(sender.Progress()); });
    action.Remove(files, folders);

    // The repeated entry is counted once: one step per file and per folder.
    ASSERT_EQ(progress.size(), 5 + folders.size());
    EXPECT_EQ(progress.front(), 100 / static_cast<int>(progress.size()));
    EXPECT_EQ(progress.back(), 100);

    uxl::TUXLStringList left;
    if (uxl::DirectoryExists(Dest.Path())) {
      uxl::TUXLSearch search(left);
      search.SetFolder(Dest.Path());
      search.Start(true);
    }
    std::vector<std::u16string> expected;
    for (const auto* name : c.Remaining) expected.push_back(Dest / name);
    // A hidden folder is one of ours; a system folder is never entered.
    if (!c.Remaining.empty()) expected.push_back(Dest / u"Hidden\\h.txt");
    EXPECT_TRUE(uxl::FileExists(Dest / u"System\\Locked\\s.txt"));
    std::sort(expected.begin(), expected.end());
    std::vector<std::u16string> found = Strings(left);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(uxl::FileExists(profile + u"Vesk.ini"), c.ProfileStays);
    uxl::DeleteFolder(profile, true);
    TearDown();
  }
}

// A per-user installation made into a folder of other files: with every
// option on, only what the product made goes.
TEST_F(UninstallFiles, ASharedFolderLosesOnlyTheProductsFiles) {
  vesk_test::WriteFileBytes(Dest / u"Vesk.ini", "[System]\r\nUserMode=1\r\n");
  vesk_test::WriteFileBytes(Dest / u"!Backup\\z Before install 5.00 [2024.01.01 10-00-00].zip", "PK");
  const std::u16string profile = Profiles().front().Path;
  ASSERT_TRUE(uxl::ForceDirectories(profile));
  vesk_test::WriteFileBytes(profile + u"Vesk.ini", "x");
  Make(false, u"RemoveContent=1\r\nRemoveBackups=1\r\n");

  uxl::TUXLIniFile record;
  record.LoadFromString(
      u"[Uninstall]\r\nCount=3\r\n0=Vesk.exe\r\n1=Media\\Sample.wav\r\n2=Docs\\Deep\\Page.txt\r\n"
      u"SharedFolder=1\r\n");
  uxl::TUXLStringList files;
  TInstallerActionUninstallFiles action;
  TInstallerActionUninstallFiles::BuildFileList(record, Dest.Path(), {}, files);
  action.Remove(files, action.BuildSharedFolderList(files));

  uxl::TUXLStringList left;
  uxl::TUXLSearch search(left);
  search.SetFolder(Dest.Path());
  search.Start(true);
  std::vector<std::u16string> found = Strings(left);
  std::sort(found.begin(), found.end());
  std::vector<std::u16string> expected;
  // The user's: archives not named like the setup's, a "Profile" folder beside
  // a per-user installation, folders the installation never wrote to.
  for (const auto* name : {u"!Backup\\Old\\a.zip", u"!Backup\\b.zip", u"Profile\\Vesk.ini", u"Skins9\\a.skin",
                           u"Skins10\\b.skin", u"Hidden\\h.txt"})
    expected.push_back(Dest / name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(uxl::FileExists(Dest / u"System\\Locked\\s.txt"));
  EXPECT_FALSE(uxl::DirectoryExists(Dest / u"Docs\\")) << "emptied by the product's files: removed";
  EXPECT_FALSE(uxl::DirectoryExists(profile)) << "the chosen user content of the product goes";
}

TEST_F(UninstallFiles, WithoutARecordNothingIsDeleted) {
  Make(true, u"RemoveContent=1\r\n");
  try {
    TInstallerActionUninstallFiles().Execute();
    FAIL() << "no error raised";
  } catch (const EInstallerInstallError& e) {
    EXPECT_EQ(e.Message(), u"Cannot locate \"Uninstall.ini\" file in setup archive");
  }
  EXPECT_TRUE(uxl::FileExists(Dest / u"Vesk.exe"));
  EXPECT_TRUE(uxl::FileExists(Dest / u"!Backup\\b.zip"));
}

}  // namespace
