/*
 * Tests the preparation step that runs after the product's programs are closed and before
 * extraction. That step backs up the destination and the user's profile into a zip archive,
 * migrates old profile files, deletes only files proven to be the product's, and prunes older
 * archives. The Prepare fixture builds a destination first: Put writes files and records their
 * bytes in Written, and Installed adds an older version's configuration and uninstall entry. Make
 * then builds the installer, so options such as the update flag are checked only after it.
 * RunAndCommit runs the action and performs its deferred deletions, and Backup reads back the
 * single archive it wrote.
 */
#include "installer/product/action_prepare.h"

#include "installer/core/action_extract.h"
#include "installer/core/errors.h"
#include "installer/core/installation_record.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/core/rollback.h"
#include "installer/core/summary_builder.h"
#include "installer/package/builder.h"
#include "installer/package/package.h"
#include "installer/product/action_close_applications.h"
#include "installer/product/backup_file_list.h"
#include "installer/product/product_info_vesk.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "tests/support/zip_reader.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/error.h"
#include "uxl/sys/file.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace installer;
using vesk_test::ScratchDir;

// Converts to UTF-8 so that paths appear readably in test messages and match the narrow names that
// the zip reader returns.
std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

// A profile folder of the current user, removed again however the test ends.
struct TAppDataFolder {
  // Path ends in a backslash so callers can append file names directly. Anything left from an
  // earlier run is deleted first, so each test starts with an empty folder.
  explicit TAppDataFolder(const char16_t* name) : Path(uxl::GetSpecialFolder(CSIDL_APPDATA) + name + u"\\") {
    uxl::DeleteFolder(Path, true);
    uxl::ForceDirectories(Path);
  }
  // Runs even when an ASSERT ends the test early, so the real profile folder never keeps test
  // files.
  ~TAppDataFolder() { uxl::DeleteFolder(Path, true); }
  std::u16string Path;
};

// An unattended run of the test setup ("Vesk Test" 5.10, id 5100) into Dest.
class Prepare : public testing::Test {
 protected:
  void Make(std::u16string_view switches = u"/SILENT") {
    // The previous installer is destroyed before the next one is built, so two never exist at the
    // same time.
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\" " + std::u16string(switches));
    // Texts the tests compare, such as the backup error message, come from the English language
    // file.
    Setup->Resources().LoadLanguage(u"English.lng");
  }
  // The action as a successful run has it: the deletions that wait for the
  // run's success are done at its end.
  static void RunAndCommit(TInstallerActionPrepare& action) {
    action.Run();
    // Run only records the deletions that wait for the run's success; without CommitRun, files the
    // action removes would still be present when the test checks them.
    CommitRun(*Installer->Journal());
  }
  // Lets a test pass a temporary action, as in RunAndCommit(TInstallerActionPrepare()).
  static void RunAndCommit(TInstallerActionPrepare&& action) { RunAndCommit(action); }
  // Writes Dest + Name (folders made as needed); Content defaults to the name.
  void Put(const std::u16string& path, std::string content = {}) {
    uxl::ForceDirectories(uxl::ExtractFilePath(path));
    // Empty content is replaced by text naming the file, so every file gets distinct bytes; for
    // example, Dest\a.txt holds "content of " followed by its full path.
    if (content.empty()) content = "content of " + U8(path);
    vesk_test::WriteFileBytes(path, content);
    // Keeps the bytes for later comparison; writing the same path again replaces the entry.
    Written[path] = content;
  }
  void TearDown() override {
    Setup.reset();
    // The uninstall entry lives in HKLM and would outlast the scratch folder, making the next test
    // see a proven installation.
    vesk_test::ForgetOlderInstallation();
  }
  // An older installation as it left itself: its configuration and its
  // uninstall entry, which proves it (those versions wrote no record).
  void Installed(int version, const char16_t* config = u"Vesk.ini") {
    // The version is written as its integer id; the summary test shows 5010 reported as 5.01.
    Put(Dest / config, "[System]\r\nUserMode=1\r\nVersion=" + std::to_string(version) + "\r\n");
    vesk_test::RegisterOlderInstallation(Dest.Path());
  }
  std::vector<std::u16string> Archives() {
    uxl::TUXLStringList list;
    uxl::EnumFiles(Dest / u"!Backup\\", u"*.zip;", list);
    // Sorted so comparisons against an ordered list are stable; the setup's names embed their
    // time, so they sort oldest first.
    list.Sort();
    std::vector<std::u16string> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(uxl::ExtractFileName(list.Strings(i)));
    return result;
  }
  // Name -> content of the one new backup archive.
  std::map<std::string, std::string> Backup() {
    uxl::TUXLStringList list;
    uxl::EnumFiles(Dest / u"!Backup\\", u"*.zip;", list);
    // With no archive or more than one, the failure is recorded and an empty map is returned. The
    // comparisons that follow then fail too, instead of reading the wrong archive.
    EXPECT_EQ(list.Count(), 1);
    std::map<std::string, std::string> result;
    if (list.Count() != 1) return result;
    for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(list.Strings(0)))) {
      // Every entry is checked for the same flag bit and compression method.
      EXPECT_EQ(e.Flags & 0x800, 0x800);
      EXPECT_EQ(e.Method, 8);
      result[e.Name] = e.Data;
    }
    return result;
  }

  ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
  std::map<std::u16string, std::string> Written;
};

TEST(PrepareNames, ArchiveNameCarriesVersionAndLocalTime) {
  SYSTEMTIME t{};
  t.wYear = 2024, t.wMonth = 1, t.wDay = 31, t.wHour = 13, t.wMinute = 5, t.wSecond = 9;
  // The version follows the fixed prefix and the time is bracketed, with its parts zero-padded to
  // two digits: 13 h 5 min 9 s becomes 13-05-09.
  EXPECT_EQ(TInstallerActionPrepare::GetBackupArchiveName(u"C:\\P\\!Backup\\", u"5.11", t),
            u"C:\\P\\!Backup\\z Before install 5.11 [2024.01.31 13-05-09].zip");
}

TEST_F(Prepare, ComesAfterClosingTheProductAndBeforeTheExtraction) {
  Make();
  std::vector<std::u16string_view> names;
  Installer->ProductInfo().PopulateActions(
      [&](const TInstallerActionClass& c) { names.push_back(c.ClassName); });
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], TInstallerActionCloseApplications::ClassName);
  EXPECT_EQ(names[1], TInstallerActionPrepare::ClassName);
  // Extraction only has to come somewhere after the first two actions.
  EXPECT_NE(std::find(names.begin() + 2, names.end(), TInstallerActionExtract::ClassName), names.end());
}

TEST_F(Prepare, FileListNamesEntriesSkipsTheExcludedFolderAndRemovesByNameAnywhere) {
  Put(Dest / u"a.txt");
  Put(Dest / u"Sub\\Deep\\b.txt");
  Put(Dest / u"Sub\\ALBUMART.CACHE");
  Put(Dest / u"!Backup\\old.zip");
  TInstallerFileList list;
  // The arguments are the root, a folder left out entirely, and the prefix that every archive name
  // gets.
  list.AddFolder(Dest.Path(), Dest / u"!Backup\\", u"Program\\");
  // The match ignores case: ALBUMART.CACHE in a subfolder goes too.
  list.RemoveByName(u"AlbumArt.cache");
  std::vector<std::string> names;
  for (const auto& item : list) {
    names.push_back(U8(item->ArchiveName));
    // Stripping the eight characters of "Program\" from an archive name gives back the path
    // relative to Dest.
    EXPECT_EQ(item->FilePath, Dest / item->ArchiveName.substr(8));
  }
  // A folder's files before its subfolders.
  EXPECT_EQ(names, (std::vector<std::string>{"Program\\a.txt", "Program\\Sub\\Deep\\b.txt"}));
}

TEST_F(Prepare, FreshInstallMakesNoBackupFolder) {
  // Both an existing empty folder and one that does not exist yet are tried; neither run may
  // create !Backup.
  for (const std::u16string& dest : {Dest.Path(), Dest / u"Missing\\"}) {
    SCOPED_TRACE(U8(dest));
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + dest + u"\" /SILENT");
    RunAndCommit(TInstallerActionPrepare());
    EXPECT_FALSE(uxl::DirectoryExists(dest + u"!Backup\\"));
  }
}

TEST_F(Prepare, UpdateFrom5010BacksUpProgramAndProfileAndMigratesAlbumArt) {
  TAppDataFolder profile(u"Vesk Test");
  Installed(5010);
  Put(Dest / u"Vesk.exe");
  Put(Dest / u"Readme.txt");
  Put(Dest / u"VeskUpdater.exe");
  Put(Dest / u"Skins\\Mine.vsk");
  Put(Dest / u"Data\\Thumbnails.cache");
  Put(Dest / u"Plugins\\InternetRadio\\radio.dll");
  Put(profile.Path + u"Vesk.ini");
  Put(profile.Path + u"AlbumArtCache.db");
  Put(profile.Path + u"CustomArt.db");
  Make();
  ASSERT_TRUE(Installer->HasOption(ioUpdate));

  TInstallerActionPrepare action;
  RunAndCommit(action);
  // Exactly one profile, the current user's, is found; its name becomes the folder inside the
  // archive.
  ASSERT_EQ(action.Profiles().Count(), 1);
  const std::string user = U8(action.Profiles().Items(0).Name);

  // Everything but the cache files and the updater, byte for byte.
  std::map<std::string, std::string> expected;
  for (const auto& [path, content] : Written) {
    const std::u16string name = uxl::ExtractFileName(path);
    if (name == u"VeskUpdater.exe" || name == u"Thumbnails.cache") continue;
    // Profile files are expected under Profiles\<user>\, everything else under Program\, each with
    // the exact bytes Put wrote.
    if (path.starts_with(profile.Path))
      expected["Profiles\\" + user + "\\" + U8(path.substr(profile.Path.size()))] = content;
    else
      expected["Program\\" + U8(path.substr(Dest.Path().size()))] = content;
  }
  EXPECT_EQ(Backup(), expected);

  const struct {
    std::u16string Path;
    bool Exists;
  } after[] = {
      {Dest / u"Vesk.exe", true},  // not this package's: archived, never deleted
      {Dest / u"Readme.txt", false},
      {Dest / u"VeskUpdater.exe", false},
      {Dest / u"Data\\Thumbnails.cache", false},
      {Dest / u"Data\\", false},
      {Dest / u"Skins\\Mine.vsk", true},
      {Dest / u"Plugins\\InternetRadio\\radio.dll", false},
      {profile.Path + u"Vesk.ini", true},
      {profile.Path + u"AlbumArtCache.db", false},
      {profile.Path + u"CustomArt.db", false},
      {profile.Path + u"Vesk-CustomArt.db", true},
  };
  for (const auto& a : after) {
    SCOPED_TRACE(U8(a.Path));
    EXPECT_EQ(a.Path.ends_with(u'\\') ? uxl::DirectoryExists(a.Path) : uxl::FileExists(a.Path), a.Exists);
  }
}

TEST_F(Prepare, UpdateFrom3800MovesTheVesk3ProfileAndRenamesItsFiles) {
  TAppDataFolder oldProfile(u"Vesk3");
  TAppDataFolder newProfile(u"Vesk Test");
  // The new profile folder is removed so the migration has to create it.
  uxl::RemoveEmptyFolder(newProfile.Path);
  Installed(3800, u"Vesk3.ini");
  Put(Dest / u"Plugins\\Mine\\mine.dll");
  Put(Dest / u"Skins\\Classic.vsk");
  for (const char16_t* name :
       {u"Vesk3.ini", u"Vesk3-cat.db", u"vesk3_menu.ini", u"Vesk3ac.ini", u"Vesk3ate.ini",
        u"Vesk3-SkinLayout.ini", u"Vesk3.bak", u"Vesk3ac.bak", u"Vesk3ate.bak"})
    Put(oldProfile.Path + name);
  Make();
  ASSERT_TRUE(Installer->HasOption(ioUpdate));
  TInstallerActionPrepare action;
  RunAndCommit(action);
  ASSERT_EQ(action.Profiles().Count(), 1);
  const std::string user = U8(action.Profiles().Items(0).Name);

  const auto backup = Backup();
  // Three destination files (Vesk3.ini, mine.dll, Classic.vsk) plus the nine profile files give
  // twelve entries.
  EXPECT_EQ(backup.size(), 12u);
  EXPECT_EQ(backup.count("Program\\Vesk3.ini"), 1u);
  EXPECT_EQ(backup.count("Profiles\\" + user + "\\Vesk3.bak"), 1u);

  const struct {
    std::u16string From;
    std::u16string To;  // empty: deleted
  } moved[] = {
      {u"Vesk3.ini", u"Vesk.ini"},
      {u"Vesk3-cat.db", u"Vesk-cat.db"},
      {u"vesk3_menu.ini", u"Vesk-ContextMenu.ini"},
      {u"Vesk3ac.ini", u"Veskac.ini"},
      {u"Vesk3ate.ini", u"Veskate.ini"},
      {u"Vesk3-SkinLayout.ini", u""},
      {u"Vesk3.bak", u""},
      {u"Vesk3ac.bak", u""},
      {u"Vesk3ate.bak", u""},
  };
  for (const auto& m : moved) {
    SCOPED_TRACE(U8(m.From));
    EXPECT_FALSE(uxl::FileExists(newProfile.Path + m.From));
    if (!m.To.empty()) {
      ASSERT_TRUE(uxl::FileExists(newProfile.Path + m.To));
      // Sizes are compared because the renamed file must be the moved one, not a new default.
      EXPECT_EQ(vesk_test::ReadFileBytes(newProfile.Path + m.To).size(),
                Written[oldProfile.Path + m.From].size());
    }
  }
  // The old profile folder went once copied; the destination's file got its new name.
  EXPECT_FALSE(uxl::DirectoryExists(oldProfile.Path));
  EXPECT_TRUE(uxl::FileExists(Dest / u"Vesk.ini"));
  EXPECT_FALSE(uxl::FileExists(Dest / u"Vesk3.ini"));
  // Plug-ins the user added survive from 3.60 on; the retired skin does not.
  EXPECT_TRUE(uxl::FileExists(Dest / u"Plugins\\Mine\\mine.dll"));
  EXPECT_FALSE(uxl::FileExists(Dest / u"Skins\\Classic.vsk"));
}

TEST_F(Prepare, RenamingOntoAnExistingFileStopsBeforeAnythingIsDeleted) {
  TAppDataFolder oldProfile(u"Vesk3");
  TAppDataFolder newProfile(u"Vesk Test");
  Installed(3800, u"Vesk3.ini");
  Put(Dest / u"Vesk.exe");
  Put(oldProfile.Path + u"Vesk3.ini");
  // The new profile already holds Vesk.ini, so moving Vesk3.ini onto it must fail.
  Put(newProfile.Path + u"Vesk.ini");
  Make();
  try {
    RunAndCommit(TInstallerActionPrepare());
    FAIL() << "the rename did not fail";
  } catch (const uxl::EOSError& e) {
    EXPECT_EQ(e.ErrorCode(), ERROR_ALREADY_EXISTS);
  }
  // Both files surviving shows that the failure stopped the action before any deletion.
  EXPECT_TRUE(uxl::FileExists(Dest / u"Vesk.exe"));
  EXPECT_TRUE(uxl::FileExists(oldProfile.Path + u"Vesk3.ini"));
}

// Whatever runs over a proven installation (an update, a rerun of this or a
// newer version) deletes only what is proven the product's: what the record
// lists, outside the user's folders, and what the package replaces.
TEST_F(Prepare, OnlyWhatIsProvenTheProductsGoesInAnyRunOverAnInstallation) {
  const struct {
    const char* What;
    int Version;  // 0: made by this setup, proven by its record
    bool Update;
  } cases[] = {{"3.55, proven by its entry", 3550, true},
               {"4.10, proven by its entry", 4100, true},
               {"6.00, run over again", 6000, false},
               {"this version, run over again", 0, false}};
  const char16_t* userFiles[] = {
      u"Plugins\\Mine\\p.dll",    u"Icons\\i.ico",          u"Skins\\s.vsk",     u"System\\Data\\d.dat",
      u"System\\Encoders\\e.exe", u"Profile\\Playlist.m3u", u"System\\notes.txt"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The folder and the registry entry are reset for each case, so nothing from one case proves
    // the next.
    uxl::DeleteFolder(Dest.Path(), true);
    uxl::ForceDirectories(Dest.Path());
    vesk_test::ForgetOlderInstallation();
    for (const char16_t* f : userFiles) Put(Dest / f);
    Put(Dest / u"Skins\\Default.vsk", "the product's skin");
    Put(Dest / u"Old.dll", "a file of the product this version no longer ships");
    if (c.Version != 0) {
      Installed(c.Version);
    } else {
      // The same-version case writes a configuration carrying this setup's id and a record listing
      // the two product files, packed into Uninstall.dat as the setup would leave it.
      Put(Dest / u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=5100\r\n");
      uxl::TUXLIniFile record;
      SetRecordProduct(record, u"Vesk Test");
      for (const char16_t* f : {u"Skins\\Default.vsk", u"Old.dll"})
        AddRecordEntry(record, Dest.Path(), Dest / f);
      uxl::TMemoryStream text;
      record.SaveToStream(text, uxl::TEncoding::Unicode());
      text.SetPosition(0);
      TSetupPackageBuilder builder(SetupPackageKeySeed);
      builder.Add(text, RecordFileName);
      builder.SaveToFile(Dest / u"Uninstall.dat", 4);
    }
    Make();
    ASSERT_TRUE(IsProvenInstallation(Installer->ProductInfo().DestOwnership()));
    // Only the older versions count as updates; running 6.00 or this version again does not.
    ASSERT_EQ(Installer->HasOption(ioUpdate), c.Update);
    RunAndCommit(TInstallerActionPrepare());
    for (const char16_t* f : userFiles) EXPECT_TRUE(uxl::FileExists(Dest / f)) << U8(f);
    // The product's skin stays with the user's; the library the record lists goes.
    EXPECT_TRUE(uxl::FileExists(Dest / u"Skins\\Default.vsk"));
    // Old.dll goes only where a record lists it; older installations left no record, so their copy
    // stays.
    EXPECT_EQ(uxl::FileExists(Dest / u"Old.dll"), c.Version != 0);
    // Everything was archived all the same.
    EXPECT_EQ(Backup().count("Program\\Plugins\\Mine\\p.dll"), 1u);
  }
}

TEST_F(Prepare, ThreeArchivesRemainAndNoBackupMakesNoneAndDeletesNoOldFile) {
  // The setup's archives, a day apart, and one it did not make.
  const auto archive = [](int day) {
    return u"z Before install 5.00 [2024.01.0" + std::u16string(1, static_cast<char16_t>(u'0' + day)) +
           u" 10-00-00].zip";
  };
  for (int day = 1; day <= 5; ++day) {
    // Complete, as the setup writes them: an empty archive.
    Put(Dest / u"!Backup\\" + archive(day), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // Ages fall as the day rises: day 1 is 216 hours old and day 5 is 120, so the lowest days are
    // the oldest.
    vesk_test::SetAge(Dest / u"!Backup\\" + archive(day), std::chrono::hours(24 * (10 - day)));
  }
  Put(Dest / u"!Backup\\Mine.zip");
  Installed(5010);
  Put(Dest / u"Vesk.exe");
  Make(u"/SILENT /NOBACKUP");
  RunAndCommit(TInstallerActionPrepare());
  // With /NOBACKUP no archive is made, yet days 1 and 2 are pruned to leave three of the setup's
  // archives. Mine.zip is not the setup's, is left alone, and sorts first.
  EXPECT_EQ(Archives(), (std::vector<std::u16string>{u"Mine.zip", archive(3), archive(4), archive(5)}));
  EXPECT_TRUE(uxl::FileExists(Dest / u"Vesk.exe"));

  Make(u"/SILENT");
  // This run adds an archive for 5.10, so day 3 goes to keep three: days 4 and 5 and the new one,
  // after Mine.zip.
  RunAndCommit(TInstallerActionPrepare());
  const auto left = Archives();
  ASSERT_EQ(left.size(), 4u);
  EXPECT_EQ(left[1], archive(4));
  EXPECT_EQ(left[2], archive(5));
  EXPECT_TRUE(left[3].starts_with(u"z Before install 5.10 ["));
  // Not a file of this package and listed by no record: archived, never deleted.
  EXPECT_TRUE(uxl::FileExists(Dest / u"Vesk.exe"));
}

// A folder of other files and no installation: only the files the package
// replaces are archived and cleared; caches and old plug-in folders that are
// not the product's stay.
TEST_F(Prepare, ASharedFolderGivesUpOnlyWhatThePackageReplaces) {
  Put(Dest / u"Readme.txt", "the user's readme");
  Put(Dest / u"Notes.txt");
  Put(Dest / u"Data\\Thumbnails.cache");
  Put(Dest / u"Plugins\\AutoUpdate\\mine.dll");
  Make();
  // No installation is found here, so the folder counts as shared.
  ASSERT_TRUE(Setup->ProductInfo().IsDestShared());
  RunAndCommit(TInstallerActionPrepare());
  // Of these files, only Readme.txt is archived.
  EXPECT_EQ(Backup(), (std::map<std::string, std::string>{{"Program\\Readme.txt", "the user's readme"}}));
  EXPECT_FALSE(uxl::FileExists(Dest / u"Readme.txt")) << "replaced by the extraction that follows";
  for (const char16_t* f : {u"Notes.txt", u"Data\\Thumbnails.cache", u"Plugins\\AutoUpdate\\mine.dll"})
    EXPECT_EQ(vesk_test::ReadFileBytes(Dest / f).size(), Written[Dest / f].size()) << U8(f);
}

TEST_F(Prepare, AFileHeldOpenForWritingStopsTheBackupAndNothingIsDeleted) {
  Installed(5010);
  Put(Dest / u"a.txt");
  Put(Dest / u"b.txt");
  Put(Dest / u"c.txt");
  Make();
  uxl::sys::File holder;
  // The writer shares read access, yet the backup's read still fails with a sharing violation.
  ASSERT_TRUE(holder.Open(Dest / u"b.txt", uxl::sys::FileAccess::Write,
                          uxl::sys::FileDisposition::OpenExisting, uxl::sys::shRead | uxl::sys::shWrite));
  try {
    RunAndCommit(TInstallerActionPrepare());
    FAIL() << "the backup did not fail";
  } catch (const EInstallerBackupError& e) {
    // The message starts with the quoted path and the file's size in parentheses, followed by a
    // line break.
    const std::u16string head = u"An error occurs while backuping the \"" + (Dest / u"b.txt") + u"\" file (" +
                                uxl::text::FromUtf8(std::to_string(Written[Dest / u"b.txt"].size())) +
                                u")\r\n";
    EXPECT_TRUE(e.Message().starts_with(head)) << e.what();
    EXPECT_NE(e.Message().find(uxl::sys::SystemErrorText(ERROR_SHARING_VIOLATION)), std::u16string::npos)
        << e.what();
  }
  holder.Close();
  // Every file remains: a failed backup deletes nothing.
  for (const char16_t* f : {u"a.txt", u"b.txt", u"c.txt"}) EXPECT_TRUE(uxl::FileExists(Dest / f));
  // The partial archive stays, readable, with what came before the failure.
  const auto backup = Backup();
  // Whatever was archived before the failure stays readable, but b.txt is not in it.
  EXPECT_LT(backup.size(), 3u);
  EXPECT_EQ(backup.count("Program\\b.txt"), 0u);
}

TEST_F(Prepare, BackupOf2GiBOrMoreIsRefusedBeforeAnythingIsWritten) {
  Installed(5010);
  Put(Dest / u"small.txt");
  {
    uxl::sys::File big;
    ASSERT_TRUE(big.Open(Dest / u"big.bin", uxl::sys::FileAccess::Write,
                         uxl::sys::FileDisposition::CreateAlways, uxl::sys::shRead));
    // The file is 2 GiB minus 10 bytes. small.txt alone holds more than 10 bytes, so the total
    // passes 2 GiB and the backup is refused.
    big.SetSize(int64_t{2} * 1024 * 1024 * 1024 - 10);
  }
  Make();
  EXPECT_THROW(
      {
        try {
          RunAndCommit(TInstallerActionPrepare());
        } catch (const EInstallerBackupError& e) {
          EXPECT_EQ(e.Message(), u"Too many files for backup");
          throw;
        }
      },
      EInstallerBackupError);
  // The refusal comes before the backup folder is even created.
  EXPECT_FALSE(uxl::DirectoryExists(Dest / u"!Backup\\"));
  EXPECT_TRUE(uxl::FileExists(Dest / u"small.txt"));
  uxl::DeleteFile(Dest / u"big.bin");
}

// The summary says what happens to the folder, with both versions where
// there are two; a backup only of an installation being updated; one
// heading for all of it.
TEST_F(Prepare, SummaryNamesTheDestinationWhatHappensTheKindAndTheBackup) {
  const struct {
    int Version;  // 0: nothing installed, -1: the version of this setup
    const char16_t* Switches;
    const char16_t* After;  // the lines after the destination's; "V" is this setup's version
  } cases[] = {
      {0, u"/SILENT", u"Kind\r\n    New V\r\n    Normal\r\n"},
      {0, u"/SILENT /PORTABLE /NOBACKUP", u"Kind\r\n    New V\r\n    Portable\r\n"},
      {5010, u"/SILENT", u"Kind\r\n    Update 5.01 to V\r\n    Normal\r\n    Backup\r\n"},
      {5010, u"/SILENT /NOBACKUP", u"Kind\r\n    Update 5.01 to V\r\n    Normal\r\n"},
      {-1, u"/SILENT", u"Kind\r\n    Again V\r\n    Normal\r\n"},
      {6000, u"/SILENT", u"Kind\r\n    V over 6.00\r\n    Normal\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.Switches) + " " + std::to_string(c.Version));
    // Removes the configuration that the previous case's installation left, so a case with nothing
    // installed sees none.
    uxl::DeleteFile(Dest / u"Vesk.ini");
    Make();
    // A first installer learns this setup's version id; the second Make then sees the installation
    // built with that id.
    const int32_t own = Installer->ProductInfo().GetVersionId();
    if (c.Version) Installed(c.Version < 0 ? own : c.Version);
    Make(c.Switches);
    const std::pair<const char16_t*, const char16_t*> texts[] = {
        {u"LB1", u"Folder"},   {u"Title", u"Kind"}, {u"CB1", u"Update"},  {u"CB2", u"Normal"},
        {u"CB3", u"Portable"}, {u"CB4", u"Backup"}, {u"W3", u"Elsewhere"}};
    // The language texts are replaced with short fixed words, so the expected text does not depend
    // on the language file; %1 is the installed version and %2 this setup's.
    for (const auto& [key, text] : texts)
      Installer->Resources().Language().WriteString(u"PageSetup", key, text);
    const std::pair<const char16_t*, const char16_t*> changes[] = {{u"Fresh", u"New %2"},
                                                                   {u"Update", u"Update %1 to %2"},
                                                                   {u"Reinstall", u"Again %2"},
                                                                   {u"Replace", u"%2 over %1"}};
    for (const auto& [key, text] : changes)
      Installer->Resources().Language().WriteString(u"PageReadyToInstall", key, text);
    TInstallerSummaryBuilder builder;
    TInstallerActionPrepare().PopulateSummary(builder);
    const std::u16string after = uxl::ReplaceText(c.After, u"V", VersionIdText(own), false);
    // The expected text is the heading, the indented destination and a blank line, then the case's
    // lines; Backup appears only for an update without /NOBACKUP.
    EXPECT_EQ(U8(builder.ToString()), U8(u"Folder\r\n    " + Dest.Path() + u"\r\n\r\n" + after));
  }
}

}  // namespace
