// Wind forcing: the wind of the flow's wind-shear term at the current time, from the wind
// table of the case file, and the drag law of the wave model's wind input, which turns the
// wind speed 10 m above the water into a friction velocity.
#pragma once
#include "solver/core/case_data.hpp"

namespace sol {

// Value of series k (1 speed [m/s], 2 direction [deg]) of the wind table at time t [s]:
// linear between the two table points around t, held at the first and the last point
// outside the table.
double wind_series_value(double t, int k, const WindRecord& wind);

// The wind direction [deg] at time t: series 2 of the table, turning along the shorter arc
// between the two points around t (350 to 10 through 0), in [0, 360); the first and the last
// direction outside the table.
double wind_direction_value(double t, const WindRecord& wind);

// WSpeed and Angle [rad] of the wind-shear term at TIME, when the wind comes from a data
// file (NP > 0); otherwise the case file's constant wind stays.
void wind_at_time();

struct WindFriction {
  double u_star = 0.0;  // friction velocity [m/s]
  double U_w = 0.0;     // reference wind speed of the first-generation growth [m/s]
};

// Drag coefficient Cd = (0.55 + 2.97 u - 1.49 u^2) 1e-3, u = U10 / 31.5, at most 999;
// u_star = sqrt(Cd) U10; U_w = U10 sqrt((0.8 + 0.065 U10) 1e-3 / 0.001775) in the first
// time step (ITIME 1), U10 afterwards. Cd below 0.00055 (U10 above about 62.8 m/s) stops the run.
WindFriction coast_wind_friction(double U10, int ITIME);

}  // namespace sol
