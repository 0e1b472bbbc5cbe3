#pragma once
// The library's worker thread, calls from workers run on the main thread, and
// the one way the main thread waits: a wait that keeps delivering sent
// messages and pending main-thread calls.

#include "uxl/sys/win32/handles.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace uxl {

constexpr uint32_t WaitInfinite = 0xFFFFFFFF;

enum TWaitResult { wrSignaled = 0, wrTimeout = 1, wrAbandoned = 2, wrError = 3 };

// Waits for Handle. On the main thread it wakes for sent messages and pending
// main-thread calls in slices of at most 100 ms and serves them, so a worker
// that waits for the main thread never deadlocks against this wait.
TWaitResult WaitForHandle(HANDLE handle, uint32_t timeoutMs);

// Runs Call on the main thread and waits for it; an exception of Call is
// raised again in the caller. On the main thread Call runs at once.
void RunOnMainThread(const std::function<void()>& call);
// Runs the calls queued for the main thread; returns true when there were any.
bool CheckSynchronize();
// Signalled while calls are queued for the main thread (for message loops).
HANDLE MainThreadCallsEvent();

// While it lives, every message loop of the main thread runs the queued
// calls: the window loops of the toolkit and the ones the system runs for a
// modal box or a menu alike, since queuing a call posts a message to its
// message-only window. Made once by the toolkit's start, on the main thread.
class TMainThreadCallServer {
 public:
  TMainThreadCallServer();
  TMainThreadCallServer(const TMainThreadCallServer&) = delete;
  TMainThreadCallServer& operator=(const TMainThreadCallServer&) = delete;
  ~TMainThreadCallServer();

 private:
  win::UniqueWindow Window_;
};

// A thread created suspended; Start lets it run. Derived classes must call
// Stop() in their destructor before freeing anything Execute uses.
class TUXLThread {
 public:
  TUXLThread();
  TUXLThread(const TUXLThread&) = delete;
  TUXLThread& operator=(const TUXLThread&) = delete;
  virtual ~TUXLThread();

  void Start();
  // Lets a suspended thread run and sets the terminate flag (once).
  virtual void Terminate();
  bool Terminated() const noexcept { return Terminated_; }
  // True when the thread ended within the time-out.
  bool WaitFor(uint32_t timeoutMs);
  HANDLE Handle() const noexcept { return Handle_.get(); }

 protected:
  virtual void Execute() = 0;
  // Terminate, then wait for the end of the thread (idempotent).
  void Stop();

 private:
  static DWORD WINAPI ThreadProc(void* self) noexcept;

  win::UniqueKernelHandle Handle_;
  std::atomic<bool> Terminated_{false};
  std::atomic<bool> Suspended_{true};
};

}  // namespace uxl
