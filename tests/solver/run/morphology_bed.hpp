// The sediment bed of the morphological runs on the generated channels, shared by their tests.
#pragma once
#include <cmath>
#include <cstddef>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace runtest {

// The bed of a morphological run as its block gives it: 0.25-0.5 and 0.5-1 mm of 0.4 and
// 0.6 in both layers, SPEC_GRAV 2.65, 20 C, a reference diameter of 1 mm, Engelund-Hansen.
inline void morphological_bed() {
  sol::SedimentData& sed = sol::sed;
  const int NCELL = sol::run.NCELL;
  sed = sol::SedimentData{};
  sed.ncell = NCELL;
  sed.nlay_max = 2;
  sed.sed_nfract = 2;
  sed.mod_sed_cap = {1};
  sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
  sed.sed_water_temp = 20.0;
  sed.DIAM_low = {0.25e-3, 0.5e-3};
  sed.DIAM_upp = {0.5e-3, 1e-3};
  sed.DIAM_medium = {std::sqrt(0.25e-3 * 0.5e-3), std::sqrt(0.5e-3 * 1e-3)};
  sed.DEN_Bulk = {1590.0, 1590.0};
  const std::size_t cells = static_cast<std::size_t>(NCELL);
  sed.P_bed.assign(cells * 4, 0.0);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
  for (int c = 1; c <= NCELL; ++c)
    for (int l = 1; l <= 2; ++l) {
      P(c, l, 1) = 0.4;
      P(c, l, 2) = 0.6;
    }
  sed.nlay.assign(cells, 2);
  sed.thik_al.assign(cells, 0.0);
  sed.fall_vel.assign(cells * 2, 0.0);
  sed.sed_capacity.assign(cells * 2, 0.0);
  sed.dmethod = 0;
  sed.diam_ref = 1e-3;
}

// The channel at Manning's normal depth of a morphological run, on quadrilaterals or jittered
// ones, writing its output every `interval` passes, started with the bed above. False when the
// case does not start.
inline bool start_morphological_channel(flowcase::Channel& c, const std::filesystem::path& dir, bool jittered,
                                        int interval) {
  c.jitter = jittered ? 0.2 : 0.0;
  sol::run.MOD_EROSION = 1;
  sol::run.prt.interval = interval;
  if (!flowcase::start_channel(c, dir)) return false;
  morphological_bed();
  return true;
}

}  // namespace runtest
