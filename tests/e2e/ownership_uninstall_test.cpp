// Nothing of the user's is lost through any order of runs: the shipped setup
// installs, installs a second copy, and its uninstallers remove them, over
// folders and records made for each case (a record forged or damaged, a file
// held open, the user's files where the product's folders are). After every
// row each of the user's files is in its place byte for byte, every copy of
// the product still on the disk has an uninstall entry that names it, and
// each run ended with the code it should.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/e2e/launcher_support.h"

#include "installer/package/builder.h"
#include "installer/package/package.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/pending_renames.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/encoding.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr char16_t UninstallKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Converts a UTF-16 path or name to UTF-8 so that it can be streamed into gtest failure messages.
std::string U8(std::u16string_view s) {
  return uxl::text::ToUtf8(s);
}

// The product's entries ("Vesk" and those of further copies, "Vesk_…") with
// the folder each names.
std::map<std::u16string, std::u16string> ProductEntries() {
  std::map<std::u16string, std::u16string> entries;
  // The key is opened read-only under HKEY_LOCAL_MACHINE; if it cannot be opened, the result is an
  // empty map rather than a failure.
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, UninstallKey);
  if (!key) return entries;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // The size is reset on every pass because RegEnumKeyExW overwrites it with the length it
    // wrote. Enumeration stops at the first non-success, whether that is the end of the keys or a
    // name longer than 256 characters.
    DWORD size = std::size(name);
    if (::RegEnumKeyExW(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    const std::u16string entry(uxl::win::U(name));
    // Only the exact name "Vesk" or the prefix "Vesk_" matches, so a key such as "VeskRestore" is
    // not counted as a copy.
    if (entry == u"Vesk" || entry.starts_with(u"Vesk_"))
      entries[entry] = UninstallValue(entry, u"InstallPath").Text;
  }
  return entries;
}

// Bytes no compressor can shrink, so that sizes on the disk are what they say.
std::string Noise(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& b : bytes) {
    // One linear congruential step per byte, keeping the top byte. With seed 1 the state becomes
    // 1015568748, and 1015568748 >> 24 gives 60 as the first byte.
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Declared ahead of its definition because TStep must name the fixture before the class body
// exists.
class OwnershipUninstall;
using TStep = std::function<void(OwnershipUninstall&)>;

// Name becomes the test's name through the instantiation's generator; Run executes Steps in order.
struct TRow {
  const char* Name;
  std::vector<TStep> Steps;
};
// gtest calls this to print a row parameter, so failure output shows the row's name instead of raw
// bytes.
void PrintTo(const TRow& row, std::ostream* out) {
  *out << row.Name;
}

// Each test owns one row. SetUp finds the setup and clears leftovers, Run plays the steps and then
// checks user files and entries, and TearDown clears again.
class OwnershipUninstall : public testing::TestWithParam<TRow> {
 public:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    // Pending renames are captured before the first Clean, because Clean restores them to this
    // saved list.
    Pending = vesk_test::PendingRenames();
    Clean();
  }
  void TearDown() override { Clean(); }

  void Clean() {
    // The small disk is unmounted first, so the removals below act on the folder itself.
    if (SmallDiskMounted) {
      RunLinux(Scratch / u"umount.txt", u"umount '" + uxl::text::FromUtf8(UnixPath(First)) + u"'");
      SmallDiskMounted = false;
    }
    // An Elevator.exe left in either copy is run with /REG=U before its folder is removed.
    for (const auto& dest : {First, Second})
      if (uxl::FileExists(dest + u"Elevator.exe")) RunSetup(dest + u"Elevator.exe", u"/REG=U");
    // Every product entry is deleted, including entries of extra copies named "Vesk_…".
    for (const auto& [entry, folder] : ProductEntries()) DeleteUninstallEntry(entry);
    RemoveTree(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\");
    RemoveTree(OtherApp());
    for (const int csidl : {CSIDL_DESKTOP, CSIDL_COMMON_DESKTOPDIRECTORY}) {
      ::DeleteFileW(uxl::win::W(uxl::GetSpecialFolder(csidl) + u"Vesk.lnk"));
      ::DeleteFileW(uxl::win::W(uxl::GetSpecialFolder(csidl) + u"Vesk Ownership Notes.txt"));
    }
    for (const int csidl : {CSIDL_STARTMENU, CSIDL_COMMON_PROGRAMS})
      RemoveTree(uxl::GetSpecialFolder(csidl) + u"Vesk\\");
    for (const auto& dest : {First, Second}) RemoveTree(dest);
    UserFiles.clear();
    // This drops any delete-on-restart scheduled during the row, such as the held Vesk.exe, by
    // putting back the list saved in SetUp.
    vesk_test::RestorePendingRenames(Pending);
  }

  static std::u16string OtherApp() { return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"OtherApp\\"; }
  static std::u16string StartMenu() { return uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS) + u"Vesk\\"; }

  // A file of the user's: it must be in its place, byte for byte, at the end.
  void UserFile(const std::u16string& path, const std::string& content) {
    // Parent folders are created first. A second call for the same path replaces the expected
    // content in UserFiles.
    ASSERT_TRUE(uxl::ForceDirectories(uxl::ExtractFilePath(path)));
    vesk_test::WriteFileBytes(path, content);
    UserFiles[path] = content;
  }

  // Every step of a row, then what must hold after any row.
  void Run(const TRow& row) {
    for (const TStep& step : row.Steps) {
      step(*this);
      // A fatal failure from an ASSERT inside a step ends the row here and skips the end checks
      // below.
      if (HasFatalFailure()) return;
    }
    // Every recorded user file is compared whole; the message gives the actual and expected sizes.
    for (const auto& [path, content] : UserFiles) {
      const std::vector<uint8_t> bytes = FileBytes(path);
      EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == content)
          << U8(path) << ": " << bytes.size() << " bytes, " << content.size() << " expected";
    }
    for (const auto& dest : {First, Second}) {
      // Only a copy whose Uninstall.exe is still present needs an entry. A removed copy is not
      // required to have one.
      if (!uxl::FileExists(dest + u"Uninstall.exe")) continue;
      bool named = false;
      // Re-reads the registry for each copy; a copy counts as named when any entry's folder
      // matches it by SameText.
      for (const auto& [entry, folder] : ProductEntries()) named = named || uxl::sys::SameText(folder, dest);
      EXPECT_TRUE(named) << "the copy in " << U8(dest) << " has no uninstall entry";
    }
  }

  std::u16string Setup, Pending;
  vesk_test::ScratchDir Scratch;
  // Scratch is declared above First and Second, so it is constructed first and these paths can be
  // built from it. The trailing backslash lets file names be appended directly.
  std::u16string First = Scratch / u"Vesk First\\";
  std::u16string Second = Scratch / u"Vesk Second\\";
  // Maps each user file's full path to the bytes it must still hold after the row.
  std::map<std::u16string, std::string> UserFiles;
  // Set only once the tmpfs mount succeeds, so Clean unmounts even when a later assertion stops
  // the row.
  bool SmallDiskMounted = false;
};

// Which copy a step is about: OwnershipUninstall::First or ::Second.
using TCopy = const std::u16string OwnershipUninstall::*;

// The steps rows are made of.
TStep Install(TCopy dest, int64_t exitCode = 0) {
  return [=](OwnershipUninstall& t) {
    // ASSERT rather than EXPECT: an unexpected exit code stops the row, because later steps depend
    // on the installation.
    ASSERT_EQ(RunSetup(t.Setup, u"/AUTO=" + QuotedFolder(t.*dest) + u" /SILENT"), exitCode) << "install";
  };
}
TStep Uninstall(TCopy dest, int64_t exitCode = 0) {
  return [=](OwnershipUninstall& t) {
    // The uninstaller is taken from the copy's own folder and told that folder again through
    // /PATH.
    const std::u16string& folder = t.*dest;
    ASSERT_EQ(RunSetup(folder + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + QuotedFolder(folder)), exitCode)
        << "uninstall " << U8(folder);
  };
}
TStep UserFile(TCopy dest, std::u16string name, std::string content) {
  // The name is appended to the copy's folder; for example, FirstCopy with "Letter.txt" gives
  // Scratch\Vesk First\Letter.txt.
  return [=](OwnershipUninstall& t) { t.UserFile(t.*dest + name, content); };
}
// "Uninstall.ini" of the record in Dest rewritten by Change.
TStep ChangeRecord(TCopy dest, std::function<void(uxl::TUXLIniFile&)> change) {
  return [=](OwnershipUninstall& t) {
    const std::u16string folder = t.*dest;
    // The current record is read from the copy; the row stops if there is none.
    auto record = UninstallRecord(folder);
    ASSERT_TRUE(record);
    change(*record);
    uxl::TMemoryStream text;
    record->SaveToStream(text, uxl::TEncoding::Unicode());
    // Rewound after saving so that the builder reads the text from its start.
    text.SetPosition(0);
    installer::TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
    builder.Add(text, u"Uninstall.ini");
    // Uninstall.dat is overwritten by a package holding only the rewritten Uninstall.ini, built
    // with the setup's key seed.
    builder.SaveToFile(folder + u"Uninstall.dat", 4);
  };
}
TStep Expect(std::function<void(OwnershipUninstall&)> check) {
  // Returns the check unchanged; it exists so that ad-hoc checks read as steps within a row.
  return check;
}

const TCopy FirstCopy = &OwnershipUninstall::First;
const TCopy SecondCopy = &OwnershipUninstall::Second;

const TRow Rows[] = {
    {"a forged record naming other programs' files and the shell's folders",
     {
         Install(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           // The user files exist before the record is forged, so the forged entries point at real
           // files that must survive.
           t.UserFile(OwnershipUninstall::OtherApp() + u"other.exe", "another program");
           t.UserFile(uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk Ownership Notes.txt",
                      "on the public desktop");
         }),
         ChangeRecord(FirstCopy,
                      [](uxl::TUXLIniFile& record) {
                        const std::u16string entries[] = {
                            OwnershipUninstall::OtherApp() + u"other.exe",
                            uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) +
                                u"Vesk Ownership Notes.txt",
                            uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk.lnk"};
                        // Three paths are appended after the existing entries. If Count is 12,
                        // keys "12", "13" and "14" are written and Count becomes 15; a missing
                        // Count starts at 0.
                        int n = record.ReadInteger(u"Uninstall", u"Count", 0);
                        for (const auto& entry : entries)
                          record.WriteString(u"Uninstall", uxl::IntToStr(n++), entry);
                        record.WriteInteger(u"Uninstall", u"Count", n);
                      }),
         Uninstall(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           EXPECT_FALSE(uxl::FileExists(t.First + u"Vesk.exe"));
           // The shell's own folders must remain even though the record named files inside them.
           EXPECT_TRUE(uxl::DirectoryExists(uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY)));
           EXPECT_TRUE(uxl::DirectoryExists(uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS)));
           EXPECT_FALSE(uxl::FileExists(uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk.lnk"))
               << "the product's own link, computed from its script, goes";
           EXPECT_FALSE(uxl::DirectoryExists(OwnershipUninstall::StartMenu()));
         }),
     }},
    {"a record that is a valid package without its list",
     {
         UserFile(FirstCopy, u"Letter.txt", "the user's letter"),
         Install(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           vesk_test::WriteFileBytes(t.Scratch / u"Product.ipk",
                                     faults::Package({{u"Readme.txt", "read me"}}));
           // The replacement package lacks the file list, so the uninstaller must exit with 1,
           // touch nothing and create no !Backup folder.
           ASSERT_TRUE(uxl::CopyFile(t.Scratch / u"Product.ipk", t.First + u"Uninstall.dat", false));
         }),
         Uninstall(FirstCopy, 1),
         Expect([](OwnershipUninstall& t) {
           EXPECT_TRUE(uxl::FileExists(t.First + u"Vesk.exe")) << "nothing touched";
           EXPECT_TRUE(uxl::FileExists(uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + u"Vesk.lnk"));
           EXPECT_FALSE(uxl::DirectoryExists(t.First + u"!Backup\\"));
         }),
     }},
    {"a product file held open so that it cannot even be renamed",
     {
         Install(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           // Sharing only FILE_SHARE_READ denies delete access to others, so the file cannot be
           // renamed or deleted while this handle lives.
           const uxl::win::UniqueFile held(::CreateFileW(uxl::win::W(t.First + u"Vesk.exe"), GENERIC_READ,
                                                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                                         nullptr));
           ASSERT_TRUE(held);
           // Removed when Windows restarts, and the run says a restart is due.
           Uninstall(FirstCopy, 3010)(t);
           // The uninstall runs inside this lambda while the handle is still open; Clean later
           // removes the scheduled deletion.
           EXPECT_TRUE(vesk_test::IsScheduledForDeletion(t.First + u"Vesk.exe"));
           EXPECT_FALSE(uxl::FileExists(t.First + u"Elevator.exe"));
           EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
         }),
     }},
    {"a shared folder's record replaced by one that claims the folder",
     {
         UserFile(FirstCopy, u"!Backup\\mine.txt", "the user's own backup"),
         UserFile(FirstCopy, u"Letter.txt", "the user's letter"),
         Expect([](OwnershipUninstall& t) { ASSERT_TRUE(uxl::ForceDirectories(t.First + u"Empty\\")); }),
         Install(FirstCopy),
         ChangeRecord(FirstCopy,
                      [](uxl::TUXLIniFile& record) { record.DeleteKey(u"Uninstall", u"SharedFolder"); }),
         Uninstall(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           // Created before the install, so the folder was never the product's, even once the
           // record's SharedFolder key is gone.
           EXPECT_TRUE(uxl::DirectoryExists(t.First + u"Empty\\")) << "a folder the product never wrote to";
           EXPECT_FALSE(uxl::FileExists(t.First + u"Vesk.exe"));
           EXPECT_FALSE(uxl::DirectoryExists(t.First + u"Media\\"));
         }),
     }},
    {"a second copy elsewhere, then the second removed, then the first",
     {
         Install(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           // A user file inside the product's Start Menu folder must survive both uninstalls,
           // checked at the end of Run.
           t.UserFile(OwnershipUninstall::StartMenu() + u"My tips.txt", "tips");
         }),
         Install(SecondCopy),
         Expect([](OwnershipUninstall&) { EXPECT_EQ(ProductEntries().size(), 2u); }),
         Uninstall(SecondCopy),
         Expect([](OwnershipUninstall& t) {
           EXPECT_EQ(ProductEntries(), (std::map<std::u16string, std::u16string>{{u"Vesk", t.First}}));
         }),
         Uninstall(FirstCopy),
         Expect([](OwnershipUninstall&) { EXPECT_TRUE(ProductEntries().empty()); }),
     }},
    {"a second copy elsewhere, then the first removed",
     {
         Install(FirstCopy),
         Install(SecondCopy),
         Uninstall(FirstCopy),
         Expect([](OwnershipUninstall& t) {
           const auto entries = ProductEntries();
           // Only one entry may remain and it must name the second copy; its key name is not
           // checked.
           ASSERT_EQ(entries.size(), 1u);
           EXPECT_EQ(entries.begin()->second, t.Second);
           EXPECT_TRUE(uxl::FileExists(t.Second + u"Vesk.exe"));
         }),
         Install(FirstCopy),
         Uninstall(SecondCopy),
         Expect([](OwnershipUninstall& t) {
           EXPECT_EQ(ProductEntries(), (std::map<std::u16string, std::u16string>{{u"Vesk", t.First}}));
         }),
     }},
    {"an update that fills the disk, undone",
     {
         Expect([](OwnershipUninstall& t) {
           // The first copy's folder is a disk of its own with 256 KiB: the
           // old installation and its archive fit, the new version does not.
           ASSERT_TRUE(uxl::ForceDirectories(t.First));
           // The mount must succeed (exit 0), otherwise the size limit this row relies on is
           // absent.
           ASSERT_EQ(RunLinux(t.Scratch / u"mount.txt", u"mount -t tmpfs -o size=256k vesk-full '" +
                                                            uxl::text::FromUtf8(UnixPath(t.First)) + u"'"),
                     0);
           t.SmallDiskMounted = true;
           t.UserFile(t.First + u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=5010\r\n");
           // The old installation's files are registered as user files, so Run's end check proves
           // they came back byte for byte. They hold 92000 bytes beside the ini, while the new
           // files need 250000 on a disk of 262144.
           t.UserFile(t.First + u"Vesk.exe", Noise(40000, 1));
           t.UserFile(t.First + u"My Notes.txt", Noise(32000, 2));
           t.UserFile(t.First + u"Docs\\Readme.txt", Noise(12000, 3));
           t.UserFile(t.First + u"Media\\Intro.bin", Noise(8000, 4));
           const std::u16string setup = faults::MakeSetup(
               t.Scratch.Path(), u"VeskFullSetup.exe",
               faults::InstallXml(u"Vesk", {{u"$DEST\\Vesk.exe", u""}, {u"$DEST\\Big.bin", u""}}),
               {{u"Vesk.exe", Noise(150000, 5)}, {u"Big.bin", Noise(100000, 6)}});
           // The update must fail with exit code 1 and leave none of its new files behind.
           EXPECT_EQ(RunSetup(setup, u"/AUTO=" + QuotedFolder(t.First) + u" /SILENT"), 1);
           EXPECT_FALSE(uxl::FileExists(t.First + u"Big.bin"));
         }),
     }},
};

TEST_P(OwnershipUninstall, EveryUserFileStaysThroughAnyOrderOfRuns) {
  // Plays the row; the end checks live in Run, so every row shares them.
  Run(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, OwnershipUninstall, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<TRow>& param) {
                           // Builds a gtest-safe name. Characters that are not letters or digits
                           // are dropped, and the next kept one is uppercased; "a second copy
                           // elsewhere, then the first removed" becomes
                           // ASecondCopyElsewhereThenTheFirstRemoved.
                           std::string name;
                           bool upper = true;
                           for (const char c : std::string(param.param.Name)) {
                             // Cast to unsigned char because isalnum and toupper are undefined for
                             // negative char values other than EOF.
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               upper = true;
                               continue;
                             }
                             name +=
                                 upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                             upper = false;
                           }
                           return name;
                         });

}  // namespace
}  // namespace e2e
