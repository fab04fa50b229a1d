// weight: the cell-to-vertex weight WTFV of every (cell, vertex) entry of LCLVT2. Method 1:
// 1/|vertex - centroid|. Method 2, pseudo-Laplacian: with dx, dy from the vertex to the
// centroid and, per vertex, Rx = sum dx, Ry = sum dy, Ixx = sum dx2, Iyy = sum dy2,
// Ixy = sum dx dy over its cells: 1 + [(Ry Ixy - Rx Iyy) dx + (Rx Ixy - Ry Ixx) dy] /
// (Ixx Iyy + 1e-40 - Ixy2). Method 3: 1.
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_geometry.hpp"

namespace sol {

void weight(const MeshView& m, const WeightWork& w) {
  switch (run.vertex_interp_mode) {
    case 1:
      for (int c = 1; c <= m.NCELL; ++c)
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
          const int iv = m.LCLVT2(s);
          const double dx = m.X(iv) - m.CELL_X(c), dy = m.Y(iv) - m.CELL_Y(c);
          m.WTFV(s) = 1 / std::sqrt(dx * dx + dy * dy);
        }
      return;
    case 2:
      for (int iv = 1; iv <= m.NVERT; ++iv) w.Rx(iv) = w.Ry(iv) = w.Ixx(iv) = w.Iyy(iv) = w.Ixy(iv) = 0;
      for (int c = 1; c <= m.NCELL; ++c)
        for (int iv : m.cell_vertices(c)) {
          const double dx = m.CELL_X(c) - m.X(iv), dy = m.CELL_Y(c) - m.Y(iv);
          w.Rx(iv) += dx;
          w.Ry(iv) += dy;
          w.Ixx(iv) += dx * dx;
          w.Iyy(iv) += dy * dy;
          w.Ixy(iv) += dx * dy;
        }
      for (int c = 1; c <= m.NCELL; ++c)
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
          const int iv = m.LCLVT2(s);
          const double dx = m.CELL_X(c) - m.X(iv), dy = m.CELL_Y(c) - m.Y(iv);
          const double rx = w.Rx(iv), ry = w.Ry(iv), ixx = w.Ixx(iv), iyy = w.Iyy(iv), ixy = w.Ixy(iv);
          m.WTFV(s) = 1 + ((ry * ixy - rx * iyy) * dx + (rx * ixy - ry * ixx) * dy) / (ixx * iyy + 1e-40 - ixy * ixy);
        }
      return;
    case 3:
      for (double& v : m.WTFV.all()) v = 1.0;
      return;
    default:
      error_stop("Stopped in weight", 1);
  }
}

}  // namespace sol
