/*
 * Tests TInstallerResources and the extract helper against the test program's setup and product
 * packages. It covers lookup of packaged files, language listing and merging, and variable
 * expansion in texts and paths. It also covers extracted files written around locks and backups,
 * and the product package unpacked on a worker thread. EngineExtractTargets extracts script
 * components into a scratch folder and answers every file-in-use question with Ignore.
 * ProductUnpacking holds the product decode back until a test releases it, to check who waits, who
 * is told once, and how a failure or freeing the resources reaches the decode.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/errors.h"
#include "installer/core/extract_helper.h"
#include "installer/core/installer.h"
#include "installer/core/language_choice.h"
#include "installer/core/resources.h"
#include "installer/package/package.h"
#include "installer/package/reader.h"
#include "installer/package/view_stream.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/stream.h"
#include "uxl/text/text_io.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// The expected bytes of files that the tests read back from the product package.
const std::string ProductShared = "Shared file as the product package has it.\n";
const std::string ProductReadme = "Read me: the engine test product.\n";

// Sizes the buffer from GetSize and rewinds to 0 first, so the whole stream is read wherever it
// was left.
std::string ReadAll(uxl::TStream& stream) {
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

std::string FileText(std::u16string_view path) {
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Another program's handle on a file: it may read, and the share mode says what others may do.
uxl::win::UniqueFile HoldOpen(const std::u16string& path, DWORD share) {
  // With FILE_SHARE_READ alone nobody else can write, delete or rename the file. Adding
  // FILE_SHARE_DELETE still allows a rename, which moving the file aside needs. EXPECT is used
  // because ASSERT cannot be used in a function that returns a value.
  uxl::win::UniqueFile file(
      ::CreateFileW(uxl::win::W(path), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(file) << "cannot hold " << uxl::text::ToUtf8(path);
  return file;
}

class EngineResources : public TEngineTest {};

// Shared.txt is in both packages and the product's copy wins, with names matched regardless of
// case. A freshly opened stream starts at 0. A missing name throws EInstallerInstallError.
// LoadStrings gives CRLF line ends although the file has a bare LF.
TEST_F(EngineResources, ProductPackageShadowsSetupPackage) {
  TInstallerResources& resources = Make().Resources();
  EXPECT_EQ(ReadAll(*resources.OpenFile(u"Shared.txt")), ProductShared);
  EXPECT_EQ(ReadAll(*resources.OpenFile(u"sHARED.txt")), ProductShared);
  EXPECT_EQ(ReadAll(*resources.OpenFile(u"SetupOnly.txt")), "Only in the setup package.\n");
  EXPECT_EQ(resources.OpenFile(u"Readme.txt")->GetPosition(), 0);
  try {
    resources.OpenFile(u"Missing.txt");
    FAIL() << "no error";
  } catch (const EInstallerInstallError& e) {
    EXPECT_EQ(e.Message(), u"Cannot locate \"Missing.txt\" file in setup archive");
  }
  EXPECT_EQ(resources.LoadStrings(u"Readme.txt")->Text(), u"Read me: the engine test product.\r\n");
  EXPECT_EQ(resources.Script().GetSetting(u"ProductName"), u"Vesk Test");
}

// Digit runs compare by value, so Dialect2 comes before Dialect10, where plain string order would
// reverse them.
TEST_F(EngineResources, LanguagesAreListedInLogicalOrder) {
  TInstallerResources& resources = Make().Resources();
  std::vector<std::u16string> names;
  for (int i = 0; i < resources.Languages().Count(); ++i) names.push_back(resources.Languages().Strings(i));
  EXPECT_EQ(names,
            (std::vector<std::u16string>{u"Dialect2.lng", u"Dialect10.lng", u"English.lng", u"German.lng"}));
}

TEST_F(EngineResources, ChosenLanguageIsMergedOverEnglish) {
  TInstallerResources& resources = Make().Resources();
  EXPECT_EQ(resources.LanguageName(), u"English");
  EXPECT_EQ(resources.GetLanguageFamily(), u"EN");

  // German replaces the texts it has and keeps the English ones for keys and sections it lacks, as
  // OnlyEnglish and PageSetup show. A section only German has is found too.
  resources.LoadLanguage(u"German.lng");
  EXPECT_EQ(resources.LanguageName(), u"German");
  EXPECT_EQ(resources.GetLanguageFamily(), u"DE");
  EXPECT_EQ(resources.GetText(u"Common", u"Greeting"), u"Grüß Gott");
  EXPECT_EQ(resources.GetText(u"Common", u"E4"), u"Die Installation wurde abgebrochen.");
  EXPECT_EQ(resources.GetText(u"Common", u"OnlyEnglish"), u"Kept in English");
  EXPECT_EQ(resources.GetText(u"PageSetup", u"Title"), u"Destination");
  EXPECT_EQ(resources.GetText(u"PageGerman", u"Title"), u"Nur auf Deutsch");
  // No German licence: the English one.
  const std::unique_ptr<uxl::TStream> license = resources.GetLicenseStream();
  ASSERT_NE(license, nullptr);
  EXPECT_EQ(ReadAll(*license), "{\\rtf1 Licence of the engine tests.}\n");

  // Neither file names a family.
  resources.LoadLanguage(u"Dialect2.lng");
  EXPECT_EQ(resources.LanguageName(), u"Dialect2");
  EXPECT_EQ(resources.GetLanguageFamily(), u"EN");
  EXPECT_EQ(resources.GetText(u"Common", u"Greeting"), u"Hi two");
  EXPECT_EQ(resources.GetText(u"Common", u"E4"), u"The installation was cancelled.");
}

// /SILENT alone counts as interactive, because without /AUTO the switch is not taken. Only /AUTO
// skips the dialog and keeps English.
TEST_F(EngineResources, LanguageIsAskedOnlyInAnInteractiveRun) {
  int asked = 0;
  const TLanguageDialog dialog = [&](TInstallerResources&) {
    ++asked;
    return std::u16string(u"German.lng");
  };
  struct {
    const char16_t* CommandLine;
    int Asked;
    const char16_t* Language;
  } const cases[] = {{u"", 1, u"German"}, {u"/AUTO", 0, u"English"}, {u"/SILENT", 1, u"German"}};
  for (const auto& c : cases) {
    asked = 0;
    TInstallerResources& resources = Make(c.CommandLine).Resources();
    resources.LoadLanguage(dialog);
    EXPECT_EQ(asked, c.Asked) << uxl::text::ToUtf8(c.CommandLine);
    EXPECT_EQ(resources.LanguageName(), c.Language) << uxl::text::ToUtf8(c.CommandLine);
  }
}

TEST_F(EngineResources, TextsExpandVariablesInOrder) {
  // The /AUTO value keeps a literal $TEMP, so the destination itself carries a variable name into
  // the expansion.
  TInstaller& installer = Make(u"/AUTO=C:\\Dest$TEMP");
  TInstallerResources& resources = installer.Resources();
  const std::u16string temp = uxl::GetTempFolder();
  // $DEST brings "$TEMP", which the later step expands.
  EXPECT_EQ(resources.ExpandVariables(u"[$DEST]"), u"[C:\\Dest" + temp + u"\\]");

  installer.SetDestPath(u"C:\\Dest");
  // $LINK brings "$NAME" (expanded later) and "$DEST" (whose step has passed).
  const std::u16string link = u"https://vesk.test/Vesk Test/$DEST";
  EXPECT_EQ(resources.GetText(u"Common", u"Vars"),
            u"C:\\Dest\\|" + temp + u"|" + link + u"|Vesk Test|5.10, 2024-05-01|" + resources.DesktopDir() +
                u"|" + resources.StartMenuDir() + u"|" + resources.ProgramFilesDir());
  EXPECT_EQ(resources.DesktopDir(), uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
  EXPECT_EQ(resources.StartMenuDir(), uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS));
  for (const std::u16string* folder :
       {&resources.DesktopDir(), &resources.StartMenuDir(), &resources.ProgramFilesDir()})
    EXPECT_TRUE(folder->ends_with(u"\\")) << uxl::text::ToUtf8(*folder);

  // Case-sensitive names; a longer word starting with a name still has it replaced.
  EXPECT_EQ(resources.GetText(u"Common", u"Case"), u"$dest $Name Vesk TestS");
  EXPECT_EQ(resources.GetText(u"Common", u"Lines"), u"First line\r\nSecond line");
  EXPECT_EQ(resources.GetText(u"Common", u"NoSuchKey"), u"");
  EXPECT_EQ(resources.GetText(u"NoSuchSection", u"A1"), u"");
  // The argument's "%s" is inserted as plain text, not read as a format code.
  EXPECT_EQ(installer.ExtractHelper().FormatText(u"E3", {u"C:\\100%s\\"}),
            u"The folder C:\\100%s\\ could not be created.");
  // Before any destination is chosen $DEST is empty.
  ProductSetup.DefaultPath = u"";
  EXPECT_EQ(Make().Resources().ExpandVariables(u"[$DEST]"), u"[]");
}

// ExpandPath cleans each part of the path. It trims leading spaces and trailing spaces and dots,
// turns " into ', drops <>*:?|/, collapses repeated backslashes and cuts a part of 300 characters
// to 255. It keeps the leading double backslash of a share path. $DEST brings its trailing
// backslash with it.
TEST_F(EngineResources, ExpandPathCleansEveryPart) {
  TInstaller& installer = Make(u"/AUTO=C:\\Dest");
  struct {
    std::u16string Path;
    std::u16string Expected;
  } const cases[] = {
      {u"$DEST\\Docs\\Readme.txt", u"C:\\Dest\\Docs\\Readme.txt"},
      {u"$DEST\\new\\notes.txt", u"C:\\Dest\\new\\notes.txt"},
      {u"$DEST", u"C:\\Dest\\"},
      {u"C:\\  lead\\trail. . \\q\"uote\\bad<>*:?|/chars\\", u"C:\\lead\\trail\\q'uote\\badchars\\"},
      {u"C:\\a\\\\\\b", u"C:\\a\\b"},
      {u"\\\\server\\share\\x.txt", u"\\\\server\\share\\x.txt"},
      {u"C:\\" + std::u16string(300, u'x') + u"\\y", u"C:\\" + std::u16string(255, u'x') + u"\\y"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(installer.Resources().ExpandPath(c.Path), c.Expected) << uxl::text::ToUtf8(c.Path);
}

// The destination is moved to the scratch folder after Make. Every file-in-use question is
// recorded and answered Ignore, so an empty Questions shows none was put.
class EngineExtractTargets : public TEngineTest {
 protected:
  void SetUp() override {
    TEngineTest::SetUp();
    TInstaller& installer = Make(u"/AUTO=C:\\VeskDest");
    installer.SetDestPath(Scratch.Path());
    installer.ExtractHelper().AskFileInUse = [this](const std::u16string& question) {
      Questions.push_back(question);
      return IDIGNORE;
    };
  }
  // Component 0 gives Readme.txt from the product package, and component 1 gives "Docs\Setup
  // only.txt" from the setup package.
  void Extract(int component) {
    Installer_->ExtractHelper().ExtractFile(*Installer_->Resources().Script().Components.Items(component));
  }

  vesk_test::ScratchDir Scratch;
  std::vector<std::u16string> Questions;
};

TEST_F(EngineExtractTargets, WritesFilesAndTheirFolders) {
  Extract(0);
  Extract(1);  // named by its entry's value, from the setup package, in a new folder
  EXPECT_EQ(FileText(Scratch / u"Readme.txt"), ProductReadme);
  EXPECT_EQ(FileText(Scratch / u"Docs\\Setup only.txt"), "Only in the setup package.\n");
  // A longer old file shows that extraction truncates the target rather than overwriting only its
  // start.
  vesk_test::WriteFileBytes(Scratch / u"Readme.txt",
                            "a longer text than the packaged one, to be truncated\n");
  Extract(0);
  EXPECT_EQ(FileText(Scratch / u"Readme.txt"), ProductReadme);
  EXPECT_TRUE(Questions.empty());
}

// The run's journal tells a replaced file from a new one: undone, the run
// removes only what it made.
TEST_F(EngineExtractTargets, TheJournalKnowsWhichFilesWereThereBefore) {
  vesk_test::WriteFileBytes(Scratch / u"Readme.txt", "there before the run\n");
  Extract(0);
  Extract(1);
  std::map<std::u16string, bool> existed;
  // The journal lists each file the run wrote, with whether it existed before.
  for (const TJournalFile& file : RunJournal()->Files()) existed[file.Path] = file.ExistedBefore;
  EXPECT_EQ(existed, (std::map<std::u16string, bool>{{Scratch / u"Readme.txt", true},
                                                     {Scratch / u"Docs\\Setup only.txt", false}}));
}

// A locked target that already has the packaged bytes is neither backed up nor asked about. The
// probe confirms the lock really blocks writing.
TEST_F(EngineExtractTargets, LockedTargetWithEqualContentIsLeftAlone) {
  const std::u16string target = Scratch / u"Readme.txt";
  vesk_test::WriteFileBytes(target, ProductReadme);
  uxl::win::UniqueFile lock = HoldOpen(target, FILE_SHARE_READ);
  std::unique_ptr<uxl::TStream> probe;
  ASSERT_FALSE(uxl::CreateFileForWriting(target, probe));  // the lock holds
  Extract(0);
  EXPECT_FALSE(uxl::FileExists(target + u".bak"));
  EXPECT_TRUE(Questions.empty());
  lock.reset();
  EXPECT_EQ(FileText(target), ProductReadme);
}

// FILE_SHARE_DELETE lets the locked file be renamed to .bak, so a new file takes its place without
// a question.
TEST_F(EngineExtractTargets, LockedTargetWithOtherContentIsMovedAsideAndRewritten) {
  const std::u16string target = Scratch / u"Readme.txt";
  vesk_test::WriteFileBytes(target, "old content\n");
  uxl::win::UniqueFile lock = HoldOpen(target, FILE_SHARE_READ | FILE_SHARE_DELETE);
  Extract(0);
  EXPECT_TRUE(Questions.empty());
  lock.reset();
  EXPECT_EQ(FileText(target), ProductReadme);
  EXPECT_EQ(FileText(target + u".bak"), "old content\n");
}

// An existing .bak is never overwritten, so the file cannot be moved aside and the user is asked.
// Ignore then leaves both files as they were.
TEST_F(EngineExtractTargets, ExistingBackupIsKeptAndTheUserIsAsked) {
  const std::u16string target = Scratch / u"Readme.txt";
  vesk_test::WriteFileBytes(target, "old content\n");
  vesk_test::WriteFileBytes(target + u".bak", "older content\n");
  uxl::win::UniqueFile lock = HoldOpen(target, FILE_SHARE_READ | FILE_SHARE_DELETE);
  Extract(0);  // Ignore: skipped
  lock.reset();
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0],
            u"The file " + target + u" is in use.\r\nClose the program that uses it and press Retry.");
  EXPECT_EQ(FileText(target), "old content\n");
  EXPECT_EQ(FileText(target + u".bak"), "older content\n");
}

// A file named Docs blocks the folder and the first extraction throws. The failure is not
// remembered: once the file is gone, the next extraction makes the folder.
TEST_F(EngineExtractTargets, FolderThatCouldNotBeMadeIsTriedAgainForTheNextFile) {
  const std::u16string blocker = Scratch / u"Docs";
  vesk_test::WriteFileBytes(blocker, "a file where the folder belongs");
  EXPECT_THROW(Extract(1), EInstallerInstallError);
  ASSERT_TRUE(uxl::DeleteFile(blocker));
  Extract(1);
  EXPECT_EQ(FileText(Scratch / u"Docs\\Setup only.txt"), "Only in the setup package.\n");
}

// Because "file" is a file, nothing can be made under it. The message names the full requested
// folder with its trailing backslash.
TEST_F(EngineExtractTargets, FolderThatCannotBeMadeIsAnInstallError) {
  vesk_test::WriteFileBytes(Scratch / u"file", "x");
  const std::u16string folder = Scratch / u"file\\sub\\";
  try {
    Installer_->ExtractHelper().ForceDirectory(folder);
    FAIL() << "no error";
  } catch (const EInstallerInstallError& e) {
    EXPECT_EQ(e.Message(), u"The folder " + folder + u" could not be created.");
  }
}

// The product package opened through OpenProduct on the resources' worker:
// the test program's own, once the test lets it, or a damaged one.
class ProductUnpacking : public ::testing::Test {
 protected:
  // Released ends Unpacking. Told counts calls to the callback the resources were given. Stopped
  // records that the progress callback threw.
  std::atomic<bool> Released{false};
  std::atomic<int> Told{0};
  std::atomic<bool> Stopped{false};

  // A decode that goes on until the test releases it, or for 10 s so that a
  // test that fails cannot hang; it hears its progress as a decode does.
  void Unpacking(const TLzmaProgress& progress) {
    // Each round reports its index through the callback. A throw from it is noted in Stopped and
    // passed on so the opener ends.
    for (int i = 0; i < 10000 && !Released; ++i) {
      try {
        progress(static_cast<uint64_t>(i));
      } catch (...) {
        Stopped = true;
        throw;
      }
      ::Sleep(1);
    }
  }
  // Waits in Unpacking, then reads the PRODUCT resource of the test program itself, handing the
  // same progress callback to the reader.
  TInstallerResources::TProductOpener HeldBack() {
    return [this](const TLzmaProgress& progress) {
      Unpacking(progress);
      return std::make_unique<TSetupPackageReader>(::GetModuleHandleW(nullptr), u"PRODUCT", progress);
    };
  }
  std::function<void()> Tell() {
    return [this] { ++Told; };
  }
  // Waits up to about 5 s for the callback, then requires exactly one call.
  bool ToldOnce() {
    for (int i = 0; i < 5000 && Told == 0; ++i) ::Sleep(1);
    return Told == 1;
  }
};

// The script, languages and licence come from the setup package, so they are ready while the
// product is held back, and nobody has been told yet.
TEST_F(ProductUnpacking, TheSetupsOwnFilesDoNotWaitWhatNeedsTheProductDoes) {
  TInstallerResources resources(Tell(), HeldBack());
  EXPECT_EQ(resources.Script().GetSetting(u"ProductName"), u"Vesk Test");
  EXPECT_EQ(resources.Languages().Count(), 4);
  resources.LoadLanguage(u"German.lng");
  EXPECT_EQ(resources.GetLanguageFamily(), u"DE");
  EXPECT_EQ(ReadAll(*resources.GetLicenseStream()), "{\\rtf1 Licence of the engine tests.}\n");
  EXPECT_FALSE(resources.ProductDone());
  EXPECT_EQ(Told, 0);

  // Another thread that needs a product file waits for it, then has the product's copy.
  auto shared = std::async(std::launch::async, [&] { return ReadAll(*resources.OpenFile(u"Shared.txt")); });
  // After 200 ms the product file is still not delivered, which shows OpenFile blocks until the
  // product is open.
  EXPECT_EQ(shared.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  Released = true;
  EXPECT_EQ(shared.get(), ProductShared);
  EXPECT_TRUE(resources.ProductDone());
  EXPECT_EQ(resources.ProductError(), nullptr);
  EXPECT_TRUE(ToldOnce());
}

// WaitForProduct keeps serving this thread's window messages. Only the WM_USER handler releases
// the decode, so the wait can end only because the message was served during it.
TEST_F(ProductUnpacking, TheThreadOfTheWindowsServesThemWhileItWaits) {
  TInstallerResources resources(Tell(), HeldBack());
  bool servedWhileUnpacking = false;
  const uxl::win::UniqueWindow window = uxl::CreateUtilityWindow(
      u"TProductUnpackingTest", u"", true, [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_USER) return false;
        servedWhileUnpacking = !resources.ProductDone();
        Released = true;
        result = 0;
        return true;
      });
  ::PostMessageW(window.get(), WM_USER, 0, 0);
  resources.WaitForProduct();
  EXPECT_TRUE(servedWhileUnpacking);
  EXPECT_TRUE(resources.ProductPackage().Exists(u"Shared.txt"));
}

// The opener fails once released. OpenSetupFile, called before that, still reads from the setup
// package. The kept error then reaches every need below, and the callback is still called once.
TEST_F(ProductUnpacking, ADamagedProductIsRaisedToEveryoneWhoNeedsIt) {
  TInstallerResources resources(Tell(),
                                [&](const TLzmaProgress& progress) -> std::unique_ptr<TSetupPackageReader> {
                                  Unpacking(progress);
                                  throw ESetupPackageReadError();
                                });
  EXPECT_EQ(ReadAll(*resources.OpenSetupFile(u"SetupOnly.txt")), "Only in the setup package.\n");
  auto waiting = std::async(std::launch::async, [&] { resources.WaitForProduct(); });
  Released = true;
  const std::vector<std::pair<const char*, std::function<void()>>> needs = {
      {"another thread", [&] { waiting.get(); }},
      {"this thread", [&] { resources.WaitForProduct(); }},
      {"a product file", [&] { resources.OpenFile(u"Shared.txt"); }},
      // The product comes first: without it no file can be looked up.
      {"a file of the setup package", [&] { resources.OpenFileView(u"SetupOnly.txt"); }},
  };
  for (const auto& [name, need] : needs) {
    SCOPED_TRACE(name);
    try {
      need();
      ADD_FAILURE() << "no error";
    } catch (const ESetupPackageReadError& e) {
      EXPECT_EQ(e.Message(), u"Package was corrupted");
    }
  }
  EXPECT_NE(resources.ProductError(), nullptr);
  EXPECT_TRUE(ToldOnce());
}

// A window closed or a run ended while the product still unpacks: the
// resources end the unpacking rather than wait for the rest of it.
TEST_F(ProductUnpacking, FreeingTheResourcesEndsTheUnpacking) {
  const auto started = std::chrono::steady_clock::now();
  {
    TInstallerResources resources(Tell(), HeldBack());
    EXPECT_FALSE(resources.WaitForProduct(std::chrono::milliseconds(50)));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(Stopped);
  EXPECT_TRUE(ToldOnce());
}

}  // namespace
}  // namespace engine_test
