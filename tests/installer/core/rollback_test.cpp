#include "installer/core/rollback.h"

#include "installer/core/installer.h"
#include "installer/restore/run_journal.h"
#include "tests/installer/core/engine_test_support.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "uxl/fileformats/zip_writer.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

constexpr char16_t EntryKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeskRollbackTest";

std::string Text(const std::u16string& path) {
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A failed update as the journal has it, undone by the worker's own routine:
// the archive holds the old files, the test makes the changes the run made.
class Rollback : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    Make(u"/AUTO");
    Dest = Scratch / u"Dest\\";
    Archive = Dest + u"!Backup\\z Before install 5.10 [2026.12.13 01-00-00].zip";
    ASSERT_TRUE(uxl::ForceDirectories(Dest + u"!Backup\\"));
    uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, EntryKey);
  }
  void TearDown() override {
    uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, EntryKey);
    TEngineTest::TearDown();
  }
  // The old files into the archive and onto the disk.
  void Old(const std::vector<std::pair<std::u16string, std::string>>& files, uint32_t attributes = 0) {
    uxl::TUXLZipWriter zip(Archive);
    std::vector<TJournalBackupEntry> entries;
    for (const auto& [name, content] : files) {
      vesk_test::WriteFileBytes(Dest + name, content);
      uxl::TUXLZipEntryInfo info;
      info.ExternalAttributes = attributes;
      const auto source = uxl::TUXLFileStream::OpenRead(Dest + name);
      zip.Add(u"Program\\" + name, *source, info);
      entries.push_back({Dest + name, u"Program\\" + name});
    }
    zip.Close();
    Journal.Writing(Archive, false);
    Journal.BackedUp(Archive, std::move(entries));
  }
  std::u16string Undo() { return UndoFailedRun(Journal); }

  vesk_test::ScratchDir Scratch;
  std::u16string Dest, Archive;
  TInstallerRunJournal Journal;
};

TEST_F(Rollback, FilesComeBackNewOnesGoAndTheArchiveWithThem) {
  Old({{u"Vesk.exe", "old player"}, {u"Deleted.txt", "old text"}, {u"Aside.dll", "old library"}},
      FILE_ATTRIBUTE_READONLY);
  // Overwritten, deleted, moved aside (in use) and rewritten, and a new file in a new folder.
  Journal.Writing(Dest + u"Vesk.exe", true);
  vesk_test::WriteFileBytes(Dest + u"Vesk.exe", "new player, half writ");
  Journal.Removed(Dest + u"Deleted.txt");
  ASSERT_TRUE(uxl::DeleteFile(Dest + u"Deleted.txt"));
  ASSERT_TRUE(uxl::RenameFile(Dest + u"Aside.dll", Dest + u"Aside.dll.bak"));
  Journal.Removed(Dest + u"Aside.dll", Dest + u"Aside.dll.bak");
  Journal.Writing(Dest + u"Aside.dll", false);
  vesk_test::WriteFileBytes(Dest + u"Aside.dll", "new library");
  Journal.FolderMade(Dest + u"New\\");
  Journal.Writing(Dest + u"New\\a.txt", false);
  ASSERT_TRUE(uxl::ForceDirectories(Dest + u"New\\"));
  vesk_test::WriteFileBytes(Dest + u"New\\a.txt", "new");

  EXPECT_EQ(Undo(), u"The previous version was restored.");
  EXPECT_EQ(Text(Dest + u"Vesk.exe"), "old player");
  EXPECT_EQ(::GetFileAttributesW(uxl::win::W(Dest + u"Vesk.exe")) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(Text(Dest + u"Deleted.txt"), "old text");
  EXPECT_EQ(Text(Dest + u"Aside.dll"), "old library");
  for (const char16_t* gone : {u"Aside.dll.bak", u"New\\a.txt"}) EXPECT_FALSE(uxl::FileExists(Dest + gone));
  EXPECT_FALSE(uxl::DirectoryExists(Dest + u"New\\"));
  EXPECT_FALSE(uxl::FileExists(Archive));
  for (const char16_t* name : {u"Vesk.exe", u"Deleted.txt"})
    ::SetFileAttributesW(uxl::win::W(Dest + name), FILE_ATTRIBUTE_NORMAL);
}

// A name held by a file nobody may delete or write: the old file waits beside
// it and takes its place at the next restart; a file neither moved nor
// archived is named. The archive stays, and the report says where.
TEST_F(Rollback, WhatCannotComeBackNowIsNamedAndTheArchiveStays) {
  const std::u16string pending = vesk_test::PendingRenames();
  Old({{u"Held.dll", "old held"}});
  Journal.Writing(Dest + u"Held.dll", true);
  vesk_test::WriteFileBytes(Dest + u"Held.dll", "new held");
  Journal.Writing(Dest + u"Readme.txt", true);  // not in the backup (/NOBACKUP)
  vesk_test::WriteFileBytes(Dest + u"Readme.txt", "new readme");
  {
    const uxl::win::UniqueFile held(::CreateFileW(uxl::win::W(Dest + u"Held.dll"), GENERIC_READ,
                                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(Undo(), u"Setup could not restore these files:\r\n" + Dest +
                          u"Readme.txt\r\nThese files will be restored when Windows restarts:\r\n" + Dest +
                          u"Held.dll\r\nThe previous version is saved in \"" + Archive + u"\".");
  }
  EXPECT_EQ(Text(Dest + u"Held.dll.restore"), "old held");
  const std::u16string renames = vesk_test::PendingRenames();
  const std::u16string pair = u"\\??\\" + Dest + u"Held.dll.restore" + std::u16string(1, u'\0') + u"!\\??\\" +
                              Dest + u"Held.dll" + std::u16string(1, u'\0');
  EXPECT_NE(renames.find(pair), std::u16string::npos) << uxl::text::ToUtf8(renames);
  EXPECT_EQ(Text(Dest + u"Readme.txt"), "new readme");
  EXPECT_TRUE(uxl::FileExists(Archive));
  vesk_test::RestorePendingRenames(pending);
}

// The uninstall entry as it was: values the run changed and added, and a key
// it made, which goes.
TEST_F(Rollback, RegistryKeysAsTheyWere) {
  {
    const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, EntryKey, true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"DisplayVersion", u"5.01");
    uxl::RegistryWriteInteger(key.get(), u"NoModify", 0);
  }
  TInstallerRunJournal* journal = Installer_->Journal();
  ASSERT_TRUE(journal);
  JournalRegistryKey(EntryKey);
  JournalRegistryKey(std::u16string(EntryKey) + u"Made");
  {
    const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, EntryKey, true);
    uxl::RegistryWriteString(key.get(), u"DisplayVersion", u"5.10");
    uxl::RegistryWriteString(key.get(), u"UninstallString", u"x");
    ASSERT_TRUE(uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, std::u16string(EntryKey) + u"Made", true));
  }
  // A fresh installation (no files of an older one were put back).
  EXPECT_EQ(UndoFailedRun(*journal), u"The files this setup had written were removed.");
  const auto key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, EntryKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(uxl::RegistryReadString(key.get(), u"DisplayVersion"), u"5.01");
  EXPECT_EQ(uxl::RegistryReadInteger(key.get(), u"NoModify", 7), 0);
  EXPECT_FALSE(uxl::RegistryValueExists(key.get(), u"UninstallString"));
  EXPECT_FALSE(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, std::u16string(EntryKey) + u"Made"));
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, std::u16string(EntryKey) + u"Made");
}

}  // namespace
}  // namespace engine_test
