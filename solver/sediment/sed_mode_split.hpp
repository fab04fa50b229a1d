// The share of each size class's load that moves in suspension, set once per sediment step
// from the Rouse number R = w_s / (0.41 u*): 0 when R > 20, else min(1, 2.5 e^-R); a dry cell
// and a class finer than 0.0626 mm carry all of it in suspension, and so does a class that
// does not settle (w_s = 0).
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

// The share of one class: cell flag `wet` (1 wet), the class's diameter d [m], its fall
// velocity ws [m/s] in the cell and the cell's shear velocity ustar [m/s].
double suspended_share(int wet, double d, double ws, double ustar);

// Every class (DIAM_medium of the sediment module) in every cell: `susp_frac` from
// `fall_vel` (both NCELL x sed_nfract) and the shear velocity u* of each cell, then the
// summary " ==> Sediment Transport Mode for all size classes (0=bedload 1=suspended load):"
// with the mean, least and largest share of each class over the wet cells, when due.
void sed_mode_split_mixed(OneBased<const int> cell_wet, OneBased<const double> ustar, Table2<const double> fall_vel,
                          Table2<double> susp_frac, int NTSTEP);

// One class of diameter `diam` [m]: its column of susp_frac from its column of fall_vel.
// Prints nothing.
void sed_mode_split_rouse(OneBased<const int> cell_wet, double diam, OneBased<const double> ustar,
                          OneBased<double> susp_frac, OneBased<const double> fall_vel);

}  // namespace sol
