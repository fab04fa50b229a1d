// Maxima of a run inside the time window Time_start..Time_end (both included): per cell the
// largest water-surface elevation [m], depth [m], speed [m/s], Froude number and bed shear
// stress [Pa], each with the simulated time of its first occurrence, and the file
// <case>_MAX.dat written from them at the end of the run.
#pragma once
#include <span>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/flow/speed.hpp"

namespace sol {

// [s] the time of a maximum that no step has set: -999 in the file's hours
inline constexpr double maxima_time_unset = -999.0 * zan::seconds_per_hour;

// maxima_table(i, j), cell i, column j: columns 1..5 the maxima (water surface, depth, speed,
// Froude number, shear), columns 6..10 their times [s]. Column-major: a column is contiguous.
struct MaximaData {
  int NCELL = 0;                     // rows of the table; 0 before the table exists
  std::vector<double> maxima_table;  // NCELL * 2 n_maxima values
};

inline MaximaData maxima;

// Back to no table.
void reset_maxima();

// The table before the time loop, so that a window no step reaches still gives a file: water
// surface -999, the other maxima 0, every time maxima_time_unset.
void maxima_init(int NCELL);

// Column j (1..2 n_maxima) of the table.
std::span<double> maxima_column(int j);

// A run with maxima (N_max > 0) at a TIME [s] inside Time_start .. Time_end, both included.
bool in_maxima_window(double TIME);

// One step inside the window: for every cell with cell_type > 0 and WD > WD_MIN, speed
// s = |(U, V)|, Froude s / sqrt(g h) and shear 1000 g n^2 s^2 / h^(1/3) (with the turbidity
// current s / sqrt(max(C g' h, 1e-20)) and 1000 n s^2); a value strictly above the stored
// maximum replaces it and takes TIME as its time.
void track_maxima(OneBased<const int> cell_type, OneBased<const double> WSE, OneBased<const double> WD,
                  OneBased<const double> U, OneBased<const double> V, OneBased<const double> N_MANN,
                  const TurbidityGravity& turbidity = {});

// <case>_MAX.dat in the run folder: a header line by UNIT, then per cell "(1P,2E18.8,1P,10E16.6)":
// the cell centre, the five maxima and their five times in hours. English output (UNIT 2)
// multiplies the coordinates, water surface, depth and speed by the feet per metre and the
// shear by zan::shear_stress_en_per_si_max_file; a water surface never reached stays -999 in
// both units. A file that cannot be opened stops the run (" *** ERROR: unable to open output
// file _MAX.dat").
void output_max(OneBased<const double> CELL_X, OneBased<const double> CELL_Y);

}  // namespace sol
