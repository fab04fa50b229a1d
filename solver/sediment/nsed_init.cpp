// nsed_init: the initial sediment state.
#include "solver/sediment/nsed_init.hpp"

#include <algorithm>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// nsed_prepare calls this while sed_step_count is 0, before nsed_fall_velocity is handed sed_conc.
void nsed_init() {
  SedimentData& s = sed;
  if (run.MOD_TURBIDITY == 0) {
    std::fill(s.sed_conc.begin(), s.sed_conc.end(), 0.0);
    std::fill(s.sed_load.begin(), s.sed_load.end(), 0.0);
  }
  std::fill(s.ero_dep.begin(), s.ero_dep.end(), 0.0);
  // By reference, so the zeros reach the stored inlet states, not copies.
  for (QsBcState& b : s.qs_bc_state) {
    b.water_volume = 0.0;
    b.volume.fill(0.0);
  }
  // Tested last, so the state above is already cleared when this stops.
  if (run.MOD_MODULE == 2 && run.MOD_EROSION != 20) error_stop("Stopped in nsed_init EROSION20", 1);
}

}  // namespace sol
