// The solver's main program and the small utilities around it: banner, Output_MISC folder,
// window title, clocks and the closing timing lines.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "solver/results/monitor_files.hpp"  // make_output_misc_dir

namespace sol {

// The whole run, from the floating-point mode to the timing lines. `args` are the
// command-line arguments without the program name. Fatal conditions throw zan::Stop.
void solver_main(std::span<const std::string> args);

// Every module datum of the solver at its start value, so that a run owes nothing to one
// run before it in the same process (the link to a culvert program ends with its run).
void reset_module_data();

// The case as read: module data reset, constants and defaults, both passes over the case
// file with the parameter list, the pools, the optional inputs, the restored state or the
// connectivity.
void read_case(std::span<const std::string> args);

// The start-up of a run before the run driver: read_case, then the structures and banks,
// the Output_MISC folder and the solver checks. False, after saying so, for a hot start from
// the restart file of the run's end, which has nothing left to run and writes nothing more.
bool start_up(std::span<const std::string> args);

// solver_main with the program's ending (zan::run_program): every file closed and checked,
// a stop writes its block (screen, then run summary while it can take it). Returns the exit
// status, 0 only for a finished run.
int zan2d_main(std::span<const std::string> args);

double cpu_time();    // processor time of the process [s]
double wall_clock();  // wall-clock time [s] from a monotonic clock

// The closing lines: CPU and wall hours on the screen and in the run summary, the coastal
// wave time when MOD_MODULE is 3, and the completion line.
void write_timing_lines(double cpu_hours, double wall_hours);

}  // namespace sol
