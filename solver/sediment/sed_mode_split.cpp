// sed_mode_split_mixed and sed_mode_split_rouse: the suspended share of the load by the
// Rouse number of each class in each cell. One pass over the cells, the classes innermost.
#include "solver/sediment/sed_mode_split.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "solver/sediment/class_summary.hpp"

namespace sol {

namespace {

constexpr double von_karman = 0.41;
constexpr double fine_limit = 6.26e-5;  // [m] finer classes move in suspension whole
constexpr double max_rouse = 20.0;      // above: nothing in suspension

}  // namespace

double suspended_share(int wet, double d, double ws, double ustar) {
  // a class that does not settle stays in suspension, also where the flow has no shear
  if (wet < 1 || d < fine_limit || ws == 0.0) return 1.0;
  const double R = ws / (von_karman * ustar);
  return R > max_rouse ? 0.0 : std::min(1.0, 2.5 * std::exp(-R));
}

void sed_mode_split_mixed(OneBased<const int> cell_wet, OneBased<const double> ustar, Table2<const double> fall_vel,
                          Table2<double> susp_frac, int NTSTEP) {
  const int ncell = susp_frac.n1, classes = susp_frac.n2;
  assert(classes <= max_sed_classes && fall_vel.n1 == ncell && fall_vel.n2 == classes);
  std::array<double, max_sed_classes> diam{};
  for (int k = 1; k <= classes; ++k) diam[entry_of(k)] = sed.DIAM_medium[entry_of(k)];
  const bool summary = class_summary_due(NTSTEP);
  ClassSummary s;
  s.reset(classes);
  for (int c = 1; c <= ncell; ++c) {
    const int wet = cell_wet(c);
    for (int k = 1; k <= classes; ++k)
      susp_frac(c, k) = suspended_share(wet, diam[entry_of(k)], fall_vel(c, k), ustar(c));
    if (!summary || wet < 1) continue;
    ++s.wet_cells;
    for (int k = 1; k <= classes; ++k) s.add(k, susp_frac(c, k));
  }
  if (summary)
    write_class_summary(" ==> Sediment Transport Mode for all size classes (0=bedload 1=suspended load):",
                        "     Size F_avg F_min F_max =", s, classes);
}

void sed_mode_split_rouse(OneBased<const int> cell_wet, double diam, OneBased<const double> ustar,
                          OneBased<double> susp_frac, OneBased<const double> fall_vel) {
  for (int c = 1; c <= susp_frac.n; ++c) susp_frac(c) = suspended_share(cell_wet(c), diam, fall_vel(c), ustar(c));
}

}  // namespace sol
