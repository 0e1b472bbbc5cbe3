// "Uninstall.exe" whose data file is gone or damaged: it cannot know what to
// remove, so it removes nothing, says why and fails.

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {
namespace {

// Key of the uninstall entry that the made setup registers and that the fixture deletes before and
// after each test.
constexpr std::u16string_view Product = u"VeskFaults";

enum TDamage { dmRemove, dmInvertAByte, dmEmpty, dmWithoutTheList };

struct TDataFault {
  const char* Name;
  // Each fault is applied to a fresh copy of the file that the silent installation wrote.
  TDamage Damage;       // what becomes of "Uninstall.dat"
  const char* BoxText;  // what the "Setup" box says after the data file's path
};

const TDataFault DataFaults[] = {
    {"data file missing", dmRemove, "\" is missing. Nothing was removed."},
    {"data file damaged", dmInvertAByte, "\" is damaged (Package was corrupted). Nothing was removed."},
    {"data file empty", dmEmpty, "\" is damaged: it is empty. Nothing was removed."},
    // A valid package: read as a setup, it would install over the folder.
    {"data file without its list", dmWithoutTheList,
     "\" is damaged: it lists no files. Nothing was removed."},
};

// SetUp installs a two-file product silently into Scratch\Dest, then keeps the whole bytes of
// Uninstall.dat, so each fault can start again from the intact data file.
class FaultsUninstallData : public testing::Test {
 protected:
  void SetUp() override {
    DeleteUninstallEntry(Product);
    const std::u16string setup = faults::MakeSetup(
        Scratch.Path(), u"VeskFaultsSetup.exe",
        faults::InstallXml(u"Vesk Faults", {{u"$DEST\\Readme.txt", u""}, {u"$DEST\\Data\\Song.txt", u""}}),
        {{u"Readme.txt", "read me\n"}, {u"Song.txt", "la la\n"}});
    Dest = Scratch / u"Dest\\";
    ASSERT_EQ(faults::RunWithCommandLine(setup, u"\"" + setup + u"\" /AUTO=\"" + Dest + u"\" /SILENT"), 0);
    // Beyond the two files in the script, the installation also holds Uninstall.exe and Vesk.ini,
    // and all four must survive every failed uninstall.
    Installed = {u"Readme.txt", u"Data\\Song.txt", u"Uninstall.exe", u"Vesk.ini"};
    for (const auto& file : Installed) ASSERT_TRUE(uxl::FileExists(Dest + file)) << uxl::text::ToUtf8(file);
    DatBytes = FileBytes(Dest + u"Uninstall.dat");
    // A valid package holding one file and no uninstall list, used for dmWithoutTheList.
    vesk_test::WriteFileBytes(Scratch / u"Product.ipk", faults::Package({{u"Readme.txt", "read me\n"}}));
  }
  void TearDown() override { DeleteUninstallEntry(Product); }

  // Restores the intact data file first, so a case never inherits the damage of the case before
  // it, for example the file deleted by dmRemove.
  void Damage(const TDataFault& fault) {
    const std::u16string dat = Dest + u"Uninstall.dat";
    vesk_test::WriteFileBytes(dat, std::string(DatBytes.begin(), DatBytes.end()));
    std::vector<uint8_t> bytes = DatBytes;
    switch (fault.Damage) {
      case dmRemove:
        ASSERT_TRUE(uxl::DeleteFile(dat));
        return;
      case dmInvertAByte:
        ASSERT_GT(bytes.size(), 24u);
        // Flipping every bit of the middle byte damages the package's contents; for a 1000-byte
        // file byte 500 is inverted.
        bytes[bytes.size() / 2] ^= 0xFF;
        break;
      case dmEmpty:
        bytes.clear();
        break;
      case dmWithoutTheList:
        bytes = FileBytes(Scratch / u"Product.ipk");
        break;
    }
    vesk_test::WriteFileBytes(dat, std::string(bytes.begin(), bytes.end()));
  }

  // Checks that every installed file and the uninstall entry are still there.
  void ExpectNothingRemoved() {
    for (const auto& file : Installed) EXPECT_TRUE(uxl::FileExists(Dest + file)) << uxl::text::ToUtf8(file);
    EXPECT_TRUE(UninstallEntryExists(Product));
  }

  vesk_test::ScratchDir Scratch;
  std::u16string Dest;
  std::vector<std::u16string> Installed;
  std::vector<uint8_t> DatBytes;
};

// A silent run must exit with 1 for every kind of damage and leave the installation whole.
TEST_F(FaultsUninstallData, NothingIsRemovedAndTheRunFails) {
  for (const TDataFault& fault : DataFaults) {
    SCOPED_TRACE(fault.Name);
    Damage(fault);
    const std::u16string uninstaller = Dest + u"Uninstall.exe";
    EXPECT_EQ(faults::RunWithCommandLine(uninstaller, u"\"" + uninstaller + u"\" /SILENT"), 1);
    ExpectNothingRemoved();
  }
}

VESK_DISPLAY_TEST_F(FaultsUninstallData, TheSetupBoxOrTheLogSaysWhy) {
  for (const TDataFault& fault : DataFaults) {
    SCOPED_TRACE(fault.Name);
    Damage(fault);
    const std::u16string uninstaller = Dest + u"Uninstall.exe";
    const faults::TStarted run = faults::Start(uninstaller, u"\"" + uninstaller + u"\"");
    ASSERT_TRUE(run);
    const vesk_test::ui::TDialogInfo box = faults::AnswerBox(run, u"OK");
    EXPECT_EQ(uxl::text::ToUtf8(box.Caption), "Setup");
    // Position 0 requires the message to begin with the data file's full path and the fault's own
    // text.
    EXPECT_EQ(uxl::text::ToUtf8(box.Text).find("The uninstall data \"" + uxl::text::ToUtf8(Dest) +
                                               "Uninstall.dat" + fault.BoxText),
              0u)
        << uxl::text::ToUtf8(box.Text);
    EXPECT_EQ(run.Wait(30000), 1);
    ExpectNothingRemoved();

    // Run silently, it shows nothing: its log says the same.
    const std::u16string log = Scratch / u"uninstall.log";
    const faults::TStarted silent =
        faults::Start(uninstaller, u"\"" + uninstaller + u"\" /AUTO /SILENT /LOG=\"" + log + u"\"");
    ASSERT_TRUE(silent);
    EXPECT_EQ(faults::WaitShowingNoWindow({&silent}, 60000), std::vector<int64_t>{1});
    const std::string text = faults::LogText(log);
    // The silent run's log holds the same message, prefixed with "Error: ".
    EXPECT_NE(
        text.find("Error: The uninstall data \"" + uxl::text::ToUtf8(Dest) + "Uninstall.dat" + fault.BoxText),
        std::string::npos)
        << text;
    ExpectNothingRemoved();
  }
}

}  // namespace
}  // namespace e2e
