// Time-series and general function files: header and comment lines, hours to seconds,
// rows that continue or run long, the tables after several files, the limits of the sets,
// and files that are refused (missing, without data rows, with a row that is not numbers,
// with a time before the one above it).
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "preprocessor/core/time_series.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::gfunc;
using pre::pd;
using pre::tvf;
using sectiontest::SectionTest;
using testsupport::stop_of;

struct TimeSeriesTest : SectionTest {
  void read_tvf(const std::string& text) {
    file("series.dat", text);
    pre::get_tvf_pre("series.dat", tvf, pre::max_tvf, pre::max_tvf_points);
  }
};

TEST_F(TimeSeriesTest, TimeSeriesFiles) {
  const struct {
    std::string text;
    std::vector<double> times, values;
  } cases[] = {
      {"// Inflow\n! from the gauge\nCURVE Q1\n0 10\n1.5 20\n2,30\n", {0, 5400, 7200}, {10, 20, 30}},
      {"curve\n   // indented comment\n  ! note\n0.25 1.5e1\n", {900}, {15}},
      {"0 1 99\n1\n2\n", {0, zan::seconds_per_hour}, {1, 2}},  // extra numbers ignored; a row may go on on the next line
      {"0 1\n1\n", {0}, {1}},                 // a row cut short by the end of the file
      {"\n0 1\n\n2 3\n", {0, 7200}, {1, 3}},  // blank lines between rows
      {"0 1\n1 1\n1 2\n", {0, 3600, 3600}, {1, 1, 2}},  // a time given twice: a step
  };
  for (const auto& c : cases) {
    SetUp();
    read_tvf(c.text);
    EXPECT_EQ(tvf.NTVF, 1) << c.text;
    EXPECT_EQ(tvf.NTVFTB, 1);
    EXPECT_EQ(tvf.NTVFSZ, static_cast<int>(c.times.size()) + 1) << c.text;
    EXPECT_EQ(tvf.LTVF[1], (std::array<int, 4>{1, static_cast<int>(c.times.size()), 1, 1})) << c.text;
    EXPECT_EQ(std::vector<double>(tvf.TVFT.begin() + 1, tvf.TVFT.end()), c.times) << c.text;
    EXPECT_EQ(std::vector<double>(tvf.TVFY.begin() + 1, tvf.TVFY.end()), c.values) << c.text;
    EXPECT_DOUBLE_EQ(tvf.TVF_PERI[1], 0.0);
    EXPECT_TRUE(shown("\n *** TVF file is read in successfully\n"));
    EXPECT_FALSE(zan::unit_is_open(pre::unit_series));
    TearDown();
  }
}

TEST_F(TimeSeriesTest, FunctionsFollowOneAnotherInTheTables) {
  pd.line_buf = "the answer that named the file";
  read_tvf("0 1\n1 2\n");
  file("second.dat", "// second\n0 5\n2 6\n4 7\n");
  pre::get_tvf_pre("  second.dat", tvf, pre::max_tvf, pre::max_tvf_points);
  EXPECT_EQ(tvf.NTVF, 2);
  EXPECT_EQ(tvf.LTVF[2], (std::array<int, 4>{3, 3, 1, 2}));
  EXPECT_EQ(tvf.NTVFSZ, 6);
  EXPECT_DOUBLE_EQ(tvf.TVFT[5], 4 * zan::seconds_per_hour);
  EXPECT_EQ(pd.line_buf, "the answer that named the file");  // the answer stays for its echo

  // the water-quality set is a set of its own; rows of ncol numbers end with time and value
  file("wq.dat", "// a b time value\n7 8 1 2\n7 8 3 4\n");
  pre::get_tvf2("wq.dat", pre::WQ_TVF, 4, pre::max_wq_tvf, pre::max_wq_tvf_points);
  EXPECT_EQ(pre::WQ_TVF.NTVF, 1);
  EXPECT_EQ(pre::WQ_TVF.TVFT, (std::vector<double>{0, zan::seconds_per_hour, 3 * zan::seconds_per_hour}));
  EXPECT_EQ(pre::WQ_TVF.TVFY, (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(tvf.NTVF, 2);
}

TEST_F(TimeSeriesTest, RefusedTimeSeriesFiles) {
  const struct {
    std::string text;  // empty: no file
    std::string message;
    long code;
    bool name_shown;  // the stop message does not name the file: the screen and the stop's second line do
  } cases[] = {
      {"", "Time_Series data file does not exist!", 6, true},
      {"// only comments\nCURVE\n", "Time_Series data file has no data rows!", 1, true},
      {"0 1\n// a comment after the first row\n",
       "Error in reading the numbers of series.dat (line 2): a value is left out", 1, false},
      {"0 1\n1 x\n", "Error in reading the numbers of series.dat (line 2): \"x\" is not a finite number", 1, false},
      {"0 1\n1,,3\n", "Error in reading the numbers of series.dat (line 2): a value is left out", 1, false},
      {"0 1\n1 1e400\n", "Error in reading the numbers of series.dat (line 2): \"1e400\" is not a finite number", 1,
       false},
      {"-1d999 1\n", "Error in reading the numbers of series.dat (line 1): \"-1d999\" is not a finite number", 1,
       false},
      {"0 1\n0.5 NaN\n", "Error in reading the numbers of series.dat (line 2): \"NaN\" is not a finite number", 1,
       false},
      {"// hours\n0 1\n2 2\n1.5 3\n", "Time_Series data file series.dat goes back in time at line 4: 1.5 hours", 4,
       false},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_of([&] {
      if (!c.text.empty()) file("series.dat", c.text);
      pre::get_tvf_pre("series.dat", tvf, pre::max_tvf, pre::max_tvf_points);
    });
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    EXPECT_EQ(shown("\nTime Series Data File Name:series.dat\n"), c.name_shown) << c.text;
    EXPECT_EQ(stop.detail, c.name_shown ? "File name: series.dat" : "") << c.text;
    TearDown();
  }
}

TEST_F(TimeSeriesTest, LimitsOfTheSets) {
  file("one.dat", "0 1\n");
  for (int n = 1; n <= pre::max_tvf; ++n) pre::get_tvf_pre("one.dat", tvf, pre::max_tvf, pre::max_tvf_points);
  const zan::Stop stop = stop_of([&] { pre::get_tvf_pre("one.dat", tvf, pre::max_tvf, pre::max_tvf_points); });
  EXPECT_STREQ(stop.what(), "NTVF exceeds MaxTVF in get_tfv");
  EXPECT_EQ(stop.code, 101);

  // two functions of two points each: the place test runs before every read, so a set that
  // would fill its last place stops
  SetUp();
  file("three.dat", "0 1\n1 2\n2 3\n");
  pre::get_tvf_pre("three.dat", tvf, 2, 2);
  file("one.dat", "0 1\n");
  const zan::Stop full = stop_of([&] { pre::get_tvf_pre("one.dat", tvf, 2, 2); });
  EXPECT_STREQ(full.what(), "Too many points in time series file get_tvf");
  EXPECT_EQ(full.code, 1);
}

TEST_F(TimeSeriesTest, GeneralFunctionFiles) {
  file("rating.dat",
       "RATING CURVE of the exit\n// x y\n1 10\n\n! note between rows\nrating curve again\n2 20 99\n3\n30\n"
       "sedgrad\n");
  pre::get_func("rating.dat");
  EXPECT_EQ(gfunc.N_FUNC, 1);
  EXPECT_EQ(gfunc.LFUNC[1], (std::array<int, 4>{1, 3, 1, 1}));
  EXPECT_EQ(gfunc.XFUNC, (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(gfunc.YFUNC, (std::vector<double>{0, 10, 20, 30}));
  EXPECT_EQ(gfunc.POINTER_FUNC, 4);
  EXPECT_TRUE(shown("\n *** FUNCtion file is read in successfully\n"));

  file("second.dat", "RC_INLETQ\nRC-INLETQ\n5 6\n");
  pre::get_func("second.dat");
  EXPECT_EQ(gfunc.LFUNC[2], (std::array<int, 4>{4, 1, 1, 2}));
  EXPECT_EQ(gfunc.POINTER_FUNC, 5);

  const struct {
    std::function<void()> read;
    std::string message;
    long code;
  } refusals[] = {
      {[] { pre::get_func("missing.dat"); }, "General FUNCtion data file does not exist! get_func", 2},
      {[&] {
         file("empty.dat", "// nothing\nRATING\n\n");
         pre::get_func("empty.dat");
       },
       "General FUNCtion data file has no data rows! get_func", 1},
      {[&] {
         file("bad.dat", "1 2\nWEIR 3\n");
         pre::get_func("bad.dat");
       },
       "Error in reading the numbers of bad.dat (line 2): \"WEIR\" is not a finite number", 1},
      {[&] {
         gfunc.POINTER_FUNC = pre::max_func_points;
         file("two.dat", "1 2\n3 4\n");
         pre::get_func("two.dat");
       },
       "xfunc yfunc array size is exceeded in get_func", 1},
      {[&] {
         gfunc.N_FUNC = pre::max_func;
         pre::get_func("second.dat");
       },
       "n_func exceeds max_n_func in get_func", 3},
  };
  for (const auto& r : refusals) {
    SetUp();
    file("second.dat", "5 6\n");
    const zan::Stop stop = stop_of(r.read);
    EXPECT_EQ(stop.what(), r.message);
    EXPECT_EQ(stop.code, r.code) << r.message;
    TearDown();
  }
}

}  // namespace
