// Point location in a two-dimensional mesh: the cell that holds a point, for monitor points
// and gauges of the preprocessor and for the grid generator's meshes.
#pragma once
#include <vector>

namespace pre {

// Scans cells 1..ncell in order and sets `cell` to the first that holds (x, y): a triangle
// by its barycentric coordinates (none below -1e-10), a quadrilateral by its four edge
// tests (twice the area of the point and the edge over the cell's signed area, none below
// -1e-6), any other cell by the triangles from its vertex mean to each edge. The corners may
// run either way round; a cell of zero area holds no point. Returns false, leaving `cell` as it was,
// when no cell holds the point.
bool gg_findel(int& cell, double x, double y, int ncell, const std::vector<double>& X, const std::vector<double>& Y,
               const std::vector<int>& LCLVT1, const std::vector<int>& LCLVT2);

// The cell of the preprocessor's mesh that holds (x, y). A point outside the mesh is
// reported with its coordinates and the run stops with `code` (the point's number).
int cell_of_point_or_stop(double x, double y, long code);

}  // namespace pre
