// iterate_time_step: the outer iterations of one flow step, tested after each against the
// residuals it left: converged below EPS (or 1e-60), diverged above 1.1e20, and stopped when
// the water-surface residual is not a number or beyond the 32-bit integer range. ITER keeps
// the iteration at which the loop ended (one past the last outer iteration when converged).
// A time-accurate step that ends unconverged is noted (note_step_convergence).
#include "solver/run/iterate_time_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/read_dip.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/unconverged_steps.hpp"
#include "solver/watershed/infiltration.hpp"

namespace sol {

namespace {

constexpr double unsolved = 1e20;  // residual before the first outer iteration
constexpr double diverged_above = 1.1e20;
constexpr double floor_measure = 1e-60;
constexpr int dip_every = 20;
// A wetting front needs the inertia of its water, which only the momentum predictor gives:
// a time-accurate step whose last outer iteration wetted cells goes on for up to this many
// outer iterations beyond NITER, so that the front keeps up with its speed.
constexpr int front_iterations = 2;                 // iterations between readings of the parameter list
constexpr double int32_range = 2147483648.0;  // 2^31: a residual this large or larger is taken as not a number

[[noreturn]] void diverged() { diverged_stop("The residuals of the outer iterations grew beyond 1.1e20."); }

// The water-surface residual must be a number below 2^31.
void not_a_number_guard() {
  const bool active = run.ACTIVE_VAR[run.NVH] == 1;
  const double r = active ? run.ressum[run.NVH] : 0.0;
  if (!std::isnan(r) && r < int32_range) return;
  const std::string text =
      "\n *** FATAL ERROR\n     The code diverged; further reduction of time step would help the convergence!\n" +
      courant_advice();
  zan::say(text, zan::To::summary);
  zan::say(text);
  // the residual as a 32-bit integer, which has no room for it
  const double restot = static_cast<double>(std::numeric_limits<int>::min());
  plain_stop(zan::ld_write("restot,ressum(nvh)=", restot, run.ressum[run.NVH]));
}

}  // namespace

double convergence_measure() {
  bool any = false;
  double measure = 0.0;
  const auto take = [&](int code, double value) {
    if (run.ACTIVE_VAR[code] != 1) return;
    measure = any ? std::max(measure, value) : value;
    any = true;
  };
  take(run.NVH, std::max(run.ressum[run.NVH], 0.0));
  take(run.NVU, run.ressum[run.NVU]);
  take(run.NVV, run.ressum[run.NVV]);
  return measure;
}

void iterate_time_step(const IterationSteps& steps) {
  std::fill(run.ressum.begin() + 1, run.ressum.begin() + n_var_slots, unsolved);
  const bool steady = run.ITRANS != 1, unsteady = !steady;
  double first = -1.0;  // the measure the first outer iteration left
  bool converged = false;
  for (run.ITER = 1;; ++run.ITER) {
    if (run.ITER % dip_every == 0) read_dip_when_changed();
    const double measure = convergence_measure();
    if (run.ITER == 2) first = measure;
    converged = measure < run.EPS || measure < floor_measure;
    if (converged) break;
    if (measure > diverged_above) diverged();
    steps.outer_iteration();
    if (steady && run.prt.interval > 0 && run.ITER % run.prt.interval == 0) {
      rwtape(3, 1);
      output_results();
    }
    steps.residual_history();
    if (steady && run.NPOINT > 0) output_point_data();
    not_a_number_guard();
    if (run.ITER >= run.NITER && !(unsteady && run.cells_wetted > 0 && run.ITER < run.NITER + front_iterations)) break;
  }
  if (unsteady && !converged) {
    const double last = convergence_measure();
    note_step_convergence(first < 0.0 ? last : first, last);
  }
  steps.closing();
  if (run.MOD_INFIL > 0) infiltration_rate();
}

}  // namespace sol
