// The turbidity current: a sediment-laden underflow driven by its excess density, which is
// proportional to the total volumetric concentration conc_tot. Its bulk Richardson number
//   Ri = g' C h / (u^2 + v^2),  g' = sed_reduced_gravity,
// sets how fast ambient water is entrained into it. turbidity_entrainment turns Ri into the
// water-entrainment rate S_MASS [m/s] of every cell at each outer flow iteration (MOD_TURBIDITY
// 1: Ri from the state, with a front zone that takes the zone's largest Ri; 2: the transported
// RI). solve_ri advances the transported RI by one time step (MOD_TURBIDITY 2): upwind
// convection with the cell velocity, sources from the entrainment, the momentum sources S_U,
// S_V and S_HC, solved in delta form by the sediment kit. solve_ri_inverse, solve_ri_generic
// and ri_copy_levels are alternative formulations that the run does not call.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/sediment/nsed_kit.hpp"

namespace sol {

// The fields of the turbidity current, per cell unless said.
struct TurbidityFields {
  OneBased<const int> cell_type;           // >= 1 wet
  OneBased<const double> U, V, WD;         // velocity [m/s] and depth [m]
  OneBased<const double> conc_tot;         // total volumetric concentration
  OneBased<double> RI;                     // transported Richardson number (mode 2)
  OneBased<const double> RIO;              // RI at the start of the step
  OneBased<const double> S_U, S_V;         // momentum right-hand sides after the turbidity terms
  OneBased<const double> S_HC;             // source of h C
  OneBased<const double> S_MASS;           // water entrainment [m/s]
  OneBased<const double> face_u, face_v;   // face velocity (NFACE) [m/s]
  OneBased<const double> CONV;             // face discharge (NFACE) [m3/s]; solve_ri_generic only
  OneBased<const double> VIS;              // eddy viscosity [m2/s]; solve_ri_generic only
  OneBased<const int> dryf;                // face wet/dry marks; solve_ri_generic only
};

// The pool's slices (face velocities, CONV, VIS and dryf as the caller names them).
TurbidityFields turbidity_fields(OneBased<const double> face_u, OneBased<const double> face_v);

// S_MASS of every cell: 0.075 TC_ENTRAIN_FACTOR |u| / sqrt(1 + 718 max(Ri, 0)^2.4) (law 1,
// TC_ENTRAIN_MOD within 0.25 of 1) or / sqrt(1 + 49.02 max(Ri, 0)) (law 2, within 0.25 of 2), less the
// detrainment RUSER(19) when above 1e-20. Ri goes to Ri_cell. Mode 1 with TC_RI_CUTOFF at
// most 10000: the cells deeper than WD_MIN within TC_THICKNESS of the centre of a front cell
// (a wet cell beside a cell that is not) take the zone's largest Ri (at least 0). Another
// TC_ENTRAIN_MOD stops the run before any cell changes ("Stopped in turbidity_routines", 1).
// `bucketed` false finds the zone by the plain search (kept for the benchmark).
void turbidity_entrainment(const MeshView& m, const TurbidityFields& f, OneBased<double> Ri_cell,
                           OneBased<double> S_MASS, bool bucketed = true);

// The sources of the Richardson-number equation in every cell, with l = max(U^2 + V^2, 1e-16)
// and h^ = (U S_U + V S_V) / l: SU = g' (2 C (S_MASS VOL - h^) + S_HC) / l and
// SP = -2 max(h^, 0), divided by max(WD, 1e-6) when `by_depth`.
void ri_sources(bool by_depth, const MeshView& m, const TurbidityFields& f, OneBased<double> SU, OneBased<double> SP);

// RI += its correction over the step DT (the equation's arrays and SCR1 .. SCR7 of `eq`
// overwritten; SCR2 holds the face fluxes). Rows of cells that are not wet keep their RI.
// Boundary rows of a type other than 2, 3, 5 .. 9 stop the run ("Stopped in solve_ri", 1).
void solve_ri(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq);

// Boundary terms of the Richardson-number equation over the face fluxes F: mode 1 for Ri,
// another mode for its inverse. Only inflowing faces change the equation: EXIT-EX brings the
// cell's own value, INLET-SC, INLET-V, EXIT-H and EXIT-AD the value of the inner cell's depth
// and concentration with the boundary's velocity (its square floored at 1e-10); SYMM and WALL
// are closed. Rows that name no cell are skipped.
void bc_Ri(int mode, const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, OneBased<double> ACOEF,
           OneBased<double> SU, OneBased<double> SP, OneBased<const double> F);

// The inverse Richardson number |u|^2 / (g' h C) transported in RI, without sources in the
// linear system; then RI of a wet cell decays by exp(-DT (2 C (S_MASS VOL - h^) + S_HC) /
// (max(WD C, 1e-20) VOL)), a cell that is not wet gets 0.
void solve_ri_inverse(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq);

// The same equation with the flow solver's kit under the code of the U equation (discharge
// CONV, diffusion by VIS, SP = -2 max(h^, 0)); only the first-order time scheme ("Not ready in
// solve_ri", 1, else).
void solve_ri_generic(const MeshView& m, const BoundaryTable& bt, const TurbidityFields& f, const SedEquation& eq);

// Mode 1: to1 = from1 and to2 = from2 in every cell; another mode does nothing.
void ri_copy_levels(int mode, OneBased<const double> from1, OneBased<double> to1, OneBased<const double> from2,
                    OneBased<double> to2);

}  // namespace sol
