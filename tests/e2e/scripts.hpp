// Answer scripts of river cases shared by the round-trip tests: the general questions, a dry
// start with one Manning n, and the closing sections.
#pragma once
#include <string>
#include <vector>

namespace e2etest {

// The general questions of a river run with the monitor-point answers `points`, on a mesh in `unit`.
inline std::string general_answers(const std::string& points, const std::string& unit = "METER") {
  return "// Simulation Description (not used by ZAN):\n\"Round trip\"\n"
         "// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"
         "// Monitor-Point-Info: NPOINT\n" +
         points +
         "// Steady-or-Unsteady (STEADY/UNS)\nUNSTEADY\n"
         "// Tstart Time_Step and Total_Simulation_Time: TSTART DT T_SIMU [FLAG]\n0 5 2\n// Turbulence-Model\nKE\n"
         "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\n" +
         unit + "\n";
}

// A dry start with one Manning n and no special options.
inline const std::string dry_constant_n =
    "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nDRY\n"
    "// Manning n Inputs: SPATIAL or SPATIAL VEG GRAIN if 2D; SPATIAL if 3D\nCONSTANT\n"
    "// Manning-n or ks(mm) Entry + P_grain and n_Veg\n0.03\n"
    "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n";

// No wall roughness, pressure zones or obstructions; results in `format`, output every half hour.
inline std::string closing_answers(const std::string& format) {
  return "\n\n\n// Results-Output-Format-and-Unit\n" + format +
         "\n// Output File _MAX.dat is requested?\n\n// Intermediate Result Output Control\n0.5\n";
}

// The simple channel (a real mesh, its cells given material 1): an inlet on a hydrograph, an
// exit at a constant level, a monitor point, Tecplot results.
inline std::string channel_script() {
  return general_answers("1\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n12 2.5\n") +
         "// Mesh FILE_NAME and FORMAT(SMS...)\nSimpleChannel_active.2dm SMS\n" + dry_constant_n +
         "// Boundary Type (INLET-Q EXIT-H etc)\nINLET-Q\n// Boundary Values (Q W QS TEM H_rough etc)\n"
         "channel_inflow.dat SI\n// Boundary Type (INLET-Q EXIT-H etc)\nEXIT-H\n"
         "// Boundary Values (Q W QS TEM H_rough etc)\n0.35 SI\n" +
         closing_answers("TEC SI");
}
inline const std::vector<std::string> channel_inputs = {"mesh-fixtures/SimpleChannel_active.2dm",
                                                        "boundary-fixtures/channel_inflow.dat"};

// The channel with a monitor line across it, in feet: the exit on a rating curve, two monitor
// points, results in English units.
inline std::string rating_script() {
  return general_answers("2\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n5 2.5 15 2.5\n", "FOOT") +
         "channel_monitor_line.2dm SMS\n" + dry_constant_n + "INLET-Q\nchannel_inflow.dat SI\nEXIT-H\n" +
         "channel_rating.dat SI\nMONITOR\n" + closing_answers("ZANC EN");
}
inline const std::vector<std::string> rating_inputs = {"boundary-fixtures/channel_monitor_line.2dm",
                                                       "boundary-fixtures/channel_inflow.dat",
                                                       "boundary-fixtures/channel_rating.dat"};

}  // namespace e2etest
