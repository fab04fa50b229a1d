// The signed curvature 1/Rc [1/m] of the depth-averaged streamline through every cell, from
// the cell velocity (u, v) and the Green-Gauss gradients of the face velocities:
//   1/Rc = (u v (dv/dy - du/dx) + u^2 dv/dx - v^2 du/dy) / |V|^3,
// positive where the flow turns counter-clockwise (to the left looking downstream). The
// secondary flow of bends turns the bed load by an angle that grows with it.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// inv_radius(1..NCELL) of every cell: 0 in a dry cell (cell_wet < 1), else the curvature from
// the face velocities (face_u, face_v) and the cell velocities (U, V), u^2 and v^2 each taken
// at least 5e-21 (still water gives 0), the magnitude at most 1 / MIN_RADIUS of the run.
// IPRT >= 3 brackets the call with "START of" and "END of" lines in the run summary; IPRT >= 9
// prints the result there as well.
void radius_of_curvature(const MeshView& m, OneBased<const int> cell_wet, OneBased<const double> face_u,
                         OneBased<const double> face_v, OneBased<const double> U, OneBased<const double> V,
                         OneBased<double> inv_radius);

}  // namespace sol
