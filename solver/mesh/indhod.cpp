// indhod: for face f from P to Q with cells c1 != c2, LFCCL2(2f - 1) is the neighbour of c1
// across the first face of c1, in slot order, that has neither P nor Q as a vertex (the face
// opposite f in a quadrilateral), and LFCCL2(2f) the same for c2; that neighbour is the cell
// itself at a boundary face. A boundary face (c1 = c2) gets its cell twice.
#include "solver/core/error_stop.hpp"
#include "solver/mesh/mesh_geometry.hpp"

namespace sol {

namespace {

constexpr int quadrilateral = 4;

// The neighbour of cell c beyond its face opposite face f; `side` 1 or 2 names c as the first
// or the second cell of f in the stops.
int cell_beyond(const MeshView& m, int c, int f, int side) {
  const int faces = m.vertex_count(c);
  if (faces != quadrilateral) error_stop("Not ready in indhod NFACE", faces);
  const int p = m.vertex1(f), q = m.vertex2(f);
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
    const int g = m.LCLFC2(s), a = m.vertex1(g), b = m.vertex2(g);
    if (a != p && a != q && b != p && b != q) return m.LCLFC3(s);
  }
  if (side == 1) error_stop("Error stopped in indhod IJK1", 2);
  error_stop("Error stopped in indhod IJK2", 3);
}

}  // namespace

void indhod(const MeshView& m) {
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2) {
      m.LFCCL2(2 * f - 1) = m.LFCCL2(2 * f) = c1;
      continue;
    }
    m.LFCCL2(2 * f - 1) = cell_beyond(m, c1, f, 1);
    m.LFCCL2(2 * f) = cell_beyond(m, c2, f, 2);
  }
}

}  // namespace sol
