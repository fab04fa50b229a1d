// ind2d1: the cells of one face of a restart mesh. The cells holding both vertices of the
// face are the cells around its first vertex that hold the second as well, taken in
// increasing cell number as a scan of all cells would meet them; the side of a cell is the
// side of its first vertex off the face.
#include <cmath>
#include <span>
#include <vector>

#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

constexpr int max_cell_vertices = 20;  // vertices of one cell this search handles

}  // namespace

void ind2d1(int jf, int p, int ncell, const VertexCells& vc, std::vector<int>& face_hits,
            std::vector<int>& cell_nface) {
  const int a = msh.LFCVT2[p + 1], b = msh.LFCVT2[p + 2];
  const double dx = msh.X[b] - msh.X[a], dy = msh.Y[b] - msh.Y[a];
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) stop_zero_length(jf, a, b);
  for (const int ic : cells_around(vc, a)) {
    if (ic > ncell) break;
    const std::span<const int> corners = cell_vertices(ic);
    if (corners.size() > max_cell_vertices) fatal_stop("Stooped in mesh_connectivity NVTA", 2);
    int hits = 0;
    std::size_t at_a = 0, at_b = 0;  // positions of a and b in the list, the last one of each
    for (std::size_t k = 0; k < corners.size(); ++k) {
      if (corners[k] == a) at_a = k;
      if (corners[k] == b) at_b = k;
      hits += corners[k] == a || corners[k] == b;
    }
    if (hits != 2) continue;
    std::size_t third = corners.size();
    for (std::size_t k = 0; k < corners.size() && third == corners.size(); ++k)
      if (k != at_a && k != at_b) third = k;
    if (third == corners.size()) fatal_stop("Stopped in ind2d1 in mesh_connectivity", 1);
    const int iv = corners[third];
    const double side = (dy / length) * (msh.X[iv] - msh.X[a]) - (dx / length) * (msh.Y[iv] - msh.Y[a]);
    add_face_cell(jf, ic, side <= 0, cell_nface);
    if (++face_hits[static_cast<std::size_t>(jf)] == 2) return;
  }
}

}  // namespace pre
