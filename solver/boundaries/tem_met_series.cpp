// tem_met_series: the meteorological values of a temperature step, each series evaluated by
// its own id; a series without an id keeps its default.
#include "solver/boundaries/tem_met_series.hpp"

#include "solver/core/pool_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

MetValues tem_met_series(const TemperatureBlock& tb, double t, std::span<const int> LTVF,
                         std::span<const double> TVFT, std::span<const double> TVFY, std::span<const double> TVFY2) {
  MetValues met;
  double* const value[n_met_series] = {&met.CC, &met.Tair, &met.TDew, &met.Pair, &met.WS, &met.Solar};
  for (int s = 0; s < n_met_series; ++s) {
    const int id = tb.met_id[static_cast<std::size_t>(s)];
    if (id > 0) *value[s] = tvf_value(t, id, LTVF, TVFT, TVFY, TVFY2);
  }
  return met;
}

MetValues tem_met_series(double t) {
  const RealSlices& rs = pool.rs;
  return tem_met_series(case_data.temperature, t, islice(pool.is.LTVF), rslice(rs.TVFT), rslice(rs.TVFY),
                        rslice(rs.TVFY2));
}

}  // namespace sol
