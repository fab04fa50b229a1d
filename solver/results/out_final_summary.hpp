// The final summary at the end of <case>_OUT.dat: water volume and discharge through every
// boundary patch, the volumes in the domain at the start and at the end, inflow, outflow,
// rain and infiltration, the mass-conservation error and the outlet of a watershed's channel
// network; in a mobile-bed run the water its bed change displaced and the sediment budget. The
// water always SI (m3, m3/s); the sediment in m3, or ft3 when the run's output is English.
#pragma once
#include "solver/core/pool_view.hpp"

namespace sol {

// Written to the run summary only, from the patch budgets (case_data.bd_budget), the volumes
// of the mass balance (run.vol_init, vol_chan_init, vol_total, vol_chan) and, with rain or
// infiltration, the depths of the cells times their areas VOL (views the run does not hold
// may be empty), and the outlet record of an overland run's channel network; a mobile bed's
// water displaced and sediment budget from sed_budget and the load of its cells. The sediment
// volumes of watershed erosion by class from the module's land and channel sediment.
void out_final_summary(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                       OneBased<const double> CELL_INFIL_DEP);

}  // namespace sol
