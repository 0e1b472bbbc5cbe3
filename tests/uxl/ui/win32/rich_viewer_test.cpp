// The rich-text viewer: its zoom arithmetic as a table, and on a real window
// the text it shows, a link clicked with the mouse, the zoom following the
// scale and the keyboard passing through it.

#include "uxl/ui/rich_viewer.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_input.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/text/memory_stream.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/toolkit.h"
#include "uxl/utils/exception.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui = vesk_test::ui;
using namespace std::chrono_literals;

namespace {

TEST(RichViewer, ZoomNumerators) {
  struct Case {
    int Percent;
    std::optional<int> Numerator;
  };
  const Case cases[] = {
      {100, 64},  // 64/64: the text as written
      {125, 80},
      {150, 96},
      {200, 128},
      {50, 32},  // 32.5: the half goes to the even 32
      {70, 45},  // 45.1
      {30, 20},  // 19.9
      {1, 2},
      {0, std::nullopt},  // numerator 1: too small to show
      {-5, std::nullopt},
      {101, 65},     // 64.64: above 100 the other rule
      {6399, 4095},  // 4095.36: the largest the control takes
      {6400, std::nullopt},
      {2147483647, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uxl::RichViewerZoomNumerator(c.Percent), c.Numerator) << c.Percent << " %";
}

constexpr COLORREF kBackground = RGB(255, 255, 255);

// A window with a button, the viewer and a second button; the viewer's link
// handler records what it got.
class TViewerHost : public uxl::TUXLWindow {
 public:
  TViewerHost() {
    CreateHandle({u"VeskRichViewerTestHost"}, {.Caption = u"Rich viewer test",
                                               .Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                               .ExStyle = WS_EX_CONTROLPARENT,
                                               .Bounds = {30, 30, 520, 320}});
    LOGFONTW lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Segoe UI");
    Font_.reset(::CreateFontIndirectW(&lf));
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font_.get()), FALSE);
    Before_.reset(::CreateWindowExW(0, L"BUTTON", L"Before", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100,
                                    28, Handle(), nullptr, nullptr, nullptr));
    Viewer.Create(Handle(), {10, 46, 480, 180});
    After_.reset(::CreateWindowExW(0, L"BUTTON", L"After", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 236, 100,
                                   28, Handle(), nullptr, nullptr, nullptr));
    Viewer.OnLinkClick = [this](uxl::TUXLRichViewer&, std::u16string_view link, bool& handled) {
      const std::lock_guard lock(Mutex_);
      Clicked_.emplace_back(link);
      handled = true;
    };
  }
  HWND Before() const { return Before_.get(); }
  HWND After() const { return After_.get(); }
  std::vector<std::u16string> Clicked() {
    const std::lock_guard lock(Mutex_);
    return Clicked_;
  }
  // Runs `f` on the window's own thread (the viewer is not thread-safe).
  void OnWindowThread(std::function<void()> f) {
    ::SendMessageW(Handle(), kRunMessage, 0, reinterpret_cast<LPARAM>(&f));
  }

  uxl::TUXLRichViewer Viewer;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kRunMessage) {
      (*reinterpret_cast<std::function<void()>*>(lParam))();
      return 0;
    }
    if (message == WM_DESTROY) ::PostQuitMessage(0);
    return DefaultProc(message, wParam, lParam);
  }

 private:
  static constexpr UINT kRunMessage = WM_APP + 1;
  uxl::win::UniqueFont Font_;
  uxl::win::UniqueWindow Before_, After_;
  std::mutex Mutex_;
  std::vector<std::u16string> Clicked_;
};

void WithViewer(const std::function<void(TViewerHost&)>& prepare,
                const std::function<void(TViewerHost&)>& drive) {
  const uxl::TUXLToolkit toolkit(u"Rich viewer test");
  TViewerHost host;
  prepare(host);
  std::thread driver([&] {
    drive(host);
    ::PostMessageW(host.Handle(), WM_CLOSE, 0, 0);
  });
  uxl::RunMessageLoop();
  driver.join();
}

// Dark ink on the viewer's background: text was drawn.
int InkPixels(const ui::TScreenshot& shot) {
  int count = 0;
  for (int y = 0; y < shot.Height; ++y)
    for (int x = 0; x < shot.Width; ++x)
      if (GetRValue(shot.At(x, y)) < 100 && GetGValue(shot.At(x, y)) < 100) ++count;
  return count;
}

const char kLicence[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Segoe UI;}}\\f0\\fs20 "
    "{\\b Licence}\\par Read the terms at https://vesk.example/terms before you go on.\\par}";

VESK_DISPLAY_TEST(RichViewer, ShowsTheTextAndAClickedLinkReachesTheHandler) {
  std::u16string text;
  WithViewer(
      [&](TViewerHost& host) {
        uxl::TMemoryStream stream;
        stream.Write(kLicence, sizeof kLicence - 1);
        stream.Seek(0, uxl::TSeekOrigin::soBeginning);
        host.Viewer.LoadFromStream(&stream);
        host.Viewer.LoadFromStream(nullptr);  // no licence: the text stays
        text = host.Viewer.Text();
      },
      [&](TViewerHost& host) {
        ASSERT_TRUE(ui::BringToFront(host.Handle()));
        const HWND inner = host.Viewer.Inner();
        ASSERT_TRUE(ui::WaitUntil([&] { return InkPixels(ui::CaptureClient(inner)) > 100; }, 5s))
            << "no text drawn";
        ui::SavePng(ui::CaptureWindow(host.Handle()), vesk_test::ResultPath(u"rich-viewer.png"));

        // The middle of the address's first letters, as the control placed them.
        const size_t at = text.find(u"https://");
        ASSERT_NE(at, std::u16string::npos) << "text: " << std::string(text.begin(), text.end());
        POINTL point{};
        host.OnWindowThread([&] {
          ::SendMessageW(inner, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point),
                         static_cast<LPARAM>(at + 3));
        });
        ui::Click(inner, point.x + 2, point.y + 6);
        ASSERT_TRUE(ui::WaitUntil([&] { return !host.Clicked().empty(); }, 5s)) << "the click did not arrive";
        EXPECT_EQ(host.Clicked()[0], u"https://vesk.example/terms");

        // The zoom follows a change of scale: 150 % is 96/64.
        WPARAM numerator = 0, denominator = 0;
        host.OnWindowThread([&] {
          host.Viewer.ChangeScale(144, 96);
          ::SendMessageW(inner, EM_GETZOOM, reinterpret_cast<WPARAM>(&numerator),
                         reinterpret_cast<LPARAM>(&denominator));
        });
        EXPECT_EQ(host.Viewer.ZoomPercent(), 150);
        EXPECT_EQ(numerator, 96u);
        EXPECT_EQ(denominator, 64u);

        // Tab passes through the text: it neither stops there nor types into it.
        ui::Click(host.Before());
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Before()).Focused; }, 5s));
        ui::PressKeys(u"Tab");
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(inner).Focused; }, 5s))
            << "Tab skips the text";
        ui::PressKeys(u"Tab");
        EXPECT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.After()).Focused; }, 5s))
            << "Tab stays in the text";

        // Disabled (as a summary is shown), it shows the text and takes no
        // click: the system sends no input below a disabled window. The click
        // on the link, then one on Before, which is served after it.
        host.OnWindowThread([&] { ::EnableWindow(host.Viewer.Handle(), FALSE); });
        ui::Click(inner, point.x + 2, point.y + 6);
        ui::Click(host.Before());
        ASSERT_TRUE(ui::WaitUntil([&] { return ui::ReadControl(host.Before()).Focused; }, 5s));
        EXPECT_EQ(host.Clicked().size(), 1u) << "a disabled viewer opened a link";
        EXPECT_GT(InkPixels(ui::CaptureClient(inner)), 100) << "a disabled viewer hides its text";
        ui::SavePng(ui::CaptureWindow(host.Handle()), vesk_test::ResultPath(u"rich-viewer-disabled.png"));
      });
  EXPECT_NE(text.find(u"Licence"), std::u16string::npos);
}

VESK_DISPLAY_TEST(RichViewer, PlainTextStaysTextAndAFailingStreamRaises) {
  WithViewer(
      [](TViewerHost& host) {
        host.Viewer.SetText(u"{\\rtf1 not rich}");
        EXPECT_EQ(host.Viewer.Text(), u"{\\rtf1 not rich}");

        class TFailingStream : public uxl::TMemoryStream {
         public:
          size_t Read(void*, size_t) override { throw uxl::Exception(u"Package was corrupted"); }
        } failing;
        EXPECT_THROW(host.Viewer.LoadFromStream(&failing), uxl::Exception);
      },
      [](TViewerHost&) {});
}

}  // namespace
