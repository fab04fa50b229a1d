// Transport of the action in geographic space: each spectral bin crosses the mesh with the
// group velocity along its direction plus the current, by an implicit first-order upwind
// balance over one sub-step, with the bin's source terms, the boundary spectrum entering at
// EXIT-H faces, SYMM faces letting in the action of the cell beyond them as a coast going on
// alongshore has it, and WALL faces and the faces of wet cells to dry ones as mirrors.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/waves/wave_state.hpp"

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

// The mirrors of the call into waves.mirror_moves: every WALL face next to a wet cell and
// every face between a wet and a dry cell returns the action a direction takes out through
// it into the mirror image of that direction in the face (the same group speed, the angle to
// the face's normal reversed), shared linearly between the grid's two directions either
// side of the image; on a grid round the circle the image always has them, in a sector a
// share beyond its ends leaves, and with a single direction everything that goes out leaves.
// The returns move action between directions of one frequency in one cell: they make none.
// What leaves at WALL faces goes to waves.wall_leaks, by direction.
void coast_mirror_faces(const ActionBinKit& k);

// The SYMM faces of the call into waves.symmetry_inflows: for every SYMM face next to a wet
// cell, the shares of the cell and of its wet neighbours in the action the face lets in, the
// action interpolated along the face at the cell's centre reflected through the face's
// midpoint (on a side of squares the cell's own, on triangles of one orientation the
// neighbour the coast's going on alongshore puts there), so that what enters does not
// depend on how the cell's other faces lie. Beyond the last candidate the nearest is taken.
void coast_symmetry_faces(const ActionBinKit& k);

// Whether direction i leaves through a face of outward normal (nx, ny).
bool leaves_through(const WaveState& s, double nx, double ny, int i);

// The mirror image [rad] of direction i in a face of outward normal (nx, ny): the angle to the
// normal reversed.
double mirror_image(const WaveState& s, double nx, double ny, int i);

// The share of direction i's outflow through a wall of outward normal (nx, ny) that no
// direction of the grid takes back: 0 where it does not leave through it or its image lies
// within the grid (round the circle always), 1 with a single direction or where the image lies
// a direction width or more beyond a sector's end, in between where it lies within one.
double wall_lost_share(const WaveState& s, double nx, double ny, int i);

// The wave energy [m2 of variance] of one unit of action in a bin of frequency j: sigma
// times the action over the bin's width in sigma and direction.
double bin_energy(int j);

// The rate each mirror move starts the sub-step with: the share of the leaving direction's
// flux times its action as the sub-step finds it (before the frequency and direction steps).
// In a steady field that is what the leaving direction lets out again, so its solve settles
// nothing.
void coast_mirror_rates(const ActionBinKit& k);

// The rates of the mirror moves into other directions moved the share `step` of the way to
// what the last solves of the leaving directions let out (waves.mirror_due): the whole way
// after the sub-step's first pass, part of it for a pass again.
void coast_mirror_take_due(double step);

// After every bin of a pass is solved: the difference between what each leaving direction let
// out through a mirror (waves.mirror_due) and what its image took (waves.mirror_rate), over
// the sub-step, added to the image's action in the wall cell; where the image holds less than
// it owes there, the rest from the leaving direction in the cell, then from the image's action
// over the mesh, then from the leaving one's, in proportion. So every mirror delivers exactly
// what left. waves.mirror_late sums the differences [N] and waves.mirror_held the leaving
// bins' action in the wall cells times the moves' shares.
void coast_mirror_deposit(const ActionBinKit& k);

// The action of the bin on every boundary face into waves.action_bdf: the boundary spectrum
// at EXIT-EX and EXIT-H faces, 0 at SYMM, INLET-SC, INLET-V and WALL faces and next to dry
// cells. An INLET-Q or EXIT-AD face, or one of another type, next to a wet cell stops the run
// ("Stopped in coast_wave_solver coast_BC_geophysical_space()", 1).
void coast_BC_geophysical_space(const ActionBinKit& k, int i_theta, int i_sigma);

// One backward-Euler sub-step of the bin's action N (NCELL, updated in place) from N_old
// with the face flux F: sources, upwind links, boundary faces (EXIT-H and EXIT-AD import
// action_bdf where the flux enters; EXIT-EX, INLET-SC, INLET-V and WALL let nothing in
// through the face; SYMM lets in the action of the cell beyond (coast_symmetry_faces), the
// neighbours' shares as links, the cell's own share in the diagonal and no faster than the
// bin leaves the cell through its other faces, so that it lets through what passes along it
// but never feeds a cell whose waves slow down on their way out of it),
// the mirrors' returns of waves.mirror_moves into the bin (at the moves' rates, a direction
// returned into itself implicitly), net outflow and time term, in correction form solved once by the solver of
// the water-surface equation, relaxed by the factor of the u-velocity; dry cells keep N. The
// normalised residual goes to ressum(10).
void solve_action_geo(const ActionBinKit& k, OneBased<double> N, OneBased<const double> N_old,
                      OneBased<const double> F, int i_theta, int i_sigma);

// True when the change of a bin solve is limited: wind input on, USER(6) > 0 or USER(8) > 0.
bool action_limiter_on();

// Limits the change N - N_old of bin frequency i_sigma in every cell to
// 8.1e-4 / (2 sigma cg k^3), keeping its sign; a change below 1e-40 is kept as it is.
void coast_action_limiter(int i_sigma, OneBased<double> N, OneBased<const double> N_old);

// The geographic step of bin (i_theta, i_sigma): face fluxes, boundary values, the copy into
// action_old, the solve, the wave energy it lost through the walls of waves.wall_leaks and took
// in through EXIT-H faces (added to waves.pass_wall_loss and pass_brought_in, which the
// sub-step sets to 0 at each pass), what it lets out through its mirrors (waves.mirror_due),
// and the limiter when it is on; in a first pass (waves.mirror_trial) the bin's action is put
// back after the solve.
void coast_action_bin(const ActionBinKit& k, int i_theta, int i_sigma);

}  // namespace sol
