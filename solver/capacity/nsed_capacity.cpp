// nsed_capacity: speed, shear velocity from k, the formula of the code over the cells, the
// multiplier and the dump.
#include "solver/capacity/nsed_capacity.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "solver/capacity/cap_eh_mpm.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"

namespace sol {

namespace {

constexpr double speed_gravity = 9.808;  // [m/s2] of the speed cap
constexpr double max_froude = 5.0;
constexpr double min_speed = 1e-10;      // [m/s], for the formulas that divide by it
constexpr double tke_switch = 1e-20;     // RUSER(2) and RUSER(3) above it: u* from k
constexpr double min_multiplier = 1e-5;  // RUSER(1) above it scales the capacities

// The formula keyword of code c at c - 1; empty for a code that names none.
constexpr int n_codes = 20;
// An empty entry also serves as the refusal: nsed_capacity stops on codes 9, 10 and 17 to 19
// because their keyword is empty. The position is the code, so an entry may not be removed or
// moved.
constexpr std::array<std::string_view, n_codes> keyword = {
    "EH", "PARKER", "WILCOCK", "MPM",  "YANG73", "YANG79",   "WU", "MIXED", "", "", "TRINITY",
    "BAGNOLD", "KUO", "AW",    "RIJN", "SEMINARA", "", "", "", "USER"};

// The floor is applied after the cap, so a wet cell of zero depth still gets 1e-10 and not 0. At h
// = 0.1 m the cap is 5 sqrt(0.9808) = 4.95 m/s, and a flow of 6 m/s is cut to that.
void limit_speed(const CapacityFields& f) {
  const bool own_speed = run.MOD_TURBIDITY == 0;
  for (int i = 1; i <= f.NCELL; ++i) {
    if (f.wet(i) <= 0)
      f.speed(i) = 0.0;
    else if (own_speed)
      f.speed(i) = std::max(min_speed, std::min(max_froude * std::sqrt(speed_gravity * f.h(i)),
                                                std::sqrt(f.U(i) * f.U(i) + f.V(i) * f.V(i))));
  }
}

// The new u* is bounded by the value it replaces: 0.05 m/s may become 0.005 to 0.5, and a cell
// with u* = 0 keeps 0. The caller's array is overwritten, so a second call on the same field would
// take its bounds from the rewritten value. Dry cells are converted too.
void shear_from_tke(const CapacityFields& f) {
  const double a = run.RUSER[2], b = run.RUSER[3];
  // Written as a negation so that a NaN coefficient also leaves u* alone. The test precedes the
  // turbulence check, so a run without these coefficients needs no k-epsilon model.
  if (!(a > tke_switch && b > tke_switch)) return;
  if (run.MOD_TURB < 3) error_stop("Stopped in nsed_capacity KE model should be used with TKE-based shear stress!", 1);
  for (int i = 1; i <= f.NCELL; ++i) {
    const double u = f.ustar(i);
    f.ustar(i) = std::max(0.1 * u, std::min(10.0 * u, std::sqrt(a * std::pow(f.TK(i), b))));
  }
}

// The constants of the call from the sediment module and the run's switches.
CapacityParams module_params(int nfract) {
  const std::span<const double> d(sed.DIAM_medium.data(), static_cast<std::size_t>(nfract));
  CapacityParams c = capacity_params(sed.SPEC_GRAV, sed.Rp_Grain, sed.DIAM_low, sed.DIAM_upp, d, sed.cap_params);
  c.slope_factor = run.USER[3] == 1;
  c.classic_mpm = run.USER[25] == 1;
  return c;
}

// `formula` (a cell form) in every wet cell; a dry cell's row 0.
void cell_loop(const CapacityFields& f, Table2<double> q, void (*formula)(const CapacityParams&, const CapacityCell&,
                                                                          std::span<double>)) {
  const CapacityParams c = module_params(f.nfract);
  const Table3<const double> P_bed(sed.P_bed.data(), f.NCELL, sed.nlay_max, f.nfract);
  const int* nlay = sed.nlay.data();
  std::array<double, max_sed_classes> p, row;
  // Both spans view the scratch arrays, so cell.p is set once and shows the fractions of whichever
  // cell was last loaded into p.
  const std::span<const double> fractions(p.data(), static_cast<std::size_t>(f.nfract));
  const std::span<double> out(row.data(), static_cast<std::size_t>(f.nfract));
  CapacityCell cell;
  cell.p = fractions;
  for (int i = 1; i <= f.NCELL; ++i) {
    if (f.wet(i) <= 0) {
      for (int k = 1; k <= f.nfract; ++k) q(i, k) = 0.0;
      continue;
    }
    for (int k = 1; k <= f.nfract; ++k) p[entry_of(k)] = P_bed(i, 1, k);
    cell.ustar = f.ustar(i);
    cell.speed = f.speed(i);
    cell.h = f.h(i);
    cell.S = f.S(i);
    cell.n = f.n(i);
    cell.factor = f.factor.empty() ? 1.0 : f.factor(i);
    cell.nlay = nlay[entry_of(i)];
    // The formula has to set every entry of `out`: row is not cleared between cells, and an entry
    // left out would carry the value of the previous wet cell into q.
    formula(c, cell, out);
    for (int k = 1; k <= f.nfract; ++k) q(i, k) = row[entry_of(k)];
  }
}

// Code 8: the median diameter of every cell's active layer, and no capacity.
void median_diameters(const CapacityFields& f, Table2<double> q) {
  // Dry cells are not skipped here, so d50 is written for all cells, whatever the wet flag.
  const Table3<const double> P_bed(sed.P_bed.data(), f.NCELL, sed.nlay_max, f.nfract);
  std::array<double, max_sed_classes> p;
  const std::span<const double> fractions(p.data(), static_cast<std::size_t>(f.nfract));
  for (int i = 1; i <= f.NCELL; ++i) {
    for (int k = 1; k <= f.nfract; ++k) p[entry_of(k)] = P_bed(i, 1, k);
    f.d50(i) = sed_size_percentile(fractions, 0.5, sed.DIAM_low, sed.DIAM_upp);
  }
  std::fill(q.first, q.first + static_cast<std::size_t>(f.NCELL) * static_cast<std::size_t>(f.nfract), 0.0);
}

}  // namespace

void nsed_capacity(const CapacityFields& f) {
  // An empty list counts as code 0, which has no keyword and ends in the ISED1 stop.
  const int code = sed.mod_sed_cap.empty() ? 0 : sed.mod_sed_cap[0];
  // This return must stay ahead of limit_speed and shear_from_tke, which write to the caller's
  // speed and u*. Without a turbidity current a code above 20 goes on to the ISED1 stop.
  if (run.MOD_TURBIDITY > 0 && code > n_codes) return;
  limit_speed(f);
  shear_from_tke(f);
  const std::string_view word = code >= 1 && code <= n_codes ? keyword[entry_of(code)] : std::string_view();
  if (word.empty()) sed_error_stop("Wrong Sediment Capacity Selection ISED1", code);
  if (code == 16 && run.MOD_EROSION == 1) error_stop("Stopped in nsed_capacity Seminara eq not ready", 16);

  assert(f.nfract <= max_sed_classes && sed.nlay.size() >= static_cast<std::size_t>(f.NCELL) &&
         sed.sed_capacity.size() >= static_cast<std::size_t>(f.NCELL) * static_cast<std::size_t>(f.nfract));
  const Table2<double> q(sed.sed_capacity.data(), f.NCELL, f.nfract);
  // Speed and u* are final by now, as cell_loop copies both into each cell it hands to the
  // formula. A code that has a keyword but no case here, such as 7 (WU), ends in not_ready.
  switch (code) {
    case 1:
      cell_loop(f, q, cap_eh_cell);
      break;
    case 4:
      cell_loop(f, q, cap_mpm_cell);
      break;
    case 8:
      median_diameters(f, q);
      break;
    default:
      not_ready("nsed_capacity " + std::string(word));
  }

  // A factor of 0 or a negative one means no scaling, so RUSER(1) = 0 does not switch the
  // transport off. The scaling precedes the dump, which therefore shows the final capacities.
  const double multiplier = run.RUSER[1];
  if (multiplier > min_multiplier)
    for (int k = 1; k <= f.nfract; ++k)
      for (double& v : q.column(k).all()) v *= multiplier;
  if (run.IPRT >= 9)
    for (int k = 1; k <= f.nfract; ++k) prt_array(q.column(k).all(), "Capacity m2/s for size m");
}

}  // namespace sol
