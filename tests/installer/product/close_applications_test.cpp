#include "installer/product/action_close_applications.h"

#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/product_info.h"
#include "installer/core/resources.h"
#include "tests/support/display_test.h"
#include "tests/support/test_support.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace installer;
using uxl::win::W;
using Clock = std::chrono::steady_clock;

std::u16string WinePath(std::string_view unixPath) {
  std::u16string path = u"Z:";
  for (char c : unixPath) path += c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c));
  return path;
}

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class StatusRecorder : public IInstallerNotify {
 public:
  void Notify(uint32_t kind, intptr_t param) override {
    if (kind == NotifyStatusText) Texts.push_back(*reinterpret_cast<const std::u16string*>(param));
  }
  std::vector<std::u16string> Texts;
};

// A program started for the test; killed at the end if it is still running.
class TProgram {
 public:
  explicit TProgram(std::u16string commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION pi{};
    if (::CreateProcessW(nullptr, W(commandLine), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &pi)) {
      Process_.reset(pi.hProcess);
      Thread_.reset(pi.hThread);
      // Requests sent while the program is still starting would be timed with its start.
      ::WaitForInputIdle(pi.hProcess, 5000);
    }
  }
  ~TProgram() {
    if (Process_ && !HasEnded(0)) ::TerminateProcess(Process_.get(), 1);
  }
  bool Started() const { return static_cast<bool>(Process_); }
  bool HasEnded(DWORD waitMs) const { return ::WaitForSingleObject(Process_.get(), waitMs) == WAIT_OBJECT_0; }

 private:
  uxl::win::UniqueProcess Process_, Thread_;
};

HWND WaitForWindow(std::u16string_view className, size_t atLeast = 1) {
  for (int i = 0; i < 200; ++i) {
    size_t count = 0;
    HWND first = nullptr;
    const std::u16string c(className);
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, W(c), nullptr)) != nullptr; ++count)
      if (!first) first = w;
    if (count >= atLeast) return first;
    ::Sleep(50);
  }
  return nullptr;
}

std::u16string HelperExe() {
  return uxl::GetExeFolder() + u"vesk_test_helper.exe";
}

std::u16string CommandLine(const std::u16string& exe, std::u16string_view args) {
  std::u16string line;
  line.append(u"\"").append(exe).append(u"\" ").append(args);
  return line;
}

// The action on a worker thread, as in a run, while this thread serves its
// status notifications.
class CloseApplications : public testing::Test {
 protected:
  void SetUp() override {
    Setup = std::make_unique<TInstaller>(u"/AUTO=\"" + Dest.Path() + u"\"");
    Installer->AddListener(&Status);
    Done.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  }
  void TearDown() override {
    if (Worker.joinable()) Worker.join();
    Installer->RemoveListener(&Status);
    Setup.reset();
  }
  void Start() {
    Begin = Clock::now();
    Worker = std::thread([this] {
      try {
        Action.Execute();
      } catch (...) {
        Raised = true;
      }
      ::SetEvent(Done.get());
    });
  }
  // True when the action ended within TimeoutMs; Elapsed then holds its duration.
  bool WaitForEnd(uint32_t timeoutMs) {
    if (uxl::WaitForHandle(Done.get(), timeoutMs) != uxl::wrSignaled) return false;
    Elapsed = MsSince(Begin);
    return true;
  }
  // Lets the action run for TimeoutMs at most, then cancels it and waits for its end.
  void RunCancelledAfter(uint32_t timeoutMs) {
    Start();
    if (WaitForEnd(timeoutMs)) return;
    const Clock::time_point cancelled = Clock::now();
    Action.Cancel();
    ASSERT_TRUE(WaitForEnd(10000));
    AfterCancel = MsSince(cancelled);
  }

  vesk_test::ScratchDir Dest;
  std::unique_ptr<TInstaller> Setup;
  StatusRecorder Status;
  TInstallerActionCloseApplications Action;
  uxl::win::UniqueEvent Done;
  std::thread Worker;
  Clock::time_point Begin;
  long long Elapsed = -1, AfterCancel = -1;
  bool Raised = false;
};

TEST_F(CloseApplications, WithNothingRunningReportsOnceAndPausesOnce) {
  RunCancelledAfter(8000);
  EXPECT_EQ(AfterCancel, -1) << "ended only when cancelled";
  EXPECT_FALSE(Raised);
  EXPECT_GE(Elapsed, 1900);
  EXPECT_LT(Elapsed, 4000);
  ASSERT_EQ(Status.Texts.size(), 1u);
  EXPECT_EQ(Status.Texts[0], Installer->Resources().GetText(u"Common", u"A8"));
}

TEST_F(CloseApplications, ComesFirstInTheRun) {
  std::vector<std::u16string> names;
  Installer->ProductInfo().PopulateActions(
      [&](const TInstallerActionClass& c) { names.emplace_back(c.ClassName); });
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], TInstallerActionCloseApplications::ClassName);
}

TEST_F(CloseApplications, CancelBeforeTheFirstPauseEndsAtOnce) {
  Action.Cancel();
  RunCancelledAfter(5000);
  EXPECT_LT(Elapsed, 1500);
}

// Every class of the family is asked, not only the current player's.
VESK_DISPLAY_TEST_F(CloseApplications, ClosesRunningWindowsOfTheFamily) {
  TProgram editor(CommandLine(HelperExe(), u"window TVesk2EditorForm"));
  TProgram converter(CommandLine(HelperExe(), u"window TVeskConverterMainForm"));
  ASSERT_TRUE(editor.Started() && converter.Started());
  ASSERT_NE(WaitForWindow(u"TVesk2EditorForm"), nullptr);
  ASSERT_NE(WaitForWindow(u"TVeskConverterMainForm"), nullptr);

  RunCancelledAfter(15000);
  EXPECT_EQ(AfterCancel, -1) << "ended only when cancelled";
  EXPECT_TRUE(editor.HasEnded(5000));
  EXPECT_TRUE(converter.HasEnded(5000));
  // One round closes both, the next finds none: two pauses.
  EXPECT_GE(Elapsed, 3900);
  EXPECT_LT(Elapsed, 6000);
}

// Only the first window of a class is asked per round.
VESK_DISPLAY_TEST_F(CloseApplications, ClosesTwoWindowsOfOneClassInTwoRounds) {
  TProgram first(CommandLine(HelperExe(), u"window TVeskATEForm"));
  TProgram second(CommandLine(HelperExe(), u"window TVeskATEForm"));
  ASSERT_TRUE(first.Started() && second.Started());
  ASSERT_NE(WaitForWindow(u"TVeskATEForm", 2), nullptr);

  RunCancelledAfter(20000);
  EXPECT_EQ(AfterCancel, -1) << "ended only when cancelled";
  EXPECT_TRUE(first.HasEnded(5000));
  EXPECT_TRUE(second.HasEnded(5000));
  EXPECT_GE(Elapsed, 5900);
  EXPECT_LT(Elapsed, 8000);
}

VESK_DISPLAY_TEST_F(CloseApplications, ClosesTheRunningPlayer) {
  TProgram player(CommandLine(WinePath(VESK_SAMPLE_VESK_EXE), u""));
  ASSERT_TRUE(player.Started());
  ASSERT_NE(WaitForWindow(u"TVeskMainForm"), nullptr);

  RunCancelledAfter(15000);
  EXPECT_EQ(AfterCancel, -1) << "ended only when cancelled";
  EXPECT_TRUE(player.HasEnded(5000));
  // Two pauses, plus the time the player takes to close: Wine holds a shown
  // window's destruction for up to 2 s when no window manager answers.
  EXPECT_GE(Elapsed, 3900);
  EXPECT_LT(Elapsed, 9000);
}

// The player says no once (as after asking its user); the next round asks again.
VESK_DISPLAY_TEST_F(CloseApplications, AsksAPlayerThatRefusedAgain) {
  TProgram player(CommandLine(WinePath(VESK_SAMPLE_VESK_EXE), u"/REFUSECLOSE"));
  ASSERT_TRUE(player.Started());
  ASSERT_NE(WaitForWindow(u"TVeskMainForm"), nullptr);

  RunCancelledAfter(15000);
  EXPECT_EQ(AfterCancel, -1) << "ended only when cancelled";
  EXPECT_TRUE(player.HasEnded(5000));
  EXPECT_GE(Elapsed, 5900);
  EXPECT_LT(Elapsed, 11000);
}

// A program that never closes holds the action until the user cancels; the
// cancel ends the pause at once.
VESK_DISPLAY_TEST_F(CloseApplications, CancelEndsTheWaitForAWindowThatNeverCloses) {
  TProgram stubborn(CommandLine(HelperExe(), u"stubborn TVesk3MainWindow"));
  ASSERT_TRUE(stubborn.Started());
  ASSERT_NE(WaitForWindow(u"TVesk3MainWindow"), nullptr);

  RunCancelledAfter(5000);
  EXPECT_GE(AfterCancel, 0) << "ended although the window still exists";
  EXPECT_LT(AfterCancel, 500);
  EXPECT_FALSE(Raised);
  EXPECT_FALSE(stubborn.HasEnded(0));
  EXPECT_NE(uxl::FindWindowByClass(u"TVesk3MainWindow"), nullptr);
}

// A program that stopped serving messages is not waited for inside the
// request, so a cancel still ends the action.
VESK_DISPLAY_TEST_F(CloseApplications, CancelEndsTheWaitForAHungWindow) {
  TProgram hung(CommandLine(HelperExe(), u"hung TVeskLibMainForm"));
  ASSERT_TRUE(hung.Started());
  ASSERT_NE(WaitForWindow(u"TVeskLibMainForm"), nullptr);
  // The system calls a program hung once it has served no message for 5 s.
  ::Sleep(5500);

  RunCancelledAfter(3000);
  EXPECT_GE(AfterCancel, 0) << "ended although the window still exists";
  EXPECT_LT(AfterCancel, 500);
  EXPECT_FALSE(hung.HasEnded(0));
}

}  // namespace
