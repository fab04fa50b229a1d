// CPU time of the calling thread, which the benchmarks time with: the machine the figures come
// from is shared, and the time the other programs take from the core does not count.
#pragma once
#include <ctime>

namespace benchclock {

// [s] since an arbitrary start.
inline double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace benchclock
