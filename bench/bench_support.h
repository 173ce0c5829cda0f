#pragma once

// What the benchmarks share: the process's CPU time.

#include <sys/resource.h>

namespace kestrava::bench {

inline double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace kestrava::bench
