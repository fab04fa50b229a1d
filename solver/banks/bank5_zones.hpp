// The strips of the cell-based bank models (modes 5, linear retreat, and 6, angle of
// repose, on a fixed mesh): their set-up from the beginning and ending lines of the bank
// segments, the bank cells of mode 5 and the angle report in <case>_OUT.dat; the geometry of
// a strip's faces that every bank step reads; the work arrays of the bank steps.
#pragma once
#include <vector>

#include "solver/core/bank_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Work arrays of the bank steps, sized once by the set-up.
struct Bank5Work {
  std::vector<double> vertex_dz_sum;  // (NVERT) weighted drops, then the drop of each vertex [m]
  std::vector<double> vertex_weight;  // (NVERT) weights of the drops [1/m]
  std::vector<char> cell_flag;        // (NCELL) 1: a vertex of the cell dropped (1: counted, while the
                                      // eroded volumes count the cells of no strip)
  std::vector<int> strip_cell;        // (NCELL) the strip (from 1) a cell belongs to, 0 none
  std::vector<int> vertex_strip;      // (NVERT) the first strip whose faces hold a vertex, 0 none
  std::vector<double> face_drop;      // (max_strip_faces) drop of each face of a strip in a sweep [m]
};
inline Bank5Work bank5_work;

// Horizontal midpoint and mean bed elevation of face j (from 1) of strip z, its length and
// the horizontal distance between the midpoints of two faces.
struct StripFace {
  double x = 0, y = 0, z = 0;  // [m]
};
StripFace strip_face(const MeshView& m, const Bank5Zone& z, int j);
double strip_face_length(const MeshView& m, const Bank5Zone& z, int j);
double strip_width(const MeshView& m, const Bank5Zone& z, int j1, int j2);

// The vertex drops of the work sums: a vertex with a weight above 1e-20 falls by
// vertex_dz_sum / vertex_weight, which vertex_dz_sum then keeps; the others keep 0. False
// when no vertex fell.
bool apply_vertex_drops(const MeshView& m);

// cell_flag 1 for every cell with a vertex that fell, else 0.
void flag_dropped_cells(const MeshView& m);

// Mean bed elevation of the vertices of cell c [m].
double vertex_mean_elevation(const MeshView& m, int c);

// A bank step lowered cell c by `drop` [m] (raised: below 0) outside the bed exchange, after
// the strips counted what their bank step eroded: the solids of its active layer over that
// drop, per class, join what the strip of the cell (or of its first vertex on a strip) releases
// in the current bank period, so that the strips hand back all the ground they took.
void hold_for_release(const MeshView& m, int c, double drop);

// The strips of every segment: segment s of n nodes gives n - 1 strips, the one between node
// pairs j and j+1 walked from the face joining the beginning-line nodes j and j+1 to the
// face joining the ending-line nodes, through the opposite face of each cell. Stops (framed,
// "Stopped in nsed_bank_type5 I_FOUND ..."): no face between the beginning nodes (IVTX, the
// node's list index), the first cell on both sides or on neither side of the face towards
// the ending line (CELL#1, CELL#2, the strip), a cell without an opposite face, as a triangle
// (IFACE#2), a walk that reaches the mesh edge or loses its cell (ICELL#3), and one longer
// than 100 cells ("... no. of cells along a bank exceeds 100"), each with the strip number.
// Mode 5 refuses a top position at or beyond the strip's last face (code: the position), a
// top not above the toe, a toe below 2 and a critical stress not above 0 (the strip); it
// takes the bank angle between the toe and top faces and marks the bank cells toe .. top - 1
// in CELL_BANK (a hot start then takes positions, angles and CELL_BANK back from its restart
// file). Then the angle report.
void bank5_init(const MeshView& m);

// The angle report of the strips: the largest slope of each strip's cells, of those below
// the toe (mode 5), both angles of repose, and a warning with the counts of cells steeper
// than them.
void bank5_angle_report(const MeshView& m);

}  // namespace sol
