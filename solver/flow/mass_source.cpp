// Mass sources: mass_source_total spreads each zone's discharge QCMS [m3/s] over the area of
// its cells (rate [m/s]) once before the time loop; mass_source sums the rates and the rain
// intensity into S_MASS [m/s] per cell at every solved step. A source wets the dry cells it
// feeds; a sink never wets a dry cell.
#include "solver/flow/mass_source.hpp"

#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"

namespace sol {

namespace {

// calls act(zone, cell) for every listed cell of every zone
template <class Act>
void for_each_zone_cell(OneBased<const int> LMASS, Act act) {
  int k = 0;
  for (MassZone& z : case_data.mass_zone)
    for (int i = 0; i < z.NCELL; ++i) act(z, LMASS(++k));
}

}  // namespace

void mass_source_total(OneBased<const int> LMASS, OneBased<const double> VOL) {
  for (MassZone& z : case_data.mass_zone) z.rate = 0.0;
  for_each_zone_cell(LMASS, [&](MassZone& z, int c) { z.rate += VOL(c); });
  for (MassZone& z : case_data.mass_zone) z.rate = z.rate > 0.0 ? z.QCMS / z.rate : 0.0;
}

void mass_source(OneBased<int> cell_type, OneBased<const int> LMASS, OneBased<double> S_MASS, OneBased<double> WD,
                 OneBased<double> WSE, OneBased<const double> CELL_ELEV, OneBased<const double> CELL_RAIN_INT) {
  if (S_MASS.empty()) return;
  if (run.MOD_TURBIDITY < 1)
    for (double& s : S_MASS.all()) s = 0.0;
  for_each_zone_cell(LMASS, [&](const MassZone& z, int c) {
    // an inactive cell (0) takes no part in the flow, even inside a zone
    if (cell_type(c) < 0 && z.rate > 0.0) {
      cell_type(c) = cell_wet;
      WD(c) = 1.1 * run.WD_MIN;
      WSE(c) = CELL_ELEV(c) + WD(c);
    }
    S_MASS(c) += z.rate;
  });
  if (run.MOD_RAIN >= 1)
    for (int c = 1; c <= S_MASS.size(); ++c) S_MASS(c) += CELL_RAIN_INT(c);
}

}  // namespace sol
