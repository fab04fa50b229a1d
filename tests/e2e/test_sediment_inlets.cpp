// Sediment entering a mobile bed through both programs. Two inlets up the west side of a
// jittered reach, one on a time series of rates of two classes, the other on constant rates
// in English units, and an exit at a constant level: the solver reads the case and its
// sediment block, stores the series as sediment functions and goes on to the sediment step.
// A reach filled from one inlet on a rating curve, without an exit: the run reaches its end
// and the inlet's history file holds its sub-steps. The same reach with an addition zone
// edited into its case file: the zone's cells gain the volume of its series.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "tests/e2e/round_trip.hpp"

namespace e2etest {
namespace {

// 20 m by 4 m of jittered triangles; nodestrings: the lower and the upper half of the west
// side, then the east side.
exact::Rectangle two_inlet_reach() {
  exact::Rectangle r;
  r.LX = 20;
  r.LY = 4;
  r.nx = 10;
  r.ny = 4;
  r.jitter = 0.2;
  r.bed = [](double x, double) { return 0.01 * (20 - x); };
  r.strings = {{{0, 0}, {0, 1}, {0, 2}}, {{0, 2}, {0, 3}, {0, 4}}, {}};
  for (int j = 0; j <= r.ny; ++j) r.strings[2].push_back({r.nx, j});
  return r;
}

// The reach with one nodestring, the west side.
exact::Rectangle one_inlet_reach() {
  exact::Rectangle r = two_inlet_reach();
  r.strings = {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}};
  return r;
}

// A mobile bed of two classes under the boundaries `boundaries`, 0.01 h of 1 s steps.
std::string inlet_case_script(const std::vector<std::pair<std::string, std::string>>& boundaries) {
  exact::Case c;
  c.name = "sed";
  c.mesh = "sed.2dm";
  c.hours = 0.01;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.boundaries = boundaries;
  return mobile_bed_answers(c);
}

struct SedimentInletCaseTest : RoundTripTest {};

TEST_F(SedimentInletCaseTest, SeriesAndConstantRatesReachTheSolver) {
  exact::write_2dm(dir / "sed.2dm", two_inlet_reach());
  // three rows of two classes: hours, then the rate of each class [m3/s]
  testsupport::write_file(dir / "sediment.dat", "TIME_SERIES\n0 0.001 0.002\n1 0.003 0.004\n2 0.005 0.006\n");
  ASSERT_TRUE(run_preprocessor("sed", inlet_case_script({{"INLET-Q", "0.25 sediment.dat SI"},
                                                         {"INLET-Q", "0.25 0.0353 0.0706 EN"},
                                                         {"EXIT-H", "0.5 SI"}})))
      << screen.str() << error.str();
  EXPECT_EQ(pre::bnd.qs_nbd, 2);
  EXPECT_EQ(pre::bnd.qs_nbdf, 4);  // two faces of each inlet
  EXPECT_EQ(pre::bnd.n_tvf, 2);
  EXPECT_EQ(pre::bnd.size_tvf, 6);

  EXPECT_EQ(run_solver("sed", *this), 0) << screen.str();
  EXPECT_TRUE(fs::exists(dir / "Output_MISC/sed_LN_InletQ1.dat"));  // the first inlet's inflow
  const sol::SedimentData& s = sol::sed;
  EXPECT_EQ(s.LTVF, (std::vector<int>{1, 3, 1, 4, 3, 1}));
  EXPECT_EQ(s.TVFT, (std::vector<double>{0, 3600, 7200, 0, 3600, 7200}));
  EXPECT_EQ(s.TVFY, (std::vector<double>{0.001, 0.003, 0.005, 0.002, 0.004, 0.006}));
  ASSERT_EQ(s.qs_bc.size(), 2u);
  EXPECT_EQ(s.qs_bc[0].type, 2);
  EXPECT_EQ(s.qs_bc[0].function[0], 1);
  EXPECT_EQ(s.qs_bc[0].function[1], 2);
  EXPECT_EQ(s.qs_bc[1].type, 0);
  // the preprocessor's conversion, written with 7 digits
  EXPECT_NEAR(s.qs_bc[1].rate[0], 0.0353 / zan::cubic_feet_per_cubic_metre, 1e-9);
  EXPECT_NEAR(s.qs_bc[1].rate[1], 0.0706 / zan::cubic_feet_per_cubic_metre, 1e-9);
  ASSERT_EQ(s.qs_bdf.size(), 4u);
  std::vector<std::pair<int, int>> pairs;
  for (const sol::QsBdf& f : s.qs_bdf) pairs.emplace_back(f.ID_BDF, f.ID_qs_nbd);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}

// Edits sed.DAT so that its maps leave out the d50 of the bed layers and the concentration
// (positions 31, 33 and 34 of the selection), which a mobile-bed run does not write.
void without_bed_columns(const fs::path& file) {
  const std::string label = "// Output Variable Selection: PRT_VSELECT\n";
  std::string text = testsupport::read_file(file);
  const std::size_t at = text.find(label);
  ASSERT_NE(at, std::string::npos);
  const std::size_t first = at + label.size();
  const std::size_t end = text.find('\n', text.find('\n', first) + 1);
  std::istringstream in(text.substr(first, end - first));
  std::vector<int> select;
  for (int v = 0; in >> v;) select.push_back(v);
  ASSERT_EQ(select.size(), 40u);
  for (const int position : {31, 33, 34}) select[static_cast<std::size_t>(position - 1)] = 0;
  std::string lines;
  for (std::size_t k = 0; k < select.size(); ++k)
    lines += (k % 30 == 0 ? (k == 0 ? " " : "\n ") : "") + zan::ffmt("(I2)", select[k]);
  text.replace(first, end - first, lines);
  testsupport::write_file(file, text);
}

// Discharge [m3/s] and the rate of each class [m3/s], Qs = 1e-3 Q and 2e-3 Q^1.5.
const char* const rating_file = "RATING_CURVE\n// Q Qs1 Qs2\n0.1 1e-4 6.32455532e-5\n1 1e-3 2e-3\n";

TEST_F(SedimentInletCaseTest, RatingCurveInletWritesItsHistory) {
  exact::write_2dm(dir / "sed.2dm", one_inlet_reach());
  testsupport::write_file(dir / "rating.dat", rating_file);
  ASSERT_TRUE(run_preprocessor("sed", inlet_case_script({{"INLET-Q", "0.25 rating.dat SI"}}))) << screen.str()
                                                                                              << error.str();
  EXPECT_EQ(pre::bnd.n_func, 2);
  EXPECT_EQ(pre::bnd.size_func, 4);
  without_bed_columns(dir / "sed.DAT");

  ASSERT_EQ(run_solver("sed", *this), 0) << screen.str();
  const sol::SedimentData& s = sol::sed;
  ASSERT_EQ(s.qs_bc.size(), 1u);
  EXPECT_EQ(s.qs_bc[0].type, 3);
  EXPECT_EQ(sol::run.sed_step_count, 36);
  const sol::QsBcState& state = s.qs_bc_state[0];
  EXPECT_NEAR(state.Q, 0.25, 0.01);
  EXPECT_NEAR(state.rate[0], 1e-3 * state.Q, 1e-12);
  EXPECT_NEAR(state.rate[1], 2e-3 * std::pow(state.Q, 1.5), 1e-12);
  // the header and the first sub-step's line: 100 sub-steps between lines by default
  const std::string history = testsupport::read_file(dir / "sed_QS1.dat");
  ASSERT_EQ(std::count(history.begin(), history.end(), '\n'), 2) << history;
  // a label over every column: time, discharge, the total and each class's rate
  EXPECT_TRUE(history.starts_with(" Time(hours)   Discharge(cms)  Qs_tot(cms) Qs1(cms) Qs2(cms)\n")) << history;
}

// The addition records of a zone of `cells` fed by "zone.dat", edited into the sediment block
// of sed.DAT: its counts, its file among the count section's names, its records at the end.
void add_zone(RoundTripTest& test, const std::vector<int>& cells) {
  const std::string counts =
      "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,"
      "size_sediment_addition\n";
  std::string text = testsupport::read_file(test.dir / "sed.DAT");
  const std::size_t at = text.find(counts);
  ASSERT_NE(at, std::string::npos);
  const std::size_t line = at + counts.size(), end = text.find('\n', line);
  text.replace(line, end - line, "0 0 0 0 0 1 " + std::to_string(cells.size()));
  const std::string tables = "// n_tvf size_tvf n_func size_func\n";
  const std::size_t after = text.find('\n', text.find(tables) + tables.size()) + 1;
  text.insert(after, "// File Names of sediment rates in each Sediment Addition mesh zones\nzone.dat\n");
  text += "// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone\n" +
          std::to_string(cells.size()) + " zone.dat\n// Sediment Dropping Modeling: list of cell IDs\n";
  for (const int c : cells) text += " " + std::to_string(c);
  text += "\n";
  testsupport::write_file(test.dir / "sed.DAT", text);
}

TEST_F(SedimentInletCaseTest, AdditionZoneRunsToItsEnd) {
  exact::write_2dm(dir / "sed.2dm", one_inlet_reach());
  ASSERT_TRUE(run_preprocessor("sed", inlet_case_script({{"INLET-Q", "0.25 0 0 SI"}}))) << screen.str()
                                                                                               << error.str();
  // 0.5 mm and coarser half and half, 1 l/s of bed from 18 s to 36 s
  testsupport::write_file(dir / "zone.dat", "2\n0.5 4\n50 100\nSI\n0.005 0.001\n0.01 0.001\n");
  const std::vector<int> cells{41, 42, 43, 44};
  add_zone(*this, cells);
  without_bed_columns(dir / "sed.DAT");

  ASSERT_EQ(run_solver("sed", *this), 0) << screen.str();
  const sol::SedimentData& s = sol::sed;
  ASSERT_EQ(s.sed_add_zone.size(), 1u);
  EXPECT_EQ(s.sed_add_cells, cells);
  EXPECT_EQ(s.sed_add_zone[0].time_begin, 18.0);
  EXPECT_EQ(s.sed_add_zone[0].time_end, 36.0);
  const sol::OneBased<const double> VOL = sol::real_view(sol::pool.rs.VOL);
  double added = 0.0;
  for (const int c : cells) added -= VOL(c) * s.ero_dep[static_cast<std::size_t>(c - 1)];
  // the sub-steps from 19 s to 36 s add the bed; the flow moves a little of it
  EXPECT_NEAR(added, 0.001 * 18.0, 0.01 * 0.001 * 18.0);
}

}  // namespace
}  // namespace e2etest
