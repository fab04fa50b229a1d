// The sediment model's time series in Output_MISC: <case>_ERO.dat, the average and largest
// erosion and deposition rates of the sediment steps, and per sediment monitor point
// <case>_PT<n>_SED.dat, the total concentration, the cumulative bed change and the
// active-layer gradation of its cell. Each file is opened at the first sediment step of the
// run (a new run starts it with its header; a hot start continues the file it finds after
// its last whole record before the restart, or starts a missing one), stays open to the end
// of the run and is flushed at each record (open_monitor_file, monitor_write).
#pragma once

#include "solver/results/cell_results.hpp"

namespace sol {

inline constexpr int unit_sed_ero = 491;

// What the writers keep between calls.
struct SedOutputFiles {
  bool ero_open = false;     // <case>_ERO.dat is open on unit_sed_ero
  bool points_open = false;  // the point files are open
  int point_unit_base = 0;   // point n is on point_unit_base + n
};
inline SedOutputFiles sed_output_files;

// One record per monitor point, at every step whose ITIME is a multiple of the point interval
// (itime_freq_sed, 100 when it is not set): time [h], concentration [ppm by mass]
// 1e6 s C / (1 + (s - 1) C) with C the sum of sed_conc over the classes, the bed change
// ERO_DEP the maps show at the point's cell (cell_bed_change: positive where the bed went
// down since the start) [m, or ft with sed_out_unit 2] and P_bed of the active layer, 20
// values (1PE16.8) to a line. Returns at once without monitor points. The files open at
// sed_step_count 1, at the first step of a hot start (ITIME = its restart step + 1), or at
// the first call of a run that has not opened them; a negative IREST and more than 999
// points stop the run. The first form takes the bed elevations from the pool.
void sed_point_output(int ITIME, int sed_step_count, double time);
void sed_point_output(int ITIME, int sed_step_count, double time, const CellResultFields& bed);

// One record at every step whose ITIME is a multiple of ITIME_FREQ: time [h] and the four
// rates [mm/s] as the sediment step supplies them (1P,5E16.8). Opens as sed_point_output does.
void sed_erosion_rate_output(int ITIME, int sed_step_count, double time, double avg_ero, double avg_dep,
                             double max_ero, double max_dep);

}  // namespace sol
