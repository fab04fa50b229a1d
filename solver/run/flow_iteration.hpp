// One outer iteration of the full 2-D solver, as the iteration loop of a flow step runs it.
#pragma once

namespace sol {

// Inlet discharges, viscosity and wall shear, momentum predictor, face velocities, face depths
// and fluxes and the water-surface correction on the pools, then k and epsilon in the
// two-equation turbulence models; leaves ressum(NVH), ressum(NVU) and ressum(NVV) of this
// iteration, and ressum(NVK), ressum(NVE) with those models.
void flow_iteration();

}  // namespace sol
