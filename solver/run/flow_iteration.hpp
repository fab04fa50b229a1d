// One outer iteration of the full 2-D solver, as the iteration loop of a flow step runs it.
#pragma once

namespace sol {

// Inlet discharges, viscosity and wall shear, momentum predictor, face velocities, face depths
// and fluxes and the water-surface correction on the pools; leaves ressum(NVH), ressum(NVU)
// and ressum(NVV) of this iteration.
void flow_iteration();

}  // namespace sol
