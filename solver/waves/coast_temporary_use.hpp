// The analytic currents of the wave model's test cases (USER(4) > 0): currents that grow
// linearly with x take the place of the computed flow as the wave model sees it.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The current of test case `kind` at x [m]: 1 U = -2 x/4000 (opposing), 2 U = +2 x/4000
// (following), 3 and 4 V = -2 x/4000 (cross current sheared along x).
struct TestCurrent {
  double u = 0, v = 0;
};
TestCurrent test_current(int kind, double x);

// Mode 1: U, V of every cell from the current of case USER(4) at its centroid (another case
// stops: "Stopped in coast_wave_solve Special Test Case selection", USER(4)). Mode 2: every
// boundary face must be INLET-V, EXIT-H or SYMM (else "Stopped in coast_wave_solver
// coast_temporary_use", the type); the face velocities face_u, face_v from the current at the
// face midpoint, and CONV = (face_u UNX + face_v UNY) AREA face_depth. Mode 3: U, V and CONV 0.
void coast_temporary_use(int mode, const MeshView& m, const BoundaryTable& bt, std::span<double> face_u,
                         std::span<double> face_v, OneBased<double> U, OneBased<double> V, OneBased<double> CONV,
                         std::span<const double> face_depth);

}  // namespace sol
