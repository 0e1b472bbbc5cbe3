// The sample setup as the built VeskSetup.exe carries it, and the sample
// product's programs started for real.

#include "installer/package/reader.h"
#include "installer/script/installer_script.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/memory_stream.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

using uxl::win::W;

// A build-tree path as the program under Wine sees it.
std::u16string WinePath(std::string_view unixPath) {
  // The result is an absolute Wine path: "/b/x.exe" becomes "Z:\b\x.exe".
  std::u16string path = u"Z:";
  for (char c : unixPath) path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return path;
}

const std::u16string kSetupExe = WinePath(VESK_SAMPLE_SETUP_EXE);
const std::u16string kVeskExe = WinePath(VESK_SAMPLE_VESK_EXE);
const std::u16string kElevatorExe = WinePath(VESK_SAMPLE_ELEVATOR_EXE);

// On failure, the returned pointer stays empty and the test is marked failed with the name;
// callers then dereference the result.
std::unique_ptr<uxl::TMemoryStream> Extract(const installer::TSetupPackageReader& package,
                                            std::u16string_view name) {
  std::unique_ptr<uxl::TMemoryStream> stream;
  EXPECT_TRUE(package.Extract(name, stream)) << std::string(name.begin(), name.end());
  return stream;
}

std::string Narrow(std::u16string_view s) {
  std::string result;
  // Used only for failure messages. Each non-ASCII unit, such as Cyrillic text, prints as '?'.
  for (char16_t c : s) result += c < 128 ? static_cast<char>(c) : '?';
  return result;
}

int CountOf(std::u16string_view text, std::u16string_view part) {
  int n = 0;
  // Counts non-overlapping occurrences, because the search resumes after each match. "%s%s" holds
  // "%" twice, and "aaa" holds "aa" once.
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The packages read back from VeskSetup.exe, loaded as a data file.
class SampleSetup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Loaded as data and image resource, so the packages can be read from VeskSetup.exe without
    // running any of its code.
    Module = new uxl::win::UniqueModule(
        ::LoadLibraryExW(W(kSetupExe), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(*Module) << Narrow(kSetupExe);
    // Both readers work on the module's handle, which is why they are deleted before the module in
    // TearDownTestSuite.
    Setup = new installer::TSetupPackageReader(Module->get(), u"SETUP");
    Product = new installer::TSetupPackageReader(Module->get(), u"PRODUCT");
  }
  static void TearDownTestSuite() {
    delete Product;
    delete Setup;
    delete Module;
  }

  // Reads an INI-format file, such as a .lng translation, from the SETUP package.
  static std::unique_ptr<uxl::TUXLIniFile> LoadIni(std::u16string_view name) {
    auto ini = std::make_unique<uxl::TUXLIniFile>();
    ini->LoadFromStream(*Extract(*Setup, name));
    return ini;
  }
  // True when either package holds the name; PRODUCT is checked first.
  static bool InPackages(std::u16string_view name) { return Product->Exists(name) || Setup->Exists(name); }

  static inline uxl::win::UniqueModule* Module = nullptr;
  static inline installer::TSetupPackageReader* Setup = nullptr;
  static inline installer::TSetupPackageReader* Product = nullptr;
};

TEST_F(SampleSetup, ScriptHasEveryPartAndTheProductSettings) {
  installer::TInstallerScript script;
  script.LoadFromStream(*Extract(*Setup, u"Install.xml"));

  EXPECT_EQ(u"Vesk", script.GetSetting(u"ProductName"));
  // Above the updatable range 3500..5099: this is the version updates go to.
  EXPECT_EQ(u"5100", script.GetSetting(u"ProductVersionId"));
  // Each of these settings must merely be present with some text; their values are not checked.
  for (const auto* name : {u"Publisher", u"ProductVersion", u"ProductVersionNo", u"BuildDate", u"HomePage"})
    EXPECT_FALSE(script.GetSetting(name).empty()) << Narrow(name);

  // Common files, one file per language family, one outside the destination.
  int common = 0, english = 0, russian = 0, outside = 0;
  // A component with no LangFamily counts as common. Every component whose Name does not begin
  // with "$DEST\" counts as outside the destination.
  for (int i = 0; i < script.Components.Count(); ++i) {
    const auto* file = script.Components.Items(i);
    common += file->LangFamily.empty();
    english += file->LangFamily == u"EN";
    russian += file->LangFamily == u"RU";
    outside += !file->Name.starts_with(u"$DEST\\");
  }
  EXPECT_GE(common, 4);
  EXPECT_EQ(1, english);
  EXPECT_EQ(1, russian);
  EXPECT_EQ(1, outside);

  // ASSERT rather than EXPECT, so Items(0) is read only when exactly one action exists.
  ASSERT_EQ(1, script.Actions.Count());
  EXPECT_EQ(u"$DEST\\Vesk.exe", script.Actions.Items(0)->Name);

  bool desktop = false, startMenu = false;
  for (int i = 0; i < script.Shortcuts.Count(); ++i) {
    desktop |= script.Shortcuts.Items(i)->Name.starts_with(u"$DESKTOP\\");
    startMenu |= script.Shortcuts.Items(i)->Name.starts_with(u"$STARTMENU\\");
  }
  EXPECT_TRUE(desktop);
  EXPECT_TRUE(startMenu);

  installer::TInstallerScriptFile* license = nullptr;
  // The lowercase "ru" must find the Russian licence, so this expects Find to match the family
  // regardless of case.
  ASSERT_TRUE(script.License.Find(u"ru", license));
  EXPECT_EQ(u"License.ru.rtf", license->Name);
  ASSERT_TRUE(script.License.Find(u"EN", license));
  EXPECT_EQ(u"License.en.rtf", license->Name);
  // No licence for other families: the installer falls back to "EN".
  EXPECT_FALSE(script.License.Find(u"DE", license));
}

// A stale script that names a file the packages lack fails only at install
// time, with "Cannot locate"; catch it here.
TEST_F(SampleSetup, EveryFileTheSetupNamesIsPackaged) {
  installer::TInstallerScript script;
  script.LoadFromStream(*Extract(*Setup, u"Install.xml"));
  // Each component is looked up in the packages by its TargetName; its script Name is what the
  // failure message shows.
  for (int i = 0; i < script.Components.Count(); ++i)
    EXPECT_TRUE(InPackages(script.Components.Items(i)->TargetName()))
        << Narrow(script.Components.Items(i)->Name);
  for (int i = 0; i < script.License.Count(); ++i)
    EXPECT_TRUE(InPackages(script.License.Items(i)->Name)) << Narrow(script.License.Items(i)->Name);
  EXPECT_TRUE(Product->Exists(u"Vesk.exe"));
  EXPECT_TRUE(Product->Exists(u"Elevator.exe"));

  // Each of the four wizard images must be present and begin with the 8-byte PNG signature.
  for (const auto* image : {u"header.png", u"header_dark.png", u"wizard_light.png", u"wizard_dark.png"}) {
    ASSERT_TRUE(Setup->Exists(image)) << Narrow(image);
    const auto png = Extract(*Setup, image);
    // Guards the memcmp below from reading past a stream shorter than the signature.
    ASSERT_GE(png->GetSize(), 8);
    EXPECT_EQ(0, std::memcmp(png->Memory(), "\x89PNG\r\n\x1a\n", 8)) << Narrow(image);
  }

  uxl::TUXLStringList addons;
  addons.LoadFromStream(*Extract(*Setup, u"addons.ini"));
  // The P4 and I0 entries of addons.ini name files that must be packaged.
  EXPECT_TRUE(InPackages(addons.Values(u"P4"))) << Narrow(addons.Values(u"P4"));
  EXPECT_TRUE(InPackages(addons.Values(u"I0"))) << Narrow(addons.Values(u"I0"));
  // CL must hold exactly one "%s".
  EXPECT_EQ(1, CountOf(addons.Values(u"CL"), u"%s"));
  // These keys only need a value.
  for (const auto* key : {u"P1", u"P2", u"P3", u"L0", u"L1", u"L2"}) EXPECT_FALSE(addons.Values(key).empty());
}

TEST_F(SampleSetup, TranslationHasEverySectionAndKeyOfEnglish) {
  const auto english = LoadIni(u"English.lng");
  const auto russian = LoadIni(u"Russian.lng");
  // More than five sections, and the same number in both translations.
  ASSERT_GT(english->SectionCount(), 5);
  EXPECT_EQ(english->SectionCount(), russian->SectionCount());
  for (int s = 0; s < english->SectionCount(); ++s) {
    const std::u16string section = english->SectionNames(s);
    EXPECT_TRUE(russian->ExistsSection(section)) << Narrow(section);
    uxl::TUXLStringList keys;
    english->ReadKeys(section, keys);
    // Every English key must have a non-empty Russian value.
    for (int k = 0; k < keys.Count(); ++k) {
      // "Icon" may legitimately be empty in neither; every other text too.
      EXPECT_FALSE(russian->ReadString(section, keys.Strings(k)).empty())
          << Narrow(section) << "/" << Narrow(keys.Strings(k));
    }
    uxl::TUXLStringList russianKeys;
    russian->ReadKeys(section, russianKeys);
    // With every English key present, an equal count also means Russian has no extra keys.
    EXPECT_EQ(keys.Count(), russianKeys.Count()) << Narrow(section);
  }

  struct Header {
    uxl::TUXLIniFile* Ini;
    const char16_t* Name;
    const char16_t* Family;
    int LangId;
  };
  // 1033 and 1049 are the Windows language identifiers for English (United States) and Russian.
  for (const Header& h :
       {Header{english.get(), u"English", u"EN", 1033}, Header{russian.get(), u"Русский", u"RU", 1049}}) {
    EXPECT_EQ(h.Name, h.Ini->ReadString(u"File", u"Name"));
    EXPECT_EQ(h.Family, h.Ini->ReadString(u"File", u"Family"));
    EXPECT_EQ(h.LangId, h.Ini->ReadInteger(u"File", u"LangId", 0));
    uxl::TMemoryStream icon;
    ASSERT_TRUE(h.Ini->ReadStream(u"File", u"Icon", icon)) << Narrow(h.Family);
    // An icon file must have at least its 6-byte header plus one 16-byte directory entry, which is
    // 22 bytes.
    ASSERT_GT(icon.GetSize(), 22);
    // The header starts with a reserved zero word and type 1, which marks an icon.
    EXPECT_EQ(0, std::memcmp(icon.Memory(), "\0\0\1\0", 4)) << "not an icon file";
  }
}

// Every text the installer fetches by section and key; a missing one shows as
// an empty caption or message.
TEST_F(SampleSetup, EnglishHoldsEveryTextTheInstallerShows) {
  const auto english = LoadIni(u"English.lng");
  struct Keys {
    const char16_t* Section;
    std::initializer_list<const char16_t*> Names;
  };
  const Keys required[] = {
      {u"Common", {u"Caption",  u"bBack",      u"bNext",   u"bInstall", u"bUninstall", u"bFinish",
                   u"lBrowse",  u"lNewFolder", u"lCancel", u"lOk",      u"A1",         u"A2",
                   u"A3",       u"A4",         u"A5",      u"A6",       u"A7",         u"A8",
                   u"A9",       u"E1",         u"E2",      u"E3",       u"E4",         u"E5",
                   u"E6",       u"QM",         u"QM2",     u"QMU",      u"bStopSetup", u"bStopUninstall",
                   u"bContinue"}},
      {u"PageWelcome", {u"Title", u"Description", u"L1", u"L2"}},
      {u"PageLicense", {u"Title", u"Description", u"L1"}},
      {u"PageSetup",
       {u"Title", u"Description", u"LB1", u"Browse", u"CB1", u"CB2", u"CB3", u"CB3Hint", u"CB4", u"LB2",
        u"W1", u"W3"}},
      {u"PageIntegration",
       {u"Title", u"Description", u"LB1", u"LB2", u"CB1", u"CB2", u"CB3", u"CB4", u"CB4Hint", u"CB5"}},
      {u"PageAddons", {u"Title", u"Description", u"L0", u"L1", u"L2", u"CB1", u"CB2", u"CB3"}},
      {u"PageReadyToInstall", {u"Title", u"Description"}},
      {u"PageInstall", {u"Title", u"Description", u"L1"}},
      {u"PageFinish", {u"Title", u"Description", u"L1", u"L2", u"L3", u"E1", u"E2"}},
      {u"PageUninstallParams", {u"Title", u"Description", u"CB1", u"CB2"}},
      {u"PageUninstall", {u"Title", u"Description", u"L1"}},
      {u"PageUninstallFinish", {u"Title", u"Description", u"L1", u"L2", u"L3", u"E1", u"E2"}},
  };
  // Every listed key must exist in English with text.
  for (const auto& group : required)
    for (const auto* key : group.Names)
      EXPECT_FALSE(english->ReadString(group.Section, key).empty())
          << Narrow(group.Section) << "/" << Narrow(key);

  // The finish page captions each run action by its target name.
  installer::TInstallerScript script;
  script.LoadFromStream(*Extract(*Setup, u"Install.xml"));
  // The finish page looks up each run action's caption under its target name.
  for (int i = 0; i < script.Actions.Count(); ++i)
    EXPECT_FALSE(english->ReadString(u"PageFinish", script.Actions.Items(i)->TargetName()).empty());

  // Texts used as formats take exactly their arguments, in both languages.
  const auto russian = LoadIni(u"Russian.lng");
  struct Format {
    const char16_t* Section;
    const char16_t* Key;
    int Arguments;
  };
  for (const Format& f :
       {Format{u"Common", u"E1", 1}, Format{u"Common", u"E3", 1}, Format{u"Common", u"QM2", 1},
        Format{u"PageAddons", u"L1", 1}, Format{u"PageAddons", u"L2", 2}, Format{u"Common", u"E4", 0},
        Format{u"Common", u"QM", 0}}) {
    // Counts every '%', so each argument is taken as one '%' and "%%" would count as two. L2 must
    // have two; E4 and QM none.
    EXPECT_EQ(f.Arguments, CountOf(english->ReadString(f.Section, f.Key), u"%")) << Narrow(f.Key);
    EXPECT_EQ(f.Arguments, CountOf(russian->ReadString(f.Section, f.Key), u"%")) << Narrow(f.Key);
  }
}

// A started program, ended at the end of the test whatever happened.
class TChildProcess {
 public:
  // If CreateProcessW fails, Process_ stays empty, operator bool reports false, and Id() returns
  // 0. The command line is taken by value, so the writable buffer CreateProcessW needs is this
  // object's own copy.
  explicit TChildProcess(std::u16string commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // The programs' help and messages would only clutter the test output.
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(nullptr, W(commandLine), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &info)) {
      Process_.reset(info.hProcess);
      // The thread handle is kept only so it is closed together with the process handle.
      Thread_.reset(info.hThread);
      Id_ = info.dwProcessId;
    }
  }
  // A zero-time wait tells whether the child is still running. Only a running child is killed,
  // with exit code 99.
  ~TChildProcess() {
    if (Process_ && ::WaitForSingleObject(Process_.get(), 0) == WAIT_TIMEOUT)
      ::TerminateProcess(Process_.get(), 99);
  }
  explicit operator bool() const noexcept { return static_cast<bool>(Process_); }
  DWORD Id() const noexcept { return Id_; }
  // True only if the process has ended within the time given; a timeout or a failed wait gives
  // false.
  bool Exited(DWORD milliseconds) const {
    return ::WaitForSingleObject(Process_.get(), milliseconds) == WAIT_OBJECT_0;
  }
  // Stays 0 if the query fails; a process still running reports STILL_ACTIVE, not its final code.
  DWORD ExitCode() const {
    DWORD code = 0;
    ::GetExitCodeProcess(Process_.get(), &code);
    return code;
  }

  // The process's top-level window of that class; waits up to 20 s for it.
  HWND FindWindow(const wchar_t* className) const {
    struct Search {
      DWORD Id;
      const wchar_t* Class;
      HWND Found;
    } search{Id_, className, nullptr};
    // Up to 200 searches, 100 ms apart, stopping at the first match.
    for (int i = 0; i < 200 && !search.Found; ++i) {
      ::EnumWindows(
          [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            // A class name longer than 63 characters is cut and would not match.
            wchar_t name[64] = {};
            ::GetClassNameW(window, name, 64);
            if (owner == s->Id && std::wstring_view(name) == s->Class) {
              s->Found = window;
              // Returning FALSE stops EnumWindows at the window found.
              return FALSE;
            }
            return TRUE;
          },
          reinterpret_cast<LPARAM>(&search));
      if (!search.Found) ::Sleep(100);
    }
    return search.Found;
  }

 private:
  uxl::win::UniqueProcess Process_;
  uxl::win::UniqueKernelHandle Thread_;
  DWORD Id_ = 0;
};

// Top-level windows need a display: these run under Xvfb.
VESK_DISPLAY_TEST(VeskProgram, MainWindowClosesOnWmClose) {
  // The path is quoted so that a build tree with spaces still starts the right program.
  TChildProcess vesk(u"\"" + kVeskExe + u"\"");
  ASSERT_TRUE(vesk);
  const HWND window = vesk.FindWindow(L"TVeskMainForm");
  ASSERT_NE(nullptr, window);
  // The class is what the setup looks for when it closes running copies.
  EXPECT_NE(nullptr, ::FindWindowW(L"TVeskMainForm", nullptr));
  ::SendMessageW(window, WM_CLOSE, 0, 0);
  // The player must end within 10 s of the close request and report exit code 0.
  ASSERT_TRUE(vesk.Exited(10000));
  EXPECT_EQ(0u, vesk.ExitCode());
}

// A player asked to refuse once stays after the first close request and goes
// after the second; it tells who started it. Asked on the command line, or in
// "Vesk.ini" beside it (a copy started by the setup gets no switches).
VESK_DISPLAY_TEST(VeskProgram, RefusesTheFirstCloseAndReportsItsParentWhenAsked) {
  // The same checks run twice: first with command-line switches, then with a Vesk.ini beside a
  // copied player.
  for (const bool fromConfig : {false, true}) {
    SCOPED_TRACE(fromConfig ? "Vesk.ini" : "switches");
    vesk_test::ScratchDir dir;
    const std::u16string report = dir / u"parent.ini";
    std::u16string commandLine;
    if (fromConfig) {
      // The copy is made so that Vesk.ini can sit beside the program in the scratch folder.
      ASSERT_TRUE(::CopyFileW(W(kVeskExe), W(dir / u"Vesk.exe"), FALSE));
      uxl::TUXLIniFile config;
      config.WriteString(u"Debug", u"RefuseCloseOnce", u"1");
      config.WriteString(u"Debug", u"ReportParentTo", report);
      // This is the same number as the ProductVersionId the sample script carries.
      config.WriteInteger(u"System", u"Version", 5100);
      ASSERT_TRUE(config.SaveToFile(dir / u"Vesk.ini", nullptr));
      // dir.Path() already ends with a separator, so "Vesk.exe" is appended directly.
      commandLine.append(u"\"").append(dir.Path()).append(u"Vesk.exe\"");
    } else {
      commandLine = u"\"" + kVeskExe + u"\" /REFUSECLOSE \"/REPORTPARENT=" + report + u"\"";
    }
    TChildProcess vesk(commandLine);
    ASSERT_TRUE(vesk);
    const HWND window = vesk.FindWindow(L"TVeskMainForm");
    ASSERT_NE(nullptr, window);

    ::SendMessageW(window, WM_CLOSE, 0, 0);
    // After the first request the player must still be running half a second later, with its
    // window intact.
    EXPECT_FALSE(vesk.Exited(500));
    EXPECT_TRUE(::IsWindow(window));
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    // The second request must end it within 10 s.
    ASSERT_TRUE(vesk.Exited(10000));

    uxl::TUXLIniFile parent(report);
    // The report names the child's own id as ProcessId and this test process's id as
    // ParentProcessId.
    EXPECT_EQ(static_cast<int32_t>(vesk.Id()), parent.ReadInteger(u"Process", u"ProcessId", 0));
    EXPECT_EQ(static_cast<int32_t>(::GetCurrentProcessId()),
              parent.ReadInteger(u"Process", u"ParentProcessId", 0));
  }
}

// Elevator.exe works on the machine-wide keys of the test's own Wine prefix.
class ElevatorProgram : public ::testing::Test {
 protected:
  // Waits up to 30 s and returns the exit code; a start or wait failure is recorded as a test
  // failure.
  static DWORD Run(std::u16string_view switches) {
    TChildProcess elevator(u"\"" + kElevatorExe + u"\" " + std::u16string(switches));
    EXPECT_TRUE(elevator);
    EXPECT_TRUE(elevator.Exited(30000));
    return elevator.ExitCode();
  }
  static bool KeyExists(std::u16string_view path) {
    return static_cast<bool>(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path));
  }
  static std::u16string Value(std::u16string_view path, std::u16string_view name) {
    return uxl::RegistryReadStringAt(HKEY_LOCAL_MACHINE, path, name);
  }
  // Unregisters after every test, so keys written by one test do not reach the next.
  void TearDown() override { Run(u"/REG=U"); }

  // Vesk.exe is expected in the same folder as Elevator.exe: "Z:\b\Elevator.exe" gives
  // "Z:\b\Vesk.exe".
  const std::u16string Player = kElevatorExe.substr(0, kElevatorExe.rfind(u'\\') + 1) + u"Vesk.exe";
};

TEST_F(ElevatorProgram, ListsTheApplicationAndRemovesItAgain) {
  ASSERT_EQ(0u, Run(u"/REG=L1"));
  // /REG=L1 lists Vesk under RegisteredApplications, pointing at its Capabilities key.
  EXPECT_EQ(u"Software\\Vesk\\Capabilities", Value(u"Software\\RegisteredApplications", u"Vesk"));
  EXPECT_EQ(u"Vesk", Value(u"Software\\Vesk\\Capabilities", u"ApplicationName"));
  EXPECT_EQ(u"Vesk.AssocFile.WAV", Value(u"Software\\Vesk\\Capabilities\\FileAssociations", u".wav"));
  // The capabilities name file types that must exist.
  EXPECT_EQ(u"\"" + Player + u"\" \"%1\"",
            Value(u"Software\\Classes\\Vesk.AssocFile.WAV\\shell\\open\\command", u""));

  ASSERT_EQ(0u, Run(u"/REG=U"));
  // After /REG=U the value must read as empty, and both keys must be gone.
  EXPECT_EQ(u"", Value(u"Software\\RegisteredApplications", u"Vesk"));
  EXPECT_FALSE(KeyExists(u"Software\\Vesk"));
  EXPECT_FALSE(KeyExists(u"Software\\Classes\\Vesk.AssocFile.WAV"));
}

TEST_F(ElevatorProgram, AssociationsGiveBackThePreviousHandler) {
  const std::u16string ogg = u"Software\\Classes\\.ogg";
  const std::u16string flac = u"Software\\Classes\\.flac";
  {
    // An .ogg handler of another program is planted first; .flac is removed so that only Vesk
    // creates it.
    const auto key = uxl::RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, ogg, true);
    ASSERT_TRUE(key);
    ASSERT_TRUE(uxl::RegistryWriteString(key.get(), u"", u"OtherPlayer.Ogg"));
  }
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, flac);

  // Several switches in one run apply together.
  ASSERT_EQ(0u, Run(u"/REG=L1 /REG=D1 /REG=R1 /REG=M1 /REG=R2"));
  // A second association must not record Vesk as the handler to give back.
  ASSERT_EQ(0u, Run(u"/REG=R2"));
  // .ogg now opens with Vesk, while the planted handler is remembered under Vesk.PreviousProgId.
  EXPECT_EQ(u"Vesk.AssocFile.OGG", Value(ogg, u""));
  EXPECT_EQ(u"OtherPlayer.Ogg", Value(ogg, u"Vesk.PreviousProgId"));
  EXPECT_EQ(u"Vesk.AssocFile.FLAC", Value(flac, u""));
  EXPECT_TRUE(uxl::RegistryValueExists(
      uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, ogg + u"\\OpenWithProgids").get(), u"Vesk.AssocFile.OGG"));
  EXPECT_EQ(Player, Value(u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vesk.exe", u""));
  EXPECT_EQ(u"Vesk", Value(u"Software\\Classes\\Applications\\Vesk.exe", u"FriendlyAppName"));
  EXPECT_TRUE(KeyExists(u"Software\\Classes\\Directory\\shell\\Vesk.Play\\command"));
  EXPECT_TRUE(KeyExists(u"Software\\Classes\\SystemFileAssociations\\audio\\shell\\Vesk.Enqueue\\command"));

  ASSERT_EQ(0u, Run(u"/REG=U"));
  // Unregistering puts the planted handler back, drops the remembered name, and removes
  // OpenWithProgids.
  EXPECT_EQ(u"OtherPlayer.Ogg", Value(ogg, u""));
  EXPECT_FALSE(uxl::RegistryValueExists(uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, ogg).get(),
                                        u"Vesk.PreviousProgId"));
  EXPECT_FALSE(KeyExists(ogg + u"\\OpenWithProgids"));
  // A key that only Vesk had made goes with it.
  EXPECT_FALSE(KeyExists(flac));
  for (const auto* key :
       {u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vesk.exe",
        u"Software\\Classes\\Applications\\Vesk.exe", u"Software\\Classes\\Directory\\shell\\Vesk.Play",
        u"Software\\Classes\\SystemFileAssociations\\audio\\shell\\Vesk.Enqueue"})
    EXPECT_FALSE(KeyExists(key)) << Narrow(key);
  // The .ogg key was made by this test, so the test deletes it itself.
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, ogg);
}

TEST_F(ElevatorProgram, BadSwitchChangesNothing) {
  // An unknown switch gives exit code 2, and the L1 before it must leave no trace. No switches at
  // all also gives 2, while "/?" gives 0.
  EXPECT_EQ(2u, Run(u"/REG=L1 /REG=X9"));
  EXPECT_FALSE(KeyExists(u"Software\\Vesk"));
  EXPECT_EQ(2u, Run(u""));
  EXPECT_EQ(0u, Run(u"/?"));
}

}  // namespace
