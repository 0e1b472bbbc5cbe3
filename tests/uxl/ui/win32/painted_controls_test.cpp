// The controls the toolkit paints itself, as a person meets them: the link
// label reached by the mouse, by Tab and Enter or Space and by a screen
// reader's action; the image's placement as a table.

#include "tests/support/display_test.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "uxl/ui/image_view.h"
#include "uxl/ui/link_label.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/validation_label.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <atomic>
#include <thread>

namespace ui = vesk_test::ui;
using namespace std::chrono_literals;
using uxl::TUXLImageView;

namespace {

// Each case gives the rectangle that ImageRect should return for an image size in a client size.
// Stretch fills the client area, and Proportional keeps the image's shape and centres the spare
// room. For example, 640x53 scaled to the full width of 320 is 26.5 high, and the table places it
// at 37..63 in a height of 100.
TEST(ImageView, PlacesTheImage) {
  struct Case {
    SIZE Image, Client;
    TUXLImageView::TFit Fit;
    RECT Expected;
  };
  const Case cases[] = {
      {{188, 435}, {104, 240}, TUXLImageView::TFit::Stretch, {0, 0, 104, 240}},
      {{188, 435}, {104, 240}, TUXLImageView::TFit::Proportional, {0, 0, 104, 240}},    // 240.6 high: fits
      {{640, 53}, {320, 100}, TUXLImageView::TFit::Proportional, {0, 37, 320, 63}},     // wider: full width
      {{100, 100}, {300, 100}, TUXLImageView::TFit::Proportional, {100, 0, 200, 100}},  // taller: full height
      {{0, 0}, {50, 40}, TUXLImageView::TFit::Proportional, {0, 0, 50, 40}},  // no image: the whole area
  };
  for (const Case& c : cases) {
    // ImageRect is static and takes only sizes, so this test needs no window or display and runs
    // as a plain TEST.
    const RECT r = TUXLImageView::ImageRect(c.Image, c.Client, c.Fit);
    EXPECT_TRUE(::EqualRect(&r, &c.Expected))
        << c.Image.cx << "x" << c.Image.cy << " in " << c.Client.cx << "x" << c.Client.cy << ": " << r.left
        << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

// A window with a button, a link label and a validation label; the link's
// handler counts its clicks.
class TLinkHost : public uxl::TUXLWindow {
 public:
  // WS_EX_CONTROLPARENT makes the host's children part of Tab navigation, which the Tab steps of
  // the test rely on.
  TLinkHost() {
    CreateHandle({u"VeskLinkLabelTestHost"}, {.Caption = u"Link label test",
                                              .Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              .ExStyle = WS_EX_CONTROLPARENT,
                                              .Bounds = {40, 40, 400, 200}});
    // The button is created before the link, so it comes before the link in Tab order and gives
    // Tab somewhere to start from.
    Button_.reset(::CreateWindowExW(0, L"BUTTON", L"First", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100,
                                    28, Handle(), nullptr, nullptr, nullptr));
    Link.Create(Handle(), {10, 50, 300, 24});
    Link.SetCaption(u"Vesk home page");
    Link.SetUrl(u"https://vesk.example");
    // The handler runs on the window thread, reports the click as handled and counts it so that
    // the driver thread can wait for each count.
    Link.OnClick = [this](uxl::TUXLLinkLabel&, bool& handled) {
      ++Clicks;
      handled = true;
    };
    Warning.Create(Handle(), {10, 80, 300, 40});
    Warning.SetCaption(u"The folder is not empty.");
  }
  HWND Button() const { return Button_.get(); }

  uxl::TUXLLinkLabel Link;
  uxl::TUXLValidationLabel Warning;
  // Clicks is atomic because the window thread increments it while the driver thread polls it.
  std::atomic<int> Clicks = 0;

 protected:
  // Posting quit on WM_DESTROY ends RunMessageLoop in the test once the driver's WM_CLOSE has
  // destroyed the window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return DefaultProc(message, wParam, lParam);
  }

 private:
  // Button_ owns the button's handle, so the button is destroyed with the host.
  uxl::win::UniqueWindow Button_;
};

// Alerts raised for a window, counted on the thread that watches for them.
std::atomic<int> Alerts = 0;
// Set to the validation label before the hook is installed, so that alerts raised by other windows
// are not counted.
HWND AlertWindow = nullptr;
// With WINEVENT_OUTOFCONTEXT, the system delivers this callback on the thread that set the hook,
// which is the main thread while it pumps messages.
void CALLBACK CountAlert(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
  if (window == AlertWindow) ++Alerts;
}

// The main thread owns the window and pumps its messages, while a driver thread sends real input
// and polls with WaitUntil. Each way of reaching the link must add exactly one click.
VESK_DISPLAY_TEST(LinkLabel, TheMouseTheKeyboardAndScreenReadersReachTheHandler) {
  const uxl::win::ScopedComInit com;
  TLinkHost host;
  AlertWindow = host.Warning.Handle();
  // The hook listens only for EVENT_SYSTEM_ALERT from this process, on all of its threads.
  const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &CountAlert,
                                               ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  std::thread driver([&] {
    const uxl::win::ScopedComInit driverCom;
    // The lambda is called at once so that a failing ASSERT leaves only the lambda. WM_CLOSE is
    // then still posted, and the loop ends instead of hanging.
    [&] {
      ASSERT_TRUE(ui::BringToFront(host.Handle()));
      const HWND link = host.Link.Handle();
      ui::Click(link, 12, 12);
      ASSERT_TRUE(ui::WaitUntil([&] { return host.Clicks == 1; }, 5s)) << "the click did not arrive";
      EXPECT_TRUE(ui::ReadControl(link).Focused) << "a click focuses the link";

      // Focus is first put on the button so that the Tab which follows must move it onto the link.
      ui::Click(host.Button());
      ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Button()).Focused; }, 5s));
      ui::PressKeys(u"Tab");
      ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(link).Focused; }, 5s)) << "Tab skips the link";
      ui::PressKeys(u"Enter");
      ASSERT_TRUE(ui::WaitUntil([&] { return host.Clicks == 2; }, 5s)) << "Enter did not arrive";
      ui::PressKeys(u"Space");
      ASSERT_TRUE(ui::WaitUntil([&] { return host.Clicks == 3; }, 5s)) << "Space did not arrive";

      const auto read = ui::ReadAccessible(link);
      ASSERT_TRUE(read);
      EXPECT_EQ(read->Role, ROLE_SYSTEM_LINK);
      EXPECT_EQ(read->Name, u"Vesk home page");
      EXPECT_EQ(read->Value, u"https://vesk.example");
      EXPECT_TRUE(read->State & STATE_SYSTEM_FOCUSED);
      // DoDefaultAction is the call a screen reader makes for the link itself, CHILDID_SELF, and
      // it should give the fourth click.
      ASSERT_TRUE(ui::DoDefaultAction(link, CHILDID_SELF));
      EXPECT_TRUE(ui::WaitUntil([&] { return host.Clicks == 4; }, 5s)) << "the default action did not arrive";

      // The validation label is read, not reached: Tab goes past it.
      const auto warning = ui::ReadAccessible(host.Warning.Handle());
      ASSERT_TRUE(warning);
      EXPECT_EQ(warning->Name, u"The folder is not empty.");
      EXPECT_EQ(warning->Role, ROLE_SYSTEM_ALERT);
      // A Tab from the link goes past the validation label and wraps back to the button.
      ui::PressKeys(u"Tab");
      EXPECT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Button()).Focused; }, 5s));

      // A new message is announced as an alert; a new font is not news.
      const int before = Alerts;
      ::SendMessageW(host.Warning.Handle(), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"The folder is too long."));
      // Changing the text to a new message raises exactly one alert for the label.
      EXPECT_TRUE(ui::WaitUntil([&] { return Alerts == before + 1; }, 5s)) << "no alert for a new message";
      ::SendMessageW(host.Warning.Handle(), WM_SETFONT, 0, TRUE);
      ::SendMessageW(host.Warning.Handle(), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(L"The folder is too long."));
      // The font change is sent before the second text, so an alert for it would already be
      // counted when the second text's alert arrives. The exact count that follows catches it.
      EXPECT_TRUE(ui::WaitUntil([&] { return Alerts >= before + 2; }, 5s));
      EXPECT_EQ(Alerts, before + 2) << "the font change was announced";
    }();
    ::PostMessageW(host.Handle(), WM_CLOSE, 0, 0);
  });
  // The loop serves the window's messages and the hook's callbacks until the driver's WM_CLOSE
  // leads to WM_DESTROY.
  uxl::RunMessageLoop();
  driver.join();
  // SetWinEventHook returns zero on failure, and then there is nothing to unhook.
  if (hook) ::UnhookWinEvent(hook);
}

}  // namespace
