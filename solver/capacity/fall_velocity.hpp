// Settling (fall) velocity of the size classes and the kinematic viscosity of water. Below
// 0.0625 mm Stokes' law g' d^2 / (18 nu), or with a turbidity current the fit of Dietrich's
// dimensionless diameter; from 0.0625 to 10 mm the log-log table of the fall velocity at 0
// to 40 C; above 10 mm 1.1 sqrt(g' d); g' = (s - 1) 9.807. A cohesive active layer may
// raise its cohesive classes along its concentration curve. SI units; temperatures in C.
#pragma once
#include "solver/core/sediment_data.hpp"

namespace sol {

// nu = 1.792e-6 / (1 + 0.03368 T + 0.000221 T^2) [m2/s].
double water_viscosity(double T);

// The viscosity of the watershed sediment: nu = 1.792e-6 / (1 + 0.0337 T + 0.000221 T^2)
// [m2/s], T in C.
double water_viscosity_2(double T);

// The fall velocity [m/s] of a diameter d_mm [mm] at T (0..40 C) from the table of 13
// diameters and 5 temperatures: log-log between the two rows about d_mm (10 mm or more: the
// last row), linear in the logarithm between the two temperature columns about T.
double fall_velocity_table(double d_mm, double T);

// The fall velocity [m/s] of diameter d [m] for specific gravity s at T; fine_grain_fit
// takes the dimensionless-diameter fit below 0.0625 mm instead of Stokes' law.
double automatic_fall_velocity(double d, double s, double T, bool fine_grain_fit);

// The settling velocity [m/s] of the watershed sediment (land surface and channel cells) for
// a grain of diameter d [m] of specific gravity sed.SPEC_GRAV in water at T C: below 0.0625
// mm Stokes' law with water_viscosity_2, above 10 mm 1.1 sqrt(g' d), the table between (both
// limits included), g' = (SPEC_GRAV - 1) 9.808.
double fall_velocity(double d, double T);

// fall_vel of every cell and class. Mode 1: the automatic velocity of DIAM_medium (the fit
// when MOD_TURBIDITY > 0), then the user values above -998 when mod_fall_velocity is 1; any
// mode: the cohesive classes of a cell whose active layer is cohesive rise to the velocity
// of their type's curve at the cell's cohesive concentration (`conc`, volume fractions, read
// only then). With MOD_EROSION 2 the mean, least and largest velocity of every class go to
// the sediment log at the first sub-steps, the last and with IPRT >= 1.
void nsed_fall_velocity(int mode, Table2<double> fall_vel, Table2<const double> conc, int NTSTEP);

}  // namespace sol
