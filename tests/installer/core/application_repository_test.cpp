/*
 * Tests for how the installer records products under the machine-wide Uninstall key of the
 * registry. Each test writes entries by hand or through the repository, then checks the raw values
 * with helpers that query HKEY_LOCAL_MACHINE directly, so the checks do not depend on the
 * repository's own readers. The fixture gives each test a scratch folder for install paths and, in
 * TearDown, deletes every key that any test here uses. One test covers several copies of one
 * product kept in separate folders, each with its own entry.
 */
#include "installer/core/application_repository.h"

#include "tests/support/test_support.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using installer::TInstallerApplicationRepository;
using uxl::win::W;

// Relative to HKEY_LOCAL_MACHINE; the trailing backslash lets a product's key name be appended
// directly.
const std::u16string UninstallKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Type stays REG_NONE when the key or value is absent. Number is filled only for REG_DWORD, and
// Data only for every other type.
struct TValue {
  DWORD Type = REG_NONE;
  std::u16string Data;  // raw bytes as code units, terminating zero included
  DWORD Number = 0;
};

// The first query passes no buffer, so it only reports the value's type and byte size; the second
// query reads into storage of that size.
TValue ReadValue(const std::u16string& key, const std::u16string& name) {
  TValue value;
  const uxl::win::UniqueKey k = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, UninstallKey + key);
  DWORD size = 0;
  if (!k || ::RegQueryValueExW(k.get(), W(name), nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS)
    return value;
  if (value.Type == REG_DWORD) {
    ::RegQueryValueExW(k.get(), W(name), nullptr, nullptr, reinterpret_cast<BYTE*>(&value.Number), &size);
  } else {
    // Registry sizes are in bytes, two per UTF-16 code unit. For example, "kept" plus its zero is
    // 10 bytes, giving 5 code units.
    value.Data.assign(size / 2, u'\0');
    ::RegQueryValueExW(k.get(), W(name), nullptr, nullptr, reinterpret_cast<BYTE*>(value.Data.data()), &size);
  }
  return value;
}

// Writes an entry by hand, the way an older version or another tool left it.
void WriteEntry(const std::u16string& key,
                std::initializer_list<std::pair<std::u16string, std::u16string>> values,
                DWORD type = REG_SZ) {
  // Values named in the list are overwritten; any other value already in the key is left as it
  // was.
  const uxl::win::UniqueKey k = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, UninstallKey + key, true);
  ASSERT_TRUE(k);
  for (const auto& [name, data] : values)
    ::RegSetValueExW(k.get(), W(name), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>((data.size() + 1) * 2));
}

// True only if the key opens for reading.
bool KeyExists(const std::u16string& key) {
  return static_cast<bool>(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, UninstallKey + key));
}

// Entries made by a test are removed whatever the test's outcome.
class ApplicationRepository : public testing::Test {
 protected:
  // Deletes whole trees, subkeys included, so entries left by a failed assertion cannot leak into
  // the next test.
  void TearDown() override {
    for (const auto* key : {u"MyProductRepoTest", u"RepoTestOld", u"RepoTestTree", u"RepoCopies"})
      uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, UninstallKey + key);
  }
  vesk_test::ScratchDir Dir;
};

// The key name is the display name with its blanks removed: "My Product Repo Test" becomes
// "MyProductRepoTest".
TEST_F(ApplicationRepository, RegisterWritesEveryValueUnderTheNameWithoutBlanks) {
  // A value of the key that the entry does not define stays; one it defines is replaced.
  WriteEntry(u"MyProductRepoTest", {{u"Comments", u"kept"}, {u"DisplayName", u"old"}});
  const std::u16string uninstaller = Dir / u"Uninstall.exe";
  ASSERT_TRUE(TInstallerApplicationRepository::Register(u"My Product Repo Test", uninstaller, u"5.1.0.0",
                                                        u"Vesk Team", u"https://vesk.example/"));

  const std::u16string key = u"MyProductRepoTest";
  // Five code units, so that the expected data includes the stored terminating zero.
  EXPECT_EQ(ReadValue(key, u"Comments").Data, std::u16string(u"kept", 5));
  for (const auto* name : {u"NoModify", u"NoRepair"}) {
    const TValue v = ReadValue(key, name);
    EXPECT_EQ(v.Type, static_cast<DWORD>(REG_DWORD)) << uxl::win::W(std::u16string(name));
    EXPECT_EQ(v.Number, 1u);
  }
  const struct {
    const char16_t* Name;
    std::u16string Expected;
  } strings[] = {
      {u"DisplayIcon", uninstaller},
      {u"DisplayName", u"My Product Repo Test"},
      {u"DisplayVersion", u"5.1.0.0"},
      {u"InstallPath", Dir.Path()},
      {u"Publisher", u"Vesk Team"},
      // Quoted as a command line: the path may hold blanks.
      {u"UninstallString", u"\"" + uninstaller + u"\""},
      {u"URLInfoAbout", u"https://vesk.example/"},
  };
  for (const auto& s : strings) {
    const TValue v = ReadValue(key, s.Name);
    EXPECT_EQ(v.Type, static_cast<DWORD>(REG_SZ));
    // Stored with the terminating zero.
    EXPECT_EQ(v.Data, s.Expected + u'\0') << uxl::win::W(std::u16string(s.Name));
  }

  // InstallDate is expected as the local date: a four-digit year, then a two-digit month and a
  // two-digit day, with no separators.
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char today[16];
  std::snprintf(today, sizeof today, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  const std::string date(today);
  EXPECT_EQ(ReadValue(key, u"InstallDate").Data, std::u16string(date.begin(), date.end()) + u'\0');

  std::u16string folder;
  // Reads back through the repository, and the result should match the InstallPath that Register
  // wrote.
  EXPECT_TRUE(TInstallerApplicationRepository::GetInstallPath(key, folder));
  EXPECT_EQ(folder, Dir.Path());
}

// Each name either has no characters left once blanks are dropped, or contains a separator or a
// parent step, so Register and Unregister must both return false.
TEST_F(ApplicationRepository, NamesWithoutAKeyNameTouchNothing) {
  for (const auto* name : {u"", u"   ", u"\\", u"Repo\\..\\"}) {
    EXPECT_FALSE(TInstallerApplicationRepository::Register(name, Dir / u"Uninstall.exe", u"1", u"p", u"h"));
    EXPECT_FALSE(TInstallerApplicationRepository::Unregister(name));
  }
  // A name made of a separator alone must never reach the list of all programs.
  EXPECT_TRUE(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, UninstallKey));
}

// Unregister takes the display name and removes the key together with both nested subkeys.
TEST_F(ApplicationRepository, UnregisterRemovesTheEntryWithItsSubkeys) {
  WriteEntry(u"RepoTestTree", {{u"DisplayName", u"Repo Test Tree"}});
  WriteEntry(u"RepoTestTree\\A\\Deep", {{u"x", u"1"}});
  WriteEntry(u"RepoTestTree\\B", {{u"x", u"1"}});
  EXPECT_TRUE(TInstallerApplicationRepository::Unregister(u"Repo Test Tree"));
  EXPECT_FALSE(KeyExists(u"RepoTestTree"));
  // The entry is already gone, so a second removal reports failure.
  EXPECT_FALSE(TInstallerApplicationRepository::Unregister(u"RepoTestTree"));
}

// Copies in two folders, installed and removed in any order: every copy
// still on the disk keeps an entry that names it, and removing one copy
// takes only its own entry.
TEST_F(ApplicationRepository, EveryCopyKeepsAnEntryOfItsOwn) {
  // Both folders end in a backslash, as GetInstallPath returns them.
  const std::u16string first = Dir / u"First\\", second = Dir / u"Second\\";
  for (const auto& folder : {first, second}) {
    ASSERT_TRUE(uxl::ForceDirectories(folder));
    vesk_test::WriteFileBytes(folder + u"Uninstall.exe", "x");
  }
  const auto install = [](const std::u16string& folder) {
    return TInstallerApplicationRepository::RegisterInstallation(u"Repo Copies", folder + u"Uninstall.exe",
                                                                 u"1", u"p", u"h");
  };
  const auto entryOf = [](const std::u16string& folder) {
    return TInstallerApplicationRepository::InstallationKeyName(u"Repo Copies", folder);
  };
  const auto names = [](const std::u16string& key) {
    std::u16string folder;
    TInstallerApplicationRepository::GetInstallPath(key, folder);
    return folder;
  };
  ASSERT_TRUE(install(first));
  ASSERT_TRUE(install(second));
  const std::u16string secondKey = entryOf(second);
  // The first copy registered takes the product's plain key; later copies get a suffixed key.
  EXPECT_EQ(entryOf(first), u"RepoCopies");
  EXPECT_TRUE(secondKey.starts_with(u"RepoCopies_")) << uxl::text::ToUtf8(secondKey);
  // The key is found the same way whatever the letter case of the folder.
  EXPECT_EQ(entryOf(uxl::sys::UpperCase(second)), secondKey) << "the folder as the user typed it";
  EXPECT_EQ(names(u"RepoCopies"), first);
  EXPECT_EQ(names(secondKey), second);
  // The second copy's display name carries its folder in parentheses, without the trailing
  // backslash.
  EXPECT_EQ(ReadValue(secondKey, u"DisplayName").Data,
            u"Repo Copies (" + second.substr(0, second.size() - 1) + u")" + std::u16string(1, u'\0'));
  // Installed again: each keeps its name.
  ASSERT_TRUE(install(second));
  ASSERT_TRUE(install(first));
  EXPECT_EQ(names(u"RepoCopies"), first);
  EXPECT_EQ(names(secondKey), second);

  // The first copy goes: the second keeps its entry.
  EXPECT_TRUE(TInstallerApplicationRepository::UnregisterInstallation(u"Repo Copies", first));
  // Removing the first copy deletes the plain key rather than handing it to the second copy.
  EXPECT_FALSE(KeyExists(u"RepoCopies"));
  EXPECT_EQ(names(secondKey), second);
  EXPECT_FALSE(TInstallerApplicationRepository::UnregisterInstallation(u"Repo Copies", first));
  // Then the first is installed again: it takes the product's entry.
  ASSERT_TRUE(install(first));
  EXPECT_EQ(names(u"RepoCopies"), first);
  EXPECT_TRUE(TInstallerApplicationRepository::UnregisterInstallation(u"Repo Copies", second));
  EXPECT_FALSE(KeyExists(secondKey));
  EXPECT_EQ(names(u"RepoCopies"), first);
  // Clean-up of the plain key left by the reinstalled first copy.
  TInstallerApplicationRepository::Unregister(u"RepoCopies");
}

// GetInstallPath tries InstallPath, then the folder of UninstallString with its quotes stripped,
// then the folder of DisplayIcon. It takes the first folder that exists and always adds a trailing
// backslash. When none exists it returns false but still reports the last folder it tried.
TEST_F(ApplicationRepository, GetInstallPathFallsBackFromFolderToFolder) {
  const std::u16string installed = Dir / u"Installed";
  const std::u16string gone = Dir / u"Gone";
  ASSERT_TRUE(uxl::ForceDirectories(installed));
  const struct {
    const char* Case;
    std::u16string InstallPath, UninstallString, DisplayIcon;
    bool Found;
    std::u16string Folder;
  } cases[] = {
      {"install path without backslash", installed, gone + u"\\Uninstall.exe", gone + u"\\Uninstall.exe",
       true, installed + u"\\"},
      {"install path missing", u"", installed + u"\\Uninstall.exe", gone + u"\\Uninstall.exe", true,
       installed + u"\\"},
      {"install path missing, the uninstaller quoted", u"", u"\"" + installed + u"\\Uninstall.exe\"",
       gone + u"\\Uninstall.exe", true, installed + u"\\"},
      {"only the icon remains", gone, gone + u"\\Uninstall.exe", installed + u"\\Uninstall.exe", true,
       installed + u"\\"},
      {"all folders gone: the last one tried", gone + u"1\\", gone + u"2\\Uninstall.exe",
       gone + u"3\\Uninstall.exe", false, gone + u"3\\"},
  };
  for (const auto& c : cases) {
    // Clears the entry between cases so that an InstallPath written by an earlier case cannot
    // satisfy a later one.
    uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, UninstallKey + u"RepoTestOld");
    WriteEntry(u"RepoTestOld", {{u"UninstallString", c.UninstallString}, {u"DisplayIcon", c.DisplayIcon}});
    // Cases without an InstallPath leave the value absent rather than empty.
    if (!c.InstallPath.empty()) WriteEntry(u"RepoTestOld", {{u"InstallPath", c.InstallPath}});
    std::u16string folder;
    EXPECT_EQ(TInstallerApplicationRepository::GetInstallPath(u"RepoTestOld", folder), c.Found) << c.Case;
    EXPECT_EQ(folder, c.Folder) << c.Case;
  }
}

// An expandable string is returned as stored; this path holds no variables to expand.
TEST_F(ApplicationRepository, GetInstallPathReadsExpandableStringsAsStoredAndMissesAbsentEntries) {
  const std::u16string installed = Dir / u"Installed\\";
  ASSERT_TRUE(uxl::ForceDirectories(installed));
  WriteEntry(u"RepoTestOld", {{u"InstallPath", installed}}, REG_EXPAND_SZ);
  std::u16string folder;
  EXPECT_TRUE(TInstallerApplicationRepository::GetInstallPath(u"RepoTestOld", folder));
  EXPECT_EQ(folder, installed);

  // A missing entry must clear the output rather than leave the earlier contents in place.
  folder = u"stale";
  EXPECT_FALSE(TInstallerApplicationRepository::GetInstallPath(u"RepoTestNoSuchEntry", folder));
  EXPECT_EQ(folder, u"");
}

}  // namespace
