#include "tests/installer/core/engine_test_support.h"

#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/installer_thread.h"
#include "installer/core/run_log.h"
#include "installer/package/reader.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/process.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

uxl::win::UniqueEvent NewEvent() {
  return uxl::win::UniqueEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
}

class EngineThread : public TEngineTest {};

TEST_F(EngineThread, CancelDuringTheThirdOfFiveActionsStopsBeforeTheFourth) {
  UseScriptedActions(5);
  uxl::win::UniqueEvent started = NewEvent(), released = NewEvent();
  int cancelledIndex = -1;
  bool cancelledOnMainThread = false;
  TScriptedAction::OnExecute = [&](TScriptedAction& action) {
    if (action.Index != 2) return;
    ::SetEvent(started.get());
    // Returns early once Cancel releases it; the time-out only guards the test.
    ::WaitForSingleObject(released.get(), 10000);
  };
  TScriptedAction::OnCancel = [&](TScriptedAction& action) {
    cancelledIndex = action.Index;
    cancelledOnMainThread = uxl::IsMainThread();
    ::SetEvent(released.get());
  };
  TInstaller& installer = Make(u"/AUTO");
  std::vector<TNotice> log;
  TRecordingListener listener(1, log);
  installer.AddListener(&listener);

  installer.Start(false);
  ASSERT_EQ(uxl::WaitForHandle(started.get(), 10000), uxl::wrSignaled);
  installer.StopThread();

  EXPECT_EQ(installer.Thread(), nullptr);
  EXPECT_EQ(TScriptedAction::Started, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(cancelledIndex, 2);
  EXPECT_TRUE(cancelledOnMainThread);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().Kind, NotifyFinished);
  EXPECT_EQ(log.back().Param, 1);
  EXPECT_EQ(installer.State(), isFinished);
  ASSERT_EQ(installer.Errors().Count(), 1);
  EXPECT_EQ(installer.Errors().Strings(0), u"The installation was cancelled.");
}

// A cancel while the product package still unpacks, after the actions that
// need none of its files: nothing that needs them runs, and the cancel does
// not wait for the rest of the unpacking.
TEST_F(EngineThread, ACancelWhileTheProductUnpacksRunsNothingThatNeedsIt) {
  UseScriptedActions(3);
  TScriptedAction::WithoutProduct = 1;
  uxl::win::UniqueEvent started = NewEvent();
  TScriptedAction::OnExecute = [&](TScriptedAction&) { ::SetEvent(started.get()); };
  TInstaller& installer =
      Make(u"/AUTO", [](const TLzmaProgress& progress) -> std::unique_ptr<TSetupPackageReader> {
        // Until the installer object is freed, or 10 s so that a failing test ends.
        for (int i = 0; i < 10000; ++i) {
          progress(0);
          ::Sleep(1);
        }
        return std::make_unique<TSetupPackageReader>(::GetModuleHandleW(nullptr), u"PRODUCT");
      });

  installer.Start(false);
  ASSERT_EQ(uxl::WaitForHandle(started.get(), 10000), uxl::wrSignaled);
  // Nothing shows that the worker has gone on to wait for the package: a
  // moment is given to it, serving its notifications meanwhile.
  const uxl::win::UniqueEvent never = NewEvent();
  uxl::WaitForHandle(never.get(), 300);
  const auto cancelled = std::chrono::steady_clock::now();
  installer.StopThread();

  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5));
  EXPECT_EQ(TScriptedAction::Started, std::vector<int>{0});
  ASSERT_EQ(installer.Errors().Count(), 1);
  EXPECT_EQ(installer.Errors().Strings(0), u"The installation was cancelled.");
}

// While the user is asked whether to stop, the run holds still at its next
// safe point (between two steps of an action); it goes on where it stood when
// resumed, and a stop while it holds ends it there, cancelled.
TEST_F(EngineThread, APausedRunHoldsStillUntilResumedOrStopped) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "resumed");
    UseScriptedActions(1);
    constexpr int Steps = 40;
    std::atomic<int> done{0};
    uxl::win::UniqueEvent underway = NewEvent();
    TScriptedAction::OnExecute = [&](TScriptedAction&) {
      for (int i = 0; i < Steps; ++i) {
        TInstallerAction::SafePoint();
        ++done;
        if (i == 4) ::SetEvent(underway.get());
        ::Sleep(5);
      }
    };
    TInstaller& installer = Make(u"/AUTO");
    std::vector<TNotice> log;
    TRecordingListener listener(1, log);
    installer.AddListener(&listener);
    installer.Start(false);
    ASSERT_EQ(uxl::WaitForHandle(underway.get(), 10000), uxl::wrSignaled);
    installer.Thread()->Pause();
    // A step under way finishes; then nothing moves.
    const uxl::win::UniqueEvent never = NewEvent();
    uxl::WaitForHandle(never.get(), 100);
    const int held = done;
    uxl::WaitForHandle(never.get(), 400);
    EXPECT_EQ(done, held) << "the run went on while paused";
    EXPECT_LT(held, Steps);

    if (stop) {
      installer.StopThread();
      EXPECT_EQ(done, held) << "a stopped run took another step";
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().Param, 1);
      EXPECT_TRUE(installer.Cancelled());
      EXPECT_EQ(installer.Errors().Text(), u"The installation was cancelled.\r\n");
    } else {
      installer.Thread()->Resume();
      ASSERT_TRUE(installer.Thread()->WaitFor(10000));
      EXPECT_EQ(done, Steps);
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back().Kind, NotifyFinished);
      EXPECT_EQ(log.back().Param, 0);
      EXPECT_FALSE(installer.Cancelled());
      EXPECT_FALSE(installer.HasErrors()) << uxl::text::ToUtf8(installer.Errors().Text());
      installer.StopThread();
    }
  }
}

// What the actions before a cancel wrote is removed again; a cancel that
// comes while the last action runs finds nothing left to stop, and the
// complete run stands.
TEST_F(EngineThread, ACancelledRunIsUndoneUnlessNothingWasLeftToStop) {
  vesk_test::ScratchDir scratch;
  const std::u16string written = scratch / u"Written.exe";
  for (const int last : {3, 2}) {
    SCOPED_TRACE(last);
    UseScriptedActions(last + 1);
    TScriptedAction::Created = 0;
    uxl::win::UniqueEvent started = NewEvent(), released = NewEvent();
    TScriptedAction::OnExecute = [&](TScriptedAction& action) {
      if (action.Index == 0) CopyFileOrRaise(uxl::sys::ExeFileName(), written);
      if (action.Index != 2) return;
      ::SetEvent(started.get());
      ::WaitForSingleObject(released.get(), 10000);
    };
    TScriptedAction::OnCancel = [&](TScriptedAction&) { ::SetEvent(released.get()); };
    TInstaller& installer = Make(u"/AUTO");
    installer.Start(false);
    ASSERT_EQ(uxl::WaitForHandle(started.get(), 10000), uxl::wrSignaled);
    installer.StopThread();
    if (last == 3) {
      EXPECT_FALSE(uxl::FileExists(written));
      EXPECT_EQ(installer.Errors().Text(),
                u"The files this setup had written were removed.\r\nThe installation was cancelled.\r\n");
    } else {
      EXPECT_TRUE(uxl::FileExists(written));
      EXPECT_FALSE(installer.HasErrors()) << uxl::text::ToUtf8(installer.Errors().Text());
    }
  }
}

TEST_F(EngineThread, FirstErrorStopsTheRunAndIsReportedWithItsStackInTheLogOnly) {
  const vesk_test::ScratchDir scratch;
  const std::u16string logFile = scratch / u"run.log";
  ASSERT_TRUE(OpenRunLog(logFile, false));
  UseScriptedActions(3);
  TScriptedAction::OnExecute = [](TScriptedAction& action) {
    if (action.Index != 1) return;
    action.SetProgress(30);
    throw EInstallerInstallError(u"Disk on fire");
  };
  TInstaller& installer = Make(u"/AUTO /SILENT");
  std::vector<TNotice> log;
  TRecordingListener listener(1, log);
  installer.AddListener(&listener);
  installer.Start(true);

  EXPECT_EQ(TScriptedAction::Started, (std::vector<int>{0, 1}));
  ASSERT_EQ(log.size(), 9u);                 // four progress + repaint pairs, then the end
  EXPECT_EQ(log[6].Param, 43 * 65536 + 30);  // the failing action stays at 30
  EXPECT_EQ(log.back().Kind, NotifyFinished);
  EXPECT_EQ(log.back().Param, 0);
  ASSERT_NE(installer.Thread(), nullptr);
  EXPECT_EQ(installer.Thread()->Actions().Items(1).Progress(), 30);

  // What the user reads is the message alone.
  ASSERT_EQ(installer.Errors().Count(), 1);
  EXPECT_EQ(uxl::text::ToUtf8(installer.Errors().Strings(0)), "Disk on fire");

  // The log has it with the call stack between two lines of 20 "-".
  CloseRunLog();
  const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(logFile);
  const std::u16string logText = uxl::text::FromUtf8(std::string(bytes.begin(), bytes.end()));
  const std::u16string line(20, u'-');
  const std::u16string head = u"Error: Disk on fire\r\n" + line + u"\r\n";
  const size_t entry = logText.find(head);
  ASSERT_NE(entry, std::u16string::npos) << uxl::text::ToUtf8(logText);
  const size_t close = logText.find(u"\r\n" + line, entry + head.size());
  ASSERT_NE(close, std::u16string::npos) << uxl::text::ToUtf8(logText);
  const std::u16string stack = logText.substr(entry + head.size(), close - entry - head.size());
  // One line per frame, innermost first: the first ones are "module+offset" in the test program.
  std::vector<std::u16string> frames;
  for (size_t begin = 0; begin <= stack.size();) {
    size_t end = stack.find(u"\r\n", begin);
    if (end == std::u16string::npos) end = stack.size();
    frames.push_back(stack.substr(begin, end - begin));
    begin = end + 2;
  }
  ASSERT_GE(frames.size(), 2u) << uxl::text::ToUtf8(stack);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(frames[i].starts_with(u"installer_core_tests.exe+0x")) << uxl::text::ToUtf8(stack);
}

// Any failure of an action ends the run with an entry, never as a run that went well.
TEST_F(EngineThread, ErrorsOfOtherKindsAlsoEndTheRunWithAnEntry) {
  struct {
    std::function<void()> Raise;
    const char16_t* Message;
  } const cases[] = {
      {[] { throw std::runtime_error("runtime failure"); }, u"runtime failure"},
      {[] { throw 42; }, u"Unknown error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(uxl::text::ToUtf8(c.Message));
    SetUp();
    UseScriptedActions(2);
    TScriptedAction::OnExecute = [&](TScriptedAction&) { c.Raise(); };
    TInstaller& installer = Make(u"/AUTO");
    installer.Start(true);
    EXPECT_EQ(TScriptedAction::Started, (std::vector<int>{0}));
    ASSERT_EQ(installer.Errors().Count(), 1);
    EXPECT_EQ(installer.Errors().Strings(0), c.Message);
    EXPECT_EQ(installer.State(), isFinished);
    TearDown();
  }
}

TEST_F(EngineThread, StartRunsOnceAndNeedsADestination) {
  UseScriptedActions(1);
  uxl::win::UniqueEvent released = NewEvent();
  TScriptedAction::OnExecute = [&](TScriptedAction&) { ::WaitForSingleObject(released.get(), 10000); };
  TInstaller& installer = Make(u"/AUTO");
  std::vector<TNotice> log;
  TRecordingListener listener(1, log);
  installer.AddListener(&listener);

  installer.Start(false);
  TInstallerThread* const thread = installer.Thread();
  installer.Start(false);  // while running
  EXPECT_EQ(installer.Thread(), thread);
  EXPECT_EQ(installer.State(), isRunning);
  ::SetEvent(released.get());
  ASSERT_TRUE(thread->WaitFor(10000));
  const size_t notices = log.size();
  EXPECT_EQ(installer.State(), isFinished);

  installer.Start(true);  // after the end
  EXPECT_EQ(installer.Thread(), thread);
  EXPECT_EQ(log.size(), notices);
  EXPECT_EQ(TScriptedAction::Created, 1);
  EXPECT_EQ(installer.State(), isFinished);

  // A product without a default folder leaves the destination empty.
  TearDown();
  SetUp();
  ProductSetup.DefaultPath = u"";
  TInstaller& empty = Make();
  EXPECT_EQ(empty.DestPath(), u"");
  try {
    empty.Start(true);
    FAIL() << "no error";
  } catch (const EInstallerInstallError& e) {
    EXPECT_EQ(e.Message(), u"DestPath is empty");
  }
  EXPECT_EQ(empty.State(), isIdle);
  EXPECT_EQ(empty.Thread(), nullptr);
}

}  // namespace
}  // namespace engine_test
