// The general case questions: run types and what they switch on, the time parameters,
// monitor points (answered lines and the FULL-mode file), turbulence models, the questions
// of hidden module families, keyboard retries, and the answer echo replaying the run.
#include <gtest/gtest.h>

#include <cmath>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "common/units.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/dialogue/general_sections.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;

// The test bodies hand over nothing but a script, so the section it is played to has to be set
// here, after the base class has prepared its own state. Tests call SetUp() again in mid-body to
// get fresh state for the next script, which also undoes settings such as pd.unit_in or
// pd.hide_flag; these must be set again after each such call.
struct GeneralTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::ask_general_questions;
  }
  // Each case's answers, after `before`, on a fresh state; each must stop as given.
  void expect_refusals(const std::string& before, std::vector<sectiontest::Refusal> cases) {
    // The cases come in by value, so the shared opening answers can be put in front of each script
    // in place. The empty lambda passed on below means that these cases need no module settings
    // before their answers are read.
    for (sectiontest::Refusal& c : cases) c.answers = before + c.answers;
    SectionTest::expect_refusals([] {}, cases);
  }
  // Walks positions 1 to 40 and keeps those whose PRT_VSELECT entry is 1, so the result is in
  // ascending order. Positions count from 1; entry_of turns one into the index of the array.
  static std::vector<int> selected() {
    std::vector<int> positions;
    for (int p = 1; p <= 40; ++p)
      if (pd.PRT_VSELECT[pre::entry_of(p)] == 1) positions.push_back(p);
    return positions;
  }
};

// Runs each run type as a complete script and compares the solver, the modules and the selected
// output positions. The rest column must hold exactly the questions that the run type leads to, so
// a question added to or dropped from the section shifts the answers after it.
TEST_F(GeneralTest, RunTypes) {
  const std::vector<int> base = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const struct {
    // The rest starts with the two turbidity parameters for TCUR and TC, then gives the monitor
    // point count. UNS or STEADY follows just where steady_question is true, then the time line,
    // and LAM just where turbulence_question is true. The DIFF and SED_DIFF runs therefore end
    // with the time line.
    std::string run_type, rest;  // the answers after the run type
    int solver, erosion, temperature, turbidity;
    // Positions selected on top of 1 to 10. MORPH, for example, adds 21, 22, 23 and 31, while a
    // mobile-bed run adds 31, 32 and 33.
    std::vector<int> extra_positions;
    bool steady_question, turbulence_question;
  } cases[] = {
      {"FLOW", "0\nUNS\n0 5 24\nLAM\n", 3, 0, 0, 0, {}, true, true},
      {"dynamic", "0\nSTEADY\n0 5 24\nLAM\n", 3, 0, 0, 0, {}, true, true},
      {"mob", "0\n0 5 24\nLAM\n", 3, 2, 0, 0, {31, 32, 33}, false, true},
      {"MORPH", "0\nUNS\n0 5 24\nLAM\n", 3, 1, 0, 0, {21, 22, 23, 31}, true, true},
      {"TEM", "0\nUNS\n0 5 24\nLAM\n", 3, 0, 2, 0, {11}, true, true},
      {"tcur", "0.5 0.2\n0\n0 5 24\nLAM\n", 3, 2, 0, 1, {31, 32, 33}, false, true},
      {"TC", "0 0.2\n0\n0 5 24\nLAM\n", 3, 2, 0, 1, {31, 32, 33}, false, true},
      {"DIFF_EX", "0\n0 5 24\n", 1, 0, 0, 0, {}, false, false},
      {"diff_im", "0\n0 5 24\n", 2, 0, 0, 0, {}, false, false},
      {"SED_DIFF_IM", "0\n0 5 24\n", 2, 2, 0, 0, {31, 32, 33}, false, false},
      {"SED_DIFF_EX", "0\n0 5 24\n", 1, 2, 0, 0, {31, 32, 33}, false, false},
  };
  for (const auto& c : cases) {
    // The previous run type has already switched modules and positions on in the global pd, so
    // every case needs its own fresh state.
    SetUp();
    answer("case description\n" + c.run_type + "\n" + c.rest);
    EXPECT_EQ(pd.MOD_SOLVER, c.solver) << c.run_type;
    EXPECT_EQ(pd.MOD_EROSION, c.erosion) << c.run_type;
    EXPECT_EQ(pd.MOD_TEMPERATURE, c.temperature) << c.run_type;
    EXPECT_EQ(pd.MOD_TURBIDITY, c.turbidity) << c.run_type;
    std::vector<int> positions = base;
    positions.insert(positions.end(), c.extra_positions.begin(), c.extra_positions.end());
    // selected() returns ascending positions and vectors compare element by element, so the
    // expected list has to be in the same order.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(selected(), positions) << c.run_type;
    EXPECT_EQ(shown(" ==> STEADY-OR-UNSTEADY-SIMULATION"), c.steady_question) << c.run_type;
    EXPECT_EQ(shown(" ==> TURBULENCE-MODEL-SELECTION"), c.turbulence_question) << c.run_type;
    // MOD_VIS goes with the dynamic solver: 1 for solver 3 and 0 for the diffusive solvers 1 and
    // 2, which are not asked for a turbulence model either.
    EXPECT_EQ(pd.MOD_VIS, c.solver == 3 ? 1 : 0) << c.run_type;
    // The heading of position 33 is set for every run type, selected or not. Turbidity runs give
    // the concentration as m3m3, the others as ppm.
    EXPECT_EQ(pd.var_header_si[pre::entry_of(33)], c.turbidity == 1 ? "CONC_T_m3m3" : "CONC_T_ppm") << c.run_type;
    EXPECT_EQ(pd.TWOD, -1) << c.run_type;
    TearDown();
  }
  // the water-quality section comes right after the run type, before the monitor points
  SetUp();
  // The five lines after WQ, two of them empty, belong to the water-quality section. The 0 after
  // them is the monitor point count, and from there the script goes on like that of a FLOW run.
  answer("x\nWQ\n60 1 24\n\n0.5 20 2 24\n0 0\n\n0\nUNS\n0 5 24\nLAM\n");
  EXPECT_EQ(pd.mod_WQ, 1);
  EXPECT_EQ(pre::wq.N_PERIOD, 24);
  // Compares where the two headings first appear on the screen. A water-quality heading that was
  // never shown gives npos, the largest value, and fails the comparison.
  EXPECT_LT(screen.str().find(" ==> RiVU-EXTRA-INPUT"), screen.str().find(" ==> MONITOR-POINT-INFORMATION:"));
}

TEST_F(GeneralTest, WrongRunTypesAreAskedAgainOnTheKeyboard) {
  // The input unit decides what a wrong answer does: from the keyboard the question is put again,
  // from a script the run stops. FLOWS is refused although it begins with a valid run type.
  pd.unit_in = pre::unit_keyboard;
  type("sim\nFLOWS\nFLOW\n0\nUNS\n0 5 24\nLAM\n");
  pre::ask_general_questions(wb);
  EXPECT_TRUE(shown(" *** Wrong Entry! Need to enter: FLOW MOBILE WQ TEM etc.      Try Again!"));
  EXPECT_EQ(pd.MOD_SOLVER, 3);
  // The accepted answer has to follow its label directly, which shows that the refused FLOWS was
  // not written to the echo between them.
  EXPECT_NE(
      echo().find("// Solver Selection (FLOW MOBile WQ TCUR TEM DIFF_EX DIFF_IM SED_DIFF_IM DYNAMIC ...)\nFLOW\n"),
      std::string::npos);

  SetUp();
  // Two words on the run type line fail the check on the number of entries, even though each is a
  // run type by itself.
  const zan::Stop stop = stop_answering("sim\nFLOW MOBILE\n");
  EXPECT_STREQ(stop.what(), "One entry is needed! FLOW MOBILE etc.");
  EXPECT_EQ(stop.kind, zan::Stop::answer);
}

// The time line is TSTART, DT, a third value and an optional flag. Flag 1 makes the third value a
// number of steps; flag 2 or no flag makes it the end time in hours. TSTART is in hours and DT in
// seconds, and commas separate values as well as blanks do.
TEST_F(GeneralTest, TimeParameters) {
  const struct {
    std::string answer;
    // Times are stored in seconds, and whichever of total and steps was not given stays at -1. For
    // "1.5 0.5 2 2" TSTART is 5400, DT stays 0.5, the total is 7200 and NTSTEP is -1; for "0 5
    // 1000 1" the total is -1 and NTSTEP is 1000.
    double tstart, dt, total;
    int steps;
  } cases[] = {
      {"0 5 24", 0, 5, 24 * zan::seconds_per_hour, -1},
      {"0 5 1000 1", 0, 5, -1, 1000},
      {"1.5 0.5 2 2", 1.5 * zan::seconds_per_hour, 0.5, 2 * zan::seconds_per_hour, -1},
      {"0,10,1.0E1", 0, 10, 10 * zan::seconds_per_hour, -1},
      {"-1 5 0.5", -zan::seconds_per_hour, 5, 0.5 * zan::seconds_per_hour, -1},  // T_SIMU is the end time
  };
  // In the last case the run starts an hour before zero and ends at 0.5 h, so 1800 is stored and
  // not the length of 5400 s.
  for (const auto& c : cases) {
    SetUp();
    answer("x\nDIFF_EX\n0\n" + c.answer + "\n");
    EXPECT_DOUBLE_EQ(pd.TSTART, c.tstart) << c.answer;
    EXPECT_DOUBLE_EQ(pd.DT, c.dt) << c.answer;
    EXPECT_DOUBLE_EQ(pd.DT_CHAN, c.dt) << c.answer;
    EXPECT_DOUBLE_EQ(pd.TOTAL_SIMU_TIME, c.total) << c.answer;
    EXPECT_EQ(pd.NTSTEP, c.steps) << c.answer;
    // DIFF_EX is not asked the steady or unsteady question, yet it gets the unsteady settings. A
    // run answered STEADY has NITER 1 instead, as the replay test below checks.
    EXPECT_EQ(pd.ITRANS, 1);
    EXPECT_EQ(pd.NITER, 3);
    TearDown();
  }
}

TEST_F(GeneralTest, WrongTimeParameters) {
  // Wrong counts of values and text that is no number stop as fatal, values out of range stop as
  // answer. The comparison with TSTART comes before the one with zero: "0 2 -1" breaks both rules
  // and gets the TSTART message, while "-2 5 0" ends after its start and so reaches the second.
  // For "0 1e-12 2" the step count would be 7200 / 1e-12 = 7.2e15, far more than a 32-bit integer
  // can hold.
  expect_refusals("x\nDIFF_EX\n0\n", {
                                         {"0 5\n", " Wrong UNSTEAY-SIMULATION-PARAMETERS command", zan::Stop::fatal},
                                         {"a 5 24\n", "Wrong entry for Tstart and DT!", zan::Stop::fatal},
                                         {"0 5 24 x\n", "Wrong entry!", zan::Stop::fatal},
                                         {"0 5 24 3\n", "4th parameter [FLAG] should be 1 or 2!", zan::Stop::answer},
                                         {"0 5 2.5 1\n", "Wrong entry for NTSTEP!", zan::Stop::fatal},
                                         {"0 5 x\n", "Wrong entry for TOTAL_SImulation_Time!", zan::Stop::fatal},
                                         // runs that would never end, or step backwards
                                         {"0 0 2\n", "DT should be above 0!", zan::Stop::answer},
                                         {"0 -2 2\n", "DT should be above 0!", zan::Stop::answer},
                                         {"0 2 0\n", "T_SIMU should be after TSTART!", zan::Stop::answer},
                                         {"0 2 -1\n", "T_SIMU should be after TSTART!", zan::Stop::answer},
                                         {"2 5 1\n", "T_SIMU should be after TSTART!", zan::Stop::answer},
                                         {"-2 5 0\n", "T_SIMU should be above 0!", zan::Stop::answer},
                                         {"0 5 0 1\n", "NTSTEP should be 1 or more!", zan::Stop::answer},
                                         {"0 5 -3 1\n", "NTSTEP should be 1 or more!", zan::Stop::answer},
                                         {"0 1e-12 2\n",
                                          "Too many time steps: (T_SIMU - TSTART)/DT should be at most 2147483647!",
                                          zan::Stop::answer},
                                     });
  SetUp();
  pd.unit_in = pre::unit_keyboard;
  // Four refused time lines come before the accepted one, each failing a different check: the
  // number of values, the flag, DT and the end time. The refusals must leave nothing behind, hence
  // the checks on the stored total and DT further down.
  type("x\nDIFF_EX\n0\n0 5\n0 5 24 3\n0 0 2\n0 2 0\n0 5 24\n");
  pre::ask_general_questions(wb);
  // A wrong number of values has its own wording at the keyboard; the range checks reuse the
  // script's message between " *** " and "Try Again!".
  EXPECT_TRUE(shown("\n *** Error: Wrong number of arguments. Try Again\n"));
  EXPECT_TRUE(shown(" *** 4th parameter [FLAG] should be 1 or 2!      Try Again!"));
  EXPECT_TRUE(shown(" *** DT should be above 0!      Try Again!"));
  EXPECT_TRUE(shown(" *** T_SIMU should be after TSTART!      Try Again!"));
  EXPECT_DOUBLE_EQ(pd.TOTAL_SIMU_TIME, 24 * zan::seconds_per_hour);
  EXPECT_DOUBLE_EQ(pd.DT, 5.0);
  // only the accepted answer is echoed
  EXPECT_NE(echo().find("TSTART DT T_SIMU [FLAG]\n0 5 24\n"), std::string::npos) << echo();
  EXPECT_EQ(echo().find("0 2 0"), std::string::npos) << echo();
}

TEST_F(GeneralTest, MonitorPointsOverSeveralLines) {
  // Three points need six numbers. The first line brings four, so the section asks for more until
  // the remaining two arrive, then takes the numbers in pairs: x is 1, 3, 5 and y is 2, 4, 6.
  answer("x\nDIFF_EX\n3\n1 2 3 4\n5 6\n0 5 24\n");
  EXPECT_EQ(pd.NPOINT, 3);
  EXPECT_EQ(pd.mon_x, (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(pd.mon_y, (std::vector<double>{2, 4, 6}));
  // The cell list must be as long as the coordinate lists, since all three are indexed by monitor
  // point.
  EXPECT_EQ(pd.mon_cell.size(), 3u);
  // The echo keeps the line breaks of the answer under a single label, so that it can be read back
  // as a script in the same two steps.
  EXPECT_NE(echo().find("// Monitor-Point-Info: NPOINT\n3\n// Monitor Point Coordinates: x1 y1 x2 y2 ...\n"
                        "1 2 3 4\n5 6\n// Tstart"),
            std::string::npos);
  EXPECT_TRUE(shown(" ==> COORDINATES-OF-ALL-MONITOR-POINTS:"));
  EXPECT_TRUE(shown(" ==> MORE-COORDINATES-OF-MONITOR-POINTS:"));
}

TEST_F(GeneralTest, WrongMonitorPoints) {
  // A count of 0 is valid and means no points, as most scripts here use it; the refusals begin at
  // -1 and at 100. Coordinates are checked line by line against what is still open: after "1 2"
  // two numbers remain for the second point, so "3 4 5 6" is too much, and "1 2 3" breaks a pair.
  expect_refusals(
      "x\nDIFF_EX\n",
      {
          {"100\n", "Only NPOINT from 1 to 99 is allowed", zan::Stop::answer},
          {"-1\n", "Only NPOINT from 1 to 99 is allowed", zan::Stop::answer},
          {"1 2\n", "An integer is needed", zan::Stop::answer},
          {"2\n1 2 3\n", "Even number of data are needed OR data are more than needed", zan::Stop::answer},
          {"2\n1 2\n3 4 5 6\n", "Even number of data are needed OR data are more than needed", zan::Stop::answer},
          {"2\n1 x\n", "Wrong entry for X and Y!", zan::Stop::fatal},
          {"abc\n", "Wrong entry for NPOINT!", zan::Stop::answer},
      });
}

TEST_F(GeneralTest, TurbulenceModels) {
  const struct {
    std::string answers;
    // Plain models set MOD_TURB and leave MOD_TURB_V at 0. ANISO takes two more words: the first
    // sets MOD_TURB_V (CONST 1, KE 3, ALG 5) and the second MOD_TURB (CONST 1, HLES 5). "ANISO KE
    // HLES" thus gives 5 and 3.
    int turb, turb_v;
    // The parabolic model is the one in this table that asks for A_TURB; the others keep the
    // preset 0.7.
    double a_turb;
    bool ke_positions;
  } cases[] = {
      {"lam\n", 0, 0, 0.7, false},
      {"PARA\n0.5\n", 2, 0, 0.5, false},
      {"PARABOLIC\n1.5\n", 2, 0, 1.5, false},
      {"KE\n", 3, 0, 0.7, true},
      {"KE3D\n", 10, 0, 0.7, true},
      {"LES\n", 11, 0, 0.7, false},
      {"ANISO KE HLES\n", 5, 3, 0.7, true},
      {"anisotropic const constant\n", 1, 1, 0.7, false},
      {"ANISO ALG HLES\n", 5, 5, 0.7, false},
  };
  for (const auto& c : cases) {
    SetUp();
    answer("x\nFLOW\n0\nUNS\n0 5 24\n" + c.answers);
    EXPECT_EQ(pd.MOD_TURB, c.turb) << c.answers;
    EXPECT_EQ(pd.MOD_TURB_V, c.turb_v) << c.answers;
    EXPECT_DOUBLE_EQ(pd.A_TURB, c.a_turb) << c.answers;
    // Both positions, 18 and 19, have to be selected to count. They come with a k-e model in
    // either direction, so "ANISO KE HLES" has them although its MOD_TURB is 5.
    EXPECT_EQ(pd.PRT_VSELECT[pre::entry_of(18)] == 1 && pd.PRT_VSELECT[pre::entry_of(19)] == 1, c.ke_positions)
        << c.answers;
    // A coefficient above 1 is accepted and stored; 1.5 brings just this warning and no stop.
    EXPECT_EQ(shown("Are you sure you entered the right A_TURN? it is <0.01 or >1.0!"), c.a_turb > 1) << c.answers;
    TearDown();
  }
  SetUp();
  // Each of the two constant viscosities brings its own reminder, because neither value is asked
  // for in this dialogue.
  answer("x\nFLOW\n0\nUNS\n0 5 24\nANISO CONST CONST\n");
  EXPECT_TRUE(shown(" *** Warning:\n     ANUT_V needs to be setup in _DIP.dat\n"));
  EXPECT_TRUE(shown(" *** Warning:\n     ANUT for the constant viscosity needs to be setup in _DIP.dat\n"));
}

TEST_F(GeneralTest, WrongTurbulenceAnswers) {
  // The number of words is checked as well as the words: KE takes nothing after it and ANISO needs
  // two more. With the right number of words, a wrong ANISO choice gets the message that lists
  // what its place allows.
  expect_refusals("x\nFLOW\n0\nUNS\n0 5 24\n",
                  {
                      {"KE X\n", " Wrong TURBULENCE-MODEL input", zan::Stop::fatal},
                      {"XYZ\n", " Wrong TURBULENCE-MODEL input", zan::Stop::fatal},
                      {"LAMINARS\n", " Wrong TURBULENCE-MODEL input", zan::Stop::fatal},
                      {"ANISO KE\n", " Wrong TURBULENCE-MODEL input", zan::Stop::fatal},
                      {"ANISO XX HLES\n", "Wrong input! use CONST KE or ALG", zan::Stop::answer},
                      {"ANISO KE LES\n", "Wrong input! use CONST or HLES", zan::Stop::answer},
                      {"PARA\n0.5 1\n", " Wrong A_TURB input", zan::Stop::fatal},
                      {"PARA\nx\n", "Wrong entry for A_TURB", zan::Stop::fatal},
                  });
  SetUp();
  pd.unit_in = pre::unit_keyboard;
  // A script gets the same message for a wrong number of words and for an unknown model, while the
  // keyboard tells the two apart. The empty line after PARA is refused too and does not stand for
  // the preset 0.7.
  type("x\nFLOW\n0\nUNS\n0 5 24\nKE X\nXYZ\nPARA\n\n0.4\n");
  pre::ask_general_questions(wb);
  EXPECT_TRUE(shown("\n Wrong number of entries! Try again.\n"));
  EXPECT_TRUE(shown("\n Wrong entry for turbulence model! Try again.\n"));
  EXPECT_TRUE(shown("\n ONE Entry, A_TURB, is needed! Try again.\n"));
  EXPECT_DOUBLE_EQ(pd.A_TURB, 0.4);
}

TEST_F(GeneralTest, TurbidityCurrentParameters) {
  answer("x\nTCUR\n0.5 0.25\n0\n0 5 24\nLAM\n");
  EXPECT_DOUBLE_EQ(pd.TC_DAMP, 0.5);
  EXPECT_DOUBLE_EQ(pd.TC_THICKNESS, 0.25);

  SetUp();
  EXPECT_STREQ(stop_answering("x\nTCUR\na b\n").what(), "Wrong entry for DAMPING and THICKNESS!");
  SetUp();
  EXPECT_STREQ(stop_answering("x\nTCUR\n0.5\n").what(), "Two parameters, DAMPING THICKNESS, are needed! Try Again");
  SetUp();
  pd.unit_in = pre::unit_keyboard;
  // Damping may be 0, the lower end of its range, but 1.2 is refused. The whole line is then asked
  // again, thickness included.
  type("x\nTCUR\n1.2 0.1\n0 0.1\n0\n0 5 24\nLAM\n");
  pre::ask_general_questions(wb);
  EXPECT_TRUE(shown(" *** DAMPING between 0 and 1 should be used      Try Again!"));
  EXPECT_DOUBLE_EQ(pd.TC_DAMP, 0.0);
}

// Questions that only hidden module families and hidden options reach.
TEST_F(GeneralTest, HiddenModuleFamilies) {
  // With hide_flag at 0 the section asks for the module family right after the description, so
  // these scripts have one more answer ahead of the run type.
  pd.hide_flag = 0;
  // The 3D family adds two questions: the vertical cell count with its clustering after the run
  // type, and the viscosity between the time line and the turbulence model.
  answer("x\n3D\nFLOW\n10 1.5\n0\nUNS\n0 5 24\n2e-6\nKE3D\n");
  EXPECT_EQ(pd.MOD_MODULE, 4);
  EXPECT_EQ(pd.TWOD, 0);
  EXPECT_EQ(pd.N_VTCELL, 10);
  EXPECT_DOUBLE_EQ(pd.Cluster_3D, 1.5);
  EXPECT_DOUBLE_EQ(pd.ANU, 2e-6);
  EXPECT_EQ(pd.MOD_TURB, 10);
  EXPECT_TRUE(shown("     ANISO MOD1 MOD2 --> Anisotropic models (Different Vist_Vertical & Vist_Horizontal)"));

  SetUp();
  pd.hide_flag = 0;
  // Shows the presets of the 3D questions: a cell count without a second number leaves the
  // clustering at 1, and an empty viscosity line gives 1e-6. The same MOB that sets erosion 2 in
  // other runs sets 4 here, and the heading of position 33 changes to m3m3.
  answer("x\n3d\nmob\n4\n0\n0 5 24\n\nLAM\n");
  EXPECT_EQ(pd.MOD_EROSION, 4);
  EXPECT_DOUBLE_EQ(pd.Cluster_3D, 1.0);
  EXPECT_DOUBLE_EQ(pd.quasi_uns_time_interval, 0.0);  // 3-D mobile beds are not asked the sediment time
  EXPECT_DOUBLE_EQ(pd.ANU, 1e-6);
  EXPECT_EQ(pd.var_header_si[pre::entry_of(33)], "CONC_T_m3m3");

  SetUp();
  pd.hide_flag = 0;
  // River mobile-bed runs are asked two sediment times after the time line. The first is in hours
  // and the second in seconds, so "2 60" is stored as 7200 and 60.
  answer("x\nRIVER\nMOB\n0\n0 5 24\n2 60\nLAM\n");
  EXPECT_DOUBLE_EQ(pd.quasi_uns_time_interval, 7200.0);
  EXPECT_DOUBLE_EQ(pd.dt_sed, 60.0);
  EXPECT_TRUE(shown("       WQ     --> FLOW + Water-Quality Solver"));

  SetUp();
  pd.hide_flag = 0;
  answer("x\nwatershed\nDIFF_IM\n0\n0 5 24\n");
  EXPECT_EQ(pd.MOD_MODULE, 2);
  EXPECT_TRUE(shown("       SED_DIFF_IM --> Diffusive Wave Implicit Solver (Runoff + Soil Erosion)"));

  // a coastal run: the wave section in place of the run type; a wave time step answered
  // empty is the flow time step asked afterwards
  const std::string waves = "HAT 0 180 73\nNO_WAVE 0.05 0.5 30\nINACTIVE\nINACTIVE 1\nINAC\nINAC\nINAC\nINAC\n";
  for (const auto& [dt_wave, expected] : {std::pair{std::string("\n"), 5.0}, std::pair{std::string("2\n"), 2.0}}) {
    SetUp();
    pd.hide_flag = 0;
    answer("x\nCOAST\n" + dt_wave + waves + "0\nUNS\n0 5 24\nLAM\n");
    // COAST is not asked for a run type, so the solver and the fixed bed must have been set by the
    // family itself.
    EXPECT_EQ(pd.MOD_SOLVER, 3);
    EXPECT_EQ(pd.MOD_EROSION, 0);
    EXPECT_FALSE(shown(" ==> SOLVER-SELECTION"));
    // The wave questions come before the time line, so an empty wave step can be filled in no
    // earlier than when DT is known: 5 from "0 5 24". An answered 2 must not be overwritten by it.
    EXPECT_EQ(pre::wave_param.dt_wave, expected) << dt_wave;
    EXPECT_EQ(pre::wave_param.n_theta, 73);
  }
  SetUp();
  pd.hide_flag = 0;
  EXPECT_STREQ(stop_answering("x\nRIVERS\n").what(), "Wrong Entry! RIVER WATERSHED COAST or 3D is needed");
  SetUp();
  pd.hide_flag = 0;
  EXPECT_STREQ(stop_answering("x\nRIVER\nMOB\n0\n0 5 24\n1\n").what(), "two real values are needed");
  SetUp();
  pd.hide_flag = 0;
  EXPECT_EQ(stop_answering("x\n3D\nFLOW\nx\n").code, 12);
}

TEST_F(GeneralTest, DescriptionAndTheEndOfTheScript) {
  // The quotes are taken off for JobName but kept in the echo, so the echo can serve as a script
  // again.
  answer("// Simulation Description (not used by ZAN):\n\"Reach below the weir\"\nDIFF_EX\n0\n0 5 24\n");
  EXPECT_EQ(pd.JobName, "Reach below the weir");
  // rfind with position 0 can match at the very start only, so this checks that the echo begins
  // with the given text.
  EXPECT_EQ(echo().rfind("// Simulation Description (not used by ZAN):\n\"Reach below the weir\"\n", 0), 0u);

  // a script that ends at once: an empty description, then the keyboard
  SetUp();
  // The typed answers must be queued before answer() runs the section, because an empty script
  // sends it to the keyboard within that same call.
  type("DIFF_EX\n0\n0 5 24\n");
  answer("");
  EXPECT_EQ(pd.JobName, "");
  EXPECT_TRUE(shown(" end of file _SIF.dat reached! start on-screen input!"));
  EXPECT_EQ(pd.MOD_SOLVER, 1);
  // The empty description still takes up a line of its own in the echo, so the answers after it
  // keep their places.
  EXPECT_EQ(echo().rfind("// Simulation Description (not used by ZAN):\n\n// Solver Selection", 0), 0u);

  // the turbulence questions have their own end-of-script line
  SetUp();
  type("LAM\n");
  answer("x\nFLOW\n0\nUNS\n0 5 24\n");
  EXPECT_TRUE(shown(" end of file run.save reached. Start on-screen input !"));
}

// An interactive run's answer echo, renamed to a script, replays the same answers.
TEST_F(GeneralTest, TheEchoReplaysTheRun) {
  pd.unit_in = pre::unit_keyboard;
  // FLOWS is a refused run type. It must be absent from the echo, since in a script it would stop
  // the replay.
  type("\"A reach\"\nFLOWS\nMORPH\n2\n10.5 20\n30.25 -4\nSTEADY\n0 5 1000 1\nPARA\n0.3\n");
  pre::ask_general_questions(wb);
  // pd is a global that SetUp() resets, so the first run's values are copied, and its echo is
  // fetched, before the second run starts.
  const pre::PreData first = pd;
  const std::string sof = echo();

  SetUp();
  answer(sof);
  EXPECT_EQ(pd.JobName, first.JobName);
  EXPECT_EQ(pd.MOD_EROSION, first.MOD_EROSION);
  EXPECT_EQ(pd.mon_x, first.mon_x);
  EXPECT_EQ(pd.mon_y, first.mon_y);
  // STEADY was answered, which sets one iteration per step in place of the 3 of unsteady runs.
  EXPECT_EQ(pd.NITER, 1);
  EXPECT_EQ(pd.NTSTEP, first.NTSTEP);
  EXPECT_DOUBLE_EQ(pd.A_TURB, first.A_TURB);
  EXPECT_EQ(pd.PRT_VSELECT, first.PRT_VSELECT);
  // Replaying the echo has to write the identical echo, labels included, so a run can be replayed
  // from its own output any number of times.
  EXPECT_EQ(echo(), sof);
}

struct FullModeTest : GeneralTest {
  // In FULL mode the answers come from cards in a control file. The helper therefore writes and
  // opens that file itself and calls the section directly. ASSERT_TRUE returns from this helper
  // alone, which is why it has to be a void function.
  void run_full(const std::string& control) {
    pd.MODE_TYPE = 3;
    pretest::write_file(dir / "run.dododude", control);
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
    pd.unit_in = pre::unit_script;
    pre::ask_general_questions(wb);
  }
};

TEST_F(FullModeTest, MonitorPointFile) {
  const std::string cards = "RUNTYPE DIFF_EX\nSIMTIME 0 5 24\n";
  const struct {
    std::string card, file;
    // Number of points kept. Errors in the point file are shown on the screen and do not stop the
    // run: with three points announced and the second one lacking its y, reading ends there and 1
    // point is left, so the valid third is dropped too. With 100 announced none are kept.
    int npoint;
    std::string message;
  } cases[] = {
      {"", "", 0, ""},
      {"MONITORPTFILE NONE\n", "", 0, ""},
      {"MONITORPTFILE pts.dat\n", "NUMMONITORPTS 2\nMONITORPT 2 30.5 40\nMONITORPT 1 10 20\n", 2, ""},
      {"MONITORPTFILE pts.dat\n", "NUMMONITORPTS 3\nMONITORPT 1 10 20\nMONITORPT 2 30.5\nMONITORPT 3 1 1\n", 1,
       " *** ERROR: bad monitor point def 2"},
      {"MONITORPTFILE pts.dat\n", "NUMMONITORPTS 100\n", 0, " *** ERROR: illegal # of monitor points, using none"},
      {"MONITORPTFILE pts.dat\n", "MONITORPT 1 10 20\n", 0,
       " *** ERROR: no NUMMONITORPTS card in monitor point file! pts.dat"},
      {"MONITORPTFILE none.dat\n", "", 0, " *** ERROR: unable to open monitor point file! none.dat"},
  };
  for (const auto& c : cases) {
    SetUp();
    if (!c.file.empty()) pretest::write_file(dir / "pts.dat", c.file);
    run_full(cards + c.card);
    EXPECT_EQ(pd.NPOINT, c.npoint) << c.card << c.file;
    EXPECT_EQ(pd.mon_x.size(), static_cast<std::size_t>(c.npoint));
    if (!c.message.empty()) {
      EXPECT_TRUE(shown(c.message)) << c.message;
    }
    // The echo gives the number of points kept and not the number announced: 1 for the file that
    // announces 3.
    EXPECT_NE(echo().find("// Monitor-Point-Info: NPOINT\n" + std::to_string(c.npoint) + "\n"), std::string::npos);
    TearDown();
  }
  SetUp();
  // The points are listed out of order on purpose. The number on each MONITORPT card decides its
  // place, so x comes out as 10, 30.5.
  pretest::write_file(dir / "pts.dat", "NUMMONITORPTS 2\nMONITORPT 2 30.5 40\nMONITORPT 1 10 20\n");
  run_full(cards + "MONITORPTFILE pts.dat\nDESCRIPTION \"From the front end\"\n");
  EXPECT_EQ(pd.mon_x, (std::vector<double>{10, 30.5}));
  EXPECT_EQ(pd.JobName, "From the front end");
  // Points read from a file have no answer line to copy, so they are echoed one point per line,
  // with four decimals in columns 15 wide.
  EXPECT_NE(echo().find("// Monitor Point Coordinates: x1 y1 x2 y2 ...\n        10.0000        20.0000\n"
                        "        30.5000        40.0000\n"),
            std::string::npos);
}

TEST_F(FullModeTest, MissingDescriptionIsEmptyAndAMissingRunTypeStops) {
  // The control file has neither a DESCRIPTION nor a RUNTYPE card. The description is asked first
  // and may be absent, so the stop has to come from the run type.
  const zan::Stop stop = testsupport::stop_of([&] { run_full("SIMTIME 0 5 24\n"); });
  EXPECT_STREQ(stop.what(), "Card RUNTYPE is missing in the control file");
  EXPECT_EQ(pd.JobName, "");
}

}  // namespace
