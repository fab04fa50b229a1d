// The parameter list <case>_DIP.dat: one name-value group &DATAC ... / that overrides solver
// parameters, schemes, linear solvers, relaxation, damping, output interval, end time,
// time step, turbulence and sediment constants and the USER/RUSER switches. Read at
// start-up (twice) and during the run, so an edit takes effect at the next reading.
#pragma once
#include <string>

namespace sol {

// One reading: creates an empty file when there is none, reads the group (if any) and
// applies it.
void read_dip();

// Name of the parameter list of the current case.
std::string dip_file_name();

}  // namespace sol
