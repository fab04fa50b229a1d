// Transport of the action in geographic space: each spectral bin crosses the mesh with the
// group velocity along its direction plus the current, by an implicit first-order upwind
// balance over one sub-step, with the bin's source terms, the boundary spectrum entering at
// EXIT-H faces, and SYMM and WALL faces letting in no more than the cell passes on.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The mesh, flow fields and pool slices one bin solve works with. The solve borrows SUX, SP,
// ACOEF, AP, fp and SCR1 as the kit's other equations do, and the linear solver takes SCR2 ..
// SCR7 as its work.
struct ActionBinKit {
  MeshView m;
  BoundaryTable bt;
  OneBased<const double> CONV;  // face discharge of the flow [m3/s]
  OneBased<const int> dryf;     // wet/dry marks of the faces
  OneBased<const double> WD;    // depth [m]
  OneBased<const double> VOLO;  // cell area of the previous time level [m2]
  OneBased<double> SUX, SP, ACOEF, AP, fp, SCR1;
  CgsVectors work;
};

// The views of the run's pools.
ActionBinKit action_bin_kit();

// The flux of bin (i_theta, i_sigma) through every face into waves.face_flux [m2/s]: the
// current CONV / max(h_f, 1e-20) (h_f the face depth in waves.face_depth) plus the group
// speed interpolated with WTF along theta, times the normal and the face length. 0 where
// both cells are dry; a dry cell takes its wet neighbour's group speed.
void coast_face_flux(const ActionBinKit& k, int i_theta, int i_sigma);

// The action of the bin on every boundary face into waves.action_bdf: the boundary spectrum
// at EXIT-EX and EXIT-H faces, 0 at SYMM, INLET-SC, INLET-V and WALL faces and next to dry
// cells. An INLET-Q or EXIT-AD face, or one of another type, next to a wet cell stops the run
// ("Stopped in coast_wave_solver coast_BC_geophysical_space()", 1).
void coast_BC_geophysical_space(const ActionBinKit& k, int i_theta, int i_sigma);

// One backward-Euler sub-step of the bin's action N (NCELL, updated in place) from N_old
// with the face flux F: sources, upwind links, boundary faces (EXIT-H and EXIT-AD import
// action_bdf where the flux enters; EXIT-EX, INLET-SC and INLET-V let nothing in; SYMM and
// WALL let the cell's own action in, its dependence kept in the diagonal, no faster than the
// bin leaves the cell through its other faces, so that a wall lets through what passes along
// it but never feeds a cell whose waves slow down on their way out of it), net outflow and
// time term, in correction form solved once by the solver of the
// water-surface equation, relaxed by the factor of the u-velocity; dry cells keep N. The
// normalised residual goes to ressum(10).
void solve_action_geo(const ActionBinKit& k, OneBased<double> N, OneBased<const double> N_old,
                      OneBased<const double> F, int i_theta, int i_sigma);

// True when the change of a bin solve is limited: wind input on, USER(6) > 0 or USER(8) > 0.
bool action_limiter_on();

// Limits the change N - N_old of bin frequency i_sigma in every cell to
// 8.1e-4 / (2 sigma cg k^3), keeping its sign; a change below 1e-40 is kept as it is.
void coast_action_limiter(int i_sigma, OneBased<double> N, OneBased<const double> N_old);

// The geographic step of bin (i_theta, i_sigma): face fluxes, boundary values, the copy into
// action_old, the solve, and the limiter when it is on.
void coast_action_bin(const ActionBinKit& k, int i_theta, int i_sigma);

}  // namespace sol
