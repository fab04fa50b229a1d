// Velocity limiters of the full 2-D solver. Thin water at a wet/dry edge or in a shallow
// corner can pick up speeds that no neighbour shares; these routines bring such cells back
// towards their neighbours (after each water-surface correction) or cap the Froude number of
// every cell (once per step, before a sediment computation).
#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/face_extrap.hpp"

namespace sol {

namespace {

// The means of U and V (and of `level`) over the neighbours of cell i that `take` accepts;
// across a boundary face the neighbour is the cell itself.
struct NeighbourMean {
  int count = 0;
  double u = 0, v = 0, level = 0;
};

template <class Take>
NeighbourMean neighbour_mean(const MeshView& m, int i, OneBased<const double> U, OneBased<const double> V,
                             OneBased<const double> level, Take take) {
  NeighbourMean n;
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
    const int nb = m.LCLFC3(s);
    if (!take(nb)) continue;
    ++n.count;
    n.u += U(nb);
    n.v += V(nb);
    if (!level.empty()) n.level += level(nb);
  }
  if (n.count > 0) {
    n.u /= n.count;
    n.v /= n.count;
    n.level /= n.count;
  }
  return n;
}

double limited(double value, double mean) { return std::copysign(std::min(std::abs(value), 0.5 * std::abs(mean)), value); }

}  // namespace

void uti_remove_anomaly(const MeshView& m, OneBased<const int> cell_type, OneBased<const int> dryf,
                        OneBased<int> ISCR, OneBased<const double> WSE, OneBased<double> U, OneBased<double> V) {
  std::fill_n(ISCR.first, m.NCELL, 0);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (!closed_wet_dry(dryf(f)) || c1 == c2) continue;
    const bool wet1 = cell_type(c1) >= 1, wet2 = cell_type(c2) >= 1;
    if (wet1 && wet2) continue;
    if (!wet1 && !wet2) error_stop("Wrong Wet-Dry Edge; stopped in uti_remove_anomaly.f90", f);
    ISCR(wet1 ? c1 : c2) = 1;
  }
  for (int i = 1; i <= m.NCELL; ++i) {
    if (ISCR(i) != 1) continue;
    const NeighbourMean n =
        neighbour_mean(m, i, U, V, WSE, [&](int nb) { return cell_type(nb) > 0 && ISCR(nb) == 0; });
    if (n.count == 0 || n.level >= WSE(i)) continue;
    U(i) = limited(U(i), n.u);
    V(i) = limited(V(i), n.v);
  }
}

void limit_velocity_wet(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                        OneBased<double> U, OneBased<double> V) {
  const auto wet = [&](int i) { return cell_type(i) >= 1; };
  double depth_sum = 0;
  int wet_count = 0;
  for (int i = 1; i <= m.NCELL; ++i)
    if (wet(i)) {
      depth_sum += WD(i);
      ++wet_count;
    }
  const double h_lim = 0.1 * depth_sum / std::max(wet_count, 1);
  const auto speed_of = [&](int i) { return std::sqrt(U(i) * U(i) + V(i) * V(i)); };
  double speed_sum = 0;
  int deep_count = 0;
  for (int i = 1; i <= m.NCELL; ++i)
    if (wet(i) && WD(i) >= h_lim) {
      speed_sum += speed_of(i);
      ++deep_count;
    }
  const double u_mean = std::max(speed_sum / std::max(deep_count, 1), 0.001);
  const double u_cap = std::max(run.RUSER[10], 50.0) * u_mean;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (!wet(i) || WD(i) >= h_lim) continue;
    const double s = speed_of(i);
    if (s <= u_cap) continue;
    const NeighbourMean n = neighbour_mean(m, i, U, V, {}, wet);
    if (n.count > 0 && std::sqrt(n.u * n.u + n.v * n.v) <= 0.25 * s) {
      U(i) = n.u;
      V(i) = n.v;
    } else {
      U(i) *= 0.25;
      V(i) *= 0.25;
    }
  }
}

void limit_velocity_froude(OneBased<const int> cell_type, OneBased<const double> WD, OneBased<double> U,
                           OneBased<double> V) {
  for (int i = 1; i <= U.size(); ++i) {
    if (cell_type(i) <= 0) continue;
    const double s = std::sqrt(U(i) * U(i) + V(i) * V(i));
    const double cap = 20.0 * std::sqrt(WD(i) * run.GRAV);
    if (s <= cap) continue;
    U(i) *= cap / s;
    V(i) *= cap / s;
  }
}

}  // namespace sol
