// The water-quality section: time parameters, the meteorological file or the equilibrium
// temperature, the state variables with constant or file initial values, the count of
// advected variables, the mercury extras, the refused answers, and the echo replaying it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fatal.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;
using pre::wq;
using sectiontest::Refusal;

struct WqSectionTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    pd.mod_WQ = 1;
    section = pre::sec_WQ;
    file("ic.dat", "// x y nh4 do temp\n! in mesh units\n0 0 0.1 8 20\n10 0 0.2 7.5 21\n10 10 0.3 7 22\n");
    file("met.dat", "// time cc tair vpair pair wind solar\n0 0.5 20 10 1 2 0\n24 0.2 25 12 1 3 100\n");
  }
};

// time, no meteorology, the equilibrium model, 3 variables of which 2 advected
const std::string three_variables =
    "60 1 24\n\n0.5 20 2 24\n3 2\nNH4 1.0 0.5\nDO 1.0 ic.dat 2\nTEMP -999 20\n\n";

TEST_F(WqSectionTest, StateVariables) {
  answer(three_variables);
  EXPECT_EQ(wq.DT_WQ, 60.0);
  EXPECT_EQ(wq.TIME_PERIOD, 1.0);
  EXPECT_EQ(wq.N_PERIOD, 24);
  EXPECT_EQ(wq.met_file, "NO_USE");
  EXPECT_EQ((std::vector<double>{wq.K_EQ, wq.T0, wq.TA, wq.PERIOD}), (std::vector<double>{0.5, 20, 2, 24}));
  EXPECT_EQ(wq.N_STATE_V, 3);
  EXPECT_EQ(wq.N_ADV_STATE_V, 2);
  EXPECT_EQ(wq.sv_name, (std::vector<std::string>{"", "NH4", "DO", "TEMP"}));
  EXPECT_EQ(wq.sv_init, (std::vector<double>{0, 0.5, -999, 20}));
  EXPECT_EQ(wq.sv_column, (std::vector<int>{0, 0, 2, 0}));
  EXPECT_EQ(wq.sv_schmidt, (std::vector<double>{0, 1.0, 1.0, -999}));
  EXPECT_EQ(wq.sv_ic_nrow, 3);
  EXPECT_EQ(wq.sv_ic_ncol, 5);
  EXPECT_EQ(wq.sv_ic_data[3], (std::vector<double>{0, 10, 10, 0.3, 7, 22}));
  EXPECT_EQ((std::vector<double>{wq.Hg0, wq.MeHg, wq.SO4, wq.DOC}), (std::vector<double>{0.002, 0, 0, 0}));
  EXPECT_EQ(wq.wq_bd_value.size(), 501u);
  EXPECT_EQ(wq.wq_bd_value[500].size(), 3u);
  EXPECT_EQ(echo(),
            "// WQ Time Parameters: DT_WQ(s) TIME_Period(hr) N_Period\n60 1 24\n"
            "// Meteorological data (empty=not supplied as they are not used)\n   \n"
            "// WQ: SIMPLE-EQUILIBRIUM-TEMPERATURE-PARAMETERS: Keq(1/day) T0(C) TA(C) Period(day)\n0.5 20 2 24\n"
            "// WQ: Number of total & Advected State Variables\n3 2\n"
            "// State Variable Info: NAME SCHMIDT SV_INIT [COLUMN] (Schmidt=-999 means it is not Advected))\n"
            "NH4 1.0 0.5\nDO 1.0 ic.dat 2\nTEMP -999 20\n"
            "// RiVU-Extra_Input: (empty=they are not used or default is used)\n   \n");

  // the echo replays the section
  const std::string echoed = echo();
  SetUp();
  answer(echoed);
  EXPECT_EQ(echo(), echoed);
  EXPECT_EQ(wq.sv_column, (std::vector<int>{0, 0, 2, 0}));
}

TEST_F(WqSectionTest, OneFileServesEveryVariable) {
  // the file is read for the first variable that names it; later names are not opened
  answer("60 1 24\nmet.dat 1\n3 3\nA 1 ic.dat 3\nB 1 2.5\nC 1 not_read.dat 1\n1e-3 0.1 5 2\n");
  EXPECT_EQ(wq.met_file, "met.dat");
  EXPECT_EQ((std::vector<double>{wq.K_EQ, wq.T0, wq.TA, wq.PERIOD}), (std::vector<double>{0, 0, 0, 0}));
  EXPECT_FALSE(shown("SIMPLE-EQUILIBRIUM-TEMPERATURE-PARAMETERS"));
  EXPECT_EQ(pre::WQ_TVF.NTVF, 6);
  EXPECT_EQ(wq.sv_init, (std::vector<double>{0, -999, 2.5, -999}));
  EXPECT_EQ(wq.sv_column, (std::vector<int>{0, 3, 0, 1}));
  EXPECT_EQ(wq.sv_ic_nrow, 3);
  EXPECT_EQ((std::vector<double>{wq.Hg0, wq.MeHg, wq.SO4, wq.DOC}), (std::vector<double>{1e-3, 0.1, 5, 2}));
}

TEST_F(WqSectionTest, AdvectedCount) {
  const struct {
    std::string schmidt;
    int advected;  // N_ADV_STATE_V answered
    long stop;     // 0: accepted, else the code of the stop
  } cases[] = {
      {"-998.95", 1, 0},  // not advected
      {"-998.85", 2, 0},  // advected
      {"-999", 2, 2},     // only one advected: the code is the count plus 1
      {"1", 3, 3},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string script =
        "60 1 24\n\n0 0 0 0\n2 " + std::to_string(c.advected) + "\nA 1 0\nB " + c.schmidt + " 0\n\n";
    if (c.stop == 0) {
      answer(script);
      EXPECT_EQ(wq.N_ADV_STATE_V, c.advected) << c.schmidt;
    } else {
      const zan::Stop stop = stop_answering(script);
      EXPECT_STREQ(stop.what(), "Stopped in intera N_WQ_SCALAR") << c.schmidt;
      EXPECT_EQ(stop.code, c.stop) << c.schmidt;
    }
    TearDown();
  }
  // no state variables: no variable question
  SetUp();
  answer("60 1 24\n\n0 0 0 0\n0 0\n\n");
  EXPECT_FALSE(shown("STATE-VARIABLE-INFO-for-ID"));
}

TEST_F(WqSectionTest, RefusedAnswers) {
  const auto files = [this] {
    pd.mod_WQ = 1;
    file("ic2.dat", "// x y\n0 0\n");
    file("ic_full.dat", "// x y a\n" + [] {
      std::string rows;
      for (int k = 0; k < 5001; ++k) rows += "1 2 3\n";
      return rows;
    }());
  };
  const std::string counts = "60 1 24\n\n0 0 0 0\n";
  expect_refusals(
      files,
      {
          {"60 1\n", "3 parameters, DT_WQ TIME_Duration_FLOW N_Duration, are needed! Try Again", zan::Stop::answer},
          {"60 x 24\n", "Wrong entry for DT_WQ TIME_Duration_Flow N_Duration!", zan::Stop::fatal, 3},
          {"60 1 2.5\n", "Wrong entry for DT_WQ TIME_Duration_Flow N_Duration!", zan::Stop::fatal, 3},
          {"60 1 24\n\n0 0 0\n", "4 parameters, K_WQ T0 TA Period, are needed! Try Again", zan::Stop::answer},
          {"60 1 24\n\n0 0 0 x\n", "Wrong entry in intera WQ_KEQ!", zan::Stop::fatal, 4},
          {counts + "2\n", "Teo entries, N_STATE_V & N_ADV_STATE_V, are needed! Try Again", zan::Stop::answer},
          {counts + "2 one\n", "Wrong entry for N_STATE_V & N_ADV_STATE_V!", zan::Stop::fatal, 2},
          {counts + "-1 0\n", "N_STATE_V & N_ADV_STATE_V cannot be negative! Try Again", zan::Stop::answer},
          {counts + "1 1\nA 1\n", "3 parameters, SV_NAME SV_VALUE SCHMIDT, are needed! Try Again", zan::Stop::answer},
          {counts + "1 1\nA x 0 1 2\n", "Wrong entry for SCHMIDT!", zan::Stop::fatal, 5},
          {counts + "1 1\nA 1 ic.dat\n", "4 parameters, SV_NAME SV_VALUE SCHMIDT COLUMN, are needed! Try Again",
           zan::Stop::answer},
          {counts + "1 1\nA 1 ic.dat 0\n", "COLUMN cannot exceeds n_WQ_Tscalar!", zan::Stop::fatal, 0},
          {counts + "1 1\nA 1 ic.dat 2\n", "COLUMN cannot exceeds n_WQ_Tscalar!", zan::Stop::fatal, 2},
          // the column of a variable lies among the file's variable columns
          {counts + "5 5\nA 1 ic.dat 4\n",
           "COLUMN exceeds the columns of the State Variable Initial Condition Data File!", zan::Stop::fatal, 4},
          {counts + "1 1\nA 1 missing.dat 1\n", "State Variable Initial Condition Data File does not exist!",
           zan::Stop::fatal, 1},
          {counts + "1 1\nA 1 ic2.dat 1\n", "number of data columns < 3 in the File!", zan::Stop::fatal, 2},
          {counts + "1 1\nA 1 ic_full.dat 1\n", "Number of points exceeds 5000 in sec_WQ INIT", zan::Stop::fatal, 5000},
          {counts + "0 0\n1 2 3\n", " Wrong input for RiVU Extra Input", zan::Stop::fatal, 1},
          {counts + "0 0\n1 2 3 x\n", "Wrong entry for Hg0 MeHg SO4 DOC!", zan::Stop::answer},
      });
}

TEST_F(WqSectionTest, KeyboardRetries) {
  type_answers("60 1 24\n\n0 0 0 0\n1 1\nA\nA 1 0.5\n1 2 3\n\n");
  EXPECT_TRUE(shown(" *** 3 parameters, SV_NAME SV_VALUE SCHMIDT, are needed! Try Again"));
  EXPECT_TRUE(shown(" 4 entries, Hg0 MeHg SO5 DOC, are needed! Try again."));
  EXPECT_TRUE(shown(" ==> STATE-VARIABLE-INFO-for-ID =  1"));
  EXPECT_EQ(wq.sv_init[1], 0.5);
  EXPECT_EQ(wq.Hg0, 0.002);
}

// 5000 rows is the largest initial-condition file
TEST_F(WqSectionTest, LargestInitialConditionFile) {
  std::string rows = "// x y a\n";
  for (int k = 0; k < 5000; ++k) rows += "1 2 3\n";
  file("ic_5000.dat", rows);
  answer("60 1 24\n\n0 0 0 0\n1 1\nA 1 ic_5000.dat 1\n\n");
  EXPECT_EQ(wq.sv_ic_nrow, 5000);
}

}  // namespace
