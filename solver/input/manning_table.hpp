// Manning coefficients that vary with water depth: the tables of the Manning zones become
// general functions after those of the case file, and every cell of such a zone follows
// its table during the run.
#pragma once
#include <span>

namespace sol {

inline constexpr int unit_manning = 88;

// Reads every zone's table file into LFUNC/XFUNC/YFUNC, sets cell_manning (0, or the
// function of the cell's zone) and turns every positive cell_type into 1.
void manning_table(std::span<int> cell_type, std::span<int> cell_manning);

// N_MANN of every tabled cell from its water depth WD [m] (linear, held at the ends).
void manning_update(std::span<const int> cell_manning, std::span<double> N_MANN, std::span<const double> WD);

}  // namespace sol
