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

// A reading inside the time loop: the first one of the loop always, later ones only when the
// file has been written since the last (its time stamp or size changed). Nothing inside the
// loop changes the items, so a reading of an unchanged file would give every item the value
// it has; skipping it keeps the loop from opening a file, and allocating, in every pass.
void read_dip_when_changed();

// Name of the parameter list of the current case.
std::string dip_file_name();

}  // namespace sol
