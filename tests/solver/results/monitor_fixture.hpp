// Fixture of the monitor-file and restart tests: a strip of three unit squares (cell k spans
// x = k-1 .. k) in a case named "case", with an Output_MISC folder, the output-variable table
// of a list of positions (SI or English headers and factors), and a flow state: cell 1 wet
// (bed 1.0 m, depth 0.5 m, U 0.3, V -0.4 m/s), cell 2 wet (bed 0.8 m, depth 0.9 m, U 0.6,
// V 0 m/s), cell 3 dry (bed 0.5 m, depth 0.0005 m).
#pragma once
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/results/monitor_output.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace monitortest {

using sol::case_data;
using sol::run;

// A header as the case file holds it: right-aligned in 15 characters and a blank, or the
// whole 16 characters when it needs them.
inline std::string case_header(const std::string& word) {
  if (word.size() >= 16) return word;
  return std::string(15 - std::min<std::size_t>(word.size(), 15), ' ') + word + " ";
}

// The output-variable table of `positions` (ascending), with the preprocessor's default SI
// or English headers and factors.
inline void select_outputs(const std::vector<int>& positions, bool english) {
  pre::set_pre_data_defaults();
  case_data.output_variable_table.assign(sol::n_output_positions, sol::OutputVariable{});
  case_data.n_output_variables = static_cast<int>(positions.size());
  for (std::size_t m = 0; m < positions.size(); ++m) {
    const std::size_t k = sol::entry_of(positions[m]);
    case_data.output_variable_table[k].select = 1;
    sol::OutputVariable& entry = case_data.output_variable_table[m];
    entry.header = case_header(english ? pre::pd.var_header_en[k] : pre::pd.var_header_si[k]);
    entry.factor = english ? pre::pd.var_factor_en[k] : pre::pd.var_factor_si[k];
  }
  run.UNIT = english ? 2 : 0;
}

// Flushes every open file, so that the tests read what the writers wrote.
inline void flush_units() {
  for (const auto& [unit, file] : zan::units.files) zan::unit_flush(unit);
}

struct MonitorTest : meshtest::StripTest {
  std::filesystem::path misc;

  void SetUp() override {
    StripTest::SetUp();
    sol::monitor = {};
    sol::monitor_plot = {};
  }

  // The strip with its flow state, unsteady, a data line every step. Settings made before
  // the call (MOD_TURB, MOD_INFIL, MOD_TEMPERATURE, ...) size the pools.
  void load_case() {
    case_data.casename = "case";
    run.ITIME_FREQ = 1;
    run.WD_MIN = 0.001;
    run.DT = 2.0;
    load_strip(3);
    misc = dir / "Output_MISC";
    std::filesystem::create_directories(misc);
    run.misc_folder = misc.string() + "/";
    set(sol::pool.rs.CELL_ELEV, {1.0, 0.8, 0.5});
    set(sol::pool.rs.WD, {0.5, 0.9, 0.0005});
    set(sol::pool.rs.WSE, {1.5, 1.7, 0.5005});
    set(sol::pool.rs.U, {0.3, 0.6, 0.0});
    set(sol::pool.rs.V, {-0.4, 0.0, 0.0});
    set(sol::pool.rs.N_MANN, {0.03, 0.03, 0.03});
  }

  // Monitor points in the cells `cells`.
  static void points_in(const std::vector<int>& cells) {
    run.NPOINT = static_cast<int>(cells.size());
    case_data.monitor_point.clear();
    for (int c : cells) case_data.monitor_point.push_back({c, 0.0, 0.0});
  }

  // The lines of `lines` (Flag, face ids).
  static void lines_of(const std::vector<sol::MonitorLine>& lines) {
    run.nline = static_cast<int>(lines.size());
    case_data.monitor_line = lines;
  }
  static sol::MonitorLine line(int Flag, const std::vector<int>& faces) {
    return {static_cast<int>(faces.size()), Flag, faces};
  }

  // Advances the clock to step `itime` at `seconds`.
  static void at_step(int itime, double seconds) {
    run.ITIME = itime;
    run.TIME = run.TIME_Actual = seconds;
  }

  std::string misc_file(const std::string& name) {
    flush_units();
    return soltest::read_file(misc / name);
  }
  // The numbers of the data lines (after the header) of Output_MISC/<name>.
  std::vector<std::vector<double>> rows(const std::string& name) {
    std::vector<std::vector<double>> out;
    std::istringstream in(misc_file(name));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream words(line);
      out.emplace_back();
      for (double v; words >> v;) out.back().push_back(v);
    }
    return out;
  }
};

}  // namespace monitortest
