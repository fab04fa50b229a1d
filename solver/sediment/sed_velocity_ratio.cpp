// sed_velocity_ratio: the sediment-to-flow velocity ratio of every cell and class. One pass
// over the cells, the classes innermost. 0.045, the critical Shields number, is the
// single-precision value in both places it enters.
#include "solver/sediment/sed_velocity_ratio.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/sediment/class_summary.hpp"

namespace sol {

namespace {

constexpr double critical_shields = static_cast<double>(0.045f);
constexpr double specific_weight = 9807.0;  // of water [N/m3]
constexpr double max_shear_ratio = 0.2;     // u* / |V| counts at most this
constexpr double shields_exponent = 0.17;

// The ratio of a class with T = theta / 0.045 at the shear ratio r_u; factor 1.1 / sqrt(0.045).
double ratio_of(double T, double r_u, double factor) {
  return std::min(1.0, factor * r_u * std::pow(T, shields_exponent) * (1.0 - std::exp(-5.0 * T)));
}

}  // namespace

void sed_velocity_ratio(Table2<double> ratio, OneBased<const double> ustar, OneBased<const double> U,
                        OneBased<const double> V, OneBased<const int> cell_wet, int NTSTEP) {
  const int ncell = ratio.n1, classes = ratio.n2;
  assert(classes <= max_sed_classes);
  if (run.mod_transport_mode == 2) {  // all sediment suspended: it moves with the flow
    for (int k = 1; k <= classes; ++k)
      for (double& r : ratio.column(k).all()) r = 1.0;
    return;
  }
  // T of a class is u*^2 times its factor: 1000 / ((s - 1) 9807 d) / 0.045
  std::array<double, max_sed_classes> shields_per_ustar2{};
  for (int k = 1; k <= classes; ++k)
    shields_per_ustar2[entry_of(k)] =
        1000.0 / ((sed.SPEC_GRAV - 1.0) * specific_weight * sed.DIAM_medium[entry_of(k)]) / critical_shields;
  const int cohesive = std::min(sed.ncls_cohesive, classes);
  const double factor = 1.1 / std::sqrt(critical_shields);  // 5.18545
  const bool summary = class_summary_due(NTSTEP);
  ClassSummary s;
  s.reset(classes);
  for (int c = 1; c <= ncell; ++c) {
    if (cell_wet(c) < 1) {
      for (int k = 1; k <= classes; ++k) ratio(c, k) = 0.0;
      continue;
    }
    const double us = ustar(c), u2 = us * us, speed = std::hypot(U(c), V(c));
    const double r_u = speed > 0.0 ? std::min(max_shear_ratio, us / speed) : max_shear_ratio;
    for (int k = 1; k <= cohesive; ++k) ratio(c, k) = 1.0;
    for (int k = cohesive + 1; k <= classes; ++k)
      ratio(c, k) = ratio_of(u2 * shields_per_ustar2[entry_of(k)], r_u, factor);
    if (!summary) continue;
    ++s.wet_cells;
    for (int k = 1; k <= classes; ++k) s.add(k, ratio(c, k));
  }
  if (summary)
    write_class_summary(zan::ffmt("(A,I8)", " ==> Sediment_to_Flow Velocity Ratio for all size classes: itime_sed=",
                                  run.sed_step_count),
                        "     Size B_avg B_min B_max =", s, classes);
}

}  // namespace sol
