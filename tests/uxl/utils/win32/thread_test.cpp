// Worker threads, main-thread calls and the message-serving wait.

#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace uxl;

namespace {

// Runs a given body as Execute on the thread. The destructor calls Stop, so the thread is ended
// before the test's captured locals go out of scope.
class TLambdaThread : public TUXLThread {
public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : Body_(std::move(body)) {}
  ~TLambdaThread() override { Stop(); }

protected:
  void Execute() override { Body_(*this); }

private:
  std::function<void(TLambdaThread&)> Body_;
};

TEST(Thread, CreatedSuspendedAndRunsOnStart) {
  std::atomic<int> runs{0};
  TLambdaThread thread([&](TLambdaThread&) { ++runs; });
  // The thread is created suspended: the wait times out and the body has not run until Start.
  EXPECT_FALSE(thread.WaitFor(50));
  EXPECT_EQ(runs, 0);
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(WaitInfinite));
  EXPECT_EQ(runs, 1);
}

TEST(Thread, TerminateLetsASuspendedThreadRunWithTheFlagSet) {
  std::atomic<bool> sawTerminated{false};
  TLambdaThread thread([&](TLambdaThread& self) { sawTerminated = self.Terminated(); });
  // Terminate on a thread that was never started still lets it run once, with Terminated() already
  // true.
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor(5000));
  EXPECT_TRUE(sawTerminated);
}

// The window answers message WM_USER+7 with 1 when it handles the message on the main thread and 2
// otherwise.
TEST(Thread, MainThreadWaitServesCallsAndSentMessages) {
  UINT received = 0;
  win::UniqueWindow window = CreateUtilityWindow(u"VeskTestWaitWindow", u"", true,
                                                 [&](UINT message, WPARAM, LPARAM, LRESULT& result) {
                                                   if (message != WM_USER + 7) return false;
                                                   received = message;
                                                   result = IsMainThread() ? 1 : 2;
                                                   return true;
                                                 });
  std::atomic<bool> callOnMain{false};
  std::atomic<LRESULT> sendAnswer{0};
  std::atomic<bool> errorCameBack{false};
  // The worker's calls all wait for the main thread: a call to run there, a sent message, and a
  // call whose exception must come back to the worker.
  TLambdaThread thread([&](TLambdaThread&) {
    RunOnMainThread([&] { callOnMain = IsMainThread(); });
    sendAnswer = ::SendMessageW(window.get(), WM_USER + 7, 0, 0);
    try {
      RunOnMainThread([] { throw EInvalidOperation(u"from main"); });
    } catch (const EInvalidOperation& e) {
      errorCameBack = e.Message() == u"from main";
    }
  });
  thread.Start();
  // The main thread waits through WaitForHandle; the worker's calls can only finish if that wait
  // serves them while it blocks.
  EXPECT_EQ(WaitForHandle(thread.Handle(), 10000), wrSignaled);
  EXPECT_TRUE(callOnMain);
  EXPECT_EQ(sendAnswer, 1);
  EXPECT_EQ(received, static_cast<UINT>(WM_USER + 7));
  EXPECT_TRUE(errorCameBack);
}

TEST(Thread, WaitTimesOut) {
  // A manual-reset event that is never set, so the wait can only end by timeout.
  win::UniqueEvent never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  const ULONGLONG started = ::GetTickCount64();
  EXPECT_EQ(WaitForHandle(never.get(), 250), wrTimeout);
  // 200 rather than 250 allows for the coarse resolution of the tick count.
  EXPECT_GE(::GetTickCount64() - started, 200u);
}

TEST(ExceptionStack, NamesTheModuleWhereItWasRaised) {
  try {
    throw EInvalidOperation(u"x");
  } catch (const Exception& e) {
    const std::u16string trace = e.StackTrace();
    // The trace names the test executable's module with an offset into it.
    EXPECT_NE(trace.find(u"uxl_utils_tests.exe+0x"), std::u16string::npos) << std::string(trace.begin(), trace.end());
  }
}

}  // namespace
