// Rain-gauge files: one file for all gauges spread over the rain period in m/s, lines that
// go on over the next, empty files, lines that do not read, the line limit, missing files and
// the one-file-per-gauge layout that is not supported.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2_exp.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

constexpr double inch_per_hour = zan::metres_per_inch / zan::seconds_per_hour;  // m/s

struct RainTest : SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    open_summary();
    run.NFILE = 1;
    run.RAIN_START = 0.0;
    run.RAIN_END = 3600.0;
    case_data.rain_gauge.assign(2, sol::RainGauge{});
    case_data.rain_gauge[0].file = "rain.dat";
    case_data.rain_gauge[1].file = "other.dat";
  }
};

TEST_F(RainTest, OneFileForAllGaugesIsSpreadOverTheRainPeriod) {
  run.RAIN_START = 900.0;
  // the third record runs over two lines
  write_file(dir / "rain.dat", "1.0 2.0\n0 0\n0.5\n  0.25\n\n3,3\n\n");
  sol::read_input2_exp();
  EXPECT_EQ(case_data.rain_gauge[0].np, 4);
  EXPECT_EQ(case_data.rain_gauge[1].np, 4);
  // (gauge, point), gauge fastest; each value stands at the end of its interval
  EXPECT_EQ(case_data.rain_time, (std::vector<double>{1575, 1575, 2250, 2250, 2925, 2925, 3600, 3600}));
  const std::vector<double> expected{1.0, 2.0, 0.0, 0.0, 0.5, 0.25, 3.0, 3.0};
  ASSERT_EQ(case_data.rain_int.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_DOUBLE_EQ(case_data.rain_int[i], expected[i] * inch_per_hour);
  EXPECT_NE(summary().find("\n ==> Start reading RAIN gauge files\n"), std::string::npos);
  EXPECT_FALSE(zan::unit_is_open(sol::unit_rain));
}

TEST_F(RainTest, AnEmptyFileGivesNoPoints) {
  case_data.rain_gauge[0].file = "   rain.dat";
  write_file(dir / "rain.dat", "");
  sol::read_input2_exp();
  EXPECT_EQ(case_data.rain_gauge[1].np, 0);
  EXPECT_TRUE(case_data.rain_time.empty());
}

// A line that does not read never counts as data; the value refused is named.
TEST_F(RainTest, LinesThatDoNotReadStopNamingTheLineAndTheValue) {
  const std::string ends = "the file ends before every gauge has its value";
  const struct {
    std::string text;
    long line;
    std::string what;
  } rows[] = {{"1 2\nx 3\n4 5\n", 2, "\"x\" is not a finite number"},
              {"1 2\n3\n", 2, ends},
              {"1 2\n\n3 4 5\n1 *\n", 4, "\"*\" is not a finite number"},
              {"1 2\nnan 3\n", 2, "\"nan\" is not a finite number"},
              {"1 2\n3 -1e400\n", 2, "\"-1e400\" is not a finite number"}};
  for (const auto& r : rows) {
    SetUp();
    write_file(dir / "rain.dat", r.text);
    soltest::expect_stop(sol::read_input2_exp,
                         "Stopped in read_input2_exp.f90: rain gauge file rain.dat does not read at line " +
                             std::to_string(r.line) + ": " + r.what,
                         r.line);
    TearDown();
  }
}

TEST_F(RainTest, AMillionLinesAreTooMany) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "1 2\n";
  write_file(dir / "rain.dat", text);
  soltest::expect_stop(sol::read_input2_exp,
                       "\n *** Error message from read_rain:\n"
                       "     Too many data points in rain gauge file:rain.dat" +
                           std::string(36, ' ') + "\n     Maximum allowed is one million points");
  EXPECT_EQ(screen.str(), "");
  SetUp();
  text.resize(text.size() - 4);  // 999,999 lines
  write_file(dir / "rain.dat", text);
  sol::read_input2_exp();
  EXPECT_EQ(case_data.rain_gauge[0].np, 999999);
}

TEST_F(RainTest, MissingFilesAndOneFilePerGauge) {
  const std::string missing = "\n *** ERROR: rain gauge file does not exist named:rain.dat" + std::string(36, ' ');
  soltest::expect_stop(sol::read_input2_exp, missing);
  EXPECT_EQ(screen.str(), missing + "\n");
  EXPECT_NE(summary().find(missing + "\n"), std::string::npos);

  SetUp();
  run.NFILE = 2;
  write_file(dir / "rain.dat", "0 1\n3600 2\n7200 0\n");
  soltest::expect_stop(sol::read_input2_exp, "Not ready in read_input2_exp UNIT", 1);
  EXPECT_EQ(case_data.rain_gauge[0].np, 3);
}

}  // namespace
