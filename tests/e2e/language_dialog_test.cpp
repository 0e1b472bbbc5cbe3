// The language window of VeskSetup.exe as a person meets it: the first window
// of an interactive run, read through window queries and accessibility,
// answered with the keyboard, looked at in both colour schemes at 100 % and
// 150 %. Display tests (under Xvfb).

#include "tests/e2e/e2e_support.h"
#include "tests/e2e/faults_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/system_settings.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;
namespace ui = vesk_test::ui;

constexpr char16_t DialogClass[] = u"TUXLLanguageDialog";

class LanguageDialog : public ::testing::Test {
 protected:
  const std::u16string Setup = BuiltProgram("VESK_SETUP_EXE");
  vesk_test::ScratchDir Scratch;
  const std::u16string Log = Scratch / u"setup.log";
  const uxl::win::ScopedComInit Com;

  faults::TStarted StartSetup(std::u16string_view switches) {
    return faults::Start(Setup, u"\"" + Setup + u"\" /LOG=\"" + Log + u"\" " + std::u16string(switches));
  }
  std::string LogText() {
    const std::vector<uint8_t> bytes = FileBytes(Log);
    return std::string(bytes.begin(), bytes.end());
  }
};

int Luminance(COLORREF c) {
  return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
}

VESK_DISPLAY_TEST_F(LanguageDialog, ComesFirstAndTheKeyboardChoosesTheLanguageOfTheRun) {
  const faults::TStarted run = StartSetup(u"");
  ASSERT_TRUE(run);
  const HWND dialog = ui::WaitForWindow(run.Id, DialogClass, 30000ms);
  ASSERT_NE(dialog, nullptr) << "no language window";
  EXPECT_EQ(ui::TopLevelWindows(run.Id), std::vector<HWND>{dialog}) << "another window came first";
  EXPECT_EQ(ui::TextOf(dialog), u"Select Language");
  // An ordinary window: other programs' windows may cover it.
  EXPECT_EQ(::GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "above every other window";
  EXPECT_EQ(::GetWindowLongPtrW(dialog, GWL_STYLE) & WS_MINIMIZEBOX, 0);

  // One list and two buttons, each named for a screen reader.
  HWND combo = nullptr;
  HWND ok = nullptr;
  HWND cancel = nullptr;
  for (const ui::TControlInfo& c : ui::ListControls(dialog)) {
    if (c.ClassName == u"ComboBoxEx32") combo = c.Handle;
    if (c.ClassName == u"Button") (c.Id == IDOK ? ok : cancel) = c.Handle;
  }
  ASSERT_TRUE(combo && ok && cancel);
  for (const HWND control : {combo, ok, cancel}) {
    const auto accessible = ui::ReadAccessible(control);
    ASSERT_TRUE(accessible) << uxl::text::ToUtf8(ui::ClassNameOf(control));
    EXPECT_FALSE(accessible->Name.empty()) << ui::FormatAccessible(*accessible);
  }
  EXPECT_EQ(ui::ReadAccessible(combo)->Name, u"Language");
  EXPECT_EQ(ui::ReadAccessible(ok)->Name, u"OK");
  EXPECT_EQ(ui::ReadAccessible(cancel)->Name, u"Cancel");
  // English and Russian, sorted by name ("Русский" after "English"): the
  // user's language is preselected (this test runs on an English and on a
  // Russian system), the other one is a key away.
  const bool russianSystem = ::GetUserDefaultUILanguage() == 1049;
  EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), russianSystem ? 1 : 0);

  // An arrow picks the other language, Enter is OK.
  ASSERT_TRUE(ui::BringToFront(dialog));
  ASSERT_TRUE(ui::PressKeys(russianSystem ? u"Up" : u"Down"));
  const int chosen = russianSystem ? 0 : 1;
  EXPECT_TRUE(ui::WaitUntil([&] { return ::SendMessageW(combo, CB_GETCURSEL, 0, 0) == chosen; }, 5000ms));
  ui::SavePng(
      ui::CaptureClient(dialog),
      vesk_test::ResultPath(russianSystem ? u"language-dialog-english.png" : u"language-dialog-russian.png"));
  ASSERT_TRUE(ui::PressKeys(u"Enter"));

  // The run goes on in the chosen language to the wizard, which asks
  // before it closes; "Stop" (whatever its language) ends the run before
  // anything was installed, as a cancel.
  const HWND form = ui::WaitForWindow(run.Id, u"TInstallerForm", 30000ms);
  ASSERT_TRUE(form) << "no wizard after the language";
  EXPECT_FALSE(::IsWindow(dialog));
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(faults::AnswerBox(run, u"#1").Handle);
  EXPECT_EQ(run.Wait(30000), 1602);
  const char* expected = russianSystem ? "Language: English" : "Language: Russian";
  EXPECT_NE(LogText().find(expected), std::string::npos) << LogText();
}

VESK_DISPLAY_TEST_F(LanguageDialog, LangSwitchSkipsIt) {
  const faults::TStarted run = StartSetup(u"/LANG=Russian");
  ASSERT_TRUE(run);
  // Straight to the wizard, whose closing question OK answers.
  const HWND form = ui::WaitForWindow(run.Id, u"TInstallerForm", 30000ms);
  ASSERT_TRUE(form) << "no wizard";
  EXPECT_FALSE(ui::WaitForWindow(run.Id, u"TUXLLanguageDialog", 0ms));
  ::PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(faults::AnswerBox(run, u"#1").Handle);  // "Stop", whatever its language
  EXPECT_EQ(run.Wait(30000), 1602);
  EXPECT_NE(LogText().find("Language: Russian"), std::string::npos) << LogText();
}

// Esc, Alt+F4 (the close box's command) and Cancel each leave the setup
// from its first window: no wizard, nothing installed, the exit code of a
// cancelled run.
VESK_DISPLAY_TEST_F(LanguageDialog, EscCloseAndCancelLeaveTheSetup) {
  const std::u16string folder = uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES) + u"Vesk\\";
  for (const char16_t* keys : {u"Escape", u"Alt+F4", u"Tab Tab Space"}) {
    SCOPED_TRACE(uxl::text::ToUtf8(keys));
    const faults::TStarted run = StartSetup(u"");
    ASSERT_TRUE(run);
    const HWND dialog = ui::WaitForWindow(run.Id, DialogClass, 30000ms);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ui::BringToFront(dialog));
    ASSERT_TRUE(ui::PressKeys(keys));
    EXPECT_EQ(run.Wait(30000), 1602);
    EXPECT_FALSE(ui::WaitForWindow(run.Id, u"TInstallerForm", 0ms));
    EXPECT_FALSE(uxl::DirectoryExists(folder));
    EXPECT_EQ(LogText().find("Language:"), std::string::npos) << LogText();
  }
}

// The window in both schemes at 100 % and 150 %: sized for the scale, the
// scheme's background, flags drawn beside the names (pictures in the test results).
VESK_DISPLAY_TEST_F(LanguageDialog, LooksRightInBothSchemesAtEveryScale) {
  struct {
    uint32_t Dpi;
    bool Dark;
  } const cases[] = {{96, false}, {96, true}, {144, false}, {144, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Dpi) + (c.Dark ? " dark" : " light"));
    const ui::ScopedDpi dpi(c.Dpi);
    const ui::ScopedColorScheme scheme(c.Dark);
    const faults::TStarted run = StartSetup(u"");
    ASSERT_TRUE(run);
    const HWND dialog = ui::WaitForWindow(run.Id, DialogClass, 30000ms);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui::BringToFront(dialog));
    ::Sleep(300);  // the first paint
    RECT client;
    ::GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, static_cast<LONG>(220 * c.Dpi / 96));
    EXPECT_NEAR(client.bottom, static_cast<LONG>(75 * c.Dpi / 96), 1);

    const ui::TScreenshot shot = ui::CaptureClient(dialog);
    const std::string name = "language-dialog-" + std::to_string(c.Dpi) + (c.Dark ? "-dark" : "-light");
    ui::SavePng(shot, vesk_test::ResultPath(uxl::text::FromUtf8(name + ".png")));
    const int background = Luminance(shot.At(2, shot.Height - 2));
    if (c.Dark)
      EXPECT_LT(background, 60);
    else
      EXPECT_GT(background, 200);

    // The flag: the list's first pixels right of its edge are not all one colour.
    HWND combo = ::FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr);
    ASSERT_NE(combo, nullptr);
    RECT field;
    ::GetWindowRect(combo, &field);
    POINT origin{0, 0};
    ::ClientToScreen(dialog, &origin);
    const int scale = static_cast<int>(c.Dpi);
    const int left = field.left - origin.x + 4 * scale / 96;
    const int top = field.top - origin.y + 4 * scale / 96;
    int colours = 0;
    COLORREF first = shot.At(left, top);
    for (int y = top; y < top + 16 * scale / 96; ++y)
      for (int x = left; x < left + 16 * scale / 96; ++x)
        if (shot.At(x, y) != first) ++colours;
    EXPECT_GT(colours, 20) << "no flag in " << name;
    // The list's drop-down button takes the scheme too.
    const int button = Luminance(shot.At(field.right - origin.x - 4 * scale / 96, top));
    if (c.Dark)
      EXPECT_LT(button, 100) << "light drop-down button in " << name;
    else
      EXPECT_GT(button, 150) << "dark drop-down button in " << name;

    // Dropped down, the list shows both languages in the scheme's colours.
    ASSERT_TRUE(ui::PressKeys(u"Alt+Down"));
    // The dropped list is a pop-up window of its own.
    HWND dropped = nullptr;
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
          for (const HWND w : ui::TopLevelWindows(run.Id))
            if (ui::ClassNameOf(w) == u"ComboLBox") dropped = w;
          return dropped != nullptr;
        },
        5000ms));
    ::Sleep(200);  // its first paint
    RECT list;
    ::GetWindowRect(dropped, &list);
    const ui::TScreenshot open = ui::CaptureScreen(list);
    ui::SavePng(open, vesk_test::ResultPath(uxl::text::FromUtf8(name + "-list.png")));
    const int below =
        Luminance(open.At(open.Width - 3 * scale / 96 - 20 * scale / 96, open.Height - 4 * scale / 96));
    if (c.Dark)
      EXPECT_LT(below, 100) << "light list in " << name;
    else
      EXPECT_GT(below, 150) << "dark list in " << name;
    run.Kill();
  }
}

}  // namespace
}  // namespace e2e
