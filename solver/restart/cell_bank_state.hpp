// The state of the cell-based banks (MOD_BANK_ERO 5 and 6) that a restart file carries in
// its bank record, all as reals: the bank clock (bank_dt, bank_next_time [s]); per strip its
// toe and top positions, bank angle [rad], last retreats, retreat sums [m], the five toe
// accumulators and, per class, the eroded volume, the period's release and what is left of
// it [m3]; then CELL_BANK (mode 5: one value per cell). A hot start takes them back in the
// same order, so the toes stay where the run left them and the bank steps keep their time.
#pragma once
#include <type_traits>

#include "solver/core/bank_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

inline constexpr long long cell_bank_strip_values = 12 + 3LL * max_bank_classes;

inline long long cell_bank_state_count() {
  return 2 + cell_bank_strip_values * static_cast<long long>(bank.bank5_zone.size()) +
         static_cast<long long>(bank.CELL_BANK.size());
}

// Calls `v` with every value in file order (int& or double&).
template <class Visit>
void cell_bank_state(Visit&& v) {
  v(sed.bank_dt);
  v(sed.bank_next_time);
  for (Bank5Zone& z : bank.bank5_zone) {
    v(z.toe_position);
    v(z.top_position);
    v(z.angle_dry);
    v(z.toe_retreat);
    v(z.top_retreat);
    v(z.toe_retreat_sum);
    v(z.top_retreat_sum);
    v(z.zone_wet_time);
    v(z.zone_wse_time);
    v(z.zone_shear_time);
    v(z.zone_toe_dz);
    v(z.zone_below_dz);
    for (double& x : z.eroded_volume) v(x);
    for (double& x : z.release_volume) v(x);
    for (double& x : z.volume_left) v(x);
  }
  for (int& x : bank.CELL_BANK) v(x);
}

}  // namespace sol
