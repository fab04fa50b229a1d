// output_max: <case>_MAX.dat, the maxima of every cell in the window, written at the end of
// the run. Line 1 the header of the output units; then per cell "(1P,2E18.8,1P,10E16.6)":
// x, y, the maxima of water surface, depth, speed, Froude number and shear stress, and
// their times in hours (-999 for a maximum no step set). SI, or feet and lb/ft2 with UNIT 2.
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/maxima.hpp"
#include "solver/results/output_results.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

namespace {

constexpr const char* header_si =
    "    X(m)              Y(m)             WSE_Max(m)       WD_Max(m)       Vel_Max(m/s)    Froude          "
    "ShearStress(Pa)     time_WSE(hr) time_WD(hr) time_Vel(hr) time_Froude(hr) time_ShearStress(hr)";
constexpr const char* header_en =
    "    X(ft)             Y(ft)             WSE_Max(ft)     WD_Max(ft)      Vel_Max(ft/s)   Froude          "
    "ShearStress(lb/ft2) time_WSE(hr) time_WD(hr) time_Vel(hr) time_Froude(hr) time_ShearStress(hr)";

}  // namespace

void output_max(OneBased<const double> CELL_X, OneBased<const double> CELL_Y) {
  const std::string name = case_data.casename + "_MAX.dat";
  if (!zan::unit_open(unit_map, name, zan::FileStatus::whole))
    plain_stop("\n *** ERROR: unable to open output file _MAX.dat", zan::To::both);
  const bool english = run.UNIT == 2;
  zan::unit_write(unit_map, english ? header_en : header_si);
  const double length = english ? zan::feet_per_metre : 1.0;
  const std::array<double, n_maxima> factor{length, length, length, 1.0,
                                            english ? zan::shear_stress_en_per_si_max_file : 1.0};
  std::array<std::span<double>, 2 * n_maxima> col;
  for (int j = 1; j <= 2 * n_maxima; ++j) col[entry_of(j)] = maxima_column(j);
  std::string line;
  for (int c = 1; c <= maxima.NCELL; ++c) {
    const std::size_t i = entry_of(c);
    line.clear();
    zan::put_E(line, CELL_X(c) * length, 18, 8, 0, 1);
    zan::put_E(line, CELL_Y(c) * length, 18, 8, 0, 1);
    for (std::size_t j = 0; j < n_maxima; ++j) {
      const double v = col[j][i];
      zan::put_E(line, j == 0 && v == null_value ? v : v * factor[j], 16, 6, 0, 1);
    }
    for (std::size_t j = n_maxima; j < 2 * n_maxima; ++j)
      zan::put_E(line, col[j][i] / zan::seconds_per_hour, 16, 6, 0, 1);
    if (holds_bad_number(line)) diverged_stop("The maxima file would hold a value that is no number.");
    zan::unit_write(unit_map, line);
  }
  zan::unit_close(unit_map);
}

}  // namespace sol
