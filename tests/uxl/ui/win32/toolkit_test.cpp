// The toolkit's start and its message loops: a worker's call to the main
// thread is served while a window's loop runs, whichever loop that is.

#include "uxl/ui/toolkit.h"
#include "uxl/ui/application_exception.h"
#include "uxl/ui/message_loop.h"
#include "uxl/ui/window.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace uxl;

namespace {

TEST(Toolkit, StartInstallsTheExceptionHandler) {
  {
    const TUXLToolkit toolkit(u"Gallery");
    EXPECT_EQ(ApplicationExceptionHandler, &HandleApplicationException);
    EXPECT_EQ(ApplicationTitle(), u"Gallery");
    EXPECT_NE(toolkit.CommonControls(), nullptr);
  }
  EXPECT_EQ(ApplicationExceptionHandler, nullptr);
}

// Loaded once, on first use: its window class exists from then on.
TEST(Toolkit, TheRichEditComesWithItsFirstUse) {
  const HMODULE library = LoadRichEdit();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(LoadRichEdit(), library);
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(::GetClassInfoExW(nullptr, L"RICHEDIT20W", &info));
}

// A window that ends the loop when it closes; a timer ends it after 10 s so
// that a call that is never served fails the test instead of hanging it.
class TLoopWindow : public TUXLWindow {
 public:
  bool TimedOut = false;
  void Create() {
    CreateHandle({u"TLoopWindowTest"}, {.Caption = u"", .Style = WS_POPUP, .Parent = HWND_MESSAGE});
    ::SetTimer(Handle(), 1, 10000, nullptr);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) TimedOut = true;
    if (message == WM_TIMER || message == WM_CLOSE) {
      ::PostQuitMessage(0);
      return 0;
    }
    return TUXLWindow::WindowProc(message, wParam, lParam);
  }
};

// A loop that knows nothing of main-thread calls, like the one the system
// runs for a modal box.
void PlainLoop() {
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

TEST(Toolkit, AWorkersCallIsServedWhileAWindowsLoopRuns) {
  const TUXLToolkit toolkit(u"Gallery");
  for (void (*loop)() : {+[] { RunMessageLoop(); }, &PlainLoop}) {
    TLoopWindow window;
    window.Create();
    std::atomic<bool> ranOnMain{false};
    std::thread worker([&] {
      RunOnMainThread([&] { ranOnMain = IsMainThread(); });
      ::PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
    });
    loop();
    worker.join();
    EXPECT_FALSE(window.TimedOut);
    EXPECT_TRUE(ranOnMain);
  }
}

TEST(Toolkit, AModalLoopEndsWhenDoneAndPassesQuitOn) {
  const TUXLToolkit toolkit(u"Gallery");
  TLoopWindow window;
  window.Create();
  std::atomic<int> calls{0};
  std::thread worker([&] {
    RunOnMainThread([&] { ++calls; });
    RunOnMainThread([&] { ++calls; });
  });
  RunModalLoop([&] { return calls == 2 || window.TimedOut; });
  worker.join();
  EXPECT_EQ(calls, 2);
  // A quit message during a modal loop reaches the outer loop too.
  ::PostQuitMessage(7);
  RunModalLoop([] { return false; });
  EXPECT_EQ(RunMessageLoop(), 7);
}

}  // namespace
