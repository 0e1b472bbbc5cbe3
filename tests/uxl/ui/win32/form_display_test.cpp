// A toolkit form as the user sees it: real check box and label in the
// system's colour scheme, switched live, re-laid out for a new DPI. Needs a
// display (runs under Xvfb as uxl_ui_display_tests; skips without one).

#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_automation.h"
#include "uxl/ui/form.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/toolkit.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace uxl;

namespace {

constexpr char16_t Personalize[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

class TTestForm : public TUXLForm {
 public:
  HWND Check = nullptr;
  int Relayouts = 0;
  void Create() {
    CreateForm(u"TFormDisplayTest", u"Form", {300, 120});
    Check =
        ::CreateWindowExW(0, L"BUTTON", L"&Remember", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                          0, 0, 0, Handle(), nullptr, nullptr, nullptr);
    Layout();
    ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(Handle());
  }
  void Layout() {
    const RECT r = ScaleFactor().Apply(RECT{16, 16, 216, 40});
    ::MoveWindow(Check, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // The colour of a client pixel as painted now.
  COLORREF PixelAt(int x, int y) {
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
    const win::WindowDC dc(Handle());
    return ::GetPixel(dc.get(), x, y);
  }

 protected:
  void ScaleChanged() override {
    ++Relayouts;
    Layout();
  }
};

int Luminance(COLORREF c) {
  return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
}

VESK_DISPLAY_TEST(FormDisplay, FollowsTheColorSchemeLiveAndTheDpi) {
  const win::UniqueKey key = RegistryOpenKeyWrite(HKEY_CURRENT_USER, Personalize, true);
  ASSERT_TRUE(key);
  RegistryWriteInteger(key.get(), u"AppsUseLightTheme", 1);

  TTestForm form;
  form.Create();
  EXPECT_EQ(form.ColorScheme(), TColorScheme::Light);
  EXPECT_GT(Luminance(form.PixelAt(4, 4)), 200) << "light background";

  // A live switch: the setting written, the change announced.
  RegistryWriteInteger(key.get(), u"AppsUseLightTheme", 0);
  ::SendMessageW(form.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  EXPECT_EQ(form.ColorScheme(), TColorScheme::Dark);
  EXPECT_LT(Luminance(form.PixelAt(4, 4)), 60) << "dark background";
  // The check box's own background, right of its caption.
  const RECT box = form.ScaleFactor().Apply(RECT{16, 16, 216, 40});
  EXPECT_LT(Luminance(form.PixelAt(box.right - 3, (box.top + box.bottom) / 2)), 60) << "dark check box";
  RegistryDeleteValue(key.get(), u"AppsUseLightTheme");

  // A new DPI: controls laid out again, scaled by 1.5 at 144.
  const int dpi = form.Dpi();
  RECT window;
  ::GetWindowRect(form.Handle(), &window);
  ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi * 3 / 2, dpi * 3 / 2),
                 reinterpret_cast<LPARAM>(&window));
  EXPECT_EQ(form.Relayouts, 1);
  RECT check;
  ::GetWindowRect(form.Check, &check);
  EXPECT_EQ(check.right - check.left, TScaleFactor::ForDpi(dpi * 3 / 2).Apply(200));
  EXPECT_EQ(check.bottom - check.top, TScaleFactor::ForDpi(dpi * 3 / 2).Apply(24));
}

// A form whose button's click handler fails.
class TThrowingForm : public TTestForm {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == Check) {
      ++Clicks;
      throw EInvalidOperation(u"The click failed.");
    }
    return TTestForm::WindowProc(message, wParam, lParam);
  }

 public:
  int Clicks = 0;
};

VESK_DISPLAY_TEST(FormDisplay, AnExceptionInAClickHandlerIsShownAndTheProgramGoesOn) {
  const TUXLToolkit toolkit(u"Gallery");
  TThrowingForm form;
  form.Create();
  vesk_test::ui::TDialogInfo box;
  std::thread answering([&] {
    const HWND found = vesk_test::ui::WaitForDialog(::GetCurrentProcessId(), std::chrono::seconds(15));
    if (!found) return;
    box = vesk_test::ui::ReadDialog(found);
    if (!vesk_test::ui::PressButton(found, u"OK")) ::PostMessageW(found, WM_CLOSE, 0, 0);
  });
  ::SendMessageW(form.Check, BM_CLICK, 0, 0);
  answering.join();
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(box.Caption, u"Gallery");
  EXPECT_EQ(box.Text, u"The click failed.");
  // The program goes on: the form is there and answers its controls.
  ASSERT_TRUE(::IsWindow(form.Handle()));
  EXPECT_EQ(::SendMessageW(form.Check, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// The focus stays with the control the user left it on, across a message
// box owned by the form and across another window made active: without that
// the form itself would hold it and no key would reach a control.
VESK_DISPLAY_TEST(FormDisplay, GivesTheFocusBackWhenActiveAgain) {
  const TUXLToolkit toolkit(u"Gallery");
  TTestForm form;
  form.Create();
  const HWND second = ::CreateWindowExW(0, L"BUTTON", L"&Second", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16, 60,
                                        100, 24, form.Handle(), nullptr, nullptr, nullptr);
  ASSERT_TRUE(second);
  ::SetForegroundWindow(form.Handle());
  ::SetFocus(second);
  const auto settle = [] {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
  };
  settle();
  ASSERT_EQ(::GetFocus(), second);

  std::thread answering([] {
    const HWND found = vesk_test::ui::WaitForDialog(::GetCurrentProcessId(), std::chrono::seconds(15));
    if (found && !vesk_test::ui::PressButton(found, u"OK")) ::PostMessageW(found, WM_CLOSE, 0, 0);
  });
  ShowMessageBox(form.Handle(), u"A question.", u"Form", MB_OK);
  answering.join();
  settle();
  EXPECT_EQ(::GetFocus(), second) << "after the box";

  const win::UniqueWindow other(::CreateWindowExW(0, L"STATIC", L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                                  0, 200, 100, nullptr, nullptr, nullptr, nullptr));
  ::SetActiveWindow(other.get());
  settle();
  ASSERT_EQ(::GetActiveWindow(), other.get());
  ::SetActiveWindow(form.Handle());
  settle();
  EXPECT_EQ(::GetFocus(), second) << "after another window";
}

}  // namespace
