// Initial conditions: the methods and the questions each asks, the zone values by run kind
// with SI and EN units, the zone count and its checks, sediment concentrations of
// three-dimensional runs, wrong answers, the end of a script and FULL-mode cards.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "preprocessor/dialogue/general_sections.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::icd;
using pre::pd;
using sectiontest::Refusal;

// EN values are divided by this, so 1 EN becomes about 0.305 m.
constexpr double ft = zan::feet_per_metre;

// The section checks that the files named in the answers exist, so three empty ones are placed in
// the run folder before each script. Their content plays no part in these tests. An answer that
// names some other file is refused.
struct InitialConditionsTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::ask_initial_conditions;
    file("old_RST.dat", "");
    file("wse.2dm", "");
    file("zones.2dm", "");
  }
  // Solver and modules of the run: flow-only dynamic wave unless set.
  static void run_kind(int solver, int turb = 0, int temperature = 0) {
    // Must be called after SetUp(), which resets pd. It writes all three settings, so leaving out
    // an argument sets that module to 0 and does not keep its earlier value.
    pd.MOD_SOLVER = solver;
    pd.MOD_TURB = turb;
    pd.MOD_TEMPERATURE = temperature;
  }
};

TEST_F(InitialConditionsTest, MethodsAndTheQuestionsTheyAsk) {
  const struct {
    std::string answers;
    // The method is a code, with a sign that tells the two varying kinds apart: 4 for a water
    // surface elevation and -4 for a depth. WSE and ZONAL both give 0. Methods without zones still
    // report one zone.
    int method, nzone;
    std::string rst_file, zone_file, wse_file;
    // 1 for EN and 0 for SI; it stays 0 when no such file is asked for.
    int wse_unit;
    std::string last_echo_label;
  } cases[] = {
      {"DRY\n", 1, 1, "", "", "", 0, "// Initial Flow Condition Method"},
      {"dry\n", 1, 1, "", "", "", 0, "// Initial Flow Condition Method"},
      {"AUTO extra words\n", 2, 1, "", "", "", 0, "// Initial Flow Condition Method"},
      {"RST\nold_RST.dat\n", 3, 1, "old_RST.dat", "", "", 0, "// Restart File Name for initial condition setup"},
      {"Vary_WE\nwse.2dm EN\n", 4, 1, "", "", "wse.2dm", 1, "// Initial Spatially Varying WSE or WD: File-Name UNIT"},
      {"VARY_WD\nwse.2dm SI\n", -4, 1, "", "", "wse.2dm", 0, "// Initial Spatially Varying WSE or WD: File-Name UNIT"},
      {"WSE\n1\n0 0 0 SI\n", 0, 1, "", "", "", 0, "// Constant-Value Initial Condition for Mesh Zone"},
      {"zon\n3 zones.2dm\n0 0 1 SI\n0 0 2 SI\n0 0 3 SI\n", 0, 3, "", "zones.2dm", "", 0,
       "// Constant-Value Initial Condition for Mesh Zone"},
  };
  for (const auto& c : cases) {
    SetUp();
    answer(c.answers);
    EXPECT_EQ(icd.init_method, c.method) << c.answers;
    EXPECT_EQ(icd.init_nzone, c.nzone) << c.answers;
    EXPECT_EQ(icd.rst_file, c.rst_file) << c.answers;
    EXPECT_EQ(icd.ic_zone_file, c.zone_file) << c.answers;
    EXPECT_EQ(icd.wse_file, c.wse_file) << c.answers;
    EXPECT_EQ(icd.init_wse_unit, c.wse_unit) << c.answers;
    // Zones are numbered from 1, so the table has one entry more than there are zones: 2 entries
    // for one zone, 4 for three.
    EXPECT_EQ(icd.ic_zone.size(), static_cast<std::size_t>(std::max(c.nzone, 1)) + 1) << c.answers;
    // Reading past the end of the script would switch the input to the keyboard, so an unchanged
    // unit shows that no further question was asked.
    EXPECT_EQ(pd.unit_in, pre::unit_script) << c.answers << ": asked more than the script answers";
    const std::string sof = echo();
    EXPECT_EQ(sof.rfind("// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\n", 0), 0u);
    EXPECT_NE(sof.rfind(c.last_echo_label), std::string::npos) << c.answers;
    TearDown();
  }
  SetUp();
  answer("zon\n3 zones.2dm\n0 0 1 SI\n0 0 2 SI\n0 0 3 SI\n");
  // The zone lines carry no number of their own in a script; their order assigns them to the
  // zones.
  EXPECT_DOUBLE_EQ(icd.ic_zone[2].HH, 2.0);
  EXPECT_DOUBLE_EQ(icd.ic_zone[3].HH, 3.0);
  EXPECT_TRUE(shown(" ==> INITIAL-CONDITION-SETUP-in-ZONE 3"));
  EXPECT_NE(echo().find("// Constant Setup for Initial Condition: n_zone [2DM_filename]\n3 zones.2dm\n"
                        "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 0 1 SI\n"),
            std::string::npos);
}

// The values of a zone by run kind: how many the answer needs and how EN converts them.
TEST_F(InitialConditionsTest, ZoneValuesWithTheirUnits) {
  const struct {
    // The run kind sets the length of a zone line. Solvers 1 and 2 take HH and the unit; solver 3
    // takes U, V, HH and the unit, then TK and ED for turbulence models 3, 4 and 10, then T when
    // temperature is 2. The longest line here is "0 0 1 SI 0.01 0.002 8".
    int solver, turb, temperature;
    std::string answer;
    // Values that are not asked keep their presets: 0 for U and V, 1e-10 for TK and ED, 20 for T.
    // EN converts U, V and HH but not TK and ED: "0 0 -1 EN 0.01 0.002" keeps 0.01 and 0.002 as
    // typed.
    double U, V, HH, TK, ED, T;
  } cases[] = {
      {1, 0, 0, "2.5 EN", 0, 0, 2.5 / ft, 1e-10, 1e-10, 20},
      {2, 0, 0, "2.5 si", 0, 0, 2.5, 1e-10, 1e-10, 20},
      {2, 0, 0, "-1.5 SI", 0, 0, -1.5, 1e-10, 1e-10, 20},
      {3, 0, 0, "0.3 -0.1 2.5 EN", 0.3 / ft, -0.1 / ft, 2.5 / ft, 1e-10, 1e-10, 20},
      {3, 0, 0, "0.3 -0.1 2.5 en", 0.3 / ft, -0.1 / ft, 2.5 / ft, 1e-10, 1e-10, 20},
      {3, 0, 0, "0.3 -0.1 2.5 SI", 0.3, -0.1, 2.5, 1e-10, 1e-10, 20},
      {3, 0, 0, "0.3 -0.1 2.5 FT", 0.3, -0.1, 2.5, 1e-10, 1e-10, 20},  // only EN converts
      {3, 0, 2, "0 0 -1 SI 12.5", 0, 0, -1, 1e-10, 1e-10, 12.5},
      {3, 3, 0, "0 0 -1 EN 0.01 0.002", 0, 0, -1 / ft, 0.01, 0.002, 20},
      {3, 10, 2, "0 0 1 SI 0.01 0.002 8", 0, 0, 1, 0.01, 0.002, 8},
      {3, 4, 0, "0 0 1 SI 0.01 0.002", 0, 0, 1, 0.01, 0.002, 20},
  };
  for (const auto& c : cases) {
    SetUp();
    run_kind(c.solver, c.turb, c.temperature);
    answer("ZONAL\n1\n" + c.answer + "\n");
    const pre::IcZone& z = icd.ic_zone[1];
    EXPECT_DOUBLE_EQ(z.U, c.U) << c.answer;
    EXPECT_DOUBLE_EQ(z.V, c.V) << c.answer;
    EXPECT_DOUBLE_EQ(z.HH, c.HH) << c.answer;
    EXPECT_DOUBLE_EQ(z.TK, c.TK) << c.answer;
    EXPECT_DOUBLE_EQ(z.ED, c.ED) << c.answer;
    EXPECT_DOUBLE_EQ(z.T, c.T) << c.answer;
    TearDown();
  }
  // the vertical k-e model of a 3-D run also asks TK and ED
  SetUp();
  run_kind(3);
  // MOD_TURB stays 0 here, so the two extra values are asked on account of the vertical model
  // alone.
  pd.MOD_TURB_V = 3;
  answer("ZONAL\n1\n0 0 1 SI 0.5 0.25\n");
  EXPECT_DOUBLE_EQ(icd.ic_zone[1].ED, 0.25);
  EXPECT_TRUE(shown("     Enter:  U V HH UNIT TK ED\n"));
}

TEST_F(InitialConditionsTest, WrongAnswers) {
  // Handed over as a function and not called here, because the setting has to be made again on the
  // fresh state of every case.
  const auto dynamic = [] { run_kind(3); };
  // The number at the end of a row is the stop code. In the rows on a wrong number of zone values
  // it is the number of entries given, such as 2 for "0 0". Method names may be in either case but
  // must be complete: AU and VARY_W are refused. One zone needs no 2DM file, while "2" without a
  // file name is refused.
  expect_refusals(
      dynamic, {
                   {"\n", " Wrong Initial Condition Method selection", zan::Stop::fatal},
                   {"DRYS\n", "Wrong Entry! DRY RST AUTO ZONAL Vary_WE Vary_WD is needed", zan::Stop::answer},
                   {"VARY_W\n", "Wrong Entry! DRY RST AUTO ZONAL Vary_WE Vary_WD is needed", zan::Stop::answer},
                   {"AU\n", "Wrong Entry! DRY RST AUTO ZONAL Vary_WE Vary_WD is needed", zan::Stop::answer},
                   {"RST\n\n", " Filename is needed", zan::Stop::fatal, 0},
                   {"RST\nmissing_RST.dat\n", "RST file does not exist", zan::Stop::answer},
                   // a folder is no file: the run folder itself named as the file
                   {"RST\n.\n", "RST file does not exist", zan::Stop::answer},
                   {"VARY_WE\n. SI\n", "The Vary_WE or Vary_WD file does not exist INTERA", zan::Stop::answer},
                   {"RST\n" + std::string(301, 'r') + "\n", "FileName too long! up to 300 characters allowed",
                    zan::Stop::answer},
                   {"VARY_WE\nwse.2dm\n", " Wrong FILE-NAME  UNIT entry", zan::Stop::fatal, 3},
                   {"VARY_WE\nnone.2dm SI\n", "The Vary_WE or Vary_WD file does not exist INTERA", zan::Stop::answer},
                   {"ZONAL\n\n", " Wrong Initial Condition Method selection", zan::Stop::fatal, 3},
                   {"ZONAL\n1.5\n", " Wrong Input selection", zan::Stop::fatal, 3},
                   {"ZONAL\n2\n", " Wrong Initial Condition Method selection", zan::Stop::fatal, 4},
                   {"ZONAL\n2 missing.2dm\n", "2DM file does not exist INTERA", zan::Stop::answer},
                   {"ZONAL\n1\n0 0\n", "Wrong number of values in Init_Cond setup input", zan::Stop::fatal, 2},
                   {"ZONAL\n1\nx 0 1 SI\n", "Wrong entry for Uin, Vin or Hin!", zan::Stop::fatal},
               });
  // The one-value line of solver 1 insists on SI or EN, whereas the dynamic runs above take FT and
  // leave the values unconverted.
  expect_refusals([] { run_kind(1); },
                  {
                      {"ZONAL\n1\n2.5 FT\n", "Wrong input! choose: SI or EN", zan::Stop::answer},
                      {"ZONAL\n1\n2.5\n", "Wrong number of values in Init_Cond setup input", zan::Stop::fatal, 1},
                      {"ZONAL\n1\nx SI\n", "Wrong entry for HH!", zan::Stop::fatal},
                  });
  // With turbulence model 3 and temperature on, a zone line needs seven entries: U V HH UNIT TK ED
  // T. The first case gives six and is refused, with 6 as its code.
  expect_refusals(
      [] { run_kind(3, 3, 2); },
      {
          {"ZONAL\n1\n0 0 1 SI 0.1 0.1\n", "Wrong number of values in Init_Cond setup input", zan::Stop::fatal, 6},
          {"ZONAL\n1\n0 0 1 SI x 0.1 5\n", "Wrong entry for Tkin or Edin!", zan::Stop::fatal},
          {"ZONAL\n1\n0 0 1 SI 0.1 0.1 warm\n", "Wrong entry for Temperature_In!", zan::Stop::fatal},
      });
}

// The count is checked against the zone table before anything of it is stored.
TEST_F(InitialConditionsTest, ZoneCountOutsideTheTableIsRefusedBeforeItIsStored) {
  const struct {
    std::string count;
    std::string message;
    zan::Stop::Kind kind;
    // Counts that are too small stop with code 1; a count that is too large is itself the code.
    long code;
  } cases[] = {
      {"-1", "The number of zones must be 1 or more", zan::Stop::answer, 1},
      {"0", "The number of zones must be 1 or more", zan::Stop::answer, 1},
      {"101 zones.2dm", "Too many initial-condition zones; at most 100 are allowed", zan::Stop::fatal, 101},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_answering("ZONAL\n" + c.count + "\n");
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.kind, c.kind);
    EXPECT_EQ(stop.code, c.code);
    // The state must look as if no count had been given: one zone, a table of two entries and no
    // file name, even for "101 zones.2dm", where a name came along with the refused count.
    EXPECT_EQ(icd.init_nzone, 1) << c.count;
    EXPECT_EQ(icd.ic_zone.size(), 2u) << c.count;
    EXPECT_EQ(icd.ic_zone_file, "") << c.count;
    TearDown();
  }
  SetUp();
  // The largest count allowed. The lambda is called on the spot and writes 100 zone lines whose HH
  // equals the zone number, so the last entry must hold 100.
  answer("ZONAL\n100 zones.2dm\n" + [] {
    std::string lines;
    for (int iz = 1; iz <= 100; ++iz) lines += "0 0 " + std::to_string(iz) + " SI\n";
    return lines;
  }());
  EXPECT_EQ(icd.init_nzone, 100);
  EXPECT_DOUBLE_EQ(icd.ic_zone[100].HH, 100.0);
}

TEST_F(InitialConditionsTest, KeyboardRetriesEchoOnlyTheAcceptedAnswers) {
  run_kind(1);
  // Three answers are refused on the way: the method ZONALS, the count -2 and the unit FT. Each
  // brings back its own question and not the whole section.
  type_answers("ZONALS\nZONAL\n-2\n2 zones.2dm\n1 FT\n1 EN\n0 SI\n");
  EXPECT_TRUE(shown(" *** Wrong Entry! DRY RST AUTO ZONAL Vary_WE Vary_WD is needed      Try Again!"));
  EXPECT_TRUE(shown(" *** The number of zones must be 1 or more      Try Again!"));
  EXPECT_TRUE(shown(" *** Wrong input! choose: SI or EN      Try Again!"));
  EXPECT_DOUBLE_EQ(icd.ic_zone[1].HH, 1 / ft);
  EXPECT_DOUBLE_EQ(icd.ic_zone[2].HH, 0.0);
  // Compares the whole echo, so a refused answer anywhere in it would fail the test. The zone
  // label is written anew for each zone.
  EXPECT_EQ(echo(),
            "// Initial Flow Condition Method (DRY RST AUTO ZONAL Vary_WSE/Vary_WD)\nZONAL\n"
            "// Constant Setup for Initial Condition: n_zone [2DM_filename]\n2 zones.2dm\n"
            "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n1 EN\n"
            "// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 SI\n");

  SetUp();
  run_kind(3);
  // An empty method line is asked again at the keyboard, while in a script it is a fatal stop.
  type_answers("\nDRY\n");
  EXPECT_TRUE(shown("\n Only one ENTRY is needed!. Try Again\n"));
  EXPECT_EQ(icd.init_method, 1);
}

// Three-dimensional sediment runs: concentrations per zone, with the flow values or after
// the other methods.
TEST_F(InitialConditionsTest, SedimentConcentrationsOfThreeDimensionalRuns) {
  // Solver 3 with erosion 4 is what brings up the concentration questions, and sed_nfract sets how
  // many values each zone needs, here three.
  const auto three_d = [] {
    run_kind(3);
    pd.MOD_EROSION = 4;
    pd.sed_nfract = 3;
  };
  three_d();
  // DRY has no zones of its own, so the zone count is asked for the concentrations alone, followed
  // by one line for each zone.
  answer("DRY\n1\n0.1 0.2 0.3\n");
  EXPECT_EQ(icd.init_nzone, 1);
  // Concentrations are kept as text and numbered from 1, because an entry can also be a file name.
  // On this path the places after the last value are filled with "0.0".
  EXPECT_EQ(icd.ic_zone[1].conc[1], "0.1");
  EXPECT_EQ(icd.ic_zone[1].conc[3], "0.3");
  EXPECT_EQ(icd.ic_zone[1].conc[4], "0.0");
  EXPECT_TRUE(shown(" ==> INITIAL_SEDIMENT_CONCENTRATION_ZONAL_SETUP"));
  EXPECT_NE(echo().find("// Zonal Constant Initial Condition for Sediment Concentration: Ci\n0.1 0.2 0.3\n"),
            std::string::npos);

  // the restart file stays when the concentration zones name their own 2DM file
  SetUp();
  three_d();
  file("profile.dat", "");
  // The second zone gives a single file name in place of its three values. It goes into the first
  // place and the others stay at "0.0".
  answer("RST\nold_RST.dat\n2 zones.2dm\n0.1 0.2 0.3\nprofile.dat\n");
  EXPECT_EQ(icd.rst_file, "old_RST.dat");
  EXPECT_EQ(icd.ic_zone_file, "zones.2dm");
  EXPECT_EQ(icd.init_nzone, 2);
  EXPECT_EQ(icd.ic_zone[2].conc[1], "profile.dat");
  EXPECT_EQ(icd.ic_zone[2].conc[2], "0.0");

  SetUp();
  three_d();
  // With ZONAL the concentrations stand on the flow line, after the unit, so no separate question
  // follows. Places without a value stay empty here and do not become "0.0".
  answer("ZONAL\n1\n0 0 1 SI 0.1 0.2 0.3\n");
  EXPECT_EQ(icd.ic_zone[1].conc[2], "0.2");
  EXPECT_EQ(icd.ic_zone[1].conc[4], "");
  EXPECT_TRUE(shown("     Enter:  U V HH UNIT {Ci}\n"));

  SetUp();
  three_d();
  answer("ZONAL\n1\n0 0 1 SI profile.dat\n");
  EXPECT_EQ(icd.ic_zone[1].conc[1], "profile.dat");
  EXPECT_EQ(icd.ic_zone[1].conc[2], "");

  // A zone takes either one file name or all three values, so two values are refused. The last
  // case has a correct first zone, which shows that the count is checked for each zone and not
  // just once.
  expect_refusals(
      three_d,
      {
          {"ZONAL\n1\n0 0 1 SI 0.1 0.2\n", "Wrong number of [Ci] values inputted", zan::Stop::fatal, 4},
          {"ZONAL\n1\n0 0 1 SI\n", "Wrong number of [Ci] values inputted", zan::Stop::fatal, 4},
          {"DRY\n1\n\n", "Wrong number of entry", zan::Stop::fatal, 0},
          {"DRY\n2 zones.2dm\n0.1 0.2 0.3\n0.1 0.2\n", "Wrong number of [Ci] values entry", zan::Stop::fatal, 2},
      });
  // The limit of 50 is checked on both paths before the first zone line is read: the scripts end
  // right after the zone count, and still the stop is about sed_nfract.
  expect_refusals(
      [&] {
        three_d();
        // Has to follow three_d(), which would set the number back to 3.
        pd.sed_nfract = 51;
      },
      {{"ZONAL\n1\n", "Sed_nfract>50 in intera INIT_C", zan::Stop::fatal, 51},
       {"DRY\n1\n", "Sed_nfract>50 in intera INIT_C", zan::Stop::fatal, 51}});
}

TEST_F(InitialConditionsTest, EndOfTheScriptLinesAndTheKeyboard) {
  const struct {
    // Each script breaks off before a different question, and typed holds the one answer still
    // open. The end-of-script line differs from question to question, so each wording is checked
    // by itself.
    std::string script, typed, eof_line;
  } cases[] = {
      {"RST\n", "old_RST.dat\n", " end of run.SIF reached. Start on-screen input !"},
      {"ZONAL\n1\n", "0 0 1 SI\n", " end of file run.SIF reached. Start on-screen input !"},
      {"VARY_WE\n", "wse.2dm SI\n", " end of file _SIF.dat reached! start on-screen input!"},
  };
  for (const auto& c : cases) {
    SetUp();
    // Queued first, because answer() plays the section through to its end and turns to the
    // keyboard within that call.
    type(c.typed);
    answer(c.script);
    EXPECT_TRUE(shown(c.eof_line + "\n")) << c.script;
    EXPECT_EQ(pd.unit_in, pre::unit_keyboard);
    // The answer typed after the switch must go into the same echo as those from the script, or
    // the echo could not replay the run.
    EXPECT_NE(echo().find(c.typed), std::string::npos) << c.script;
    TearDown();
  }
}

TEST_F(InitialConditionsTest, FullModeFindsTheZoneCardsByTheirIds) {
  pd.MODE_TYPE = 3;
  // The cards are out of order on purpose: zone 2 comes before the zone count and before zone 1.
  // Reading them in sequence would give the zones the wrong values; the number on each
  // INITZONEPARAMS card has to decide.
  file("run.dododude",
       "INITCONDOPTION ZONAL\nINITZONEPARAMS 2 0 0 7.5 SI\nNUMINITZONES 2 zones.2dm\nINITZONEPARAMS 1 0 0 5 EN\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  EXPECT_EQ(icd.init_nzone, 2);
  EXPECT_DOUBLE_EQ(icd.ic_zone[1].HH, 5 / ft);
  EXPECT_DOUBLE_EQ(icd.ic_zone[2].HH, 7.5);
  // The echo is written in script form: the zone number of the card is left out and zone 1 comes
  // first, although its card is the last in the file.
  EXPECT_NE(echo().find("// Constant-Value Initial Condition for Mesh Zone: U V WSE [TK] [ED] [T]\n0 0 5 EN\n"),
            std::string::npos);
}

}  // namespace
