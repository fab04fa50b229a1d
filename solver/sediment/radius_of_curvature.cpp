// radius_of_curvature: one pass over the cells, four face sums per cell (the divergence
// theorem for the four velocity gradients), no allocation.
#include "solver/sediment/radius_of_curvature.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double min_square = 5e-21;  // [m2/s2] floor of u^2 and v^2: |V| >= 1e-10 m/s

}  // namespace

void radius_of_curvature(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> face_u,
                         OneBased<const double> face_v, OneBased<const double> U, OneBased<const double> V,
                         OneBased<double> inv_radius) {
  assert(inv_radius.n >= m.NCELL);
  if (run.IPRT >= 3) zan::say("START of Radius_of_Curvature", zan::To::summary);
  const double limit = std::abs(1.0 / run.MIN_RADIUS);
  for (int c = 1; c <= m.NCELL; ++c) {
    if (cell_wet(c) < 1) {
      inv_radius(c) = 0.0;
      continue;
    }
    double ux = 0.0, uy = 0.0, vx = 0.0, vy = 0.0;  // sums of sigma L u_f n_x, ...
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      const double Lx = m.LOUT(s) * m.AREA(f) * m.UNX(f), Ly = m.LOUT(s) * m.AREA(f) * m.UNY(f);
      ux += face_u(f) * Lx;
      uy += face_u(f) * Ly;
      vx += face_v(f) * Lx;
      vy += face_v(f) * Ly;
    }
    const double area = m.VOL(c);
    const double Gux = ux / area, Guy = uy / area, Gvx = vx / area, Gvy = vy / area;
    const double u = U(c), v = V(c);
    const double U2 = std::max(u * u, min_square), V2 = std::max(v * v, min_square);
    const double S = std::sqrt(U2 + V2);
    const double k = (u * v * (Gvy - Gux) + U2 * Gvx - V2 * Guy) / (S * S * S);
    inv_radius(c) = std::abs(k) > limit ? std::copysign(limit, k) : k;
  }
  if (run.IPRT >= 9)
    prt_array(inv_radius.all().first(static_cast<std::size_t>(m.NCELL)), " 1/RC in Radius_of_Curvature");
  if (run.IPRT >= 3) zan::say("END of Radius_of_Curvature", zan::To::summary);
}

}  // namespace sol
