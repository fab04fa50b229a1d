// The temperature section: the start day and what a run without one is asked, the site,
// shade and initial-temperature files with their units and limits, the range checks and
// the refused answers with their messages and codes, and the answer echo replaying the run.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/temperature_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;
using pre::tem_param;
using sectiontest::Refusal;

// Feeds written or typed answers to pre::sec_tem and checks what lands in the global tem_param,
// the zone 1 temperature, the console text and the echoed answers. A test writes its input files
// first, then sends the answers in question order, then reads the results. Because tem_param
// outlives a run, tests that run the section more than once call SetUp again in between. An empty
// start day leads straight to the bed and initial-temperature questions, so scripts opening with
// two blank lines reach the initial temperature at once.
constexpr double feet = zan::feet_per_metre;

// The section reports a constant initial temperature through its second argument, so the fixture
// owns that variable. The lambda captures this and therefore works on the current member whenever
// a test runs the section.
struct TemSectionTest : sectiontest::SectionTest {
  double zone1_temperature = 20.0;  // the temperature of initial-condition zone 1
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_TEMPERATURE = 2;
    // The member initializer runs only once per fixture object, while tests call SetUp repeatedly.
    // Without this line the 12.5 set by one case of InitialTemperatureAnswers would still be there
    // in the next, which expects 20.
    zone1_temperature = 20.0;
    section = [this](pre::WordBuf& w) { pre::sec_tem(w, zone1_temperature); };
  }
  void input_files() const {
    file("shade.dat", "shade along the reach\nx y azi h d w\nin feet\n"
                      "328.08333333333333 656.1666666666667 90 3.2808333333333333 16.404166666666667 98.425\n"
                      "0 0 45 1 2 3\n\n");
    // After the time column there are six value columns, and each becomes a time series of its
    // own, which is why met_tvf holds six numbers.
    file("met.dat", "// time cc tair tdew pair wind solar\n// hourly\n0 0.5 20 10 1013 2 0\n24 0.2 25 12 1010 3 100\n");
    // Mixes both comment marks, an indented comment, and rows separated by blanks and by commas,
    // so the two points expected from it also cover the reader's tolerance.
    file("init.dat", "// initial temperatures\n   ! x y tem\n10 20 12.5\n-30, 40, 13.25\n");
  }
  // The input files and a boundary series registered before the section.
  void files_and_a_series() const {
    // Registering one series beforehand takes number 1, so the six meteorological series must get
    // 2 to 7. A section that assumed an empty series table would be caught.
    input_files();
    file("q.dat", "0 1\n1 2\n");
    pre::get_tvf_pre("q.dat", pre::tvf, pre::max_tvf, pre::max_tvf_points);
  }
};

// start day, site, shade, shaded water, solar in water, wind, meteorology, bed, initial
const std::string full_answers =
    "2 1 2011\n38.5 121.5 9\nshade.dat EN\n0.2 0.5\n0.4 0.25 0.27\n3e-9 1.4e-9\nmet.dat\n10 50\ninit.dat SI\n";

TEST_F(TemSectionTest, WithoutStartDay) {
  // The three blank lines answer the start day, the bed conduction and the initial temperature;
  // the site, shade, water, wind and meteorology questions are not asked.
  answer("\n\n\n");
  EXPECT_EQ(tem_param.start_day, 0.0);
  EXPECT_EQ(tem_param.LATITUDE, 38.0);
  EXPECT_EQ(tem_param.LONGITUDE, 120.0);
  EXPECT_EQ(tem_param.FOG_LIFT, 1.0);
  // These are the defaults that remain when the questions are skipped. The extinction default is
  // 0.05 itself, although a typed 0.05 is refused in RefusedAnswers.
  EXPECT_EQ((std::vector<double>{tem_param.FR_SOLAR, tem_param.FR_AIR_T, tem_param.FR_TOP, tem_param.FR_BED,
                                 tem_param.EXTINC, tem_param.AA, tem_param.BB, tem_param.BED_THK_TOP}),
            (std::vector<double>{0.2, 0.0, 0.4, 0.25, 0.05, 0.0, 0.0, 0.0}));
  EXPECT_EQ(tem_param.met_tvf, (std::array<int, 6>{}));
  EXPECT_EQ(tem_param.n_shade + tem_param.n_init_tem, 0);
  EXPECT_EQ(zone1_temperature, 20.0);
  EXPECT_FALSE(shown("RIVER-SITE-PARAMETERS"));
  EXPECT_FALSE(shown("METEROLOGICAL-DATA-INPUT"));
  EXPECT_EQ(echo(),
            "// Start MONTH DAY YEAR of Temperature Module (Empty=ZERO Solar & Atmospheric Raditions)\n   \n"
            "// BED-CONDUCTION: Bed_Thk_Top Bed_Thk_Bottom in cm (Empty=No CONDUCTION)\n   \n"
            "// Initial temperature along River (Empty = uniform or from RST\n   \n");
}

// The start day is the day of the year, counted from 1. For example March 1 is 31 + 28 + 1 = 60 in
// 2011 and 31 + 29 + 1 = 61 in the leap year 2012.
TEST_F(TemSectionTest, StartDays) {
  const struct {
    std::string date;
    double day;
  } cases[] = {
      {"1 1 2010", 1}, {"2 1 2012", 32}, {"3 1 2011", 60}, {"3 1 2012", 61}, {"12 31 2011", 365},
      {"4 1 2011", 91}, {"12 31 2012", 366},
      // century years are leap years only when they divide by 400
      {"3 1 1900", 60}, {"3 1 2000", 61},
  };
  for (const auto& c : cases) {
    SetUp();
    // With a date given the long list of questions follows: after the site line, seven blank lines
    // answer shade, shaded water, solar in water, wind, meteorology, bed and initial temperature.
    answer(c.date + "\n38 120 9\n\n\n\n\n\n\n\n");
    EXPECT_EQ(tem_param.start_day, c.day) << c.date;
    TearDown();
  }
}

TEST_F(TemSectionTest, AllQuestionsWithFiles) {
  files_and_a_series();
  answer(full_answers);
  EXPECT_EQ(tem_param.start_day, 32.0);
  EXPECT_EQ((std::vector<double>{tem_param.LATITUDE, tem_param.LONGITUDE, tem_param.FOG_LIFT}),
            (std::vector<double>{38.5, 121.5, 9.0}));
  // line 4 is the first row; EN lengths are divided by the feet per metre, AZI is not
  ASSERT_EQ(tem_param.n_shade, 2);
  // Points are stored from index 1, so shade_pt[1] is the first data row and shade_pt[2] the last
  // of the two.
  const pre::ShadePoint& p = tem_param.shade_pt[1];
  EXPECT_EQ((std::vector<double>{p.X, p.Y, p.AZI, p.H, p.D, p.W}),
            (std::vector<double>{328.08333333333333 / feet, 656.1666666666667 / feet, 90.0, 1.0,
                                 16.404166666666667 / feet, 98.425 / feet}));
  // Compared with a tolerance because the quotient may differ from 100 in its last bits; the
  // vector comparison before it can be exact since it repeats the same division.
  EXPECT_DOUBLE_EQ(p.X, 100.0);
  EXPECT_EQ(tem_param.shade_pt[2].W, 3.0 / feet);
  EXPECT_EQ((std::vector<double>{tem_param.FR_SOLAR, tem_param.FR_AIR_T, tem_param.FR_TOP, tem_param.FR_BED,
                                 tem_param.EXTINC, tem_param.AA, tem_param.BB, tem_param.BED_THK_TOP,
                                 tem_param.BED_THK_BOT}),
            (std::vector<double>{0.2, 0.5, 0.4, 0.25, 0.27, 3e-9, 1.4e-9, 10.0, 50.0}));
  // Time series numbers in column order, starting at 2 after the one registered from q.dat.
  EXPECT_EQ(tem_param.met_tvf, (std::array<int, 6>{2, 3, 4, 5, 6, 7}));
  ASSERT_EQ(tem_param.n_init_tem, 2);
  EXPECT_EQ(tem_param.init_tem_pt[2].X, -30.0);
  EXPECT_EQ(tem_param.init_tem_pt[2].TEM, 13.25);
  // Temperatures given as points leave the zone 1 value alone; only a constant answer changes it.
  EXPECT_EQ(zone1_temperature, 20.0);

  // the answer file replays the run
  const std::string echoed = echo();
  // A copy, not a reference, because the second run overwrites tem_param and the comparison needs
  // the first values.
  const pre::TemParam first = tem_param;
  SetUp();
  // The series must be registered again before the replay, or the meteorological series would not
  // get the same numbers as in the first run.
  files_and_a_series();
  answer(echoed);
  EXPECT_EQ(echo(), echoed);
  EXPECT_EQ(tem_param.met_tvf, first.met_tvf);
  EXPECT_EQ(tem_param.shade_pt[1].Y, first.shade_pt[1].Y);
}

TEST_F(TemSectionTest, InitialTemperatureAnswers) {
  const struct {
    std::string answer;
    double zone1;
    int points;
    double x;
  } cases[] = {
      {"12.5", 12.5, 0, 0.0},  // a constant for the whole domain: zone 1 only
      {"", 20.0, 0, 0.0},
      {"init.dat si", 20.0, 2, 10.0},
      {"init_feet.dat En", 20.0, 1, 10.0},
  };
  for (const auto& c : cases) {
    SetUp();
    input_files();
    file("init_feet.dat", "// x y tem in feet\n32.808333333333333 65.616666666666667 15\n");
    // The two blank lines pass the start day and the bed conduction, so the case's answer meets
    // the initial-temperature question. The cases also show that the unit word is taken in either
    // letter case.
    answer("\n\n" + c.answer + "\n");
    EXPECT_EQ(zone1_temperature, c.zone1) << c.answer;
    EXPECT_EQ(tem_param.n_init_tem, c.points) << c.answer;
    // Without points there is no first entry to compare, and the x of such a case is unused.
    if (c.points > 0) {
      EXPECT_DOUBLE_EQ(tem_param.init_tem_pt[1].X, c.x) << c.answer;
    }
  }
}

TEST_F(TemSectionTest, RefusedAnswers) {
  // The faulty files each break one rule: five values instead of six, a zero width in the second
  // row, no data rows, four values instead of three, and a second row that is too short.
  const auto files = [this] {
    pd.MOD_TEMPERATURE = 2;
    input_files();
    file("shade5.dat", "1\n2\n3\n1 2 3 4 5\n");
    file("shade_w0.dat", "1\n2\n3\n1 2 3 4 5 6\n1 2 3 4 5 0\n");
    file("shade_short.dat", "1\n2\n3\n");
    file("init4.dat", "// x y tem\n1 2 3 4\n");
    file("init_bad_row.dat", "// x y tem\n1 2 3\n1 2\n");
  };
  // The prefixes build on one another with accepted answers, so that the last line of a script is
  // the one refused. A blank line after shaded skips one more question: two of them lead to the AA
  // BB line.
  const std::string date = "1 1 2010\n";
  const std::string site = date + "38 120 9\n";
  const std::string shaded = site + "\n";
  // A row holds the script, the message, the kind of stop and, where it matters, a code. The
  // code's meaning depends on the check: the position of the bad entry in a range check (3 for
  // Extinc), the number of values found in a row (5 in shade5.dat), or the file line (5 in
  // shade_w0.dat).
  expect_refusals(
      files, {
                 {"1 1\n", "Three entries for MONTH DAY YEAR are needed", zan::Stop::answer},
                 {"13 1 2010\n", "MONTH=1 to 12 and DAY=1 to 31 are needed", zan::Stop::answer},
                 {"1 0 2010\n", "MONTH=1 to 12 and DAY=1 to 31 are needed", zan::Stop::answer},
                 {"Jan 1 2010\n", "Wrong entry for MONTH DAY YEAR!", zan::Stop::answer},
                 {date + "\n", "Three inputs are needed for LATITUDE LONGITUDE FOG_LIFT", zan::Stop::answer},
                 {date + "0 120 9\n", "0<latitude<90 is required!", zan::Stop::fatal},
                 {date + "-30 120 9\n", "0<latitude<90 is required!", zan::Stop::fatal},
                 {date + "90.5 120 9\n", "0<latitude<90 is required!", zan::Stop::fatal},
                 // a western longitude typed negative is refused, not taken as 0
                 {date + "38 -121.5 9\n", "0<longitude<360 is required!", zan::Stop::fatal},
                 {date + "38 400 9\n", "0<longitude<360 is required!", zan::Stop::fatal},
                 {date + "38 120 12.5\n", "0<fog_lift<12 is required!", zan::Stop::fatal},
                 {site + "shade.dat\n", " Wrong input for FileName of shade data", zan::Stop::fatal},
                 {site + "missing.dat SI\n", "Shade data file does not exist!", zan::Stop::fatal, 6},
                 // a missing file is reported before its unit word
                 {site + "missing.dat ENG\n", "Shade data file does not exist!", zan::Stop::fatal, 6},
                 {site + "shade.dat ENG\n", "Wrong UNIT input!", zan::Stop::answer},
                 {site + "shade5.dat SI\n", "number of data is not 6 in SHADE file", zan::Stop::fatal, 5},
                 {site + "shade_short.dat SI\n", "No data rows in SHADE file shade_short.dat", zan::Stop::fatal, 0},
                 {site + "shade_w0.dat SI\n",
                  "Stopped in sec_tem: the river width W must be above 0 in SHADE file shade_w0.dat (line 5)",
                  zan::Stop::fatal, 5},
                 {shaded + "0.2\n", "Two inputs are needed for FR_Solar FR_Air_T", zan::Stop::answer},
                 {shaded + "1.5 0\n", "0<FR_Solar<1.0 is required!", zan::Stop::fatal, 1},
                 {shaded + "0.2 -0.1\n", "0<FR_Air_T<1.0 is required!", zan::Stop::fatal, 2},
                 {shaded + "\n1.1 0.2 0.1\n", "0<FR_Top<1.0 is required!", zan::Stop::fatal, 1},
                 {shaded + "\n0.4 1.1 0.1\n", "0<FR_Bed<1.0 is required!", zan::Stop::fatal, 2},
                 {shaded + "\n0.4 0.25 0.05\n", "0.05<Extinc<1.0 is required!", zan::Stop::fatal, 3},
                 {shaded + "\n0.4 0.25 1.01\n", "0.05<Extinc<1.0 is required!", zan::Stop::fatal, 3},
                 {shaded + "\n0.4 0.25\n", "Three inputs are needed for FR_Top FR_Bed Extinc", zan::Stop::answer},
                 {shaded + "\n\n1e-8 1e-9\n", "0<AA<1.e-8 is required!", zan::Stop::fatal, 1},
                 {shaded + "\n\n3e-9 -1e-9\n", "0<BB<1.e-8 is required!", zan::Stop::fatal, 2},
                 {shaded + "\n\n3e-9\n", "Two entries are needed for AA BB", zan::Stop::answer},
                 {"\n10\n", "Two inputs are needed for THK_TOP THK_BOT", zan::Stop::answer},
                 {"\n\ninit.dat SI 3\n", " Wrong input for FileName of initial temperature data", zan::Stop::fatal},
                 {"\n\nmissing.dat SI\n", "Initial temperature data file does not exist!", zan::Stop::fatal, 6},
                 {"\n\ninit.dat feet\n", "Wrong UNIT input!", zan::Stop::answer},
                 {"\n\ninit4.dat SI\n", "number of data is not 3 in Initial Temperature file", zan::Stop::fatal, 4},
                 {"\n\ninit_bad_row.dat SI\n",
                  "Error in reading the numbers of init_bad_row.dat (line 3): fewer than 3 values", zan::Stop::fatal},
                 // a file name without its unit word is no temperature of 0 C
                 {"\n\ninit.dat\n", "Wrong entry for the initial TEMPERATURE (Celsius)!", zan::Stop::answer},
             });
}

TEST_F(TemSectionTest, AcceptedEdgesOfTheRanges) {
  input_files();
  // The messages word the limits as open, yet longitude 360, fog lift 12, fractions of 0 and 1,
  // extinction 1 and an AA of 0 are accepted. Tightening a comparison to match its message would
  // break this test.
  answer("1 1 2010\n0.5 360 12\n\n0 1\n0 1 1\n0 1e-9\n\n\n\n");
  EXPECT_EQ(tem_param.LONGITUDE, 360.0);
  EXPECT_EQ(tem_param.FR_AIR_T, 1.0);
  EXPECT_EQ(tem_param.EXTINC, 1.0);
  SetUp();
  // The lower extinction limit does exclude its own value: 0.06 passes here while 0.05 is refused.
  answer("1 1 2010\n38 120 9\n\n\n0.4 0.25 0.06\n\n\n\n\n");
  EXPECT_EQ(tem_param.EXTINC, 0.06);
}

// Point files at their limits: 10000 shade rows and 9999 initial temperatures (the count
// of the temperature block has four digits); one more stops.
TEST_F(TemSectionTest, PointLimits) {
  const auto files = [this] {
    const auto rows = [](int n, const std::string& row) {
      std::string text;
      for (int k = 0; k < n; ++k) text += row;
      return text;
    };
    // The three heading lines are not counted against the limit; the initial-temperature files
    // need no heading at all.
    file("shade_full.dat", "1\n2\n3\n" + rows(10000, "1 2 3 4 5 6\n"));
    file("shade_over.dat", "1\n2\n3\n" + rows(10001, "1 2 3 4 5 6\n"));
    file("init_full.dat", rows(9999, "1 2 3\n"));
    file("init_over.dat", rows(10000, "1 2 3\n"));
  };
  files();
  answer("1 1 2010\n38 120 9\nshade_full.dat SI\n\n\n\n\n\ninit_full.dat SI\n");
  EXPECT_EQ(tem_param.n_shade, 10000);
  EXPECT_EQ(tem_param.n_init_tem, 9999);
  // The code reported here is the maximum itself, not the number of rows in the file.
  expect_refusals(files, {{"1 1 2010\n38 120 9\nshade_over.dat SI\n", "Too many points in SHADE file; 10000 is maximum",
                           zan::Stop::fatal, 10000},
                          {"\n\ninit_over.dat SI\n", "Too many points in Initial Temperature file; 9999 is maximum",
                           zan::Stop::fatal, 9999}});
}

TEST_F(TemSectionTest, FileQuestionsOnTheKeyboard) {
  input_files();
  // On the keyboard a wrong number of entries repeats the question instead of stopping the run, so
  // the three-word line is followed by a valid one.
  type_answers("\n\nx.dat y z\ninit.dat EN\n");
  EXPECT_TRUE(shown(" Two entries, FileName UNIT, are needed! Try again."));
  EXPECT_EQ(tem_param.n_init_tem, 2);
  EXPECT_DOUBLE_EQ(tem_param.init_tem_pt[1].Y, 20.0 / feet);
  // a script that ends goes on on the keyboard, with the question's own end-of-script line
  SetUp();
  input_files();
  // The typed line has to be waiting before the script runs, because the script holds only two
  // answers and the third question then reads from the keyboard.
  type("12\n");
  answer("\n\n");
  EXPECT_TRUE(shown(" end of run.SIF reached. Start on-screen input !"));
  EXPECT_EQ(zone1_temperature, 12.0);
}

}  // namespace
