// coast_wave_solver: one wave step of a coastal run. Wet flags, the first call's set-up
// (grids and arrays, initial and boundary spectrum), the dispersion relation of every cell
// and frequency at the step's depth; the sub-steps (transport in frequency, direction and
// geographic space with the source terms) are not built.
#include "solver/waves/coast_wave_solver.hpp"

#include <span>

#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_initial_spectrum.hpp"
#include "solver/waves/coast_wave_setup.hpp"
#include "solver/waves/dispersion.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

// The wave model's wet cells: deeper than 1.5 WD_MIN.
void wave_wet_flags(WaveState& s, std::span<const double> WD) {
  const double limit = 1.5 * run.WD_MIN;
  for (std::size_t c = 0; c < s.wave_wet.size(); ++c) s.wave_wet[c] = WD[c] > limit ? 1 : 0;
}

}  // namespace

void coast_wave_solver() {
  WaveState& s = waves;
  const std::span<const double> WD = rslice(pool.rs.WD);
  if (!s.set_up) {
    if (run.ITIME > 1) {
      zan::say("");
      zan::say(" *** Information: the restart file holds no wave state; the wave field starts again from the initial "
               "spectrum");
    }
    s.n_theta_inner = case_data.wave.n_theta - 2;
    s.theta_weight = 0.5;
    coast_wave_setup(case_data.wave, run.NCELL, run.NBDF);
    wave_wet_flags(s, WD);
    coast_initial_spectrum(case_data.wave, s.wave_wet);
    s.set_up = true;
  } else {
    wave_wet_flags(s, WD);
  }
  compute_dispersion(s.wave_wet, WD);
  not_ready("coast_wave_solver sub-steps");
}

}  // namespace sol
