// vesk_bench_run.exe PROGRAM [ARGS...]: starts PROGRAM with the rest of its
// own command line, waits for it and prints one line
//   wall_ms=<ms> exit=<code> peak_kb=<peak working set>
// Timing from inside Wine leaves out the start of Wine itself, so each
// measured process pays only for its own start-up.

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/command_line.h"

#include <psapi.h>

#include <cstdio>
#include <string>

int wmain() {
  std::u16string commandLine = uxl::TUXLCommandLineProcessor::GetParams();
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
  const double ms =
      static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
  std::printf("wall_ms=%.1f exit=%lu peak_kb=%zu\n", ms, exitCode, peak / 1024);
  std::fflush(stdout);
  return 0;
}
