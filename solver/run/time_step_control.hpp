// Time-step control and time levels of the unsteady passes: the CFL step, the move of the
// solved fields to the previous (and older) time level before a step, and the area that the
// faces of a moving mesh sweep in a step.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The smallest sqrt(VOL) CFLNEW / max(|velocity|, sqrt(9.808 WD)) [s] over the cells with
// WD > WD_MIN; no wet cell gives 1e20.
double cfl_time_step(OneBased<const double> U, OneBased<const double> V, OneBased<const double> WD,
                     OneBased<const double> VOL);
inline constexpr double no_cfl_step = 1e20;  // cfl_time_step of a mesh without a wet cell [s]

// Full 2-D solver: the previous level onto the older one (second order, when the run holds an
// older level), the current level U .. WD onto the previous one, VOL onto VOLO of moving-mesh
// banks, WSE onto WSEO of slotted pressure zones; overland solvers: WD onto WDO. A level that
// aliases the one it would receive is left alone. Moving-mesh combinations without support stop.
void copyv();

// True when the run holds a level two steps back of its own (second-order unsteady runs).
bool older_level_held();

// Copies one field, or one time level, of the pools onto another; nothing when the two are
// the same storage (an alias) or when the run does not hold the destination.
void copy_field(std::span<const double> from, std::span<double> to);

// Swept-area rate [m2/s] of every face, from the quadrilateral that its old and new vertex
// positions span (new a, new b, old b, old a; positive counter-clockwise) times RDT; 0 at the
// live boundary rows.
void face_swept_flux(const MeshView& m, const BoundaryTable& bt, OneBased<double> SWEPT_FLUX, OneBased<const double> XO,
                     OneBased<const double> YO);

}  // namespace sol
