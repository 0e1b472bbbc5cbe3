// The installer form as a person meets it, on a real display: cancelling a
// run while its worker is blocked in a notification, and the painted header,
// strip and footer in both colour schemes. The product's actions are scripted
// (engine test product) over the sample setup's texts and images.

#include "installer/core/action.h"
#include "installer/core/errors.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/ui/installer_form.h"
#include "installer/ui/page_finish.h"
#include "installer/ui/page_install.h"
#include "installer/ui/page_license.h"
#include "installer/ui/page_ready_to_install.h"
#include "installer/ui/page_welcome.h"
#include "installer/ui/palette.h"
#include "tests/installer/core/engine_test_support.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "tests/support/win32/system_settings.h"
#include "tests/support/win32/ui_accessible.h"
#include "tests/support/win32/ui_automation.h"
#include "tests/support/win32/ui_screenshot.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/ui/color_scheme.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/toolkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace installer;
using namespace std::chrono_literals;
namespace ui = vesk_test::ui;

namespace {

// The visible control of Parent captioned Text (without mnemonics).
HWND Find(HWND parent, std::u16string_view text) {
  for (const vesk_test::ui::TControlInfo& c : vesk_test::ui::ListControls(parent))
    if (c.Visible && vesk_test::ui::StripMnemonic(c.Text) == text) return c.Handle;
  return nullptr;
}

class WizardForm : public engine_test::TEngineTest {
 protected:
  void TearDown() override {
    DropQuit();
    engine_test::TEngineTest::TearDown();
  }
  // A form's end asks the program to quit: not the next form's loop.
  static void DropQuit() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // Runs the main thread's loop until Done holds or 15 s passed.
  static bool RunUntil(const std::function<bool()>& done) {
    const ULONGLONG until = ::GetTickCount64() + 15000;
    // A thread timer wakes the loop to look at the condition again.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, nullptr);
    uxl::RunModalLoop([&] { return done() || ::GetTickCount64() > until; });
    ::KillTimer(nullptr, timer);
    return done();
  }
};

VESK_DISPLAY_TEST_F(WizardForm, CancelWhileTheWorkerIsBlockedInANotification) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  UseScriptedActions(2);
  std::atomic<bool> cancelled{false};
  std::atomic<int> sent{0};
  engine_test::TScriptedAction::OnCancel = [&](engine_test::TScriptedAction&) { cancelled = true; };
  // Progress without end until cancelled: the worker spends its time blocked
  // in sending the notifications, which the install page answers by letting
  // messages through.
  engine_test::TScriptedAction::OnExecute = [&](engine_test::TScriptedAction& action) {
    for (int i = 1; !cancelled; i = i % 99 + 1) {
      action.SetProgress(i);
      ++sent;
    }
  };
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  ASSERT_TRUE(RunUntil([&] { return sent > 10; }));

  // The close box's command, answered with OK from outside the main thread;
  // meanwhile the worker must stand still (it is inside a notification).
  std::atomic<bool> workerHeld{false};
  std::u16string question;
  std::thread user([&] {
    const HWND box = ui::WaitForDialog(::GetCurrentProcessId(), 10s);
    if (!box) return;
    question = ui::ReadDialog(box).Text;
    const int before = sent;
    std::this_thread::sleep_for(300ms);
    workerHeld = sent == before;
    ui::PressButton(box, u"Stop setup");
  });
  ::PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  const bool onFinishPage =
      RunUntil([&] { return dynamic_cast<TInstallerPageFinish*>(form.CurrentPage()) != nullptr; });
  user.join();

  EXPECT_EQ(question, Installer_->Resources().GetText(u"Common", u"QM"));
  EXPECT_TRUE(workerHeld) << "the question came while the worker was not blocked in a notification";
  ASSERT_TRUE(onFinishPage) << "the cancelled run did not reach the finish page";
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(Installer_->State(), isFinished);
  // The second action never ran; the run ends with the cancel line.
  EXPECT_EQ(engine_test::TScriptedAction::Started.size(), 1u);
  ASSERT_GE(Installer_->Errors().Count(), 1);
  EXPECT_EQ(Installer_->Errors().Strings(Installer_->Errors().Count() - 1),
            Installer_->Resources().GetText(u"Common", u"E4"));
  // Finished: the close box is off; Finish is the way out.
  const UINT close = ::GetMenuState(::GetSystemMenu(form.Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND);
  EXPECT_TRUE(close & MF_GRAYED);
  // Enter: the dialog manager's IDOK.
  ::SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(RunUntil([&] { return !::IsWindow(form.Handle()); }));
}

// A screen reader reads the install page's bars by their names, with their
// positions as values, while the run goes on.
VESK_DISPLAY_TEST_F(WizardForm, ProgressBarsHaveNamesAndValuesForAScreenReader) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  UseScriptedActions(2);
  std::atomic<bool> reached{false};
  std::atomic<bool> release{false};
  engine_test::TScriptedAction::OnExecute = [&](engine_test::TScriptedAction& action) {
    if (action.Index != 0) return;
    action.SetProgress(40);
    reached = true;
    while (!release) std::this_thread::sleep_for(10ms);
  };
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  const bool running = RunUntil([&] { return reached.load(); });
  // Read from another thread, as a screen reader does from its process,
  // while this one serves the window.
  std::vector<ui::TAccessibleInfo> bars;
  std::atomic<bool> read{false};
  std::thread reader([&] {
    const uxl::win::ScopedComInit com;
    for (const ui::TControlInfo& c : ui::ListControls(form.Handle()))
      if (c.Visible && c.ClassName == u"msctls_progress32")
        if (const auto accessible = ui::ReadAccessible(c.Handle)) bars.push_back(*accessible);
    read = true;
  });
  if (running) RunUntil([&] { return read.load(); });
  reader.join();
  release = true;
  ASSERT_TRUE(running);
  ASSERT_EQ(bars.size(), 2u);
  TInstallerResources& texts = Installer_->Resources();
  EXPECT_EQ(bars[0].Name, texts.GetText(u"PageInstall", u"P1"));
  EXPECT_EQ(bars[0].Value, u"40%");
  EXPECT_EQ(bars[1].Name, texts.GetText(u"PageInstall", u"P2"));
  EXPECT_EQ(bars[1].Value, u"20%");  // the first of two steps at 40
  EXPECT_FALSE(bars[0].Name.empty());
  RunUntil([&] {
    return !::IsWindow(form.Handle()) || dynamic_cast<TInstallerPageFinish*>(form.CurrentPage()) != nullptr;
  });
  if (::IsWindow(form.Handle())) ::SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(RunUntil([&] { return !::IsWindow(form.Handle()); }));
}

// The footer's Cancel while the worker copies without reporting anything
// (between its safe points, outside any notification): the question holds
// the run still; Continue lets it go on where it stood; Stop ends it there,
// cancelled, and on the finish page Cancel is gone.
VESK_DISPLAY_TEST_F(WizardForm, CancelButtonHoldsTheRunUntilAnswered) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  UseScriptedActions(1);
  std::atomic<int> steps{0};
  std::atomic<bool> cancelled{false};
  engine_test::TScriptedAction::OnCancel = [&](engine_test::TScriptedAction&) { cancelled = true; };
  engine_test::TScriptedAction::OnExecute = [&](engine_test::TScriptedAction&) {
    for (int i = 0; i < 100000 && !cancelled; ++i) {
      TInstallerAction::SafePoint();
      ++steps;
      ::Sleep(2);
    }
  };
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  ASSERT_TRUE(RunUntil([&] { return steps > 10; }));
  const HWND cancel = ::GetDlgItem(form.Handle(), IDCANCEL);
  ASSERT_TRUE(cancel && ::IsWindowVisible(cancel));
  EXPECT_EQ(ui::StripMnemonic(ui::TextOf(cancel)), u"Cancel");

  // Asks: what the user reads, whether the run stood still, the answer.
  struct TAnswer {
    std::u16string Button;
    std::u16string Question;
    std::vector<std::u16string> Buttons;
    bool Held = false;
  };
  const auto ask = [&](TAnswer& answer) {
    std::thread user([&] {
      const HWND box = ui::WaitForDialog(::GetCurrentProcessId(), 10s);
      if (!box) return;
      const ui::TDialogInfo dialog = ui::ReadDialog(box);
      answer.Question = dialog.Text;
      for (const ui::TControlInfo& b : dialog.Buttons) answer.Buttons.push_back(ui::StripMnemonic(b.Text));
      std::this_thread::sleep_for(200ms);  // a step under way ends
      const int before = steps;
      std::this_thread::sleep_for(500ms);
      answer.Held = steps == before;
      ui::PressButton(box, answer.Button);
    });
    ::PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(cancel));
    RunUntil([&] { return !answer.Question.empty() && !ui::WaitForDialog(::GetCurrentProcessId(), 0ms); });
    user.join();
  };

  TAnswer keepGoing;
  keepGoing.Button = u"Continue";
  ask(keepGoing);
  EXPECT_EQ(keepGoing.Question, Installer_->Resources().GetText(u"Common", u"QM"));
  EXPECT_EQ(keepGoing.Buttons, (std::vector<std::u16string>{u"Stop setup", u"Continue"}));
  EXPECT_TRUE(keepGoing.Held) << "the run went on while the question was open";
  const int resumedAt = steps;
  EXPECT_TRUE(RunUntil([&] { return steps > resumedAt + 10; })) << "Continue did not let the run go on";
  EXPECT_EQ(Installer_->State(), isRunning);

  TAnswer stop;
  stop.Button = u"Stop setup";
  ask(stop);
  EXPECT_TRUE(stop.Held);
  ASSERT_TRUE(RunUntil([&] { return dynamic_cast<TInstallerPageFinish*>(form.CurrentPage()) != nullptr; }));
  EXPECT_LT(steps, 100000);
  EXPECT_TRUE(Installer_->Cancelled());
  EXPECT_FALSE(::IsWindowVisible(cancel)) << "Cancel after the run";
  ::SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(RunUntil([&] { return !::IsWindow(form.Handle()); }));
}

VESK_DISPLAY_TEST_F(WizardForm, HeaderStripAndFooterInBothSchemes) {
  const ui::ScopedColorScheme light(false);
  const uxl::TUXLToolkit toolkit(u"Setup");
  engine_test::ProductSetup.Pages = {TInstallerPageClass::Of<TInstallerPageWelcome>(),
                                     TInstallerPageClass::Of<TInstallerPageLicense>(),
                                     TInstallerPageClass::Of<TInstallerPageReadyToInstall>()};
  UseScriptedActions(1);
  // Half done, then held until the test has looked.
  std::atomic<bool> release{false};
  engine_test::TScriptedAction::OnExecute = [&](engine_test::TScriptedAction& action) {
    action.SetProgress(50);
    while (!release) std::this_thread::sleep_for(10ms);
  };
  engine_test::TScriptedAction::OnCancel = [&](engine_test::TScriptedAction&) { release = true; };
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  ASSERT_EQ(form.Pages().Count(), 5);
  TInstallerCustomPage* install = form.Pages().Items(3);
  form.SetActivePage(install);
  ASSERT_TRUE(RunUntil([&] { return install->GetProgress() == 50; }));
  ::UpdateWindow(form.Handle());

  // 5 pages: 4 segments of 160; the install page (index 3) half filled:
  // solid up to 3 * 160 + 80, then its dots (3 of every 6 pixels).
  const auto check = [&](const TInstallerPalette& palette, const char* scheme) {
    SCOPED_TRACE(scheme);
    // Wine copies a window's drawing to the screen a moment later: look
    // until the half-filled segment is there.
    ui::TScreenshot shot;
    RunUntil([&] {
      shot = ui::CaptureClient(form.Handle());
      return shot.At(555, 58) == palette.Accent && shot.At(620, 300) == palette.PageBackground1;
    });
    ui::SavePng(shot, vesk_test::ResultPath(std::u16string(u"wizard-install-") +
                                            (scheme[0] == 'd' ? u"dark" : u"light") + u".png"));
    const int y = 58;  // the middle of the strip's bar
    EXPECT_EQ(shot.At(10, y), palette.Accent);
    EXPECT_EQ(shot.At(555, y), palette.Accent);
    EXPECT_EQ(shot.At(564, y), palette.Accent);            // 564 - 480 = 84 = 6 * 14: a dot
    EXPECT_EQ(shot.At(567, y), palette.StripBackground);   // 87: a gap
    EXPECT_EQ(shot.At(320, 54), palette.StripBackground);  // the strip's edge above the bar
    EXPECT_EQ(shot.At(320, 52), palette.Accent);           // the header's bottom line
    EXPECT_EQ(shot.At(320, 470), palette.Accent);          // the footer
    EXPECT_EQ(shot.At(620, 300), palette.PageBackground1);
    return shot;
  };
  check(PaletteFor(false), "light");
  {
    const ui::ScopedColorScheme dark(true);
    ASSERT_TRUE(RunUntil([&] { return Palette().Accent == PaletteFor(true).Accent; }));
    ::RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const ui::TScreenshot shot = check(PaletteFor(true), "dark");
    // The progress bars leave their light track: half filled in the link
    // colour, the rest in the field colour.
    const uxl::TUXLPalette controls = uxl::TUXLPalette::For(uxl::TColorScheme::Dark);
    for (const int y : {116, 140}) {
      EXPECT_EQ(shot.At(100, y), controls.Link) << y;
      EXPECT_EQ(shot.At(500, y), controls.Field) << y;
    }
  }
  release = true;
  ASSERT_TRUE(RunUntil([&] { return Installer_->State() == isFinished; }));
}

VESK_DISPLAY_TEST_F(WizardForm, DpiChangeLaysTheFormOutAgain) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  engine_test::ProductSetup.Pages = {TInstallerPageClass::Of<TInstallerPageWelcome>(),
                                     TInstallerPageClass::Of<TInstallerPageLicense>()};
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  ASSERT_EQ(form.Dpi(), 96) << "the test starts at 100 %";
  const auto childRect = [&](HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&r), 2);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) +
           "," + std::to_string(r.bottom - r.top);
  };
  const HWND next = ::GetDlgItem(form.Handle(), IDOK);
  EXPECT_EQ(childRect(next), "420,447,100,25");

  // The window moved to a 150 % monitor: the system suggests the new frame.
  RECT frame{0, 0, 960, 720};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongPtrW(form.Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE)));
  ::SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&frame));
  EXPECT_EQ(form.Dpi(), 144);
  // 447 * 1.5 = 670.5 and 25 * 1.5 = 37.5 round away from zero.
  EXPECT_EQ(childRect(next), "630,671,150,38");
  EXPECT_EQ(childRect(::GetDlgItem(form.Handle(), IDCANCEL)), "798,671,150,38");
  // The full-screen Welcome page covers the form down to the footer; its
  // heading sits at (210, 22) scaled.
  TInstallerCustomPage* welcome = form.Pages().First();
  EXPECT_EQ(childRect(welcome->Handle()), "0,0,960,654");
  // Going on lays the next page out at the new scale too: below the strip.
  form.SetActivePage(form.Pages().Items(1));
  EXPECT_EQ(childRect(form.Pages().Items(1)->Handle()), "0,101,960,553");
}

// The finish page after a run: its run-action box is saved at once when
// clicked, and only a ticked box starts its program when the form goes.
VESK_DISPLAY_TEST_F(WizardForm, FinishPageSavesTheRunActionsAtOnce) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  UseScriptedActions(1);
  Make();
  std::vector<std::u16string> started;
  {
    TInstallerForm form([&](std::u16string_view path, std::u16string_view) {
      started.emplace_back(path);
      return true;
    });
    form.Show();
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<TInstallerPageFinish*>(form.CurrentPage()) != nullptr; }));
    const HWND box = Find(form.Handle(), u"Start Vesk now");
    ASSERT_TRUE(box);
    EXPECT_EQ(::SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(Installer_->Settings().ReadBool(u"Actions", u"$DEST\\Vesk.exe", false));
    ::SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_FALSE(Installer_->Settings().ReadBool(u"Actions", u"$DEST\\Vesk.exe", true));
    ::SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_TRUE(Installer_->Settings().ReadBool(u"Actions", u"$DEST\\Vesk.exe", false));
    ::SendMessageW(form.Handle(), WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(::IsWindow(form.Handle())) << "Finish closes without a question";
  }
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].ends_with(u"\\Vesk.exe"));
}

// A run with /AUTO shows only its progress: the form closes itself after a
// good run, and shows the finish page with the errors after a failed one.
VESK_DISPLAY_TEST_F(WizardForm, AutoRunClosesByItselfUnlessItFailed) {
  const uxl::TUXLToolkit toolkit(u"Setup");
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failing" : "good");
    DropQuit();
    UseScriptedActions(1);
    engine_test::TScriptedAction::OnExecute = [fails](engine_test::TScriptedAction&) {
      if (fails) throw EInstallerInstallError(u"The disk is full");
    };
    Make(u"/AUTO");
    TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
    ASSERT_EQ(form.Pages().Count(), 2);
    form.Show();
    ASSERT_TRUE(RunUntil([&] { return Installer_->State() == isFinished; }));
    if (!fails) {
      EXPECT_TRUE(RunUntil([&] { return !::IsWindow(form.Handle()); }));
      continue;
    }
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<TInstallerPageFinish*>(form.CurrentPage()) != nullptr; }));
    EXPECT_TRUE(::IsWindow(form.Handle()));
    bool listed = false;
    for (const ui::TControlInfo& c : ui::ListControls(form.Handle()))
      if (c.Visible && c.Text.starts_with(u"The disk is full")) listed = true;
    EXPECT_TRUE(listed) << "the error is not on the finish page";
    EXPECT_FALSE(Find(form.Handle(), u"Start Vesk now")) << "run actions offered after a failed run";
    EXPECT_TRUE(Find(form.Handle(), u"Installation failed"));
  }
}

// A full-screen page keeps the side image of the scheme it was made in; the
// palette follows a switch at once.
VESK_DISPLAY_TEST_F(WizardForm, SideImageStaysAfterASchemeSwitch) {
  std::optional<ui::ScopedColorScheme> dark(std::in_place, true);
  const uxl::TUXLToolkit toolkit(u"Setup");
  engine_test::ProductSetup.Pages = {TInstallerPageClass::Of<TInstallerPageWelcome>()};
  Make();
  TInstallerForm form([](std::u16string_view, std::u16string_view) { return true; });
  form.Show();
  const auto blue = [](COLORREF c) { return GetBValue(c); };
  ui::TScreenshot shot;
  // The dark side image: brown at its top left, not the light one's blue.
  ASSERT_TRUE(RunUntil([&] {
    shot = ui::CaptureClient(form.Handle());
    return shot.At(620, 400) == PaletteFor(true).PageBackground1;
  }));
  EXPECT_LT(blue(shot.At(10, 10)), 0x60);
  dark.reset();  // back to light, told to every window
  // Repainted: the page's fill and, over it, the heading's text and the red
  // note again; the version label on the light footer.
  const auto drawn = [&](int y, bool red) {
    for (int x = 210; x < 400; ++x) {
      const COLORREF c = shot.At(x, y);
      if (red ? GetRValue(c) > 0xC0 && GetGValue(c) < 0x60 : c != PaletteFor(false).PageBackground1)
        return true;
    }
    return false;
  };
  ASSERT_TRUE(RunUntil([&] {
    shot = ui::CaptureClient(form.Handle());
    return shot.At(620, 400) == PaletteFor(false).PageBackground1 && drawn(32, false) && drawn(186, true) &&
           shot.At(200, 450) == PaletteFor(false).Accent;
  })) << "the page did not follow the switch";
  EXPECT_LT(blue(shot.At(10, 10)), 0x60) << "the side image changed with the scheme";
  EXPECT_EQ(shot.At(320, 470), PaletteFor(false).Accent);
  ui::SavePng(shot, vesk_test::ResultPath(u"wizard-welcome-after-switch.png"));
}

}  // namespace
