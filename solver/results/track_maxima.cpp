// The table of maxima and its update at one step of the window: water surface, depth, speed,
// Froude number and bed shear stress per cell, each with the time [s] it was first reached.
#include <algorithm>
#include <cassert>
#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

namespace {

// the exponent 1/3 of the depth in the shear, as its single-precision value
const double third = static_cast<double>(1.0f / 3.0f);
constexpr double min_reduced_pressure = 1e-20;  // C g' h of the densimetric Froude number [m2/s2]

}  // namespace

bool in_maxima_window(double TIME) {
  return run.N_max > 0 && TIME >= case_data.Time_start && TIME <= case_data.Time_end;
}

void reset_maxima() { maxima = MaximaData{}; }

void maxima_init(int NCELL) {
  maxima.NCELL = NCELL;
  maxima.maxima_table.assign(static_cast<std::size_t>(NCELL) * 2 * n_maxima, 0.0);
  std::ranges::fill(maxima_column(1), null_value);
  for (int j = n_maxima + 1; j <= 2 * n_maxima; ++j) std::ranges::fill(maxima_column(j), maxima_time_unset);
}

std::span<double> maxima_column(int j) {
  return std::span<double>(maxima.maxima_table)
      .subspan(entry_of(j) * static_cast<std::size_t>(maxima.NCELL), static_cast<std::size_t>(maxima.NCELL));
}

void track_maxima(OneBased<const int> cell_type, OneBased<const double> WSE, OneBased<const double> WD,
                  OneBased<const double> U, OneBased<const double> V, OneBased<const double> N_MANN,
                  const TurbidityGravity& turbidity) {
  assert(maxima.NCELL == cell_type.size());  // maxima_init before the time loop
  const bool densimetric = run.MOD_TURBIDITY != 0;
  if (densimetric && turbidity.conc_tot.empty()) not_ready("track_maxima turbidity current");
  std::array<std::span<double>, 2 * n_maxima> col;
  for (int j = 1; j <= 2 * n_maxima; ++j) col[entry_of(j)] = maxima_column(j);
  const double g = run.GRAV;
  for (int c = 1; c <= maxima.NCELL; ++c) {
    const double h = WD(c);
    if (cell_type(c) <= 0 || h <= run.WD_MIN) continue;
    const double s = std::sqrt(U(c) * U(c) + V(c) * V(c)), n = N_MANN(c);
    std::array<double, n_maxima> value{WSE(c), h, s, 0.0, 0.0};
    if (densimetric) {
      value[3] = s / std::sqrt(std::max(turbidity.conc_tot(c) * turbidity.RG_SED * h, min_reduced_pressure));
      value[4] = 1000.0 * n * s * s;
    } else {
      value[3] = s / std::sqrt(g * h);
      const double friction = n * s * std::sqrt(g / std::pow(h, third));
      value[4] = 1000.0 * friction * friction;
    }
    const std::size_t i = entry_of(c);
    for (std::size_t j = 0; j < n_maxima; ++j) {
      if (value[j] <= col[j][i]) continue;
      col[j][i] = value[j];
      col[j + n_maxima][i] = run.TIME;
    }
  }
}

}  // namespace sol
