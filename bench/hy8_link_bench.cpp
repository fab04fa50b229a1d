// The live link with the culvert program, against the stand-in: requests sent one after the
// other as the crossings of a run send them, timed over many round trips. Reports the wall
// time of one round trip (write the request, wait for the answer, read it) and the CPU time
// this process spends per request, most of it in the wait.
// Usage: hy8_link_bench STANDIN [REQUESTS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/fatal.hpp"
#include "solver/structures/hy8_link.hpp"

namespace {

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hy8_link_bench STANDIN [REQUESTS]\n");
    return 2;
  }
  const long n = argc > 2 ? std::atol(argv[2]) : 20000;
  try {
    sol::Hy8View view;
    int ok = 0;
    sol::hy8_start(view, argv[1], "bench.hy8", ok);
    if (ok != 1) return 1;
    double Q = 0.0, sum = 0.0;
    for (int k = 0; k < 200; ++k) sol::hy8_compute(view, "BENCH", 2.0, 1.0, Q);  // the program is up
    const double cpu0 = cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (long k = 0; k < n; ++k) {
      Q = 0.0;
      sol::hy8_compute(view, "BENCH", 2.0 + 1e-4 * static_cast<double>(k % 100), 1.0, Q);
      sum += Q;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds() - cpu0;
    int status = 0;
    sol::hy8_stop(view, status);
    std::printf("requests %ld (discharge sum %.4f)\n", n, sum);
    std::printf("round trip per request: %.1f us\n", 1e6 * wall / static_cast<double>(n));
    std::printf("CPU time of the wait per request: %.1f us (%.0f %% of the wall time)\n",
                1e6 * cpu / static_cast<double>(n), 100.0 * cpu / wall);
  } catch (const zan::Stop& stop) {
    std::fprintf(stderr, "%s\n", stop.what());
    return 1;
  }
  return 0;
}
