// The wave model's monitor print: a screen line, and with a monitor point the wave height,
// peak and mean frequency of its cell in <case>_Monitor.dat (run folder, unit 311), named
// by its case so that two cases of one folder keep their own.
#pragma once
#include <string>

namespace sol {

inline constexpr int unit_wave_monitor = 311;

// The monitor file of the case: <case>_Monitor.dat.
std::string wave_monitor_name();

// The step number a print of sub-step `istep` of flow step `itime` carries, or 0 when that
// sub-step prints nothing: the first sub-step of every ITIME_FREQ-th flow step prints
// `itime`; a run of one flow step (NTSTEP 1) also prints every ITIME_FREQ-th sub-step, with
// its sub-step number.
int monitor_print_step(int itime, int istep, int NTSTEP, int ITIME_FREQ);

// Refuses at set-up a dimensionless monitor layout (USER(6) > 0) whose wind speed is 0, when
// the case has a monitor point: every value of its lines would be divided by it.
void coast_wave_monitor_check();

// The print of the current sub-step when it is due: an empty line and " --> Print at monitor
// point#1 itime =" with the step (I8); with a monitor point, one line for its cell in the
// layout USER(6) chooses, <case>_Monitor.dat opened (rewritten, with its header) on the run's first
// print unless a hot start has opened it to go on, flushed after every line.
void coast_wave_monitor();

// A hot start of a coastal run goes on with the <case>_Monitor.dat of the run it continues: the
// file, when there is one and the case has a monitor point, is cut after its header and the
// lines of the steps up to `itime` (the restart file's step) and opened for the lines that
// follow. A run stopped before the file took the case's name left Monitor.dat: where the
// case's file is missing, that one's lines are copied into it (the old file stays) and go on
// there, and the screen says so.
void continue_wave_monitor(int itime);

}  // namespace sol
