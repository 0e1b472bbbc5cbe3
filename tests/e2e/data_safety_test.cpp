// The setup touches only what is the product's: a folder of the user's files
// that the product is installed into and uninstalled from again, profiles of
// another installation, links that lead out of an installation, uninstall
// records that name files elsewhere, and destinations written without a drive.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/e2e/launcher_support.h"

#include "installer/package/builder.h"
#include "installer/package/package.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "tests/support/zip_reader.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <winioctl.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace e2e {
namespace {

// Converts UTF-16 text to UTF-8 so that paths can be streamed into gtest failure messages.
std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

// A junction at Link to Target (both full paths), as "mklink /J" makes it.
bool MakeJunction(const std::u16string& link, const std::u16string& target) {
  // A mount point can only be set on an existing empty folder, so the link folder is made first;
  // if it already exists the call fails and nothing is changed.
  if (!::CreateDirectoryW(uxl::win::W(link), nullptr)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a directory at all, and
  // FILE_FLAG_OPEN_REPARSE_POINT opens the folder itself rather than anything it might lead to.
  const uxl::win::UniqueFile handle(::CreateFileW(uxl::win::W(link), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                                  nullptr));
  if (!handle) return false;
  const std::u16string substitute = u"\\??\\" + target;
  const size_t substituteBytes = substitute.size() * 2;
  std::vector<uint8_t> buffer(8 + 8 + substituteBytes + 2 + 2);
  // Stores a little-endian 16-bit value. The vector starts zeroed, so the reserved field and both
  // terminating NULs need no writes of their own.
  auto put16 = [&](size_t at, size_t value) {
    buffer[at] = static_cast<uint8_t>(value);
    buffer[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  const uint32_t tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, 4);
  // The data length counts every byte after the 8-byte header: 28 in the "C:\X" example, where the
  // print name offset is 18.
  put16(4, buffer.size() - 8);
  put16(8, 0);                     // substitute name offset
  put16(10, substituteBytes);      // substitute name length
  put16(12, substituteBytes + 2);  // print name offset
  put16(14, 0);                    // print name length
  std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
  DWORD returned = 0;
  // Returns true only when the reparse point was set. If it fails, the empty folder made above
  // stays behind.
  return ::DeviceIoControl(handle.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != FALSE;
}

// Each test gets a fresh scratch destination. Every test starts and ends with the product's
// uninstall entries, AppData profiles, common folder, desktop links and Start menu folders
// removed, so leftovers from one test cannot decide the next.
class DataSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    // The pending rename list is saved before any setup runs and restored in TearDown, so whatever
    // the runs add to it does not outlive the test.
    Pending = vesk_test::PendingRenames();
    Clean();
  }
  void TearDown() override {
    // When a run left an "Elevator.exe" in the destination, it is run with /REG=U before the
    // cleanup below.
    if (uxl::FileExists(Dest + u"Elevator.exe")) RunSetup(Dest + u"Elevator.exe", u"/REG=U");
    Clean();
    vesk_test::RestorePendingRenames(Pending);
  }
  void Clean() {
    // Both the "Vesk" and "Vesk3" names are cleared, because the tests seed profiles under both,
    // and a leftover would turn the next fresh install into something else.
    for (const char16_t* entry : {u"Vesk", u"Vesk3"}) DeleteUninstallEntry(entry);
    for (const char16_t* folder : {u"Vesk\\", u"Vesk3\\"}) RemoveTree(AppData() + folder);
    RemoveTree(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\");
    for (const int csidl : {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY})
      ::DeleteFileW(uxl::win::W(uxl::GetSpecialFolder(csidl) + u"Vesk.lnk"));
    for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS})
      RemoveTree(uxl::GetSpecialFolder(csidl) + u"Vesk\\");
  }
  static std::u16string AppData() { return uxl::GetSpecialFolder(CSIDL_APPDATA); }

  // Creates missing parent folders first. An ASSERT inside this void helper only returns from Put,
  // so the calling test reports the failure but keeps running.
  void Put(const std::u16string& path, std::string_view content) {
    ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(path)));
    vesk_test::WriteFileBytes(path, content);
  }
  // Runs a silent install into Dest. More is appended verbatim, so it must start with a space; the
  // result is the exit code, or -1 from RunSetup.
  int64_t Install(std::u16string_view more = u"") {
    return RunSetup(Setup, u"/AUTO=" + QuotedFolder(Dest) + u" /SILENT" + std::u16string(more));
  }
  // Runs the Uninstall.exe that a previous Install placed in Dest, pointing it at the same folder.
  int64_t Uninstall() {
    return RunSetup(Dest + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + QuotedFolder(Dest));
  }
  std::vector<std::u16string> Archives() { return BackupArchives(Dest); }

  std::u16string Setup, Pending;
  vesk_test::ScratchDir Scratch;
  // Members initialize in declaration order, so Scratch already exists when this path is formed
  // from it.
  std::u16string Dest = Scratch / u"My Documents\\";
};

// Every kind of user file must survive an install into its folder and a later uninstall: hidden,
// read-only, non-Latin names, an empty folder, and names that look like the product's or the
// backups'.
TEST_F(DataSafety, AFolderOfUserFilesKeepsThemThroughInstallAndUninstall) {
  Put(Dest + u"Letter.txt", "dear");
  Put(Dest + u"Nested\\Deeper\\Photo.jpg", "jpeg");
  Put(Dest + u"Hidden.txt", "hidden");
  Put(Dest + u"ReadOnly.txt", "read only");
  Put(Dest + u"Ноты\\Песня.txt", "песня");
  Put(Dest + u"Thumbnails.cache", "not the player's");
  Put(Dest + u"Music\\AlbumArt.cache", "not the player's either");
  Put(Dest + u"Plugins\\AutoUpdate\\mine.dll", "a folder named like an old plug-in's");
  Put(Dest + u"!Backup\\Mine.zip", "a folder named like the setup's backups");
  ASSERT_TRUE(uxl::ForceDirectories(Dest + u"Empty\\"));
  ASSERT_TRUE(uxl::SetFileAttributes(Dest + u"Hidden.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(uxl::SetFileAttributes(Dest + u"ReadOnly.txt", FILE_ATTRIBUTE_READONLY));
  // Listing records each file's bytes and attributes, so a change of content, a lost flag, or an
  // extra or missing entry all show up.
  const auto before = Listing(Dest);

  ASSERT_EQ(Install(), 0);
  EXPECT_TRUE(uxl::FileExists(Dest + u"Vesk.exe"));
  auto during = Listing(Dest);
  // Only paths that existed before are checked, because the product adds its own files. For a path
  // that vanished, operator[] inserts an empty state, so the check fails.
  for (const auto& [path, state] : before) EXPECT_EQ(during[path], state) << U8(path);
  // The only archive is the user's own Mine.zip: nothing the package replaced belonged to the
  // user, so no new backup may appear.
  EXPECT_EQ(Archives(), std::vector<std::u16string>{Dest + u"!Backup\\Mine.zip"})
      << "nothing of the product was there to back up: no new archive";
  // The record is expected to mark the destination as a folder shared with other files; the
  // uninstall below must then leave the user's files and the folder itself.
  EXPECT_EQ(UninstallRecord(Dest)->ReadString(u"Uninstall", u"SharedFolder", u""), u"1");

  ASSERT_EQ(Uninstall(), 0);
  const auto after = Listing(Dest);
  EXPECT_EQ(after, before) << "the product is gone and every file of the user is as it was";
  // Read-only is cleared so the scratch folder can be deleted afterwards.
  uxl::SetFileAttributes(Dest + u"ReadOnly.txt", FILE_ATTRIBUTE_NORMAL);
}

// The user's file that the package overwrites is archived alone, under "Program\". Notes.txt,
// which the package does not contain, is neither archived nor removed.
TEST_F(DataSafety, AUserFileThePackageReplacesIsArchivedFirst) {
  Put(Dest + u"Vesk.exe", "the user's own Vesk.exe");
  Put(Dest + u"Notes.txt", "notes");
  ASSERT_EQ(Install(), 0);
  const auto archives = Archives();
  ASSERT_EQ(archives.size(), 1u);
  std::map<std::string, std::string> entries;
  for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(archives[0]))) entries[e.Name] = e.Data;
  EXPECT_EQ(entries, (std::map<std::string, std::string>{{"Program\\Vesk.exe", "the user's own Vesk.exe"}}));
  // After the backup, the destination holds the Vesk.exe stored in the setup's PRODUCT package,
  // byte for byte.
  EXPECT_EQ(FileBytes(Dest + u"Vesk.exe"), PackagedFile(Setup, u"PRODUCT", u"Vesk.exe"));
  EXPECT_TRUE(uxl::FileExists(Dest + u"Notes.txt"));
}

// Profiles in AppData under both names must be byte-identical after a fresh install. With no
// product files in Dest there is nothing to back up, so no "!Backup" folder may appear.
TEST_F(DataSafety, AFreshInstallLeavesTheProfilesOfAnotherInstallationAlone) {
  Put(AppData() + u"Vesk3\\Vesk3.ini", "[Other]\r\nInstallation=1\r\n");
  Put(AppData() + u"Vesk\\Vesk.ini", "[Other]\r\nInstallation=2\r\n");
  const auto vesk3 = Listing(AppData() + u"Vesk3\\");
  const auto vesk = Listing(AppData() + u"Vesk\\");
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(Listing(AppData() + u"Vesk3\\"), vesk3);
  EXPECT_EQ(Listing(AppData() + u"Vesk\\"), vesk);
  EXPECT_FALSE(uxl::DirectoryExists(Dest + u"!Backup\\"));
}

// A junction inside an existing installation points at a folder outside it. Neither the
// update-install nor the uninstall may archive, delete or follow it, and the 5-byte file behind it
// must stay.
TEST_F(DataSafety, ALinkInsideAnInstallationIsNeitherFollowedNorRemoved) {
  const std::u16string outside = Scratch / u"Outside\\";
  Put(outside + u"Precious.flac", "music");
  // These files seed an old installation with Version 5010, which the registry entry below makes
  // recognisable.
  Put(Dest + u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=5010\r\n");
  Put(Dest + u"Vesk.exe", "old");
  {
    // 5.01 left no record: its uninstall entry proves the installation.
    const auto key = uxl::RegistryOpenKeyWrite(
        HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk", true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", Dest);
  }
  if (!MakeJunction(Dest + u"Library", outside.substr(0, outside.size() - 1))) {
    // Wine 8 makes no links (FSCTL_SET_REPARSE_POINT and symbolic links are
    // not supported, and it shows a Unix symbolic link as a plain folder): the
    // test runs where the system can make one.
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // The test skips only when link creation failed with ERROR_NOT_SUPPORTED; any other failure
    // fails the assertion above.
    GTEST_SKIP() << "this system makes no junctions";
  }
  ASSERT_TRUE(uxl::IsLink(Dest + u"Library"));
  ASSERT_TRUE(uxl::FileExists(Dest + u"Library\\Precious.flac"));

  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(FileBytes(outside + u"Precious.flac").size(), 5u);
  EXPECT_TRUE(uxl::IsLink(Dest + u"Library"));
  const auto archives = Archives();
  ASSERT_EQ(archives.size(), 1u);
  // No archive entry may contain "Library", which proves nothing was read from behind the
  // junction.
  for (auto& e : vesk_test::ReadZip(vesk_test::ReadFileBytes(archives[0])))
    EXPECT_EQ(e.Name.find("Library"), std::string::npos) << e.Name;

  ASSERT_EQ(RunSetup(Dest + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + QuotedFolder(Dest)), 0);
  EXPECT_EQ(FileBytes(outside + u"Precious.flac").size(), 5u);
  EXPECT_TRUE(uxl::IsLink(Dest + u"Library"));
  ::RemoveDirectoryW(uxl::win::W(Dest + u"Library"));
}

// The record is rewritten to hold one product file plus four paths that leave Dest by "..", by an
// absolute path, or by both. Only Vesk.exe may be deleted.
TEST_F(DataSafety, ARecordNamingFilesElsewhereDeletesNothingThere) {
  ASSERT_EQ(Install(), 0);
  const std::u16string sibling = Scratch / u"Victim\\";
  const std::u16string root = u"C:\\VeskVictim\\";
  Put(sibling + u"a.txt", "a");
  Put(root + u"b.txt", "b");
  Put(Dest + u"Kept\\c.txt", "c");
  // The record as a damaged or forged one could be: climbing out, absolute
  // elsewhere, and through the destination back out.
  auto record = UninstallRecord(Dest);
  // The whole section is dropped so that only the five entries written below count.
  record->DeleteSection(u"Uninstall");
  const char16_t* entries[] = {u"Vesk.exe", u"..\\Victim\\a.txt", u"C:\\VeskVictim\\b.txt",
                               u"Kept\\..\\..\\Victim\\a.txt", u"C:\\VeskVictim\\..\\VeskVictim\\b.txt"};
  record->WriteInteger(u"Uninstall", u"Count", static_cast<int>(std::size(entries)));
  for (size_t i = 0; i < std::size(entries); ++i)
    record->WriteString(u"Uninstall", std::u16string(1, static_cast<char16_t>(u'0' + i)), entries[i]);
  uxl::TMemoryStream text;
  // The record is saved as UTF-16, the form UninstallRecord expects when it reads it back.
  record->SaveToStream(text, uxl::TEncoding::Unicode());
  text.SetPosition(0);
  installer::TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
  builder.Add(text, u"Uninstall.ini");
  // The record is repacked into Uninstall.dat with the setup package key seed, so that
  // Uninstall.exe reads the forged list in place of its own.
  builder.SaveToFile(Dest + u"Uninstall.dat", 4);

  ASSERT_EQ(Uninstall(), 0);
  EXPECT_FALSE(uxl::FileExists(Dest + u"Vesk.exe"));
  EXPECT_TRUE(uxl::FileExists(sibling + u"a.txt"));
  EXPECT_TRUE(uxl::FileExists(root + u"b.txt"));
  EXPECT_TRUE(uxl::FileExists(Dest + u"Kept\\c.txt"));
  RemoveTree(root);
}

// A relative /AUTO folder must be resolved once against the setup's starting folder, not nested
// again inside itself. A name with a forbidden character must end the run with 1 and write
// nothing.
TEST_F(DataSafety, ADestinationWithoutADriveIsMadeFullOrRefused) {
  {
    SCOPED_TRACE("relative to the starting folder");
    const TRun run = RunProgram(Setup, u"/AUTO=VeskRel /SILENT", Scratch.Path());
    ASSERT_EQ(run.ExitCode, 0);
    const std::u16string folder = Scratch / u"VeskRel\\";
    EXPECT_TRUE(uxl::FileExists(folder + u"Vesk.exe"));
    EXPECT_TRUE(uxl::FileExists(folder + u"Uninstall.exe"));
    EXPECT_TRUE(uxl::FileExists(folder + u"Vesk.ini"));
    EXPECT_FALSE(uxl::DirectoryExists(folder + u"VeskRel\\"));
    EXPECT_EQ(UninstallValue(u"Vesk", u"InstallPath").Text, folder);
    EXPECT_EQ(UninstallValue(u"Vesk", u"UninstallString").Text, Quote(folder + u"Uninstall.exe"));
    // Dest follows the new folder, so TearDown's Elevator.exe check looks in the right place.
    Dest = folder;
  }
  {
    SCOPED_TRACE("not a path Windows would read as written");
    DeleteUninstallEntry(u"Vesk");
    const TRun run = RunProgram(Setup, u"/AUTO=\"Vesk<Rel\" /SILENT", Scratch.Path());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
    // The scratch folder still holds only the first block's "VeskRel", so the refused run created
    // nothing.
    EXPECT_EQ(faults::FolderEntries(Scratch.Path()), std::vector<std::u16string>{u"VeskRel"});
  }
}

// A finish action that names only "VeskFinishProbe.exe" must be found through App Paths. The
// probe's report file shows that it was started.
TEST_F(DataSafety, AFinishActionWithoutAFolderIsStartedByTheShell) {
  // The sample player under a name only the system's "App Paths" know; it
  // reports who started it to the file its configuration names.
  const std::u16string probe = Scratch / u"Probe\\";
  // The probe is a copy of the packaged sample player. Its Vesk.ini makes it report its process
  // ids at start, because a program started by the setup gets no switches.
  const std::vector<uint8_t> player = PackagedFile(Setup, u"PRODUCT", u"Vesk.exe");
  Put(probe + u"VeskFinishProbe.exe",
      std::string_view(reinterpret_cast<const char*>(player.data()), player.size()));
  Put(probe + u"Vesk.ini", "[Debug]\r\nReportParentTo=" + U8(probe) + "report.ini\r\n");
  constexpr char16_t AppPath[] =
      u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\VeskFinishProbe.exe";
  {
    const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, AppPath, true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"", probe + u"VeskFinishProbe.exe");
  }
  const std::string script =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<installer><product><Settings>"
      "<Setting name=\"ProductName\" value=\"Vesk\"/><Setting name=\"ProductVersion\" value=\"5.10\"/>"
      "<Setting name=\"ProductVersionId\" value=\"5100\"/><Setting name=\"ProductVersionNo\" "
      "value=\"5.10.0.5100\"/>"
      "</Settings><Components><File name=\"$DEST\\Readme.txt\"/></Components>"
      "<Actions><File name=\"VeskFinishProbe.exe\"/></Actions></product></installer>";
  // Builds a small setup from the script, with one Readme.txt component and the probe as its
  // finish action.
  const std::u16string setup =
      faults::MakeSetup(Scratch.Path(), u"FinishSetup.exe", script, {{u"Readme.txt", "hello"}});
  MakeUpdatableFolder(Dest, u"Vesk");

  EXPECT_EQ(RunSetup(setup, u"/AUTO=" + QuotedFolder(Dest) + u" /RUN /SILENT"), 0);
  // A ProcessId of 0 means no report appeared. Otherwise the id is used to end the probe so it
  // does not outlive the test.
  const TReport report = WaitForReport(probe + u"report.ini");
  EXPECT_NE(report.ProcessId, 0) << "the finish program did not start";
  if (report.ProcessId != 0) {
    const uxl::win::UniqueProcess started(::OpenProcess(PROCESS_TERMINATE, FALSE, report.ProcessId));
    if (started) ::TerminateProcess(started.get(), 0);
  }
  // The App Paths key is removed so the probe name no longer resolves after this test.
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, AppPath);
}

}  // namespace
}  // namespace e2e
