// The run driver: geometry before the time loop, then the run's own steps.
#pragma once

namespace sol {

// The whole simulation, called once by the main program after the set-up.
void solve();

// Geometry of the mesh before the time loop: mesh_process (with its report), the pressure
// cells below the bed when pressure zones exist, the vertex weights, and for the full 2-D
// solver the bed slope of every cell (SLP_BEDX, SLP_BEDY) from the cell beds interpolated
// to the faces.
void prepare_geometry();

}  // namespace sol
