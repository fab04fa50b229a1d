// The radiation stresses of the wave field and the force they exert on the flow.
#pragma once
#include <cstddef>
#include <span>
#include <utility>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The energy-normalised radiation stresses [m2] of every cell into S_xx, S_yy, S_xy (0 where
// wave_wet is below 1): per frequency, with n = 0.5 + k h / sinh(2 k h), the direction
// integral of (n cos^2 + n - 0.5) N, (n sin^2 + n - 0.5) N and n sin cos N (trapezoids over
// the direction intervals at their midpoints; the single value with one direction) times
// sigma, then the trapezoid integral over sigma (the single value with one frequency).
void coast_radiation_stress(std::span<const int> wave_wet, std::span<double> S_xx, std::span<double> S_yy,
                            std::span<double> S_xy, std::span<const double> WD);

// The wave force of every cell [m4/s2, per unit density]: minus the flow's gravity 9.807
// times the outward flux of the stress tensor through the cell's faces; 0 in cells whose
// wave_wet is below 1. The stresses at a face between two wet cells are their values at the
// face's midpoint: interpolated with WTF and corrected from the point that stands for to the
// midpoint by the cells' least-squares gradients (so a linear stress field gives every cell
// the force of its divergence on any mesh; a cell in a corner, with one such face, takes its
// neighbours' gradients; a cell on a SYMM side counts its mirror image in the side as a
// neighbour of its own stresses). A face between a wet and a dry cell (dryf of `flow` naming the wet
// cell) takes the wet cell's, a SYMM face its inner cell's moved along the face to its midpoint
// (nothing of their change across the side, as the coast goes on beyond it), another boundary
// face its inner cell's, except where the flow extrapolates its water surface (walls, EXIT-EX
// and INLET-V faces, unless USER(2) = 1): there the stresses are extrapolated the same way, so
// that a boundary cell feels the whole stress gradient the surface slope there balances. SF is
// face scratch; FX, FY receive the face fluxes of the tensor; GX, GY are cell scratch.
void radiation_force(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                     std::span<const int> wave_wet, std::span<const double> S_xx, std::span<const double> S_yy,
                     std::span<const double> S_xy, std::span<double> SF, std::span<double> FX, std::span<double> FY,
                     std::span<double> GX, std::span<double> GY, OneBased<double> force_x, OneBased<double> force_y);

// The wave force of radiation_force (force_x, force_y) turned into a wave level [m] that the
// flow takes as it takes its water surface (solver/flow/wave_level.hpp), so that a surface
// whose jumps cancel the level's stands still with no cell-to-cell mode left over. Each wet
// cell's force as a slope, F / (g h VOL) with the depth WD, goes to TX, TY, and the cell
// keeps none of it (force_x = force_y = 0). Z receives the level of every face: between two
// wet cells across a face that is open (dryf not above 0) the rise against the slope along
// the line between their centroids, -(r2 - r1).(T1 + T2)/2; at a boundary face where the
// flow extrapolates its water surface (walls, EXIT-EX, INLET-V unless USER(2) = 1) the level
// extrapolated from the cell's other faces the same way, relative to the cell; 0 elsewhere.
// R is face scratch, zero NCELL zeros.
void wave_level(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, std::span<const int> wave_wet,
                std::span<const double> WD, std::span<double> R, std::span<const double> zero, std::span<double> TX,
                std::span<double> TY, OneBased<double> Z, OneBased<double> force_x, OneBased<double> force_y);

// The transport of the current U, V across each face as the wave level's force works on it,
// into Q (0 at a face without a level): the sum over the face's two cells of share h G.U, G
// the cell's weight of the face in the flow's Green-Gauss sums of the level (LOUT AREA n,
// plus what the cell's extrapolated boundary faces take of the face's level), so that minus
// the flow's gravity times the sum over the faces of Q times the level of wave_level is the
// power of the level's force on the flow with the velocity U, V. QX and QY receive the same
// of the unit currents along x and along y. L is face scratch, zero NCELL zeros.
void wave_level_transport(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                          std::span<const int> wave_wet, std::span<const double> WD, OneBased<const double> U,
                          OneBased<const double> V, std::span<double> L, std::span<const double> zero,
                          std::span<double> Q, std::span<double> QX, std::span<double> QY);

// The part of the current U, V uniform over the cells `cells`: their mean current times
// 1 - d / |mean|, d the largest departure of one of them from the mean, and 0 where d is the
// larger. A uniform current is itself; a current that changes sign from cell to cell has none.
std::pair<double, double> uniform_current_part(OneBased<const double> U, OneBased<const double> V,
                                               std::span<const int> cells);

// The most cells a group of the wave step's uniform_current_part holds (a cell and its
// neighbours, or those and theirs): any more are left out.
constexpr std::size_t max_current_group = 64;

// The current the wave step takes, into WU, WV [m/s] (0 in cells whose wave_wet is below 1):
// as the wave level's force works on it, and the flow's own where that is uniform. The field
// W for which the sum over the cells of g h VOL T.W, T the cell's force slope of wave_level,
// is the power of the force is W = sum q (r2 - r1) / (2 h VOL) over the cell's faces, q of
// wave_level_transport: on squares of one size away from the boundary the current averaged
// 1-2-1 along each face normal. Elsewhere it takes a uniform current U to M U, M the same
// sums of the unit currents' transports (0.7 to 1.9 times a current along itself and up to
// 0.8 times it across on jittered triangles, 0.6 to 1.4 on graded squares). Each cell takes
// W + (I - M) B, B the part of the current uniform over the cell and the neighbours across
// its faces with a level (uniform_current_part). So a uniform current is itself on
// any mesh, and a current that changes sign from cell to cell (a circulation of a few cells,
// which the level's force must slow as the waves pay for it) is W. R, L, QX and QY are face
// scratch, zero NCELL zeros.
void wave_level_current(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                        std::span<const int> wave_wet, std::span<const double> WD, OneBased<const double> U,
                        OneBased<const double> V, std::span<double> R, std::span<double> L, std::span<double> QX,
                        std::span<double> QY, std::span<const double> zero, std::span<double> WU,
                        std::span<double> WV);

// Through an open boundary face (any but WALL, SYMM and internal gates) the flow's transport
// meets no level jump of the waves, or one the cell's other faces make, so wave_level_current
// is no current next to it: half the current in the cell of an EXIT-H face, 0.75 and 1.25
// times it in the cell of an INLET-Q face and the next. The gradient of that, a shear of 0.2
// to 0.5 m/s over one cell, shifted a fifth of the energy that came in off the frequency grid
// on a uniform channel. The cell of each such face and the wet cells across its other faces
// take the flow's own current U, V into WU, WV.
void open_boundary_current(const MeshView& m, const BoundaryTable& bt, std::span<const int> wave_wet,
                           OneBased<const double> U, OneBased<const double> V, std::span<double> WU,
                           std::span<double> WV);

}  // namespace sol
