// vesk_bench_run.exe PROGRAM [ARGS...]: starts PROGRAM with the rest of its
// own command line, waits for it and prints one line
//   wall_ms=<ms> exit=<code> peak_kb=<peak working set>
// Timing from inside Wine leaves out the start of Wine itself, so each
// measured process pays only for its own start-up.
// vesk_bench_run.exe /FIRSTWINDOW PROGRAM [ARGS...] instead waits for the
// first visible top-level window of PROGRAM, ends PROGRAM there and prints
//   window_ms=<ms from CreateProcess to the window>

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/command_line.h"

#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

bool HasVisibleWindow(DWORD processId) {
  struct TSearch {
    DWORD ProcessId;
    bool Found;
  } search{processId, false};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner != s->ProcessId || !::IsWindowVisible(window)) return TRUE;
        s->Found = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

}  // namespace

int wmain() {
  std::u16string commandLine = uxl::TUXLCommandLineProcessor::GetParams();
  const std::u16string firstWindow = u"/FIRSTWINDOW ";
  const bool untilWindow = commandLine.starts_with(firstWindow);
  if (untilWindow) commandLine.erase(0, firstWindow.size());
  if (commandLine.empty()) {
    std::fprintf(stderr, "usage: vesk_bench_run PROGRAM [ARGS...]\n");
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  LARGE_INTEGER frequency, start, end;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessW(nullptr, uxl::win::W(commandLine), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
    std::fprintf(stderr, "vesk_bench_run: cannot start the program (error %lu)\n", ::GetLastError());
    return 2;
  }
  uxl::win::UniqueProcess process(info.hProcess);
  uxl::win::UniqueKernelHandle thread(info.hThread);
  if (untilWindow) {
    for (;;) {
      if (HasVisibleWindow(info.dwProcessId)) break;
      if (::WaitForSingleObject(process.get(), 1) != WAIT_TIMEOUT) {
        std::fprintf(stderr, "vesk_bench_run: the program ended without a window\n");
        return 2;
      }
    }
    ::QueryPerformanceCounter(&end);
    ::TerminateProcess(process.get(), 0);
    ::WaitForSingleObject(process.get(), INFINITE);
    std::printf("window_ms=%.1f\n", Milliseconds(start, end, frequency));
    std::fflush(stdout);
    return 0;
  }
  // Wine answers the memory question only while the process lives: ask every
  // 20 ms and keep the largest peak. The wait still ends when the process does.
  size_t peak = 0;
  for (;;) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (::K32GetProcessMemoryInfo(process.get(), &memory, sizeof memory) && memory.PeakWorkingSetSize > peak)
      peak = memory.PeakWorkingSetSize;
    if (::WaitForSingleObject(process.get(), 20) != WAIT_TIMEOUT) break;
  }
  ::QueryPerformanceCounter(&end);

  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.get(), &exitCode);
  const double ms = Milliseconds(start, end, frequency);
  std::printf("wall_ms=%.1f exit=%lu peak_kb=%zu\n", ms, exitCode, peak / 1024);
  std::fflush(stdout);
  return 0;
}
