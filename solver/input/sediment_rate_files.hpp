// The sediment block's side files of sediment rates, each read twice: a counting pass (mode
// 1) that only adds to the running totals of functions and points what the file will take,
// so that the sediment time-value tables are sized once, and a filling pass (mode 2) that
// appends the file's series to those tables (sed.LTVF, sed.TVFT, sed.TVFY) after the
// functions and points already there. Both open the file on unit 81 and close it again.
//   Sediment_Addition data file of an addition zone: comment lines, the number N of points
//     of a cumulative size curve, a line of N diameters [mm], a line of N percentages finer
//     (the last at least 99), comment lines, a unit line ("CFS" first: ft3/s, else m3/s),
//     then rows of time [h] and the zone's total rate.
//   Eroded-bank sediment-rate file of a bank of bank model 1: comment lines, then rows of
//     time [h] and one rate per size class [kg/h per metre of bank, solids].
// Comment lines are blank or begin with "//" or "!" after their leading blanks; blank lines
// may stand between the rows. Times must increase strictly.
#pragma once
#include <span>
#include <string>

#include "solver/core/sediment_data.hpp"

namespace sol {

inline constexpr int unit_sed_side_file = 81;

// The share of every size class in a sediment given by a cumulative size curve: diameters
// D_1 < ... < D_N [mm] with fractions finer P_1 <= ... <= P_N (0..1). The fraction finer F_k
// at the upper diameter of class k (DIAM_upp [m]) is interpolated in log10 of the diameter
// in mm: 1 at or above D_N; between two points a straight line in the logarithm; below D_1 a
// straight line from 0 at 1 mm to P_1 at D_1, held within [0, P_1] (P_1 itself when D_1 is 1
// mm or less). The last class takes F = 1; shares(k) = F_k - F_{k-1}, shares(1) = F_1. A
// curve with a diameter that is not positive or a percentage smaller than the one before
// stops the run with "Stopped in nsed_input M_F" and the number of that point (0 for a
// curve of no point).
void cumulative_class_shares(std::span<const double> diameters_mm, std::span<const double> finer,
                             std::span<const double> DIAM_upp, std::span<double> shares);

// The Sediment_Addition data file `file_name` of zone `zone` (from 1); the name loses its
// leading and trailing blanks. Mode 1 adds 1 to n_func and the file's rows to n_points.
// Mode 2 stores the rows as function n_func + 1 of type 1 (times [s], rates [m3/s]) at
// points n_points + 1 ..., sets the zone's ID_TVF, time_begin, time_end and frac (by
// cumulative_class_shares over the sed_nfract classes), and advances both totals. Returns the
// number of rows. A mode-2 file that does not fit the tables that the counting pass sized
// stops the run, naming it.
int get_tvf(int mode, std::string& file_name, int zone, int& n_func, int& n_points);

// The eroded-bank sediment-rate file `file_name` of bank `bank` (from 1): sed_nfract
// functions of type 1, one per class, each with the file's times [s] and that class's rates
// [m3/s per metre of bank: kg/h / (2650 x 3600)], after the n_func functions and n_points
// points already registered. bank_rate_tvf is (n_bank_type1, sed_nfract): mode 1 stores the
// number of rows in (bank, 1); mode 2 reads that count, stores the function number of class k
// in (bank, k), and stops the run, naming the file, when the file's rows differ from it or do
// not fit the tables. Both modes advance the totals. Returns the number of rows.
int get_bank_sed_rate(int mode, std::string& file_name, int bank, int& n_func, int& n_points,
                      Table2<double> bank_rate_tvf);

// Value at t of function `id` of the sediment module's time-value tables.
double sed_tvf_value(double t, int id);

}  // namespace sol
