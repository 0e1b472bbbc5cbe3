// Registry helpers against the real registry of the test prefix.

#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uxl;

namespace {

// Every test works below this one key of the current user, so the tree delete can clean up all of
// them together.
const std::u16string kRoot = u"Software\\VeskSetupTests\\Registry";

class RegistryTest : public testing::Test {
protected:
  // Deleting the tree before and after each test means every test starts from a missing key,
  // whatever an earlier one left behind.
  void SetUp() override { RegistryDeleteKeyTree(HKEY_CURRENT_USER, kRoot); }
  void TearDown() override { RegistryDeleteKeyTree(HKEY_CURRENT_USER, kRoot); }
};

TEST_F(RegistryTest, WritesAndReadsTypedValues) {
  // Opening for writing without the create flag fails while the key does not exist; with the flag
  // set it is created.
  EXPECT_FALSE(RegistryOpenKeyWrite(HKEY_CURRENT_USER, kRoot, false));
  const win::UniqueKey key = RegistryOpenKeyWrite(HKEY_CURRENT_USER, kRoot, true);
  ASSERT_TRUE(key);
  EXPECT_TRUE(RegistryWriteString(key.get(), u"Name", u"Vesk Player"));
  EXPECT_TRUE(RegistryWriteInteger(key.get(), u"Count", 42));
  EXPECT_EQ(RegistryReadString(key.get(), u"Name"), u"Vesk Player");
  EXPECT_EQ(RegistryReadStringAt(HKEY_CURRENT_USER, kRoot, u"Name"), u"Vesk Player");
  // The default 7 is only used when no DWORD is there.
  EXPECT_EQ(RegistryReadInteger(key.get(), u"Count", 7), 42u);
  // Wrong type or missing value: the default, never a misread.
  EXPECT_EQ(RegistryReadString(key.get(), u"Count"), u"");
  EXPECT_EQ(RegistryReadInteger(key.get(), u"Name", 7), 7u);
  EXPECT_EQ(RegistryReadInteger(key.get(), u"Missing", 7), 7u);
  // A null key reads as empty and refuses writes.
  EXPECT_EQ(RegistryReadString(nullptr, u"Name"), u"");
  EXPECT_FALSE(RegistryWriteString(nullptr, u"Name", u"x"));

  // Expandable strings come back unexpanded; data ends at the first NUL.
  const wchar_t expand[] = L"%TEMP%\\x";
  // sizeof expand counts the terminating NUL, so the stored data ends with one.
  ASSERT_EQ(::RegSetValueExW(key.get(), L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand),
                             sizeof expand),
            ERROR_SUCCESS);
  EXPECT_EQ(RegistryReadString(key.get(), u"Expand"), u"%TEMP%\\x");
  // The value holds an embedded NUL; the reader must stop at it.
  const wchar_t twoParts[] = L"first\0second";
  ASSERT_EQ(::RegSetValueExW(key.get(), L"Multi", 0, REG_SZ, reinterpret_cast<const BYTE*>(twoParts),
                             sizeof twoParts),
            ERROR_SUCCESS);
  EXPECT_EQ(RegistryReadString(key.get(), u"Multi"), u"first");
}

TEST_F(RegistryTest, DeleteKeyTreeRemovesNestedAndLongNamedSubkeys) {
  const std::u16string longName(100, u'k');
  // The first two paths share the subkey "a", so the root holds two direct children: "a" and the
  // 100-character name.
  const std::u16string subkeys[] = {u"\\a\\b\\c", u"\\a\\d", u"\\" + longName + u"\\e"};
  for (const std::u16string& sub : subkeys)
    ASSERT_TRUE(RegistryOpenKeyWrite(HKEY_CURRENT_USER, kRoot + sub, true));
  std::vector<std::u16string> names;
  EXPECT_TRUE(RegistryEnumKeys(HKEY_CURRENT_USER, kRoot, [&](const std::u16string& n) { names.push_back(n); }));
  EXPECT_EQ(names.size(), 2u);

  EXPECT_TRUE(RegistryDeleteKeyTree(HKEY_CURRENT_USER, kRoot));
  // After the delete the key can neither be opened nor enumerated, a second delete fails, and an
  // empty path is refused.
  EXPECT_FALSE(RegistryOpenKeyRead(HKEY_CURRENT_USER, kRoot));
  EXPECT_FALSE(RegistryEnumKeys(HKEY_CURRENT_USER, kRoot, [](const std::u16string&) {}));
  EXPECT_FALSE(RegistryDeleteKeyTree(HKEY_CURRENT_USER, kRoot));
  EXPECT_FALSE(RegistryDeleteKeyTree(HKEY_CURRENT_USER, u""));
}

TEST_F(RegistryTest, LocalMachineKeysAreWritable) {
  const std::u16string path = u"Software\\VeskSetupTests\\Machine";
  {
    // The inner block closes the key before the value is read back and the tree deleted.
    const win::UniqueKey key = RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, path, true);
    ASSERT_TRUE(key);
    EXPECT_TRUE(RegistryWriteString(key.get(), u"DisplayName", u"Vesk"));
  }
  EXPECT_EQ(RegistryReadStringAt(HKEY_LOCAL_MACHINE, path, u"DisplayName"), u"Vesk");
  EXPECT_TRUE(RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, path));
}

}  // namespace
