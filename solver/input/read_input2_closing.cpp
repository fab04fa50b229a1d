// read_input2_closing: the last records of <case>.DAT, as the preprocessor writes them, each
// after its "//" label ([condition]):
//   [IGFORM 1] LP1 MP1 pairs per block; LVERTF (NVPL3D); LFACEF (NFPL3D); LCELLF (NCELL);
//   PRT_VSELECT: 40 flags; n_output_variables N_max, then the headers in 16-column fields
//   of one line (50A16), then the n_output_variables unit factors;
//   [N_max > 0] Time_start Time_end [h]; water-quality record mod_WQ wq_time_duration [h]
//   and wind record NP CD WSpeed [m/s] Angle [deg], then the wind data file name on its own
//   line (A300): each read when the preprocessor wrote it, which its label shows; the wind
//   record is there exactly when a coastal run's switch record has WIND_SHEAR on.
// Then the case file is closed (unless a sediment or temperature block follows), the rain
// gauges are read, the bed-elevation range is reported and the run log is opened.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/fortran_read.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/series_files.hpp"
#include "solver/input/get_tvf_from_datafile3.hpp"
#include "solver/input/habitat_input.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/input/read_input2_exp.hpp"
#include "solver/input/record_reader.hpp"

namespace sol {

namespace {

const double negative_speed = static_cast<double>(-1e-10f);  // -1e-10 in single precision
constexpr const char* wq_label = "// WQ Parameter:";
constexpr const char* wind_label = "// Coastal extra Flow/Current Wind_Shear parameters:";

void read_block_lists() {
  if (run.IGFORM != 1) return;
  std::span<int> lp1 = islice(pool.is.LP1), mp1 = islice(pool.is.MP1);
  std::vector<zan::LdTarget> pairs;
  for (std::size_t b = 0; b < lp1.size(); ++b) {
    pairs.emplace_back(&lp1[b]);
    pairs.emplace_back(&mp1[b]);
  }
  read_label();
  read_targets(pairs);
  read_label();
  read_list(islice(pool.is.Lvert));
  read_label();
  read_list(islice(pool.is.Lface));
  read_label();
  read_list(islice(pool.is.Lcell));
}

// Every selected position needs its header and unit factor (entries in position order), and
// the writers take those of x, y and the bed elevation from the first three; the maxima file
// has five columns of maxima or none.
void check_output_variables() {
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  const int n = case_data.n_output_variables;
  const auto selected = std::ranges::count_if(table, [](const OutputVariable& v) { return v.select == 1; });
  if (selected > n) error_stop("Stopped in read_input2.f90: more output variables selected than headers", n);
  for (int k = 1; k <= 3; ++k)
    if (table[entry_of(k)].select != 1)
      error_stop("Stopped in read_input2.f90: output variables 1 to 3 (X, Y, bed) are not selected", k);
  if (run.N_max != 0 && run.N_max != n_maxima)
    error_stop("Stopped in read_input2.f90: N_max is neither 0 nor 5", run.N_max);
}

// The table has 40 positions, so at most 40 variables can be selected.
void read_output_variables() {
  std::vector<OutputVariable>& table = case_data.output_variable_table;
  table.assign(n_output_positions, OutputVariable{});
  case_data.n_output_variables = n_output_positions;
  std::vector<zan::LdTarget> flags;
  for (OutputVariable& v : table) flags.emplace_back(&v.select);
  read_label();
  read_targets(flags);

  int& n = case_data.n_output_variables;
  read_label();
  read_values({&n, &run.N_max});
  if (n < 0 || n > n_output_positions)
    error_stop("Stopped in read_input2.f90: number of output variables outside 0 to 40", n);
  std::vector<zan::LdTarget> headers, factors;
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
    headers.emplace_back(&table[k].header);
    factors.emplace_back(&table[k].factor);
  }
  zan::fortran_read(read_text_line(), "(50A16)", headers);
  read_targets(factors);
  check_output_variables();
}

void read_maximum_window() {
  case_data.Time_start = case_data.Time_end = 0.0;
  if (run.N_max < 1) return;
  read_label();
  read_values({&case_data.Time_start, &case_data.Time_end});
  if (case_data.Time_end < case_data.Time_start)
    error_stop("Stopped in read_input2.f90: the maxima window ends before it starts: " +
                   record_value("Time_end", case_data.Time_end, " h", case_data.label) + " is before Time_start = " +
                   fmt::format("{}", case_data.Time_start) + " h",
               1);
  case_data.Time_start *= zan::seconds_per_hour;
  case_data.Time_end *= zan::seconds_per_hour;
}

// The preprocessor writes this record whenever its water-quality switch is on.
void read_water_quality() {
  if (!next_label_is(wq_label)) return;
  read_label();
  read_values({&case_data.mod_WQ, &case_data.wq_time_duration});
}

// The preprocessor writes the wind record exactly when its wind-shear switch is on, so the
// record itself switches the wind-shear term on; a coastal run's switch record must say the
// same.
void read_wind() {
  run.WIND_SHEAR = next_label_is(wind_label) ? 1 : 0;
  const WaveParams& wave = case_data.wave;
  if (wave.coastal_terms_read && (wave.coastal_wind_shear > 0) != (run.WIND_SHEAR > 0))
    error_stop(fmt::format("Stopped in read_input2.f90: the coastal-term record has WIND_SHEAR = {} but {} "
                           "wind-shear record \"{}\" follows",
                           wave.coastal_wind_shear, run.WIND_SHEAR > 0 ? "the" : "no", wind_label),
               wave.coastal_wind_shear);
  if (run.WIND_SHEAR == 0) return;
  WindRecord& w = case_data.wind;
  read_label();
  read_line_values({&w.NP, &w.CD, &w.WSpeed, &w.Angle}, "NP CD WSpeed Angle");
  zan::ffread(read_text_line(), "(A300)", w.file_name);
  w.file_name = std::string(zan::trim_right(w.file_name));
  // a negative drag or speed would push the water against the wind
  if (w.CD < 0.0)
    error_stop("Stopped in read_input2.f90: " + record_value("CD", w.CD, "", case_data.label) + " is negative", 1);
  if (w.NP <= 0 && w.WSpeed < negative_speed)
    error_stop("Stopped in read_input2.f90: " + record_value("WSpeed", w.WSpeed, " m/s", case_data.label) +
                   " is negative",
               1);
  w.Angle *= run.PI / 180.0;
  if (w.NP <= 0) return;
  get_tvf_from_datafile3(w.file_name, w.NP, 2, w.wind_ltvf, w.wind_time, w.wind_value);
  const auto [first, count] = w.wind_ltvf[0];
  for (int i = 1; i <= count; ++i) {
    const std::size_t at = static_cast<std::size_t>(first + i - 2);
    if (w.wind_value[at] < negative_speed)
      error_stop(fmt::format("Wind speed < 0 is detected in the wind data file {}: {} m/s at {} s",
                             zan::trim(w.file_name), w.wind_value[at], w.wind_time[at]),
                 i);
  }
}

void write_elevation_range() {
  if (run.IPRT <= 0 || run.IGFORM == 0) return;
  double low = 1e20, high = -1e20;
  for (double z : rslice(pool.rs.ELEV)) {
    low = std::min(low, z);
    high = std::max(high, z);
  }
  zan::unit_write(zan::unit_summary, "");
  zan::unit_write(zan::unit_summary,
                  zan::ffmt("(A,1P,2E16.6)", " ==> Minimum Maximum Bed Elevation (meter) = ", low, high));
}

// A hot start goes on with the progress lines of the run it continues (the run driver cuts
// them after the restart file's step). A habitat run's progress file begins with the warnings
// of its habitat_input.dat.
void open_run_log() {
  const std::string name = run.habitat_mode == 1 ? "habitat_OUT.dat" : case_data.casename + "_INF.dat";
  if (!open_series(unit_inf, name, series_continued(), "\n *** ERROR: unable to open _INF.dat file! name: "))
    zan::unit_write(unit_inf, progress_header());
  if (run.habitat_mode == 1) write_habitat_input_warnings(unit_inf);
}

}  // namespace

std::string progress_header() {
  return run.Q_MIN_SKIP > 0.0 ? "     ITIME      Time(Hours) Time_Actual(hr)   Net_Q/INLET_Q    "
                                "Mass_Error      Cumu_Mass_Error  No_Wet_Cell"
                              : "     ITIME      Time(Hours)    Net_Q/INLET_Q    Mass_Error      "
                                "Cumu_Mass_Error  No_Wet_Cell";
}

void read_input2_closing() {
  read_block_lists();
  read_output_variables();
  read_maximum_window();
  read_water_quality();
  read_wind();
  if (run.MOD_EROSION == 0 && run.MOD_TEMPERATURE == 0) zan::unit_close(unit_case);
  if (run.MOD_RAIN == 2) read_input2_exp();
  write_elevation_range();
  open_run_log();
}

}  // namespace sol
