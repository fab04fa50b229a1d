// The first cell that holds a point: the lowest-numbered cell that findel (tolerance 1e-6)
// accepts, found through a bucket grid of the cells instead of a test of every cell from
// cell 1. Each bucket lists, in ascending order, every cell whose acceptance box reaches it:
// the box of all points findel can accept in the cell, which its edge margins (and, for
// triangles, the rounding of coordinates far from the origin) put slightly outside the cell.
#pragma once
#include <vector>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double habitat_findel_tol = 1e-6;

struct CellIndex {
  double xmin = 0.0, xmax = -1.0, ymin = 0.0, ymax = -1.0;  // extent of all acceptance boxes [m]
  double size = 1.0;       // side of a bucket [m]
  int nx = 0, ny = 0;      // buckets along x and y, row by row along x
  std::vector<int> start;  // the cells of bucket b are cells[start[b] .. start[b + 1] - 1]
  std::vector<int> cells;  // cell numbers, ascending within a bucket
};

// The index of cells 1 .. NCELL of `m` (its cell-vertex lists and coordinates), about one
// bucket per cell.
CellIndex build_cell_index(const MeshView& m);

// The first cell that holds (x, y), 0 when none does.
int find_cell(const CellIndex& index, const MeshView& m, double x, double y);

// The same by testing cells 1, 2, ... NCELL in turn.
int find_cell_by_scan(const MeshView& m, double x, double y);

}  // namespace sol
