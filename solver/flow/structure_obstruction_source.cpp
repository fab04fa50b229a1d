// structure_obstruction_source: the drag coefficient of every cell from the obstructions that
// cover it, at the current iterate. One pass over the cells gathers, for each obstruction,
// the area of its cells and their area-weighted level, bed and (for a four-corner body)
// velocity, wet or dry alike; one pass over the obstructions turns them into F; one more
// pass writes the cells.
#include "solver/flow/obstruction_drag.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/core/structure_records.hpp"

namespace sol {

namespace {

// Width of obstruction o across the mean velocity (su, sv) of its cells [m/s].
double width_across_flow(const ObstrData& o, double su, double sv) {
  if (o.type == 1) return 2.0 * o.Radius;
  const double xs[4] = {o.X1, o.X2, o.X3, o.X4}, ys[4] = {o.Y1, o.Y2, o.Y3, o.Y4};
  const double speed = std::sqrt(su * su + sv * sv);
  if (speed <= 1e-6) {  // still water: the mean side length
    double sides = 0.0;
    for (int k = 0; k < 4; ++k) sides += std::hypot(xs[(k + 1) % 4] - xs[k], ys[(k + 1) % 4] - ys[k]);
    return sides / 4.0;
  }
  const double ex = su / speed, ey = sv / speed;
  double lo = 0.0, hi = 0.0;  // the offsets of the corners from corner 1, across the flow
  for (int k = 1; k < 4; ++k) {
    const double p = (xs[k] - xs[0]) * ey - (ys[k] - ys[0]) * ex;
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  return hi - lo;
}

}  // namespace

void structure_obstruction_source(const MeshView& m, OneBased<const int> cell_obstr, OneBased<double> DRAG,
                                  OneBased<const double> WSE, OneBased<const double> U, OneBased<const double> V) {
  std::vector<ObstrData>& list = structures.obstr_data;
  if (obstruction_sums.size() != list.size()) obstruction_sums.resize(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    list[k].A = 0.0;
    obstruction_sums[k] = {};
  }
  const auto gather = [&](int o, int c) {
    const std::size_t k = static_cast<std::size_t>(o - 1);
    const double w = m.VOL(c);
    ObstructionSums& s = obstruction_sums[k];
    list[k].A += w;
    s.wse += WSE(c) * w;
    s.bed += m.CELL_ELEV(c) * w;
    if (list[k].type == 2) {
      s.u += U(c) * w;
      s.v += V(c) * w;
    }
  };
  for (int c = 1; c <= m.NCELL; ++c) {
    const int code = cell_obstr(c);
    if (code == 0) continue;
    gather(code % obstruction_code_base, c);
    if (code >= obstruction_code_base) gather(code / obstruction_code_base, c);
  }

  for (std::size_t k = 0; k < list.size(); ++k) {
    ObstrData& o = list[k];
    const ObstructionSums& s = obstruction_sums[k];
    if (o.A < 1e-20)
      error_stop("No cells cover an obstruction in structure_obstruction; ID is error code below",
                 static_cast<long>(k + 1));
    const double zb = std::max(s.bed / o.A, o.Z_bot);
    const double h = std::min(s.wse / o.A - zb, o.Height);
    o.F = h > 0.0 ? h * (1.0 - o.POROSITY) * width_across_flow(o, s.u / o.A, s.v / o.A) : 0.0;
  }

  const auto coefficient = [&](int o) {
    const ObstrData& r = list[static_cast<std::size_t>(o - 1)];
    return 0.5 * r.CD * r.F / r.A;
  };
  for (int c = 1; c <= m.NCELL; ++c) {
    const int code = cell_obstr(c);
    if (code == 0) {
      DRAG(c) = 0.0;
      continue;
    }
    double d = coefficient(code % obstruction_code_base);
    if (code >= obstruction_code_base) d += coefficient(code / obstruction_code_base);
    DRAG(c) = d;
  }
}

}  // namespace sol
