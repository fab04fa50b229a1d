// Inlet discharge distribution: the discharge Q_NOW of every discharge
// boundary (a record of inlet_q) spread over its faces (the LMDOT pairs) by its V-Dis option,
// as face velocities in RBND at the start of an outer iteration (bc_mdot2) and as CONV of the
// inlet faces inside the water-surface correction (bc_mdot3). Positive Q flows in. m, m3/s.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// V-Dis options of inlet_q.v_dist.
inline constexpr int vdis_velocity = 1, vdis_unit_discharge = 2, vdis_conveyance = 3, vdis_profile = 4;

// The discharge records and their faces.
struct InletTable {
  std::span<InletQ> inlet_q;       // record k at entry_of(k)
  OneBased<const int> LMDOT;       // pairs (boundary row, record), 2 N_Qbdf
  OneBased<const double> profile;  // V-Dis 4 weight of each pair, as the case file gives it; read only under V-Dis 4
  int pairs() const { return LMDOT.size() / 2; }
  int row(int i) const { return LMDOT(2 * i - 1); }    // boundary row of pair i
  int record_of(int i) const { return LMDOT(2 * i); }  // record number of pair i
  InletQ& record(int i) const { return inlet_q[entry_of(record_of(i))]; }
  // The profile weight of pair i under V-Dis 4; the other options have none.
  double profile_weight(int i) const { return record(i).v_dist == vdis_profile ? profile(i) : 0.0; }
};

// The cell state bc_mdot2 reads and, when it rescues a dry inlet, writes.
struct InletCells {
  OneBased<int> cell_type;              // 1 wet, -2 dry, 0 no part in the flow
  OneBased<double> WSE, WD;             // water surface and depth [m]
  OneBased<const double> N_MANN;        // Manning n
  OneBased<const int> cell_press;       // pressure zone, > 0 pressurised; empty without zones
  OneBased<const double> cell_ceiling;  // ceiling elevation [m]; empty without zones
};

// Per pair (row b, record k): the face depth h (INLET-V: the higher of the extrapolated and
// the cell water surface above the face bed, or the slot depth of a pressurised cell;
// INLET-SC: the given level above the face bed), 0 on a dry face (inactive or dry cell,
// h < WD_MIN); the weights of the V-Dis option summed per record (weight_sum) with the lowest
// face bed (bed_min). An inflow (Q_NOW >= 1e-20) without weight is rescued: its faces within
// 10 WD_MIN of the lowest bed, dry and with an active cell, get depth 2 WD_MIN (their cells
// are wetted to it) and add their own V-Dis weight, so that the whole discharge enters
// through them. An inflow above 1e-6 still without weight stops the run, and so does a
// withdrawal (Q_NOW below -1e-6) of a discharge the case gives (not one that follows the
// level at an exit) without a wet face, or, at the first iteration of a step, one that takes
// more water over the step than its cells hold. Then RBND(NVU, NVV,
// b) = n u_n with u_n = -LOUT s, s the speed of the V-Dis option (0 on dry faces), and with
// k-epsilon the inlet k and epsilon of flagged faces (RBND(NVHB) > 0.5).
// The overland solvers (INLET-Q faces only; V-Dis 1 and 2) leave in RBND(NVHB, b) the speed
// R into the cell that their step multiplies by the cell depth h_c and the face length L, so
// that each face carries its share of Q: R = -LOUT Q (w / S) / (h_c L), w the face's weight
// (h L under V-Dis 1, L under V-Dis 2) and S the sum of the weights, h the depth extrapolated
// to the face (at least 0; below 1e-6 m the depth a given level RBND(NVH) above the face bed
// gives it). A record with a face of 1e-6 m or more spreads over those faces alone; one
// without over all its faces, by the depths of their cells where no face has any. A face
// whose cell holds no water carries nothing, and an inflow above 1e-6 m3/s that no face can
// carry stops the run. V-Dis 3 and 4 stop ("Stopped in bc_mdot2.f90 Conveyance",
// "Stopped in bc_msot2.f90 profile"), other face types too.
void bc_mdot2(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, const InletCells& cells);

// The face depth HF(f) of every inlet face, 0 where its cell is not wet or HF < WD_MIN; the
// weights summed again with these depths; CONV(f) = -LOUT s AREA(f) on the inlet faces with a
// depth, else 0 (convec multiplies CONV by HF afterwards).
void bc_mdot3(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, OneBased<const int> cell_type,
              OneBased<const double> N_MANN, OneBased<double> HF, OneBased<double> CONV);

// ---- on the fields of the pools ----

// inlet_q, LMDOT and the kept profile weights of the run.
InletTable inlet_table();
void bc_mdot2();
// HF the face depths that face_wd has just written, CONV the face fluxes it started.
void bc_mdot3(OneBased<double> HF, OneBased<double> CONV);

}  // namespace sol
