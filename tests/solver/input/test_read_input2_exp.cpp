// Rain-gauge files: the two layouts (a time column, held to the next line's time, in mm/h or
// in/h by the case's units; no time column, spread over the rain period in in/h), the files
// and lines they refuse, the line limit, missing files and the one-file-per-gauge layout that
// is not supported.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/input/read_input2_exp.hpp"
#include "solver/watershed/rain.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::write_file;

constexpr double inch_per_hour = zan::metres_per_inch / zan::seconds_per_hour;  // m/s
constexpr double mm_per_hour = 1.0 / 3600000.0;                                 // m/s

struct RainTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    open_summary();
    run.NFILE = 1;
    run.UNIT = 1;
    run.RAIN_START = 0.0;
    run.RAIN_END = 3600.0;
    case_data.rain_gauge.assign(2, sol::RainGauge{});
    case_data.rain_gauge[0].file = "rain.dat";
    case_data.rain_gauge[1].file = "other.dat";
  }
  // The intensity of gauge j (from 0) over the second that ends at t [s].
  double at(std::size_t j, double t) {
    sol::uti_intp_rain(case_data.rain_gauge, {case_data.rain_time, case_data.rain_int}, t - 1.0, t, run.RAIN_START,
                       run.RAIN_END);
    return case_data.rain_gauge[j].intensity;
  }
};

// A spread file: four lines over 900 .. 3600 s, each value standing over its quarter.
TEST_F(RainTest, IntensitiesAloneAreSpreadOverTheRainPeriod) {
  run.RAIN_START = 900.0;
  write_file(dir / "rain.dat", "// two gauges, in/h\n1.0 2.0\n0 0\n\n0.5,0.25\n3 3\n");
  sol::read_input2_exp();
  EXPECT_EQ(case_data.rain_gauge[0].np, 4);
  EXPECT_EQ(case_data.rain_gauge[1].np, 4);
  // (gauge, point), gauge fastest; each value stands at the end of its interval
  EXPECT_EQ(case_data.rain_time, (std::vector<double>{1575, 1575, 2250, 2250, 2925, 2925, 3600, 3600}));
  const std::vector<double> expected{1.0, 2.0, 0.0, 0.0, 0.5, 0.25, 3.0, 3.0};
  ASSERT_EQ(case_data.rain_int.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_DOUBLE_EQ(case_data.rain_int[i], expected[i] * inch_per_hour);
  EXPECT_NE(soltest::SolverTest::summary().find("\n ==> Start reading RAIN gauge files\n"), std::string::npos);
  EXPECT_NE(soltest::SolverTest::summary().find("lines of the intensities (in/h), spread over the rain period"),
            std::string::npos);
}

// A timed file: each line's intensities hold from its time to the next line's; none falls
// before the first time or after the last, in mm/h in an SI case and in in/h in an English
// one. With one gauge a line of two values is timed, one of one value spread.
TEST_F(RainTest, ATimeColumnHoldsEachLineToTheNext) {
  for (const int unit : {1, 2}) {
    SCOPED_TRACE(unit);
    SetUp();
    run.UNIT = unit;
    const double scale = unit == 2 ? inch_per_hour : mm_per_hour;
    write_file(dir / "rain.dat", "0.25 10 1\n0.5 20 2\n0.5 30 3\n1.0 0 0\n");
    sol::read_input2_exp();
    EXPECT_EQ(case_data.rain_gauge[0].np, 4);
    EXPECT_EQ(at(0, 0.0), 0.0);     // before the first time
    EXPECT_EQ(at(1, 900.0), 0.0);   // the step ending at the first time
    EXPECT_DOUBLE_EQ(at(0, 901.0), 10.0 * scale);
    EXPECT_DOUBLE_EQ(at(1, 1800.0), 1.0 * scale);
    EXPECT_DOUBLE_EQ(at(0, 1801.0), 30.0 * scale);  // the interval of no length holds nothing
    EXPECT_DOUBLE_EQ(at(1, 3600.0), 3.0 * scale);
    EXPECT_EQ(at(0, 3601.0), 0.0);  // after the last time
    TearDown();
  }
  SetUp();
  case_data.rain_gauge.resize(1);
  write_file(dir / "rain.dat", "0 36\n0.5 0\n");
  sol::read_input2_exp();
  EXPECT_DOUBLE_EQ(at(0, 1800.0), 36.0 * mm_per_hour);
  write_file(dir / "rain.dat", "36\n0\n");
  case_data.rain_time.clear();
  sol::read_input2_exp();
  EXPECT_DOUBLE_EQ(at(0, 1800.0), 36.0 * inch_per_hour);
}

// A file that fits neither layout, or holds what is no rain, stops naming the file, the line
// and the fault: a timed file's last data line when its times never rise.
TEST_F(RainTest, FilesThatAreNoRainStopNamingTheLine) {
  const struct {
    std::string text;
    long line;
    std::string what;
    int unit = 1;  // the case's output units: 2 English
  } rows[] = {{"", 0, "the file holds no data line"},
              {"// nothing\n\n", 0, "the file holds no data line"},
              {"1 2\n3\n", 2,
               "the line holds 1 values, the file's first data line 2 (a line of this file holds 3 values (a time and 2 "
               "intensities) or 2 (intensities alone))"},
              {"0 1 1\n1 1e300 0\n", 2,
               "the intensity 1e+300 mm/h is above 2500 mm/h, more than the heaviest rain recorded (about 1,900 mm/h "
               "over a minute)"},
              {"0 1 1\n1 99 0\n", 2,
               "the intensity 99 in/h is above 98.4 in/h (2500 mm/h), more than the heaviest rain recorded (about 1,900 "
               "mm/h over a minute)",
               2},
              {"1 2 3 4\n", 1, "the line holds 4 values; a line of this file holds 3 values (a time and 2 "
                               "intensities) or 2 (intensities alone)"},
              {"1 2\nx 3\n", 2, "\"x\" is not a finite number"},
              {"1 2\nnan 3\n", 2, "\"nan\" is not a finite number"},
              {"1 2\n3 inf\n", 2, "\"inf\" is not a finite number"},
              {"1 2\n3 -1\n", 2, "the intensity -1 is below 0"},
              {"0 1 2\n1 -0.5 2\n", 2, "the intensity -0.5 is below 0"},
              {"1 1 2\n0.5 3 4\n", 2, "the time 0.5 h goes back from 1 h on the line before"},
              {"// one line\n0 5 5\n", 2,
               "the file's only data line is timed: its rain holds until the next line's time, and there is none"},
              // a time column pasted down: the run had no rain and said nothing
              {"0 5 5\n0 0 0\n", 2,
               "the times never rise: all 2 data lines hold the time 0 h, and a line's rain holds until the next "
               "line's time, so the file gives no rain"},
              {"0.5 1 2\n// pasted\n0.5 3 4\n0.5 0 0\n", 4,
               "the times never rise: all 3 data lines hold the time 0.5 h, and a line's rain holds until the next "
               "line's time, so the file gives no rain"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    SetUp();
    run.UNIT = r.unit;
    write_file(dir / "rain.dat", r.text);
    soltest::expect_stop(sol::read_input2_exp,
                         "Stopped in read_input2_exp.f90: rain gauge file rain.dat" +
                             (r.line == 0 ? std::string() : ", line " + std::to_string(r.line)) + ": " + r.what,
                         r.line);
    TearDown();
  }
}

// Three gauges and the timed file of two (a gauge's column missing) read as the spread layout,
// with the warning on the screen and in the run summary: the rain of each gauge as read.
TEST_F(RainTest, AShapeOfTheOtherLayoutIsWarnedOf) {
  case_data.rain_gauge.assign(3, sol::RainGauge{});
  case_data.rain_gauge[0].file = "rain.dat";
  run.RAIN_END = 720.0;
  write_file(dir / "rain.dat", "0.0 50.8 25.4\n0.1 25.4 50.8\n0.2 0 0\n");
  sol::read_input2_exp();
  EXPECT_EQ(case_data.rain_gauge[0].np, 3);
  const std::string warning =
      "\n *** WARNING: rain gauge file rain.dat may be of the other layout: its first column never falls (0 to 0.2 "
      "over 3 lines), as the times of the timed layout do: is a gauge's column missing?\n"
      "     Read as the spread layout (3 intensities in in/h a line, no time), it gives the gauges 0.02, 5.08, 5.08 in "
      "of rain over the rain period 0 to 0.2 h.\n";
  EXPECT_NE(screen.str().find(warning), std::string::npos) << screen.str();
  EXPECT_NE(soltest::SolverTest::summary().find(warning), std::string::npos);
}

// A timed file written in minutes (0, 6, 20, 40 and 60 for an hour of rain) holds its first
// line from 0 to 6 h: read with the warning on the screen and in the run summary, naming its
// time range, the rain period and the share of its rain the run does not use. (The run booked
// 0.13 times the rain with status 0 and no word.)
TEST_F(RainTest, RainOutsideTheRainPeriodIsWarnedOf) {
  write_file(dir / "rain.dat", "0 10 5\n6 20 10\n20 30 15\n40 10 5\n60 0 0\n");
  sol::read_input2_exp();
  const std::string warning =
      "\n *** WARNING: rain gauge file rain.dat runs from 0 to 60 h, beyond the rain period 0 to 1 h: 99.1 % of its "
      "rain falls outside the period and is not used (are its times hours on the run's clock?)\n"
      "     Read as the timed layout (a time (h) and 2 intensities in mm/h a line), it gives the gauges 10, 5 mm of "
      "rain over the rain period 0 to 1 h.\n";
  EXPECT_NE(screen.str().find(warning), std::string::npos) << screen.str();
  EXPECT_NE(soltest::SolverTest::summary().find(warning), std::string::npos);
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
  EXPECT_NE(soltest::SolverTest::summary().find(missing + "\n"), std::string::npos);

  SetUp();
  run.NFILE = 2;
  write_file(dir / "rain.dat", "0 1\n3600 2\n7200 0\n");
  soltest::expect_stop(sol::read_input2_exp, "Not ready in read_input2_exp UNIT", 1);
  EXPECT_EQ(case_data.rain_gauge[0].np, 3);
}

}  // namespace
