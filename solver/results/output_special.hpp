// output_special: the hydrograph series of the overland solvers, one line per time step at
// the hydrograph points (at most nine cells) of the case:
//   <case>_QW.dat  time [h] and the discharge of every point;
//   <case>_QS.dat  (watershed erosion runs) time [h] and the sediment discharge of every
//                  point, summed over the size classes;
//   <case>_RAIN.dat (USER(11) > 0) time [min] and the rain intensity [mm/h] at every point.
// Rows are (1P,10E13.4). A point on a land cell has the Manning discharge per unit width
// (h - h_s)^(5/3) sqrt(Sf)/n [m2/s] of its depth h above the storage depth h_s, with
// n sqrt(Sf) the friction term the face conveyance left it; a point on a channel cell shows
// the discharge the channel solvers stored [m3/s]; any other cell 0. The first step writes
// the header " Time(hour) " and a 300-character field of labels, one per point followed by
// two blanks: Q<k>(m2/s) on a land cell, Q<k>(cms) on any other (QS<k>(cms) in the sediment
// file); with prt%qunit 2 the labels say ft2/s and cfs and the values are scaled to them.
// <case>_QW.dat and <case>_QS.dat are opened by the case-file reader; <case>_RAIN.dat at the
// first rain line of the run, with its header. A hot start goes on with the files of the run
// it continues (continue_hydrograph_series).
#pragma once

namespace sol {

inline constexpr int unit_rain_series = 33;  // <case>_RAIN.dat

// Nothing without hydrograph points; a prt%qunit other than 1 (SI) or 2 (English) stops the
// run ("Stopped in output_special UNIT").
void output_special();

// A hot start's hydrograph series (series_continued), once the restart file has set ITIME:
// every series keeps its header and its first ITIME lines, one of every step the restart file
// holds (<case>_RAIN.dat is opened here for them when USER(11) > 0 and it exists); a series
// left without a line takes its header at its next line.
void continue_hydrograph_series();

}  // namespace sol
