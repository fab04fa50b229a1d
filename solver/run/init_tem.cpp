// init_tem: the initial water temperature of a cold start with the temperature module, from
// the initial temperature points of the temperature block (each cell the TEM of the point
// nearest its centre, no interpolation) or the temperature of initial-condition zone 1, and
// the two bed layers at the water's temperature [C].
#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/run/init_set.hpp"

namespace sol {

void init_tem(OneBased<const double> CELL_X, OneBased<const double> CELL_Y, OneBased<double> TT) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say(" ==> START init_tem", zan::To::summary);
  }
  TemperatureBlock& tb = case_data.temperature;
  const std::vector<InitialTemperaturePoint>& points = tb.initial_point;
  for (int c = 1; c <= run.NCELL; ++c) {
    if (points.empty()) {
      TT(c) = case_data.init_zone.front().T;
      continue;
    }
    double nearest = 0.0;
    for (std::size_t j = 0; j < points.size(); ++j) {
      const double dx = CELL_X(c) - points[j].X, dy = CELL_Y(c) - points[j].Y;
      const double d2 = dx * dx + dy * dy;
      if (j == 0 || d2 < nearest) {
        nearest = d2;
        TT(c) = points[j].TEM;
      }
    }
  }
  if (run.IPRT > 2) prt_array(TT.all().first(static_cast<std::size_t>(run.NCELL)), "Initial Temperature in init_tem");
  for (int c = 1; c <= run.NCELL; ++c) tb.bed_temp_top[entry_of(c)] = tb.bed_temp_deep[entry_of(c)] = TT(c);
}

}  // namespace sol
