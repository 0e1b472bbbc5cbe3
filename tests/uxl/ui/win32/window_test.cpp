// The window base: the object sees its window's messages from WM_NCCREATE on,
// an exception of a handler reaches the application's handler and the program
// goes on, the object and its window end together.

#include "uxl/ui/window.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace uxl;

namespace {

constexpr UINT WM_THROW = WM_APP + 1;

class TRecordingWindow : public TUXLWindow {
 public:
  std::vector<UINT> Seen;
  HWND HandleAtCreate = nullptr;
  bool* DestroyedFlag = nullptr;

  void Create() {
    CreateHandle({u"TUXLWindowTest"}, {.Caption = u"test", .Style = WS_POPUP, .Parent = HWND_MESSAGE});
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    Seen.push_back(message);
    if (message == WM_CREATE) HandleAtCreate = Handle();
    if (message == WM_THROW) throw EInvalidOperation(u"thrown by a handler");
    if (message == WM_APP) return 42;
    return TUXLWindow::WindowProc(message, wParam, lParam);
  }
  void Destroyed() noexcept override {
    if (DestroyedFlag) *DestroyedFlag = true;
  }
};

// Replaces the application's exception handler for one test.
class WindowBase : public ::testing::Test {
 protected:
  static inline std::vector<std::u16string> Handled;
  static void Record(const std::exception_ptr& error) noexcept {
    try {
      std::rethrow_exception(error);
    } catch (const Exception& e) {
      Handled.push_back(e.Message());
    } catch (...) {
      Handled.push_back(u"?");
    }
  }
  void SetUp() override {
    Saved_ = ApplicationExceptionHandler;
    ApplicationExceptionHandler = &Record;
    Handled.clear();
  }
  void TearDown() override { ApplicationExceptionHandler = Saved_; }

 private:
  void (*Saved_)(const std::exception_ptr&) noexcept = nullptr;
};

TEST_F(WindowBase, BindsAtNcCreateAndEndsWithTheObject) {
  bool destroyed = false;
  HWND handle;
  {
    TRecordingWindow window;
    window.DestroyedFlag = &destroyed;
    window.Create();
    handle = window.Handle();
    ASSERT_TRUE(::IsWindow(handle));
    ASSERT_FALSE(window.Seen.empty());
    EXPECT_EQ(window.Seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(window.HandleAtCreate, handle);
    EXPECT_EQ(::SendMessageW(handle, WM_APP, 0, 0), 42);

    // A second window of the same class: the class is registered once.
    TRecordingWindow second;
    second.Create();
    EXPECT_NE(second.Handle(), handle);
  }
  // The object's end destroys its window without calling into the half-destroyed object.
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_FALSE(destroyed);

  TRecordingWindow window;
  window.DestroyedFlag = &destroyed;
  window.Create();
  ::DestroyWindow(window.Handle());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST_F(WindowBase, AnExceptionOfAHandlerGoesToTheApplicationHandler) {
  TRecordingWindow window;
  window.Create();
  ::SendMessageW(window.Handle(), WM_THROW, 0, 0);
  ::SendMessageW(window.Handle(), WM_THROW, 0, 0);
  EXPECT_EQ(Handled, (std::vector<std::u16string>{u"thrown by a handler", u"thrown by a handler"}));
  // The window goes on answering.
  EXPECT_EQ(::SendMessageW(window.Handle(), WM_APP, 0, 0), 42);
}

TEST_F(WindowBase, OnlyTheMainThreadCreatesWindows) {
  bool raised = false;
  std::thread([&] {
    TRecordingWindow window;
    try {
      window.Create();
    } catch (const EInvalidOperation&) {
      raised = true;
    }
  }).join();
  EXPECT_TRUE(raised);
}

}  // namespace
