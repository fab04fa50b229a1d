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

// Records R16a and R16b of a coastal run (MOD_MODULE 3): the wave parameters and source
// terms into case_data.wave (the wind direction in radians), then, when its label is next,
// the coastal-term switches WIND_SHEAR CORIOLIS A_PRESSURE RADIATION (else all 0). Stops on
// values the wave model cannot start from, naming record and value: dt_wave not above 0;
// n_theta or n_sigma below 1; Ang_Min not below Ang_Max (several directions); Freq_Min not
// above 0 or not below Freq_Max (several frequencies); Freq_Peak not above 0 where used
// (GAUSSIAN, JONSWAP, one frequency); Freq_STD not above 0 (GAUSSIAN); a negative
// Wave_Height, COS2S S_Para or coefficient of an active term; quadruplets with fewer than 4
// frequencies, triads with fewer than 2 directions; CORIOLIS or A_PRESSURE on.
void read_wave_parameters();

// The records that follow the coastal-wave records: watershed and channel data, rain, land
// use, soil, output control, monitors, mass sources, drawdown and special exits, and the
// end of the pass. Called by read_input1.
void read_input1_options();

}  // namespace sol
