// The formatted label as a person meets it: painted on a real window (bold
// wider, colours at their pixels), links opened by a click and by the
// keyboard, read by a screen reader from another process. The host window
// is the test's own; the label is the toolkit's.

#include "uxl/ui/formatted_label.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_helper_run.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/text/utf.h"
#include "uxl/ui/message_loop.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ui = vesk_test::ui;
using namespace std::chrono_literals;

namespace {

// Each label gets this background. InkRight and the painted check treat any other colour as ink,
// so it has to differ from every text and fill colour used here.
constexpr COLORREF kBackground = RGB(250, 250, 250);

// A form with a button and labels; the labels' link handler records what it got.
class TLabelHost : public uxl::TUXLWindow {
 public:
  explicit TLabelHost(const std::vector<std::u16string>& captions) {
    // The window grows by 50 for each caption, matching the labels placed every 50 pixels from y
    // 50, below the button.
    CreateHandle({u"VeskLabelTestHost"},
                 {.Caption = u"Formatted label test",
                  .Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                  .ExStyle = WS_EX_CONTROLPARENT,
                  .Bounds = {30, 30, 560, 80 + 50 * static_cast<LONG>(captions.size())}});
    LOGFONTW lf{};
    // A negative height asks GDI for a character height of 24 pixels.
    lf.lfHeight = -24;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Segoe UI");
    Font_.reset(::CreateFontIndirectW(&lf));
    Button_.reset(::CreateWindowExW(0, L"BUTTON", L"&First", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100,
                                    30, Handle(), nullptr, nullptr, nullptr));
    int y = 50;
    for (const std::u16string& caption : captions) {
      auto label = std::make_unique<uxl::TUXLFormattedLabel>();
      label->SetColors({.Text = RGB(0, 0, 0),
                        .Link = RGB(0, 0, 200),
                        .DisabledText = RGB(128, 128, 128),
                        .Background = kBackground});
      label->Create(Handle(), {10, y, 520, 44});
      label->SetFont(Font_.get());
      label->SetCaption(caption);
      // The handler runs on the window's thread while the driver thread polls Executed(), so both
      // sides take Mutex_.
      label->OnLinkExecute = [this](uxl::TUXLFormattedLabel&, std::u16string_view link, bool& handled) {
        const std::lock_guard lock(Mutex_);
        Executed_.emplace_back(link);
        handled = true;
      };
      Labels.push_back(std::move(label));
      y += 50;
    }
  }
  HWND Button() const { return Button_.get(); }
  std::vector<std::u16string> Executed() {
    const std::lock_guard lock(Mutex_);
    return Executed_;
  }
  std::vector<std::unique_ptr<uxl::TUXLFormattedLabel>> Labels;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Destroying the window posts the quit message that ends RunMessageLoop, which lets WithLabels
    // return.
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return DefaultProc(message, wParam, lParam);
  }

 private:
  uxl::win::UniqueFont Font_;
  uxl::win::UniqueWindow Button_;
  std::mutex Mutex_;
  std::vector<std::u16string> Executed_;
};

// Shows the host with these captions and runs its message loop while `drive`
// works it from another thread.
void WithLabels(const std::vector<std::u16string>& captions, const std::function<void(TLabelHost&)>& drive) {
  const uxl::win::ScopedComInit com;  // the labels' accessible objects go out through COM
  TLabelHost host(captions);
  // The driver closes the window once drive returns. A failed ASSERT inside drive only leaves
  // drive, so the window is closed and the loop ends in that case too.
  std::thread driver([&] {
    const uxl::win::ScopedComInit driverCom;
    drive(host);
    ::PostMessageW(host.Handle(), WM_CLOSE, 0, 0);
  });
  // The loop runs on the thread that created the windows, so their messages are handled while the
  // driver moves the mouse and presses keys.
  uxl::RunMessageLoop();
  driver.join();
}

// The rightmost column that is not background: how far the ink reaches.
int InkRight(const ui::TScreenshot& shot) {
  // The result stays -1 when every pixel is background, and the painted check rejects that.
  int right = -1;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x)
      if (shot.At(x, y) != kBackground) right = std::max(right, x);
  return right;
}

int CountPixels(const ui::TScreenshot& shot, COLORREF color) {
  int count = 0;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x) count += shot.At(x, y) == color;
  return count;
}

std::u16string RoleText(long role) {
  wchar_t text[128] = {};
  const UINT n = ::GetRoleTextW(static_cast<DWORD>(role), text, 128);
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

VESK_DISPLAY_TEST(FormattedLabel, PaintsStylesAndColoursWhereTheMarkupSays) {
  WithLabels({u"Setup Vesk", u"[b]Setup Vesk[/B]", u"[COLOR=#FF0000]Setup Vesk[/COLOR] and [COLOR=Blue]more",
              u"[BACKCOLOR=$00FF00]Setup[/BACKCOLOR] Vesk"},
             [](TLabelHost& host) {
               ASSERT_TRUE(ui::BringToFront(host.Handle()));
               auto shot = [&](size_t i) { return ui::CaptureClient(host.Labels[i]->Handle()); };
               // Painting is asynchronous: the test waits until every label shows its own
               // background in the corner and some ink.
               ASSERT_TRUE(ui::WaitUntil(
                   [&] {
                     // Painted: the label's own background in its corner, and text on it.
                     for (size_t i = 0; i < host.Labels.size(); ++i) {
                       const ui::TScreenshot label = shot(i);
                       if (label.At(label.Width - 1, label.Height - 1) != kBackground || InkRight(label) <= 0)
                         return false;
                     }
                     return true;
                   },
                   5s))
                   << "not every label painted";
               ui::SavePng(ui::CaptureWindow(host.Handle()), vesk_test::ResultPath(u"formatted-label.png"));

               // Both labels show the same text, so bold letters reach further right.
               const int plain = InkRight(shot(0)), bold = InkRight(shot(1));
               EXPECT_GT(bold, plain) << "a bold span is no wider than the same text plain";
               EXPECT_GT(CountPixels(shot(2), RGB(255, 0, 0)), 20) << "no red text";
               EXPECT_GT(CountPixels(shot(2), RGB(0, 0, 255)), 20) << "no blue text";
               EXPECT_EQ(CountPixels(shot(0), RGB(255, 0, 0)), 0);
               // Label 3 has a fill but no link, so asking for link 0 gives an empty rectangle.
               const RECT first = host.Labels[3]->LinkRect(0);  // no link: empty
               EXPECT_TRUE(::IsRectEmpty(&first));
               // The filled span starts at the left edge of the label, so a pixel near the corner
               // is already green.
               EXPECT_EQ(shot(3).At(1, 1), RGB(0, 255, 0)) << "the fill does not start at the span";
               EXPECT_EQ(CountPixels(shot(0), RGB(0, 255, 0)), 0);
             });
}

VESK_DISPLAY_TEST(FormattedLabel, AClickAndTheKeyboardReachTheLinkHandler) {
  WithLabels(
      {u"Read [URL=first-target]the first[/URL] or [URL=second-target]second[/URL] link"},
      [](TLabelHost& host) {
        ASSERT_TRUE(ui::BringToFront(host.Handle()));
        uxl::TUXLFormattedLabel& label = *host.Labels[0];
        const HWND labelWindow = label.Handle();
        // LinkRect counts links from 0, so 1 is "second".
        const RECT link = label.LinkRect(1);
        ASSERT_FALSE(::IsRectEmpty(&link));
        // Over a link the pointer is the hand, beside it the arrow.
        auto cursorAt = [&](int x, int y) {
          POINT p{x, y};
          ::ClientToScreen(labelWindow, &p);
          ui::MoveTo(p);
          CURSORINFO info{};
          info.cbSize = sizeof info;
          return ::GetCursorInfo(&info) ? info.hCursor : nullptr;
        };
        const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
        // The cursor changes only after the label handles the mouse move, so the check is repeated
        // until it holds.
        EXPECT_TRUE(ui::WaitUntil([&] { return cursorAt(link.left + 2, link.top + 4) == hand; }, 5s));
        EXPECT_TRUE(ui::WaitUntil([&] { return cursorAt(2, 4) != hand; }, 5s));
        ui::Click(labelWindow, (link.left + link.right) / 2, (link.top + link.bottom) / 2);
        ASSERT_TRUE(ui::WaitUntil([&] { return host.Executed().size() == 1; }, 5s))
            << "the click did not arrive";
        EXPECT_EQ(host.Executed()[0], u"second-target");

        // From the button, Tab enters the label at its first link.
        ui::Click(host.Button());
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Button()).Focused; }, 5s));
        ui::PressKeys(u"Tab");
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(labelWindow).Focused; }, 5s))
            << "Tab does not reach the label";
        // Entering the label with Tab selects its first link, so Enter opens "first-target".
        ui::PressKeys(u"Enter");
        ASSERT_TRUE(ui::WaitUntil([&] { return host.Executed().size() == 2; }, 5s)) << "Enter did not arrive";
        EXPECT_EQ(host.Executed()[1], u"first-target");
        ui::SavePng(ui::CaptureWindow(host.Handle()), vesk_test::ResultPath(u"formatted-label-focus.png"));
        // Tab moves to the next link inside the label, Space opens it too.
        ui::PressKeys(u"Tab Space");
        ASSERT_TRUE(ui::WaitUntil([&] { return host.Executed().size() == 3; }, 5s));
        EXPECT_EQ(host.Executed()[2], u"second-target");
        // After the last link Tab leaves the label.
        ui::PressKeys(u"Tab");
        EXPECT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Button()).Focused; }, 5s));
      });
}

VESK_DISPLAY_TEST(FormattedLabel, ScreenReadersSeeTheTextAndItsLinks) {
  WithLabels(
      {u"Get [b]Extras[/b] from [URL=https://vesk.example/x]our site[/URL] or www.vesk.example."},
      [](TLabelHost& host) {
        const HWND label = host.Labels[0]->Handle();
        const auto here = ui::ReadAccessible(label);
        ASSERT_TRUE(here);
        EXPECT_EQ(here->Role, ROLE_SYSTEM_STATICTEXT);
        // The name is the plain text without markup. Its two children are the tagged link and the
        // address that was found in the text.
        EXPECT_EQ(here->Name, u"Get Extras from our site or www.vesk.example.");
        ASSERT_EQ(here->Children.size(), 2u);
        EXPECT_EQ(here->Children[0].Role, ROLE_SYSTEM_LINK);
        EXPECT_EQ(here->Children[0].Name, u"our site");
        EXPECT_EQ(here->Children[0].Value, u"https://vesk.example/x");
        EXPECT_TRUE(here->Children[0].State & STATE_SYSTEM_LINKED);
        EXPECT_TRUE(here->Children[0].State & STATE_SYSTEM_FOCUSABLE);
        EXPECT_EQ(here->Children[1].Value, u"https://www.vesk.example.");
        EXPECT_FALSE(here->Children[1].DefaultAction.empty());

        // Another process reads the same and opens a link through its default action.
        const auto outside =
            ui::RunHelper(ui::BuiltHelper(), u"accessible " + uxl::text::FromUtf8(ui::FormatHandle(label)));
        EXPECT_EQ(outside.ExitCode, 0);
        // The helper prints one line for the label and an indented line for each link, so three
        // lines in total. The numbers after "accessible" are 0 for the label itself and 1 for the
        // first link.
        ASSERT_EQ(outside.Lines.size(), 3u);
        EXPECT_EQ(
            outside.Lines[0].rfind("accessible 0 " + ui::EscapeValue(RoleText(ROLE_SYSTEM_STATICTEXT)), 0),
            0u)
            << outside.Lines[0];
        EXPECT_TRUE(outside.Lines[0].ends_with(" Get Extras from our site or www.vesk.example."));
        EXPECT_EQ(outside.Lines[1].rfind("  accessible 1 " + ui::EscapeValue(RoleText(ROLE_SYSTEM_LINK)), 0),
                  0u)
            << outside.Lines[1];
        EXPECT_NE(outside.Lines[1].find(" our site action="), std::string::npos) << outside.Lines[1];

        // Child 2 is the second link, the address, so its default action reaches the handler with
        // the address's target.
        ASSERT_TRUE(ui::DoDefaultAction(label, 2));
        ASSERT_TRUE(ui::WaitUntil([&] { return host.Executed().size() == 1; }, 5s));
        EXPECT_EQ(host.Executed()[0], u"https://www.vesk.example.");
      });
}

}  // namespace
