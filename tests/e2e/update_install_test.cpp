// Installations over older versions of the product, built on the disk and in
// the registry the way those versions left them: the backup archive, the
// migration of the profiles, what is kept and what is deleted.

#include "tests/e2e/e2e_support.h"

#include "tests/support/test_support.h"
#include "tests/support/zip_reader.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Lays out older installations of the product on the disk and in the registry, runs the built
// setup silently over them into Dest, and checks the backup archive, the profile migration and
// what survives. Put writes each old file and records its content in Old, so Old is the state
// before the update. ExpectedBackup maps that state to archive entry names, and the tests compare
// files against it. Clean runs before and after each test and between cases, removing uninstall
// entries, profile folders and common files so no run sees another's leftovers.
constexpr char16_t UninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

std::u16string UserName() {
  wchar_t buffer[256];
  DWORD size = 256;
  // On failure, for instance a name longer than the 256-character buffer, the result is empty.
  if (!::GetUserNameW(buffer, &size)) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

class UpdateInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    Dest = Scratch / u"Old Vesk\\";
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    // Both spellings are cleared because the cases span versions below 4000, which use "Vesk3"
    // names, and later ones, which use "Vesk".
    for (const char16_t* entry : {u"Vesk", u"Vesk3"}) DeleteUninstallEntry(entry);
    for (const char16_t* folder : {u"Vesk\\", u"Vesk3\\"}) RemoveTree(AppData() + folder);
    RemoveTree(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\");
  }

  static std::u16string AppData() { return uxl::GetSpecialFolder(CSIDL_APPDATA); }

  // Old is keyed by the full path, so writing the same path twice keeps only the last content.
  void Put(const std::u16string& path, std::string content = {}) {
    uxl::ForceDirectories(uxl::ExtractFilePath(path));
    // The default content embeds the path, so every old file has distinct bytes that name their
    // own origin.
    if (content.empty()) content = "old " + U8(path);
    vesk_test::WriteFileBytes(path, content);
    Old[path] = content;
  }
  // An older installation: its configuration, its program and user content,
  // and the uninstall entry that proves it (those versions left no record).
  void Installed(int version) {
    // Version 3800 gives the entry "Vesk3" and "Vesk3.ini"; 4500 and 5010 give "Vesk" and
    // "Vesk.ini".
    Registered(version < 4000 ? u"Vesk3" : u"Vesk", Dest);
    Put(Dest + (version < 4000 ? u"Vesk3.ini" : u"Vesk.ini"),
        "[System]\r\nUserMode=1\r\nVersion=" + std::to_string(version) + "\r\n");
    Put(Dest + u"Vesk.exe");
    Put(Dest + u"VeskUpdater.exe");
    Put(Dest + u"Skins\\Mine.vsk");
    Put(Dest + u"Data\\Thumbnails.cache");
  }
  void Registered(const char16_t* entry, const std::u16string& folder) {
    const auto key =
        uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + entry, true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", folder);
  }
  int64_t Run(std::u16string_view switches = u"/SILENT") {
    // Dest ends in a backslash, which would escape the closing quote, so it is dropped: "...\Old
    // Vesk\" becomes "/AUTO=\"...\Old Vesk\" /SILENT".
    return RunSetup(Setup, u"/AUTO=\"" + Dest.substr(0, Dest.size() - 1) + u"\" " + std::u16string(switches));
  }
  std::vector<std::u16string> Archives() { return BackupArchives(Dest); }
  // "z Before install <Version> [2024.01.0<Day> 10-00-00].zip", written on that day.
  static std::u16string Name(std::u16string_view version, int day) {
    // The day becomes a single digit character, so it only works for days 0 to 9; day 3 gives
    // "[2024.01.03 10-00-00]".
    return u"z Before install " + std::u16string(version) + u" [2024.01.0" + std::u16string(1, u'0' + day) +
           u" 10-00-00].zip";
  }
  void Archive(std::u16string_view version, int day) {
    const std::u16string path = Dest + u"!Backup\\" + Name(version, day);
    // Complete as the setup writes them: an empty archive.
    Put(path, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    // Day 1 is 216 hours old and day 5 is 120 hours old, so the file ages follow the dates in the
    // names.
    vesk_test::SetAge(path, std::chrono::hours(24 * (10 - day)));
  }
  std::vector<std::u16string> ArchiveNames() {
    std::vector<std::u16string> names;
    for (const auto& path : Archives()) names.push_back(uxl::ExtractFileName(path));
    return names;
  }
  std::map<std::string, std::string> Backup() {
    const auto archives = Archives();
    // With any other count the failure is recorded and an empty map returned, so the comparison
    // fails instead of reading the wrong archive.
    EXPECT_EQ(archives.size(), 1u);
    std::map<std::string, std::string> entries;
    if (archives.size() != 1) return entries;
    for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(archives[0]))) entries[e.Name] = e.Data;
    return entries;
  }
  // The old files as the archive should hold them, caches and updater left out.
  std::map<std::string, std::string> ExpectedBackup(const std::u16string& profile) {
    std::map<std::string, std::string> expected;
    for (const auto& [path, content] : Old) {
      const std::u16string name = uxl::ExtractFileName(path);
      if (name == u"VeskUpdater.exe" || name == u"Thumbnails.cache") continue;
      // Profile files go under "Profiles\<user>\", and files under Dest go under "Program\": Dest
      // + "Skins\Mine.vsk" becomes "Program\Skins\Mine.vsk". A path in neither place is not
      // expected in the archive.
      if (!profile.empty() && path.starts_with(profile))
        expected["Profiles\\" + U8(UserName()) + "\\" + U8(path.substr(profile.size()))] = content;
      else if (path.starts_with(Dest))
        expected["Program\\" + U8(path.substr(Dest.size()))] = content;
    }
    return expected;
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Setup, Dest;
  // Full path to the bytes Put wrote; cleared before each case and each scenario.
  std::map<std::u16string, std::string> Old;
};

TEST_F(UpdateInstall, FreshInstallMakesNoBackupAndLeavesOtherInstallationsRegistered) {
  ASSERT_TRUE(uxl::ForceDirectories(Dest));
  // An older installation registered in another folder; the install into Dest must not unregister
  // it.
  Registered(u"Vesk3", Scratch / u"Elsewhere\\");
  ASSERT_TRUE(uxl::ForceDirectories(Scratch / u"Elsewhere\\"));
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(uxl::DirectoryExists(Dest + u"!Backup\\"));
  EXPECT_TRUE(uxl::FileExists(Dest + u"Vesk.exe"));
  EXPECT_TRUE(UninstallEntryExists(u"Vesk3"));
}

TEST_F(UpdateInstall, FromOlderVersionsBacksUpEverythingAndMigratesTheProfile) {
  struct TCase {
    int Version;
    const char16_t* ProfileFolder;
    std::vector<const char16_t*> ProfileFiles;
    std::vector<const char16_t*> DestFiles;  // besides those of every installation
    // Afterwards, relative to the new profile folder ("P:") or to Dest.
    std::vector<std::pair<const char16_t*, bool>> After;
  };
  // "P:" entries in After are resolved against AppData() + "Vesk\", the new profile folder, so
  // they describe what the migration produced whatever the old profile folder was.
  const TCase cases[] = {
      {5010,
       u"Vesk\\",
       {u"Vesk.ini", u"AlbumArtCache.db", u"CustomArt.db"},
       {u"Plugins\\InternetRadio\\radio.dll"},
       {{u"P:Vesk.ini", true},
        {u"P:AlbumArtCache.db", false},
        {u"P:CustomArt.db", false},
        {u"P:Vesk-CustomArt.db", true},
        {u"Plugins\\InternetRadio\\radio.dll", false}}},
      {4500,
       u"Vesk\\",
       {u"Vesk.ini", u"AlbumArt.db", u"AlbumArtCache.db"},
       {u"Plugins\\AudioCD\\cd.dll", u"Plugins\\WinampDSP\\dsp.dll", u"Plugins\\Mine\\mine.dll"},
       {{u"P:Vesk.ini", true},
        {u"P:AlbumArt.db", false},
        {u"P:AlbumArtCache.db", false},
        {u"Plugins\\AudioCD\\cd.dll", false},
        {u"Plugins\\WinampDSP\\dsp.dll", false},
        {u"Plugins\\Mine\\mine.dll", true}}},
      {3800,
       u"Vesk3\\",
       {u"Vesk3.ini", u"Vesk3-cat.db", u"Vesk3.bak"},
       {u"Skins\\Classic.vsk", u"Plugins\\Mine\\mine.dll"},
       {{u"P:Vesk.ini", true},
        {u"P:Vesk-cat.db", true},
        {u"P:Vesk3.ini", false},
        {u"P:Vesk3.bak", false},
        {u"Vesk3.ini", false},
        {u"Skins\\Classic.vsk", false},
        {u"Plugins\\Mine\\mine.dll", true}}},
  };
  const std::vector<uint8_t> newVesk = PackagedFile(Setup, u"PRODUCT", u"Vesk.exe");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Version);
    // Each case starts from an empty Dest and an empty Old, so the expected backup holds only this
    // version's files.
    Clean();
    RemoveTree(Dest);
    Old.clear();
    Installed(c.Version);
    const std::u16string oldProfile = AppData() + c.ProfileFolder;
    for (const char16_t* f : c.ProfileFiles) Put(oldProfile + f);
    for (const char16_t* f : c.DestFiles) Put(Dest + f);
    Registered(c.Version < 4000 ? u"Vesk3" : u"Vesk", Dest);

    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Backup(), ExpectedBackup(oldProfile));
    EXPECT_EQ(FileBytes(Dest + u"Vesk.exe"), newVesk);
    EXPECT_TRUE(uxl::FileExists(Dest + u"Skins\\Mine.vsk"));
    EXPECT_FALSE(uxl::FileExists(Dest + u"Data\\Thumbnails.cache"));
    EXPECT_FALSE(uxl::FileExists(Dest + u"VeskUpdater.exe"));
    for (const auto& [file, exists] : c.After) {
      const std::u16string_view f(file);
      const std::u16string path = f.starts_with(u"P:") ? AppData() + u"Vesk\\" + std::u16string(f.substr(2))
                                                       : Dest + std::u16string(f);
      EXPECT_EQ(uxl::FileExists(path), exists) << U8(path);
    }
    // Only versions below 4000 have a profile folder separate from the new one. For the others,
    // oldProfile is the new profile itself and must stay.
    if (c.Version < 4000) {
      // The old profile folder went once copied, and so did the entry of the old installation.
      EXPECT_FALSE(uxl::DirectoryExists(oldProfile));
      EXPECT_FALSE(UninstallEntryExists(u"Vesk3"));
    }
  }
}

TEST_F(UpdateInstall, ThreeArchivesRemainAndNoBackupKeepsTheOldFiles) {
  Installed(5010);
  Put(Dest + u"Notes.txt");
  // Earlier archives, each written a day after the one before.
  for (int day = 1; day <= 5; ++day) Archive(u"5.00", day);
  Put(Dest + u"!Backup\\Mine.zip");

  ASSERT_EQ(Run(u"/SILENT /NOBACKUP"), 0);
  // The /NOBACKUP run writes no archive but still prunes to the three newest setup archives, days
  // 3 to 5. "Mine.zip" does not match the setup's naming and is kept.
  EXPECT_EQ(ArchiveNames(),
            (std::vector<std::u16string>{u"Mine.zip", Name(u"5.00", 3), Name(u"5.00", 4), Name(u"5.00", 5)}));
  EXPECT_TRUE(uxl::FileExists(Dest + u"Notes.txt"));
  EXPECT_TRUE(uxl::FileExists(Dest + u"Data\\Thumbnails.cache"));

  // A normal run adds the 5.10 archive and drops day 3, again leaving three setup archives besides
  // "Mine.zip".
  ASSERT_EQ(Run(), 0);
  const auto last = ArchiveNames();
  ASSERT_EQ(last.size(), 4u);
  EXPECT_EQ(last[0], u"Mine.zip");
  EXPECT_EQ(last[1], Name(u"5.00", 4));
  EXPECT_EQ(last[2], Name(u"5.00", 5));
  EXPECT_TRUE(last[3].starts_with(u"z Before install 5.10 [")) << U8(last[3]);
  // Neither the product's nor the package's: archived, never deleted.
  EXPECT_TRUE(uxl::FileExists(Dest + u"Notes.txt"));
}

TEST_F(UpdateInstall, ArchivesSortingAfterTheNewOneDoNotPushItOut) {
  Installed(5010);
  // From a later version the user tried: their names sort after the new one's.
  for (int day = 1; day <= 3; ++day) Archive(u"9.00", day);

  ASSERT_EQ(Run(), 0);
  const auto names = ArchiveNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(names[0].starts_with(u"z Before install 5.10 [")) << U8(names[0]);
  // The oldest, day 1, is the one removed although its name sorts first, so pruning goes by age
  // and the new archive survives.
  EXPECT_EQ(names[1], Name(u"9.00", 2));
  EXPECT_EQ(names[2], Name(u"9.00", 3));
  std::map<std::string, std::string> entries;
  for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(Dest + u"!Backup\\" + names[0])))
    entries[e.Name] = e.Data;
  // The archive holds the old program, not the one just installed.
  EXPECT_EQ(entries["Program\\Vesk.exe"], Old[Dest + u"Vesk.exe"]);
}

TEST_F(UpdateInstall, AnUpdateKeepsTheProductsOwnSectionsOfTheConfiguration) {
  Installed(5010);
  // Besides the version, the system section holds a key the update is expected to drop. The player
  // and integration sections must come through unchanged.
  const std::string config =
      "[Player]\r\nVolume=7\r\n[System]\r\nUserMode=1\r\nVersion=5010\r\nOldKey=1\r\n[Integration]\r\nM1="
      "0\r\n";
  Put(Dest + u"Vesk.ini", config);
  ASSERT_EQ(Run(), 0);
  uxl::TUXLIniFile updated(Dest + u"Vesk.ini");
  EXPECT_EQ(updated.ReadString(u"Player", u"Volume", u""), u"7");
  EXPECT_EQ(updated.ReadString(u"Integration", u"M1", u""), u"0");
  // 5100 is the new version, the one archive names write as "5.10".
  EXPECT_EQ(updated.ReadInteger(u"System", u"Version", 0), 5100);
  EXPECT_EQ(updated.ReadString(u"System", u"OldKey", u"gone"), u"gone");
  EXPECT_EQ(Backup()["Program\\Vesk.ini"], config);
}

// Runs that must stop before anything is deleted: a file another program is
// writing, and a migrated configuration file whose new name is taken.
TEST_F(UpdateInstall, AFailedBackupOrMigrationDeletesNothing) {
  {
    SCOPED_TRACE("held open for writing");
    Installed(5010);
    Put(Dest + u"Data\\Library.db");
    {
      // Without FILE_SHARE_DELETE the setup can neither delete nor replace the file while the
      // handle is open, and the backup cannot read it while it is being written.
      const uxl::win::UniqueFile holder(::CreateFileW(uxl::win::W(Dest + u"Data\\Library.db"), GENERIC_WRITE,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(holder);
      EXPECT_NE(Run(), 0);
    }
    // Every old file still has the size Put gave it, so nothing was deleted or rewritten before
    // the failure.
    for (const auto& [path, content] : Old) EXPECT_EQ(FileBytes(path).size(), content.size()) << U8(path);
    // The partial archive stays and can be read.
    const auto archives = Archives();
    ASSERT_EQ(archives.size(), 1u);
    EXPECT_NO_THROW(vesk_test::ReadZip(vesk_test::ReadFileBytes(archives[0])));
  }
  {
    SCOPED_TRACE("new profile already configured");
    RemoveTree(Dest);
    Old.clear();
    // A 3800 installation whose "Vesk3.ini" would migrate to "Vesk\Vesk.ini", a name the new
    // profile already uses.
    Installed(3800);
    Put(AppData() + u"Vesk3\\Vesk3.ini");
    Put(AppData() + u"Vesk\\Vesk.ini");
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(FileBytes(Dest + u"Vesk.exe").size(), Old[Dest + u"Vesk.exe"].size());
    EXPECT_TRUE(uxl::FileExists(AppData() + u"Vesk3\\Vesk3.ini"));
    // The existing new configuration keeps its own content rather than being overwritten by the
    // migrated one.
    EXPECT_EQ(FileBytes(AppData() + u"Vesk\\Vesk.ini").size(), Old[AppData() + u"Vesk\\Vesk.ini"].size());
  }
}

TEST_F(UpdateInstall, TheLogNamesTheBackupAndEveryFileTheUpdateDeleted) {
  Installed(5010);
  Put(AppData() + u"Vesk\\Vesk.ini");
  Registered(u"Vesk", Dest);
  const std::u16string log = Scratch / u"update.log";
  ASSERT_EQ(Run(u"/SILENT /LOG=\"" + log + u"\""), 0);
  const std::vector<uint8_t> bytes = FileBytes(log);
  const std::string text(bytes.begin(), bytes.end());

  const auto archives = Archives();
  ASSERT_EQ(archives.size(), 1u);
  // The size is read from the archive on disk, so the line must report the final size of the file
  // that was written.
  const std::string archiveLine =
      "Backup archive " + U8(archives[0]) + " (" + std::to_string(FileBytes(archives[0]).size()) + " bytes)";
  EXPECT_NE(text.find(archiveLine), std::string::npos) << archiveLine << " not in:\n" << text;
  // What the update removed for good is named; the rest is written anew.
  for (const auto& [path, content] : Old) {
    // Files still present may have been rewritten in place, so only the ones that are gone must be
    // named as deleted.
    if (uxl::FileExists(path)) continue;
    const std::string line = "Deleted " + U8(path);
    EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
  }
  // Version=5010, written by Installed, appears in the log as "5.01".
  EXPECT_NE(text.find("Installed there: version 5.01"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
