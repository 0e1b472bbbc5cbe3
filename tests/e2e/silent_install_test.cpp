#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/e2e/launcher_support.h"

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {
namespace {

// The sample setup installed silently, as a deployment tool runs it. The
// product registers itself as "Vesk" and puts one file under Program Files'
// "Common Files": both are cleared before and after every test.
class SilentInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    Clean();
  }
  void TearDown() override { Clean(); }
  void Clean() {
    DeleteUninstallEntry(u"Vesk");
    RemoveTree(CommonFiles());
    RemoveTree(DefaultFolder());
  }

  static std::u16string ProgramFiles() { return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES); }
  static std::u16string CommonFiles() { return ProgramFiles() + u"Common Files\\Vesk\\"; }
  static std::u16string DefaultFolder() { return ProgramFiles() + u"Vesk\\"; }

  int64_t Install(std::u16string_view switches, std::u16string_view folder) {
    std::u16string parameters = u"/AUTO";
    // Without its trailing backslash, which would escape the closing quote.
    if (!folder.empty()) parameters += u"=\"" + std::u16string(folder.substr(0, folder.size() - 1)) + u"\"";
    return RunSetup(Setup, parameters + u" " + std::u16string(switches));
  }

  // Every component of the family with the bytes it has in the packages,
  // none of the other family's, and the uninstaller beside them.
  void ExpectFamilyInstalled(const std::u16string& folder, std::u16string_view family) {
    struct Component {
      std::u16string Target;
      std::u16string Package;
    };
    const std::u16string readme = family == u"RU" ? u"Docs\\ReadMe.ru.txt" : u"Docs\\ReadMe.en.txt";
    const std::vector<Component> components = {
        {folder + u"Vesk.exe", u"Vesk.exe"},
        {folder + u"Elevator.exe", u"Elevator.exe"},
        {folder + u"Media\\Sample.wav", u"Media\\Sample.wav"},
        {folder + u"Media\\Sample.m3u", u"Media\\Sample.m3u"},
        {folder + u"Docs\\ReadMe.txt", readme},
        {CommonFiles() + u"Sample.m3u", u"Media\\Sample.m3u"},
    };
    for (const Component& c : components) {
      const std::vector<uint8_t> packaged = PackagedFile(Setup, u"PRODUCT", c.Package);
      EXPECT_FALSE(packaged.empty()) << uxl::text::ToUtf8(c.Package);
      EXPECT_EQ(FileBytes(c.Target), packaged) << uxl::text::ToUtf8(c.Target);
    }
    EXPECT_EQ(FileBytes(folder + u"Uninstall.exe"), FileBytes(Setup));
    EXPECT_TRUE(uxl::FileExists(folder + u"Uninstall.dat"));
  }

  // Shared: the folder held files that may not be the product's.
  std::u16string ExpectedRecord(bool shared = false) const {
    return u"0=Vesk.exe\r\nCount=8\r\n1=Elevator.exe\r\n2=Media\\Sample.wav\r\n3=Media\\Sample.m3u\r\n"
           u"4=Docs\\ReadMe.txt\r\n5=" +
           CommonFiles() + u"Sample.m3u\r\n6=Uninstall.dat\r\n7=Uninstall.exe\r\n" +
           (shared ? u"SharedFolder=1\r\n" : u"") + u"Product=Vesk\r\n";
  }

  // "Vesk.ini" of the folder says how and what was installed.
  static void ExpectConfig(const std::u16string& folder, std::u16string_view userMode,
                           std::u16string_view language) {
    uxl::TUXLIniFile config(folder + u"Vesk.ini");
    EXPECT_EQ(config.ReadSectionText(u"System"), u"UserMode=" + std::u16string(userMode) +
                                                     u"\r\nDefaultLang=" + std::u16string(language) +
                                                     u".lng\r\nVersion=5100\r\n");
  }

  std::u16string Setup;
  vesk_test::ScratchDir Scratch;
};

TEST_F(SilentInstall, InstallsTheEnglishFamilyRecordsItAndRegisters) {
  const std::u16string folder = Scratch / u"Vesk Player\\";
  ASSERT_EQ(Install(u"/SILENT", folder), 0);

  ExpectFamilyInstalled(folder, u"EN");
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord());
  ExpectConfig(folder, u"1", u"English");

  struct Expected {
    const char16_t* Name;
    uint32_t Type;
    std::u16string Text;
    uint32_t Number;
  };
  const std::u16string uninstaller = folder + u"Uninstall.exe";
  const Expected values[] = {
      {u"DisplayName", REG_SZ, u"Vesk", 0},
      {u"DisplayVersion", REG_SZ, u"5.10.0.5100", 0},
      {u"Publisher", REG_SZ, u"Vesk Media Software", 0},
      {u"URLInfoAbout", REG_SZ, u"https://vesk.example.org/", 0},
      {u"UninstallString", REG_SZ, u"\"" + uninstaller + u"\"", 0},
      {u"QuietUninstallString", REG_SZ, u"\"" + uninstaller + u"\" /AUTO /SILENT", 0},
      {u"DisplayIcon", REG_SZ, uninstaller, 0},
      {u"InstallPath", REG_SZ, folder, 0},
      {u"InstallLocation", REG_SZ, folder, 0},
      {u"InstallDate", REG_SZ, Today(), 0},
      {u"NoModify", REG_DWORD, u"", 1},
      {u"NoRepair", REG_DWORD, u"", 1},
  };
  for (const Expected& e : values) {
    const TRegValue value = UninstallValue(u"Vesk", e.Name);
    EXPECT_EQ(value.Type, e.Type) << uxl::text::ToUtf8(e.Name);
    EXPECT_EQ(value.Text, e.Text) << uxl::text::ToUtf8(e.Name);
    EXPECT_EQ(value.Number, e.Number) << uxl::text::ToUtf8(e.Name);
  }
  // The recorded files in KiB, as the system's list shows them.
  const auto record = UninstallRecord(folder);
  uint64_t bytes = 0;
  for (int i = 0; i < record->ReadInteger(u"Uninstall", u"Count", 0); ++i) {
    const std::u16string entry = record->ReadString(u"Uninstall", uxl::IntToStr(i), u"");
    bytes += FileBytes(entry.size() > 1 && entry[1] == u':' ? entry : folder + entry).size();
  }
  const TRegValue size = UninstallValue(u"Vesk", u"EstimatedSize");
  EXPECT_EQ(size.Type, static_cast<uint32_t>(REG_DWORD));
  EXPECT_EQ(size.Number, (bytes + 1023) / 1024);
}

TEST_F(SilentInstall, PortableWritesNoRegistryEntry) {
  const std::u16string folder = Scratch / u"Portable\\";
  ASSERT_EQ(Install(u"/PORTABLE /SILENT", folder), 0);
  ExpectFamilyInstalled(folder, u"EN");
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord());
  ExpectConfig(folder, u"0", u"English");
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
}

TEST_F(SilentInstall, WithoutAFolderInstallsIntoProgramFiles) {
  ASSERT_EQ(Install(u"/SILENT", u""), 0);
  ExpectFamilyInstalled(DefaultFolder(), u"EN");
  EXPECT_EQ(UninstallValue(u"Vesk", u"InstallPath").Text, DefaultFolder());
}

TEST_F(SilentInstall, ASecondInstallReplacesTheUninstallerAndItsRecord) {
  const std::u16string folder = Scratch / u"Vesk\\";
  ASSERT_EQ(Install(u"/SILENT", folder), 0);
  vesk_test::WriteFileBytes(folder + u"Uninstall.exe", "not the uninstaller");
  vesk_test::WriteFileBytes(folder + u"Uninstall.dat", "not the record");
  ASSERT_EQ(Install(u"/SILENT", folder), 0);
  ExpectFamilyInstalled(folder, u"EN");
  // A record that cannot be read proves nothing: the files there may be
  // anyone's, and the new record says so.
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord(true));
}

// A deployment tool's runs: switches quoted whole, the language chosen on the
// command line, the switch list, one run at a time and the log.

TEST_F(SilentInstall, SwitchesQuotedWholeAreReadAsSwitches) {
  // What a launcher that quotes each argument with a blank in it passes
  // (wine64 started from Linux with "/AUTO=C:\Program Files\Vesk Test" does).
  const std::u16string folder = ProgramFiles() + u"Vesk Test\\";
  RemoveTree(folder);
  EXPECT_EQ(RunSetup(Setup, u"\"/AUTO=" + folder.substr(0, folder.size() - 1) + u"\" \"/SILENT\""), 0);
  ExpectFamilyInstalled(folder, u"EN");
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord());

  // The uninstaller reads them the same way.
  EXPECT_EQ(RunSetup(folder + u"Uninstall.exe", u"\"/AUTO\" \"/SILENT\" \"/PATH=" + folder + u"\""), 0);
  EXPECT_FALSE(uxl::FileExists(folder + u"Vesk.exe"));
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
  RemoveTree(folder);
}

TEST_F(SilentInstall, LangChoosesTheLanguageAndAnUnknownOneIsRefused) {
  const std::u16string folder = Scratch / u"Vesk\\";
  ASSERT_EQ(Install(u"/LANG=russian /SILENT", folder), 0);
  ExpectFamilyInstalled(folder, u"RU");
  ExpectConfig(folder, u"1", u"Russian");
  RemoveTree(folder);
  DeleteUninstallEntry(u"Vesk");

  const std::u16string refused = Scratch / u"Klingon\\";
  EXPECT_EQ(Install(u"/LANG=Klingon /SILENT", refused), 1639);
  EXPECT_FALSE(uxl::DirectoryExists(refused));
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
}

// A switch given twice is the caller's mistake: which value was meant is not
// the setup's to guess, so nothing is touched; the same value twice is no conflict.
TEST_F(SilentInstall, ASwitchGivenTwiceWithDifferentValuesIsRefused) {
  const std::u16string folder = Scratch / u"Twice\\";
  for (const auto* switches : {u"/LANG=Russian /LANG=Klingon /SILENT", u"/LANG=Russian /LANG=English /SILENT",
                               u"/SILENT /AUTO=\"C:\\Elsewhere\""}) {
    SCOPED_TRACE(uxl::text::ToUtf8(switches));
    EXPECT_EQ(Install(switches, folder), 1639);
    EXPECT_FALSE(uxl::DirectoryExists(folder));
    EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
  }
  // A package manager writes its silent switches, then its folder: the folder counts.
  const std::u16string managed = Scratch / u"Managed\\";
  EXPECT_EQ(RunSetup(Setup, u"/AUTO /SILENT /AUTO=" + QuotedFolder(managed)), 0);
  EXPECT_TRUE(uxl::FileExists(managed + u"Vesk.exe"));
  EXPECT_EQ(RunSetup(managed + u"Uninstall.exe", u"/AUTO /SILENT /PATH=" + QuotedFolder(managed)), 0);
  EXPECT_EQ(Install(u"/LANG=Russian /SILENT /LANG=russian", folder), 0);
  ExpectConfig(folder, u"1", u"Russian");
}

// A log named without a folder goes beside where the setup was started, and
// the log says where it is.
TEST_F(SilentInstall, ARelativeLogIsMadeFullAgainstTheStartingFolder) {
  const std::u16string folder = Scratch / u"Logged\\";
  const TRun run =
      RunProgram(Setup, u"/AUTO=" + QuotedFolder(folder) + u" /SILENT /LOG=run.log", Scratch.Path());
  ASSERT_EQ(run.ExitCode, 0);
  const std::vector<uint8_t> bytes = FileBytes(Scratch / u"run.log");
  const std::string log(bytes.begin(), bytes.end());
  const std::string line = "Log file: " + uxl::text::ToUtf8(Scratch / u"run.log");
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_LT(log.find(line), log.find("Product:")) << "among the first lines";
}

// The program's output to the handles it was given, and its exit code.
std::pair<int64_t, std::string> RunCapturingOutput(const std::u16string& exe,
                                                   std::u16string_view parameters) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {-1, ""};
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdOutput = writeEnd;
  start.hStdError = writeEnd;
  std::u16string commandLine = u"\"" + exe + u"\" " + std::u16string(parameters);
  PROCESS_INFORMATION process{};
  const BOOL started = ::CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(commandLine.data()), nullptr,
                                        nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
  ::CloseHandle(writeEnd);
  std::string output;
  int64_t exitCode = -1;
  if (started) {
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0)
      output.append(buffer, read);
    if (::WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0) {
      DWORD code = 0;
      ::GetExitCodeProcess(process.hProcess, &code);
      exitCode = code;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  }
  ::CloseHandle(readEnd);
  return {exitCode, output};
}

TEST_F(SilentInstall, HelpListsEverySwitchAndTheExitCodesAndDoesNothingElse) {
  for (const char16_t* help : {u"/?", u"/HELP"}) {
    const auto [exitCode, output] = RunCapturingOutput(Setup, std::u16string(help) + u" /AUTO /SILENT");
    EXPECT_EQ(exitCode, 0);
    for (const char* line :
         {"/AUTO", "/SILENT", "/PORTABLE", "/UPDATE", "/NOBACKUP", "/RUN", "/LANG=", "/LOG=", "/HELP",
          "\r\n0  ", "\r\n1  ", "\r\n1602  ", "\r\n1223  ", "\r\n1618  ", "\r\n1639  ", "\r\n3010  "})
      EXPECT_NE(output.find(line), std::string::npos) << line << " missing in:\n" << output;
    EXPECT_FALSE(uxl::DirectoryExists(DefaultFolder()));
  }
}

constexpr std::string_view AnotherRunLine =
    "Error: Another setup or uninstaller of Vesk is running. Wait until it has ended, then start this one "
    "again.";

TEST_F(SilentInstall, OneRunAtATime) {
  const std::u16string folder = Scratch / u"Vesk\\";
  const std::u16string commandLine =
      u"\"" + Setup + u"\" /AUTO=\"" + folder.substr(0, folder.size() - 1) + u"\" /SILENT";
  const auto logged = [&](const std::u16string& log) { return commandLine + u" /LOG=\"" + log + u"\""; };
  {
    // Another run holds the lock, from another destination too: nothing is
    // touched, and the log (which that run may be writing) is added to.
    const faults::THeldRunLock other(u"Vesk");
    ASSERT_TRUE(other);
    const std::u16string log = Scratch / u"shared.log";
    vesk_test::WriteFileBytes(log, "A line of the other run\r\n");
    EXPECT_EQ(faults::RunWithCommandLine(Setup, logged(log)), 1618);
    EXPECT_FALSE(uxl::DirectoryExists(folder));
    const std::string text = faults::LogText(log);
    EXPECT_TRUE(text.starts_with("A line of the other run\r\n")) << text;
    EXPECT_NE(text.find(AnotherRunLine), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Exit code: 1618\r\n")) << text;
  }
  // Two runs started together: one installs, the other ends at once and says why.
  const std::u16string logs[] = {Scratch / u"first.log", Scratch / u"second.log"};
  const faults::TStarted first = faults::Start(Setup, logged(logs[0]));
  const faults::TStarted second = faults::Start(Setup, logged(logs[1]));
  ASSERT_TRUE(first && second);
  const int64_t codes[] = {first.Wait(120000), second.Wait(120000)};
  EXPECT_TRUE((codes[0] == 0 && codes[1] == 1618) || (codes[0] == 1618 && codes[1] == 0))
      << codes[0] << " " << codes[1];
  EXPECT_NE(faults::LogText(logs[codes[0] == 0 ? 1 : 0]).find(AnotherRunLine), std::string::npos);
  ExpectFamilyInstalled(folder, u"EN");
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord());
}

TEST_F(SilentInstall, TheLogListsEveryFileAndRegistryValueAndTheExitCode) {
  const std::u16string folder = Scratch / u"Vesk\\";
  const std::u16string log = Scratch / u"New Folder\\Deep\\setup.log";
  // The log names what the run changed: earlier tests' registrations would
  // be there already, unchanged.
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, u"Software\\Vesk");
  ASSERT_EQ(Install(u"/SILENT /LOG=\"" + log + u"\"", folder), 0);
  const std::vector<uint8_t> bytes = FileBytes(log);
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());

  uxl::TUXLStringList files;
  uxl::TUXLSearch search(files);
  search.SetFolder(folder);
  search.Start(true);
  files.Add(CommonFiles() + u"Sample.m3u");
  ASSERT_GE(files.Count(), 8);
  for (int i = 0; i < files.Count(); ++i) {
    const std::string path = std::string(" ").append(uxl::text::ToUtf8(files.Strings(i)));
    EXPECT_TRUE(text.find(path + " ") != std::string::npos || text.find(path + "\r\n") != std::string::npos)
        << path << " not in:\n"
        << text;
  }

  const std::u16string key = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk";
  const uxl::win::UniqueKey entry = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, key);
  ASSERT_TRUE(entry);
  int values = 0;
  for (DWORD index = 0;; ++index, ++values) {
    wchar_t name[256];
    DWORD length = 256;
    if (::RegEnumValueW(entry.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    std::string line = "Registry value HKLM\\";
    line.append(uxl::text::ToUtf8(key)).append(" ");
    line.append(uxl::text::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(name), length)))
        .append(" = ");
    EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
  }
  EXPECT_EQ(values, 13);
  // What the integration program wrote, value by value.
  std::vector<std::string> integration;
  std::function<void(const std::u16string&)> walk = [&](const std::u16string& path) {
    const uxl::win::UniqueKey k = uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path);
    if (!k) return;
    for (DWORD index = 0;; ++index) {
      wchar_t name[256];
      DWORD length = 256;
      if (::RegEnumValueW(k.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      integration.push_back(
          "Registry value HKLM\\" + uxl::text::ToUtf8(path) + " " +
          uxl::text::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(name), length)) + " = ");
    }
    uxl::RegistryEnumKeys(HKEY_LOCAL_MACHINE, path,
                          [&](const std::u16string& sub) { walk(path + u"\\" + sub); });
  };
  walk(u"Software\\Vesk");
  EXPECT_GE(integration.size(), 3u);
  for (const auto& line : integration)
    EXPECT_NE(text.find(line), std::string::npos) << line << " not in:\n" << text;
  EXPECT_NE(text.find("Destination: " + uxl::text::ToUtf8(folder)), std::string::npos);
  EXPECT_TRUE(text.ends_with("Exit code: 0\r\n")) << text;
}

// The boxes of those runs started by hand, read as a person reads them.
VESK_DISPLAY_TEST_F(SilentInstall, TheBoxesSayWhatTheSwitchesDid) {
  const std::u16string folder = Scratch / u"Vesk";
  const std::u16string install = u"/AUTO=\"" + folder + u"\"";
  struct TCase {
    const char* Name;
    std::u16string Parameters;
    bool HoldTheRunLock;
    const char* Text;
    int64_t ExitCode;
  };
  const TCase cases[] = {
      {"help", u"/?", false, "/LOG=\"<file>\"  write a UTF-8 log", 0},
      {"unknown language", u"/LANG=Klingon " + install, false,
       "This setup has no language \"Klingon\". Languages it has: English, Russian.", 1639},
      {"another run", install, true, "Another setup or uninstaller of Vesk is running.", 1618},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<faults::THeldRunLock> other;
    if (c.HoldTheRunLock) other = std::make_unique<faults::THeldRunLock>(u"Vesk");
    const faults::TStarted run = faults::Start(Setup, u"\"" + Setup + u"\" " + c.Parameters);
    ASSERT_TRUE(run);
    const vesk_test::ui::TDialogInfo box = faults::AnswerBox(run, u"OK");
    EXPECT_EQ(uxl::text::ToUtf8(box.Caption), "Setup");
    EXPECT_NE(uxl::text::ToUtf8(box.Text).find(c.Text), std::string::npos) << uxl::text::ToUtf8(box.Text);
    EXPECT_EQ(run.Wait(30000), c.ExitCode);
    other.reset();
    EXPECT_FALSE(uxl::DirectoryExists(folder));
  }
}

// The same refusals in silent runs, as a deployment tool makes them, often
// with nobody at the screen: no window at all, the reason in the log.
VESK_DISPLAY_TEST_F(SilentInstall, SilentRunsShowNoWindowAndLogWhy) {
  const std::u16string folder = Scratch / u"Vesk\\";
  const std::u16string log = Scratch / u"run.log";
  const auto installLogging = [&](const std::u16string& logFile) {
    return u"\"" + Setup + u"\" /AUTO=" + QuotedFolder(folder) + u" /SILENT /LOG=\"" + logFile + u"\"";
  };
  const std::u16string install = installLogging(log);
  struct TCase {
    const char* Name;
    std::u16string CommandLine;
    bool HoldTheRunLock;
    std::string LogLine;  // empty: no log asked for
    int64_t ExitCode;
  };
  const TCase cases[] = {
      {"help", u"\"" + Setup + u"\" /? /AUTO /SILENT", false, "", 0},
      {"unknown language", install + u" /LANG=Klingon", false,
       "Error: This setup has no language \"Klingon\". Languages it has: English, Russian.", 1639},
      {"another run", install, true, std::string(AnotherRunLine), 1618},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    uxl::DeleteFile(log);
    std::unique_ptr<faults::THeldRunLock> other;
    if (c.HoldTheRunLock) other = std::make_unique<faults::THeldRunLock>(u"Vesk");
    const faults::TStarted run = faults::Start(Setup, c.CommandLine);
    ASSERT_TRUE(run);
    EXPECT_EQ(faults::WaitShowingNoWindow({&run}, 60000), std::vector<int64_t>{c.ExitCode});
    if (!c.LogLine.empty()) {
      const std::string text = faults::LogText(log);
      EXPECT_NE(text.find(c.LogLine), std::string::npos) << text;
      EXPECT_EQ(text.find("Setup box"), std::string::npos) << text;
    }
    EXPECT_FALSE(uxl::DirectoryExists(folder));
  }

  // Two runs of the player started together: one installs, the other is
  // refused; neither shows anything. (Each with a log of its own: the one
  // that wins makes its log anew.)
  const std::u16string second = Scratch / u"second.log";
  const faults::TStarted runs[] = {faults::Start(Setup, install),
                                   faults::Start(Setup, installLogging(second))};
  ASSERT_TRUE(runs[0] && runs[1]);
  const std::vector<int64_t> codes = faults::WaitShowingNoWindow({&runs[0], &runs[1]}, 120000);
  EXPECT_TRUE(codes == (std::vector<int64_t>{0, 1618}) || codes == (std::vector<int64_t>{1618, 0}));
  const std::string refused = faults::LogText(codes[0] == 1618 ? log : second);
  EXPECT_NE(refused.find(AnotherRunLine), std::string::npos) << refused;
  ExpectFamilyInstalled(folder, u"EN");
}

// Run by its own ctest entry, whose Wine processes get a Russian locale
// (LANG, LC_ALL): Wine reports the user's interface language from it.
class RussianSilentInstall : public SilentInstall {};

TEST_F(RussianSilentInstall, ARussianInterfaceInstallsTheRussianFamily) {
  ASSERT_EQ(::GetUserDefaultUILanguage(), 1049)
      << "needs LANG=ru_RU.UTF-8 (the ctest entry e2e_russian_tests)";
  const std::u16string folder = Scratch / u"Vesk\\";
  ASSERT_EQ(Install(u"/SILENT", folder), 0);
  ExpectFamilyInstalled(folder, u"RU");
  EXPECT_EQ(UninstallRecord(folder)->ReadSectionText(u"Uninstall"), ExpectedRecord());
  ExpectConfig(folder, u"1", u"Russian");
  EXPECT_EQ(UninstallValue(u"Vesk", u"DisplayName").Text, u"Vesk");
}

}  // namespace
}  // namespace e2e
