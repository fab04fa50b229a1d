// The special options: the options question, momentum-less sources and sinks with their
// cell lists, infiltration zones, reservoir drawdown, the coastal terms with the wind, the
// answers that are refused and their messages, and what FULL mode and hidden runs ask.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::msh;
using pre::pd;
using pre::spo;
using sectiontest::Refusal;

constexpr double cfs = zan::cubic_feet_per_cubic_metre;
// Switches off the four coastal terms. Once the options are opened with 1 this question comes
// last, so most answer strings in these tests end with it.
const std::string coastal_off = "OFF OFF OFF OFF\n";

// Runs the options questions on their own, without the roughness section before them. The mesh has
// five cells, which makes 1 to 5 the accepted cell ids.
struct SpecialOptionsTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    section = pre::ask_special_options;
    strip_mesh({1, 1, 2, 2, 1});
  }
  // With hide_flag at 0 the reservoir drawdown and sediment dropping questions are asked too.
  // Tests that leave the flag alone need fewer empty lines in their answers.
  static void hidden_options() { pd.hide_flag = 0; }
};

// An empty line and a 0 both decline the options but are echoed under different headings, so the
// two are kept apart. Text after the 0 does not change the answer and is echoed with it.
TEST_F(SpecialOptionsTest, NoOptions) {
  const struct {
    std::string answers;
    int module;
    std::string echo;
    // Whether the coastal heading must appear on screen. It is expected for module 3 even though
    // the options were declined.
    bool coastal_question;
  } cases[] = {
      {"\n", 1, "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n", false},
      {"0\n", 1, "// Any-Special-Modeling-Options? (0/1=no/yes)\n0\n", false},
      {"0 and a note\n", 1, "// Any-Special-Modeling-Options? (0/1=no/yes)\n0 and a note\n", false},
      // a coastal run always gets the coastal terms
      {"\n" + coastal_off, 3,
       "// Any-Special-Treatments? (0 or empty = NO; 1=YES)\n\n"
       "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation\nOFF OFF OFF OFF\n",
       true},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_MODULE = c.module;
    answer(c.answers);
    EXPECT_EQ(echo(), c.echo) << c.answers;
    EXPECT_EQ(shown(" ==> COASTAL-TERMS-in-FLOW/CURRENT-MOMENTUM-EQUATIONS"), c.coastal_question) << c.answers;
    // Declining must skip the sources question altogether, not ask it and take an empty answer.
    EXPECT_FALSE(shown("MOMEMTUMLESS")) << c.answers;
    EXPECT_EQ(spo.NMASS, 0);
    TearDown();
  }
}

TEST_F(SpecialOptionsTest, MassSources) {
  // one source of three cells on two lines, one sink of one cell in CMS
  answer("1\n2\n3 35.31445483391204 CFS\n4 5\n1\n1 -0.5 cms\n2\n\n" + coastal_off);
  EXPECT_EQ(spo.NMASS, 2);
  // Rates are stored in cubic metres per second: 35.31445483391204 CFS is 1.0. The unit word may
  // be in lower case, and a negative rate, a sink, keeps its sign.
  EXPECT_DOUBLE_EQ(spo.mass_sources[1].QCMS, 1.0);
  EXPECT_EQ(spo.mass_sources[1].NCELL, 3);
  EXPECT_DOUBLE_EQ(spo.mass_sources[2].QCMS, -0.5);
  // The list has a fixed size with slot 0 unused, so its length says nothing about how many cells
  // were entered; the NCELL counts do.
  EXPECT_EQ(spo.Lmass.size(), 2001u);
  // The cells of the sources lie one after another: 4, 5, 1 for the first and 2 for the second. A
  // source's cells are found by adding up the NCELL of those before it, so the order of the
  // sources must not change.
  EXPECT_EQ(std::vector<int>(spo.Lmass.begin() + 1, spo.Lmass.begin() + 5), (std::vector<int>{4, 5, 1, 2}));
  // Three cells were announced and the first line gave two, so the dialogue asks for one more
  // before it goes on.
  EXPECT_TRUE(shown("     Need   1 more cells\n"));
  // A list continued on a second line gets no second heading in the echo, and the empty
  // infiltration answer is written as a line holding one space.
  EXPECT_NE(echo().find("// Number of Momentumless Source/Sink\n2\n"
                        "// Momemtumless-SOurce/Sink: Ncell Qrate Unit\n3 35.31445483391204 CFS\n"
                        "// List of mesh cell IDs for the area\n4 5\n1\n"
                        "// Momemtumless-SOurce/Sink: Ncell Qrate Unit\n1 -0.5 cms\n"
                        "// List of mesh cell IDs for the area\n2\n"
                        "// Infiltration Modeling is used? (empty-line=NO)\n \n"),
            std::string::npos);

  // An empty line, zero and a negative count all mean no sources. The next empty line then
  // declines infiltration, so the coastal answer lands on its own question.
  for (const std::string count : {"\n", "0\n", "-2\n"}) {
    SetUp();
    answer("1\n" + count + "\n" + coastal_off);
    EXPECT_EQ(spo.NMASS, 0) << count;
    EXPECT_FALSE(shown("SOURCE/SINK-INFORMATION")) << count;
  }
}

TEST_F(SpecialOptionsTest, WrongSourceAnswers) {
  const auto none = [] {};
  // A number beyond a fixed limit, such as 11 sources or 1001 cells, is fatal, while a mistyped
  // entry is an answer stop. The cell list rows cover both ends of the five-cell mesh with 0 and
  // 6, then a word and a number that is not whole.
  expect_refusals(none,
                  {
                      {"2\n", "0 or 1 should be the entry; Try again", zan::Stop::answer},
                      {"yes\n", "0 or 1 should be the entry; Try again", zan::Stop::answer},
                      {"1\n1 2\n", "Only one integer, Nsource, is needed", zan::Stop::answer},
                      {"1\n11\n", "NSOURCE exceeds the maximum allowed", zan::Stop::fatal, 11},
                      {"1\n1\n3 1.0\n", "3 inputs needed, Try again", zan::Stop::answer},
                      {"1\n1\n3 1.0 GPM\n", "CFS or CMS should be used", zan::Stop::answer},
                      {"1\n1\n-1 1.0 CMS\n", "NCELL should be an integer of 0 or more", zan::Stop::answer},
                      {"1\n1\n1001 1.0 CMS\n", "Lmass array size exceeded in sec_blo", zan::Stop::fatal},
                      // a count near the integer limit after cells were listed must not wrap around
                      {"1\n2\n1 1.0 CMS\n3\n2147483647 1.0 CMS\n", "Lmass array size exceeded in sec_blo",
                       zan::Stop::fatal},
                      // cell ids are cells of the mesh, never cell 0
                      {"1\n1\n2 1.0 CMS\n1 0\n", "Cell IDs should be cells of the mesh, 1 to 5", zan::Stop::answer},
                      {"1\n1\n2 1.0 CMS\n6\n", "Cell IDs should be cells of the mesh, 1 to 5", zan::Stop::answer},
                      {"1\n1\n2 1.0 CMS\n1 x\n", "Cell IDs should be cells of the mesh, 1 to 5", zan::Stop::answer},
                      {"1\n1\n2 1.0 CMS\n1.5 2\n", "Cell IDs should be cells of the mesh, 1 to 5", zan::Stop::answer},
                  });
}

TEST_F(SpecialOptionsTest, CellListOnTheKeyboard) {
  type_answers("1\n1\n3 2 CMS\n\n1 2 3 4\n1 0\n5 1\n3\n\n" + coastal_off);
  EXPECT_TRUE(shown(" !!! empty line entered! Try Again!\n"));
  EXPECT_TRUE(shown(" !!! Too many numbers entered, Try Again!\n"));
  // The id that failed, 0, is printed after the message so that the user can find it in a longer
  // line.
  EXPECT_TRUE(shown(" *** Cell IDs should be cells of the mesh, 1 to 5    0 Try Again!\n"));
  EXPECT_EQ(std::vector<int>(spo.Lmass.begin() + 1, spo.Lmass.begin() + 4), (std::vector<int>{5, 1, 3}));
  // The echo has the two accepted lines and goes straight on to infiltration, so a replay meets
  // none of the refused ones.
  EXPECT_NE(echo().find("// List of mesh cell IDs for the area\n5 1\n3\n// Infiltration"), std::string::npos);
}

TEST_F(SpecialOptionsTest, InfiltrationZones) {
  // The first empty line declines the sources. A single zone covers the whole mesh, so no 2DM file
  // is asked and the four parameters follow the count at once.
  answer("1\n\n1\n1e-6 0.1 0.3 24\n" + coastal_off);
  EXPECT_EQ(pd.MOD_INFIL, 1);
  // Turning infiltration on also sets an output selection, addressed through entry_of(12) and not
  // by the raw index.
  EXPECT_EQ(pd.PRT_VSELECT[pre::entry_of(12)], 1);
  // Zones are numbered from 1, so one zone makes a list of two.
  ASSERT_EQ(pre::soil.bed_zone_list.size(), 2u);
  EXPECT_DOUBLE_EQ(pre::soil.bed_zone_list[1].H_COND, 1e-6);
  EXPECT_DOUBLE_EQ(pre::soil.bed_zone_list[1].T_END, 24);
  EXPECT_FALSE(shown("2DM-FILE-NAME-USED-TO-DEFINE-INFILTRATION-ZONES"));
  EXPECT_NE(echo().find("// Infiltration Modeling is used? (Yes: below is the Number of Infiltration Zones\n1\n"
                        "// Infiltration parameters: h_cond(m/s) s_head(m) m_deficit time_end(hour); "
                        "rate=h_cond[1+s_head*m_deficit/H]\n1e-6 0.1 0.3 24\n"),
            std::string::npos);

  // two zones from the material ids of a 2DM file of the mesh
  SetUp();
  // The last number of an E3T line is the material id, read here as the infiltration zone. The
  // five elements match the five cells of the mesh and give zones 1, 2, 2, 1, 1.
  file("infil.2dm", "MESH2D\nE3T 1 1 2 3 1\nE3T 2 2 3 4 2\nE3T 3 3 4 5 2\nE3T 4 4 5 6 1\nE3T 5 5 6 7 1\nND 1 0 0 0\n");
  answer("1\n\n2\ninfil.2dm\n1e-6 0.1 0.3 24\n2e-6 0.2 0.3 12\n" + coastal_off);
  // MOD_INFIL holds the number of zones, not just a yes or no.
  EXPECT_EQ(pd.MOD_INFIL, 2);
  // Slot 0 stays 0 and the cells start at index 1, unlike the results of a helper that drops the
  // first slot.
  EXPECT_EQ(msh.CELL_INFIL, (std::vector<int>{0, 1, 2, 2, 1, 1}));
  EXPECT_DOUBLE_EQ(pre::soil.bed_zone_list[2].S_HEAD, 0.2);
  EXPECT_EQ(spo.zone_file, "infil.2dm");

  for (const std::string count : {"0\n", "-1\n"}) {
    SetUp();
    pd.MOD_INFIL = 1;  // the answer replaces an earlier switch
    answer("1\n\n" + count + coastal_off);
    EXPECT_EQ(pd.MOD_INFIL, 0) << count;
    // A count of zero or less has its own heading in the echo and keeps the typed number, unlike
    // the empty line, which is echoed as a space.
    EXPECT_NE(echo().find("// Infiltration Modeling is used? (<=0 means NO)\n" + count), std::string::npos);
  }
  // The file has the right five elements but three materials. With two zones asked, material 3
  // would have no parameters, so the run stops and reports 3.
  expect_refusals(
      [&] { file("infil3.2dm", "E3T 1 1 2 3 1\nE3T 2 2 3 4 2\nE3T 3 3 4 5 3\nE3T 4 4 5 6 1\nE3T 5 5 6 7 1\n"); },
      {
          {"1\n\n1 2\n", "Only one integer, N-INFILTRATION, is needed", zan::Stop::answer},
          {"1\n\n1\n1e-6 0.1 0.3\n", "4 values are needed", zan::Stop::answer},
          {"1\n\n2\ninfil3.2dm extra\n", "One entry, 2DM file name, is needed!", zan::Stop::answer},
          {"1\n\n2\nnone.2dm\n", "2DM file does not exist", zan::Stop::answer},
          {"1\n\n2\ninfil3.2dm\n", "Mismtach in mod_infil & n_material in 2DM file", zan::Stop::fatal, 3},
      });
}

TEST_F(SpecialOptionsTest, ReservoirDrawdown) {
  // Three rows count among an empty line, a line of blanks and a tab, and comments that start with
  // //, with ! or after a tab. A count that took any of these as data would give more than 3.
  file("storage.dat", "// volume elevation\n0 100\n1e6 101\n\n! note\n3e6 102\n \t\n\t// a comment\n\n");
  file("discharge.dat", "10 100\n20 101\n");
  hidden_options();
  // After the two empty lines for sources and infiltration come yes to drawdown and one exit. The
  // nine entries are the cell for the water level, the inlet and exit ids, the storage file and
  // its unit, the discharge file and its unit, and the lowest level and its unit.
  answer("1\n\n\n1\n1\n7 1 2 storage.dat SI discharge.dat EN 3.2808333333333333 EN\n" + coastal_off);
  EXPECT_EQ(spo.n_Drawdown, 1);
  const pre::Drawdown& d = spo.drawdown_list[1];
  EXPECT_EQ(d.CELL_ID_WSE, 7);
  EXPECT_EQ(d.ID_INLET, 1);
  EXPECT_EQ(d.ID_EXIT, 2);
  // The unit words are stored as numbers: SI is 1 and EN is 2. Each file keeps its own, so the two
  // may differ as they do here.
  EXPECT_EQ(d.UNIT_S, 1);
  EXPECT_EQ(d.UNIT_D, 2);
  EXPECT_EQ(d.Np_S, 3);  // the data lines: blank and comment lines do not count, as the solver skips them
  EXPECT_EQ(d.Np_D, 2);
  // Only the lowest level is converted on entry: 3.2808333333333333 in EN units is stored as 1.0
  // in metres.
  EXPECT_DOUBLE_EQ(d.WSE_MIN, 1.0);
  EXPECT_EQ(d.FN_S, "storage.dat");
  EXPECT_TRUE(shown("Number of data points in Storage_Capacity file:      3\n"));

  const struct {
    // The end of the echo expected for each way to decline. Saying no at the first question and
    // giving no exits at the second have different headings, and so do an empty line and a 0.
    std::string answers, echo_tail;
  } no_exit[] = {
      {"\n", "// Reservoir Drawdown Modeling? (empty-line=NO)\n \n"},
      {"0\n", "// Reservoir Drawdown Modeling? (1 means yes)\n0\n"},
      {"1\n\n", "// Reservior Drawdown Modeling? (empty-line=NO)\n  \n"},
      {"1\n0\n", "// Number of EXIT_Q through which drawdown occurs\n0\n"},
  };
  for (const auto& c : no_exit) {
    SetUp();
    hidden_options();
    answer("1\n\n\n" + c.answers + coastal_off);
    EXPECT_EQ(spo.n_Drawdown, 0) << c.answers;
    // Just the unused slot 0 is left, so a declined drawdown leaves no half-filled record behind.
    EXPECT_EQ(spo.drawdown_list.size(), 1u) << c.answers;
    // Joining the coastal heading to the expected text proves that nothing was asked or echoed
    // between the two.
    EXPECT_NE(echo().find(c.echo_tail + "// COASTAL"), std::string::npos) << c.answers;
    TearDown();
  }
  // Both files must exist so that a case naming none.dat fails for that one file, and a case with
  // a wrong unit is not stopped earlier by a missing file.
  const auto prepare = [&] {
    hidden_options();
    file("storage.dat", "0 100\n");
    file("discharge.dat", "10 100\n");
  };
  expect_refusals(prepare, {
                               {"1\n\n\n1 1\n", "Only one integer, Nsource, is needed", zan::Stop::answer},
                               {"1\n\n\n1\n1 1\n", "Only one integer, n_DRAWDOWN, is needed", zan::Stop::answer},
                               {"1\n\n\n1\n2\n", "n_drawdown=1 is required at present SEC_BLO", zan::Stop::fatal, 2},
                               {"1\n\n\n1\n1\n7 1 2 storage.dat SI discharge.dat\n", "9 inputs needed, Try again",
                                zan::Stop::answer},
                               {"1\n\n\n1\n1\n7 1 2 storage.dat FT discharge.dat SI 0 SI\n",
                                "EN or SI should be used for UNIT input", zan::Stop::answer},
                               {"1\n\n\n1\n1\n7 1 2 storage.dat SI discharge.dat SI 0 M\n",
                                "EN or SI should be used for UNIT_W input", zan::Stop::answer},
                               {"1\n\n\n1\n1\n7 1 2 none.dat SI discharge.dat SI 0 SI\n",
                                " *** ERROR: Storage_Capacity file does not exist! name: none.dat", zan::Stop::plain},
                               {"1\n\n\n1\n1\n7 1 2 storage.dat SI none.dat SI 0 SI\n",
                                " *** ERROR: Discharge_Capacity file does not exist! name: none.dat", zan::Stop::plain},
                           });
}

// A huge number of sediment dropping zones: the rate files of that many zones cannot be
// given on one line, so the question is asked until the answers run out.
TEST_F(SpecialOptionsTest, HugeDroppingZoneCountAsksUntilTheAnswersEnd) {
  hidden_options();
  // The sediment dropping question needs a mobile-bed run as well as the opened options.
  pd.MOD_EROSION = 2;
  // The four empty lines decline the questions that come before the dropping zones. The count
  // itself is accepted, so the stop must come from the answers running out and not from an attempt
  // to size a list for that many zones.
  EXPECT_STREQ(stop_answering("1\n\n\n\n\n2000000000\n").what(), "end of keyboard input");
  EXPECT_TRUE(shown("FILE-NAMES-FOR-VOLUME-RATE-TIME-SERIES-DATA-for-all-zones"));
}

// With the start-up option switch only sources, infiltration and the coastal terms are offered.
TEST_F(SpecialOptionsTest, HiddenOptionsAreNotOffered) {
  // The run has a mobile bed so that the missing dropping question can be put down to the option
  // switch, not to a run without sediment.
  pd.MOD_EROSION = 2;
  // Two empty lines are enough, for sources and infiltration. If a hidden question were asked, it
  // would take the coastal line as its answer.
  answer("1\n\n\n" + coastal_off);
  EXPECT_FALSE(shown("DRAWDOW"));
  EXPECT_FALSE(shown("OVERBANK"));
  EXPECT_FALSE(shown("SEDIMENT-DROPPING"));
  EXPECT_FALSE(shown("           3. Sediment Dropping into River"));
  EXPECT_EQ(spo.N_OVERBANK, 0);
}

// The four words stand for wind shear, Coriolis, atmospheric pressure and radiation, in that
// order; case does not matter and a fifth word is ignored. The wind line is asked when the first
// word is ON.
TEST_F(SpecialOptionsTest, CoastalTermsAndWind) {
  const struct {
    std::string answers;
    int wind, radiation;
    double cd, speed, angle;
    // Number of rows in the wind file and number of time-series files on record. Both stay 0 when
    // the wind is typed as speed and angle.
    int np, tvf;
  } cases[] = {
      {"OFF OFF OFF ON\n", 0, 1, 0, 0, 0, 0, 0},
      {"off off off off extra\n", 0, 0, 0, 0, 0, 0, 0},
      {"ON OFF OFF OFF\n0.0015 10 90\n", 1, 0, 0.0015, 10, 90, 0, 0},
      {"ON OFF OFF OFF\n0.0015 wind.dat\n", 1, 0, 0.0015, 0, 0, 3, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    // The file has two comment lines above its three rows, so np is 3. It is written again in each
    // pass because SetUp() has just started the case afresh.
    file("wind.dat", "// time speed angle\n! seconds\n0 5 90\n3600 8 45\n7200 6 30\n");
    answer("1\n\n\n" + c.answers);
    EXPECT_EQ(spo.WIND_SHEAR, c.wind) << c.answers;
    EXPECT_EQ(spo.RADIATION, c.radiation) << c.answers;
    EXPECT_DOUBLE_EQ(spo.CD, c.cd) << c.answers;
    // With a file the speed and angle stay 0, since the wind then comes from the time series; CD
    // is still read from the answer.
    EXPECT_DOUBLE_EQ(spo.WSpeed, c.speed) << c.answers;
    EXPECT_DOUBLE_EQ(spo.Angle, c.angle) << c.answers;
    EXPECT_EQ(spo.NP, c.np) << c.answers;
    EXPECT_EQ(pre::tvf.NTVF, c.tvf) << c.answers;
    TearDown();
  }
  // the echo of a wind file answer is the answer, so that it replays
  SetUp();
  file("wind.dat", "0 5 90\n3600 8 45\n");
  answer("1\n\n\nON OFF OFF OFF\n0.0015 wind.dat\n");
  EXPECT_EQ(spo.File_Name, "wind.dat");
  const std::string sof = echo();
  EXPECT_NE(sof.find("// Wind shear term parameters in Flow/Current Eqn: CD Speed Angle OR CD FileName\n"
                     "0.0015 wind.dat\n"),
            std::string::npos);
  SetUp();
  file("wind.dat", "0 5 90\n3600 8 45\n");
  // The echo is the script of this second run, which needs the wind file in place again because
  // the echo holds its name and not its rows.
  answer(sof);
  EXPECT_EQ(spo.NP, 2);
  EXPECT_EQ(echo(), sof);
}

TEST_F(SpecialOptionsTest, WrongCoastalAnswers) {
  const auto none = [] {};
  // Each of the four words has its own message, so a row with one wrong word shows which position
  // was checked. With ON for the wind, two entries are taken as CD and a file name unless the
  // second is a number: 0.0015 10 is then refused for want of an angle.
  expect_refusals(
      none,
      {
          {"1\n\n\nON OFF OFF\n", "at least 4 entriesa are needed: WIND_Shear Coriolis A_Pressure", zan::Stop::answer},
          {"1\n\n\nYES OFF OFF OFF\n", "Only ON or OFF should be the entry for WIND_SHEAR", zan::Stop::answer},
          {"1\n\n\nOFF O OFF OFF\n", "Only ON or OFF should be the entry for Coriolis", zan::Stop::answer},
          {"1\n\n\nOFF OFF OF OFF\n", "Only ON or OFF should be the entry for A_Pressure", zan::Stop::answer},
          {"1\n\n\nOFF OFF OFF ONN\n", "Only ON or OFF should be the entry for Radiation Force", zan::Stop::answer},
          {"1\n\n\nOFF ON OFF OFF\n", "Coriolis Term to be done in sec_land_use", zan::Stop::answer},
          {"1\n\n\nOFF OFF ON OFF\n", "Atmospheric Pressure Term to be done in sec_land_use", zan::Stop::answer},
          {"1\n\n\nON OFF OFF OFF\n0.0015\n", "at least 2 entriesa are needed: CD FILENAME or CD SPEED ANGLE",
           zan::Stop::answer},
          // a constant wind without its direction
          {"1\n\n\nON OFF OFF OFF\n0.0015 10\n", "3 entries are needed: CD SPEED ANGLE", zan::Stop::answer},
          {"1\n\n\nON OFF OFF OFF\n0.0015 nowind.dat\n", "Time_Series data file does not exist!", zan::Stop::fatal, 6},
      });
  // on the keyboard the terms the flow equations lack are reported and stay on
  SetUp();
  type_answers("1\n\n\nOFF ON ON OFF\n");
  EXPECT_TRUE(shown(" *** Coriolis Term to be done in sec_land_use      Try Again!"));
  EXPECT_TRUE(shown(" *** Atmospheric Pressure Term to be done in sec_land_use      Try Again!"));
  EXPECT_EQ(spo.CORIOLIS, 1);
  EXPECT_EQ(spo.A_PRESSURE, 1);
}

TEST_F(SpecialOptionsTest, EndOfTheScriptAndFullMode) {
  // These lines wait on the keyboard while the script is read. The script ends after the source's
  // cell 2, so the empty line goes to infiltration and the next one to the coastal terms.
  type("\n" + coastal_off);
  answer("1\n1\n1 1 CMS\n2\n");
  EXPECT_TRUE(shown(" end of run.SIF reached. Start on-screen input !\n"));
  // The switch to the keyboard lasts: later questions are read from there and the ended script is
  // not tried again.
  EXPECT_EQ(pd.unit_in, pre::unit_keyboard);
  // The echo runs on without a gap where the input changed, so it can replay the whole dialogue as
  // one script.
  EXPECT_NE(echo().find("// Infiltration Modeling is used? (empty-line=NO)\n \n// COASTAL"), std::string::npos);

  SetUp();
  pd.MODE_TYPE = 3;
  // The control file has no card about special options. In FULL mode the section must not look for
  // one or ask, but writes the 0 that a replay needs to answer the question.
  file("run.dododude", "CASE full\n");
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  pd.unit_in = pre::unit_script;
  section(wb);
  EXPECT_EQ(echo(), "// Any-Special-Modeling-Options? (0/1=no/yes)\n0\n");
  EXPECT_FALSE(shown("SPECIAL-MODELING-OPTIONS"));
}

}  // namespace
