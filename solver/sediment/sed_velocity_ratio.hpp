// The ratio of the bed-load velocity of a size class to the flow velocity, 0 to 1, set once
// per sediment step: 5.18545 r_u T^0.17 (1 - e^-5T) with r_u = min(0.2, u* / |V|) and T the
// Shields number 1000 u*^2 / ((s - 1) 9807 d) over its critical value 0.045; 1 for the
// cohesive class and for every class of a run whose sediment is all suspended, 0 in a dry cell.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// `ratio` (NCELL x sed_nfract) of every cell and class (DIAM_medium, SPEC_GRAV and the
// cohesive class of the sediment module, mod_transport_mode of the run) from the shear
// velocity and the velocity (U, V) of each cell; except with mod_transport_mode 2, the summary
// " ==> Sediment_to_Flow Velocity Ratio for all size classes: itime_sed=" with the sediment
// step count and the mean, least and largest ratio of each class over the wet cells, when due.
void sed_velocity_ratio(Table2<double> ratio, OneBased<const double> ustar, OneBased<const double> U,
                        OneBased<const double> V, OneBased<const int> cell_wet, int NTSTEP);

}  // namespace sol
