// nsed_capacity_mixed: speed, each class by the class form of its own code, the multiplier.
#include "solver/capacity/nsed_capacity_mixed.hpp"

#include <cassert>
#include <cstdlib>
#include <string>

#include "solver/capacity/cap_eh_mpm.hpp"
#include "solver/capacity/cap_gravel.hpp"
#include "solver/capacity/cap_wu.hpp"
#include "solver/capacity/cap_yang.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr int last_code = 20;  // above it the entrainment relations of a turbidity current

// The formula code of class k (from 1), without its sign; 0 when the list is short of it.
int class_code(int k) {
  // Codes -1, 4, 7 give 1, 4 and 7 for classes 1 to 3. A fourth class would get 0, which ends in
  // the ISED2 stop.
  const std::size_t j = entry_of(k);
  return j < sed.mod_sed_cap.size() ? std::abs(sed.mod_sed_cap[j]) : 0;
}

// Being noreturn, it lets the cases that call it do without a break.
[[noreturn]] void refuse(const char* name, int code) {
  error_stop("Stopped in nsed_capacity " + std::string(name) + " cannot be used for different size calsses", code);
}

}  // namespace

void nsed_capacity_mixed(const CapacityFields& f) {
  // Only the code of class 1 decides this; a code above 20 on a later class reaches the default
  // case and stops the run.
  if (run.MOD_TURBIDITY > 0 && class_code(1) > last_code) return;
  capacity_speed(f);

  assert(f.nfract <= max_sed_classes && sed.nlay.size() >= static_cast<std::size_t>(f.NCELL) &&
         sed.sed_capacity.size() >= static_cast<std::size_t>(f.NCELL) * static_cast<std::size_t>(f.nfract));
  const CapacityParams c = capacity_module_params(f.nfract);
  CapacityCells cells;
  cells.wet = f.wet;
  cells.ustar = f.ustar;
  cells.speed = f.speed;
  cells.n = f.n;
  cells.nlay = std::span<const int>(sed.nlay.data(), static_cast<std::size_t>(f.NCELL));
  cells.P_bed = Table3<const double>(sed.P_bed.data(), f.NCELL, sed.nlay_max, f.nfract);
  cells.h = f.h;
  cells.S = f.S;
  cells.factor = f.factor;
  cells.fall_vel = f.fall_vel;
  const Table2<double> q(sed.sed_capacity.data(), f.NCELL, f.nfract);

  // Codes are checked only as their class comes up. With 1, 4, 8 the columns of classes 1 and 2
  // are already written, still without the multiplier, when class 3 stops the run.
  for (int k = 1; k <= f.nfract; ++k) {
    const int code = class_code(k);
    const OneBased<double> column = q.column(k);
    switch (code) {
      case 1:
        cap_eh_class(c, k, cells, column);
        break;
      // Codes 2, 3 and 11 share one routine; its first argument, 1, 2 or 3, tells them apart and
      // is not the formula code.
      case 2:
        cap_gravel_frac(1, c, k, cells, column);
        break;
      case 3:
        cap_gravel_frac(2, c, k, cells, column);
        break;
      case 11:
        cap_gravel_frac(3, c, k, cells, column);
        break;
      case 4:
        // The medians have to be taken before the class form runs. They are requested through f,
        // and no d50 is set in `cells`.
        capacity_median_diameters(f);
        cap_mpm_class(c, k, cells, column);
        break;
      case 5:
      case 6:
        // The code itself is passed on, as it is all that separates 5 from 6 in this shared call.
        cap_yang_class(c, code, water_viscosity(sed.sed_water_temp), k, cells, column);
        break;
      case 7:
        cap_wu_class(c, wu_class_constants(c, water_viscosity(sed.sed_water_temp), run.USER[19] != 0), k, cells,
                     column);
        break;
      case 8:
        refuse("MIXED", code);
      case 12:
        refuse("BAGNOLD", code);
      case 13:
        refuse("KUO", code);
      case 14:
        refuse("AW", code);
      case 15:
        refuse("RIJN", code);
      case 16:
        refuse("Seminara", code);
      case 20:
        refuse("USER", code);
      default:
        sed_error_stop("Wrong Sediment Capacity Selection ISED2", code);
    }
  }
  // Applied once to the whole table after the loop; inside the loop it would scale the earlier
  // classes again with every further class.
  capacity_multiplier(q);
}

}  // namespace sol
