// Monitor point files on the strip: golden files of a wet and a dry point with a position
// that has no quantity left out, English temperature, the actual-time column, a steady run,
// continuing after a hot start, the history and its thinning, and the stops.
#include <gtest/gtest.h>

#include "common/text.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/solver/results/monitor_fixture.hpp"

namespace {

using monitortest::MonitorTest;
using sol::case_data;
using sol::monitor;
using sol::run;

struct PointTest : MonitorTest {
  // Positions 1 to 10, 12, 13 (no quantity), 18 to 20 in SI, k-epsilon and infiltration.
  void load_full_selection() {
    run.MOD_TURB = 3;
    run.MOD_INFIL = 1;
    load_case();
    monitortest::select_outputs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 18, 19, 20}, false);
    set(sol::pool.rs.CELL_INFIL_DEP, {0.012, 0.0, 0.034});
    set(sol::pool.rs.TK, {0.001, 0.002, 0.003});
    set(sol::pool.rs.ED, {2e-4, 3e-4, 4e-4});
    set(sol::pool.rs.VIS, {0.05, 0.06, 0.07});
  }

  // The data lines of point n, split into numbers.
  std::vector<std::vector<double>> rows(int n) { return MonitorTest::rows("case_PT" + std::to_string(n) + ".dat"); }
};

// A wet and a dry point: -999 for the water surface and depth of the dry cell, 0 for its flow
// quantities, its coordinates, bed and infiltration kept; position 13 has no column.
TEST_F(PointTest, GoldenFilesOfAWetAndADryPoint) {
  load_full_selection();
  points_in({1, 3});
  at_step(1, 1800.0);
  sol::output_point_data();
  at_step(2, 3600.0);
  sol::output_point_data();
  for (const char* name : {"case_PT1.dat", "case_PT2.dat"})
    EXPECT_EQ(misc_file(name), soltest::read_file(soltest::fixture(std::string("results/") + name))) << name;
  EXPECT_EQ(monitor.point_unit_base, 1000);
  EXPECT_EQ(run.next_unit, 1002);
  // the history: hours, and the water surface of both points
  ASSERT_EQ(monitor.monitor_hist_count, 2);
  EXPECT_EQ(monitor.monitor_hist_time[0], 0.5);
  EXPECT_EQ(monitor.monitor_hist_time[1], 1.0);
  EXPECT_EQ(monitor.monitor_hist_value[0][1], 1.5);
  EXPECT_DOUBLE_EQ(monitor.monitor_hist_value[1][1], 0.5005);
}

// English output: lengths in feet, the temperature in Fahrenheit (scale and offset), speed
// and Froude number of the converted components; the history in feet too.
TEST_F(PointTest, EnglishUnitsAndTemperature) {
  run.MOD_TEMPERATURE = 1;
  load_case();
  monitortest::select_outputs({1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, true);
  set(sol::pool.rs.TT, {20.0, 21.0, 22.0});
  points_in({1});
  at_step(1, 3600.0);
  sol::output_point_data();
  const std::vector<std::vector<double>> r = rows(1);
  ASSERT_EQ(r.size(), 1u);
  const double ft = zan::feet_per_metre;
  // time, x, y, bed, surface, depth, u, v, speed, Froude number, temperature
  const std::vector<double> expected{1.0,      0.5 * ft, 0.5 * ft,  1.0 * ft, 1.5 * ft,
                                     0.5 * ft, 0.3 * ft, -0.4 * ft, 0.5 * ft, 0.5 / std::sqrt(0.5 * 9.807),
                                     20.0 * zan::fahrenheit_per_celsius + 32.0};
  ASSERT_EQ(r[0].size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_NEAR(r[0][k], expected[k], 1e-7 * std::abs(expected[k])) << k;
  EXPECT_DOUBLE_EQ(monitor.monitor_hist_value[0][0], 1.5 * ft);
  const std::string header = misc_file("case_PT1.dat").substr(0, 17 + 16 * 10);
  EXPECT_EQ(header.substr(17 + 16 * 9), "  Temperature_F ");
}

// The case file stores each title right-aligned in its 16 characters; the header gives it the
// 15 columns before the blank that ends its values' field, so that titles stand over their
// values and a title of 16 characters does not run into the one before it.
TEST_F(PointTest, TitlesStandOverTheirValues) {
  load_case();
  monitortest::select_outputs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true);
  for (int k = 1; k <= 10; ++k) {
    std::string& header = case_data.output_variable_table[sol::entry_of(k)].header;
    const std::string title(zan::trim(header));
    header = std::string(16 - title.size(), ' ') + title;  // as the preprocessor writes it
  }
  points_in({1});
  at_step(1, 3600.0);
  sol::output_point_data();
  const std::string text = misc_file("case_PT1.dat");
  const std::string header = text.substr(0, text.find('\n'));
  const std::string line = text.substr(text.find('\n') + 1);
  EXPECT_EQ(header.substr(17 + 16 * 8), "         Froude B_Stres_lb_p_ft ");
  // the last character of each title is in the column of the last digit of its values
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    const std::size_t end = 16 + 16 * static_cast<std::size_t>(k) - 1;
    EXPECT_NE(header[end], ' ');
    EXPECT_EQ(header[end + 1], ' ');
    EXPECT_NE(line[end], ' ');
  }
}

// Steps skipped at low inlet discharge: the actual time follows the time, in both the header
// and the lines.
TEST_F(PointTest, ActualTimeColumn) {
  load_case();
  monitortest::select_outputs({1, 2, 3}, false);
  run.Q_MIN_SKIP = 0.5;
  points_in({2});
  at_step(1, 7200.0);
  run.TIME_Actual = 3600.0;
  sol::output_point_data();
  const std::string text = misc_file("case_PT1.dat");
  EXPECT_EQ(text.substr(0, 32), "  Time(hours)    Time_Actual(hr)");
  EXPECT_EQ(rows(1), (std::vector<std::vector<double>>{{2.0, 1.0, 1.5, 0.5, 0.8}}));
}

// Data lines every ITIME_FREQ steps only; a steady run (ITIME always 1) with the default
// frequency writes the header alone however many iterations it makes.
TEST_F(PointTest, LinesEveryItimeFreqSteps) {
  load_case();
  monitortest::select_outputs({1, 2, 3}, false);
  points_in({1});
  run.ITIME_FREQ = 3;
  for (int k = 1; k <= 7; ++k) {
    at_step(k, 10.0 * k);
    sol::output_point_data();
  }
  EXPECT_EQ(rows(1).size(), 2u);  // steps 3 and 6
  EXPECT_EQ(monitor.monitor_hist_count, 2);

  SetUp();
  load_case();
  monitortest::select_outputs({1, 2, 3}, false);
  points_in({1});
  run.ITRANS = 0;
  run.ITIME_FREQ = 100;
  for (run.ITER = 1; run.ITER <= 30; ++run.ITER) {
    at_step(1, 0.0);
    sol::output_point_data();
  }
  EXPECT_EQ(rows(1).size(), 0u);
  EXPECT_FALSE(misc_file("case_PT1.dat").empty());
}

// A hot start continues an existing file without a second header and starts a missing one
// with its header; the history is kept.
TEST_F(PointTest, HotStartContinuesTheFiles) {
  load_case();
  monitortest::select_outputs({1, 2, 3}, false);
  soltest::write_file(misc / "case_PT1.dat", "earlier run\n");
  points_in({1, 2});
  run.IREST = 4;
  monitor.monitor_hist_count = 1;
  monitor.monitor_hist_time = {0.25};
  monitor.monitor_hist_value = {std::vector<double>{1.4}, std::vector<double>{1.6}};
  at_step(11, 3600.0);
  sol::output_point_data();
  const std::string continued = misc_file("case_PT1.dat");
  EXPECT_EQ(continued.substr(0, 12), "earlier run\n");
  EXPECT_EQ(continued.find("Time"), std::string::npos);
  EXPECT_EQ(misc_file("case_PT2.dat").substr(0, 13), "  Time(hours)");
  ASSERT_EQ(monitor.monitor_hist_count, 2);
  EXPECT_EQ(monitor.monitor_hist_time[0], 0.25);
  EXPECT_EQ(monitor.monitor_hist_time[1], 1.0);
  EXPECT_EQ(monitor.monitor_hist_value[1][0], 1.6);
}

// The history keeps 100000 entries: the next one thins it to its odd entries (50000, both
// points with the times) and is stored as entry 50001.
TEST_F(PointTest, HistoryThinsWhenFull) {
  load_case();
  monitortest::select_outputs({1, 2, 3, 4}, false);
  points_in({1, 2});
  at_step(1, 3600.0);
  sol::output_point_data();
  const int full = sol::monitor_history_length;
  monitor.monitor_hist_count = full;
  for (int k = 1; k <= full; ++k) {
    monitor.monitor_hist_time[sol::entry_of(k)] = k;
    monitor.monitor_hist_value[0][sol::entry_of(k)] = -k;
    monitor.monitor_hist_value[1][sol::entry_of(k)] = 2.0 * k;
  }
  at_step(2, 7200.0);
  sol::output_point_data();
  ASSERT_EQ(monitor.monitor_hist_count, full / 2 + 1);
  for (int k : {1, 2, 3, full / 2}) {
    EXPECT_EQ(monitor.monitor_hist_time[sol::entry_of(k)], 2 * k - 1) << k;
    EXPECT_EQ(monitor.monitor_hist_value[0][sol::entry_of(k)], -(2 * k - 1)) << k;
    EXPECT_EQ(monitor.monitor_hist_value[1][sol::entry_of(k)], 2.0 * (2 * k - 1)) << k;
  }
  EXPECT_EQ(monitor.monitor_hist_time[sol::entry_of(full / 2 + 1)], 2.0);
  EXPECT_EQ(monitor.monitor_hist_value[0][sol::entry_of(full / 2 + 1)], 1.5);
  EXPECT_DOUBLE_EQ(monitor.monitor_hist_value[1][sol::entry_of(full / 2 + 1)], 1.7);
}

// Under a turbidity current the Froude number is densimetric, s / sqrt(g' h) with
// g' = max(RG_SED C, 1e-10), and the shear 1000 n s^2 with n the current's drag coefficient.
TEST_F(PointTest, TurbidityCurrentFroudeAndShear) {
  const double RG = 1.65 * 9.807;
  for (const double C : {0.02, 0.0}) {
    SetUp();
    run.MOD_TURBIDITY = 1;
    sol::sed.sed_reduced_gravity = RG;
    sol::sed.conc_tot = {C, 0.01, 0.01};
    load_case();
    monitortest::select_outputs({9, 10}, false);
    points_in({1});
    at_step(1, 3600.0);
    sol::output_point_data();
    const std::vector<std::vector<double>> r = rows(1);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_EQ(r[0].size(), 3u);
    const double h = sol::real_view(sol::pool.rs.WD)(1), n = sol::real_view(sol::pool.rs.N_MANN)(1);
    const double s2 = std::pow(sol::real_view(sol::pool.rs.U)(1), 2) + std::pow(sol::real_view(sol::pool.rs.V)(1), 2);
    const double froude = std::sqrt(s2 / (h * std::max(RG * C, 1e-10)));
    EXPECT_NEAR(r[0][1], froude, 1e-7 * froude) << C;
    EXPECT_NEAR(r[0][2], 1000.0 * n * s2, 1e-7 * 1000.0 * n * s2) << C;
  }
}

TEST_F(PointTest, StopsAtTheOpeningCall) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::string message;
    long code;
  };
  const std::vector<Case> cases{
      {"1000 points", [] { run.NPOINT = 1000; }, "Maximum of 999 points allowed in output_point_data", 1000},
      {"negative IREST", [] { run.IREST = -1; }, "Stopped in output_point_data IREST", -1},
      {"cell 0", [] { case_data.monitor_point[1].CELL_ID = 0; },
       "Stopped in output_point_data: monitor point 2 lies in cell 0, which the mesh does not have", 2},
      {"cell beyond the mesh", [] { case_data.monitor_point[0].CELL_ID = 4; },
       "Stopped in output_point_data: monitor point 1 lies in cell 4, which the mesh does not have", 1},
      {"more selected than headers", [] { case_data.n_output_variables = 2; },
       "Stopped in output_point_data: more output variables selected than headers given", 3},
      {"turbidity current", [] { run.MOD_TURBIDITY = 1; }, "Not ready in output_point_data turbidity current", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    load_case();
    monitortest::select_outputs({1, 2, 3}, false);
    points_in({1, 2});
    at_step(1, 10.0);
    c.arrange();
    EXPECT_FALSE(runs([] { sol::output_point_data(); })) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
}

}  // namespace
