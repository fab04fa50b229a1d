// The sediment-load file of an inlet: a time series of sediment rates or a rating curve of
// rates against discharge, with optional size classes of its own.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace sol {

inline constexpr int unit_sed_load = 81;
inline constexpr int max_sed_load_rows = 100000;

// The rows of a sediment-load file after units and factors.
struct SedLoad {
  int nf = 0;               // classes of every row
  std::vector<double> x;    // time [s] (time series) or discharge [m3/s] (rating curve) of each row
  std::vector<double> rate; // [m3/s] class k (from 1) of row i (from 0) at i nf + k - 1
};

// Reads the sediment-load file `name` as the case file's BC_TYPE gives it: 2 a time series,
// 3 a rating curve, -2 and -3 the same with the file's own size classes, mapped onto the
// model's (map_onto_model_classes). unit_code 2: rates (and the discharges of a rating
// curve) in ft3/s. Times are hours in the file and seconds in the rows. A time-series row
// whose time does not pass the row before is dropped with a warning; the factors of the
// last MULTIPLICATION_FACTOR line are echoed to the run summary and applied. Stops the run
// on a file that cannot be opened or read, more than 50 classes or 100,000 rows, fewer than
// 2 rows, a negative discharge or rate of a rating curve, and file diameters that are not
// positive and ascending.
SedLoad read_sed_load_file(const std::string& name, int bc_type, int unit_code);

// The rows of a file whose classes have the upper diameters `diam_mm` [mm] as rates of the
// model's classes (sed.DIAM_low, DIAM_upp): the cumulative fraction of a model class is
// interpolated in log diameter between the file's diameters; below the first file diameter
// from 0 at the model's lowest bound, and all the file's material coarser than the model's
// last bound goes to the last class. A row whose rates sum to 0 gives zero rates.
void map_onto_model_classes(SedLoad& load, std::span<const double> diam_mm);

}  // namespace sol
