// The sample product installed silently and then removed by the uninstaller
// it wrote: what the uninstaller leaves on the disk and in the registry.

#include "tests/e2e/e2e_support.h"

#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {
namespace {

using uxl::win::W;

// Every key and value below Path as "key|name=type:data" lines.
void DumpKey(const std::u16string& path, std::vector<std::u16string>& lines) {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path);
  if (!key) return;
  lines.push_back(path);
  wchar_t name[16384];
  std::vector<BYTE> data(65536);
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = std::size(name);
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (::RegEnumValueW(key.get(), i, name, &nameSize, nullptr, &type, data.data(), &dataSize) !=
        ERROR_SUCCESS)
      break;
    std::u16string line = path + u"|" + std::u16string(uxl::win::U(name)) + u"=" +
                          uxl::text::FromUtf8(std::to_string(type)) + u":";
    line.append(reinterpret_cast<const char16_t*>(data.data()), dataSize / 2);
    lines.push_back(line);
  }
  std::vector<std::u16string> subkeys;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = std::size(name);
    if (::RegEnumKeyExW(key.get(), i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.emplace_back(uxl::win::U(name));
  }
  for (const auto& subkey : subkeys) DumpKey(path + u"\\" + subkey, lines);
}

void ListFiles(const std::u16string& folder, std::vector<std::u16string>& lines) {
  if (!uxl::DirectoryExists(folder)) return;
  uxl::TUXLStringList files;
  uxl::TUXLSearch search(files);
  search.SetFolder(folder);
  search.Start(true);
  lines.push_back(folder);
  for (int i = 0; i < files.Count(); ++i) lines.push_back(files.Strings(i));
}

std::vector<std::u16string> Difference(const std::vector<std::u16string>& a,
                                       const std::vector<std::u16string>& b) {
  std::vector<std::u16string> result;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(result));
  return result;
}

std::string Describe(const std::vector<std::u16string>& lines) {
  std::string text;
  for (const auto& line : lines) text += uxl::text::ToUtf8(line) + "\n";
  return text;
}

class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    Pending = vesk_test::PendingRenames();
    // Integration left by earlier runs in this prefix would make the listing
    // before the installation differ from the one after the uninstallation.
    const std::vector<uint8_t> elevator = PackagedFile(Setup, u"PRODUCT", u"Elevator.exe");
    ASSERT_FALSE(elevator.empty());
    vesk_test::WriteFileBytes(
        Scratch / u"Elevator.exe",
        std::string_view(reinterpret_cast<const char*>(elevator.data()), elevator.size()));
    ASSERT_EQ(RunSetup(Scratch / u"Elevator.exe", u"/REG=U"), 0);
    Clean();
  }
  void TearDown() override {
    // Whatever the uninstaller failed to undo.
    if (uxl::FileExists(Folder + u"Elevator.exe")) RunSetup(Folder + u"Elevator.exe", u"/REG=U");
    Clean();
    vesk_test::RestorePendingRenames(Pending);
  }
  void Clean() {
    DeleteUninstallEntry(u"Vesk");
    RemoveTree(CommonFiles());
    for (const int csidl : {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY})
      ::DeleteFileW(W(uxl::GetSpecialFolder(csidl) + u"Vesk.lnk"));
    for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS})
      RemoveTree(uxl::GetSpecialFolder(csidl) + u"Vesk\\");
  }

  static std::u16string CommonFiles() {
    return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\";
  }
  // Folder without its trailing backslash, which would escape the closing quote.
  std::u16string Quoted() const {
    std::u16string quoted(1, u'"');
    quoted.append(Folder, 0, Folder.size() - 1);
    quoted.push_back(u'"');
    return quoted;
  }

  // What the product may leave behind: files of the destination and of the
  // common files, the shortcuts, the uninstall entry and every key of the
  // machine's classes and applications.
  std::vector<std::u16string> Snapshot() const {
    std::vector<std::u16string> lines;
    ListFiles(Folder, lines);
    ListFiles(CommonFiles(), lines);
    // The desktops' own files only: under Wine the user's desktop may be a
    // home folder that other programs write to.
    for (const int csidl : {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY}) {
      uxl::TUXLStringList links;
      uxl::EnumFiles(uxl::GetSpecialFolder(csidl), u"", links);
      for (int i = 0; i < links.Count(); ++i) lines.push_back(links.Strings(i));
    }
    for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS})
      ListFiles(uxl::GetSpecialFolder(csidl), lines);
    for (const auto* key : {u"Software\\Classes", u"Software\\Vesk", u"Software\\RegisteredApplications",
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                            u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk"})
      DumpKey(key, lines);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::u16string Setup;
  std::u16string Pending;
  vesk_test::ScratchDir Scratch;
  // With a blank in it, as under "Program Files".
  std::u16string Folder = Scratch / u"Vesk Player\\";
};

TEST_F(Uninstall, AnAutomaticRunLeavesOnlyTheConfigurationAndTheFolder) {
  const std::vector<std::u16string> before = Snapshot();
  ASSERT_EQ(RunSetup(Setup, u"/AUTO=" + Quoted() + u" /SILENT"), 0);
  // The listing sees what the installation added.
  const std::vector<std::u16string> added = Difference(Snapshot(), before);
  for (const std::u16string& expected :
       {Folder + u"Vesk.exe", CommonFiles() + u"Sample.m3u",
        uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk.lnk",
        std::u16string(u"Software\\Classes\\Vesk.AssocFile.MP3"),
        std::u16string(u"Software\\Vesk\\Capabilities"),
        std::u16string(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk")})
    EXPECT_NE(std::find(added.begin(), added.end(), expected), added.end()) << uxl::text::ToUtf8(expected);
  // A backup of an earlier update: an automatic run removes the setup's own
  // archives (and "!Backup\\" with them when nothing else is in it).
  ASSERT_TRUE(uxl::ForceDirectories(Folder + u"!Backup\\"));
  vesk_test::WriteFileBytes(Folder + u"!Backup\\z Before install 5.00 [2026.01.01 10-00-00].zip", "PK");

  // The uninstaller the installation wrote, started on the destination
  // itself: it runs from there, so its own file is in use.
  const std::u16string pendingBefore = vesk_test::PendingRenames();
  ASSERT_EQ(RunSetup(Folder + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + Quoted()), 0);

  EXPECT_FALSE(uxl::FileExists(Folder + u"Uninstall.exe"));
  // The system appends to the list: the new entries follow the old ones.
  const std::u16string pending = vesk_test::PendingRenames();
  ASSERT_GT(pending.size(), pendingBefore.size());
  EXPECT_NE(pending.find(u"\\??\\" + uxl::GetTempFolder() + u"del",
                         pendingBefore.empty() ? 0 : pendingBefore.size() - 1),
            std::u16string::npos)
      << "the running uninstaller is moved aside and deleted at the next start";

  const std::vector<std::u16string> after = Snapshot();
  EXPECT_EQ(Describe(Difference(before, after)), "") << "removed though it was there before";
  EXPECT_EQ(Describe(Difference(after, before)), Describe({Folder, Folder + u"Vesk.ini"}))
      << "the destination with the configuration stays";
}

}  // namespace
}  // namespace e2e
