// run_progress: the solver's progress line on standard error; what it shows in
// run_progress.hpp.
#include "solver/run/run_progress.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "common/progress.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

zan::Progress progress;

constexpr double hour = 3600.0;  // [s]

// The end of the run in model time [s]; 0 when a step count alone ends it. A quasi-unsteady
// run counts its total time from TSTART.
double end_time() {
  if (run.TOTAL_SIMU_TIME <= 0.0) return 0.0;
  return quasi_unsteady() ? run.TSTART + run.TOTAL_SIMU_TIME : run.TOTAL_SIMU_TIME;
}

}  // namespace

double run_share() {
  double share = 0.0;
  const double end = end_time();
  if (end > run.TSTART) share = std::max(share, (run.TIME - run.TSTART) / (end - run.TSTART));
  if (run.NTSTEP > 0 && !quasi_unsteady()) share = std::max(share, static_cast<double>(run.ITIME) / run.NTSTEP);
  return std::clamp(share, 0.0, 1.0);
}

std::string run_progress_words() {
  const double end = end_time();
  std::string words = end > 0.0 ? fmt::format("{:.3f} h of {:.3f} h simulated", run.TIME / hour, end / hour)
                                : fmt::format("{:.3f} h simulated", run.TIME / hour);
  if (run.NTSTEP > 0 && !quasi_unsteady())
    words += fmt::format(", step {} of {}", run.ITIME, run.NTSTEP);
  else
    words += fmt::format(", step {}", run.ITIME);
  return words;
}

void run_progress_begin() {
  if (run.ITRANS != 1) return;
  zan::progress_begin(progress, "zan2d", run_share());
}

// Every pass: the words, which take an allocation, only when a line is due.
void run_progress_pass(bool last) {
  const double share = last ? 1.0 : run_share();
  if (zan::progress_due(progress, share)) zan::progress_show(progress, share, run_progress_words());
}

void run_progress_end() { zan::progress_end(progress); }

}  // namespace sol
