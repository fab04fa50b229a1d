// Maxima on the shared fixture: the window with its ends included, three steps tracked
// (a maximum reached again keeps its first time, a cell at WD_MIN exactly or inactive is not
// tracked) against golden files in SI and English units, the English file against the table
// converted by hand, a window that no step reaches, the
// densimetric Froude number and shear of a turbidity current, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/results/maxima.hpp"
#include "tests/solver/results/results_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using resultstest::ResultsTest;
using sol::case_data;
using sol::run;
using soltest::read_file;

struct MaximaTest : ResultsTest {
  void SetUp() override {
    ResultsTest::SetUp();
    sol::reset_maxima();
    run.N_max = sol::n_maxima;
    case_data.Time_start = 3600.0;
    case_data.Time_end = 7200.0;
    sol::maxima_init(run.NCELL);
  }
  void track(double TIME) {
    run.TIME = TIME;
    const sol::RealSlices& rs = sol::pool.rs;
    sol::track_maxima(cell_type(), field(rs.WSE), field(rs.WD), field(rs.U), field(rs.V), field(rs.N_MANN));
  }
  // The fixture's state at 1 h; at 1.5 h cell 1 higher and slower, cell 2 the same again,
  // inactive cell 4 deep; at 2 h cell 3 wet.
  void three_steps() {
    const sol::RealSlices& rs = sol::pool.rs;
    track(3600.0);
    set(rs.WD, {1.5, 0.04, 0.001, 0.5});
    set(rs.WSE, {1.5, 0.29, 0.251, 0.5});
    set(rs.U, {0.3, 0.3, 0.2, 1.0});
    set(rs.V, {0.4, 0.4, 0.1, 0.0});
    track(5400.0);
    set(rs.WD, {1.5, 0.04, 0.2, 0.5});
    set(rs.WSE, {1.5, 0.29, 0.45, 0.5});
    set(rs.U, {0.3, 0.3, 0.1, 1.0});
    set(rs.V, {0.4, 0.4, 0.0, 0.0});
    cell_type()(3) = 1;
    track(7200.0);
  }
  std::string written() {
    const sol::RealSlices& rs = sol::pool.rs;
    sol::output_max(field(rs.CELL_X), field(rs.CELL_Y));
    return read_file(dir / "case_MAX.dat");
  }
  static std::vector<double> column(int j) {
    const std::span<double> c = sol::maxima_column(j);
    return {c.begin(), c.end()};
  }
};

TEST_F(MaximaTest, WindowIncludesBothEnds) {
  for (const auto& [TIME, inside] : std::vector<std::pair<double, bool>>{
           {3599.9, false}, {3600.0, true}, {5000.0, true}, {7200.0, true}, {7200.1, false}})
    EXPECT_EQ(sol::in_maxima_window(TIME), inside) << TIME;
  run.N_max = 0;
  EXPECT_FALSE(sol::in_maxima_window(5000.0));
}

TEST_F(MaximaTest, TrackedStepsGoldenFiles) {
  three_steps();
  const double h = zan::seconds_per_hour;
  EXPECT_EQ(column(1), (std::vector<double>{1.5, 0.29, 0.45, -999.0}));
  EXPECT_EQ(column(6), (std::vector<double>{1.5 * h, 1.0 * h, 2.0 * h, sol::maxima_time_unset}));
  EXPECT_EQ(column(8), (std::vector<double>{1.0 * h, 1.0 * h, 2.0 * h, sol::maxima_time_unset}));  // speed
  EXPECT_DOUBLE_EQ(column(4)[0], 1.0 / std::sqrt(9.807 * 1.25));
  // the shear takes the depth to the single-precision third
  EXPECT_DOUBLE_EQ(column(5)[1],
                   1000.0 * 9.807 * 0.03 * 0.03 * 0.25 / std::pow(0.04, static_cast<double>(1.0f / 3.0f)));
  EXPECT_EQ(written(), read_file(soltest::fixture("results/case_MAX_si.dat")));
  run.UNIT = 2;
  EXPECT_EQ(written(), read_file(soltest::fixture("results/case_MAX_en.dat")));
}

// The English file against the table converted by hand: coordinates, levels, depths and
// speeds in feet, the Froude number as it is, the shear in lb/ft2, the times in hours; the
// water surface of a cell never wet is the null value -999 in any unit.
TEST_F(MaximaTest, EnglishFileAgainstTheTableConvertedByHand) {
  three_steps();
  run.UNIT = 2;
  std::istringstream text(written());
  std::string line;
  std::getline(text, line);  // the header
  const double ft = 3.2808333333333333, lb_ft2 = 0.02088621774532139, h = 3600.0;
  const double factor[10] = {ft, ft, ft, 1.0, lb_ft2, 1 / h, 1 / h, 1 / h, 1 / h, 1 / h};
  const sol::RealSlices& rs = sol::pool.rs;
  for (int c = 1; c <= 4; ++c) {
    ASSERT_TRUE(std::getline(text, line)) << c;
    std::istringstream numbers(line);
    std::vector<double> got{std::istream_iterator<double>(numbers), std::istream_iterator<double>()};
    ASSERT_EQ(got.size(), 12u) << line;
    std::vector<double> expected{field(rs.CELL_X)(c) * ft, field(rs.CELL_Y)(c) * ft};
    for (int j = 1; j <= (c == 4 ? 5 : 10); ++j)  // cell 4's times are never set
      expected.push_back(c == 4 && j == 1 ? -999.0 : column(j)[static_cast<std::size_t>(c - 1)] * factor[j - 1]);
    for (std::size_t k = 0; k < expected.size(); ++k)
      EXPECT_NEAR(got[k], expected[k], 6e-7 * std::abs(expected[k])) << "cell " << c << " value " << k + 1;
  }
}

// The table exists before the time loop: a window no step reaches still gives a line per
// cell, with -999 for the water surface and every time, in either unit.
TEST_F(MaximaTest, WindowNoStepReaches) {
  for (const int unit : {0, 2}) {
    run.UNIT = unit;
    const std::string text = written();
    const double ft = unit == 2 ? zan::feet_per_metre : 1.0;
    std::string expected = text.substr(0, text.find('\n') + 1);
    for (int c = 1; c <= 4; ++c) {
      std::string line =
          zan::fmt_E((c - 0.5) * ft, 18, 8, 0, 1) + zan::fmt_E(0.5 * ft, 18, 8, 0, 1) + zan::fmt_E(-999.0, 16, 6, 0, 1);
      for (int j = 2; j <= 5; ++j) line += zan::fmt_E(0.0, 16, 6, 0, 1);
      for (int j = 1; j <= 5; ++j) line += zan::fmt_E(-999.0, 16, 6, 0, 1);
      expected += line + "\n";
    }
    EXPECT_EQ(text, expected) << "UNIT " << unit;
  }
}

TEST_F(MaximaTest, TurbidityCurrent) {
  run.MOD_TURBIDITY = 1;
  soltest::expect_stop([&] { track(3600.0); }, "Not ready in track_maxima turbidity current", 1);
  const std::vector<double> conc{0.01, 0.0, 0.0, 0.0};
  const sol::TurbidityGravity turbidity{sol::OneBased<const double>(std::span<const double>(conc)), 16.0};
  const sol::RealSlices& rs = sol::pool.rs;
  run.TIME = 3600.0;
  sol::track_maxima(cell_type(), field(rs.WSE), field(rs.WD), field(rs.U), field(rs.V), field(rs.N_MANN), turbidity);
  EXPECT_DOUBLE_EQ(column(4)[0], 1.0 / std::sqrt(0.01 * 16.0 * 1.25));
  EXPECT_DOUBLE_EQ(column(5)[0], 1000.0 * 0.025);
  EXPECT_DOUBLE_EQ(column(4)[1], 0.5 / std::sqrt(1e-20));  // no suspended load: the floor of g' h
}

TEST_F(MaximaTest, FileThatCannotBeOpened) {
  fs::create_directory(dir / "case_MAX.dat");
  soltest::expect_stop([&] { written(); }, "\n *** ERROR: unable to open output file _MAX.dat");
  EXPECT_NE(summary().find(" *** ERROR: unable to open output file _MAX.dat"), std::string::npos);
}

}  // namespace
