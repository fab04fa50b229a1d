// The meteorological data file of both modules: its two layouts and their conversions, the
// six series in the table of the run's module numbered after the series before them, the
// empty answer, the refused answers and files, and the room of the tables.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;
using pre::tem_param;
using pre::wq;
using sectiontest::Refusal;

const std::string met_rows = "0 0.5 20 10 1013 2 0\n24 0.2 25 12 1010 3 100\n";
const double kcal_100 = 100.0 * zan::joules_per_kilocalorie / zan::seconds_per_hour;  // 116.222... W/m2

struct MeteoTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::rd_meteo_input;
    file("met.dat", "// time cc tair tdew pair wind solar\n  // indented comment\n" + met_rows);
  }
  static void temperature_run() { pd.MOD_TEMPERATURE = 2; }
  static void wq_run() { pd.mod_WQ = 1; }
  // Points (time, value) of function `id` of `set`.
  static std::vector<std::pair<double, double>> points(const pre::TvfSet& set, int id) {
    std::vector<std::pair<double, double>> p;
    const auto& e = set.LTVF[static_cast<std::size_t>(id)];
    for (int k = e[0]; k < e[0] + e[1]; ++k) p.emplace_back(set.TVFT[k], set.TVFY[k]);
    return p;
  }
};

TEST_F(MeteoTest, BothLayouts) {
  const struct {
    bool temperature;
    std::string answer;
    int option;
    double solar;  // SOLAR of the second row as stored [W/m2]
    const char* layout_line;
  } cases[] = {
      // the temperature module reads dew point, mb and kcal/m2/hr (an OPTION only sets it)
      {true, "met.dat", 1, kcal_100, "        SOLAR: Measured Solar Flux in kcal/m2/hr"},
      {true, "met.dat 2", 2, kcal_100, "        SOLAR: Measured Solar Flux in kcal/m2/hr"},
      // water quality: OPTION 1 (the default) vapour pressure, atm and W/m2; OPTION 2 as above
      {false, "met.dat", 1, 100.0, "        SOLAR: Measured Solar Flux in W/m2)"},
      {false, "met.dat 1", 1, 100.0, "        VPAIR: Vapor Pressure of Air at Saturation (mb)"},
      {false, "met.dat 2", 2, kcal_100, "        TDEW : Dew Point Air temperature in Celsius"},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.temperature)
      temperature_run();
    else
      wq_run();
    answer(c.answer + "\n");
    const pre::TvfSet& used = c.temperature ? pre::tvf : pre::WQ_TVF;
    const pre::TvfSet& other = c.temperature ? pre::WQ_TVF : pre::tvf;
    EXPECT_EQ(used.NTVF, 6) << c.answer;
    EXPECT_EQ(other.NTVF, 0) << c.answer;
    EXPECT_EQ(wq.met_option, c.option) << c.answer;
    EXPECT_EQ(wq.met_file, "met.dat") << c.answer;
    EXPECT_EQ(tem_param.met_tvf, (std::array<int, 6>{1, 2, 3, 4, 5, 6})) << c.answer;
    // TIME in seconds; CC TAIR TDEW PAIR WIND as read
    EXPECT_EQ(points(used, 1), (std::vector<std::pair<double, double>>{{0.0, 0.5}, {86400.0, 0.2}})) << c.answer;
    EXPECT_EQ(points(used, 4), (std::vector<std::pair<double, double>>{{0.0, 1013.0}, {86400.0, 1010.0}}));
    EXPECT_EQ(points(used, 6)[1].second, c.solar) << c.answer;
    EXPECT_TRUE(shown(c.layout_line)) << c.answer;
    EXPECT_EQ(echo(), "// Meterological data file name\n" + c.answer + "\n");
    TearDown();
  }
}

// Six consecutive numbers after the series registered before, sharing one time axis.
TEST_F(MeteoTest, SeriesFollowThoseBefore) {
  temperature_run();
  file("q.dat", "0 1\n1 2\n2 3\n3 4\n4 5\n");
  file("w.dat", "0 1\n1 2\n2 3\n3 4\n4 5\n");
  file("met5.dat", "0 1 2 3 4 5 6\n1 1 2 3 4 5 6\n2 1 2 3 4 5 6\n3 1 2 3 4 5 6\n4 1 2 3 4 5 6\n");
  pre::get_tvf_pre("q.dat", pre::tvf, pre::max_tvf, pre::max_tvf_points);
  pre::get_tvf_pre("w.dat", pre::tvf, pre::max_tvf, pre::max_tvf_points);
  answer("met5.dat\n");
  EXPECT_EQ(tem_param.met_tvf, (std::array<int, 6>{3, 4, 5, 6, 7, 8}));
  // function 3 starts at point 11, after the ten points of the two before
  EXPECT_EQ(pre::tvf.LTVF[3], (std::array<int, 4>{11, 5, 1, 3}));
  EXPECT_EQ(pre::tvf.LTVF[8], (std::array<int, 4>{36, 5, 1, 8}));
  EXPECT_EQ(pre::tvf.NTVFSZ, 41);
  EXPECT_EQ(pre::tvf.NTVFTB, 8);
  EXPECT_EQ(pre::tvf.TVFT[11], 0.0);
  EXPECT_EQ(pre::tvf.TVFY[35], 5.0);
  EXPECT_EQ(pre::tvf.TVFY[36], 6.0 * zan::joules_per_kilocalorie / zan::seconds_per_hour);
  EXPECT_EQ(pre::tvf.TVF_PERI.size(), 9u);
}

TEST_F(MeteoTest, EmptyAnswer) {
  wq_run();
  tem_param.met_tvf = {1, 2, 3, 4, 5, 6};
  answer("\n");
  EXPECT_EQ(wq.met_file, "NO_USE");
  EXPECT_EQ(wq.met_option, 1);
  EXPECT_EQ(tem_param.met_tvf, (std::array<int, 6>{}));
  EXPECT_EQ(pre::WQ_TVF.NTVF, 0);
  EXPECT_EQ(echo(), "// Meteorological data (empty=not supplied as they are not used)\n   \n");
}

TEST_F(MeteoTest, RefusedAnswersAndFiles) {
  const auto files = [this] {
    temperature_run();
    file("blank.dat", "// comments\n// and an empty line\n\n0 1 2 3 4 5 6\n");
    file("bang.dat", "! a note\n0 1 2 3 4 5 6\n");
    file("six.dat", "// six columns\n0 1 2 3 4 5\n");
    file("one_row.dat", "// one row\n0 1 2 3 4 5 6\n");
    file("comments.dat", "// comments only\n");
    file("short_row.dat", "0 1 2 3 4 5 6\n1 1 2 3 4 5\n2 1 2 3 4 5 6\n");
    file("long_row.dat", "0 1 2 3 4 5 6\n1 1 2 3 4 5 6 7\n");
    file("bad_row.dat", "0 1 2 3 4 5 6\n1 1 2 3 x 5 6\n");
  };
  expect_refusals(
      files,
      {
          {"met.dat 1 2\n", " Wrong input for FileName of meterological data", zan::Stop::fatal, 3},
          {"met.dat 3\n", " Wrong [OPTION] input", zan::Stop::fatal, 3},
          {"met.dat x\n", " Wrong [OPTION] input", zan::Stop::fatal, 0},
          {"missing.dat\n", "Meterological data file does not exist!", zan::Stop::fatal, 6},
          // the frame names the file and the line of the first data row
          {"blank.dat\n", "number of data is not 7 in Meterological Data file", zan::Stop::fatal, 0,
           "line 3 of blank.dat"},
          {"bang.dat\n", "number of data is not 7 in Meterological Data file", zan::Stop::fatal, 0, "line 1 of bang.dat"},
          {"six.dat\n", "number of data is not 7 in Meterological Data file", zan::Stop::fatal, 6, "line 2 of six.dat"},
          {"comments.dat\n", "No data row in Meterological Data file comments.dat", zan::Stop::fatal, 0},
          // every series needs two points to be interpolated
          {"one_row.dat\n", "Meterological data file one_row.dat needs at least two data rows", zan::Stop::fatal, 1},
          // a row is one line: a short row does not borrow the values of the next
          {"short_row.dat\n", "Error in reading the numbers of short_row.dat (line 2): fewer than 7 values",
           zan::Stop::fatal},
          {"long_row.dat\n", "Error in reading the numbers of long_row.dat (line 2): more than 7 values",
           zan::Stop::fatal},
          {"bad_row.dat\n", "Error in reading the numbers of bad_row.dat (line 2): \"x\" is not a finite number",
           zan::Stop::fatal},
      });
}

// Values the air cannot hold stop the run naming the file, the line and the value, in both
// layouts (the dew point only where the fourth column is one); a file in Fahrenheit is one of
// them, and air warmer than 45 C is warned of once, the file taken.
TEST_F(MeteoTest, ValuesNoAirHolds) {
  const std::string first = "// time cc tair tdew pair wind solar\n0 0.5 20 10 1013 2 0\n";
  const auto files = [this, &first] {
    temperature_run();
    file("solar.dat", first + "24 0.2 25 12 1010 3 -100\n");
    file("fahrenheit.dat", "0 0.5 68 50 1013 2 0\n24 0.2 77 54 1010 3 100\n");
    file("dew.dat", first + "24 0.2 25 -75 1010 3 100\n");
    file("cloud.dat", first + "24 1.5 25 12 1010 3 100\n");
    file("frost.dat", first + "24 0.2 -80 -85 1010 3 100\n");
  };
  expect_refusals(
      files,
      {
          {"solar.dat\n", "Meterological data file solar.dat (line 3): the solar radiation -100 is negative",
           zan::Stop::fatal, 3},
          {"fahrenheit.dat\n",
           "Meterological data file fahrenheit.dat (line 1): the air temperature 68 C is beyond what the air holds "
           "(-70 to 60 C); the file gives temperatures in Celsius",
           zan::Stop::fatal, 1},
          {"dew.dat\n",
           "Meterological data file dew.dat (line 3): the dew-point temperature -75 C is beyond what the air holds "
           "(-70 to 60 C); the file gives temperatures in Celsius",
           zan::Stop::fatal, 3},
          {"cloud.dat\n", "Meterological data file cloud.dat (line 3): the cloud cover 1.5 lies outside 0 to 1",
           zan::Stop::fatal, 3},
          {"frost.dat\n",
           "Meterological data file frost.dat (line 3): the air temperature -80 C is beyond what the air holds "
           "(-70 to 60 C); the file gives temperatures in Celsius",
           zan::Stop::fatal, 3},
      });

  // the fourth column of the water-quality layout is a vapour pressure, not a dew point
  SetUp();
  wq_run();
  file("vapour.dat", first + "24 0.2 25 80 1.0 3 100\n");
  answer("vapour.dat\n");
  EXPECT_EQ(pre::WQ_TVF.NTVF, 6);

  SetUp();
  temperature_run();
  file("hot.dat", first + "24 0.2 50 12 1010 3 100\n48 0.2 52 12 1010 3 100\n");
  answer("hot.dat\n");
  EXPECT_EQ(pre::tvf.NTVF, 6);
  EXPECT_TRUE(shown(" *** WARNING: Meterological data file hot.dat (line 3): the air temperature 50 C is above 45 C; "
                    "is the file in Fahrenheit?"));
  EXPECT_FALSE(shown(" *** WARNING: Meterological data file hot.dat (line 4): the air temperature 52 C is above 45 C; "
                     "is the file in Fahrenheit?"));
}

TEST_F(MeteoTest, KeyboardRetries) {
  wq_run();
  type_answers("met.dat 1 2\nmet.dat 5\nmet.dat 2\n");
  EXPECT_TRUE(shown(" 1 or 2 entry, FileName [OPTION], is needed! Try again."));
  EXPECT_TRUE(shown(" 1 or 2 should be the input for [OPTION]! Try again."));
  EXPECT_EQ(wq.met_option, 2);
  EXPECT_EQ(echo(), "// Meterological data file name\nmet.dat 2\n");
}

TEST_F(MeteoTest, RoomOfTheTables) {
  // 95 functions before: the sixth new one would be the 101st
  temperature_run();
  for (int k = 1; k <= 95; ++k) {
    ++pre::tvf.NTVF;
    pre::tvf.LTVF.push_back({pre::tvf.NTVFSZ, 0, 1, k});
    pre::tvf.TVF_PERI.push_back(0.0);
  }
  zan::Stop stop = stop_answering("met.dat\n");
  EXPECT_STREQ(stop.what(), "NTVF exceeds MaxTVF in sec_tem");
  EXPECT_EQ(stop.code, 101);

  // points: the six series must fit the points left in the water-quality tables
  SetUp();
  wq_run();
  pre::WQ_TVF.NTVFSZ = pre::max_wq_tvf * pre::max_wq_tvf_points - 10;  // 11 places left
  stop = stop_answering("met.dat\n");
  EXPECT_STREQ(stop.what(), "Too many points in METEOROLOGICAL DATA file: its six series exceed the time-value tables");
  SetUp();
  wq_run();
  pre::WQ_TVF.NTVFSZ = pre::max_wq_tvf * pre::max_wq_tvf_points - 11;  // 12 places left: room for 6 x 2 points
  answer("met.dat\n");
  EXPECT_EQ(pre::WQ_TVF.NTVF, 6);
}

}  // namespace
