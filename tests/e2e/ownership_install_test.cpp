// Nothing of the user's is lost when the setup is run into a folder, again
// and again, and uninstalled: each row builds a folder, runs the setup (and
// the uninstaller) in sequence, and checks that every file of the user is
// byte for byte in its place afterwards and that each run ended with the
// exit code it deserved. A folder is taken for an installation only on
// proof; what cannot be proven the product's is archived before it is
// replaced, and listed for the uninstaller.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/launcher_support.h"

#include "tests/support/test_support.h"
#include "tests/support/zip_reader.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {
namespace {

std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

// The roaming application data folder; rows put a Vesk and a Vesk3 profile below it, and Clean
// removes both.
std::u16string AppData() {
  return uxl::GetSpecialFolder(CSIDL_APPDATA);
}

// A folder outside the product folder. One row keeps a user's playlist there that a failed update
// must leave in place, and Clean removes the whole folder.
std::u16string CommonFiles() {
  return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\";
}

// An archive the way the setup writes them: readable to its end.
std::string EmptyZip() {
  // Four signature bytes followed by 18 zero bytes, 22 bytes in all. The "cut short" row writes
  // this content to the two archives it treats as good; the other archives hold a truncated local
  // header instead.
  return std::string("PK\x05\x06", 4) + std::string(18, '\0');
}

// Copies byte for byte with no decoding, so a comparison with the expected content is exact,
// including CR LF pairs.
std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// One folder of one row, and what the row put there.
struct TFolder {
  std::u16string Setup;
  vesk_test::ScratchDir Scratch;
  // Dest is computed from Scratch, so Scratch has to be declared before it: members are
  // initialized in declaration order. A row's Arrange may point Dest elsewhere, and Scratch then
  // still holds logs.
  std::u16string Dest = Scratch / u"Folder\\";
  // Files of the user: each must be byte for byte in its place at the end.
  std::map<std::u16string, std::string> User;
  // Files of the user the setup replaced: each must be in the archive the
  // record names, under the entry it names, when the step that replaced it ends.
  std::map<std::u16string, std::string> Replaced;
  // Filled by TakeSnapshot before a step and compared by NothingChanged after it, for steps that
  // must refuse the folder and leave every file as it was.
  std::map<std::u16string, TFileState> Snapshot;

  void Put(const std::u16string& path, const std::string& content) {
    uxl::ForceDirectories(uxl::ExtractFilePath(path));
    vesk_test::WriteFileBytes(path, content);
    // Recording the content here makes the end of the row read the file back. A second Put to the
    // same path replaces the expected content.
    User[path] = content;
  }
  // Written without being the user's to keep: the product's, or an old version's.
  static void Write(const std::u16string& path, const std::string& content) {
    // Unlike Put, nothing is recorded in User, so the final check ignores these files. Rows that
    // expect the setup to archive such a file add it to Replaced themselves.
    uxl::ForceDirectories(uxl::ExtractFilePath(path));
    vesk_test::WriteFileBytes(path, content);
  }
  // The uninstall entry an older version left, naming Folder.
  static void Registered(const char16_t* entry, const std::u16string& folder) {
    const auto key = uxl::RegistryOpenKeyWrite(
        HKEY_LOCAL_MACHINE,
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::u16string(entry), true);
    // An ASSERT in a void helper only returns from the helper, so the row goes on even when the
    // key could not be opened.
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", folder);
  }
  // An older version in a folder of its own, as it left itself: no record.
  void OlderInstallation(int version) {
    // Versions below 4000 use Vesk3.ini and the entry Vesk3. For example, 3900 writes Vesk3.ini
    // and registers Vesk3, while 5010 writes Vesk.ini and registers Vesk. Neither gets a record.
    Write(Dest + (version < 4000 ? u"Vesk3.ini" : u"Vesk.ini"),
          "[System]\r\nUserMode=1\r\nVersion=" + std::to_string(version) + "\r\n");
    Write(Dest + u"Vesk.exe", "the old player");
    Registered(version < 4000 ? u"Vesk3" : u"Vesk", Dest);
  }
  // The "Replaced" list of the record: path -> (archive, entry).
  std::map<std::u16string, std::pair<std::u16string, std::u16string>> RecordedReplaced() {
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> list;
    auto record = UninstallRecord(Dest);
    // Key i holds the Dest-relative path, and i.Archive and i.Entry name the archive and its
    // entry. With Count=2 the keys read are "0", "0.Archive", "0.Entry", "1" and so on. A missing
    // Count yields an empty list, and a path listed twice keeps its last pair.
    const int count = record->ReadInteger(u"Replaced", u"Count", 0);
    for (int i = 0; i < count; ++i) {
      const std::u16string key = uxl::IntToStr(i);
      list[record->ReadString(u"Replaced", key, u"")] = {
          record->ReadString(u"Replaced", key + u".Archive", u""),
          record->ReadString(u"Replaced", key + u".Entry", u"")};
    }
    return list;
  }
  // The log is read as UTF-8 and widened so that callers can search it for UTF-16 text.
  std::u16string LogText(const std::u16string& log) { return uxl::text::FromUtf8(Text(FileBytes(log))); }
};

struct TStep {
  // Install runs the built setup into Dest with /AUTO /SILENT plus Switches. Uninstall runs Dest's
  // own Uninstall.exe and ignores Switches.
  enum EKind { Install, Uninstall } Kind;
  std::u16string Switches;
  int64_t ExitCode;
  // Before runs just before this step's program and After right after it. Either may be null.
  std::function<void(TFolder&)> Before = nullptr;
  std::function<void(TFolder&)> After = nullptr;
};

struct TRow {
  const char* What;
  // Runs once on a fresh TFolder after Clean, before the first step. It may move Dest.
  std::function<void(TFolder&)> Arrange;
  std::vector<TStep> Steps;
};

// The user's content of a player folder: skins, plug-ins, icons, libraries.
void AddUserContent(TFolder& f) {
  f.Put(f.Dest + u"Skins\\Mine.vsk", "the user's skin");
  f.Put(f.Dest + u"Plugins\\Mine\\mine.dll", "the user's plug-in");
  f.Put(f.Dest + u"Icons\\Mine.ico", "the user's icon");
  f.Put(f.Dest + u"System\\Data\\Library.db", "the user's library");
  f.Put(f.Dest + u"System\\Encoders\\lame.exe", "the user's encoder");
  // The volume goes in through the ini class, so the key joins whatever the earlier run wrote to
  // Vesk.ini. PlayerSectionKept later expects it to still read 7.
  uxl::TUXLIniFile config(f.Dest + u"Vesk.ini");
  config.WriteString(u"Player", u"Volume", u"7");
  config.UpdateFile();
}

void PlayerSectionKept(TFolder& f) {
  // The empty default makes a lost key fail against "7" instead of passing silently.
  EXPECT_EQ(uxl::TUXLIniFile(f.Dest + u"Vesk.ini").ReadString(u"Player", u"Volume", u""), u"7");
}

// Each replaced file of the user is in the archive the record names.
void ReplacedFilesAreArchivedAndListed(TFolder& f) {
  const auto listed = f.RecordedReplaced();
  for (const auto& [path, content] : f.Replaced) {
    // Each file the row recorded as replaced is looked up by its Dest-relative path. The archive
    // it names is opened below Dest's !Backup folder, and the entry it names must hold the
    // original bytes.
    const auto found = listed.find(path.substr(f.Dest.size()));
    // This ASSERT returns from the helper, so the remaining replaced files go unchecked for this
    // step.
    ASSERT_NE(found, listed.end()) << U8(path) << " is not listed as replaced";
    const std::u16string archive = f.Dest + u"!Backup\\" + found->second.first;
    std::map<std::string, std::string> entries;
    for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(archive))) entries[e.Name] = e.Data;
    // A missing entry reads as an empty string through operator[], which fails the comparison
    // unless the original content was empty.
    EXPECT_EQ(entries[U8(found->second.second)], content) << U8(path);
  }
}

void FlipAByteOfTheRecord(TFolder& f) {
  std::vector<uint8_t> bytes = FileBytes(f.Dest + u"Uninstall.dat");
  // More than 64 bytes keeps the flipped byte well inside the record. A 200-byte record, for
  // example, has byte 100 flipped, and XOR with 0xFF changes it whatever its value.
  ASSERT_GT(bytes.size(), 64u);
  bytes[bytes.size() / 2] ^= 0xFF;
  vesk_test::WriteFileBytes(f.Dest + u"Uninstall.dat", Text(bytes));
}

void TakeSnapshot(TFolder& f) {
  f.Snapshot = Listing(f.Dest);
}
void NothingChanged(TFolder& f) {
  EXPECT_EQ(Listing(f.Dest), f.Snapshot);
}

const std::vector<TRow>& Rows() {
  using S = TStep;
  // Built once. Each row starts from Clean and a fresh folder, and its steps run in order, with
  // each step's exit code checked.
  static const std::vector<TRow> rows = {
      {"the same portable version run four times more, then uninstalled",
       [](TFolder&) {},
       {S{S::Install, u"/PORTABLE", 0},
        S{S::Install, u"/PORTABLE", 0,
          [](TFolder& f) {
            // Added before the second run, so every later run and the uninstaller must keep them.
            AddUserContent(f);
            f.Put(f.Dest + u"Profile\\Playlist.m3u", "the user's playlist");
          }},
        S{S::Install, u"/PORTABLE", 0}, S{S::Install, u"/PORTABLE", 0},
        S{S::Install, u"/PORTABLE", 0, nullptr, PlayerSectionKept},
        S{S::Uninstall, u"", 0, nullptr, PlayerSectionKept}}},

      {"the same version run again over a normal installation, then uninstalled",
       [](TFolder&) {},
       {S{S::Install, u"", 0}, S{S::Install, u"", 0, AddUserContent},
        S{S::Install, u"", 0, nullptr, PlayerSectionKept},
        S{S::Uninstall, u"", 0, nullptr, PlayerSectionKept}}},

      {"a damaged, then a missing record of an installation beside the user's documents",
       [](TFolder& f) {
         f.Put(f.Dest + u"Letter.txt", "dear");
         f.Put(f.Dest + u"Notes\\Plan.txt", "the plan");
       },
       {S{S::Install, u"", 0}, S{S::Install, u"", 0, FlipAByteOfTheRecord},
        S{S::Install, u"", 0, [](TFolder& f) { ::DeleteFileW(uxl::win::W(f.Dest + u"Uninstall.dat")); }},
        S{S::Uninstall, u"", 0}}},

      {"a saved configuration naming a version, in a folder of documents",
       [](TFolder& f) {
         f.Put(f.Dest + u"Letter.txt", "dear");
         f.Put(f.Dest + u"Photos\\Sea.jpg", "jpeg");
         // Only Write is used here, so Vesk.ini is not required to survive unchanged. The row
         // instead expects its exact old text in a backup archive, listed in the record.
         f.Write(f.Dest + u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=5010\r\n[Player]\r\nVolume=3\r\n");
         f.Replaced[f.Dest + u"Vesk.ini"] =
             "[System]\r\nUserMode=1\r\nVersion=5010\r\n[Player]\r\nVolume=3\r\n";
       },
       {S{S::Install, u"", 0, nullptr,
          [](TFolder& f) {
            ReplacedFilesAreArchivedAndListed(f);
            EXPECT_EQ(UninstallRecord(f.Dest)->ReadString(u"Uninstall", u"SharedFolder", u""), u"1");
          }},
        S{S::Uninstall, u"", 0}}},

      {"files named like the package's in a folder of documents",
       [](TFolder& f) {
         f.Put(f.Dest + u"Letter.txt", "dear");
         f.Write(f.Dest + u"Docs\\ReadMe.txt", "my own read-me");
         f.Write(f.Dest + u"Media\\Sample.m3u", "my own playlist");
         f.Replaced[f.Dest + u"Docs\\ReadMe.txt"] = "my own read-me";
         f.Replaced[f.Dest + u"Media\\Sample.m3u"] = "my own playlist";
       },
       {S{S::Install, u"", 0, nullptr, ReplacedFilesAreArchivedAndListed},
        S{S::Install, u"", 0, nullptr, ReplacedFilesAreArchivedAndListed}, S{S::Uninstall, u"", 0}}},

      {"a folder holding another program and its uninstaller",
       [](TFolder& f) {
         f.Put(f.Dest + u"Other.exe", "another program");
         // A foreign uninstaller and its data sit in the folder. The step expects the setup to
         // refuse with code 1 and to leave the listing untouched.
         f.Put(f.Dest + u"Uninstall.exe", "MZ another program's uninstaller");
         f.Put(f.Dest + u"Uninstall.dat", "its uninstall data");
         f.Put(f.Dest + u"Docs\\ReadMe.txt", "its read-me");
       },
       {S{S::Install, u"", 1, TakeSnapshot,
          [](TFolder& f) {
            NothingChanged(f);
            EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
          }}}},

      {"an update of 3.90 while another installation's profile holds a playlist",
       [](TFolder& f) {
         f.OlderInstallation(3900);
         f.Write(AppData() + u"Vesk3\\Vesk3.ini", "[Player]\r\nVolume=2\r\n");
         f.Write(AppData() + u"Vesk3\\Playlist.m3u", "the 3.90 playlist");
         // Put, not Write: this playlist belongs to the other installation's profile and must
         // outlive the update of 3.90.
         f.Put(AppData() + u"Vesk\\Playlist.m3u", "the other installation's playlist");
       },
       {S{S::Install, u"", 0, nullptr,
          [](TFolder& f) {
            // The old profile's own playlist was not copied over it, but kept in the backup.
            const auto archives = BackupArchives(f.Dest);
            // Exactly one backup archive, which must hold the 3.90 profile's playlist under a name
            // ending in \Playlist.m3u.
            ASSERT_EQ(archives.size(), 1u);
            bool found = false;
            for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(archives[0])))
              found = found || (e.Name.ends_with("\\Playlist.m3u") && e.Data == "the 3.90 playlist");
            EXPECT_TRUE(found);
          }}}},

      {"a failed update puts back the shared playlist outside the folder",
       [](TFolder& f) {
         f.OlderInstallation(5010);
         // Kept by Put, so this file must match byte for byte after the failed run.
         f.Put(CommonFiles() + u"Sample.m3u", "the old shared playlist");
         // The uninstaller cannot be written: the run fails after every packaged file.
         f.Put(f.Dest + u"Uninstall.exe\\in the way.txt", "in the way");
       },
       {S{S::Install, u"", 1, nullptr,
          [](TFolder& f) { EXPECT_EQ(Text(FileBytes(f.Dest + u"Vesk.exe")), "the old player"); }}}},

      {"archives cut short by killed runs beside good ones",
       [](TFolder& f) {
         f.OlderInstallation(5010);
         // Appending a day character to this prefix gives five archive names that differ in one
         // character only.
         const std::u16string backup = f.Dest + u"!Backup\\z Before install 5.01 [2024.01.0";
         for (const char16_t day : {u'1', u'2'}) {
           f.Put(backup + day + u" 10-00-00].zip", EmptyZip());
           // The two complete archives are made 48 and 36 hours old; the truncated ones and the
           // .part file keep their fresh times.
           vesk_test::SetAge(backup + day + u" 10-00-00].zip", std::chrono::hours(day == u'1' ? 48 : 36));
         }
         for (const char16_t day : {u'3', u'4'})
           f.Write(backup + day + u" 10-00-00].zip", "PK\x03\x04 cut short");
         f.Write(backup + u"5 10-00-00].zip.part", "PK\x03\x04 cut short");
       },
       {S{S::Install, u"", 0, nullptr,
          [](TFolder& f) {
            // After a successful run the leftover .part file is gone.
            EXPECT_FALSE(
                uxl::FileExists(f.Dest + u"!Backup\\z Before install 5.01 [2024.01.05 10-00-00].zip.part"));
          }}}},

      {"a log inside the product folder",
       [](TFolder&) {},
       {S{S::Install, u"", 0}, S{S::Install, u"/LOG=\"$DEST\\setup.log\"", 0},
        S{S::Install, u"/LOG=\"$DEST\\setup.log\"", 0, nullptr,
          [](TFolder& f) {
            EXPECT_NE(f.LogText(f.Dest + u"setup.log").find(u"Backup archive "), std::u16string::npos);
          }}}},

      {"a portable run over a normal installation",
       [](TFolder& f) { f.Put(f.Dest + u"Letter.txt", "dear"); },
       {S{S::Install, u"", 0},
        S{S::Install, u"/PORTABLE", 1, TakeSnapshot,
          [](TFolder& f) {
            NothingChanged(f);
            // The refused portable run leaves the configuration's UserMode at true and the
            // uninstall entry in place.
            EXPECT_TRUE(uxl::TUXLIniFile(f.Dest + u"Vesk.ini").ReadBool(u"System", u"UserMode", false));
            EXPECT_TRUE(UninstallEntryExists(u"Vesk"));
          }},
        S{S::Uninstall, u"", 0}}},

      {"a portable run below Program Files",
       [](TFolder& f) { f.Dest = uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk Ownership\\"; },
       {S{S::Install, u"/PORTABLE /LOG=\"$SCRATCH\\portable.log\"", 0, nullptr,
          [](TFolder& f) {
            EXPECT_TRUE(uxl::TUXLIniFile(f.Dest + u"Vesk.ini").ReadBool(u"System", u"UserMode", false));
            EXPECT_NE(f.LogText(f.Scratch / u"portable.log").find(u"below Program Files"),
                      std::u16string::npos);
          }},
        S{S::Uninstall, u"", 0}}},
  };
  return rows;
}

// Called before each row and at the end, so that entries, profiles, links and folders from one row
// are never taken as proof in the next.
void Clean() {
  for (const char16_t* entry : {u"Vesk", u"Vesk3"}) DeleteUninstallEntry(entry);
  for (const char16_t* folder : {u"Vesk\\", u"Vesk3\\"}) RemoveTree(AppData() + folder);
  RemoveTree(CommonFiles());
  RemoveTree(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk Ownership\\");
  for (const int csidl : {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY})
    ::DeleteFileW(uxl::win::W(uxl::GetSpecialFolder(csidl) + u"Vesk.lnk"));
  for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS})
    RemoveTree(uxl::GetSpecialFolder(csidl) + u"Vesk\\");
}

std::u16string Expanded(std::u16string text, const TFolder& f) {
  for (const auto& [name, value] :
       {std::pair<std::u16string, std::u16string>{u"$DEST\\", f.Dest}, {u"$SCRATCH\\", f.Scratch.Path()}})
    for (size_t at; (at = text.find(name)) != std::u16string::npos;) text.replace(at, name.size(), value);
  return text;
}

TEST(OwnershipInstall, NothingOfTheUsersIsLostOverInstallsRerunsAndUninstalls) {
  const std::u16string setup = BuiltProgram("VESK_SETUP_EXE");
  ASSERT_FALSE(setup.empty());
  for (const TRow& row : Rows()) {
    SCOPED_TRACE(row.What);
    Clean();
    TFolder f;
    f.Setup = setup;
    // Arrange runs before any expansion or quoting, so a moved Dest is the one every step uses.
    row.Arrange(f);
    int n = 0;
    for (const TStep& step : row.Steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      if (step.Before) step.Before(f);
      // Expansion happens per step, after Before, so it uses Dest as it stands at that moment.
      const std::u16string switches = Expanded(step.Switches, f);
      // QuotedFolder drops Dest's trailing backslash so that it cannot escape the closing quote.
      const int64_t code =
          step.Kind == TStep::Install
              ? RunSetup(setup, u"/AUTO=" + QuotedFolder(f.Dest) + u" /SILENT " + switches)
              : RunSetup(f.Dest + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + QuotedFolder(f.Dest));
      EXPECT_EQ(code, step.ExitCode);
      if (step.After) step.After(f);
    }
    // Every file recorded with Put must match byte for byte once all the steps have run, whatever
    // each step's exit code was.
    for (const auto& [path, content] : f.User) EXPECT_EQ(Text(FileBytes(path)), content) << U8(path);
    if (uxl::FileExists(f.Dest + u"Elevator.exe")) RunSetup(f.Dest + u"Elevator.exe", u"/REG=U");
    // The row that sets Dest below Program Files leaves Scratch, so the folder is removed
    // explicitly here.
    RemoveTree(f.Dest);
  }
  Clean();
}

}  // namespace
}  // namespace e2e
