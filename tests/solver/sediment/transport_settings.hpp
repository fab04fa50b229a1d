// The transport settings the mobile-bed runs in process share: water at 20 degrees, the
// adaptation and diffusion coefficients, one active layer of 0.1 m over soil 1, secondary flow
// and the gravity effect on, no sediment entering at the boundaries. Each run sets its classes,
// layers, capacity formula and transport model itself.
#pragma once
#include <algorithm>
#include <cstddef>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sedtest {

inline void transport_settings(int ncell) {
  using sol::run;
  using sol::sed;
  sed.sed_water_temp = 20.0;
  sed.cap_params = {0.0, 0.0, 0.0, 0.0};
  std::fill(sed.alphad.begin(), sed.alphad.end(), 0.25);
  std::fill(sed.alphas.begin(), sed.alphas.end(), 1.0);
  sed.mod_adap_lng = 1;
  sed.lb_const = 2.0;
  std::fill(sed.adapt_length.begin(), sed.adapt_length.end(), 2.0);
  sed.CELL_SOIL.assign(static_cast<std::size_t>(ncell), 1);
  sed.mod_alayer = 1;
  std::fill(sed.nalt.begin(), sed.nalt.end(), 0.1);
  sed.C_den_f = 2.0;
  sed.C_den_e = 1.0;
  std::fill(sed.bdf_sed.begin(), sed.bdf_sed.end(), 0.0);
  sed.sed_out_unit = 1;
  run.mod_sed_velocity = 0;
  run.mod_secondary_flow = 1;
  run.mod_gravity_effect = 1;
  run.C_GRAV1 = 0.75;
  run.C_GRAV2 = 0.03;
  run.C_SPIR = 1.0;
  run.SIGS = 1000.0;
  run.MIN_RADIUS = 1.0;
}

}  // namespace sedtest
