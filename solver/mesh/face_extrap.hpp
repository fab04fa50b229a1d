// Boundary face values by extrapolation from the inner cell through its own Green-Gauss
// gradient, and what the face-value routines read of the flow to treat boundary faces.
#pragma once
#include "solver/core/boundary_table.hpp"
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

// face(f) becomes the value that satisfies phi_f = phi(P) + grad phi . (m - c), with grad phi
// the Green-Gauss gradient of cell P over the face values `face` holds now and f's own
// contribution included (c the vertex mean of P, m the midpoint of f).
void face_extrap_cell(OneBased<double> face, OneBased<const double> phi, int P, int f, const MeshView& m);

// The same value with the other faces of P interpolated from the cells, returned.
double face_extrap_face(OneBased<const double> phi, int P, int f, const MeshView& m);

// Water-surface face values of the full 2-D solver at the boundary, for code NVH or its
// correction NVHH: rows with an inner cell P > 0 by face type (EXIT-EX, INLET-V, WALL
// extrapolated, or the cell value when USER(2) = 1; SYMM the cell value; INLET-SC, EXIT-H the
// given level, 0 for NVHH; EXIT-AD as EXIT-H when subcritical, else as EXIT-EX); the sides
// of an acting internal gate (inner cell <= 0, boundary id not 0) get 0. Another face type
// stops the run with `stop_message` and the type as code.
void level_boundary_values(int code, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                           const BoundaryTable& bt, const FlowFields& flow, const char* stop_message);

// The same treatment of one live row b with inner cell P.
void level_face_value(int code, int b, int P, OneBased<const double> phi, OneBased<double> face, const MeshView& m,
                      const BoundaryTable& bt, const FlowFields& flow, const char* stop_message);

}  // namespace sol
