// nsed_sediment_addition: the deposit of the addition zones in a sub-step. A zone's rate is
// a bulk volume of bed per second, so its cells gain R dt / A of bed, of which the solids
// (solid_fraction of each class) enter bed_exchange, where erosion counts positive.
#include <array>

#include "solver/core/error_stop.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/sediment_sources.hpp"

namespace sol {

void nsed_sediment_addition(OneBased<const double> VOL, double sed_time, double dt_sed_step) {
  SedimentData& s = sed;
  const int nk = s.sed_nfract;
  const Table2<double> exchange = cell_class(s.bed_exchange);
  std::size_t p = 0;  // the zone's first cell in sed_add_cells
  for (int i = 1; i <= s.n_sediment_addition; ++i) {
    const SedAddZone& zone = s.sed_add_zone[entry_of(i)];
    const std::size_t n = zone.n_cells > 0 ? static_cast<std::size_t>(zone.n_cells) : 0;
    const int* cells = s.sed_add_cells.data() + p;
    p += n;
    if (n == 0 || !(zone.time_begin < sed_time && sed_time <= zone.time_end)) continue;
    double A = 0.0;
    for (std::size_t j = 0; j < n; ++j) A += VOL(cells[j]);
    if (zone.ID_TVF < 1) error_stop("Stopped in nsed_sediment_addition ID_TVF", i);
    const double R = sed_tvf_value(sed_time, zone.ID_TVF);
    std::array<double, max_sed_classes> solids{};  // of each class, per bed area [m]
    for (int k = 1; k <= nk; ++k)
      solids[entry_of(k)] = zone.frac[entry_of(k)] * R * dt_sed_step / A * s.solid_fraction[entry_of(k)];
    for (std::size_t j = 0; j < n; ++j) {
      const int c = cells[j];
      if (s.nlay[entry_of(c)] == -1) error_stop("Sediment is droped into cells that are specified as FIXED BED", c);
      for (int k = 1; k <= nk; ++k) exchange(c, k) -= solids[entry_of(k)];
    }
    for (int k = 1; k <= nk; ++k) budget_addition(k, solids[entry_of(k)] * A);
  }
}

}  // namespace sol
