// The starting state of watershed erosion (MOD_EROSION 20): the suspended, deposited and
// eroded sediment cleared, the active-layer fractions of every cell from its bed zone, the
// channel nodes' bed fractions and the cells' median diameters.
#pragma once

namespace sol {

// A watershed run (the overland solvers) with watershed erosion.
bool watershed_erosion();

// A cold start: the sediment of the land and the channels, the outlet's sediment and the
// bed exchange set to 0.
void clear_watershed_sediment();

// The bed of every start, cold or hot (the restart files hold only the moving sediment):
// P_bed(c, 1, k) from the fractions of the cell's bed zone, which must have exactly two
// layers ("Stopped in init_set.f90 NLAY Error", the cell); bed_frac of every channel node
// from its cell; cell_d50 [m] where the cumulative fraction reaches 0.5 in class k, with S0
// and S1 the sums before and with k: ((0.5 - S0) DIAM_upp + (S1 - 0.5) DIAM_low) / (S1 - S0)
// ("Stopped in nsed_init.f90 SedFraction Error", the cell, when it never does); then the work
// of the channel sediment step.
void watershed_bed_state();

}  // namespace sol
