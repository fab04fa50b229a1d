// The steps whose outer iterations did not converge (see unconverged_steps.hpp): counted after
// each step, noted at the progress lines, summed up at the end:
//   " Time steps whose outer iterations did not converge =" I10 " of" I10 (the run's steps)
//   " Worst: step" I10 ", TIME(hr) =" 1PE12.4 ", ResH =" 1PE11.4 ", ResU =" ... ", ResV =" ...
//   and the advice; or " Time steps whose outer iterations did not converge: none".
#include "solver/results/unconverged_steps.hpp"

#include <algorithm>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/conversions.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double stalled_share = 0.5;  // of the first iteration's measure

const std::string advice =
    "     More outer iterations (NITER) or a smaller time step (DT) would help them converge.";

}  // namespace

void note_step_convergence(double first, double last) {
  if (!(last > run.EPS) || last < stalled_share * first) return;
  int& count = run.ITAPE_int[tape_unconverged];
  double* worst = &run.ITAPE_real[tape_worst_res];
  const double worst_measure = std::max({worst[0], worst[1], worst[2]});
  ++count;
  ++run.unconverged_since_progress;
  if (count > 1 && last <= worst_measure) return;
  run.ITAPE_int[tape_worst_step] = run.ITIME;
  run.ITAPE_real[tape_worst_time] = run.TIME;
  worst[0] = std::max(run.ressum[static_cast<std::size_t>(run.NVH)], 0.0);
  worst[1] = run.ressum[static_cast<std::size_t>(run.NVU)];
  worst[2] = run.ressum[static_cast<std::size_t>(run.NVV)];
}

void unconverged_progress_notice() {
  if (run.unconverged_since_progress == 0) return;
  zan::say(zan::ffmt("(A,I10,A,I10,A)", " *** WARNING: the outer iterations of", run.unconverged_since_progress,
                     " steps up to ITIME=", run.ITIME, " did not converge"));
  run.unconverged_since_progress = 0;
}

void out_unconverged_steps() {
  if (run.ITRANS != 1) return;
  const int count = run.ITAPE_int[tape_unconverged];
  zan::say("", zan::To::both);
  if (count == 0) {
    zan::say(" Time steps whose outer iterations did not converge: none", zan::To::both);
    return;
  }
  const double* worst = &run.ITAPE_real[tape_worst_res];
  zan::say(zan::ffmt("(A,I10,A,I10)", " Time steps whose outer iterations did not converge =", count, " of",
                     run.ITIME),
           zan::To::both);
  zan::say(zan::ffmt("(A,I10,A,1PE12.4,3(A,1PE11.4))", " Worst: step", run.ITAPE_int[tape_worst_step],
                     ", TIME(hr) =", run.ITAPE_real[tape_worst_time] / zan::seconds_per_hour, ", ResH =", worst[0],
                     ", ResU =", worst[1], ", ResV =", worst[2]),
           zan::To::both);
  zan::say(advice, zan::To::both);
}

}  // namespace sol
