#pragma once
// Wall-clock milliseconds on the scale of the system's file times, so that a
// process's creation time (GetProcessTimes) and "now" can be subtracted.

#include "uxl/sys/win32/win.h"

#include <cstdint>

namespace vesk_bench {

inline double FileTimeMs(const FILETIME& t) {
  return static_cast<double>((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 10000.0;
}

inline double NowMs() {
  FILETIME now;
  ::GetSystemTimePreciseAsFileTime(&now);
  return FileTimeMs(now);
}

}  // namespace vesk_bench
