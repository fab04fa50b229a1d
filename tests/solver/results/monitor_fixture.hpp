// Fixture of the monitor-file and restart tests: a strip of three unit squares (cell k spans
// x = k-1 .. k) in a case named "case", with an Output_MISC folder, the output-variable table
// of a list of positions (SI or English headers and factors), and a flow state: cell 1 wet
// (bed 1.0 m, depth 0.5 m, U 0.3, V -0.4 m/s), cell 2 wet (bed 0.8 m, depth 0.9 m, U 0.6,
// V 0 m/s), cell 3 dry (bed 0.5 m, depth 0.0005 m).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/results/monitor_output.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace monitortest {

using sol::case_data;
using sol::run;

struct Quantity {
  int position;
  const char* si;
  const char* en;
  double en_factor;
};

// Default headers and English factors of the positions the tests select (13 has no quantity).
inline const std::vector<Quantity>& quantities() {
  static const std::vector<Quantity> table{
      {1, "X_meter", "X_ft", zan::feet_per_metre},
      {2, "Y_meter", "Y_ft", zan::feet_per_metre},
      {3, "Bed_Elev_meter", "Bed_Elev_ft", zan::feet_per_metre},
      {4, "Water_Elev_m", "Water_Elev_ft", zan::feet_per_metre},
      {5, "Water_Depth_m", "Water_Depth_ft", zan::feet_per_metre},
      {6, "Vel_X_m_p_s", "Vel_X_ft_p_s", zan::feet_per_metre},
      {7, "Vel_Y_m_p_s", "Vel_Y_ft_p_s", zan::feet_per_metre},
      {8, "Vel_Mag_m_p_s", "Vel_Mag_ft_p_s", zan::feet_per_metre},
      {9, "Froude", "Froude", 1.0},
      {10, "B_Stress_n_p_m2", "B_Stres_lb_p_ft2", zan::shear_stress_en_per_si},
      {11, "Temperature_C", "Temperature_F", zan::fahrenheit_per_celsius},
      {12, "Tot_Infil_Dep_m", "Tot_Infil_Dep_ft", zan::feet_per_metre},
      {13, "", "", zan::feet_per_metre},
      {18, "T_KE_m2_p_s2", "T_KE_ft2_p_s2", zan::square_feet_per_square_metre},
      {19, "T_DR_m2_p_s3", "T_DR_ft2_p_s3", zan::square_feet_per_square_metre},
      {20, "T_VIS_m2_p_s", "T_VIS_ft2_p_s", zan::square_feet_per_square_metre},
  };
  return table;
}

// A header as the case file holds it: right-aligned in 15 characters and a blank, or the
// whole 16 characters when it needs them.
inline std::string case_header(const std::string& word) {
  if (word.size() >= 16) return word;
  return std::string(15 - std::min<std::size_t>(word.size(), 15), ' ') + word + " ";
}

// The output-variable table of `positions` (ascending), SI or English.
inline void select_outputs(const std::vector<int>& positions, bool english) {
  case_data.output_variable_table.assign(sol::n_output_positions, sol::OutputVariable{});
  case_data.n_output_variables = static_cast<int>(positions.size());
  std::size_t m = 0;
  for (int j : positions) {
    case_data.output_variable_table[sol::entry_of(j)].select = 1;
    for (const Quantity& q : quantities()) {
      if (q.position != j) continue;
      sol::OutputVariable& entry = case_data.output_variable_table[m++];
      entry.header = case_header(english ? q.en : q.si);
      entry.factor = english ? q.en_factor : 1.0;
    }
  }
  run.UNIT = english ? 2 : 0;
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

  std::string misc_file(const std::string& name) { return soltest::read_file(misc / name); }
};

}  // namespace monitortest
