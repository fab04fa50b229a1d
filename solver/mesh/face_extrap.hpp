// Boundary face values by extrapolation from the inner cell through its own Green-Gauss
// gradient, the water-surface values at boundary faces and internal-gate sides, and what the
// face-value routines read of the flow to treat boundary faces.
#pragma once
#include <algorithm>
#include <cstddef>
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Marks of `dryf` (full 2-D solver): 0 a face between two wet cells; 1 .. 98999999 the wet
// cell of a closed face between a wet and a dry cell (negated when water can pass into the
// dry one); dryf_both_dry a face between two dry cells; dryf_bed_above a face whose bed
// stands at or above the water surface of both cells.
inline constexpr int dryf_both_dry = 99000000;
inline constexpr int dryf_bed_above = 99000009;
inline bool closed_wet_dry(int mark) { return mark > 0 && mark < dryf_both_dry; }

// Fields of the flow that the boundary treatment reads; a caller without some of them
// passes empty views where they are not read.
struct FlowFields {
  OneBased<const double> U, V;  // cell velocity [m/s]
  OneBased<const double> WD;    // cell depth [m]
  OneBased<const double> CEL;   // celerity [m/s] of the cells next to EXIT-AD faces
  OneBased<const double> flux;  // face mass flux CONV, positive from the face's first cell to its second
  OneBased<const int> dryf;     // wet/dry mark of each face; empty outside the full 2-D solver
};

// An EXIT-AD face takes the given level when the flow through it is subcritical: the
// celerity of its cell exceeds the cell's velocity along the outward normal.
inline bool exit_ad_subcritical(const MeshView& m, const BoundaryRow& row, const FlowFields& flow) {
  const int c = row.cell(), f = row.IFACE;
  return flow.CEL(c) > m.LOUT(row.ILINK) * (m.UNX(f) * flow.U(c) + m.UNY(f) * flow.V(c));
}

// |ITYPE| of a row, with EXIT-AD taken as EXIT-H when subcritical and as EXIT-EX otherwise,
// as the face values of the level and the depth take it.
inline int level_type(const MeshView& m, const BoundaryRow& row, const FlowFields& flow) {
  if (row.type() != EXIT_AD) return row.type();
  return exit_ad_subcritical(m, row, flow) ? EXIT_H : EXIT_EX;
}

// The value on face f interpolated between its two cells: phi(c1) + WTF (phi(c2) - phi(c1)).
inline double interpolated(const MeshView& m, OneBased<const double> phi, int f) {
  const double p1 = phi(m.cell1(f));
  return p1 + (phi(m.cell2(f)) - p1) * m.WTF(f);
}

// face = the interpolated value on every face; with the dryf marks of the full 2-D solver in
// `closed`, a closed wet-dry face takes the value of its wet cell.
void interpolate_faces(OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                       OneBased<const int> closed = {});

// face(f) becomes the value that satisfies phi_f = phi(P) + grad phi . (m - c), with grad phi
// the Green-Gauss gradient of cell P over the face values `face` holds now and f's own
// contribution included (c the vertex mean of P, m the midpoint of f).
void face_extrap_cell(OneBased<double> face, OneBased<const double> phi, int P, int f, const MeshView& m);

// The same value with the other faces of P interpolated from the cells, returned.
double face_extrap_face(OneBased<const double> phi, int P, int f, const MeshView& m);

// Boundary faces of one cell extrapolated together: each face of `faces` (boundary faces of
// P, each once) takes the mean, over every order in which the faces could be taken, of the
// value face_extrap_cell gives it in that order, all of them starting from the values `face`
// holds now. So no face depends on which of them comes first; a face alone gets the value of
// face_extrap_cell. Beyond five faces (a cell of more sides, all of them open) every face
// is extrapolated from the values the others hold now.
void face_extrap_faces(OneBased<double> face, OneBased<const double> phi, int P, std::span<const int> faces,
                       const MeshView& m);

// act(P, faces) once for every cell P that has a row b for which extrapolated(b) holds, at the
// first such row of P: faces holds the faces of all of P's rows for which it holds, each once
// (at most 100).
template <class Extrapolated, class Act>
void for_each_extrapolated_cell(const BoundaryTable& bt, Extrapolated extrapolated, Act act) {
  constexpr int most = 100;  // faces of a cell
  int faces[most];
  for (int b = 1; b <= bt.NBDF; ++b) {
    if (!extrapolated(b)) continue;
    // the cell's faces are taken together at the first of its rows that is extrapolated
    bool first = true;
    int n = 0;
    bt.for_each_row_of_cell(b, [&](int r) {
      if (!extrapolated(r)) return;
      if (r < b) first = false;
      const int f = bt.row(r).IFACE;
      if (n < most && std::find(faces, faces + n, f) == faces + n) faces[n++] = f;
    });
    if (first) act(bt.row(b).cell(), std::span<const int>(faces, static_cast<std::size_t>(n)));
  }
}

// The boundary faces of every live row b for which extrapolated(b) holds, extrapolated from
// the row's cell, the faces of one cell together (face_extrap_faces), so that the result
// does not depend on the order of the rows. The faces of the other rows must hold their
// final values already: an extrapolation reads them.
template <class Extrapolated>
void extrapolate_rows(OneBased<double> face, OneBased<const double> phi, const MeshView& m, const BoundaryTable& bt,
                      Extrapolated extrapolated) {
  for_each_extrapolated_cell(bt, extrapolated,
                             [&](int P, std::span<const int> faces) { face_extrap_faces(face, phi, P, faces, m); });
}

// Whether an open exit, velocity inlet or wall face of the level or the depth is
// extrapolated (EXIT-AD as EXIT-H when subcritical, else as EXIT-EX): unless USER(2) = 1,
// when it takes its cell's value.
bool level_extrapolated(const MeshView& m, const BoundaryRow& row, const FlowFields& flow);

// Water-surface face values of the full 2-D solver at the boundary, for code NVH or its
// correction NVHH: rows with an inner cell P > 0 by face type (EXIT-EX, INLET-V, WALL
// extrapolated, or the cell value when USER(2) = 1; SYMM the cell value; INLET-SC, EXIT-H the
// given level, 0 for NVHH; EXIT-AD as EXIT-H when subcritical, else as EXIT-EX); the sides
// of an acting internal gate (inner cell <= 0, boundary id not 0) get 0. Another face type
// stops the run with `stop_message` and the type as code.
void level_boundary_values(int code, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                           const BoundaryTable& bt, const FlowFields& flow, const char* stop_message);

// The same treatment of one live row b with inner cell P, but for the faces that are
// extrapolated (level_extrapolated), which are left to extrapolate_rows once every other
// face has its value.
void level_face_value(int code, int b, int P, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                      const BoundaryTable& bt, const FlowFields& flow, const char* stop_message);

// act(b, e) for every acting internal-gate side of a transported quantity: the rows after
// NBDF_MESH whose boundary id is not 0, each of type INLET-SC or INLET-V, with its cell e
// negated. A gate row with a positive cell, or an acting one of another type (`type_stop`,
// the type as code), stops the run.
template <class Act>
void for_each_acting_gate(const BoundaryTable& bt, const char* type_stop, Act act) {
  for (int b = bt.NBDF_MESH + 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL > 0) error_stop("Stopped in src_df2 WRONG ICELL", row.ICELL);
    if (row.BD_ID == 0) continue;
    if (row.type() != INLET_SC && row.type() != INLET_V) error_stop(type_stop, row.type());
    act(b, -row.ICELL);
  }
}

// act(e, f, slot, level) for every acting internal-gate side: the rows after NBDF_MESH whose
// boundary id is not 0, each on face f with its cell e negated and e's slot of f, and the
// level the side imposes on e: the given level at INLET-SC (0 for the correction NVHH), the
// cell's own level phi(e) at INLET-V. A gate row with a positive cell, a code other than NVH
// and NVHH, or another face type (`type_stop`, the type as code) stops the run.
template <class Act>
void for_each_gate_side(int code, OneBased<const double> phi, const BoundaryTable& bt, const char* type_stop, Act act) {
  const bool level_code = code == run.NVH || code == run.NVHH;
  for (int b = bt.NBDF_MESH + 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.ICELL > 0) error_stop("Stopped in face_wse WRONG ICELL", row.ICELL);
    if (row.BD_ID == 0) continue;
    const int e = -row.ICELL;
    switch (row.type()) {
      case INLET_SC:
        if (!level_code) error_stop("Stopped on gradient_nv.f90 NV", 9);
        act(e, row.IFACE, row.ILINK, code == run.NVHH ? 0.0 : bt.RBND(run.NVH, b));
        break;
      case INLET_V:
        if (!level_code) error_stop("Stopped on gradient_nv.f90 NV", 10);
        act(e, row.IFACE, row.ILINK, phi(e));
        break;
      default:
        error_stop(type_stop, row.type());
    }
  }
}

}  // namespace sol
