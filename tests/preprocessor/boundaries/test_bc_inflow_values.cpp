// What inflow boundaries bring in besides their discharge: the temperature word of the
// inflow cards (constants and series, Fahrenheit), the water-quality values asked after the
// faces with the faces paired to their water-quality boundary, and the word rules of the
// sediment rates (constants per size class, CAPACITY, the header scan of rate files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::nodestrings;
using pre::bnd;
using pre::msh;
using pre::pd;
using pre::wq;
using sectiontest::Refusal;

using boundarytest::feet;
using boundarytest::cfs;

// A 4 x 1 channel; nodestring k is the k-th segment of its bottom edge (one face each).
struct InflowTest : BoundaryTest {
  void prepare() {
    grid(4, 1);
    nodestrings({{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    file("t_f.dat", "// time (h) temperature (F)\n0 50\n1 68\n");
  }
  // The answers of the first nodestrings; the rest are walls.
  void answer_strings(const std::string& answers, int walls) {
    prepare();
    std::string rest;
    for (int k = 0; k < walls; ++k) rest += "WALL\n";
    answer(answers + rest);
  }
  static std::vector<std::pair<double, double>> series(const pre::TvfSet& set, int id) {
    std::vector<std::pair<double, double>> p;
    const auto& e = set.LTVF[static_cast<std::size_t>(id)];
    for (int k = e[0]; k < e[0] + e[1]; ++k) p.emplace_back(set.TVFT[k], set.TVFY[k]);
    return p;
  }
};

TEST_F(InflowTest, Temperatures) {
  const struct {
    std::string answers;
    double t_value;
    int t_series;
  } cases[] = {
      {"INLET-Q\n5 20 SI\n", 20.0, 0},
      {"INLET-Q\n5 68 EN\n", 20.0, 0},     // Fahrenheit
      {"INLET-Q\n5 68 ENDAY\n", 68.0, 0},  // a constant takes only EN itself as English
      {"INLET-SC\n5 1.5 68 EN\n", 20.0, 0},
      {"INLET-Q\nt_f.dat 14 SI\n", 14.0, 0},
      {"INLET-Q\n5 t_f.dat SI\n", 0.0, 1},
      {"INOUT-Q\n5 99 SI\n", 0.0, 0},  // an in-out boundary takes no temperature
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_TEMPERATURE = 2;
    answer_strings(c.answers, 3);
    const pre::InletQ& rec = bnd.INLET_Q[1];
    EXPECT_EQ(rec.t_value, c.t_value) << c.answers;
    EXPECT_EQ(rec.t_series, c.t_series) << c.answers;
    TearDown();
  }
}

TEST_F(InflowTest, TemperatureSeries) {
  // English series in days; two inlets on the same file each convert their own copy once
  pd.MOD_TEMPERATURE = 2;
  answer_strings("INLET-Q\n5 t_f.dat ENDAY\nINLET-Q\n5 t_f.dat EN\nINLET-Q\n5 t_f.dat SI\n", 1);
  const std::vector<std::pair<double, double>> celsius_days = {{0.0, 10.0}, {86400.0, 20.0}};
  EXPECT_EQ(bnd.INLET_Q[1].t_series, 1);
  EXPECT_EQ(series(pre::tvf, 1), celsius_days);
  EXPECT_EQ(series(pre::tvf, 2), (std::vector<std::pair<double, double>>{{0.0, 10.0}, {3600.0, 20.0}}));
  EXPECT_EQ(series(pre::tvf, 3), (std::vector<std::pair<double, double>>{{0.0, 50.0}, {3600.0, 68.0}}));
  EXPECT_EQ(bnd.INLET_Q[3].t_series, 3);
}

// The water-quality values of three advected variables.
struct WqInflowTest : InflowTest {
  void prepare_wq() {
    pd.mod_WQ = 1;
    wq.N_STATE_V = wq.N_ADV_STATE_V = 3;
    wq.wq_bd_value.assign(pre::max_wq_boundaries + 1, std::vector<pre::WqBoundaryValue>(4));
    file("wq.csv", "// a,b,time,value\n1,2,0,5\n1,2,1,6\n");
  }
};

// A discharge exit stands before the inflow: the inflow's faces are paired with its
// water-quality boundary 1, not with its discharge record 2.
TEST_F(WqInflowTest, ValuesAndFacePairs) {
  prepare_wq();
  answer_strings("EXIT-Q\nDISCHARGE 2 SI\nINLET-Q\n5 SI\nNH4 SYMM\nDO 7.5\nTEMP wq.csv 4\n"
                 "INLET-SC\n3 1.2 SI\nNH4 0.1\nDO symm\nTEMP 19\n",
                 1);
  EXPECT_EQ(bnd.N_BD_having_FixedValues, 2);
  EXPECT_EQ(bnd.wq_boundary_of_id[1], 0);
  EXPECT_EQ(bnd.wq_boundary_of_id[2], 1);
  EXPECT_EQ(bnd.wq_boundary_of_id[3], 2);
  const auto& first = wq.wq_bd_value[1];
  EXPECT_EQ((std::vector<int>{first[1].type, first[2].type, first[3].type}), (std::vector<int>{-999, 0, 1}));
  EXPECT_EQ(first[2].value, 7.5);
  EXPECT_EQ(series(pre::WQ_TVF, 1), (std::vector<std::pair<double, double>>{{0.0, 5.0}, {3600.0, 6.0}}));
  EXPECT_EQ(wq.wq_bd_value[2][3].value, 19.0);
  EXPECT_TRUE(shown("              (4) Total number of Advected State Variable =  3"));
  EXPECT_NE(echo().find("// WQ BD Values for all Advected State Variable\nNH4 SYMM\nDO 7.5\nTEMP wq.csv 4\n"),
            std::string::npos);

  int faces = 0;
  std::vector<int> pairs;
  pre::bc_mdot(2, bnd.N_BD_having_FixedValues, faces, pairs, pre::max_discharge_faces);
  // faces 2 (INLET-Q, boundary 2) and 3 (INLET-SC, boundary 3); the exit's face 1 is left out
  EXPECT_EQ(faces, 2);
  EXPECT_EQ(pairs, (std::vector<int>{2, 1, 3, 2}));
  pre::bc_mdot(1, bnd.N_inletQ, faces, pairs, pre::max_discharge_faces);
  EXPECT_EQ(pairs, (std::vector<int>{1, 1, 2, 2, 3, 3}));
}

TEST_F(WqInflowTest, RefusedValues) {
  const std::string inlet = "INLET-Q\n5 SI\n";
  expect_refusals([this] { prepare(); prepare_wq(); },
                  {
                      {inlet + "NH4\n", "2 or 3 Entires, Name_Variable VALUE [OPTION], are needed! Try again.",
                       zan::Stop::answer},
                      {inlet + "NH4 1 2 3\n", "2 or 3 Entires, Name_Variable VALUE [OPTION], are needed! Try again.",
                       zan::Stop::answer},
                      {inlet + "NH4 wq.csv 3\n", "Error in Column ID; must be an even number! Try again.",
                       zan::Stop::answer},
                      {inlet + "NH4 wq.csv 0\n", "Error in Column ID; must be an even number! Try again.",
                       zan::Stop::answer},
                      {inlet + "NH4 missing.csv\n", "Time_Series File does not exist!", zan::Stop::fatal, 6},
                  });
}

TEST_F(WqInflowTest, SameVariableAskedAgainOnTheKeyboard) {
  prepare();
  prepare_wq();
  type("INLET-Q\n5 SI\nNH4\nNH4 1\nDO wq.csv 3\nDO 2\nTEMP 3\nWALL\nWALL\nWALL\n");
  pd.unit_in = pre::unit_keyboard;
  pre::bound_2dm(wb);
  EXPECT_TRUE(shown("Error in Column ID; must be an even number! Try again."));
  const auto& v = wq.wq_bd_value[1];
  EXPECT_EQ((std::vector<double>{v[1].value, v[2].value, v[3].value}), (std::vector<double>{1, 2, 3}));
  EXPECT_NE(echo().find("// WQ BD Values for all Advected State Variable\nNH4 1\nDO 2\nTEMP 3\n"), std::string::npos);
}

// The sediment words of an inflow card, with the size classes set by the test.
struct SedimentWordsTest : BoundaryTest {
  void SetUp() override {
    BoundaryTest::SetUp();
    pd.MOD_EROSION = 2;
    pd.sed_nfract = 3;
  }
  const pre::SedInlet& last() const { return bnd.qs_bd[static_cast<std::size_t>(bnd.qs_nbd)]; }
};

TEST_F(SedimentWordsTest, ConstantsAndCapacity) {
  // Q QS1 QS2 QS3 UNIT: the unit word moves behind the rates
  EXPECT_EQ(pre::sediment_inflow({"100", "0.1", "0.2", "0.3", "EN"}, 3), 5);
  EXPECT_EQ(last().BC_TYPE, 0);
  EXPECT_EQ(last().rates, (std::vector<double>{0, 0.1 / cfs, 0.2 / cfs, 0.3 / cfs}));
  EXPECT_EQ(pre::sediment_inflow({"100", "1", "2", "3", "SI", "V"}, 3), 5);
  EXPECT_EQ(last().rates, (std::vector<double>{0, 1, 2, 3}));
  // INLET-SC: Q W QS1 QS2 QS3 UNIT
  EXPECT_EQ(pre::sediment_inflow({"100", "2.5", "1", "2", "3", "SI"}, 4), 6);
  EXPECT_EQ(pre::sediment_inflow({"100", "capacity", "SI"}, 3), 3);
  EXPECT_EQ(last().BC_TYPE, 1);
  EXPECT_EQ(last().UNIT, 1);
  EXPECT_EQ(bnd.qs_nbd, 4);

  SetUp();
  zan::Stop stop = testsupport::stop_of([] { pre::sediment_inflow({"100", "0.1", "0.2", "EN"}, 3); }, "4 words");
  EXPECT_STREQ(stop.what(), "Wrong no. of enrties at INLET-Q SED_RATE");
  EXPECT_EQ(stop.code, 4);
  stop = testsupport::stop_of([] { pre::sediment_inflow({"100", "0.1", "x", "0.3", "SI"}, 3); }, "x");
  EXPECT_STREQ(stop.what(), "Wrong entry for the sediment rates at INLET-Q SED_RATE");
  EXPECT_EQ(stop.code, 3);
  SetUp();
  bnd.qs_nbd = pre::max_sed_inlets;
  stop = testsupport::stop_of([] { pre::sediment_inflow({"100", "capacity", "SI"}, 3); }, "101st");
  EXPECT_STREQ(stop.what(), "Stopped in bound_2dm SED");
}

TEST_F(SedimentWordsTest, RateFileHeaders) {
  const struct {
    std::string text;
    int type, np;
  } cases[] = {
      {"0 1 2 3\n1 1 2 3\n\n", 2, 2},                               // no header word: a time series
      {"// note\nTIME_SERIES\n0 1 2 3\n", 2, 1},
      {"RATING_CURVE\n// Q Qs\n10 1 2 3\n20 1 2 3\n30 1 2 3\n", 3, 3},
      {"RATING-CURVE\n10 1 2 3\n", 3, 1},
      {"RATING\n10 1 2 3\n", 2, 1},  // only the whole word makes a rating curve
      {"RATING_CURVE\nDIFFERENT_SIZE_CLASSES\n2\n0.1 0.2\n10 1 2\n", -3, 1},
      {"DIFFERENT_SIZE_CLASSES 2\n2\n0.1 0.2\n! note\nMULTIPLICATION_FACTOR 2\n"
       "MULTIPLICATION_FACTOR 3\n// note\n0 1 2\n1 1 2\n",
       -2, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    file("rates.dat", c.text);
    EXPECT_EQ(pre::sediment_inflow({"5", "rates.dat", "EN"}, 3), 3) << c.text;
    EXPECT_EQ(last().BC_TYPE, c.type) << c.text;
    EXPECT_EQ(last().UNIT, 2) << c.text;
    EXPECT_EQ(last().fname, "rates.dat");
    const bool rating = c.type == 3 || c.type == -3;
    EXPECT_EQ(rating ? bnd.n_func : bnd.n_tvf, 3) << c.text;
    EXPECT_EQ(rating ? bnd.size_func : bnd.size_tvf, 3 * c.np) << c.text;
    EXPECT_EQ(rating ? bnd.n_tvf : bnd.n_func, 0) << c.text;
  }
  SetUp();
  file("comments.dat", "// only\n! comments\n");
  zan::Stop stop = testsupport::stop_of([] { pre::sediment_inflow({"5", "comments.dat", "SI"}, 3); }, "comments");
  EXPECT_STREQ(stop.what(), "Stopped in bound_2dm: sediment rate file comments.dat holds no data row");
  EXPECT_EQ(stop.code, 0);
  stop = testsupport::stop_of([] { pre::sediment_inflow({"5", "missing.dat", "SI"}, 3); }, "missing");
  EXPECT_STREQ(stop.what(), "Sediment rate data file does not exist!");
}

// Rates and rows the solver cannot take, and unit words off the list, are refused naming the
// value (and the file and its line).
TEST_F(SedimentWordsTest, RefusedRatesRowsAndUnits) {
  const std::string series = "Stopped in bound_2dm: sediment rate file rates.dat, line ";
  const struct {
    std::string text;  // the rate file; none: the words are constants
    std::vector<std::string> words;
    std::string message;
    long code;
  } cases[] = {
      {"", {"100", "0.1", "-0.2", "0.3", "SI"},
       "Stopped in bound_2dm: the sediment rate of size class 2 at INLET-Q is -0.2, below 0", 3},
      {"", {"100", "0.1", "0.2", "0.3", "XX"},
       "Stopped in bound_2dm: UNIT = XX of the INLET-Q values is none of SI, EN, SIDAY, ENDAY, SIS, ENS", 5},
      {"", {"100", "capacity", "METRIC"},
       "Stopped in bound_2dm: UNIT = METRIC of the INLET-Q values is none of SI, EN, SIDAY, ENDAY, SIS, ENS", 3},
      {"0 1 2 3\n1 1 2 3\n", {"5", "rates.dat", "FT"},
       "Stopped in bound_2dm: UNIT = FT of the INLET-Q values is none of SI, EN, SIDAY, ENDAY, SIS, ENS", 3},
      {"0 1 2 3\n2 1 2 3\n1 1 2 3\n", {"5", "rates.dat", "SI"},
       series + "3: the time 1 is not after the time 2 of the row before; the times of the rows must increase", 3},
      {"TIME_SERIES\n0 1 2 3\n0 1 2 3\n", {"5", "rates.dat", "SI"},
       series + "3: the time 0 is not after the time 0 of the row before; the times of the rows must increase", 3},
      {"0 1 2 3\n1 1 -2 3\n", {"5", "rates.dat", "SI"}, series + "2: the rate of size class 2 is -2, below 0", 2},
      {"RATING_CURVE\n-10 1 2 3\n10 1 2 3\n", {"5", "rates.dat", "SI"},
       series + "2: the discharge -10 is below 0", 2},
      {"0\n1\n2\n", {"5", "rates.dat", "SI"},
       series + "1: a row holds the time and 3 rates of the size classes; this line holds 1 value", 1},
      {"0 1 2 3\n1 1 2 x\n", {"5", "rates.dat", "SI"}, series + "2: x is not a number", 2},
  };
  for (const auto& c : cases) {
    SetUp();
    if (!c.text.empty()) file("rates.dat", c.text);
    const zan::Stop stop = testsupport::stop_of([&c] { pre::sediment_inflow(c.words, 3); }, c.message);
    EXPECT_EQ(std::string(stop.what()), c.message);
    EXPECT_EQ(stop.code, c.code) << c.message;
    EXPECT_EQ(stop.kind, zan::Stop::fatal) << c.message;
  }
}

}  // namespace
