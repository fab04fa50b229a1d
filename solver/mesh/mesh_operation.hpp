// Point location and interpolation inside cells: whether a point lies in a triangle, a
// quadrilateral or a mesh cell, which cell of the mesh holds it, and the value at a point
// from the corner values of a triangle (a plane) or a quadrilateral (inverse distances).
// Corners counter-clockwise; an inside flag is 1 (inside, or on an edge within the margin) or 0.
#pragma once
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// 1 when (x, y) lies in cell I (a triangle or a quadrilateral); the quadrilateral margin is
// max(TOL, 1e-6), the triangle margin 1e-10 whatever TOL is.
int findel(int I, double x, double y, const MeshView& m, double TOL);
// The first of cells 1..N that holds (x, y), so a point on a shared edge goes to the lower
// number; a point in no cell ends the run.
int finel(double x, double y, int N, const MeshView& m);
int point_in_quad(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double TOL);
int point_in_tri(double x, double y, double x1, double y1, double x2, double y2, double x3, double y3);
// The plane through the three corner values, at any (x, y) (outside the triangle too).
double int2d1(double x, double y, double x1, double x2, double x3, double y1, double y2, double y3, double f1,
              double f2, double f3);
// Inverse-distance mean of the four corner values; a point on a corner takes its value.
double int2d_quad(double x, double y, double x1, double x2, double x3, double x4, double y1, double y2, double y3,
                  double y4, double f1, double f2, double f3, double f4);

}  // namespace sol
