// The finite-volume mesh as every kernel sees it: one-based views of the connectivity and
// geometry slices of the work pools, built once per run, and the area centroid of a cell,
// which the connectivity's side test and the geometry share. Cells, faces and vertices are
// numbered from 1; the slots of cell c are LCLFC1(c) + 1 .. LCLFC1(c + 1), the same entries
// of LCLVT2 (its vertices, counter-clockwise) and of LCLFC2, LOUT, LCLFC3, LACAC (its faces).
#pragma once
#include <span>

#include "solver/core/pool_view.hpp"

namespace sol {

struct MeshView {
  int NCELL = 0, NFACE = 0, NVERT = 0;

  // ---- connectivity ----
  OneBased<int> LCLVT1;  // offsets of the cell lists (NCELL + 1), LCLVT1(1) = 0; also LCLFC1
  OneBased<int> LCLVT2;  // vertices of every cell, counter-clockwise
  OneBased<int> LFCVT2;  // first and second vertex of each face (2 NFACE); the face runs from the first
  OneBased<int> LFCCL;   // first (left) and second (right) cell of each face (2 NFACE); at a boundary face both the inner cell
  OneBased<int> LCLFC2;  // face of each cell-face slot, ascending within a cell (structured: west, east, south, north)
  OneBased<int> LOUT;    // side sign of each slot: +1 in the face's first cell, -1 in its second
  OneBased<int> LCLFC3;  // neighbour across each slot's face; the cell itself at a boundary face
  OneBased<int> LACAC;   // slot of the same face in the neighbour's list
  OneBased<int> LFCCL2;  // cells beyond the two cells of each face (higher-order schemes)

  // ---- vertices [m] ----
  OneBased<double> X, Y, ELEV;

  // ---- geometry ----
  OneBased<double> AREA;            // face length [m]
  OneBased<double> UNX, UNY;        // unit normal of each face, out of its first cell
  OneBased<double> WTF;             // weight of the second cell in a face value
  OneBased<double> RDISP;           // inverse normal distance between the two centres [1/m]
  OneBased<double> SALP;            // sine of the angle between the centre line and the face
  OneBased<double> DCRS;            // cross-diffusion factor
  OneBased<double> HDC1, HDC2, HDF1, HDF2;  // higher-order scheme factors
  OneBased<double> VOL;             // signed cell area [m2], positive counter-clockwise
  OneBased<double> CELL_X, CELL_Y;  // area centroid of each cell [m]
  OneBased<double> CELL_ELEV;       // bed elevation at the centroid [m]
  OneBased<double> WTFV;            // cell-to-vertex weight of each LCLVT2 entry

  int first_slot(int c) const { return LCLVT1(c) + 1; }
  int last_slot(int c) const { return LCLVT1(c + 1); }
  int vertex_count(int c) const { return LCLVT1(c + 1) - LCLVT1(c); }
  std::span<const int> cell_vertices(int c) const {
    return {LCLVT2.first + LCLVT1(c), static_cast<std::size_t>(vertex_count(c))};
  }
  int vertex1(int f) const { return LFCVT2(2 * f - 1); }
  int vertex2(int f) const { return LFCVT2(2 * f); }
  // midpoint of face f [m]
  double face_mid_x(int f) const { return 0.5 * (X(vertex1(f)) + X(vertex2(f))); }
  double face_mid_y(int f) const { return 0.5 * (Y(vertex1(f)) + Y(vertex2(f))); }
  int cell1(int f) const { return LFCCL(2 * f - 1); }
  int cell2(int f) const { return LFCCL(2 * f); }
};

// The views of the pool slices, with the counts of the run.
MeshView mesh_view();

struct CellCentroid {
  double x = 0, y = 0;  // area centroid [m]
  double area = 0;      // signed area [m2], positive for counter-clockwise vertices
};

// Area centroid of cell c, taken relative to the vertex mean so that coordinates far from
// the origin keep their digits: over the vertex pairs (a, b) with the closing pair,
// w = (xa - xm)(yb - ym) - (ya - ym)(xb - xm), A = sum w / 2, cx = xm + sum (xa + xb - 2 xm) w / (6 A).
inline CellCentroid cell_centroid(const MeshView& m, int c) {
  const int first = m.first_slot(c), last = m.last_slot(c);
  double xm = 0, ym = 0;
  for (int s = first; s <= last; ++s) {
    xm += m.X(m.LCLVT2(s));
    ym += m.Y(m.LCLVT2(s));
  }
  const int n = last - first + 1;
  xm /= n;
  ym /= n;
  double area = 0, sx = 0, sy = 0;
  for (int s = first; s <= last; ++s) {
    const int a = m.LCLVT2(s), b = m.LCLVT2(s == last ? first : s + 1);
    const double xa = m.X(a) - xm, ya = m.Y(a) - ym, xb = m.X(b) - xm, yb = m.Y(b) - ym;
    const double w = xa * yb - ya * xb;
    area += 0.5 * w;
    sx += (xa + xb) * w;
    sy += (ya + yb) * w;
  }
  return {xm + sx / (6 * area), ym + sy / (6 * area), area};
}

}  // namespace sol
