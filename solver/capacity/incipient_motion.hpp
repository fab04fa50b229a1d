// Incipient motion of the bed material at a reference diameter D_ref (dmethod 0 the
// constant diam_ref, 1 the d50 of the cell's active layer, 2 its diameter at the cumulative
// fraction dmm): the Shields number of the bed shear, and Yang's (1973) critical depth-
// averaged velocity w r, with w the fall velocity of D_ref and r 2.5 / (log10 R - 0.06) + 0.66
// of the shear Reynolds number R = u* D_ref / nu (131 for R <= 1.2, 2.05 from R = 70). Wet
// cells only: a cell whose flag is 0 or less gets 0. Cells 1..NCELL of the arrays. SI units.
#pragma once
#include "solver/core/pool_view.hpp"

namespace sol {

// D_ref [m] of cell c.
double reference_diameter(int c);

// The share m^1.5 of the bed shear that acts on the grains of a bed of median size d50 [m]
// under Manning's n: m = min(1, d50^(1/6) / 20 / n), the exponent the single-precision 1/6.
double grain_shear_factor(double d50, double n);

// The ratio r of Yang's critical velocity to the fall velocity at shear Reynolds number R.
double yang_velocity_ratio(double R);

// Shields number 1000 u*^2 / ((SPEC_GRAV - 1) 9807 D_ref) of every cell; with USER(20) = 2
// the bed shear reduced by grain_shear_factor of the active layer's d50.
void sed_shields_cell(OneBased<double> shields, OneBased<const double> ustar, OneBased<const int> wet,
                      OneBased<const double> n);

// Yang's critical velocity [m/s] of every cell from its shear velocity u* [m/s]; the fall
// velocity of D_ref by Stokes' law below 0.0625 mm, whatever MOD_TURBIDITY.
void yang_critical_velocity(OneBased<double> vcr, OneBased<const double> ustar, OneBased<const int> wet);

}  // namespace sol
