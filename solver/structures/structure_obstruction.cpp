// structure_obstruction_init: the obstruction code of every cell, from the records of the case.
#include <algorithm>
#include <cmath>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/mesh/mesh_operation.hpp"
#include "solver/structures/obstructions.hpp"

namespace sol {

namespace {

struct Point {
  double x = 0.0, y = 0.0;
};

// The plain average of the vertices, which in a cell of four or more sides can differ from the
// area centroid. Vertices (0,0), (4,0), (4,2), (0,2) give (2,1).
Point vertex_mean(const MeshView& m, int c) {
  Point p;
  for (const int v : m.cell_vertices(c)) {
    p.x += m.X(v);
    p.y += m.Y(v);
  }
  const double n = m.vertex_count(c);
  return {p.x / n, p.y / n};
}

// Cell c takes obstruction i as its first or second; a third stops the run with `message`.
void mark(OneBased<int> cell_obstr, int c, int i, const char* message) {
  int& code = cell_obstr(c);
  if (code >= obstruction_code_base) error_stop(message, i);
  // The first obstruction stays in the low part and the second goes above it: obstruction 3
  // followed by 7 gives 7 * base + 3. As i is at least 1, a doubly marked code reaches the base,
  // which is how the test above detects a third.
  code = code == 0 ? i : i * obstruction_code_base + code;
}

}  // namespace

void structure_obstruction_init(const MeshView& m, OneBased<int> cell_obstr) {
  const std::vector<ObstrData>& list = structures.obstr_data;
  if (list.size() > static_cast<std::size_t>(obstruction_max))
    error_stop("Error: More than 999 Obstructions in the case; structure_obstruction", static_cast<long>(list.size()));
  // Zero means no obstruction, and mark reads the old code, so clearing must come before the loop.
  std::fill_n(cell_obstr.first, m.NCELL, 0);
  for (std::size_t k = 0; k < list.size(); ++k) {
    const ObstrData& o = list[k];
    // Numbered from 1, because 0 is taken by free cells.
    const int i = static_cast<int>(k + 1);
    const bool cylinder = o.type == 1;
    const Point centre = cylinder ? Point{o.Xc, o.Yc}
                                  : Point{(o.X1 + o.X2 + o.X3 + o.X4) / 4.0, (o.Y1 + o.Y2 + o.Y3 + o.Y4) / 4.0};
    const int c0 = finel(centre.x, centre.y, m.NCELL, m);
    bool c0_marked = false;
    for (int c = 1; c <= m.NCELL; ++c) {
      const Point p = vertex_mean(m, c);
      const bool covered =
          cylinder ? std::hypot(p.x - o.Xc, p.y - o.Yc) <= o.Radius
                   : point_in_quad(p.x, p.y, o.X1, o.Y1, o.X2, o.Y2, o.X3, o.Y3, o.X4, o.Y4, 1e-6) == 1;
      if (!covered) continue;
      mark(cell_obstr, c, i,
           cylinder ? "Error: A cell has more than 2 Obstructions in it #1; structure_obstruction"
                    : "Error: More than two Obstructions are within the same mesh cell #3; structure_obstruction");
      c0_marked = c0_marked || c == c0;
    }
    // An obstruction smaller than its cell may cover no vertex mean, so the cell found for its
    // centre takes it instead. Without the flag, a cell already marked in the loop would hold the
    // same obstruction twice.
    if (!c0_marked)
      mark(cell_obstr, c0, i,
           cylinder ? "Error: A cell has more than 2 Obstructions in it #2; structure_obstruction"
                    : "Error: A cell has more than 2 Obstructions in it #4; structure_obstruction");
  }
  // One fresh entry per obstruction, in list order; an empty list leaves none.
  obstruction_sums.assign(list.size(), ObstructionSums{});
}

void structure_obstruction_init() { structure_obstruction_init(mesh_view(), int_view(pool.is.cell_obstr)); }

}  // namespace sol
