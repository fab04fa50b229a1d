// Holes and the distance to adult habitat.
// Progress file: " ===> Number of Holes found: " (I4); the hole panel of every cross section
// (5X,2I6) under "      XS_ID  Panel_ID_of_Hole(...)"; the cross section nearest the
// centroid of every panel (2I6) under "      Panel_ID  XS_ID(...)".
#include "solver/habitat/holes.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/habitat/habitat_data.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"

namespace sol {

namespace {

constexpr double no_hole_distance = 1e20;  // column 11 with no hole anywhere [m]

// The cross section whose centre is nearest (x, y); the lower number on a tie.
int nearest_cross_section(double x, double y) {
  int nearest = 1;
  double best = std::numeric_limits<double>::infinity();
  for (int k = 1; k <= static_cast<int>(habitat.xs.size()); ++k) {
    const CrossSection& s = cross_section(k);
    const double d2 = (s.X_center - x) * (s.X_center - x) + (s.Y_center - y) * (s.Y_center - y);
    if (d2 < best) {
      best = d2;
      nearest = k;
    }
  }
  return nearest;
}

}  // namespace

void panel_holes() {
  using namespace panel_col;
  const int N = static_cast<int>(habitat.xs.size()), n = habitat.n_panel;
  const double H = habitat_input.adult_H;
  std::vector<int> hole_panel(static_cast<std::size_t>(N), 0);  // per cross section: the panel whose hole is nearest it
  int holes = 0;
  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    const double base = H > 0.0 ? 0.0 : P.col(H_avg);
    if (P.col(H_max) - base >= std::abs(H)) {
      hole_panel[static_cast<std::size_t>(nearest_cross_section(P.x_deep, P.y_deep) - 1)] = p;
      ++holes;
    }
    P.xs_centroid = nearest_cross_section(P.col(X_Centroid), P.col(Y_Centroid));
  }
  if (holes == 0) {
    zan::say("");
    zan::say(" ===> Warning: No Holes are found on the entire domain base on your given criterion!");
  }
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, zan::ffmt("(A,I4)", " ===> Number of Holes found: ", holes));
  zan::unit_write(unit_inf, "");
  zan::unit_write(
      unit_inf, "      XS_ID  Panel_ID_of_Hole( >0 means the panel of the XS has a hole & hole is nearest to this XS)");
  for (int k = 1; k <= N; ++k)
    zan::unit_write(unit_inf, zan::ffmt("(5X,2I6)", k, hole_panel[static_cast<std::size_t>(k - 1)]));
  zan::unit_write(unit_inf, "");
  zan::unit_write(unit_inf, "      Panel_ID  XS_ID(this XS is nearesr to the Centroid of the Panel)");
  for (int p = 1; p <= n; ++p) zan::unit_write(unit_inf, zan::ffmt("(2I6)", p, panel_record(p).xs_centroid));

  for (int p = 1; p <= n; ++p) {
    Panel& P = panel_record(p);
    const int m = P.xs_centroid;
    const CrossSection& centre = cross_section(m);
    if (centre.ID_PANEL != p) error_stop("Stopped in habitat_module I4 Mismatch", p);
    P.col(Dis_to_Dam) = centre.Dis_to_Dam;
    int hole = 0, best = INT_MAX;  // the nearest hole by cross-section number, the lower on a tie
    for (int k = 1; k <= N; ++k)
      if (hole_panel[static_cast<std::size_t>(k - 1)] >= 1 && std::abs(k - m) < best) {
        best = std::abs(k - m);
        hole = k;
      }
    if (hole == 0) {
      P.col(Dis_adult) = no_hole_distance;
    } else if (cross_section(hole).ID_PANEL == p) {
      P.col(Dis_adult) = 0.0;
    } else {
      const CrossSection& at = cross_section(hole);
      const Panel& Q = panel_record(hole_panel[static_cast<std::size_t>(hole - 1)]);
      const double s = at.Dis_to_Dam - centre.Dis_to_Dam;
      const double d1 = std::hypot(P.col(X_Centroid) - centre.X_center, P.col(Y_Centroid) - centre.Y_center);
      const double d2 = std::hypot(Q.x_deep - at.X_center, Q.y_deep - at.Y_center);
      P.col(Dis_adult) = s > 0.0 ? s + d1 + d2 : s - d1 - d2;
    }
  }
}

}  // namespace sol
