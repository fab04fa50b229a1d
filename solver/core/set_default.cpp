// set_constants, set_default_solver and set_default_params: the values every run starts
// from. A_TURB, SIGT and rho_air come from single-precision constants, so they read as
// 0.699999988079071, 0.009999999776482582 and 1.2799999713897705.
#include "solver/core/set_default.hpp"

#include <array>

#include "common/conversions.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

void set_constants() {
  run.PI = 3.141592653589793;
  run.ONE = 1.0;
  run.SMALL = 1e-10;
  run.VKC = 0.41;
  run.GRAV = 9.807;
  run.rho_air = static_cast<double>(1.28f);
  // numbering of the full 2-D solver; set_parameter renumbers for the overland solvers
  set_variable_codes(true);
}

void set_variable_codes(bool dynamic_wave) {
  // codes of H U V K E ZB HB T VIS HH WD
  const std::array<int, 11> codes = dynamic_wave ? std::array<int, 11>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}
                                                 : std::array<int, 11>{1, 5, 6, 7, 8, 3, 2, 11, 4, 9, 10};
  int* const fields[] = {&run.NVH,  &run.NVU, &run.NVV,   &run.NVK,  &run.NVE, &run.NVZB,
                         &run.NVHB, &run.NVT, &run.NVVIS, &run.NVHH, &run.NVWD};
  for (std::size_t k = 0; k < codes.size(); ++k) *fields[k] = codes[k];
}

void set_default_solver() {
  run.PDAMP = 1.0;
  run.vertex_interp_mode = 3;
  run.resid_mode = 2;
  run.resid_ref_iters = 5;
}

void set_default_params() {
  run.rho_water = 1025.0;
  run.EPS = 1e-6;
  run.ITIME_FREQ = 100;
  run.TIME_ORDER = 1;
  run.TIME_ORDER_NOW = 1;
  run.IPRT = 0;
  run.VERTEX = 1;
  run.DAMP_OV = 1.0;
  run.DAMP_CH = 1.0;
  run.TIME_DAMP = 0.0;
  run.tcoef1 = 1.5;
  run.tcoef2 = 2.0;
  run.tcoef3 = 0.5;
  run.FIXED_BED = 0;
  run.mesh_moved = 0;
  run.MOD_TURBIDITY = 0;
  run.CFLNEW = 0.0;
  run.OVERBANK_FACTOR = 1.0;
  run.TC_ENTRAIN_MOD = 1.0;
  run.TC_ENTRAIN_FACTOR = 1.0;
  run.TC_EROSION_FACTOR = 1.0;
  run.TC_DEPOSITION_FACTOR = 1.0;
  run.A_TURB = static_cast<double>(0.7f);
  run.SIGT = static_cast<double>(0.01f);
  run.TC_RI_CUTOFF = 1e10;
  run.Q_MIN_SKIP = -1e20;
  run.RATIO_SLOT = 0.001;
  run.FLAT_BANK_HEIGHT = zan::metres_per_foot;
  run.wave_wall_time = 0.0;
  run.next_unit = 1000;
  run.first_object_unit.fill(0);
  run.ITAPE_int.fill(0);
  run.ITAPE_real.fill(0.0);
  run.mass_err = 0.0;
  run.vol_total = run.vol_chan = run.vol_total_prev = run.vol_chan_prev = 0.0;
  run.vol_init = run.vol_chan_init = 0.0;

  run.SCHEME_VAR.fill(1);
  run.SCHEME_VAR[1] = run.SCHEME_VAR[2] = run.SCHEME_VAR[3] = 2;
  run.DAMP_VAR.fill(0.999);
  run.ACTIVE_VAR.fill(0);

  run.USER.fill(0);
  run.RUSER.fill(0.0);
  run.USER[2] = 2;
  run.USER[7] = 1;
  run.USER[10] = 1;
  run.USER[20] = 2;
  run.RUSER[10] = 1000.0;
  run.RUSER[11] = 1.0;
  run.RUSER[12] = 1.0;
}

}  // namespace sol
