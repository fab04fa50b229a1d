// The value cards of flow boundaries: discharges, weirs and special exits with their unit
// conversions, time series and rating curves with the conversion of their units and time
// words, the normal-depth and RIO exits, and the cards that are refused or stop the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/core/time_series.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::nodestrings;
using boundarytest::values;
using pre::bnd;
using pre::msh;
using pre::pd;

using boundarytest::feet;
using boundarytest::cfs;
constexpr double weir_feet = zan::metres_per_foot;

// A 21 x 1 channel; nodestring k is the k-th segment of its bottom edge.
struct ValueCardTest : BoundaryTest {
  void prepare() {
    grid(21, 1);
    std::vector<std::vector<int>> strings;
    for (int i = 1; i <= 21; ++i) strings.push_back({i, i + 1});
    nodestrings(strings);
  }
  // The answers for nodestring 1, every other nodestring a wall.
  void answer_first(const std::string& answers) {
    prepare();
    std::string rest;
    for (int k = 2; k <= 21; ++k) rest += "WALL\n";
    answer(answers + rest);
  }
  // Points (x, y) of the last time-value function or general function.
  static std::vector<std::pair<double, double>> series() {
    std::vector<std::pair<double, double>> p;
    const auto& e = pre::tvf.LTVF[pre::tvf.NTVF];
    for (int k = e[0]; k < e[0] + e[1]; ++k) p.emplace_back(pre::tvf.TVFT[k], pre::tvf.TVFY[k]);
    return p;
  }
  static std::vector<std::pair<double, double>> function() {
    std::vector<std::pair<double, double>> p;
    const auto& e = pre::gfunc.LFUNC[pre::gfunc.N_FUNC];
    for (int k = e[0]; k < e[0] + e[1]; ++k) p.emplace_back(pre::gfunc.XFUNC[k], pre::gfunc.YFUNC[k]);
    return p;
  }
  void data_files() const {
    file("q.dat", "// time (h) discharge\n0 10\n1 -20\n");
    file("w.dat", "// time water surface\n0 3.2808333333333333\n2 6.5616666666666666\n");
    file("rc.dat", "RATING_CURVE\n// Q W\n0 3.2808333333333333\n35.31445483391204 6.5616666666666666\n");
    file("rc3.dat", "RC_INLETQ 3\n0 1\n10 2\n");
    file("wq.dat", "// WSE Q\n1 10\n2 20\n");
  }
};

void expect_points(const std::vector<std::pair<double, double>>& got,
                   const std::vector<std::pair<double, double>>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_NEAR(got[k].first, want[k].first, 1e-9 * (1 + std::abs(want[k].first))) << what << " point " << k;
    EXPECT_NEAR(got[k].second, want[k].second, 1e-12 * (1 + std::abs(want[k].second))) << what << " point " << k;
  }
}

TEST_F(ValueCardTest, DischargesAndWeirs) {
  const struct {
    std::string answers;
    double Q;
    int v_dist, weir;
    double ZC, LW, CW;
  } cases[] = {
      {"INLET-Q\n100 EN\n", 100 / cfs, 3, 0, 0, 0, 0},
      {"INLET-Q\n100 ENDAY\n", 100, 3, 0, 0, 0, 0},  // a constant is converted under EN alone
      {"INLET-Q\n-100 SI\n", -100, 3, 0, 0, 0, 0},  // a withdrawal, as in an inlet's series
      {"INOUT-Q\n-100 SI\n", -100, 3, 0, 0, 0, 0},
      {"INLET-Q\n5 SI Q\n", 5, 2, 0, 0, 0, 0},
      {"EXIT-Q\nDISCHARGE 50 SI\n", -50, 3, 0, 0, 0, 0},
      {"EXIT-Q\nDISCHARGE 50 SI V\n", -50, 1, 0, 0, 0, 0},
      {"EXIT-Q\nWEIR 100 20 0.5 EN HEAD\n", 0, 3, 1, 100 * weir_feet, 20 * weir_feet, 0.5},
      {"EXIT-Q\nWEIR 100 20 0.5 SI\n", 0, 3, -1, 100, 20, 0.5},
      {"INLET-SC\n10 2 EN\n", 10 / cfs, 3, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    answer_first(c.answers);
    ASSERT_EQ(bnd.N_inletQ, 1) << c.answers;
    const pre::InletQ& q = bnd.INLET_Q[1];
    EXPECT_DOUBLE_EQ(q.Q, c.Q) << c.answers;
    EXPECT_EQ(q.v_dist, c.v_dist) << c.answers;
    EXPECT_EQ(q.weir, c.weir) << c.answers;
    EXPECT_DOUBLE_EQ(q.ZC, c.ZC) << c.answers;
    EXPECT_DOUBLE_EQ(q.LW, c.LW) << c.answers;
    EXPECT_DOUBLE_EQ(q.CW, c.CW) << c.answers;
    EXPECT_EQ(bnd.inlet_of_id[1], 1);
    TearDown();
  }
  // the supercritical inlet's water surface goes to its faces' values
  SetUp();
  answer_first("INLET-SC\n10 2 EN\n");
  EXPECT_DOUBLE_EQ(values(1)[0], 2 / feet);
  EXPECT_EQ(msh.LBND[1].Itype, 5);
}

TEST_F(ValueCardTest, SeriesAndRatingCurves) {
  const double h = zan::seconds_per_hour;
  const struct {
    std::string answers;
    bool rating;  // a general function, else a time-value function
    std::vector<std::pair<double, double>> points;
    int IVAR;  // the water-surface entry; 0: none
  } cases[] = {
      {"INLET-Q\nq.dat SI\n", false, {{0, 10}, {h, -20}}, 0},
      {"INLET-Q\nq.dat ENDAY\n", false, {{0, 10 / cfs}, {24 * h, -20 / cfs}}, 0},
      {"EXIT-Q\nDISCHARGE q.dat SI\n", false, {{0, -10}, {h, -20}}, 0},
      {"EXIT-H\nw.dat EN\n", false, {{0, 1}, {2 * h, 2}}, -999},
      // ENDAY and ENS water-surface series are in feet like EN ones, with their own time unit
      {"EXIT-H\nw.dat ENDAY\n", false, {{0, 1}, {48 * h, 2}}, -999},
      {"EXIT-H\nw.dat ENS\n", false, {{0, 1}, {2, 2}}, -999},
      {"EXIT-H\nw.dat SIS\n", false, {{0, feet}, {2, 2 * feet}}, -999},
      {"EXIT-H\nw.dat SIDAY\n", false, {{0, feet}, {48 * h, 2 * feet}}, -999},
      {"EXIT-H\nrc.dat EN\n", true, {{0, 1}, {1, 2}}, -1},
      {"EXIT-H\nrc3.dat SI\n", true, {{0, 1}, {10, 2}}, -1},
      {"EXIT-Q\nRATING wq.dat EN\n", true, {{1 / feet, -10 / cfs}, {2 / feet, -20 / cfs}}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    data_files();
    answer_first(c.answers);
    expect_points(c.rating ? function() : series(), c.points, c.answers);
    EXPECT_EQ(bnd.N_tdbc, c.IVAR == 0 ? 0 : 1) << c.answers;
    if (c.IVAR != 0) {
      EXPECT_EQ(bnd.Ltdbc[1].IVAR, c.IVAR) << c.answers;
      EXPECT_EQ(bnd.Ltdbc[1].IDBD, 1);
      EXPECT_EQ(bnd.Ltdbc[1].ID_TVF, 1);
      EXPECT_DOUBLE_EQ(values(1)[0], 0.0) << "a water surface from a file is 0 on the faces";
    }
    TearDown();
  }
  // a rating curve's monitor line; the discharge series of a quasi-unsteady run
  SetUp();
  data_files();
  answer_first("EXIT-Q\nRATING wq.dat SI 7\n");
  EXPECT_EQ(bnd.INLET_Q[1].ID_monitor, 7);
  EXPECT_EQ(bnd.INLET_Q[1].ID_FUNC, 1);
  EXPECT_EQ(bnd.INLET_Q[1].ID_TS_Q, 0);
  SetUp();
  data_files();
  pd.quasi_uns_time_interval = 7200;
  answer_first("INLET-Q\nq.dat SI\n");
  EXPECT_EQ(bnd.INLET_Q[1].ID_TS_Q, -1);
  // the option of an RC_INLETQ curve counts only where hidden options are shown
  SetUp();
  data_files();
  pd.hide_flag = 0;
  answer_first("EXIT-H\nrc3.dat SI\n");
  EXPECT_EQ(bnd.Ltdbc[1].IVAR, 0);
}

TEST_F(ValueCardTest, SpecialExits) {
  answer_first("EXIT-Q-SPECIAL\n5 1 2 1.5 2.5 3.5 2 EN\n");
  ASSERT_EQ(bnd.n_exitQ_special, 1);
  const pre::ExitQSpecial& s = bnd.exitQ_special[1];
  EXPECT_EQ(s.type, 2);
  EXPECT_EQ(s.inlet, 1);
  EXPECT_DOUBLE_EQ(s.Z_base, 1 / feet);
  EXPECT_DOUBLE_EQ(s.Z_top, 2 / feet);
  EXPECT_DOUBLE_EQ(s.Multiplier, 1.5);
  EXPECT_DOUBLE_EQ(s.Z_min, 2.5 / feet);
  EXPECT_DOUBLE_EQ(s.Z_max, 3.5 / feet);
  EXPECT_DOUBLE_EQ(s.Exponent, 2);
  EXPECT_DOUBLE_EQ(bnd.INLET_Q[1].Q, -5 / cfs);
  EXPECT_EQ(msh.LBND[1].Itype, -4);
  EXPECT_EQ(bnd.bnd_patch[1].ITYPE, 4);

  SetUp();
  answer_first("EXIT-Q-GATE\nDISCHARGE 5 1 2 SI\n");
  EXPECT_EQ(bnd.exitQ_special[1].type, 3);
  EXPECT_DOUBLE_EQ(bnd.exitQ_special[1].Z_base, 1);
  EXPECT_DOUBLE_EQ(bnd.exitQ_special[1].Z_top, 2);
  EXPECT_DOUBLE_EQ(bnd.INLET_Q[1].Q, -5);

  // the 21st gated or special exit
  SetUp();
  prepare();
  std::string exits;
  for (int k = 1; k <= 21; ++k) exits += "EXIT-Q-GATE\nDISCHARGE 5 1 2 SI\n";
  const zan::Stop stop = stop_answering(exits);
  EXPECT_EQ(stop.what(), std::string("number of exitQ_special boundaries exceeds 20 boundar_2dm"));
  EXPECT_EQ(stop.code, 21);
}

TEST_F(ValueCardTest, NormalDepthAndRioExits) {
  answer_first("EXIT-ND\n-1 0.001\n");
  ASSERT_EQ(bnd.n_EXIT_NORMAL, 1);
  EXPECT_EQ(bnd.exit_normal[1].IDBD, 1);
  EXPECT_EQ(bnd.exit_normal[1].MONITOR, -1);
  EXPECT_DOUBLE_EQ(bnd.exit_normal[1].BEDSLOPE, 0.001);
  EXPECT_DOUBLE_EQ(bnd.exit_normal[1].WSE_MIN, -1.0);
  EXPECT_EQ(msh.LBND[1].Itype, 7);
  EXPECT_EQ(pd.prt.nline, 1) << "an exit line";

  SetUp();
  pd.GSCALE = feet;
  answer_first("EXIT-ND\n3 0.01 9.8425\n");
  EXPECT_DOUBLE_EQ(bnd.exit_normal[1].WSE_MIN, 9.8425 / feet);

  SetUp();
  answer_first("EXIT-RIO\n2 SI\n0.002\n");
  EXPECT_EQ(bnd.exit_normal[1].IDBD, -1);
  EXPECT_DOUBLE_EQ(bnd.exit_normal[1].BEDSLOPE, 0.002);
  EXPECT_DOUBLE_EQ(values(1)[0], 2);
  EXPECT_NE(echo().find("// Intended Bed_slope at the exit\n0.002\n"), std::string::npos);
}

TEST_F(ValueCardTest, RefusedCardsAndStops) {
  expect_refusals(
      [this] {
        prepare();
        data_files();
      },
      {
          {"INLET-Q\n5\n", "Wrong number of entries N_VALUE! Try again.", zan::Stop::answer},
          {"EXIT-Q\nDISCHARGE 5\n", "Wrong number of entries N_VALUE! Try again.", zan::Stop::answer},
          {"INLET-Q\nnofile.dat SI\n", "Time_Series Q file or Rating Curve file does not exist!", zan::Stop::fatal, 6},
          {"EXIT-Q\nWEIR 1 2 3\n", "5 Entries are needed for WEIR ZC LW CW UNIT", zan::Stop::fatal, 4},
          {"EXIT-Q\nFLOW q.dat SI\n", "Stopped in bound_2DM Only DISCHARGE or RATING may come here", zan::Stop::fatal},
          {"EXIT-H\nnofile.dat SI\n", "Data file for W file does not exist!", zan::Stop::fatal},
          {"EXIT-ND\n0\n", "At least 2 entries are needed: Q_method BED_SLOPE [WSE_MIN]! Try again.",
           zan::Stop::answer},
          {"EXIT-ND\n0 0.6\n", "Bed Slope is outside the range of 0 and 0.5", zan::Stop::fatal, 2},
          {"EXIT-RIO\n2 SI\n0.1 0.2\n", "One entry is needed for the bed_SLOPE! Try again.", zan::Stop::answer},
          {"EXIT-RIO\n2 SI\n-0.1\n", "Bed Slope is outside the range of 0 and 0.5", zan::Stop::fatal, 2},
      });
  // modules that the inflow cards cannot serve together
  const struct {
    int erosion, temperature;
    std::string answers, message;
    long code;
  } modules[] = {
      {2, 2, "INLET-Q\n", " Sediment with Temperature or WQ module is not ready; bound_2dm #1", 1},
      {5, 0, "INLET-SC\n", "Wrong mod_erosion in bound_2dm #3", 5},
      {2, 2, "INLET-SC\n", "Sediment with Temperature or SCalar module is not ready; bound_2dm #2", 1},
  };
  for (const auto& m : modules) {
    SetUp();
    prepare();
    pd.MOD_EROSION = m.erosion;
    pd.MOD_TEMPERATURE = m.temperature;
    const zan::Stop stop = stop_answering(m.answers);
    EXPECT_EQ(stop.what(), m.message) << m.answers;
    EXPECT_EQ(stop.code, m.code) << m.answers;
    TearDown();
  }
  // with the temperature module the discharge exits mark their temperature series
  SetUp();
  pd.MOD_TEMPERATURE = 2;
  answer_first("EXIT-Q\nDISCHARGE 5 SI\n");
  EXPECT_EQ(bnd.INLET_Q[1].t_series, -9999);
}

// On a mobile bed the inflow cards carry the sediment: constant rates move the unit word
// behind them, and the faces of INLET-Q and INLET-SC (not INOUT-Q) are paired with their inlet.
TEST_F(ValueCardTest, SedimentInflowAndItsFaces) {
  grid(21, 1);
  nodestrings({{1, 2, 3, 4}, {5, 6, 7}, {8, 9, 10}, {11, 12}, {13, 14}});
  pd.MOD_EROSION = 2;
  pd.sed_nfract = 3;
  file("rates.dat", "RATING_CURVE\nDIFFERENT_SIZE_CLASSES\n2\n0.1 0.2\n10 1 2\n20 1 2\n");
  file("ts.dat", "// time rates\n0 1 2 3\n1 1 2 3\n2 1 2 3\n");
  answer("INLET-Q\n100, 0.1, 0.2, 0.3, EN\nINOUT-Q\n5 CAPACITY SI\nINLET-SC\n10 2 capacity SI\n"
         "INLET-Q\n7 rates.dat EN\nINLET-Q\n3 ts.dat SI\n");
  EXPECT_DOUBLE_EQ(bnd.INLET_Q[1].Q, 100 / cfs);  // the unit word after the rates
  EXPECT_DOUBLE_EQ(bnd.INLET_Q[4].Q, 7 / cfs);
  ASSERT_EQ(bnd.qs_nbd, 5);
  const pre::SedInlet& constant = bnd.qs_bd[1];
  EXPECT_EQ(constant.BC_TYPE, 0);
  EXPECT_EQ(constant.UNIT, 1);
  for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(constant.rates[static_cast<std::size_t>(k)], 0.1 * k / cfs) << k;
  EXPECT_EQ(bnd.qs_bd[2].BC_TYPE, 1);
  EXPECT_EQ(bnd.qs_bd[3].BC_TYPE, 1);
  EXPECT_EQ(bnd.qs_bd[4].BC_TYPE, -3);
  EXPECT_EQ(bnd.qs_bd[4].UNIT, 2);
  EXPECT_EQ(bnd.qs_bd[5].BC_TYPE, 2);
  // three classes of 2 rating points, three of 3 series points
  EXPECT_EQ(bnd.n_func, 3);
  EXPECT_EQ(bnd.size_func, 6);
  EXPECT_EQ(bnd.n_tvf, 3);
  EXPECT_EQ(bnd.size_tvf, 9);
  // rows 1-3 the first inlet, 4-5 the INOUT-Q, 6-7 the INLET-SC, 8 and 9 the two files
  ASSERT_EQ(bnd.qs_nbdf, 7);
  std::vector<std::pair<int, int>> pairs;
  for (int f = 1; f <= bnd.qs_nbdf; ++f)
    pairs.emplace_back(bnd.qs_bdf[static_cast<std::size_t>(f)].ID_BDF, bnd.qs_bdf[static_cast<std::size_t>(f)].ID_qs_nbd);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}, {6, 3}, {7, 3}, {8, 4}, {9, 5}}));
  EXPECT_DOUBLE_EQ(values(6)[0], 2.0);  // the supercritical inlet's water surface

  SetUp();
  grid(21, 1);
  nodestrings({{1, 2, 3, 4}});
  pd.MOD_EROSION = 2;
  pd.sed_nfract = 3;
  const zan::Stop stop = stop_answering("INLET-Q\n100, 0.1, 0.2, EN\n");
  EXPECT_STREQ(stop.what(), "Wrong no. of enrties at INLET-Q SED_RATE");
  EXPECT_EQ(stop.code, 4);
}

// The prompt of a card and its help follow the modules and the hidden options.
TEST_F(ValueCardTest, PromptsFollowTheModules) {
  const auto prompt = [](const char* word) {
    std::string text;
    for (const std::string& line : pre::value_card_prompt(*pre::find_bc_type(word))) text += line + "\n";
    return text;
  };
  const std::string inlet = prompt("INLET-Q");
  EXPECT_NE(inlet.find(" ==> ENTER-BOUNDARY-VALUES\n\n     Enter:  Q  UNIT [V_DIS]\n"), std::string::npos);
  EXPECT_EQ(inlet.find("QS"), std::string::npos);
  EXPECT_EQ(inlet.find("SCalar"), std::string::npos);
  EXPECT_EQ(prompt("EXIT-Q").find("WEIR"), std::string::npos);
  pd.hide_flag = 0;
  EXPECT_NE(prompt("EXIT-Q").find("     (3) WEIR      ZC LW CW UNIT\n"), std::string::npos);
  EXPECT_NE(prompt("EXIT-H").find("Research Use"), std::string::npos);
  pd.MOD_TEMPERATURE = 2;
  EXPECT_NE(prompt("INLET-SC").find("        Initial lines are commentss & ignored\n"), std::string::npos);
  pd.MOD_TEMPERATURE = 0;
  pd.MOD_EROSION = 2;
  EXPECT_NE(prompt("INLET-Q").find("     Enter:  Q  QS  UNIT [V_DIS]\n"), std::string::npos);
}

}  // namespace
