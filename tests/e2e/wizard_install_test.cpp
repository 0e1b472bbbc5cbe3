// VeskSetup.exe as a person uses it: started without switches, its wizard
// walked with the keyboard only, read through accessibility, closed and
// cancelled, and looked at in both colour schemes at 100 % and 150 %. The
// driver works from this process: real key strokes through the system's
// input queue, windows and pixels read as any other program reads them.
// Display tests (under Xvfb).

#include "tests/e2e/destination_cases.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/system_settings.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace ui = vesk_test::ui;
using faults::TStarted;

std::string Utf8(std::u16string_view text) {
  return uxl::text::ToUtf8(text);
}

std::u16string DefaultFolder() {
  return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk\\";
}

// The page the wizard shows: its one visible page window. A page's window
// text is its title and description (what a screen reader says of it).
HWND VisiblePage(HWND form) {
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && c.ClassName == u"TUXLCustomControl" && ::GetParent(c.Handle) == form) return c.Handle;
  return nullptr;
}

::testing::AssertionResult WaitForPage(HWND form, std::u16string_view title,
                                       std::chrono::milliseconds timeout = 20s) {
  if (ui::WaitUntil([&] { return ui::TextOf(VisiblePage(form)).starts_with(title); }, timeout))
    return ::testing::AssertionSuccess();
  // What stands there instead, and any box in front of it.
  std::string shown = Utf8(ui::TextOf(VisiblePage(form)));
  DWORD process = 0;
  ::GetWindowThreadProcessId(form, &process);
  for (const HWND window : ui::TopLevelWindows(process))
    if (window != form && ::IsWindowVisible(window))
      shown += " | " + ui::FormatDialog(ui::ReadDialog(window));
  ui::SavePng(ui::CaptureClient(form),
              vesk_test::ResultPath(u"wizard-not-" + std::u16string(title) + u".png"));
  return ::testing::AssertionFailure() << "shown: " << shown << " form " << ::IsWindow(form);
}

// The visible control of the form whose text, without mnemonics, is Text.
ui::TControlInfo Find(HWND form, std::u16string_view text) {
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && ui::StripMnemonic(c.Text) == text) return c;
  return {};
}

// The control of the form that has the keyboard focus, if any.
ui::TControlInfo FocusedControl(HWND form) {
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Focused) return c;
  return {};
}

::testing::AssertionResult WaitForFocus(HWND form, HWND control) {
  if (ui::WaitUntil([&] { return FocusedControl(form).Handle == control; }, 5s))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "focus on \"" << Utf8(FocusedControl(form).Text) << "\" (0x"
                                       << std::hex << reinterpret_cast<uintptr_t>(FocusedControl(form).Handle)
                                       << ") instead of \"" << Utf8(ui::TextOf(control)) << "\"";
}

// Another program's window comes to the front and goes back behind the
// wizard, as a person switching windows does: the wizard's focus stays.
::testing::AssertionResult FocusSurvivesASwitchAway(HWND form) {
  const HWND before = FocusedControl(form).Handle;
  if (!before) return ::testing::AssertionFailure() << "no focus to start with";
  const uxl::win::UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"Another program",
                                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                                       nullptr, nullptr, nullptr, nullptr));
  if (!other || !ui::BringToFront(other.get())) return ::testing::AssertionFailure() << "no other window";
  if (!ui::BringToFront(form)) return ::testing::AssertionFailure() << "the wizard did not come back";
  return WaitForFocus(form, before);
}

// Minimized from the title bar's box and restored: the focus comes back.
::testing::AssertionResult FocusSurvivesMinimizing(HWND form) {
  if (!(::GetWindowLongPtrW(form, GWL_STYLE) & WS_MINIMIZEBOX))
    return ::testing::AssertionFailure() << "no minimize box";
  const HWND before = FocusedControl(form).Handle;
  if (!before) return ::testing::AssertionFailure() << "no focus to start with";
  ::PostMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  if (!ui::WaitUntil([&] { return ::IsIconic(form) != FALSE; }, 5s))
    return ::testing::AssertionFailure() << "not minimized";
  ::PostMessageW(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (!ui::WaitUntil([&] { return !::IsIconic(form); }, 5s))
    return ::testing::AssertionFailure() << "not restored";
  ui::BringToFront(form);
  return WaitForFocus(form, before);
}

ui::TControlInfo NextButton(HWND form) {
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Id == IDOK && ::GetParent(c.Handle) == form) return c;
  return {};
}

// A rich edit or edit control (class names in any case).
bool IsTextBox(const ui::TControlInfo& c) {
  std::u16string name = c.ClassName;
  for (char16_t& ch : name)
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
  return name == u"RICHEDIT20W" || name == u"EDIT";
}

// Every visible control of the page and the footer is named for a screen
// reader as it is captioned; the page itself by its title and description.
// A text viewer is named after the page with its text as the value, and no
// text that can be read is reported unavailable.
void ExpectAccessibleNames(HWND form) {
  const uxl::win::ScopedComInit com;
  const HWND page = VisiblePage(form);
  const std::u16string pageText = ui::TextOf(page);
  const std::u16string title = pageText.substr(0, pageText.find(u": "));
  for (const ui::TControlInfo& c : ui::ListControls(form)) {
    if (!c.Visible || c.Text.empty()) continue;
    const HWND parent = ::GetParent(c.Handle);
    if (parent != form && parent != page && c.Handle != page) continue;
    const auto accessible = ui::ReadAccessible(c.Handle);
    ASSERT_TRUE(accessible) << Utf8(c.Text);
    if (IsTextBox(c)) {
      // The folder box is named by the heading above it; a viewer by its page.
      std::u16string kind = c.ClassName;
      for (char16_t& ch : kind)
        if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
      if (kind != u"RICHEDIT20W") continue;
      EXPECT_EQ(Utf8(accessible->Name), Utf8(title));
      EXPECT_EQ(Utf8(accessible->Value), Utf8(c.Text));
      continue;
    }
    EXPECT_EQ(Utf8(accessible->Name), Utf8(ui::StripMnemonic(c.Text))) << Utf8(c.ClassName);
    if (c.ClassName == u"Static") {
      EXPECT_FALSE(accessible->State & STATE_SYSTEM_UNAVAILABLE) << "read as unavailable: " << Utf8(c.Text);
    }
  }
}

// The wizard of a run of the sample setup without switches. The product's
// folder, its "Common Files" file and its uninstall entry go before and
// after every test.
class Wizard : public ::testing::Test {
 protected:
  void SetUp() override {
    Setup = BuiltProgram("VESK_SETUP_EXE");
    ASSERT_FALSE(Setup.empty());
    Clean();
  }
  void TearDown() override {
    if (const HWND player = ::FindWindowW(L"TVeskMainForm", nullptr)) ::PostMessageW(player, WM_CLOSE, 0, 0);
    // A walk that failed half-way may leave a setup or the uninstaller's
    // copy open: it would hold the one-run-at-a-time lock for every later test.
    for (const wchar_t* kind : {L"TInstallerForm", L"TUXLLanguageDialog"})
      for (int left = 3; left > 0; --left) {
        const HWND window = ::FindWindowW(kind, nullptr);
        if (!window) break;
        DWORD id = 0;
        ::GetWindowThreadProcessId(window, &id);
        const uxl::win::UniqueProcess process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        if (!process) break;
        ::TerminateProcess(process.get(), 255);
        ::WaitForSingleObject(process.get(), 10000);
        ::Sleep(200);  // its windows go a moment after it
      }
    Clean();
  }
  static void Clean() {
    DeleteUninstallEntry(u"Vesk");
    RemoveTree(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Common Files\\Vesk\\");
    RemoveTree(DefaultFolder());
  }

  // Starts the setup and waits for its form in the foreground. Without
  // /LANG the language window comes first: Enter takes the preselected one.
  HWND StartWizard(const std::u16string& exe, const std::u16string& parameters = u"/LANG=English") {
    Program = faults::Start(exe, u"\"" + exe + u"\" " + parameters);
    if (!Program) return nullptr;
    if (parameters.find(u"/LANG") == std::u16string::npos) {
      const HWND language = ui::WaitForWindow(Program.Id, u"TUXLLanguageDialog", 30s);
      if (!language || !ui::BringToFront(language) || !ui::PressKeys(u"Enter")) return nullptr;
    }
    const HWND form = ui::WaitForWindow(Program.Id, u"TInstallerForm", 30s);
    if (form) ui::BringToFront(form);
    return form;
  }

  // From the welcome page to the setup page: Next, the licence accepted
  // (its warning answered), Next.
  static bool WalkToSetupPage(HWND form, const TStarted& program) {
    if (!WaitForPage(form, u"Welcome") || !ui::PressKeys(u"Enter")) return false;
    if (!WaitForPage(form, u"License Agreement") || !ui::PressKeys(u"Alt+A")) return false;
    if (!ui::PressButton(ui::WaitForDialog(program.Id, 10s), u"OK")) return false;
    ui::BringToFront(form);
    return ui::PressKeys(u"Alt+N") && WaitForPage(form, u"Installation");
  }

  // From the summary: Install, then on the finish page the player's start
  // unticked and Finish; the run ends with 0.
  void InstallAndFinish(HWND form) {
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    ASSERT_TRUE(WaitForPage(form, u"Finished", 120s)) << "exit code " << Program.Wait(0);
    ASSERT_NO_FATAL_FAILURE(FinishWithoutThePlayer(form));
  }
  // On the finish page: the player's start unticked, Finish; the run ends with 0.
  void FinishWithoutThePlayer(HWND form) {
    if (const ui::TControlInfo start = Find(form, u"Start Vesk now"); start.Handle && start.Checked)
      ui::Click(start.Handle);
    ui::BringToFront(form);
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    EXPECT_EQ(Program.Wait(30000), 0);
  }

  // Uninstall.exe of Folder without switches, through its wizard: no
  // language question (it speaks the installation's language), the removal
  // choices (both off, or the user's content ticked), the run, Finish.
  static void UninstallThroughWizard(const std::u16string& folder, bool removeContent) {
    ASSERT_EQ(RunSetup(folder + u"Uninstall.exe", u""), 0);
    HWND form = nullptr;
    ASSERT_TRUE(
        ui::WaitUntil([&] { return (form = ::FindWindowW(L"TInstallerForm", nullptr)) != nullptr; }, 30s));
    EXPECT_FALSE(::FindWindowW(L"TUXLLanguageDialog", nullptr)) << "the language was asked again";
    ui::BringToFront(form);
    ASSERT_TRUE(WaitForPage(form, u"Uninstall:"));
    // The folder being removed is on the page.
    EXPECT_TRUE(Find(form, u"Vesk will be removed from " + folder).Handle);
    ExpectAccessibleNames(form);
    // Esc asks about the uninstallation, in its own words; Continue stays.
    DWORD uninstaller = 0;
    ::GetWindowThreadProcessId(form, &uninstaller);
    ASSERT_TRUE(ui::PressKeys(u"Escape"));
    const HWND question = ui::WaitForDialog(uninstaller, 10s);
    ASSERT_TRUE(question);
    const ui::TDialogInfo asked = ui::ReadDialog(question);
    EXPECT_EQ(Utf8(asked.Text),
              "Do you want to stop uninstalling Vesk? What has been removed so far stays removed.");
    ASSERT_TRUE(ui::FindButton(asked, u"Stop uninstalling"));
    ASSERT_TRUE(ui::PressButton(question, u"Continue"));
    ASSERT_TRUE(ui::WaitUntil([&] { return !::IsWindow(question); }, 10s));
    ASSERT_TRUE(ui::TextOf(VisiblePage(form)).starts_with(u"Uninstall:"));
    const std::u16string_view backups = u"Remove the backups of earlier versions";
    const std::u16string_view content = u"Remove my settings, playlists and library";
    EXPECT_FALSE(Find(form, backups).Checked);
    EXPECT_FALSE(Find(form, content).Checked);
    if (removeContent) {
      ASSERT_TRUE(ui::PressKeys(u"Alt+S"));
      ASSERT_TRUE(ui::WaitUntil([&] { return Find(form, content).Checked; }, 5s));
    }
    ASSERT_TRUE(ui::PressButtonById(form, IDOK));
    ASSERT_TRUE(WaitForPage(form, u"Finished", 120s));
    EXPECT_TRUE(Find(form, u"Vesk has been removed").Handle);
    // What stayed, and where: the content only when it was not chosen for removal.
    bool keptBackups = false, keptContent = false;
    for (const ui::TControlInfo& c : ui::ListControls(form)) {
      if (!c.Visible) continue;
      keptBackups |= c.Text.find(u"were kept in " + folder + u"!Backup.") != std::u16string::npos;
      keptContent |= c.Text.find(u"library were kept in your user profile") != std::u16string::npos;
    }
    EXPECT_TRUE(keptBackups);
    EXPECT_EQ(keptContent, !removeContent);
    ui::BringToFront(form);
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    EXPECT_TRUE(ui::WaitUntil([&] { return !::IsWindow(form); }, 30s));
  }

  std::u16string Setup;
  TStarted Program;
};

// Files and their bytes under Folder, by path relative to it.
std::map<std::u16string, std::vector<uint8_t>> Contents(const std::u16string& folder) {
  std::map<std::u16string, std::vector<uint8_t>> files;
  std::vector<std::u16string> pending{u""};
  while (!pending.empty()) {
    const std::u16string relative = pending.back();
    pending.pop_back();
    for (const std::u16string& name : faults::FolderEntries(folder + relative)) {
      const std::u16string path = relative + name;
      if (uxl::DirectoryExists(folder + path))
        pending.push_back(path + u"\\");
      else
        files[path] = FileBytes(folder + path);
    }
  }
  return files;
}

VESK_DISPLAY_TEST_F(Wizard, KeyboardWalkInstallsAsTheSilentRunAndUninstalls) {
  const HWND form = StartWizard(Setup, u"");
  ASSERT_TRUE(form) << "no wizard window after the language window";
  ASSERT_TRUE(WaitForPage(form, u"Welcome"));
  ExpectAccessibleNames(form);
  EXPECT_TRUE(Find(form, u"Please close Vesk before you continue: Setup will close every running copy of it.")
                  .Handle);
  // Focus starts on Next; Tab reaches Cancel, Space asks, and "Continue"
  // (the question's default, Enter) keeps the wizard where it was, the
  // focus on Cancel.
  EXPECT_TRUE(NextButton(form).Focused);
  ASSERT_TRUE(ui::PressKeys(u"Tab"));
  const ui::TControlInfo cancel = Find(form, u"Cancel");
  ASSERT_TRUE(cancel.Handle);
  ASSERT_TRUE(WaitForFocus(form, cancel.Handle));
  ASSERT_TRUE(ui::PressKeys(u"Space"));
  const HWND question = ui::WaitForDialog(Program.Id, 10s);
  ASSERT_TRUE(question);
  const ui::TDialogInfo asked = ui::ReadDialog(question);
  EXPECT_EQ(
      Utf8(asked.Text),
      "Do you want to stop Setup? Vesk will not be installed, and what Setup has changed so far is undone.");
  std::vector<std::string> buttons;
  for (const ui::TControlInfo& b : asked.Buttons) buttons.push_back(Utf8(ui::StripMnemonic(b.Text)));
  EXPECT_EQ(buttons, (std::vector<std::string>{"Stop setup", "Continue"}));
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([&] { return !::IsWindow(question); }, 10s));
  EXPECT_TRUE(WaitForFocus(form, cancel.Handle)) << "after the question";
  EXPECT_TRUE(ui::TextOf(VisiblePage(form)).starts_with(u"Welcome"));
  EXPECT_TRUE(FocusSurvivesASwitchAway(form));
  ASSERT_TRUE(ui::PressKeys(u"Shift+Tab"));
  ASSERT_TRUE(WaitForFocus(form, NextButton(form).Handle));
  ASSERT_TRUE(ui::PressKeys(u"Enter"));

  ASSERT_TRUE(WaitForPage(form, u"License Agreement"));
  ExpectAccessibleNames(form);
  EXPECT_FALSE(NextButton(form).Enabled) << "Next before the licence is accepted";
  // The mnemonic ticks the box; its warning is answered with Enter.
  ASSERT_TRUE(ui::PressKeys(u"Alt+A"));
  const HWND warning = ui::WaitForDialog(Program.Id, 10s);
  ASSERT_TRUE(warning) << "no warning on accepting";
  ui::BringToFront(warning);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([&] { return NextButton(form).Enabled; }, 10s));
  // Back from the box, the keyboard acts on the page at once: the focus is
  // on the accept box again, without a click.
  EXPECT_TRUE(WaitForFocus(form, Find(form, u"I accept the terms of the license agreement").Handle));
  // Tab goes round the licence text, the box and Next (the page refuses
  // going back: no Back button).
  std::set<std::u16string> reached;
  HWND focused = nullptr;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(ui::PressKeys(u"Tab"));
    ui::WaitUntil(
        [&] {
          for (const ui::TControlInfo& c : ui::ListControls(form))
            if (c.Focused && c.Handle != focused) {
              focused = c.Handle;
              reached.insert(IsTextBox(c) ? u"licence" : ui::StripMnemonic(c.Text));
              return true;
            }
          return false;
        },
        3s);
  }
  EXPECT_EQ(reached, (std::set<std::u16string>{u"licence", u"I accept the terms of the license agreement",
                                               u"Next >", u"Cancel"}));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));

  // The destination and kind as they are, the integration as it is.
  ASSERT_TRUE(WaitForPage(form, u"Installation"));
  ExpectAccessibleNames(form);
  EXPECT_TRUE(FocusSurvivesMinimizing(form));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Integration"));
  ExpectAccessibleNames(form);
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));

  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  ExpectAccessibleNames(form);
  std::u16string summary;
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && IsTextBox(c)) summary = c.Text;
  EXPECT_NE(summary.find(u"Destination folder"), std::u16string::npos) << Utf8(summary);
  EXPECT_NE(summary.find(DefaultFolder()), std::u16string::npos) << Utf8(summary);
  // A fresh installation: said so, and no backup of what is not there.
  EXPECT_NE(summary.find(u"    New installation of Vesk 5.10\r\n"), std::u16string::npos) << Utf8(summary);
  EXPECT_EQ(summary.find(u"Back up"), std::u16string::npos) << Utf8(summary);
  EXPECT_EQ(Utf8(ui::StripMnemonic(NextButton(form).Text)), "Install");
  // Back and forth with the keyboard: the summary is made again.
  ASSERT_TRUE(ui::PressKeys(u"Alt+B"));
  ASSERT_TRUE(WaitForPage(form, u"Integration"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+B"));
  ASSERT_TRUE(WaitForPage(form, u"Installation"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+B"));
  ASSERT_TRUE(WaitForPage(form, u"License Agreement"));
  EXPECT_TRUE(NextButton(form).Enabled) << "the accept box keeps its state";
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Installation"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Integration"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  ASSERT_TRUE(ui::PressKeys(u"Enter"));

  // The run: the status line changes and the bars move.
  ASSERT_TRUE(WaitForPage(form, u"Installing"));
  std::set<std::u16string> statusLines;
  std::set<int> positions;
  const bool finished = ui::WaitUntil(
      [&] {
        const HWND page = VisiblePage(form);
        for (const ui::TControlInfo& c : ui::ListControls(page)) {
          if (c.ClassName == u"Static" || c.ClassName == u"STATIC") statusLines.insert(c.Text);
          if (c.ClassName == u"msctls_progress32")
            positions.insert(static_cast<int>(::SendMessageW(c.Handle, PBM_GETPOS, 0, 0)));
        }
        return ui::TextOf(page).starts_with(u"Finished");
      },
      120s);
  ASSERT_TRUE(finished) << "the run did not reach the finish page";
  EXPECT_GE(statusLines.size(), 3u);
  EXPECT_GE(positions.size(), 3u);

  ExpectAccessibleNames(form);
  const ui::TControlInfo start = Find(form, u"Start Vesk now");
  ASSERT_TRUE(start.Handle) << "no run-action box";
  EXPECT_TRUE(start.Checked);
  EXPECT_EQ(Utf8(ui::StripMnemonic(NextButton(form).Text)), "Finish");
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  EXPECT_EQ(Program.Wait(30000), 0);
  // The ticked program was started at the end.
  EXPECT_TRUE(ui::WaitUntil([] { return ::FindWindowW(L"TVeskMainForm", nullptr) != nullptr; }, 20s));
  if (const HWND player = ::FindWindowW(L"TVeskMainForm", nullptr)) ::PostMessageW(player, WM_CLOSE, 0, 0);
  ASSERT_TRUE(ui::WaitUntil([] { return ::FindWindowW(L"TVeskMainForm", nullptr) == nullptr; }, 20s));

  // The same files, bytes and record as a silent installation.
  const auto wizardFiles = Contents(DefaultFolder());
  const std::u16string wizardRecord = UninstallRecord(DefaultFolder())->ReadSectionText(u"Files");
  Clean();
  ASSERT_EQ(RunSetup(Setup, u"/AUTO /SILENT"), 0);
  const auto silentFiles = Contents(DefaultFolder());
  ASSERT_FALSE(silentFiles.empty());
  std::vector<std::u16string> wizardNames, silentNames;
  for (const auto& [name, bytes] : wizardFiles) wizardNames.push_back(name);
  for (const auto& [name, bytes] : silentFiles) silentNames.push_back(name);
  EXPECT_EQ(wizardNames, silentNames);
  for (const auto& [name, bytes] : silentFiles) {
    if (name == u"Uninstall.dat") continue;  // compared by its record below
    const auto found = wizardFiles.find(name);
    if (found != wizardFiles.end()) {
      EXPECT_EQ(found->second, bytes) << Utf8(name);
    }
  }
  EXPECT_EQ(Utf8(UninstallRecord(DefaultFolder())->ReadSectionText(u"Files")), Utf8(wizardRecord));

  // Uninstall.exe without switches: it restarts from the temporary folder,
  // whose copy asks what to remove, then shows the uninstall and its finish page.
  UninstallThroughWizard(DefaultFolder(), false);
  EXPECT_FALSE(uxl::FileExists(DefaultFolder() + u"Vesk.exe"));
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
}

// The path edit of the page the wizard shows.
ui::TControlInfo PathEdit(HWND form) {
  for (const ui::TControlInfo& c : ui::ListControls(VisiblePage(form)))
    if (c.Visible && IsTextBox(c)) return c;
  return {};
}

// The folder the Browse walk makes in the folder browser, below Program Files.
std::u16string BrowsedParent() {
  return uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk Wizard Test\\";
}

VESK_DISPLAY_TEST_F(Wizard, BrowseToANewFolderAndUntickTwoBoxesInstallsExactlyThat) {
  RemoveTree(BrowsedParent());
  // The whole walk, from the language window (English, preselected).
  const HWND form = StartWizard(Setup, u"");
  ASSERT_TRUE(form);
  ASSERT_TRUE(WalkToSetupPage(form, Program));
  ExpectAccessibleNames(form);
  // The default folder, a normal installation, nothing installed: no warning.
  const auto edit = [&] { return PathEdit(form); };
  EXPECT_EQ(Utf8(edit().Text), Utf8(DefaultFolder()));
  EXPECT_TRUE(edit().Focused) << "the folder has the focus first";
  EXPECT_TRUE(Find(form, u"Normal installation (recommended)").Checked);
  EXPECT_FALSE(Find(form, u"Update the installed version").Handle) << "update offered with nothing installed";

  // Browse (its mnemonic), then in the picker: a new folder, named, and OK.
  const HWND focusedBefore = FocusedControl(form).Handle;
  ASSERT_TRUE(focusedBefore);
  ASSERT_TRUE(ui::PressKeys(u"Alt+R"));
  const HWND picker = ui::WaitForDialog(Program.Id, 15s);
  ASSERT_TRUE(picker) << "no folder browser";
  ASSERT_TRUE(ui::BringToFront(picker));
  // Its captions are the language file's.
  EXPECT_EQ(Utf8(ui::TextOf(picker)), "Browse for Folder");
  EXPECT_EQ(Utf8(ui::TextOf(::GetDlgItem(picker, 14150))), "New Folder");
  ASSERT_TRUE(ui::PressKeys(u"Tab Space"));
  ASSERT_TRUE(ui::WaitUntil(
      [&] { return ::FindWindowExW(::GetDlgItem(picker, 14145), nullptr, L"Edit", nullptr) != nullptr; },
      5s));
  ASSERT_TRUE(ui::PressKeys(u"Ctrl+A"));
  ui::TypeText(u"Vesk Wizard Test");
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([] { return uxl::DirectoryExists(BrowsedParent()); }, 5s)) << "no new folder";
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([&] { return !::IsWindow(picker); }, 10s));
  // The product's folder inside the chosen one.
  const std::u16string chosen = BrowsedParent() + u"Vesk\\";
  ASSERT_TRUE(ui::WaitUntil([&] { return edit().Text == chosen; }, 5s)) << Utf8(edit().Text);
  // Back from the picker, the focus is where it was (the folder, or Browse
  // where the dialog manager moves it for the mnemonic): the next key acts on the page.
  const HWND browse = Find(form, u"Browse...").Handle;
  EXPECT_TRUE(ui::WaitUntil(
      [&] {
        const HWND focused = FocusedControl(form).Handle;
        return focused == focusedBefore || focused == browse;
      },
      5s))
      << "after the folder browser the focus is on \"" << Utf8(FocusedControl(form).Text) << "\"";

  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Integration"));
  ExpectAccessibleNames(form);
  // Every box starts ticked; the desktop shortcut and the context menu go.
  for (const auto caption : {u"Create a shortcut on the desktop", u"Create a shortcut in the Start menu",
                             u"Integrate Vesk into Windows", u"Associate Vesk with media files",
                             u"Add Vesk to the context menu of folders and audio files"})
    EXPECT_TRUE(Find(form, caption).Checked) << Utf8(caption);
  ASSERT_TRUE(ui::PressKeys(u"Alt+D"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+M"));
  ASSERT_TRUE(ui::WaitUntil(
      [&] { return !Find(form, u"Add Vesk to the context menu of folders and audio files").Checked; }, 5s));
  EXPECT_FALSE(Find(form, u"Create a shortcut on the desktop").Checked);
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));

  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  std::u16string summary;
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && IsTextBox(c)) summary = c.Text;
  EXPECT_NE(summary.find(chosen), std::u16string::npos) << Utf8(summary);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(WaitForPage(form, u"Finished", 120s)) << "exit code " << Program.Wait(0);
  EXPECT_TRUE(Find(form, u"Vesk has been installed").Handle);
  // Untick the start of the player, then Finish.
  const ui::TControlInfo start = Find(form, u"Start Vesk now");
  if (start.Handle && start.Checked) ui::Click(start.Handle);
  ASSERT_TRUE(ui::WaitUntil([&] { return !Find(form, u"Start Vesk now").Checked; }, 5s));
  ui::BringToFront(form);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  EXPECT_EQ(Program.Wait(30000), 0);

  // Into the chosen folder, with the two choices off and the others on.
  EXPECT_TRUE(uxl::FileExists(chosen + u"Vesk.exe"));
  EXPECT_FALSE(uxl::DirectoryExists(DefaultFolder()));
  uxl::TUXLIniFile config(chosen + u"Vesk.ini");
  EXPECT_FALSE(config.ReadBool(u"Integration", u"ShortcutDesktop", true));
  EXPECT_FALSE(config.ReadBool(u"Integration", u"RegisterContextMenu", true));
  EXPECT_TRUE(config.ReadBool(u"Integration", u"ShortcutStartMenu", false));
  EXPECT_TRUE(config.ReadBool(u"Integration", u"AssociateWithFiles", false));
  EXPECT_TRUE(config.ReadBool(u"Integration", u"IntegrateToWindows", false));
  for (const int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
    EXPECT_FALSE(uxl::FileExists(uxl::GetSpecialFolder(csidl) + u"Vesk.lnk")) << "a desktop shortcut";
  EXPECT_EQ(Utf8(UninstallValue(u"Vesk", u"InstallPath").Text), Utf8(chosen));

  // In place (/PATH): done when it ends.
  ASSERT_EQ(RunSetup(chosen + u"Uninstall.exe", u"/AUTO /SILENT /PATH=\"" + chosen + u"\""), 0);
  EXPECT_FALSE(uxl::FileExists(chosen + u"Vesk.exe"));
  RemoveTree(BrowsedParent());
}

VESK_DISPLAY_TEST_F(Wizard, PortableLeavesProgramFilesSkipsIntegrationAndRegistersNothing) {
  const std::u16string portable = uxl::GetSpecialFolder(CSIDL_DESKTOPDIRECTORY) + u"Vesk\\";
  RemoveTree(portable);
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WalkToSetupPage(form, Program));
  // The portable kind moves the Program Files destination to the desktop's folder.
  ASSERT_TRUE(ui::PressKeys(u"Alt+P"));
  ASSERT_TRUE(ui::WaitUntil([&] { return PathEdit(form).Text == portable; }, 5s))
      << Utf8(PathEdit(form).Text);
  EXPECT_TRUE(Find(form, u"Portable installation").Checked);
  // The normal kind takes it back, the portable one away again.
  ASSERT_TRUE(ui::PressKeys(u"Alt+O"));
  ASSERT_TRUE(ui::WaitUntil([&] { return PathEdit(form).Text == DefaultFolder(); }, 5s))
      << Utf8(PathEdit(form).Text);
  ASSERT_TRUE(ui::PressKeys(u"Alt+P"));
  ASSERT_TRUE(ui::WaitUntil([&] { return PathEdit(form).Text == portable; }, 5s));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  // Next skips the integration.
  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+B"));
  ASSERT_TRUE(WaitForPage(form, u"Installation")) << "Back skips the integration too";
  EXPECT_EQ(Utf8(PathEdit(form).Text), Utf8(portable));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  ASSERT_NO_FATAL_FAILURE(InstallAndFinish(form));

  EXPECT_TRUE(uxl::FileExists(portable + u"Vesk.exe"));
  EXPECT_FALSE(uxl::DirectoryExists(DefaultFolder()));
  EXPECT_FALSE(UninstallEntryExists(u"Vesk")) << "a portable copy registered itself";
  uxl::TUXLIniFile config(portable + u"Vesk.ini");
  EXPECT_FALSE(config.ReadBool(u"System", u"UserMode", true));
  RemoveTree(portable);
}

VESK_DISPLAY_TEST_F(Wizard, UpdateOverAnOlderInstallationShowsItsChoicesAndBacksUp) {
  // Vesk 4.83 in a folder of its own, registered as it registered itself.
  const vesk_test::ScratchDir scratch;
  const std::u16string old = scratch / u"Old Vesk\\";
  ASSERT_TRUE(uxl::ForceDirectories(old));
  vesk_test::WriteFileBytes(old + u"Vesk.ini", "[System]\r\nUserMode=1\r\nVersion=4830\r\n");
  vesk_test::WriteFileBytes(old + u"Vesk.exe", "old program");
  {
    const auto key = uxl::RegistryOpenKeyWrite(
        HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vesk", true);
    ASSERT_TRUE(key);
    uxl::RegistryWriteString(key.get(), u"InstallPath", old);
  }
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WalkToSetupPage(form, Program));
  ExpectAccessibleNames(form);
  const std::u16string_view w1 =
      u"Version 4.83 in this folder will be updated to version 5.10. Your settings are kept.";
  // Not updated, it is named as what it is: the installation in this folder.
  const std::u16string_view w3 =
      u"Version 4.83 of Vesk is installed in this folder. Setup will install version 5.10 over it.";
  const std::u16string_view update = u"Update the installed version";
  const std::u16string_view backup = u"Back up the installed version before updating";
  EXPECT_EQ(Utf8(PathEdit(form).Text), Utf8(old));
  EXPECT_TRUE(Find(form, update).Checked);
  EXPECT_TRUE(Find(form, backup).Checked);
  EXPECT_TRUE(Find(form, w1).Handle);
  EXPECT_FALSE(Find(form, w3).Handle);
  // The kind of the installed copy, not to be changed while updating.
  const ui::TControlInfo normal = Find(form, u"Normal installation (recommended)");
  EXPECT_TRUE(normal.Checked);
  EXPECT_FALSE(normal.Enabled);
  EXPECT_FALSE(Find(form, u"Portable installation").Enabled);

  // Without the update: another copy is warned of, the kind is free, no backup.
  ASSERT_TRUE(ui::PressKeys(u"Alt+U"));
  ASSERT_TRUE(ui::WaitUntil([&] { return Find(form, w3).Handle != nullptr; }, 5s));
  EXPECT_FALSE(Find(form, w1).Handle);
  EXPECT_FALSE(Find(form, backup).Handle) << "the backup box stays without the update";
  EXPECT_TRUE(Find(form, u"Normal installation (recommended)").Enabled);
  ui::SavePng(ui::CaptureClient(form), vesk_test::ResultPath(u"wizard-setup-no-update.png"));
  // And back to the update.
  ASSERT_TRUE(ui::PressKeys(u"Alt+U"));
  ASSERT_TRUE(ui::WaitUntil([&] { return Find(form, w1).Handle != nullptr; }, 5s));
  EXPECT_FALSE(Find(form, w3).Handle);
  ui::SavePng(ui::CaptureClient(form), vesk_test::ResultPath(u"wizard-setup-update.png"));

  // An update keeps its integration: Next goes to the summary, which names
  // both versions under one heading.
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  std::u16string summary;
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && IsTextBox(c)) summary = c.Text;
  EXPECT_NE(
      summary.find(u"Installation\r\n    Update of Vesk 4.83 to version 5.10\r\n    Normal installation "
                   u"(recommended)\r\n    Back up the installed version before updating\r\n"),
      std::u16string::npos)
      << Utf8(summary);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(WaitForPage(form, u"Finished", 120s));
  // The page says what was done: an update.
  EXPECT_EQ(Utf8(ui::TextOf(VisiblePage(form))), "Finished: Vesk has been updated.");
  EXPECT_TRUE(Find(form, u"Vesk has been updated").Handle);
  if (const ui::TControlInfo start = Find(form, u"Start Vesk now"); start.Handle && start.Checked)
    ui::Click(start.Handle);
  ui::BringToFront(form);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  EXPECT_EQ(Program.Wait(30000), 0);
  EXPECT_EQ(BackupArchives(old).size(), 1u) << "no backup of the old version";
  uxl::TUXLIniFile config(old + u"Vesk.ini");
  EXPECT_GT(config.ReadInteger(u"System", u"Version", 0), 5099);

  // Uninstalled with both boxes off: the backups and the profile stay.
  const std::u16string profile = uxl::GetSpecialFolder(CSIDL_APPDATA) + u"Vesk\\";
  ASSERT_TRUE(uxl::ForceDirectories(profile));
  vesk_test::WriteFileBytes(profile + u"Playlist.m3u", "song.mp3");
  UninstallThroughWizard(old, false);
  EXPECT_FALSE(uxl::FileExists(old + u"Vesk.exe"));
  EXPECT_EQ(BackupArchives(old).size(), 1u) << "the backups went unasked";
  EXPECT_TRUE(uxl::FileExists(profile + u"Playlist.m3u")) << "the profile went unasked";
  RemoveTree(profile);
}

VESK_DISPLAY_TEST_F(Wizard, RussianWalkOffersTheAddonsAndPassesTheirChoices) {
  const std::u16string record = uxl::GetSpecialFolder(CSIDL_COMMON_APPDATA) + u"Vesk\\Addons.ini";
  ::DeleteFileW(uxl::win::W(record));
  const HWND form = StartWizard(Setup, u"/LANG=Russian");
  ASSERT_TRUE(form);
  const auto next = [&] { return ui::PressButtonById(form, IDOK); };
  ASSERT_TRUE(WaitForPage(form, u"Добро пожаловать"));
  ASSERT_TRUE(next());
  ASSERT_TRUE(WaitForPage(form, u"Лицензионное соглашение"));
  ui::Click(Find(form, u"Я принимаю условия лицензионного соглашения").Handle);
  const HWND warning = ui::WaitForDialog(Program.Id, 10s);
  ASSERT_TRUE(warning);
  ui::BringToFront(warning);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([&] { return NextButton(form).Enabled; }, 10s));
  ASSERT_TRUE(next());
  ASSERT_TRUE(WaitForPage(form, u"Установка"));
  ASSERT_TRUE(next());

  // The offer: the maker and the links from "addons.ini", every box ticked.
  ASSERT_TRUE(WaitForPage(form, u"Дополнения"));
  ExpectAccessibleNames(form);
  const std::u16string_view extensions = u"Расширения для браузеров";
  for (const auto caption : {u"Просмотрщик изображений", extensions.data(), u"Ярлыки дополнений"})
    EXPECT_TRUE(Find(form, caption).Checked) << Utf8(caption);
  bool maker = false;
  for (const ui::TControlInfo& c : ui::ListControls(VisiblePage(form)))
    maker = maker || c.Text.find(u"Vesk Media Software") != std::u16string::npos;
  EXPECT_TRUE(maker) << "the maker's line";
  ui::Click(Find(form, extensions).Handle);
  ASSERT_TRUE(ui::WaitUntil([&] { return !Find(form, extensions).Checked; }, 5s));
  ui::TScreenshot shot = ui::CaptureClient(form);
  ui::SavePng(shot, vesk_test::ResultPath(u"wizard-addons.png"));
  ASSERT_TRUE(next());
  ASSERT_TRUE(WaitForPage(form, u"Интеграция"));
  ASSERT_TRUE(next());
  ASSERT_TRUE(WaitForPage(form, u"Всё готово к установке"));
  ASSERT_TRUE(next());
  ASSERT_TRUE(WaitForPage(form, u"Готово", 120s));
  if (const ui::TControlInfo start = Find(form, u"Запустить Vesk"); start.Handle && start.Checked)
    ui::Click(start.Handle);
  ASSERT_TRUE(next());
  EXPECT_EQ(Program.Wait(30000), 0);

  // The add-ons program got the two choices left on, and not the extensions.
  ASSERT_TRUE(ui::WaitUntil([&] { return uxl::FileExists(record); }, 30s)) << "the add-ons did not run";
  uxl::TUXLIniFile addons(record);
  EXPECT_TRUE(addons.ReadBool(u"Addons", u"Viewer", false));
  EXPECT_TRUE(addons.ReadBool(u"Addons", u"Shortcuts", false));
  EXPECT_FALSE(addons.ReadBool(u"Addons", u"Extensions", true));
  const std::u16string commandLine = addons.ReadString(u"Addons", u"CommandLine", u"");
  for (const auto option : {u"/VIEWER", u"/SHORTCUTS", u"/NOEXTENSIONS"})
    EXPECT_NE(commandLine.find(option), std::u16string::npos) << Utf8(commandLine);
  ::DeleteFileW(uxl::win::W(record));

  // The uninstaller speaks the installation's language without asking for one.
  ASSERT_EQ(RunSetup(DefaultFolder() + u"Uninstall.exe", u""), 0);
  HWND uninstall = nullptr;
  ASSERT_TRUE(ui::WaitUntil(
      [&] {
        return (uninstall = ::FindWindowW(L"TInstallerForm", nullptr)) != nullptr ||
               ::FindWindowW(L"TUXLLanguageDialog", nullptr) != nullptr;
      },
      30s));
  ASSERT_TRUE(uninstall) << "the uninstaller asked for the language";
  ASSERT_TRUE(WaitForPage(uninstall, u"Удаление:"));
  ASSERT_TRUE(ui::PressButtonById(uninstall, IDOK));
  ASSERT_TRUE(WaitForPage(uninstall, u"Готово", 120s));
  ASSERT_TRUE(ui::PressButtonById(uninstall, IDOK));
  EXPECT_TRUE(ui::WaitUntil([&] { return !::IsWindow(uninstall); }, 30s));
}

// A visible control of the form whose text holds Part.
ui::TControlInfo FindHolding(HWND form, std::u16string_view part) {
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && c.Text.find(part) != std::u16string::npos) return c;
  return {};
}

VESK_DISPLAY_TEST_F(Wizard, TypedFolderWithOtherFilesIsWarnedOfAndKeepsThem) {
  const vesk_test::ScratchDir scratch;
  const std::u16string folder = scratch / u"Tools";
  ASSERT_TRUE(uxl::ForceDirectories(folder));
  vesk_test::WriteFileBytes(folder + u"\\notes.txt", "mine");
  vesk_test::WriteFileBytes(folder + u"\\Vesk.exe.bak", "also mine");
  // Named like files of the product: replaced, but saved first and put back.
  ASSERT_TRUE(uxl::ForceDirectories(folder + u"\\Docs"));
  vesk_test::WriteFileBytes(folder + u"\\Docs\\ReadMe.txt", "my read-me");
  vesk_test::WriteFileBytes(folder + u"\\Vesk.ini", "[Mine]\r\nKey=1\r\n");
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WalkToSetupPage(form, Program));
  // The folder typed over the default one, without its trailing backslash.
  ASSERT_TRUE(ui::PressKeys(u"Home Shift+End Delete"));
  ASSERT_TRUE(ui::WaitUntil([&] { return PathEdit(form).Text.empty(); }, 5s));
  EXPECT_FALSE(NextButton(form).Enabled) << "Next without a destination";
  ui::TypeText(folder);
  ASSERT_TRUE(ui::WaitUntil([&] { return NextButton(form).Enabled; }, 5s));
  const std::u16string_view w4 =
      u"This folder already holds other files. Setup adds Vesk beside them and leaves "
      u"them alone; uninstalling removes only the files of Vesk.";
  ASSERT_TRUE(ui::WaitUntil([&] { return Find(form, w4).Handle != nullptr; }, 5s));
  // Said before anything happens: how many, and what becomes of them.
  EXPECT_TRUE(FindHolding(form, u"2 of these files have the names of files of Vesk").Handle);
  EXPECT_TRUE(FindHolding(form, u"put back when Vesk is uninstalled").Handle);
  // The edit shows what was typed; the destination has its backslash.
  EXPECT_EQ(Utf8(PathEdit(form).Text), Utf8(folder));
  ui::SavePng(ui::CaptureClient(form), vesk_test::ResultPath(u"wizard-setup-shared.png"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Integration"));
  ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
  ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
  std::u16string summary;
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && IsTextBox(c)) summary = c.Text;
  EXPECT_NE(summary.find(folder + u"\\"), std::u16string::npos) << Utf8(summary);
  ASSERT_NO_FATAL_FAILURE(InstallAndFinish(form));
  EXPECT_TRUE(uxl::FileExists(folder + u"\\Vesk.exe"));
  EXPECT_EQ(FileBytes(folder + u"\\notes.txt"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(uxl::FileExists(folder + u"\\Vesk.exe.bak"));

  // Uninstalled through its wizard with the user's content ticked: the
  // profile goes, the folder's other files stay.
  const std::u16string profile = uxl::GetSpecialFolder(CSIDL_APPDATA) + u"Vesk\\";
  ASSERT_TRUE(uxl::ForceDirectories(profile));
  vesk_test::WriteFileBytes(profile + u"Playlist.m3u", "song.mp3");
  UninstallThroughWizard(folder + u"\\", true);
  EXPECT_FALSE(uxl::FileExists(folder + u"\\Vesk.exe"));
  EXPECT_FALSE(uxl::DirectoryExists(profile)) << "the profile stayed though its removal was chosen";
  EXPECT_EQ(FileBytes(folder + u"\\notes.txt"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(uxl::FileExists(folder + u"\\Vesk.exe.bak"));
  const std::vector<uint8_t> readMe = FileBytes(folder + u"\\Docs\\ReadMe.txt");
  EXPECT_EQ(std::string(readMe.begin(), readMe.end()), "my read-me");
  const std::vector<uint8_t> config = FileBytes(folder + u"\\Vesk.ini");
  EXPECT_EQ(std::string(config.begin(), config.end()), "[Mine]\r\nKey=1\r\n");
  RemoveTree(profile);
}

// Each folder that cannot be the destination, typed over the default one,
// greys Next and says why on the page, as the silent run's refusal does; a
// relative name is refused too (typed, it is relative to nothing the user sees).
VESK_DISPLAY_TEST_F(Wizard, TypedFoldersThatCannotBeTheDestinationSayWhy) {
  std::vector<TDestinationCase> cases = RefusedDestinations();
  cases.push_back({"relative", u"Vesk", u"Type the full path of the folder, starting with a drive"});
  if (const std::u16string drive = SmallDrive(); !drive.empty())
    cases.push_back({"too little space", drive + u"\\Vesk", u"Drive " + drive + u" does not have enough space for Vesk"});
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WalkToSetupPage(form, Program));
  // The space the product takes and the space free on the drive.
  ASSERT_TRUE(ui::WaitUntil([&] { return FindHolding(form, u"Space required: ").Handle != nullptr; }, 10s));
  EXPECT_TRUE(FindHolding(form, u" free on drive C:).").Handle);
  for (const TDestinationCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ui::BringToFront(form);
    ASSERT_TRUE(ui::PressKeys(u"Home Shift+End Delete"));
    ASSERT_TRUE(ui::WaitUntil([&] { return PathEdit(form).Text.empty(); }, 5s));
    ui::TypeText(c.Folder);
    EXPECT_TRUE(ui::WaitUntil([&] { return FindHolding(form, c.Sentence).Handle != nullptr; }, 10s))
        << Utf8(c.Sentence);
    EXPECT_FALSE(NextButton(form).Enabled);
    EXPECT_EQ(Utf8(PathEdit(form).Text), Utf8(c.Folder)) << "the typed text was replaced";
    EXPECT_FALSE(FindHolding(form, u"0x").Handle) << "technical detail on the page";
  }
  ui::SavePng(ui::CaptureClient(form), vesk_test::ResultPath(u"wizard-setup-refused.png"));
  // A good folder again: its reason goes and Next comes back.
  ASSERT_TRUE(ui::PressKeys(u"Home Shift+End Delete"));
  ui::TypeText(DefaultFolder());
  ASSERT_TRUE(ui::WaitUntil([&] { return NextButton(form).Enabled; }, 10s));
  EXPECT_FALSE(FindHolding(form, u"Type the full path").Handle);
  ExpectAccessibleNames(form);
}

VESK_DISPLAY_TEST_F(Wizard, CloseOnWelcomeAsksAndOkEndsWithNothingWritten) {
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WaitForPage(form, u"Welcome"));
  // The title bar's close (Alt+F4): the question, answered Continue (its default).
  ASSERT_TRUE(ui::PressKeys(u"Alt+F4"));
  HWND question = ui::WaitForDialog(Program.Id, 10s);
  ASSERT_TRUE(question);
  EXPECT_EQ(
      Utf8(ui::ReadDialog(question).Text),
      "Do you want to stop Setup? Vesk will not be installed, and what Setup has changed so far is undone.");
  ui::BringToFront(question);
  ASSERT_TRUE(ui::PressKeys(u"Enter"));
  ASSERT_TRUE(ui::WaitUntil([&] { return !::IsWindow(question); }, 10s));
  EXPECT_TRUE(::IsWindow(form));
  EXPECT_TRUE(ui::TextOf(VisiblePage(form)).starts_with(u"Welcome"));
  EXPECT_EQ(Program.Wait(0), -1) << "the wizard ended on Continue";

  // Esc asks the same; "Stop setup" ends the run before anything was
  // written, as a cancel (1602).
  ui::BringToFront(form);
  ASSERT_TRUE(ui::PressKeys(u"Escape"));
  question = ui::WaitForDialog(Program.Id, 10s);
  ASSERT_TRUE(question);
  ASSERT_TRUE(ui::PressButton(question, u"Stop setup"));
  EXPECT_EQ(Program.Wait(30000), 1602);
  EXPECT_FALSE(uxl::DirectoryExists(DefaultFolder()));
  EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
}

// A second start while the wizard is open: its box names the product, it
// ends as refused (1618), and the wizard the user had put behind another
// window comes back to the front.
VESK_DISPLAY_TEST_F(Wizard, ASecondStartNamesTheProductAndBringsTheWizardBack) {
  const HWND form = StartWizard(Setup);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WaitForPage(form, u"Welcome"));
  const uxl::win::UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"Another program",
                                                       WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                                       nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(other && ui::BringToFront(other.get()));

  const TStarted second = faults::Start(Setup, u"\"" + Setup + u"\" /LANG=English");
  ASSERT_TRUE(second);
  const ui::TDialogInfo box = faults::AnswerBox(second, u"OK");
  EXPECT_EQ(
      Utf8(box.Text),
      "Another setup or uninstaller of Vesk is running. Wait until it has ended, then start this one again.");
  EXPECT_EQ(second.Wait(30000), 1618);
  EXPECT_TRUE(ui::WaitUntil([&] { return ::GetForegroundWindow() == form; }, 5s))
      << "the running wizard stayed behind";
  EXPECT_EQ(Program.Wait(0), -1) << "the running wizard ended";
}

// Every file and folder below Folder with its size: what a run has written.
std::map<std::u16string, uintmax_t> Listing(const std::u16string& folder) {
  std::map<std::u16string, uintmax_t> listing;
  std::error_code ec;
  const std::filesystem::path root(std::wstring(folder.begin(), folder.end()));
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::wstring name = it->path().wstring();
    std::error_code sizeError;
    const uintmax_t size = it->is_regular_file(sizeError) ? it->file_size(sizeError) : 0;
    listing[std::u16string(name.begin(), name.end())] = size;
  }
  return listing;
}

// Cancel while installing: while the question is open the run holds still
// (nothing is written for seconds, longer than the whole run takes);
// "Continue" completes it, "Stop setup" undoes it and the run ends as cancelled.
VESK_DISPLAY_TEST_F(Wizard, CancelDuringTheRunHoldsItUntilAnswered) {
  struct Case {
    const char16_t* Answer;
    int64_t ExitCode;
  };
  for (const Case c : {Case{u"Continue", 0}, Case{u"Stop setup", 1602}}) {
    SCOPED_TRACE(Utf8(c.Answer));
    const HWND form = StartWizard(Setup);
    ASSERT_TRUE(form);
    ASSERT_TRUE(WalkToSetupPage(form, Program));
    ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
    ASSERT_TRUE(WaitForPage(form, u"Integration"));
    ASSERT_TRUE(ui::PressKeys(u"Alt+N"));
    ASSERT_TRUE(WaitForPage(form, u"Ready to Install"));
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    ASSERT_TRUE(WaitForPage(form, u"Installing"));
    EXPECT_TRUE(Find(form, u"Cancel").Handle) << "no Cancel while installing";
    ASSERT_TRUE(ui::PressKeys(u"Escape"));
    const HWND question = ui::WaitForDialog(Program.Id, 10s);
    ASSERT_TRUE(question);
    // A file under way is finished; then nothing changes.
    ::Sleep(300);
    const std::map<std::u16string, uintmax_t> before = Listing(DefaultFolder());
    ::Sleep(3000);
    EXPECT_EQ(Listing(DefaultFolder()), before) << "the run went on while the question was open";
    EXPECT_TRUE(::IsWindow(question));
    EXPECT_TRUE(ui::TextOf(VisiblePage(form)).starts_with(u"Installing"));
    ASSERT_TRUE(ui::PressButton(question, c.Answer));

    ASSERT_TRUE(WaitForPage(form, u"Finished", 120s));
    EXPECT_FALSE(Find(form, u"Cancel").Handle) << "Cancel after the run";
    if (c.ExitCode == 0) {
      ASSERT_NO_FATAL_FAILURE(FinishWithoutThePlayer(form));
      EXPECT_TRUE(uxl::FileExists(DefaultFolder() + u"Vesk.exe"));
      EXPECT_TRUE(UninstallEntryExists(u"Vesk"));
      Clean();
      continue;
    }
    EXPECT_TRUE(Find(form, u"Installation failed").Handle);
    // What a screen reader announces for the page says it too.
    EXPECT_EQ(Utf8(ui::TextOf(VisiblePage(form))), "Finished: Vesk was not installed.");
    EXPECT_FALSE(FindHolding(form, u"has been installed").Handle);
    bool cancelLine = false;
    for (const ui::TControlInfo& control : ui::ListControls(form))
      if (control.Visible && control.Text.find(u"Setup was cancelled by the user.") != std::u16string::npos)
        cancelLine = true;
    EXPECT_TRUE(cancelLine);
    EXPECT_FALSE(Find(form, u"Start Vesk now").Handle) << "run actions offered after a failed run";
    ui::SavePng(ui::CaptureClient(form), vesk_test::ResultPath(u"wizard-cancelled.png"));
    ui::BringToFront(form);
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    EXPECT_EQ(Program.Wait(30000), c.ExitCode);
    EXPECT_FALSE(::FindWindowW(L"TVeskMainForm", nullptr)) << "a program started after a cancelled run";
    // The cancelled run is undone: nothing it wrote stays, and no entry.
    EXPECT_FALSE(uxl::DirectoryExists(DefaultFolder()));
    EXPECT_FALSE(UninstallEntryExists(u"Vesk"));
  }
}

VESK_DISPLAY_TEST_F(Wizard, PaintedPartsBySchemeAt100And150Percent) {
  struct Case {
    uint32_t Dpi;
    bool Dark;
  };
  for (const Case c : {Case{96, false}, Case{96, true}, Case{144, false}, Case{144, true}}) {
    const std::string name = std::string(c.Dark ? "dark-" : "light-") + std::to_string(c.Dpi);
    SCOPED_TRACE(name);
    const ui::ScopedDpi dpi(c.Dpi);
    const ui::ScopedColorScheme scheme(c.Dark);
    const HWND form = StartWizard(Setup);
    ASSERT_TRUE(form);
    ASSERT_TRUE(WaitForPage(form, u"Welcome"));
    ASSERT_TRUE(ui::PressKeys(u"Enter"));
    ASSERT_TRUE(WaitForPage(form, u"License Agreement"));

    const int s = static_cast<int>(c.Dpi);
    const auto scaled = [s](int v) { return (v * s + 48) / 96; };
    const COLORREF accent = c.Dark ? 0x1C67AC : 0x338CDE;
    const COLORREF strip = c.Dark ? 0x2A2A2A : 0xFFFFFF;
    const COLORREF page = c.Dark ? 0x262626 : 0xFFFFFF;
    ui::TScreenshot shot;
    // Wait until the page is on the screen, then look.
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
          shot = ui::CaptureClient(form);
          return shot.Width == scaled(640) && shot.At(scaled(10), scaled(200)) == page;
        },
        10s))
        << shot.Width;
    ui::SavePng(shot, vesk_test::ResultPath(u"wizard-license-" + uxl::text::FromUtf8(name) + u".png"));
    // The footer and the header's bottom line in the accent colour.
    EXPECT_EQ(shot.At(shot.Width / 2, shot.Height - scaled(5)), accent);
    EXPECT_EQ(shot.At(shot.Width / 2, scaled(53) - 1), accent);
    // Seven pages, six segments; the licence (the second page) has the first
    // segment solid and its own dotted from its left: 3 pixels of every 6.
    const int segment = shot.Width / 6;
    const int y = scaled(58);
    EXPECT_EQ(shot.At(segment / 2, y), accent);
    EXPECT_EQ(shot.At(segment + 1, y), accent);
    EXPECT_EQ(shot.At(segment + 4, y), strip);
    // The header image of the scheme: light at its right end for the light
    // scheme, dark for the dark one (the title is right-aligned further left).
    const COLORREF header = shot.At(shot.Width - 3, scaled(3));
    const int brightness = GetRValue(header) + GetGValue(header) + GetBValue(header);
    if (c.Dark)
      EXPECT_LT(brightness, 3 * 100) << std::hex << header;
    else
      EXPECT_GT(brightness, 3 * 200) << std::hex << header;
    Program.Kill();
    Program.Wait(10000);
  }
}

}  // namespace
}  // namespace e2e
