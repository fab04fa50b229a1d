// nsed_init: the transport and bed-change state of a cold-started sediment computation, cleared
// once before its first sub-step.
#pragma once

namespace sol {

// Clears sed_conc and sed_load (only without a turbidity current, which keeps its own), ero_dep
// and the cumulative water and sediment volumes of every sediment inlet (their discharge and
// current rates stay). A watershed run (MOD_MODULE 2) whose sediment is not the land-surface
// kind (MOD_EROSION 20) then stops with "Stopped in nsed_init EROSION20" (code 1).
void nsed_init();

}  // namespace sol
