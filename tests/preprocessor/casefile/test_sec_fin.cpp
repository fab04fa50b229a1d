// The output section: the format and unit words, the output variables a run can produce,
// the maxima file, the output interval or list of output times with its limit of 100, the
// control-file cards of the output times, and the gauges of a watershed coupled to a channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "preprocessor/casefile/sec_fin.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using sectiontest::Refusal;

constexpr double hour = zan::seconds_per_hour;
const std::string no_maxima = "\n";

struct SecFinTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::sec_fin;
  }
  static std::vector<std::string> headers() { return {pd.var_header.begin(), pd.var_header.begin() + pd.n_outvar}; }
};

TEST_F(SecFinTest, FormatAndUnitWords) {
  const struct {
    std::string answer;
    int IGRAPH, UNIT, stl, face;
  } cases[] = {
      {"ZAN SI", 3, 1, 0, 0},        {"XMDFC EN FACE STL", 5, 2, 1, 1}, {"TEC SI STL", 2, 1, 1, 0},
      {"xmdf si", 4, 1, 0, 0},       {"PARA english", 6, 2, 0, 0},      {"ZANC SI FACE_V", 1, 1, 0, 0},
      {"ZANC SI X STL", 1, 1, 1, 0}, {"ZANC SI X Y STL", 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    answer(c.answer + "\n" + no_maxima + "1\n");
    EXPECT_EQ(std::vector<int>({pd.IGRAPH, pd.UNIT, pd.stl_flag, pd.PRT_FaceV}),
              std::vector<int>({c.IGRAPH, c.UNIT, c.stl, c.face}))
        << c.answer;
    TearDown();
  }
  expect_refusals(
      [] {}, {
                 {"ZANC\n", "AT least two entries are needed", zan::Stop::answer},
                 {"XMDFCC SI\n", "Wrong entry! Use One Option among: XMDF XMDFC ZANC ZANN TEC PARA", zan::Stop::answer},
                 {"ZANC METRIC\n", "Wrong entry! Only SI EN should be the input", zan::Stop::answer},
             });
}

TEST_F(SecFinTest, OutputVariables) {
  // a flow run with the k-e model: positions 1 to 10 and the two turbulence positions
  pd.MOD_TURB = 3;
  pd.PRT_VSELECT[pre::entry_of(18)] = pd.PRT_VSELECT[pre::entry_of(19)] = 1;
  answer("ZANC EN\n" + no_maxima + "1\n");
  EXPECT_EQ(headers(), (std::vector<std::string>{"X_ft", "Y_ft", "Bed_Elev_ft", "Water_Elev_ft", "Water_Depth_ft",
                                                 "Vel_X_ft_p_s", "Vel_Y_ft_p_s", "Vel_Mag_ft_p_s", "Froude",
                                                 "B_Stres_lb_p_ft2", "T_KE_ft2_p_s2", "T_DR_ft2_p_s3"}));
  EXPECT_DOUBLE_EQ(pd.var_factor[9], zan::shear_stress_en_per_si);
  // a diffusive run never writes the water surface; infiltration is written when it is modelled
  SetUp();
  pd.MOD_SOLVER = 1;
  pd.MOD_INFIL = 1;
  pd.PRT_VSELECT[pre::entry_of(18)] = 1;
  answer("ZANC SI\n" + no_maxima + "1\n");
  EXPECT_EQ(headers(),
            (std::vector<std::string>{"X_meter", "Y_meter", "Bed_Elev_meter", "Water_Depth_m", "Vel_X_m_p_s",
                                      "Vel_Y_m_p_s", "Vel_Mag_m_p_s", "Froude", "B_Stress_n_p_m2", "Tot_Infil_Dep_m"}));
}

TEST_F(SecFinTest, MaximaFile) {
  answer("ZANC SI\n0 2.5\n1\n");
  EXPECT_EQ(pd.N_max, 5);
  EXPECT_DOUBLE_EQ(pd.Time_end, 2.5);
  SetUp();
  answer("ZANC SI\n\n1\n");
  EXPECT_EQ(pd.N_max, 0);
  EXPECT_NE(echo().find("// Output File _MAX.dat is requested? (empty means NO)\n\n"), std::string::npos);
  // watershed runs have no maxima file
  SetUp();
  pd.MOD_MODULE = 2;
  answer("ZANC SI\n1\n");
  EXPECT_FALSE(shown("OUTPUT-MAXIMUM-VARIABLES"));
  expect_refusals([] {},
                  {{"ZANC SI\n2\n", "Two entries are needed: Time_Start Time_End. Try again!", zan::Stop::answer}});
}

TEST_F(SecFinTest, OutputTimes) {
  std::string twenty, hundred_times;
  for (int k = 1; k <= 20; ++k) twenty += std::to_string(k) + " ";
  for (int line = 0; line < 5; ++line) hundred_times += twenty + "\n";
  const struct {
    std::string answers;
    double time_int;
    std::vector<double> times;  // empty: checked by count only
    int count;
  } cases[] = {
      {"1.5\n", 1.5 * hour, {}, 0},
      {"-1\n", -hour, {}, 0},
      {"1 2\n3 4 5\n\n", -1.0, {hour, 2 * hour, 3 * hour, 4 * hour, 5 * hour}, 5},
      {"1 2\n7\n", -1.0, {hour, 2 * hour}, 2},
      {hundred_times + "\n", -1.0, {}, 100},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string script = "ZANC SI\n" + no_maxima + c.answers;
    answer(script);
    EXPECT_DOUBLE_EQ(pd.prt.time_int, c.time_int) << c.answers;
    EXPECT_EQ(pd.prt.interval, -1) << c.answers;
    EXPECT_EQ(pd.prt.user_for_print, c.count) << c.answers;
    if (!c.times.empty()) {
      EXPECT_EQ(pd.out_times, c.times) << c.answers;
    }
    // the echo replays to the same output times
    const std::string sof = echo();
    const std::vector<double> times = pd.out_times;
    SetUp();
    answer(sof);
    EXPECT_EQ(pd.out_times, times) << sof;
    EXPECT_DOUBLE_EQ(pd.prt.time_int, c.time_int) << sof;
    TearDown();
  }
  expect_refusals([] {}, {
                             {"ZANC SI\n\n\n", "At least one entry is needed. Try again!", zan::Stop::answer},
                             {"ZANC SI\n\n" + hundred_times + "101 102\n",
                              "Maximum number of times is 100; stopped in sec_fin", zan::Stop::fatal},
                         });
}

// FULL mode: OUTPUTOPTION chooses an interval (the default), a list of times or the final
// results only; a bad option or a missing interval falls back to the final results.
TEST_F(SecFinTest, OutputTimeCards) {
  const struct {
    std::string cards;
    double time_int;
    int count;
    bool error_lines;
  } cases[] = {
      {"OUTPUTINTERVAL 0.5\n", 0.5 * hour, 0, false},
      {"OUTPUTOPTION 1\nOUTPUTINTERVAL 2\n", 2 * hour, 0, false},
      {"OUTPUTOPTION 2\nOUTPUTTIMES 1 2 3\n", -1.0, 3, false},
      {"OUTPUTOPTION 3\n", -hour, 0, false},
      {"OUTPUTOPTION 7\n", -hour, 0, true},
      {"OUTPUTOPTION 1\n", -hour, 0, true},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MODE_TYPE = 3;
    pd.MOD_MODULE = 2;  // no maxima question, which has no card
    answer("OUTPUTFORMAT TEC SI\n" + c.cards);
    EXPECT_DOUBLE_EQ(pd.prt.time_int, c.time_int) << c.cards;
    EXPECT_EQ(pd.prt.user_for_print, c.count) << c.cards;
    EXPECT_EQ(shown(" *** ERROR: Using interval = -1"), c.error_lines) << c.cards;
    TearDown();
  }
}

struct GaugeTest : SecFinTest {
  void SetUp() override {
    SecFinTest::SetUp();
    pd.MOD_MODULE = 2;
    pd.MOD_CHAN = 1;
    pd.MOD_COUP = 1;
    strip_mesh({1, 1, 1, 1, 1, 1});  // triangles along x from 0 to 3, y from 0 to 1
  }
};

TEST_F(GaugeTest, GaugesOfAWatershedChannel) {
  // a position in metres (SI, or CMS as older scripts give it) or in feet (EN, or CFS)
  answer("ZANC SI\n1\n5 CFS\n5\n1.8 0.8 CMS\n5.9055 2.6246667 CFS\n2.2 0.2 SI\n5.9055 2.6246667 en\n");
  EXPECT_EQ(pd.prt.nhydrog, 5);
  EXPECT_EQ(pd.prt.qunit, 2);
  ASSERT_EQ(pd.gauge_info.size(), 5u);
  EXPECT_EQ(pd.gauge_info[0].ICELL, 5);
  EXPECT_EQ(pd.gauge_info[1].ICELL, 4);
  EXPECT_EQ(pd.gauge_info[2].ICELL, 4) << "feet divided to metres: (1.8, 0.8)";
  EXPECT_EQ(pd.gauge_info[3].ICELL, 5);
  EXPECT_EQ(pd.gauge_info[4].ICELL, 4) << "feet divided to metres: (1.8, 0.8)";
  EXPECT_TRUE(shown("       UNIT = SI or EN for meters or feet (CMS or CFS are taken as SI or EN)"));
  EXPECT_NE(echo().find("// Watershed 1D Channel Gauge Info: Icell or X Y UNIT\n5\n1.8 0.8 CMS\n"), std::string::npos);
  expect_refusals([] {}, {
                             {"ZANC SI\n1\n3\n", "N_GAUGES UNIT are needed", zan::Stop::answer},
                             {"ZANC SI\n1\n1 LPS\n", "CMS CFS or SPEC should be the entry", zan::Stop::answer},
                             {"ZANC SI\n1\n1 CMS\n1 2\n", "1 or 3 entries are needed", zan::Stop::answer},
                             {"ZANC SI\n1\n1 CMS\n1 2 M\n", "SI or EN (or CMS or CFS) should be the entry", zan::Stop::answer},
                             {"ZANC SI\n1\n1 CMS\n1 2 ENG\n", "SI or EN (or CMS or CFS) should be the entry",
                              zan::Stop::answer},
                             {"ZANC SI\n1\n1 CMS\n90 0.5 CMS\n",
                              "Could not find a mesh cell which contains the monitoring point!", zan::Stop::fatal},
                             // a huge count asks for gauges until the answers run out
                             {"ZANC SI\n1\n2000000000 CMS\n5\n", "end of keyboard input", zan::Stop::fatal},
                         });
}

}  // namespace
