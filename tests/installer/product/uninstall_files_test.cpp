/*
 * Tests the uninstall action. It turns the "Uninstall.ini" record of the product package into the
 * list of files to delete, and picks content folders from the Common settings section. The tests
 * check what stays in the destination after a run and how files the installation replaced come
 * back from backup archives. The fixture fills Dest with product files, backups, a profile,
 * folders the product never wrote, and a hidden and a system folder. Make builds a package holding
 * the record and an installer reading it, unattended or as the wizard. Left and Describe turn
 * results into sorted strings, so whole outcomes compare at once.
 */
#include "installer/product/action_uninstall_files.h"

#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/package/builder.h"
#include "installer/package/package.h"
#include "installer/package/reader.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/fileformats/zip_writer.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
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
  // Copies the list into a vector so one EXPECT_EQ compares every entry and prints them all on
  // failure.
  for (int i = 0; i < list.Count(); ++i) result.push_back(list.Strings(i));
  return result;
}

std::string Text(std::u16string_view path) {
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string Describe(const TUninstallFolderList& folders) {
  std::string text;
  // One line per folder, saying whether it goes only when empty or with everything in it.
  for (const auto& f : folders)
    text += uxl::text::ToUtf8(f.Path) + (f.OnlyIfEmpty ? " (if empty)\n" : " (all)\n");
  return text;
}

// The record lies in a folder users can write to: only its entries inside
// the destination count.
TEST(UninstallFileList, RecordEntriesConfinedToTheDestination) {
  const struct {
    const char* Case;
    const char16_t* Record;
    std::vector<std::u16string> Expected;
  } cases[] = {
      {"in record order, a repeated entry once (case ignored)",
       u"[Uninstall]\r\nCount=5\r\n0=Vesk.exe\r\n1=Media\\Sample.wav\r\n2=VESK.EXE\r\n3=Uninstall.dat\r\n"
       u"4=media\\sample.WAV\r\n",
       {u"C:\\Dest\\Vesk.exe", u"C:\\Dest\\Media\\Sample.wav", u"C:\\Dest\\Uninstall.dat"}},
      {"the record and the uninstaller last, whatever the record's order",
       u"[Uninstall]\r\nCount=4\r\n0=Uninstall.exe\r\n1=Uninstall.dat\r\n2=Vesk.exe\r\n3=Docs\\a.txt\r\n",
       {u"C:\\Dest\\Vesk.exe", u"C:\\Dest\\Docs\\a.txt", u"C:\\Dest\\Uninstall.dat",
        u"C:\\Dest\\Uninstall.exe"}},
      {"full paths, even below the folders a setup writes to, are not the record's to name",
       u"[Uninstall]\r\nCount=6\r\n0=C:\\Windows\\win.ini\r\n1=D:\\Common\\Vesk\\Sample.m3u\r\n"
       u"2=C:\\Program Files\\OtherApp\\other.exe\r\n3=\\\\server\\share\\a.txt\r\n"
       u"4=C:\\Users\\Public\\Desktop\\Vesk.lnk\r\n5=C:\\Dest\\Docs\\ReadMe.txt\r\n",
       {u"C:\\Dest\\Docs\\ReadMe.txt"}},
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
    // The record is loaded from a string, so BuildFileList is tested without any package or
    // installer.
    record.LoadFromString(c.Record);
    uxl::TUXLStringList files;
    TInstallerActionUninstallFiles::BuildFileList(record, u"C:\\Dest\\", files);
    EXPECT_EQ(Strings(files), c.Expected);
  }
}

// The run of the test setup over a destination that holds an installation
// among other things: its record (Record, as the product package of the run),
// backups of the setup's and of the user's, a portable profile, folders the
// installation never wrote to, a hidden and a system folder.
class UninstallFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto* file : {u"Vesk.exe", u"Media\\Sample.wav", u"Docs\\Deep\\Page.txt",
                             u"!Backup\\Old\\a.zip", u"!Backup\\b.zip", u"!Backup\\mine.txt",
                             u"!Backup\\z Before install 5.00 [2024.01.01 10-00-00].zip",
                             u"!Backup\\z Before install 5.01 [2024.01.05 10-00-00].zip.part",
                             u"Profile\\Vesk.ini", u"Skins9\\a.skin", u"Hidden\\h.txt",
                             u"System\\Locked\\s.txt", u"Uninstall.exe", u"Uninstall.dat"}) {
      // Each file's folder is created before the file is written. SetUp is also called inside
      // tests to restore this layout between cases.
      ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(Dest / file)));
      vesk_test::WriteFileBytes(Dest / file, "x");
    }
    ASSERT_TRUE(uxl::ForceDirectories(Dest / u"Empty\\"));
    // The hidden and the system attributes are set on the folders, not on the files in them.
    ASSERT_TRUE(uxl::SetFileAttributes(Dest / u"Hidden", FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(uxl::SetFileAttributes(Dest / u"System", FILE_ATTRIBUTE_SYSTEM));
  }
  void TearDown() override {
    // The system attribute is reset at the end of each test or case.
    uxl::SetFileAttributes(Dest / u"System", FILE_ATTRIBUTE_NORMAL);
    Setup.reset();
  }
  // Auto: an unattended run; otherwise the wizard's (no switches), moved to
  // Dest. Record: "Uninstall.ini" of the run's product package.
  void Make(bool automatic, std::u16string_view common, const std::u16string& record = u"") {
    Setup.reset();
    const std::u16string package = Packages / u"Uninstall.dat";
    uxl::TMemoryStream text;
    uxl::TUXLIniFile ini;
    ini.LoadFromString(record);
    // The record is saved as UTF-16 into a memory stream, which is then rewound so the builder
    // reads it from the start.
    ini.SaveToStream(text, uxl::TEncoding::Unicode());
    text.SetPosition(0);
    TSetupPackageBuilder builder(SetupPackageKeySeed);
    // An empty record adds no Uninstall.ini to the package, which is the case the last test
    // checks.
    if (!record.empty()) builder.Add(text, u"Uninstall.ini");
    builder.SaveToFile(package, 4);
    // The reader factory captures the package path by value and opens a new reader on each call;
    // the progress argument is unused.
    const auto open = [package](const TLzmaProgress&) {
      return std::make_unique<TSetupPackageReader>(package);
    };
    if (automatic) {
      Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" /SILENT", open);
    } else {
      // The wizard takes no switches, so the destination is set afterwards.
      Setup = std::make_unique<TInstaller>(u"", open);
      Setup->SetDestPath(Dest.Path());
    }
    Setup->Resources().LoadLanguage(u"English.lng");
    Setup->Resources().WaitForProduct();
    // The case's choices are written after the language is loaded and the product is ready.
    Setup->Settings().WriteSectionText(u"Common", common);
    // Confirms that the installer the tests reach through Installer is this one, aimed at Dest.
    ASSERT_EQ(Installer->DestPath(), Dest.Path());
  }
  // Every file left below Dest, relative, sorted; folders as "Name\".
  std::vector<std::u16string> Left() const {
    std::vector<std::u16string> left;
    if (!uxl::DirectoryExists(Dest.Path())) return left;
    uxl::TUXLStringList files;
    uxl::TUXLSearch search(files);
    search.SetFolder(Dest.Path());
    search.Start(true);
    // The search lists full paths, so Dest's prefix is cut off. The known folders are added by
    // hand, so a folder that was removed shows up as missing.
    for (int i = 0; i < files.Count(); ++i) left.push_back(files.Strings(i).substr(Dest.Path().size()));
    for (const auto* folder : {u"Empty\\", u"Media\\", u"Docs\\", u"!Backup\\", u"Profile\\"})
      if (uxl::DirectoryExists(Dest / folder)) left.push_back(folder);
    std::sort(left.begin(), left.end());
    return left;
  }
  // The profile folders of every account of the machine.
  static TUninstallFolderList Profiles() {
    uxl::TUXLUserAccountInfoList accounts;
    uxl::TUXLUserAccounts::Populate(accounts);
    TUninstallFolderList list;
    // One entry per account: the product's folder in its data path, removed with its content.
    for (const auto& account : accounts) list.push_back({account->AppDataPath + u"Vesk Test\\", false});
    return list;
  }

  ScratchDir Dest, Packages;
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(UninstallFiles, TheContentChoiceTakesOnlyTheProductsContentFolders) {
  const struct {
    const char* Case;
    bool Automatic;
    const char16_t* Common;
    const char* Config;  // "Vesk.ini" of the destination, or null
    std::vector<std::u16string> WithContent;
    bool Profiles;
  } cases[] = {
      {"wizard defaults", false, u"", nullptr, {}, false},
      {"automatic run", true, u"", nullptr, {}, false},
      {"content of a portable installation", false, u"RemoveContent=1\r\n", nullptr, {u"Profile\\"}, false},
      // Never the destination with everything in it: files the user put there are not the product's.
      {"content and backups",
       false,
       u"RemoveContent=1\r\nRemoveBackups=1\r\n",
       "[System]\r\nUserMode=0\r\n",
       {u"Profile\\"},
       false},
      {"content of a per-user installation",
       true,
       u"RemoveContent=1\r\n",
       "[System]\r\nUserMode=1\r\n",
       {},
       true},
      {"a per-user installation keeps its profiles by default",
       true,
       u"",
       "[System]\r\nUserMode=1\r\n",
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // The configuration is written or removed before Make, so the product reads the case's mode.
    if (c.Config)
      vesk_test::WriteFileBytes(Dest / u"Vesk.ini", c.Config);
    else
      uxl::DeleteFile(Dest / u"Vesk.ini");
    Make(c.Automatic, c.Common);
    TUninstallFolderList expected;
    for (const auto& folder : c.WithContent) expected.push_back({Dest / folder, false});
    if (c.Profiles) {
      const TUninstallFolderList profiles = Profiles();
      ASSERT_FALSE(profiles.empty());
      expected.insert(expected.end(), profiles.begin(), profiles.end());
    }
    TInstallerActionUninstallFiles action;
    EXPECT_EQ(Describe(action.ContentFolders()), Describe(expected));
  }
}

// What stays after a run: the record names the product's files, and however
// it marks the folder (own or shared with other files), nothing it does not
// prove the product's goes: of "!Backup\" only the setup's archive, folders
// only when a removed file left them empty.
TEST_F(UninstallFiles, OnlyWhatTheRecordProvesGoesWhateverItSaysOfTheFolder) {
  const std::u16string record =
      u"[Uninstall]\r\nCount=6\r\n0=Vesk.exe\r\n1=Media\\Sample.wav\r\n2=Docs\\Deep\\Page.txt\r\n"
      u"3=Uninstall.exe\r\n4=vesk.EXE\r\n5=Uninstall.dat\r\n";
  const std::vector<std::u16string> users = {
      u"!Backup\\",     u"!Backup\\Old\\a.zip", u"!Backup\\b.zip",    u"!Backup\\mine.txt", u"Empty\\",
      u"Hidden\\h.txt", u"Profile\\",           u"Profile\\Vesk.ini", u"Skins9\\a.skin"};
  const struct {
    const char* Case;
    bool Automatic;
    const char16_t* Common;
    bool Shared;
    std::vector<std::u16string> AlsoLeft;
  } cases[] = {
      {"wizard defaults",
       false,
       u"",
       false,
       {u"!Backup\\z Before install 5.00 [2024.01.01 10-00-00].zip",
        u"!Backup\\z Before install 5.01 [2024.01.05 10-00-00].zip.part", u"Vesk.ini"}},
      {"automatic run", true, u"", false, {u"Vesk.ini"}},
      {"automatic run, shared folder", true, u"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    // Each case starts from a fresh layout, and the case's TearDown below clears the attribute and
    // the installer.
    SetUp();
    vesk_test::WriteFileBytes(Dest / u"Vesk.ini", "[System]\r\nUserMode=1\r\n");
    Make(c.Automatic, c.Common, record + (c.Shared ? u"SharedFolder=1\r\n" : u""));
    std::vector<int> progress;
    TInstallerActionUninstallFiles action;
    // Every progress report is recorded; the values must never decrease and must end at 100.
    action.SetOnProgress([&](TInstallerAction& sender) { progress.push_back(sender.Progress()); });
    action.Execute();
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "one progress over every step";
    EXPECT_EQ(progress.back(), 100);

    std::vector<std::u16string> expected = users;
    expected.insert(expected.end(), c.AlsoLeft.begin(), c.AlsoLeft.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Left(), expected);
    // A system folder is never entered.
    EXPECT_TRUE(uxl::FileExists(Dest / u"System\\Locked\\s.txt"));
    TearDown();
  }
}

// The user's files the installation replaced come back from the archive that
// holds them, before the archive may go; one that cannot come back keeps its
// archive and is named.
TEST_F(UninstallFiles, ReplacedUserFilesComeBackBeforeTheirArchiveGoes) {
  // An archive in the setup's backup naming style, holding the user's versions of two files under
  // Program\.
  const std::u16string archive = Dest / u"!Backup\\z Before install 5.10 [2026.12.13 10-00-00].zip";
  {
    uxl::TUXLZipWriter zip(archive);
    vesk_test::WriteFileBytes(Packages / u"notes", "the user's notes");
    vesk_test::WriteFileBytes(Packages / u"player", "the user's own Vesk.exe");
    zip.AddFile(u"Program\\My Notes.txt", Packages / u"notes");
    zip.AddFile(u"Program\\Vesk.exe", Packages / u"player");
    zip.Close();
  }
  // The Replaced section gives each file's archive and entry by index. Entry 2 names a path
  // outside the destination.
  const std::u16string record =
      u"[Uninstall]\r\nCount=3\r\n0=Vesk.exe\r\n1=My Notes.txt\r\n2=Uninstall.exe\r\nSharedFolder=1\r\n"
      u"[Replaced]\r\nCount=3\r\n0=Vesk.exe\r\n0.Archive=" +
      uxl::ExtractFileName(archive) + u"\r\n0.Entry=Program\\Vesk.exe\r\n1=My Notes.txt\r\n1.Archive=" +
      uxl::ExtractFileName(archive) +
      u"\r\n1.Entry=Program\\My Notes.txt\r\n"
      // Forged: outside the destination, and an archive elsewhere.
      u"2=..\\Victim.txt\r\n2.Archive=" +
      uxl::ExtractFileName(archive) + u"\r\n2.Entry=Program\\Vesk.exe\r\n";
  vesk_test::WriteFileBytes(Dest / u"My Notes.txt", "the product's notes");

  Make(true, u"", record);
  TInstallerActionUninstallFiles().Execute();
  // Both of the user's files come back with their archived content, and the one above Dest is
  // never written.
  EXPECT_EQ(Text(Dest / u"Vesk.exe"), "the user's own Vesk.exe");
  EXPECT_EQ(Text(Dest / u"My Notes.txt"), "the user's notes");
  EXPECT_FALSE(uxl::FileExists(archive)) << "everything it held is back: the archive goes";
  EXPECT_FALSE(uxl::FileExists(Dest.Path() + u"..\\Victim.txt"));

  // The product's file cannot go (held): the user's cannot come back, so its archive stays.
  SetUp();
  {
    uxl::TUXLZipWriter zip(archive);
    zip.AddFile(u"Program\\My Notes.txt", Packages / u"notes");
    zip.AddFile(u"Program\\Vesk.exe", Packages / u"player");
    zip.Close();
  }
  Make(true, u"", record);
  // The pending rename list is saved so that whatever the failed run leaves in it can be put back.
  const std::u16string pending = vesk_test::PendingRenames();
  vesk_test::WriteFileBytes(Dest / u"My Notes.txt", "the product's notes");
  {
    // Opened with read sharing only, so the file cannot be deleted or replaced while this handle
    // is open.
    const uxl::win::UniqueFile held(::CreateFileW(uxl::win::W(Dest / u"My Notes.txt"), GENERIC_READ,
                                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    try {
      TInstallerActionUninstallFiles().Execute();
      FAIL() << "no error raised";
    } catch (const EInstallerGeneralError& e) {
      // The error names the file that could not come back and the archive that still holds it.
      EXPECT_NE(e.Message().find(u"could not be put back:\r\n" + Dest / u"My Notes.txt"),
                std::u16string::npos)
          << uxl::text::ToUtf8(e.Message());
      EXPECT_NE(e.Message().find(archive), std::u16string::npos);
    }
  }
  vesk_test::RestorePendingRenames(pending);
  EXPECT_TRUE(uxl::FileExists(archive));
  // Vesk.exe still comes back, because its restore did not depend on the held file.
  EXPECT_TRUE(uxl::FileExists(Dest / u"Uninstall.exe")) << "to be run again";
  EXPECT_EQ(Text(Dest / u"Vesk.exe"), "the user's own Vesk.exe");
}

TEST_F(UninstallFiles, WithoutARecordNothingIsDeleted) {
  // The package has no Uninstall.ini, so even with RemoveContent=1 the run must fail before it
  // deletes anything.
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
