/*
 * Lets worker threads hand calls to the main thread and wait for them. RunOnMainThread puts a
 * pointer to a TPendingCall held on its own stack into the shared queue under the mutex. It then
 * sets the Pending event, posts a message to the server window if one exists, and blocks on the
 * call's own event. CheckSynchronize drains the queue and signals each call; it runs from the
 * server window, from WaitForHandle, or from any loop that watches MainThreadCallsEvent.
 * TUXLThread wraps a thread created suspended whose procedure runs the virtual Execute.
 */
#include "uxl/utils/win32/thread.h"

#include "uxl/utils/exception.h"
#include "uxl/utils/win32/common.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>

namespace uxl {

namespace {

// Lives on the waiting worker's stack; Call points at the caller's function object, which stays
// valid while the worker waits on Done.
struct TPendingCall {
  const std::function<void()>* Call;
  std::exception_ptr Error;
  win::UniqueEvent Done;
};

constexpr UINT WM_RUN_MAIN_THREAD_CALLS = WM_APP + 1;

struct TMainThreadQueue {
  std::mutex Mutex;
  std::deque<TPendingCall*> Calls;
  // Manual-reset, so it stays signalled until CheckSynchronize finds the queue empty.
  win::UniqueEvent Pending{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HWND Server = nullptr;  // guarded by Mutex
};

TMainThreadQueue& Queue() {
  // Built on first use, from whichever thread gets there first.
  static TMainThreadQueue queue;
  return queue;
}

}  // namespace

HANDLE MainThreadCallsEvent() {
  return Queue().Pending.get();
}

void RunOnMainThread(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  // Each call gets its own manual-reset event, so the worker wakes only when its own call
  // completes.
  TPendingCall pending{&call, nullptr, win::UniqueEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr))};
  if (!pending.Done) RaiseLastOSError();
  {
    std::lock_guard<std::mutex> lock(Queue().Mutex);
    // Queuing, signalling and posting happen under one lock, so a server window being created or
    // destroyed sees a consistent Server and queue.
    Queue().Calls.push_back(&pending);
    ::SetEvent(Queue().Pending.get());
    if (Queue().Server) ::PostMessageW(Queue().Server, WM_RUN_MAIN_THREAD_CALLS, 0, 0);
  }
  ::WaitForSingleObject(pending.Done.get(), INFINITE);
  // The exception raised by the call on the main thread is rethrown here, on the worker.
  if (pending.Error) std::rethrow_exception(pending.Error);
}

bool CheckSynchronize() {
  bool ran = false;
  for (;;) {
    TPendingCall* pending;
    {
      std::lock_guard<std::mutex> lock(Queue().Mutex);
      // The event is reset under the lock, so a call queued after this check sets it again.
      if (Queue().Calls.empty()) {
        ::ResetEvent(Queue().Pending.get());
        return ran;
      }
      // The call then runs outside the lock, so workers queuing their own calls are not held while
      // it runs.
      pending = Queue().Calls.front();
      Queue().Calls.pop_front();
    }
    try {
      (*pending->Call)();
    } catch (...) {
      // Stored for RunOnMainThread to rethrow; the loop goes on with the next queued call.
      pending->Error = std::current_exception();
    }
    // Done is set only after Error is stored, so the woken worker sees the exception.
    ran = true;
    ::SetEvent(pending->Done.get());
  }
}

TWaitResult WaitForHandle(HANDLE handle, uint32_t timeoutMs) {
  // Off the main thread, no queued calls need serving, so a plain wait is enough.
  if (!IsMainThread()) {
    switch (::WaitForSingleObject(handle, timeoutMs)) {
      case WAIT_OBJECT_0:
        return wrSignaled;
      case WAIT_TIMEOUT:
        return wrTimeout;
      case WAIT_ABANDONED:
        return wrAbandoned;
      default:
        return wrError;
    }
  }
  uint32_t remaining = timeoutMs;
  const HANDLE handles[2] = {handle, MainThreadCallsEvent()};
  for (;;) {
    // The wait runs in slices of at most 100 ms, e.g. a 250 ms time-out runs as slices of 100, 100
    // and 50 ms.
    const DWORD slice = timeoutMs == WaitInfinite ? 100 : std::min<uint32_t>(remaining, 100);
    const ULONGLONG started = ::GetTickCount64();
    // Result 0 is the handle, 1 the queued-calls event, and 2 a sent message (QS_SENDMESSAGE).
    const DWORD r = ::MsgWaitForMultipleObjects(2, handles, FALSE, slice, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return wrSignaled;
    if (r == WAIT_ABANDONED_0) return wrAbandoned;
    if (r == WAIT_FAILED) return wrError;
    if (r == WAIT_OBJECT_0 + 1) {
      CheckSynchronize();
    } else if (r == WAIT_OBJECT_0 + 2) {
      // Looking at the queue lets the system deliver the sent messages.
      MSG msg;
      ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    if (timeoutMs != WaitInfinite) {
      const uint32_t elapsed =
          static_cast<uint32_t>(std::min<ULONGLONG>(::GetTickCount64() - started, slice));
      remaining -= std::min(remaining, elapsed);
      // A last zero-time wait, so a handle signalled right at the deadline still counts as
      // signalled.
      if (remaining == 0) return ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 ? wrSignaled : wrTimeout;
    }
  }
}

TMainThreadCallServer::TMainThreadCallServer() {
  // The window procedure handles only WM_RUN_MAIN_THREAD_CALLS and leaves every other message to
  // default handling.
  Window_ = CreateUtilityWindow(u"TUXLMainThreadCalls", u"", true,
                                [](UINT message, WPARAM, LPARAM, LRESULT& result) {
                                  if (message != WM_RUN_MAIN_THREAD_CALLS) return false;
                                  CheckSynchronize();
                                  result = 0;
                                  return true;
                                });
  std::lock_guard<std::mutex> lock(Queue().Mutex);
  // Published under the lock, so RunOnMainThread either posts to this window or queues before the
  // check below sees it.
  Queue().Server = Window_.get();
  // Calls queued before the server existed.
  if (!Queue().Calls.empty()) ::PostMessageW(Queue().Server, WM_RUN_MAIN_THREAD_CALLS, 0, 0);
}

TMainThreadCallServer::~TMainThreadCallServer() {
  std::lock_guard<std::mutex> lock(Queue().Mutex);
  // After this, queued calls run only through WaitForHandle or through loops that watch
  // MainThreadCallsEvent.
  Queue().Server = nullptr;
}

TUXLThread::TUXLThread() {
  // Created suspended, so this constructor and the derived ones finish before Execute can run.
  Handle_.reset(::CreateThread(nullptr, 0, &ThreadProc, this, CREATE_SUSPENDED, nullptr));
  if (!Handle_) RaiseLastOSError();
}

TUXLThread::~TUXLThread() {
  Stop();
}

void TUXLThread::Start() {
  // exchange lets only the first Start resume the thread; later calls do nothing.
  if (Suspended_.exchange(false)) ::ResumeThread(Handle_.get());
}

void TUXLThread::Terminate() {
  // Only the first call sets the flag and lets the thread run; Execute reads the flag through
  // Terminated.
  if (Terminated_.exchange(true)) return;
  Start();
}

bool TUXLThread::WaitFor(uint32_t timeoutMs) {
  return WaitForHandle(Handle_.get(), timeoutMs) == wrSignaled;
}

void TUXLThread::Stop() {
  if (!Handle_) return;
  // Not through the virtual Terminate: a derived part may already be gone.
  if (!Terminated_.exchange(true)) Start();
  // Waits through WaitForHandle, so on the main thread the calls this thread queues keep running
  // while it is being stopped.
  WaitFor(WaitInfinite);
}

DWORD WINAPI TUXLThread::ThreadProc(void* self) noexcept {
  try {
    static_cast<TUXLThread*>(self)->Execute();
  } catch (...) {
    // Execute reports its own errors; nothing may unwind out of a thread.
  }
  return 0;
}

}  // namespace uxl
