// vesk_bench_startup.exe [SWITCHES]: the engine with the benchmark's
// packages, stopped once the installer object is made and the product package
// (unpacked on a worker meanwhile) is ready. Prints the time from the creation
// of the process to then, and how long the construction itself took (the setup
// package, the script, the window) as
//   startup_ms=<ms> construct_ms=<ms>
// A separate program, so that the shipped one carries no timing switch.

#include "bench/win32/bench_clock.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_module.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/exception.h"

#include <cstdio>
#include <memory>

namespace {

using vesk_bench::FileTimeMs;
using vesk_bench::NowMs;

}  // namespace

int wmain() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  installer::LinkProductModule();
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const double begin = NowMs();
  try {
    auto object = std::make_unique<installer::TInstaller>(uxl::TUXLCommandLineProcessor::GetParams());
    const double constructed = NowMs();
    object->Resources().WaitForProduct();
    const double end = NowMs();
    std::printf("startup_ms=%.1f construct_ms=%.1f\n", end - FileTimeMs(created), constructed - begin);
  } catch (const uxl::Exception& e) {
    std::fprintf(stderr, "vesk_bench_startup: %s\n", e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
