// Bank_Data.in: the keywords and their short forms, the profile with its groundwater level
// and layers, the compositions, the repose angles of a non-cohesive bank, every stop of a
// bad line, the lines out of order, a bank or profile left incomplete, and the toe/top listings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "tests/solver/banks/bank_profile_fixture.hpp"

namespace {

using banktest::bank_file_text;
using banktest::edited;
using sol::bank_profiles;

// The using-declaration stands in a struct's public part, which opens SetUp to the free function
// expect_refused. Tests also call SetUp themselves between two reads, so that each case of a table
// starts from a reset state and not from the banks of the case before.
struct BankDataReadTest : banktest::BankProfileTest {
  using BankProfileTest::SetUp;
  // The listings carry the case's name.
  void reset_module_data() override {
    // The base's reset runs first, so the name set after it stands whatever the base clears. Both
    // listing files start with this name, as in bend_Bank_ToeTop_Initial.dat.
    BankProfileTest::reset_module_data();
    sol::case_data.casename = "bend";
  }
  // The stop that reading `text` ends with.
  zan::Stop stop_reading(const std::string& text) {
    // The read is wrapped in a lambda so that stop_of can run it and hand back the Stop it ends
    // with; callers then check its what(), code and kind.
    return testsupport::stop_of([&] { read(text); }, text.substr(0, 60));
  }
};

// Vectors with one entry per bank are indexed from 0, so bank 2 is at index 1, while the bank,
// profile and point numbers stored in them count from 1. A mix-up of the two shows up here first.
TEST_F(BankDataReadTest, ReadsBanksProfileAndLayers) {
  sol::run.GSCALE = 2.0;  // mesh units per metre: points and profile are halved, levels are not
  // The toe of bank 2 gets a Y of 0.5 because 0 would hide a missing division: 0.5 / 2 = 0.25 in
  // Y_TOE below, just as X 0, 1, 2 become 0, 0.5, 1.
  read(edited(bank_file_text, "TOE_XY 1 0", "TOE_XY 1 0.5"));
  const sol::BankProfileData& d = bank_profiles;
  EXPECT_EQ(d.N_PROF, 3);
  EXPECT_EQ(d.N_PROF_MOVE, 1);
  EXPECT_EQ(d.CHANNEL_METHOD, 0);
  // The two tables are inverse to each other: bank 2 has profile 1 and profile 1 belongs to bank
  // 2. The 0 entries mark the NO_MOVE banks, which have no profile.
  EXPECT_EQ(d.PROF_OF_BANK, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(d.BANK_OF_PROF, (std::vector<int>{2}));
  EXPECT_EQ(d.X_TOP, (std::vector<double>{0.0, 0.5, 1.0}));
  EXPECT_EQ(d.Y_TOE, (std::vector<double>{0.0, 0.25, 0.0}));
  const sol::BankProfile& r = profile(1);
  EXPECT_EQ(r.N_NODE, 4);
  // The third point (12, 0) gives a distance of 12 / 2 = 6, and the first point's height of 5
  // gives 2.5.
  EXPECT_EQ(r.PROF_D[2], 6.0);
  EXPECT_EQ(r.PROF_Z[0], 2.5);
  // Top_Point and Toe_Point keep the file's 1-based point numbers, whereas PROF_D and PROF_Z start
  // at 0: the top's height is PROF_Z[Top_Point - 1].
  EXPECT_EQ(r.Top_Point, 2);
  EXPECT_EQ(r.Toe_Point, 3);
  // The level is still the 3.0 of the file although GSCALE is 2; dividing it like the profile
  // heights would give 1.5.
  EXPECT_EQ(r.GW_ELEV, 3.0);
  EXPECT_EQ(r.N_LAYER, 2);
  // layer 2's bottom of -4 is a depth below layer 1's; the lowest layer has none
  EXPECT_EQ(r.Bottom_Elev[1], 2.0);
  // Taken as a depth, -4 would give 2 - 4 = -2 m, but the lowest layer gets this far-down bottom
  // whatever its line says. Bottom_Elev is indexed by the layer number itself, unlike the soil
  // fields below, where layer 1 is at index 0.
  EXPECT_EQ(r.Bottom_Elev[2], -1.0e6);
  EXPECT_EQ(r.Saturated_Weight[1], 19000.0);
  EXPECT_EQ(r.Erodibility[0], 1e-6);
  // The 14-digit pi is needed here. It differs from std::numbers::pi by about 7e-15, which is more
  // than the 4 units in the last place that EXPECT_DOUBLE_EQ lets through.
  EXPECT_DOUBLE_EQ(r.Fric_ang[0], 30.0 * 3.1415926535898 / 180.0);
  EXPECT_DOUBLE_EQ(r.Phib[1], 16.0 * 3.1415926535898 / 180.0);
  EXPECT_EQ(r.C_prim[1], 6000.0);
  EXPECT_EQ(r.Composition[1], 0.2);                          // layer 2, class 1
  // Composition is one flat array with the layers running fastest: the entry of a layer and class
  // is (layer - 1) + (class - 1) * max_bank_layers.
  EXPECT_EQ(r.Composition[1 + sol::max_bank_layers], 0.8);  // layer 2, class 2
  EXPECT_EQ(d.scour_exponent, 1.0);
  EXPECT_EQ(r.TIME_BANK, 0.0);
}

// The short forms the generator writes are keywords; a word shorter than a keyword's minimum
// is no keyword, and the line is skipped.
TEST_F(BankDataReadTest, KeywordsAndTheirShortForms) {
  // Each pair rewrites one line of a good file. Lower case and shortened words must be taken, for
  // the value MOBILE-BED as well, so the read has to end with the same 4 nodes and 2 layers.
  const struct {
    std::string from, to;
  } accepted[] = {{"N_NODES 4", "n_node 4"}, {"GW_ELEVATION 3.0", "gw_elev -999"}, {"N_PROFS 3 1", "N_PROF 3 1"},
                  {"N_LAYER 2", "n_lay 2"},  {"TOPTOE_ID 2 3", "toptoe_id 2 3"}, {"CHANNEL_METHOD MOBILE-BED", "CHANNEL_M MOB"}};
  for (const auto& c : accepted) {
    SetUp();
    read(edited(bank_file_text, c.from, c.to));
    EXPECT_EQ(profile(1).N_NODE, 4) << c.to;
    EXPECT_EQ(profile(1).N_LAYER, 2) << c.to;
  }
  SetUp();
  read(edited(bank_file_text, "CHANNEL_METHOD MOBILE-BED", "channel_method flow"));
  EXPECT_EQ(bank_profiles.CHANNEL_METHOD, sol::channel_flow_only);
  SetUp();
  // N_NOD is one letter shorter than the accepted n_node. The skipped line raises no stop of its
  // own; the stop comes five lines further down, at the TOPTOE_ID line, which needs the nodes to
  // be known.
  const zan::Stop stop = stop_reading(edited(bank_file_text, "N_NODES 4", "N_NOD 4"));
  EXPECT_STREQ(stop.what(), "Stopped in read_bank_data: TOPTOE_ID line of bank 2 before its N_NODES line (line 17 of "
                            "Bank_Data.in)");
}

TEST_F(BankDataReadTest, GroundwaterAndLayerDepths) {
  // -999, with a small tolerance as -999.005 shows, is a marker for a non-cohesive bank and is
  // stored as read. Another value below 0 is a depth: -2.5 under a bank top at 5 m gives the level
  // 5 - 2.5 = 2.5. Values from 0 up are levels already.
  const struct {
    std::string gw;
    double expected;
  } cases[] = {{"-999", -999.0}, {"-999.005", -999.005}, {"-2.5", 2.5}, {"0", 0.0}, {"4.5", 4.5}};
  for (const auto& c : cases) {
    SetUp();
    // a non-cohesive layer of 30 degrees on a bank of 68 degrees keeps its angle
    read(edited(bank_file_text, "GW_ELEVATION 3.0", "GW_ELEVATION " + c.gw + " 0.4 0.1"));
    EXPECT_EQ(profile(1).GW_ELEV, c.expected) << c.gw;
    // The optional third and fourth entries of the GW_ELEVATION line set the crack depth and its
    // minimum. They are kept in the data shared by the banks, not in the profile.
    EXPECT_EQ(bank_profiles.tension_crack_depth, 0.4);
    EXPECT_EQ(bank_profiles.tension_crack_min_depth, 0.1);
  }
  // each GW_ELEVATION line resets both crack values; a first layer bottom below 0 is a depth below the top
  SetUp();
  read(edited(edited(bank_file_text, "GW_ELEVATION 3.0", "GW_ELEVATION 3.0 0.7\nGW_ELEVATION 3.0"), "2.0 0.4 18000",
              "-1.5 0.4 18000"));
  EXPECT_EQ(bank_profiles.tension_crack_depth, 0.0);
  // The depth of the first layer counts from the top point: 5 - 1.5 = 3.5 m. For a later layer it
  // counts from the bottom of the layer above.
  EXPECT_EQ(profile(1).Bottom_Elev[1], 3.5);
}

// The layer above the lowest must end above the toe: it stops with the block on the screen.
TEST_F(BankDataReadTest, SecondLowestLayerAtTheToe) {
  // With two layers, layer 1 is the second lowest. Its bottom of 0.0 equals the toe elevation, so
  // equality is refused too. The stop is of the plain kind, and its text is looked for on the
  // screen instead of in what().
  const zan::Stop stop = stop_reading(edited(bank_file_text, "2.0 0.4 18000", "0.0 0.4 18000"));
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_EQ(screen.str(),
            "\n*** Error Message\n"
            "    Bottom elevation of the 2nd bottom most layer cannot be lower than the toe elevation\n"
            "    Bank_ID Layer_elevation(m) Toe_Elevation(m) =    2    0.00000E+00    0.00000E+00\n");
  // one layer: nothing to check
  SetUp();
  // The removed text runs from layer 2's line through the first composition line, so the 0.2 0.8
  // line is left as the composition of the one remaining layer. That layer is now the lowest, and
  // its bottom of 2.0 gives way to -1.0e6.
  read(edited(edited(bank_file_text, "N_LAYER 2", "N_LAYER 1"), "-4 0.3 19000 6 2e-6 32 16 6000\n0.5 0.5\n", ""));
  EXPECT_EQ(profile(1).Bottom_Elev[1], -1.0e6);
}

TEST_F(BankDataReadTest, CompositionSums) {
  // A sum of 0.3 + 0.65 = 0.95 lies on the lower limit and is taken; the fractions are then scaled
  // to add up to 1: 0.3 / 0.95 = 0.315789 and 0.65 / 0.95 = 0.684211.
  read(edited(bank_file_text, "0.5 0.5", "0.3 0.65"));
  EXPECT_NEAR(profile(1).Composition[0], 0.315789, 1e-6);
  EXPECT_NEAR(profile(1).Composition[sol::max_bank_layers], 0.684211, 1e-6);
  SetUp();
  // 0.5 + 0.55 = 1.05 lies on the upper limit and stops, so the two ends behave differently. A
  // rewrite of the comparison can easily turn either result round.
  const zan::Stop stop = stop_reading(edited(bank_file_text, "0.5 0.5", "0.5 0.55"));
  EXPECT_STREQ(stop.what(), "Sum of composition <0.95 or >1.05 nsed_bstem COMP");
  EXPECT_EQ(stop.code, 2);
}

// A non-cohesive bank of 30 degrees: top (10, 5), toe at 5 / tan(30 deg) from it.
TEST_F(BankDataReadTest, ReposeAnglesOfANonCohesiveBank) {
  // 5 / tan(30 deg) = 8.66, which puts the toe at about 18.66.
  const double run30 = 10.0 + 5.0 / std::tan(std::numbers::pi / 6.0);
  char toe[40];
  // 17 significant digits bring back the same double when the text is read. With fewer digits the
  // bank's slope could miss the 1e-12 tolerance used below.
  std::snprintf(toe, sizeof toe, "%.17g 0\n", run30);
  // The groundwater marker -999 is what makes the bank non-cohesive; with a real level the angles
  // would be left as friction angles, as the last check of this test shows.
  const std::string bank30 = edited(edited(bank_file_text, "12 0\n", toe),
                                    "GW_ELEVATION 3.0", "GW_ELEVATION -999");
  const double slope = std::atan(5.0 / (run30 - 10.0));
  // The bank itself stands at 30 degrees. An angle of 40 is steeper and comes down to the slope,
  // 20 is kept, and 5 is so small that the slope takes its place. A negative angle passes with its
  // sign, since it asks for equal lateral retreat.
  const struct {
    std::string angle;
    double expected;
  } cases[] = {{"5", slope}, {"40", slope}, {"20", 20.0 * 3.1415926535898 / 180.0},
               {"-10", -10.0 * 3.1415926535898 / 180.0}};
  for (const auto& c : cases) {
    SetUp();
    read(edited(bank30, "2.0 0.4 18000 5 1e-6 30", "2.0 0.4 18000 5 1e-6 " + c.angle));
    EXPECT_NEAR(profile(1).Fric_ang[0], c.expected, 1e-12) << c.angle;
    EXPECT_NEAR(profile(1).Fric_ang[1], slope, 1e-12) << "32 degrees on a bank of 30";
  }
  SetUp();
  // 0 lies between the two meanings, neither a usable repose angle nor a request for equal
  // retreat, so it stops instead of being replaced by the slope as 5 is.
  const zan::Stop stop = stop_reading(edited(bank30, "-4 0.3 19000 6 2e-6 32", "-4 0.3 19000 6 2e-6 0"));
  EXPECT_STREQ(stop.what(), "Stopped in read_bank_data: the repose angle of layer 2 of bank 2 is 0; give it in "
                            "degrees, or below 0 for equal lateral retreat");
  // a cohesive bank keeps its friction angle, however small
  SetUp();
  read(edited(bank_file_text, "2.0 0.4 18000 5 1e-6 30", "2.0 0.4 18000 5 1e-6 5"));
  EXPECT_EQ(profile(1).Fric_ang[0], 5.0 * 3.1415926535898 / 180.0);
}

TEST_F(BankDataReadTest, StopsOfBadLines) {
  const std::string& t = bank_file_text;
  const std::string profile_end = "0.2 0.8\n";
  // Messages are compared whole, so their spelling counts as it stands. Rows that use substr cut
  // the file short to make the data run out. In the N_NODES 40 row the text is one character
  // longer than t, so the cut at t's offset also drops the newline of the last point line.
  const struct {
    std::string text, message;
    // The number the stop carries depends on the check: the count that is too large, such as 301
    // nodes or 11 layers, or the bank concerned, such as 4 for the missing TOP_XY.
    long code;
  } cases[] = {
      {edited(t, "CHANNEL_METHOD MOBILE-BED", "CHANNEL_METHOD"),
       "2 entries are needed: CHANNEL_METHOD FLOW-ONLY or MOBILE; nsed_bstem", 1},
      {edited(t, "CHANNEL_METHOD MOBILE-BED", "CHANNEL_METHOD FLO"),
       "Please use FLOW-ONLY after time_step or nothing! nsed_bstem", 2},
      {edited(t, "N_PROFS 3 1", "N_PROFS 3"), "3 entries are needed for N_PROF in nsed_bstem", 2},
      {edited(t, "N_PROFS 3 1", "N_PROFS 2 1"), "Minimum 3 banks are needed; nsed_bstem_input BankProfile", 1},
      {edited(t, "N_PROFS 3 1", "N_PROFS 3 0"), "Minimum 3 banks are needed; nsed_bstem_input BankProfile", 0},
      {edited(t, "N_PROFS 3 1", "N_PROFS three 1"), "Minimum 3 banks are needed; nsed_bstem_input BankProfile", 1},
      {edited(t, "BANK_ID 3", "BANK_ID 3 4"), "2 entries are needed for BANK_ID in nsed_bstem", 3},
      {edited(t, "BANK_ID 3", "BANK_ID 4"), "Wrong BANK ID input; nsed_bstem_input", 4},
      {edited(t, "BANK_ID 3", "BANK_ID 0"), "Wrong BANK ID input; nsed_bstem_input", 0},
      {edited(t, "BANK_TYPE NO_MOVE", "BANK_TYPE"), "2 entries are needed for BANK_TYPE in nsed_bstem", 1},
      {edited(t, "BANK_TYPE NO_MOVE", "BANK_TYPE FIXED"), "NO_MOVE or RETREAT should be used for BANK_TYPE in nsed_bstem", 2},
      {edited(t, "TOP_XY 1 10", "TOP_XY 1"), "3 entries are needed for BANK_ID in nsed_bstem TOP", 2},
      {edited(t, "TOE_XY 1 0", "TOE_XY 1 0 0"), "3 entries are needed for BANK_ID in nsed_bstem TOE", 2},
      {edited(t, "N_NODES 4", "N_NODES"), "2 entries are needed for BANK_ID in nsed_bstem N_NODE", 2},
      {edited(t, "N_NODES 4", "N_NODES 301"), "Stopped in INPUT nsed_bstem MAX_Num", 301},
      {edited(t, "N_NODES 4", "N_NODES 40").substr(0, t.find("TOPTOE_ID")), "Not enough (d z) points on the profile", 40},
      {edited(t, "TOPTOE_ID 2 3", "TOPTOE_ID 2"), "3 entries are needed for BANK_ID in nsed_bstem N_NODE", 2},
      {edited(t, "TOPTOE_ID 2 3", "TOPTOE_ID 1 3"), "2<=Top_Point<Max is violated; nsed_bstem", 1},
      {edited(t, "TOPTOE_ID 2 3", "TOPTOE_ID 3 3"), "2<=Top_Point<Max is violated; nsed_bstem", 1},
      {edited(t, "TOPTOE_ID 2 3", "TOPTOE_ID 2 4"), "2<Toe_Point<Max is violated; nsed_bstem", 1},
      {edited(t, "TOPTOE_ID 2 3", "TOPTOE_ID 2 2"), "2<Toe_Point<Max is violated; nsed_bstem", 1},
      {edited(t, "GW_ELEVATION 3.0", "GW_ELEVATION"), "At least 2 entries are needed for GW_ELEV in nsed_bstem", 2},
      {edited(t, "GW_ELEVATION 3.0", "GW_ELEVATION 1 2 3 4"), "At least 2 entries are needed for GW_ELEV in nsed_bstem", 2},
      {edited(t, "N_LAYER 2", "N_LAYER 2 3"), "2 entries are needed for N_LAYER in nsed_bstem", 2},
      {edited(t, "N_LAYER 2", "N_LAYER 11"), "Max Number of Bank Layers is exceeded in nsed_bstem MAX_Layer", 11},
      {edited(t, "N_LAYER 2", "N_LAYER 0"),
       "Stopped in read_bank_data: N_LAYER of bank 2 below 1 (line 19 of Bank_Data.in)", 0},
      {edited(t, "-4 0.3 19000 6 2e-6 32 16 6000", "-4 0.3 19000 6 2e-6 32 16"),
       "8 entries are needed for Geotechincal Info in nsed_bstem; TAB cannot be used to separate values!", 1},
      {edited(t, "0.5 0.5", "1.0"), "Sed_Nfarct entries are needed for Composition in nsed_bstem N_NODE", 1},
      {t.substr(0, t.find("-4 0.3")), "Not enough data for geotechnical info on bank", 2},
      {t.substr(0, t.find(profile_end)), "Not enough data for Composition on bank", 2},
      {edited(t, "N_PROFS 3 1", "N_PROFS 4 1"), "Stopped in read_bank_data: bank 4 has no TOP_XY line", 4},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_reading(c.text);
    // The message is a std::string, so this compares characters; between two plain C strings it
    // would compare pointers, which is why the checks against literals use EXPECT_STREQ.
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.message;
  }
  // a number that does not read stops in the word reader, naming its line
  SetUp();
  const zan::Stop bad = stop_reading(edited(t, "TOP_XY 1 10", "TOP_XY 1 ten"));
  EXPECT_NE(std::string(bad.what()).find("line 10 of Bank_Data.in"), std::string::npos) << bad.what();
}

// Values no bank can have, by family: each stops naming the bank, the field, the value and
// its line. The fixture's layer lines are lines 20 and 21, its compositions 22 and 23.
struct Damage {
  // The first two are the text to find and its replacement. The message leaves out the part common
  // to all cases, up to "bank 2, ", which expect_refused puts in front.
  std::string from, to, message;
};

// Resets the fixture, reads the text with one piece replaced and expects the stop for bank 2, the
// bank with the profile; its number is also the stop's code. Passing the base text in lets the
// same check serve a non-cohesive bank or one with three layers.
void expect_refused(BankDataReadTest& t, const std::string& text, const Damage& d) {
  t.SetUp();
  const zan::Stop stop = t.stop_reading(edited(text, d.from, d.to));
  EXPECT_EQ(stop.what(), "Stopped in read_bank_data: bank 2, " + d.message) << d.to;
  EXPECT_EQ(stop.code, 2) << d.to;
}

TEST_F(BankDataReadTest, PorosityAndWeightsNoBankCanHave) {
  // The search texts are long enough to pick one layer: 18000 stands in layer 1's line and 19000
  // in layer 2's. The cases include the excluded ends themselves, a porosity of exactly 1 and a
  // weight of exactly 0.
  for (const Damage& d : {
           Damage{"2.0 0.4 18000", "2.0 1.5 18000", "layer 1 Porosity 1.5 must lie in [0, 1) (line 20 of Bank_Data.in)"},
           Damage{"-4 0.3 19000", "-4 1 19000", "layer 2 Porosity 1 must lie in [0, 1) (line 21 of Bank_Data.in)"},
           Damage{"2.0 0.4 18000", "2.0 -0.1 18000",
                  "layer 1 Porosity -0.1 must lie in [0, 1) (line 20 of Bank_Data.in)"},
           Damage{"2.0 0.4 18000", "2.0 0.4 -18000",
                  "layer 1 Saturated_Weight -18000 N/m3 must be above 0 (line 20 of Bank_Data.in)"},
           Damage{"-4 0.3 19000", "-4 0.3 0", "layer 2 Saturated_Weight 0 N/m3 must be above 0 (line 21 of Bank_Data.in)"},
       })
    expect_refused(*this, bank_file_text, d);
}

TEST_F(BankDataReadTest, StressesErodibilityAndCohesionNoBankCanHave) {
  // Values appear in the message in their shortest form, not as typed: -1e-6 in the file is
  // reported as -1e-06.
  for (const Damage& d : {
           Damage{"18000 5 1e-6", "18000 -5 1e-6", "layer 1 Tau_cri -5 Pa is below 0 (line 20 of Bank_Data.in)"},
           Damage{"18000 5 1e-6", "18000 5 -1e-6", "layer 1 Erodibility -1e-06 m/s is below 0 (line 20 of Bank_Data.in)"},
           Damage{"32 16 6000", "32 16 -6000", "layer 2 C_prim -6000 Pa is below 0 (line 21 of Bank_Data.in)"},
       })
    expect_refused(*this, bank_file_text, d);
  // no cohesion at all is a soil
  read(edited(bank_file_text, "32 16 6000", "32 16 0"));
  EXPECT_EQ(profile(1).C_prim[1], 0.0);
}

TEST_F(BankDataReadTest, AnglesNoBankCanHave) {
  // The fixture's groundwater level of 3.0 makes this a cohesive bank, whose friction angle may be
  // neither 0 nor 90. Phib differs at the lower end: 0 is allowed, so the case below it uses -16.
  for (const Damage& d : {
           Damage{"1e-6 30 15", "1e-6 90 15",
                  "layer 1 Fric_ang 90 degrees must lie in (0, 90) for a cohesive bank (line 20 of Bank_Data.in)"},
           Damage{"1e-6 30 15", "1e-6 0 15",
                  "layer 1 Fric_ang 0 degrees must lie in (0, 90) for a cohesive bank (line 20 of Bank_Data.in)"},
           Damage{"2e-6 32 16", "2e-6 -32 16",
                  "layer 2 Fric_ang -32 degrees must lie in (0, 90) for a cohesive bank (line 21 of Bank_Data.in)"},
           Damage{"2e-6 32 16", "2e-6 32 -16", "layer 2 Phib -16 degrees must lie in [0, 90) (line 21 of Bank_Data.in)"},
           Damage{"1e-6 30 15", "1e-6 30 90", "layer 1 Phib 90 degrees must lie in [0, 90) (line 20 of Bank_Data.in)"},
       })
    expect_refused(*this, bank_file_text, d);
  // a non-cohesive bank takes a negative repose angle, not one of -90 degrees or steeper
  const std::string loose = edited(bank_file_text, "GW_ELEVATION 3.0", "GW_ELEVATION -999");
  expect_refused(*this, loose,
                 {"1e-6 30 15", "1e-6 -90 15",
                  "layer 1 Fric_ang -90 degrees must lie in (-90, 90) for a non-cohesive bank (line 20 of Bank_Data.in)"});
  // 95 degrees stops although a repose angle of 40 is quietly lowered to the bank's slope. The
  // range check therefore has to come before that lowering, or the bad value would vanish into it.
  expect_refused(*this, loose,
                 {"2e-6 32 16", "2e-6 95 16",
                  "layer 2 Fric_ang 95 degrees must lie in (-90, 90) for a non-cohesive bank (line 21 of Bank_Data.in)"});
  SetUp();
  read(edited(loose, "1e-6 30 15", "1e-6 -10 15"));
  EXPECT_DOUBLE_EQ(profile(1).Fric_ang[0], -10.0 * 3.1415926535898 / 180.0);
}

TEST_F(BankDataReadTest, GeometryNoBankCanHave) {
  // a top below its toe, layers that do not descend, a negative class fraction
  const std::string three_layers =
      edited(edited(bank_file_text, "N_LAYER 2\n2.0 0.4 18000 5 1e-6 30 15 5000\n",
                    "N_LAYER 3\n2.0 0.4 18000 5 1e-6 30 15 5000\n1.0 0.4 18000 5 1e-6 30 15 5000\n"),
             "0.5 0.5\n", "0.5 0.5\n0.5 0.5\n");
  // Each text breaks one rule and satisfies the others: -0.5 and 1.5 still add up to 1, so the sum
  // check lets them through and the sign check has to stop them. The inverted bank is reported at
  // the TOPTOE_ID line, where it becomes known which points are top and toe.
  for (const auto& [text, d] : {
           std::pair{bank_file_text, Damage{"10 5\n12 0", "10 -1\n12 0",
                                            "top elevation (point 2) -1 lies below its toe elevation 0 (point 3) (line 17 of "
                                            "Bank_Data.in)"}},
           std::pair{three_layers, Damage{"1.0 0.4 18000", "2.5 0.4 18000",
                                          "layer 2 Bottom_Elev 2.5 m does not lie below the bottom 2 m of layer 1 (line "
                                          "21 of Bank_Data.in)"}},
           std::pair{bank_file_text, Damage{"0.5 0.5", "-0.5 1.5",
                                            "layer 1 Composition of class 1 -0.5 is below 0 (line 22 of Bank_Data.in)"}},
       })
    expect_refused(*this, text, d);
  // a level bank, top at the toe, reads: the generator writes one for a level bed
  SetUp();
  read(edited(bank_file_text, "10 5\n12 0", "10 0\n12 0"));
  EXPECT_EQ(profile(1).PROF_Z[1], 0.0);
  SetUp();
  read(three_layers);
  // The middle layer keeps the bottom it was given; the far-down value goes to the third layer,
  // now the lowest.
  EXPECT_EQ(profile(1).Bottom_Elev[2], 1.0);
}

// Lines out of their order name no bank or profile; the counts are checked after the whole
// file, and so is every bank and profile for what it lacks.
TEST_F(BankDataReadTest, MisorderedAndIncompleteInput) {
  const std::string& t = bank_file_text;
  // Bank 2's whole block, from its BANK_ID line up to the next one. The mismatch case appends it
  // twice under other numbers to get more RETREAT banks than N_PROFS announces.
  const std::string retreat_block = t.substr(t.find("BANK_ID 2"), t.find("BANK_ID 3") - t.find("BANK_ID 2"));
  // In the row without N_LAYER, the 10 taken off the offset is the length of the removed "N_LAYER
  // 2" line with its newline, so the cut still falls right before the layer data. In the mismatch
  // row banks 3 and 4 are given again as RETREAT, which makes 3 with bank 2 against the 2
  // announced.
  const struct {
    std::string text, message;
    // The bank the message names, or 0 where it names none. In the mismatch row it is the number
    // of RETREAT lines counted, 3.
    long code;
  } cases[] = {
      {edited(t, "BANK_ID 3\n", "N_PROFS 3 1\nBANK_ID 3\n"),
       "Stopped in read_bank_data: a second N_PROFS line (line 24 of Bank_Data.in)", 0},
      {edited(t, "BANK_ID 1\n", "TOP_XY 5 5\nBANK_ID 1\n"),
       "Stopped in read_bank_data: TOP_XY line before any BANK_ID line (line 4 of Bank_Data.in)", 0},
      {edited(t, "N_PROFS 3 1\n", "N_PROFS 3 1\nBANK_TYPE NO_MOVE\n"),
       "Stopped in read_bank_data: BANK_TYPE line before any BANK_ID line (line 4 of Bank_Data.in)", 0},
      {edited(t, "TOE_XY 0 0\n", "TOE_XY 0 0\nN_NODES 2\n1 1\n2 2\n"),
       "Stopped in read_bank_data: N_NODES line of bank 1 before its BANK_TYPE RETREAT line (line 8 of Bank_Data.in)", 1},
      {t + "GW_ELEVATION 2.0\n",
       "Stopped in read_bank_data: GW_ELEVATION line of bank 3 before its BANK_TYPE RETREAT line (line 28 of "
       "Bank_Data.in)",
       3},
      {edited(t, "BANK_TYPE RETREAT\n", "BANK_TYPE RETREAT\nN_LAYER 1\n"),
       "Stopped in read_bank_data: N_LAYER line of bank 2 before its GW_ELEVATION line (line 10 of Bank_Data.in)", 2},
      {edited(t, "N_NODES 4", "N_NODES 4\n0 5\n10 5\n12 0\n20 0\nN_NODES 4"),
       "Stopped in read_bank_data: a second N_NODES line of bank 2 (line 17 of Bank_Data.in)", 2},
      {edited(t, "TOPTOE_ID 2 3\nGW_ELEVATION 3.0\n", ""),
       "Stopped in read_bank_data: N_LAYER line of bank 2 before its GW_ELEVATION line (line 17 of Bank_Data.in)", 2},
      {edited(t, "N_LAYER 2\n", "").substr(0, t.find("2.0 0.4") - 10) + "BANK_ID 3\nBANK_TYPE NO_MOVE\nTOP_XY 2 10\nTOE_XY 2 0\n",
       "Stopped in read_bank_data: RETREAT bank 2 has no N_LAYER line", 2},
      {edited(t, "TOE_XY 2 0\n", ""), "Stopped in read_bank_data: bank 3 has no TOE_XY line", 3},
      {edited(t, "N_PROFS 3 1", "N_PROFS 4 2") + "BANK_ID 4\nBANK_TYPE NO_MOVE\nTOP_XY 3 10\nTOE_XY 3 0\n" +
           edited(retreat_block, "BANK_ID 2", "BANK_ID 3") + edited(retreat_block, "BANK_ID 2", "BANK_ID 4"),
       "Mismatch in number of banks in BANK_DATA.in, from NSED_BANK: its N_PROFS line gives 2 RETREAT banks, its "
       "BANK_TYPE lines 3 (Bank_Data.in)",
       3},
      {"// nothing but a comment\n", "Stopped in read_bank_data: Bank_Data.in has no N_PROFS line", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_reading(c.text);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.message;
  }
}

TEST_F(BankDataReadTest, MissingFileAndTheSwitchOfTheGenerator) {
  // Calls the reader directly instead of through the fixture's read(), so no Bank_Data.in has been
  // written.
  const zan::Stop stop = testsupport::stop_of([] { sol::read_bank_data(); });
  EXPECT_EQ(stop.kind, zan::Stop::plain);
  EXPECT_EQ(screen.str(), "\n *** ERROR: Bank_Data.in input file does not exist to run Bank Erosion BSTEM Module\n");
  SetUp();
  // There is still no input file, so a return without a stop shows that the switch is looked at
  // before the file is. The bank count stays 0 and no listing appears.
  sol::run.USER[11] = 1;
  sol::read_bank_data();  // a generator run reads nothing
  EXPECT_EQ(bank_profiles.N_PROF, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "bend_Bank_ToeTop_Initial.dat"));
}

TEST_F(BankDataReadTest, ToeTopListingInMeshUnits) {
  sol::run.GSCALE = 2.0;
  read(bank_file_text);
  // Coordinates are divided by GSCALE on reading and multiplied by it on writing, so the file's
  // own 0, 1, 2 and 10 come back. The toes of all banks come first, then the tops, and every row
  // repeats the number of banks.
  EXPECT_EQ(testsupport::read_file(dir / "bend_Bank_ToeTop_Initial.dat"),
            "X Y Coorinates_all_toes&top_nodes_plus_Total_Number_with_Mesh_Units\n"
            "          0.00000000E+00    0.00000000E+00     3\n"
            "          1.00000000E+00    0.00000000E+00     3\n"
            "          2.00000000E+00    0.00000000E+00     3\n"
            "          0.00000000E+00    1.00000000E+01     3\n"
            "          1.00000000E+00    1.00000000E+01     3\n"
            "          2.00000000E+00    1.00000000E+01     3\n");
}

// The final listing takes the moved mesh positions of the RETREAT banks' toe and top
// vertices (here bank 2 of three, through its node 2), in mesh units, with their count.
TEST_F(BankDataReadTest, FinalListingOfTheMovedRetreatBanks) {
  sol::run.GSCALE = 2.0;
  // The read has to come first: it fills in which banks are RETREAT, and the final listing picks
  // its banks by that.
  read(bank_file_text);
  sol::bank.bank_node.assign(2, sol::BankNode{});
  sol::bank.bank_node[1].toe_node = 3;
  sol::bank.bank_node[1].top_node = 1;
  // Banks 1 and 3 point to node 1, which is left at its defaults, and bank 2 to node 2, which is
  // bank_node[1].
  sol::bank.NODE_OF_BANK = {1, 2, 1};
  // Toe vertex 3 is (0.75, -1.5), listed doubled as (1.5, -3); top vertex 1 is (0.25, 5.5), listed
  // as (0.5, 11). The 9.0 of vertex 2 belongs to neither and would show up as 18 if an index were
  // off by one.
  std::vector<double> X{0.25, 9.0, 0.75}, Y{5.5, 9.0, -1.5};
  sol::bank_toe_top_final(sol::OneBased<const double>(std::span<const double>(X)),
                          sol::OneBased<const double>(std::span<const double>(Y)));
  EXPECT_EQ(testsupport::read_file(dir / "bend_Bank_ToeTop_Final.dat"),
            "X Y Coorinates_all_toes&top_nodes_plus_Total_Number_with_Mesh_Units\n"
            "          1.50000000E+00   -3.00000000E+00     1\n"
            "          5.00000000E-01    1.10000000E+01     1\n");
}

}  // namespace
