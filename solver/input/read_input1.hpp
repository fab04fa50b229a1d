// First pass over <case>.DAT: the case name (command line or prompt), the case file on
// unit 1 and the run summary on unit 2, the first reading of <case>_DIP.dat, then the
// records with the counts, mode flags, time control and small record tables, and the input
// summary. Unit 1 is left open after the last first-pass record for the second pass.
#pragma once
#include <span>
#include <string>

namespace sol {

// The hydrograph series of the overland solvers, opened here when the case names hydrograph
// points and kept open to the end of the run: discharges, and sediment discharges of a
// watershed erosion run.
inline constexpr int unit_qw = 31;  // <case>_QW.dat
inline constexpr int unit_qs = 32;  // <case>_QS.dat

// `args` are the command-line arguments without the program name.
void read_input1(std::span<const std::string> args);

// The records that follow the coastal-wave records: watershed and channel data, rain, land
// use, soil, output control, monitors, mass sources, drawdown and special exits, and the
// end of the pass. Called by read_input1.
void read_input1_options();

}  // namespace sol
