/*
 * Runs the extract action as the only action of a silent install into a scratch Dest folder, then
 * checks the result on disk, in the uninstall record and in the registry. Each test adds script
 * components if it needs them and may attach a ProgressProbe as a listener. It then starts the run
 * and reads back the written files, the "Uninstall.ini" inside Uninstall.dat, and the HKLM
 * uninstall key. The fixture removes the product's repository entry before and after every test.
 * The cases are a normal run, a run in which no language family matches, a portable run, a repeat
 * run over an earlier installation, and a failing run that is rolled back.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/action_extract.h"
#include "installer/core/application_repository.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/package/reader.h"
#include "installer/script/installer_script.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/process.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// The uninstall key the run creates; the tests check both that it exists and that it is absent.
constexpr std::u16string_view EntryKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VeskTest";

// Copies the bytes one for one, with no text decoding, so file content is compared exactly as
// written.
std::string Text(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Records, at every progress step of the run, which of the watched targets
// are already on the disk.
class ProgressProbe : public IInstallerNotify {
 public:
  explicit ProgressProbe(std::vector<std::u16string> targets) : Targets_(std::move(targets)) {}
  // The low 16 bits of param carry the percent; both the filter and the recorded step use only
  // those bits.
  void Notify(uint32_t kind, intptr_t param) override {
    // The worker's opening 0 is not the action's.
    if (kind != NotifyProgress || (param & 0xFFFF) == 0) return;
    // Counts the watched targets that exist at this moment; for example, two of four on disk gives
    // 2.
    int written = 0;
    for (const auto& target : Targets_) written += uxl::FileExists(target) ? 1 : 0;
    Steps.push_back({static_cast<int>(param & 0xFFFF), written});
  }
  std::vector<std::pair<int, int>> Steps;  // percent, targets written before it

 private:
  std::vector<std::u16string> Targets_;
};

// The extraction as the only action of a silent run into Scratch\Dest\.
class ExtractAction : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    // Replaces the configured actions with the extract action alone, so every effect a test checks
    // comes from it.
    ProductSetup.Actions = {TInstallerActionClass::Of<TInstallerActionExtract>()};
    TInstallerApplicationRepository::Unregister(u"Vesk Test");
  }
  void TearDown() override {
    TInstallerApplicationRepository::Unregister(u"Vesk Test");
    TEngineTest::TearDown();
  }

  // Points the run at Dest; the default command line makes it automatic and silent, so no window
  // is needed.
  TInstaller& MakeRun(std::u16string_view commandLine = u"/AUTO /SILENT") {
    TInstaller& installer = Make(commandLine);
    installer.SetDestPath(Dest);
    return installer;
  }
  // Name is the target path, which may start with $DEST or be a full path elsewhere, and Value is
  // the package file to write there. An empty family is extracted like a matching one, as the
  // outside file in the first test shows.
  TInstallerScriptFile& AddComponent(std::u16string name, std::u16string value, std::u16string family = {}) {
    TInstallerScriptFile& entry = Installer_->Resources().Script().Components.Add();
    entry.Name = std::move(name);
    entry.Value = std::move(value);
    entry.LangFamily = std::move(family);
    return entry;
  }
  // A fatal gtest assertion inside a helper returns only from the helper, so the calling test goes
  // on after a failed run.
  void Run() {
    Installer_->Start(true);
    ASSERT_FALSE(Installer_->HasErrors()) << uxl::text::ToUtf8(Installer_->Errors().Text());
  }
  // "Uninstall.ini" of the data file, which must be UTF-16LE with a byte-order mark.
  std::unique_ptr<uxl::TUXLIniFile> UninstallIni() {
    // The data file is itself a package whose file table must hold exactly the one record.
    TSetupPackageReader package(Dest + u"Uninstall.dat");
    EXPECT_EQ(package.FileTable().Count(), 1);
    std::unique_ptr<uxl::TMemoryStream> stream;
    // On a missing entry an empty ini is returned, so the caller's reads yield empty values and
    // fail its own checks rather than crash.
    if (!package.Extract(u"Uninstall.ini", stream)) {
      ADD_FAILURE() << "no Uninstall.ini";
      return std::make_unique<uxl::TUXLIniFile>();
    }
    EXPECT_TRUE(stream->View().starts_with("\xFF\xFE")) << "no UTF-16LE byte-order mark";
    auto ini = std::make_unique<uxl::TUXLIniFile>();
    ini->LoadFromStream(*stream);
    return ini;
  }

  vesk_test::ScratchDir Scratch;
  // Dest ends in a backslash, so Dest + name forms a path inside it.
  const std::u16string Dest = Scratch / u"Dest\\";
};

TEST_F(ExtractAction, ExtractsTheFamilyInOrderAndRecordsEveryFile) {
  MakeRun();
  // Integration is expected to be copied into the record. The stale Uninstall value is expected to
  // stay only in the run's settings, never in the record.
  Installer_->Settings().WriteString(u"Integration", u"Shortcuts", u"1");
  Installer_->Settings().WriteString(u"Uninstall", u"Stale", u"gone");
  const std::u16string outside = Scratch / u"Outside\\Shared.txt";
  // Only the "en" component matches the run's language, so Russian.txt must not appear. The
  // outside file has no family and is written anyway.
  AddComponent(u"$DEST\\Russian.txt", u"Shared.txt", u"RU");
  AddComponent(u"$DEST\\English.txt", u"Shared.txt", u"en");
  AddComponent(outside, u"Shared.txt");
  // Watches the product's two own files and the two added files that should be written. With four
  // files the steps are 25, 50, 75 and 100, each seen with one fewer file on disk than its step
  // number would suggest.
  ProgressProbe probe({Dest + u"Readme.txt", Dest + u"Docs\\Setup only.txt", Dest + u"English.txt", outside});
  Installer_->AddListener(&probe);
  Run();
  Installer_->RemoveListener(&probe);

  // Four files: each step is set before its file is written; the worker's
  // closing 100 changes nothing and is not told again.
  EXPECT_EQ(probe.Steps, (std::vector<std::pair<int, int>>{{25, 0}, {50, 1}, {75, 2}, {100, 3}}));
  EXPECT_EQ(Text(vesk_test::ReadFileBytes(Dest + u"Readme.txt")), "Read me: the engine test product.\n");
  // Both targets come from the same package file, Shared.txt, so their bytes must match.
  EXPECT_EQ(vesk_test::ReadFileBytes(outside), vesk_test::ReadFileBytes(Dest + u"English.txt"));
  EXPECT_FALSE(uxl::FileExists(Dest + u"Russian.txt"));
  // The uninstaller is a copy of the program that runs the setup, which here is the test
  // executable.
  EXPECT_EQ(vesk_test::ReadFileBytes(Dest + u"Uninstall.exe"),
            vesk_test::ReadFileBytes(uxl::sys::ExeFileName()));

  const auto ini = UninstallIni();
  EXPECT_EQ(ini->ReadString(u"Integration", u"Shortcuts"), u"1");
  // Files inside Dest are stored relative to it, and the outside file with its full path. The data
  // file and the uninstaller are listed last, giving Count=6.
  EXPECT_EQ(ini->ReadSectionText(u"Uninstall"),
            u"0=Readme.txt\r\nCount=6\r\n1=Docs\\Setup only.txt\r\n2=English.txt\r\n3=" + outside +
                u"\r\n4=Uninstall.dat\r\n5=Uninstall.exe\r\nProduct=Vesk Test\r\n");
  // The run's settings are read, never changed.
  EXPECT_EQ(Installer_->Settings().ReadSectionText(u"Uninstall"), u"Stale=gone\r\n");

  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, EntryKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(uxl::RegistryReadString(key.get(), u"UninstallString"), u"\"" + Dest + u"Uninstall.exe\"");
  EXPECT_EQ(uxl::RegistryReadString(key.get(), u"DisplayName"), u"Vesk Test");
  EXPECT_EQ(uxl::RegistryReadString(key.get(), u"Publisher"), u"Vesk Test Team");
}

TEST_F(ExtractAction, NothingOfTheFamilyStillRecordsTheUninstallerAndRegisters) {
  MakeRun();
  TInstallerScriptGroup& components = Installer_->Resources().Script().Components;
  // "XX" matches no run language, so no component is extracted.
  for (int i = 0; i < components.Count(); ++i) components.Items(i)->LangFamily = u"XX";
  ProgressProbe probe({});
  Installer_->AddListener(&probe);
  Run();
  Installer_->RemoveListener(&probe);

  // Only the worker's own 100 at the end of the action.
  EXPECT_EQ(probe.Steps, (std::vector<std::pair<int, int>>{{100, 0}}));
  EXPECT_FALSE(uxl::FileExists(Dest + u"Readme.txt"));
  // The record still lists its own two files, giving Count=2.
  EXPECT_EQ(UninstallIni()->ReadSectionText(u"Uninstall"),
            u"0=Uninstall.dat\r\nCount=2\r\n1=Uninstall.exe\r\nProduct=Vesk Test\r\n");
  EXPECT_TRUE(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, EntryKey));
}

TEST_F(ExtractAction, PortableWritesTheUninstallerButNoEntry) {
  // /PORTABLE must set ioPortable, otherwise the missing registry key below would prove nothing.
  MakeRun(u"/AUTO /SILENT /PORTABLE");
  ASSERT_TRUE(Installer_->HasOption(ioPortable));
  Run();
  EXPECT_TRUE(uxl::FileExists(Dest + u"Uninstall.exe"));
  // The two product files plus the data file and the uninstaller make 4.
  EXPECT_EQ(UninstallIni()->ReadString(u"Uninstall", u"Count"), u"4");
  EXPECT_FALSE(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, EntryKey));
}

TEST_F(ExtractAction, ASecondRunReplacesTheUninstallerAndItsRecord) {
  MakeRun();
  ASSERT_TRUE(uxl::ForceDirectories(Dest));
  // Older files with these names exist before the first run, and the checks show that they are
  // replaced.
  vesk_test::WriteFileBytes(Dest + u"Uninstall.exe", "an older uninstaller");
  vesk_test::WriteFileBytes(Dest + u"Uninstall.dat", "an older record");
  Run();
  // A second run over the same folder adds Second.txt, which must appear in the new record.
  MakeRun();
  AddComponent(u"$DEST\\Second.txt", u"Shared.txt");
  Run();
  EXPECT_EQ(vesk_test::ReadFileBytes(Dest + u"Uninstall.exe"),
            vesk_test::ReadFileBytes(uxl::sys::ExeFileName()));
  // The first run's record, naming this product, proves the installation
  // there: the folder is its own, as it was when the first run began.
  EXPECT_EQ(UninstallIni()->ReadSectionText(u"Uninstall"),
            u"0=Readme.txt\r\nCount=5\r\n1=Docs\\Setup only.txt\r\n2=Second.txt\r\n3=Uninstall.dat\r\n"
            u"4=Uninstall.exe\r\nProduct=Vesk Test\r\n");
}

// A fresh installation that fails is undone: what it wrote goes again, the
// file that was in the folder before stays, and the report says so.
TEST_F(ExtractAction, AMissingPackageFileStopsTheRunAndUndoesIt) {
  MakeRun();
  // Mine.txt is there before the run, so it must survive the rollback.
  ASSERT_TRUE(uxl::ForceDirectories(Dest));
  vesk_test::WriteFileBytes(Dest + u"Mine.txt", "the user's");
  // Missing.txt is not in the package and makes the run fail; After.txt follows it and must not be
  // left behind.
  AddComponent(u"$DEST\\Missing.txt", u"Missing.txt");
  AddComponent(u"$DEST\\After.txt", u"Shared.txt");
  // Start is called directly because Run would assert that there are no errors.
  Installer_->Start(true);
  ASSERT_EQ(Installer_->Errors().Count(), 2);
  EXPECT_EQ(uxl::text::ToUtf8(Installer_->Errors().Strings(0)),
            "Cannot locate \"Missing.txt\" file in setup archive");
  EXPECT_EQ(Installer_->Errors().Strings(1), u"The files this setup had written were removed.");
  EXPECT_EQ(Text(vesk_test::ReadFileBytes(Dest + u"Mine.txt")), "the user's");
  // "Docs\\" is a folder the run made, so both the file check and the folder check must be false.
  for (const char16_t* name : {u"Readme.txt", u"Docs\\", u"After.txt", u"Uninstall.exe", u"Uninstall.dat"})
    EXPECT_FALSE(uxl::FileExists(Dest + name) || uxl::DirectoryExists(Dest + name))
        << uxl::text::ToUtf8(name);
  EXPECT_FALSE(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, EntryKey));
}

}  // namespace
}  // namespace engine_test
