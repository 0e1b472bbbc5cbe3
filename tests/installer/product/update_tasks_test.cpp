/*
 * Runs each product update task against a scratch destination and the machine state it acts on.
 * That state covers the shell-menu libraries in the destination's System folder, uninstall entries
 * under HKEY_LOCAL_MACHINE, shortcuts in the user's and all users' special folders, and the
 * registrations of a sample integration program. Make builds an unattended installer aimed at
 * Dest. When given an installed configuration, Make also writes it and registers an older
 * installation. TearDown destroys the installer and forgets that installation.
 */
#include "installer/product/update_tasks.h"

#include "installer/core/application_repository.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "tests/installer/product/older_installation.h"
#include "tests/support/test_support.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace installer;
using uxl::win::W;
using vesk_test::ScratchDir;

// Ends in a backslash, so an entry name can be appended directly.
constexpr char16_t UninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Turns a slash-separated path into one on drive Z: with backslashes, widening each byte as it is,
// so only ASCII paths come through unchanged; "/opt/a.exe" becomes Z:\opt\a.exe.
std::u16string SamplePath(std::string_view linuxPath) {
  std::u16string path = u"Z:";
  for (const char c : linuxPath) path += c == '/' ? u'\\' : char16_t(c);
  return path;
}

// True when the key of that name under the uninstall key opens for reading.
bool EntryExists(std::u16string_view name) {
  return static_cast<bool>(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, UninstallKey + std::u16string(name)));
}

// An unattended run of the test setup into Dest (with a blank in its path, as
// under "Program Files"); Config, when given, is the installed "Vesk.ini".
class UpdateTasks : public testing::Test {
 protected:
  // With a configuration, the installed Vesk.ini and an older installation's registration are in
  // place before the installer is constructed; the previous installer is destroyed first.
  void Make(const char* config = nullptr) {
    ASSERT_TRUE(uxl::ForceDirectories(Dest));
    if (config) {
      vesk_test::WriteFileBytes(Dest + u"Vesk.ini", config);
      vesk_test::RegisterOlderInstallation(Dest);
    }
    Setup.reset();
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest + u"\" /SILENT");
    // The /AUTO path is taken as the destination exactly, trailing backslash included.
    ASSERT_EQ(Installer->DestPath(), Dest);
  }
  void TearDown() override {
    Setup.reset();
    vesk_test::ForgetOlderInstallation();
  }

  ScratchDir Root;
  // Declared after Root, so Root is already built when this initializer runs; the trailing
  // backslash lets paths be formed by appending names.
  std::u16string Dest = Root / u"Program Files\\Vesk\\";
  std::unique_ptr<TInstaller> Setup;
};

TEST_F(UpdateTasks, ShellMenuLibrariesAreReleasedAndDeleted) {
  Make();
  const std::u16string menu32 = Dest + u"System\\vesk_menu32.dll";
  const std::u16string menu64 = Dest + u"System\\vesk_menu64.dll";
  // Nothing there: nothing to do, no error.
  EXPECT_NO_THROW(TInstallerUpdateTaskRemoveShellMenu().Execute(nullptr));

  ASSERT_TRUE(uxl::ForceDirectories(Dest + u"System"));
  // One library this process cannot load, and a real one without the
  // unregistration entry, which must be unloaded again before the deletion.
  vesk_test::WriteFileBytes(menu32, "not a library of this process");
  ASSERT_TRUE(uxl::CopyFile(uxl::GetSystemFolder() + u"version.dll", menu64, false));
  TInstallerUpdateTaskRemoveShellMenu().Execute(nullptr);
  EXPECT_FALSE(uxl::FileExists(menu32));
  EXPECT_FALSE(uxl::FileExists(menu64));
  // A null handle shows the copy is not left loaded in this process after the task.
  EXPECT_EQ(::GetModuleHandleW(W(menu64)), nullptr);
  EXPECT_TRUE(uxl::DirectoryExists(Dest + u"System")) << "the folder is the uninstaller's business";
}

TEST_F(UpdateTasks, OnlyUninstallEntriesOfTheDestinationAreRemoved) {
  Make();
  // A second folder standing for another installation, whose entries must stay.
  ScratchDir elsewhere;
  const std::u16string inside = Dest + u"Old Version\\";
  ASSERT_TRUE(uxl::ForceDirectories(inside));
  const struct {
    const char* Case;
    std::u16string Vesk3Folder;  // empty: no entry
    std::u16string VeskFolder;
    bool Vesk3Stays;
    bool VeskStays;
  } cases[] = {
      {"both in the destination", Dest, Dest, false, false},
      {"a subfolder, other letter case", inside, uxl::sys::UpperCase(Dest), false, false},
      {"another installation", elsewhere.Path(), Dest, true, false},
      {"only one entry", u"", elsewhere.Path(), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    for (const auto& [name, folder] :
         {std::pair<std::u16string, std::u16string>{u"Vesk3", c.Vesk3Folder}, {u"Vesk", c.VeskFolder}}) {
      // Both names are unregistered first, so an entry from the previous case cannot carry over;
      // an empty folder leaves that name without an entry.
      TInstallerApplicationRepository::Unregister(name);
      if (!folder.empty()) {
        ASSERT_TRUE(TInstallerApplicationRepository::Register(name, folder + u"Uninstall.exe", u"3.80",
                                                              u"Vesk", u"https://vesk.test/"));
      }
    }
    // Entries whose uninstaller lies in Dest or below, compared without regard to letter case, are
    // expected to go; the others stay.
    TInstallerUpdateTaskRemoveUninstallInfo().Execute(nullptr);
    EXPECT_EQ(EntryExists(u"Vesk3"), c.Vesk3Stays);
    EXPECT_EQ(EntryExists(u"Vesk"), c.VeskStays);
  }
  // Uninstall entries outlive the test in HKEY_LOCAL_MACHINE, so both are removed at the end.
  TInstallerApplicationRepository::Unregister(u"Vesk3");
  TInstallerApplicationRepository::Unregister(u"Vesk");
}

// Links into the destination go, of the user and of all users; a folder of
// the product's name keeps what is not the installation's (the user's notes,
// a link to a copy elsewhere) and goes only when that leaves it empty.
TEST_F(UpdateTasks, ShortcutsIntoTheDestinationGoAndNothingElse) {
  // Menu folders of the user and of all users, where each product folder gets its link one level
  // down in Docs, so the task has to reach nested links and then the emptied folder.
  const int folders[] = {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_STARTMENU};
  const int desktops[] = {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY};
  ScratchDir elsewhere;
  vesk_test::WriteFileBytes(elsewhere / u"Vesk.exe", "another copy");
  const auto link = [](const std::u16string& path, const std::u16string& target) {
    ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(path)));
    ASSERT_TRUE(uxl::CreateShortcut(path, target));
  };
  // Places one link per desktop and one nested link per menu folder, all pointing at the
  // destination's Vesk.exe.
  const auto makeShortcuts = [&](std::u16string_view name) {
    for (const int csidl : desktops)
      link(uxl::GetSpecialFolder(csidl) + std::u16string(name) + u".lnk", Dest + u"Vesk.exe");
    for (const int csidl : folders)
      link(uxl::GetSpecialFolder(csidl) + std::u16string(name) + u"\\Docs\\ReadMe.lnk", Dest + u"Vesk.exe");
  };
  // True when any desktop link or any menu folder of that name remains; a folder counts even if
  // empty.
  const auto anyLeft = [&](std::u16string_view name) {
    bool left = false;
    for (const int csidl : desktops)
      left |= uxl::FileExists(uxl::GetSpecialFolder(csidl) + std::u16string(name) + u".lnk");
    for (const int csidl : folders)
      left |= uxl::DirectoryExists(uxl::GetSpecialFolder(csidl) + std::u16string(name));
    return left;
  };
  // An installed Version of 3800 expects links under the older name Vesk3 to go as well; with 4000
  // they stay.
  const struct {
    const char* InstalledConfig;
    bool OldNamesGo;
  } cases[] = {
      {"[System]\r\nUserMode=1\r\nVersion=3800\r\n", true},
      {"[System]\r\nUserMode=1\r\nVersion=4000\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.InstalledConfig);
    // Each case gets a fresh installer over its own installed configuration.
    Make(c.InstalledConfig);
    vesk_test::WriteFileBytes(Dest + u"Vesk.exe", "this copy");
    makeShortcuts(u"Vesk");
    makeShortcuts(u"Vesk3");
    TInstallerUpdateTaskRemoveShortcuts().Execute(nullptr);
    EXPECT_FALSE(anyLeft(u"Vesk"));
    EXPECT_EQ(anyLeft(u"Vesk3"), !c.OldNamesGo);
    // The static call removes the Vesk3 links by name, so every case starts without them.
    TInstallerUpdateTaskRemoveShortcuts::RemoveShortcuts(u"Vesk3");
    EXPECT_FALSE(anyLeft(u"Vesk3"));
  }

  const std::u16string menu = uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS) + u"Vesk\\";
  const std::u16string desktop = uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk.lnk";
  // A menu folder mixing a link into Dest, a link to the other copy and a user file: only the
  // first may go, so the folder stays.
  link(menu + u"Vesk.lnk", Dest + u"Vesk.exe");
  link(menu + u"Other copy.lnk", elsewhere / u"Vesk.exe");
  link(desktop, elsewhere / u"Vesk.exe");
  vesk_test::WriteFileBytes(menu + u"My tips.txt", "the user's");
  TInstallerUpdateTaskRemoveShortcuts().Execute(nullptr);
  EXPECT_FALSE(uxl::FileExists(menu + u"Vesk.lnk"));
  EXPECT_TRUE(uxl::FileExists(menu + u"Other copy.lnk"));
  EXPECT_TRUE(uxl::FileExists(menu + u"My tips.txt"));
  EXPECT_TRUE(uxl::FileExists(desktop)) << "the link of a copy in another folder";
  // Removes what the task kept, so the next run finds nothing to do.
  uxl::DeleteFolder(menu, true);
  uxl::DeleteFile(desktop);
  // Nothing left to remove: no error.
  EXPECT_NO_THROW(TInstallerUpdateTaskRemoveShortcuts().Execute(nullptr));
}

constexpr char16_t ContextMenuKey[] = u"Software\\Classes\\Directory\\shell\\Vesk.Play";
constexpr char16_t AppPathKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vesk.exe";
constexpr char16_t ProductKey[] = u"Software\\Vesk";

// The real integration program undoes what it registered from a destination
// with a blank in its path; the entry goes when it is this folder's.
TEST_F(UpdateTasks, TheIntegrationProgramUnregistersAndTheEntryGoes) {
  Make();
  const std::u16string entry = u"VeskTest";  // the test product's name without its blank
  // True while any of the sample program's registrations remains: its context menu key, its App
  // Paths key, its product key, or the .mp3 default value set to its file class.
  const auto registered = [] {
    return uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, ContextMenuKey) ||
           uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, AppPathKey) ||
           uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, ProductKey) ||
           uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, u"Software\\Classes\\.mp3", u"") ==
               u"Vesk.AssocFile.MP3";
  };

  // No program in the destination, the entry of a copy in another folder:
  // that copy keeps its entry.
  ScratchDir elsewhere;
  // The entry points at a copy elsewhere and no program lies in Dest, so the task has nothing to
  // undo and must leave the entry.
  ASSERT_TRUE(TInstallerApplicationRepository::Register(u"Vesk Test", elsewhere / u"Uninstall.exe", u"5.10",
                                                        u"Vesk", u"https://vesk.test/"));
  EXPECT_NO_THROW(TInstallerUpdateTaskRemoveFromRegistry().Execute(nullptr));
  EXPECT_TRUE(EntryExists(entry));

  // The sample program's path comes as a slash-separated macro and is turned into a drive path by
  // SamplePath.
  CopyFileOrRaise(SamplePath(VESK_SAMPLE_ELEVATOR_EXE), Dest + u"Elevator.exe");
  // The program path is quoted because Dest contains a blank.
  ASSERT_TRUE(RunAndWait(u"\"" + Dest + u"Elevator.exe\" /REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2"));
  ASSERT_TRUE(registered());
  // The entry is registered again with its uninstaller in Dest, so this time it belongs to the
  // destination and is expected to go.
  ASSERT_TRUE(TInstallerApplicationRepository::Register(u"Vesk Test", Dest + u"Uninstall.exe", u"5.10",
                                                        u"Vesk", u"https://vesk.test/"));
  TInstallerUpdateTaskRemoveFromRegistry().Execute(nullptr);
  EXPECT_FALSE(registered());
  EXPECT_FALSE(EntryExists(entry));
}

}  // namespace
