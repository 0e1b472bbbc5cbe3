// The tests' UI driver against a small window of this process, worked from a
// second thread as a person works it: real input moves the focus, types,
// reaches mnemonics; the accessible objects are read in this process and,
// through vesk_ui_helper.exe, from another one; pixels come from the screen.

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_helper_run.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace ui = vesk_test::ui;

namespace {

using namespace std::chrono_literals;

// The IDs travel as the children's menu handles, so GetDlgItem finds each child by them and
// FormProc compares the low word of WM_COMMAND's wParam with kApplyId. The helper's listing is
// expected to show " Button 11 " for the check box, so kCheckId must stay 11 while that test
// checks it.
constexpr int kEditId = 10, kCheckId = 11, kApplyId = 12, kSwatchId = 13;
// The helper prints the swatch pixel in hex, so RGB(200, 30, 60) must come back as "#C81E3C": 200
// is C8, 30 is 1E and 60 is 3C.
constexpr COLORREF kSwatch = RGB(200, 30, 60);

// FormProc bumps this on the message-loop thread while the driver thread polls it, hence atomic.
// Tests that count presses set it to 0 before WithForm.
std::atomic<int> ApplyPressed{0};

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  switch (message) {
    case WM_COMMAND:
      // Every WM_COMMAND is answered with 0, but only one from the Apply button counts. A click,
      // Enter on the default button or the Alt+A mnemonic all arrive this way.
      if (LOWORD(wParam) == kApplyId) ++ApplyPressed;
      return 0;
    case WM_CTLCOLORSTATIC:
      // Returning a brush for the swatch makes the static fill itself with kSwatch. The brush is
      // created on the first such message and then kept, so every later paint and every later form
      // reuse it.
      if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kSwatchId) {
        static HBRUSH swatch = ::CreateSolidBrush(kSwatch);
        return reinterpret_cast<LRESULT>(swatch);
      }
      break;
    // The driver thread posts WM_CLOSE once drive returns. Destroying the form leads to
    // WM_DESTROY, whose quit message ends the loop in WithForm.
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A form with an edit, a check box, a default button with a mnemonic and a
// coloured swatch; runs its message loop (with the dialog manager, so Tab and
// mnemonics work) on this thread while `drive` works it from another thread.
void WithForm(const std::function<void(HWND form)>& drive) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"VeskDriverTestForm";
  ::RegisterClassExW(&wc);
  // WS_EX_CONTROLPARENT lets the dialog manager's Tab navigation walk into the form's children.
  const HWND form = ::CreateWindowExW(WS_EX_CONTROLPARENT, wc.lpszClassName, L"Driver test",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 360, 220, nullptr, nullptr,
                                      instance, nullptr);
  // On failure the assert returns from WithForm before the driver thread or the message loop
  // starts.
  ASSERT_TRUE(form);
  // For a child window the menu parameter carries the control ID, which is why id is cast through
  // INT_PTR to HMENU.
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, int x, int y, int w, int h) {
    return ::CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, form,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  // Creation order sets the order in ListControls and in the helper's listing: edit 0, check box
  // 1, Apply 2, swatch 3.
  child(L"EDIT", L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kEditId, 10, 10, 200, 24);
  // The "&" marks the mnemonic letter. ListControls keeps it in Text, while the accessible Name
  // comes back without it.
  child(L"BUTTON", L"&Remember me", WS_TABSTOP | BS_AUTOCHECKBOX, kCheckId, 10, 44, 200, 24);
  child(L"BUTTON", L"&Apply", WS_TABSTOP | BS_DEFPUSHBUTTON, kApplyId, 10, 80, 100, 28);
  // The swatch is 80 by 80, so the pixel at (40, 40) lies inside it. Without WS_TABSTOP, Tab skips
  // it.
  child(L"STATIC", L"", 0, kSwatchId, 230, 10, 80, 80);
  ::SetFocus(::GetDlgItem(form, kEditId));

  // drive runs on its own thread so it can wait for results while this thread dispatches messages.
  // WM_CLOSE is posted even when a failed assert in drive returns early, so the loop always ends.
  std::thread driver([&] {
    drive(form);
    ::PostMessageW(form, WM_CLOSE, 0, 0);
  });
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and "> 0" stops the loop in both cases.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // IsDialogMessageW consumes Tab, Space, Enter and mnemonic keys for the form. Those messages
    // must not be translated and dispatched a second time.
    if (::IsDialogMessageW(form, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // The driver's last step was posting WM_CLOSE, so this join returns once the loop has ended.
  driver.join();
  ::UnregisterClassW(wc.lpszClassName, instance);
}

// Each call reads the control afresh, so the WaitUntil predicates see its current state.
ui::TControlInfo Control(HWND form, int id) {
  return ui::ReadControl(::GetDlgItem(form, id));
}

VESK_DISPLAY_TEST(UiDriver, ListsTheControlsOfAWindowWithTheirState) {
  WithForm([](HWND form) {
    ASSERT_EQ(ui::WaitForWindow(::GetCurrentProcessId(), u"VeskDriverTestForm", 10s), form);
    const auto controls = ui::ListControls(form);
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[1].ClassName, u"Button");
    EXPECT_EQ(controls[1].Text, u"&Remember me");
    EXPECT_TRUE(controls[1].Visible && controls[1].Enabled && !controls[1].Checked);
    EXPECT_TRUE(controls[2].IsDefault);
    EXPECT_EQ(controls[0].Rect.right - controls[0].Rect.left, 200);
    EXPECT_EQ(controls[2].Rect.bottom - controls[2].Rect.top, 28);
    EXPECT_TRUE(controls[0].Focused);
  });
}

VESK_DISPLAY_TEST(UiDriver, RealInputMovesTheFocusTypesAndReachesMnemonics) {
  ApplyPressed = 0;
  WithForm([](HWND form) {
    // Real input goes to the foreground window, so the form must be in front first.
    ASSERT_TRUE(ui::BringToFront(form));
    ui::Click(::GetDlgItem(form, kEditId));
    // The é checks that text outside ASCII arrives whole.
    ui::TypeText(u"h\u00E9llo");
    EXPECT_TRUE(ui::WaitUntil([&] { return Control(form, kEditId).Text == u"h\u00E9llo"; }, 5s))
        << ui::EscapeValue(Control(form, kEditId).Text);

    // Tab moves the focus to the next WS_TABSTOP child after the edit, which is the check box.
    ASSERT_TRUE(ui::PressKeys(u"Tab"));
    EXPECT_TRUE(ui::WaitUntil([&] { return Control(form, kCheckId).Focused; }, 5s))
        << "Tab did not move the focus";
    ASSERT_TRUE(ui::PressKeys(u"Space"));
    EXPECT_TRUE(ui::WaitUntil([&] { return Control(form, kCheckId).Checked; }, 5s))
        << "Space did not check it";

    // Alt+A reaches Apply through its "&Apply" mnemonic, which the dialog manager turns into
    // WM_COMMAND.
    ASSERT_TRUE(ui::PressKeys(u"Alt+A"));
    EXPECT_TRUE(ui::WaitUntil([] { return ApplyPressed == 1; }, 5s)) << "the mnemonic did not press Apply";

    ui::Click(::GetDlgItem(form, kCheckId));
    EXPECT_TRUE(ui::WaitUntil([&] { return !Control(form, kCheckId).Checked; }, 5s))
        << "the click did not uncheck";
    // A key name PressKeys does not know makes it return false.
    EXPECT_FALSE(ui::PressKeys(u"Alt+Nonsense"));
  });
}

VESK_DISPLAY_TEST(UiDriver, ReadsAccessibleObjectsHereAndFromAnotherProcess) {
  WithForm([](HWND form) {
    // COM is set up on the driver thread, where ReadAccessible runs, and is undone when the lambda
    // ends.
    const uxl::win::ScopedComInit com;
    const auto check = ui::ReadAccessible(::GetDlgItem(form, kCheckId));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->Name, u"Remember me");
    EXPECT_NE(check->Role, 0);
    EXPECT_FALSE(check->RoleText.empty());
    const auto apply = ui::ReadAccessible(::GetDlgItem(form, kApplyId));
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->Name, u"Apply");

    const auto outside =
        ui::RunHelper(ui::BuiltHelper(),
                      u"accessible " + uxl::text::FromUtf8(ui::FormatHandle(::GetDlgItem(form, kApplyId))));
    EXPECT_EQ(outside.ExitCode, 0);
    ASSERT_FALSE(outside.Lines.empty());
    // The other process must report the same role text, followed by a blank, that this process
    // read for Apply.
    EXPECT_NE(outside.Lines[0].find(ui::EscapeValue(apply->RoleText) + " "), std::string::npos)
        << outside.Lines[0];
    EXPECT_TRUE(outside.Lines[0].ends_with(" Apply")) << outside.Lines[0];
  });
}

VESK_DISPLAY_TEST(UiDriver, TakesScreenshotsWithTheColoursOnTheScreen) {
  WithForm([](HWND form) {
    ASSERT_TRUE(ui::BringToFront(form));
    const HWND swatch = ::GetDlgItem(form, kSwatchId);
    // The assert waits until the swatch has been painted, reading its centre from the screen.
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::CaptureClient(swatch).At(40, 40) == kSwatch; }, 5s));
    const ui::TScreenshot shot = ui::CaptureWindow(form);
    RECT r{};
    ::GetWindowRect(form, &r);
    // CaptureWindow covers the whole window, frame included, so its width is the window
    // rectangle's width.
    EXPECT_EQ(shot.Width, r.right - r.left);
    const std::vector<unsigned char> png = ui::EncodePng(shot);
    ASSERT_GT(png.size(), 8u);
    // Bytes 1 to 3 of a PNG signature spell "PNG".
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");

    ASSERT_TRUE(ui::SavePng(shot, vesk_test::ResultPath(u"ui-driver-form.png")));
    const auto outside =
        ui::RunHelper(ui::BuiltHelper(), u"pixel " + uxl::text::FromUtf8(ui::FormatHandle(swatch)) + u" 5 5");
    EXPECT_EQ(outside.ExitCode, 0);
    ASSERT_EQ(outside.Lines.size(), 1u);
    EXPECT_EQ(outside.Lines[0], "#C81E3C");
  });
}

VESK_DISPLAY_TEST(UiDriver, TheHelperWorksAWindowFromOutside) {
  ApplyPressed = 0;
  WithForm([](HWND form) {
    const std::u16string handle = uxl::text::FromUtf8(ui::FormatHandle(form));
    const auto controls = ui::RunHelper(ui::BuiltHelper(), u"controls " + handle);
    EXPECT_EQ(controls.ExitCode, 0);
    // The helper's "control" lines follow creation order, so index 1 is the check box.
    ASSERT_EQ(controls.All("control").size(), 4u);
    const std::string line = controls.All("control")[1];
    EXPECT_NE(line.find(" Button 11 "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" visible,enabled &Remember me")) << line;

    EXPECT_EQ(ui::RunHelper(ui::BuiltHelper(), u"keys " + handle + u" Alt+A").ExitCode, 0);
    EXPECT_TRUE(ui::WaitUntil([] { return ApplyPressed == 1; }, 5s)) << "the helper's keys did not arrive";
    // For an unknown key name the helper exits with 2.
    EXPECT_EQ(ui::RunHelper(ui::BuiltHelper(), u"keys " + handle + u" Alt+Nonsense").ExitCode, 2);

    const std::u16string file = vesk_test::ResultPath(u"ui-driver-helper.png");
    // The path is quoted because it may hold blanks.
    EXPECT_EQ(ui::RunHelper(ui::BuiltHelper(), u"screenshot " + handle + u" \"" + file + u"\"").ExitCode, 0);
    EXPECT_GT(vesk_test::ReadFileBytes(file).size(), 100u);
  });
}

}  // namespace
