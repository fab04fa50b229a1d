// bank_mesh_remap: spring relaxation of the free vertices and the bed at their new places.
#include "solver/banks/bank_mesh_remap.hpp"

#include <cmath>
#include <utility>

#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/mesh/mesh_operation.hpp"

namespace sol {

namespace {

constexpr double keep = 1.0 - 0.95, pull = 0.95;  // share of a vertex's own and its neighbours' displacement
constexpr int max_sweeps = 1000;
constexpr double no_value = -1e10, no_value_below = -9.0e9;

bool relaxed(int code) { return code == 0 || code == 3; }

constexpr double straight = 1e-6;  // sine of the angle below which two boundary faces are one line

// The direction [unit] along which boundary vertex v of an inlet or exit may slide: that of
// the straight line its two boundary faces make at the reference positions; none (0, 0) at a
// corner, where it keeps its place.
std::pair<double, double> boundary_line(const MeshView& m, const RemapFields& f, int v) {
  double tx[2] = {0, 0}, ty[2] = {0, 0};
  int n = 0;
  for (const int face : f.lists->faces(v)) {
    if (m.cell1(face) != m.cell2(face)) continue;  // an inner face
    if (n == 2) return {0.0, 0.0};
    const int a = m.vertex1(face), b = m.vertex2(face);
    const double dx = f.xr(b) - f.xr(a), dy = f.yr(b) - f.yr(a), L = std::hypot(dx, dy);
    if (!(L > 0.0)) return {0.0, 0.0};
    tx[n] = dx / L;
    ty[n] = dy / L;
    ++n;
  }
  if (n != 2 || std::abs(tx[0] * ty[1] - ty[0] * tx[1]) > straight) return {0.0, 0.0};
  return {tx[0], ty[0]};
}

// One sweep in increasing vertex number, in place; the square root of its residual sum. A
// vertex of an inlet or exit slides along its boundary only, so that the mesh's edge keeps its
// place and the mesh its area: a boundary drawn in or out would take in or give up ground and
// water that no bank moved.
double sweep(const MeshView& m, const RemapFields& f) {
  const std::vector<double>& k = *f.face_stiffness;
  double residual = 0.0;
  for (int v = 1; v <= m.NVERT; ++v) {
    if (!relaxed(f.VERT_BANK[entry_of(v)])) continue;
    const std::span<const int> faces = f.lists->faces(v), others = f.lists->neighbours(v);
    double Sw = 0.0, Sx = 0.0, Sy = 0.0;
    for (std::size_t j = 0; j < faces.size(); ++j) {
      const double w = k[entry_of(faces[j])];
      Sw += w;
      Sx += w * f.SCR2(others[j]);
      Sy += w * f.SCR3(others[j]);
    }
    if (!(Sw > 0.0)) continue;  // a vertex without faces has nothing to follow
    const double dx = keep * f.SCR2(v) + pull * Sx / Sw, dy = keep * f.SCR3(v) + pull * Sy / Sw;
    if (f.VERT_BANK[entry_of(v)] == 3) {  // along the boundary only, the residual too
      const auto [tx, ty] = boundary_line(m, f, v);
      const double along = dx * tx + dy * ty;
      f.SCR2(v) = along * tx;
      f.SCR3(v) = along * ty;
      const double r = (dx * Sw - Sx) * tx + (dy * Sw - Sy) * ty;
      residual += r * r;
      continue;
    }
    f.SCR2(v) = dx;
    f.SCR3(v) = dy;
    residual += (dx * Sw - Sx) * (dx * Sw - Sx) + (dy * Sw - Sy) * (dy * Sw - Sy);
  }
  return std::sqrt(residual);
}

// The bed elevation at (x, y) in the first old cell of v that holds it; no_value when none.
double old_bed_at(const MeshView& m, const RemapFields& f, int v, double x, double y) {
  const std::span<const int> cells = f.lists->cells(v);
  const double tol = cells.size() == 1 ? 0.001 : 0.0;
  for (const int c : cells) {
    const std::span<const int> cv = m.cell_vertices(c);
    double xs[4], ys[4], zs[4];
    if (cv.size() != 3 && cv.size() != 4) error_stop("Stopped in nsed_bank _erosion NCELL", static_cast<long>(cv.size()));
    for (std::size_t j = 0; j < cv.size(); ++j) {
      xs[j] = f.XO(cv[j]);
      ys[j] = f.YO(cv[j]);
      zs[j] = m.ELEV(cv[j]);
    }
    if (cv.size() == 3) {
      if (point_in_tri(x, y, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2]) == 1)
        return int2d1(x, y, xs[0], xs[1], xs[2], ys[0], ys[1], ys[2], zs[0], zs[1], zs[2]);
    } else if (point_in_quad(x, y, xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3], ys[3], tol) == 1) {
      return int2d_quad(x, y, xs[0], xs[1], xs[2], xs[3], ys[0], ys[1], ys[2], ys[3], zs[0], zs[1], zs[2], zs[3]);
    }
  }
  return no_value;
}

}  // namespace

int bank_mesh_remap(const MeshView& m, const RemapFields& f) {
  std::vector<double>& k = *f.face_stiffness;
  k.resize(static_cast<std::size_t>(m.NFACE));
  for (int jf = 1; jf <= m.NFACE; ++jf) {
    const int a = m.vertex1(jf), b = m.vertex2(jf);
    const double L2 = (f.xr(a) - f.xr(b)) * (f.xr(a) - f.xr(b)) + (f.yr(a) - f.yr(b)) * (f.yr(a) - f.yr(b));
    k[entry_of(jf)] = 1.0 / (L2 * L2);
  }
  for (int v = 1; v <= m.NVERT; ++v) {
    f.SCR2(v) = m.X(v) - f.xr(v);
    f.SCR3(v) = m.Y(v) - f.yr(v);
  }
  int sweeps = 1;
  const double first = sweep(m, f);
  if (first > 0.0)  // nothing moved: the sweeps would change nothing
    while (sweeps < max_sweeps) {
      ++sweeps;
      if (sweep(m, f) < 0.01 * first) break;
    }
  for (int v = 1; v <= m.NVERT; ++v) {
    if (!relaxed(f.VERT_BANK[entry_of(v)])) continue;
    m.X(v) = f.xr(v) + f.SCR2(v);
    m.Y(v) = f.yr(v) + f.SCR3(v);
  }
  for (int v = 1; v <= m.NVERT; ++v)
    f.SCR2(v) = f.VERT_BANK[entry_of(v)] == 0 ? old_bed_at(m, f, v, m.X(v), m.Y(v)) : no_value;
  // every cell's bed follows the mean change of its vertices, as in the bed update, so that
  // the cells' beds and the vertices' elevations keep describing the same ground
  for (int v = 1; v <= m.NVERT; ++v) {
    if (!(f.SCR2(v) > no_value_below)) continue;
    const double rise = f.SCR2(v) - m.ELEV(v);
    m.ELEV(v) = f.SCR2(v);
    if (rise == 0.0) continue;
    for (const int c : f.lists->cells(v)) m.CELL_ELEV(c) += rise / m.vertex_count(c);
  }
  return sweeps;
}

int bank_mesh_remap(const MeshView& m) {
  const RealSlices& rs = pool.rs;
  const OneBased<const double> XO = real_view(rs.XO), YO = real_view(rs.YO);
  return bank_mesh_remap(m, RemapFields{&bank_lists, bank.VERT_BANK, bank.CELL_BANK, XO, YO, XO, YO,
                                        real_view(rs.SCR2), real_view(rs.SCR3), &bank.face_stiffness});
}

}  // namespace sol
