// The sediment section: the size classes from a script and from a control file, the capacity
// formulas and their coefficient cards, the order of the cards by sediment kind, solver and
// turbidity, the run parameters, the cohesive types, the end of a script, and a script, its
// control file and their answer files giving the same sediment data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fatal.hpp"
#include "preprocessor/core/time_series.hpp"
#include "preprocessor/modules/module_sections.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "tests/preprocessor/dialogue/section_fixture.hpp"

namespace {

using pre::pd;
using pre::sed;
using sectiontest::Refusal;

constexpr auto answer_stop = zan::Stop::answer;
constexpr auto fatal = zan::Stop::fatal;

// After the capacity cards of a mobile bed: temperature, start time, both adaptation cards,
// active layer, no cohesive type.
const std::string mobile_tail = "\n\n\n\n1 0.05\n0\n";

struct SedTest : sectiontest::SectionTest {
  void SetUp() override {
    SectionTest::SetUp();
    pd.MOD_EROSION = 2;
    pd.MOD_SOLVER = 3;
    section = pre::sec_sed;
  }
  // A morphological run (kind 1): its capacity cards end with the reference-diameter method 2.
  void morphological() { pd.MOD_EROSION = 1; }
  // The section answered by the cards of a control file.
  void control(const std::string& cards) {
    file("case.ctl", cards);
    ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "case.ctl", zan::FileStatus::old));
    pd.unit_in = pre::unit_script;
    pd.MODE_TYPE = 3;
    pre::sec_sed(wb);
  }
  zan::Stop stop_of_control(const std::string& cards) {
    return testsupport::stop_of([&] { control(cards); }, cards);
  }
  static std::vector<int> codes() { return {sed.mod_sed_cap.begin() + 1, sed.mod_sed_cap.begin() + 1 + pd.sed_nfract}; }
  static std::vector<double> params() { return {sed.cap_params.begin() + 1, sed.cap_params.end()}; }
  static std::vector<double> lows() { return {sed.DIAM_low.begin() + 1, sed.DIAM_low.begin() + 1 + pd.sed_nfract}; }
  static std::vector<double> upps() { return {sed.DIAM_upp.begin() + 1, sed.DIAM_upp.begin() + 1 + pd.sed_nfract}; }
};

// ---- general parameters and size classes ----------------------------------------------------

TEST_F(SedTest, SizeClasses) {
  morphological();
  answer("2.65 2\n0.062 0.125\n0.125 0.25\nEH\n2\n");
  EXPECT_EQ(pd.sed_nfract, 2);
  EXPECT_EQ(lows(), (std::vector<double>{0.062, 0.125}));
  EXPECT_EQ(upps(), (std::vector<double>{0.125, 0.25}));
  EXPECT_EQ(sed.DIAM_medium[2], std::sqrt(0.125 * 0.25));
  EXPECT_EQ(echo(),
            "// General Sediment Parameters: spec_grav sed_nclass\n2.65 2\n"
            "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]\n"
            "0.062 0.125\n0.125 0.25\n"
            "// Sediment Capacity Eqn (EH MPM PARK WILC WU YANG73 YANG79 TRI BAG KUO AW RIJN USER GAR WRI MIX ZYS\n"
            "EH\n"
            "// Method to compute reference sediment diamater (1=constant;2=D50;3=Dnn)\n2\n");
  EXPECT_TRUE(shown(" ==> SEDIMENT-DIAMETER-FOR-EACH-SIZE-CLASS# 2"));

  // bounds that touch within a millionth of a mm
  SetUp();
  morphological();
  answer("2.65 2\n0.062 0.125\n0.1250000005 0.25\nEH\n2\n");
  EXPECT_EQ(sed.DIAM_low[2], 0.1250000005);

  // the open-ended coarsest class
  SetUp();
  morphological();
  answer("DEF 3\n16 32\n32 64\nHUGE\nEH\n2\n");
  EXPECT_EQ(sed.DIAM_low[3], 64.0);
  EXPECT_EQ(sed.DIAM_upp[3], 2.25e6);
  EXPECT_EQ(sed.DIAM_medium[3], 12000.0);
  EXPECT_EQ(sed.SPEC_GRAV, 2.65);

  // the bulk density, kg/m3 or lb/ft3, and none given
  SetUp();
  answer("def 3\n2.0 4.0 1600\n4.0 8.0 100 en\n8.0 16.0\nEH\n" + mobile_tail);
  EXPECT_EQ(sed.DEN_Bulk[1], 1600.0);
  EXPECT_EQ(sed.DEN_Bulk[2], 100 * 16.0186367126625);
  EXPECT_EQ(sed.DEN_Bulk[3], 0.0);
  EXPECT_TRUE(shown(" ==> SEDIMENT-DIAMETER-and-BULK-DENSITY-for-SIZE-CLASS# 3"));
  EXPECT_FALSE(shown("Warning"));
}

TEST_F(SedTest, GeneralParameters) {
  // a specific gravity outside 2 to 3 warns and is kept
  morphological();
  answer("1.8 1\n1 2\nEH\n2\n");
  EXPECT_EQ(sed.SPEC_GRAV, 1.8);
  EXPECT_TRUE(shown("*** Warning: 2<SPEC_GRAV<3 is the entry; Are you sure?"));

  // three-dimensional runs give the densities of water and sediment
  SetUp();
  pd.MOD_EROSION = 4;
  answer("1000 3100 1\n1 2\nEH\n\n0 1\n1 0.05\n0\n");
  EXPECT_EQ(sed.Density_Water, 1000.0);
  EXPECT_EQ(sed.Density_Sed, 3100.0);
  EXPECT_EQ(sed.SPEC_GRAV, 3.1);
  EXPECT_TRUE(shown("*** Warning: 2<SPEC_GRAV<3 is the entry; Are you sure?"));
  EXPECT_TRUE(echo().starts_with(
      "// General Sediment Parameters: Density_Water Density_Sediment Sed_NClass\n1000 3100 1\n"));

  const std::string count = "SED_NCLASS<0 or >20 occurred! Modify and try again";
  const std::string bounds = "D_upp<=D_low or D_low(i)/=D_upp(i-1) occurred!";
  const std::string huge = "HUGE should be the last size calss!";
  expect_refusals([this] { morphological(); },
                  {
                      {"2.65\n", "Number of entires wrong. Try Again", answer_stop},
                      {"2.65 0\n", count, answer_stop},  // a run of sediment needs a class
                      {"2.65 21\n", count, answer_stop},
                      {"2.65 -1\n", count, answer_stop},
                      {"2.65 two\n", "Wrong entry for SED_NFRACT!", fatal},
                      {"DEFAULT 2\n", "Wrong entry for SPEC_GRAV; check the value!", fatal},
                      {"2.65 2\n0.062 0.125\n0.126 0.25\n", bounds, answer_stop},
                      {"2.65 1\n0.5 0.5\n", bounds, answer_stop},
                      {"2.65 1\n0.5\n", "At least 2 values are needed for lower and upper Diameters", answer_stop},
                      {"2.65 1\n0.5 x\n", "Wrong entry for D_LOW and D_HIGH!", fatal},
                      {"2.65 1\n0 0.062\n", "D_low<=0 occurred! Size classes are above 0 mm", answer_stop},
                      {"2.65 3\nHUGE\n", huge, fatal},
                      {"2.65 3\n16 32\nHUGE\n", huge, fatal},
                      {"2.65 1\nHUGE\n", huge, fatal},
                      // grains no heavier than water
                      {"1 2\n", "SPEC_GRAV = 1 is not above 1; sediment must be heavier than water", answer_stop},
                      {"0.5 2\n", "SPEC_GRAV = 0.5 is not above 1; sediment must be heavier than water", answer_stop},
                  });
  expect_refusals([] { pd.MOD_EROSION = 3; },
                  {
                      {"1000 2650\n", "Number of entires wrong. Try Again", answer_stop},
                      {"0 2650 1\n", "Wrong entry for Density_water and Sediment!", fatal},
                      {"1000 x 1\n", "Wrong entry for Density_water and Sediment!", fatal},
                      {"1000 1000 1\n",
                       "Density_Sediment = 1000 is not above Density_Water = 1000; sediment must be heavier than water",
                       answer_stop},
                  });
  // a bulk density of 0 (the solver's default) or from what the loosest deposit holds to below
  // the grain density, in a unit of the list: one typed in t/m3 is refused
  const std::string bulk = " of size class 1 is not 0 (the default) or from 100 kg/m3 to below the grain density "
                           "SPEC_GRAV x 1000 = 2650 kg/m3; a dry bulk density in t/m3 or g/cm3 is 1000 times that "
                           "in kg/m3";
  expect_refusals([] {}, {
                             {"2.65 1\n1 2 x\n", "Wrong entry for DEN_BULK!", fatal},
                             {"2.65 1\n1 2 2700\n", "DEN_Bulk = 2700 kg/m3" + bulk, answer_stop},
                             {"2.65 1\n1 2 -5\n", "DEN_Bulk = -5 kg/m3" + bulk, answer_stop},
                             {"2.65 1\n1 2 1.59\n", "DEN_Bulk = 1.59 kg/m3" + bulk, answer_stop},
                             {"2.65 1\n1 2 10\n", "DEN_Bulk = 10 kg/m3" + bulk, answer_stop},
                             {"2.65 1\n1 2 1 EN\n", "DEN_Bulk = 16.0186367126625 kg/m3 (1 lb/ft3)" + bulk,
                              answer_stop},
                             {"2.65 1\n1 2 1600 KG\n", "UNIT = KG of DEN_Bulk of size class 1 is neither SI nor EN",
                              answer_stop},
                         });
  // 0 typed and a packing outside that of beds are taken, with a warning
  const struct {
    std::string density;
    double stored;
    std::string warning;
  } taken[] = {
      {"0", 0.0, "DEN_Bulk = 0 kg/m3 of size class 1 takes the solver's default: 1590 kg/m3 (porosity 0.4), "
                 "503.5 kg/m3 for a cohesive class"},
      {"200", 200.0, "DEN_Bulk = 200 kg/m3 of size class 1 gives the bed a solid fraction (1-porosity) of 0.0755, "
                     "outside the usual 0.1 to 0.8"},
      {"2200", 2200.0, "DEN_Bulk = 2200 kg/m3 of size class 1 gives the bed a solid fraction (1-porosity) of 0.83, "
                       "outside the usual 0.1 to 0.8"},
      {"1590", 1590.0, ""},
  };
  for (const auto& t : taken) {
    SetUp();
    morphological();
    answer("2.65 1\n1 2 " + t.density + "\nEH\n2\n");
    EXPECT_EQ(sed.DEN_Bulk[1], t.stored) << t.density;
    if (t.warning.empty()) {
      EXPECT_FALSE(shown("Warning")) << t.density;
    } else {
      EXPECT_TRUE(shown(" *** Warning: " + t.warning)) << screen.str();
    }
  }
}

// A control file gives the specific gravity and every class bound on one card.
TEST_F(SedTest, ControlFileClasses) {
  morphological();
  control("GENSEDPARAMS 2.65 0.062 0.125 0.25\nSEDEQUATION EH\nSEDREFDIAMETERMETHOD 2\n");
  EXPECT_EQ(pd.sed_nfract, 2);
  EXPECT_EQ(lows(), (std::vector<double>{0.062, 0.125}));
  EXPECT_EQ(upps(), (std::vector<double>{0.125, 0.25}));
  EXPECT_EQ(sed.DEN_Bulk[1] + sed.DEN_Bulk[2], 0.0);
  EXPECT_FALSE(shown("Warning"));
  // echoed as a script answers it
  EXPECT_TRUE(echo().starts_with(
      "// General Sediment Parameters: spec_grav sed_nclass\n 2.65    2\n"
      "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]\n"
      "         0.0620         0.1250\n         0.1250         0.2500\n"));

  // a bound the echo's field would round keeps every digit
  SetUp();
  morphological();
  control("GENSEDPARAMS 2.655 0.00312 0.125\nSEDEQUATION EH\nSEDREFDIAMETERMETHOD 2\n");
  EXPECT_TRUE(echo().starts_with(
      "// General Sediment Parameters: spec_grav sed_nclass\n2.655    1\n"
      "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]\n"
      "        0.00312         0.1250\n"));

  // a three-dimensional run carries the specific gravity as the two densities
  SetUp();
  pd.MOD_EROSION = 4;
  control("GENSEDPARAMS 2.5 1 2\nSEDEQUATION EH\nWATERTEMPERATURE\nBEDLOADADAPTATIONLENGTH\n"
          "ACTIVELAYERTHICKNESS 1 0.05\nCOHESIVESEDIMENT 0\n");
  EXPECT_EQ(sed.Density_Water, 1000.0);
  EXPECT_EQ(sed.Density_Sed, 2500.0);
  EXPECT_TRUE(echo().starts_with(
      "// General Sediment Parameters: Density_Water Density_Sediment Sed_NClass\n1000 2500 1\n"));

  const std::string count = "SED_NCLASS<0 or >20 occurred! Modify and try again";
  std::string bounds_22 = "GENSEDPARAMS 2.65";
  for (int k = 1; k <= 22; ++k) bounds_22 += " " + std::to_string(k);
  const struct {
    std::string card, message;
  } refused[] = {
      {bounds_22 + "\n", count},  // 21 classes
      {"GENSEDPARAMS 2.65 0.5\n", count},
      {"GENSEDPARAMS 2.65\n", count},
      {"GENSEDPARAMS 2.65 0.5 0.25\n", "D_upp<=D_low or D_low(i)/=D_upp(i-1) occurred!"},
      {"GENSEDPARAMS 2.65 0.1 0.5 0.5\n", "D_upp<=D_low or D_low(i)/=D_upp(i-1) occurred!"},
      {"GENSEDPARAMS 2.65 0.1 x\n", "Wrong entry for D_LOW and D_HIGH!"},
      {"GENSEDPARAMS x 0.1 0.2\n", "Wrong entry for SPEC_GRAV!"},
  };
  for (const auto& c : refused) {
    SetUp();
    const zan::Stop stop = stop_of_control(c.card);
    EXPECT_EQ(stop.what(), c.message) << c.card;
    EXPECT_EQ(stop.kind, fatal) << c.card;
    TearDown();
  }
  // 20 classes are held
  SetUp();
  morphological();
  control(bounds_22.substr(0, bounds_22.rfind(' ')) + "\nSEDEQUATION EH\nSEDREFDIAMETERMETHOD 2\n");
  EXPECT_EQ(pd.sed_nfract, 20);
  EXPECT_EQ(sed.DIAM_upp[20], 21.0);
}

// ---- capacity formulas ----------------------------------------------------------------------

TEST_F(SedTest, CapacityKeywords) {
  const struct {
    std::string answers;  // formula and what follows it, up to the reference diameter
    std::vector<int> codes;
  } cases[] = {
      {"mix\n2 EH WU\n\n", {-1, 1, 7, 7}},  // WU asks its critical Shields number
      {"MIXED\n4 EH WU\n", {-1, 1, 1, 1}},
      {"MIX\n2 PARK MPM\n\n", {-2, 2, 4, 4}},  // PARKER of class 2 asks its card; no hiding factor
      {"SEMI\n\n", {16, 0, 0, 0}},
      {"KILINC\n", {31, 0, 0, 0}},  // taken under the dynamic-wave solver, though not offered
      {"TRI\n\n", {11, 0, 0, 0}},
      {"zyserman\n", {23, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SetUp();
    morphological();
    answer("2.65 4\n1 2\n2 4\n4 8\n8 16\n" + c.answers + "2\n");
    EXPECT_EQ(codes(), c.codes) << c.answers;
    TearDown();
  }
  const std::string cut = "SIZE_CUT has to be from 1 to toal number of size classes for MIXED capacity";
  expect_refusals([this] { morphological(); },
                  {
                      {"2.65 1\n1 2\nYANG7\n", "Wrong selection for SEDIMENT CAPACITY FORMULA", answer_stop},
                      {"2.65 1\n1 2\nEH WU\n", "one STRING needed for SEDIMENT CAPACITY FORMULA", answer_stop},
                      {"2.65 1\n1 2\nSAME\n", "Wrong selection for SEDIMENT CAPACITY FORMULA", answer_stop},
                      {"2.65 4\n1 2\n2 4\n4 8\n8 16\nMIX\n0 EH WU\n", cut, answer_stop},
                      {"2.65 4\n1 2\n2 4\n4 8\n8 16\nMIX\n5 EH WU\n", cut, answer_stop},
                      {"2.65 4\n1 2\n2 4\n4 8\n8 16\nMIX\nTWO EH WU\n", cut, answer_stop},
                      {"2.65 1\n1 2\nMIX\n1 TRI WU\n", "Wrong selection for CAPACITY1", answer_stop},
                      {"2.65 1\n1 2\nMIX\n1 WU KILINC\n", "Wrong selection for CAPACITY2", answer_stop},
                      {"2.65 1\n1 2\nMIX\n1 WU\n", "Three parameters are needed for MIXED capacity", answer_stop},
                  });
}

// With --all-options a mobile bed may give each class its transport mode, fall velocity and
// formula; a formula for class 1 replaces the one formula.
TEST_F(SedTest, PerClassProperties) {
  pd.hide_flag = 0;
  answer("2.65 2\n1 2\n2 4\nYES\nBED AUTO PARKER\nSUS 0.01 EH\n" + mobile_tail);
  EXPECT_EQ(codes(), (std::vector<int>{-2, 1}));
  EXPECT_EQ(sed.Transport_Mode[1], 1);
  EXPECT_EQ(sed.Transport_Mode[2], 2);
  EXPECT_EQ(sed.Fall_Velocity[1], pre::fall_velocity_auto);
  EXPECT_EQ(sed.Fall_Velocity[2], 0.01);
  EXPECT_EQ(sed.mod_transport_mode, -1);
  EXPECT_EQ(sed.mod_fall_velocity, 1);
  // no capacity question and no card of Parker's coefficients
  EXPECT_FALSE(shown("SEDIMENT-TRANSPORT-CAPACITY-EQUATION"));
  EXPECT_FALSE(shown("SEDIMENT-CAPACITY-EQUATION-COEFFICIENTS"));
  EXPECT_EQ(params(), (std::vector<double>{0, 0, 0, 0}));

  // SAME for class 1: the capacity question chooses it
  SetUp();
  pd.hide_flag = 0;
  answer("2.65 2\n1 2\n2 4\nYES\nMIX AUTO SAME\nMIX AUTO SAME\nWU\n\n" + mobile_tail);
  EXPECT_EQ(codes(), (std::vector<int>{7, 0}));
  EXPECT_EQ(sed.Transport_Mode[1], 0);

  // NO keeps the solver's own modes and fall velocities
  SetUp();
  pd.hide_flag = 0;
  answer("2.65 1\n1 2\nNO\nEH\n" + mobile_tail);
  EXPECT_EQ(sed.mod_transport_mode + sed.mod_fall_velocity, 0);

  expect_refusals([] { pd.hide_flag = 0; },
                  {
                      {"2.65 1\n1 2\nMAYBE\n", "Wrong Entry! YES or NO is needed", answer_stop},
                      {"2.65 1\n1 2\nYES NO\n", "Only YES or NO should be the input", answer_stop},
                      {"2.65 1\n1 2\nYES\nBED AUTO\n", "At least 3 entries are needed for FALL-V CAPACITY and MODE",
                       answer_stop},
                      {"2.65 1\n1 2\nYES\nROLL AUTO EH\n", "Wrong Entry! SUS, BED, or MIX is needed", answer_stop},
                      // a fall velocity that is no number is not taken as 0
                      {"2.65 1\n1 2\nYES\nBED FAST EH\n",
                       "Wrong entry for FALL-VELOCITY! AUTO or a value in m/s is needed", answer_stop},
                      {"2.65 1\n1 2\nYES\nBED AUTO USER\n", "Wrong selection for SEDIMENT CAPACITY FORMULA",
                       answer_stop},
                      {"2.65 1\n1 2\nYES\nBED 0 EH\n",
                       "FALL-VELOCITY = 0 m/s of size class 1 is not above 0; AUTO or a value in m/s is needed",
                       answer_stop},
                  });
}

TEST_F(SedTest, CoefficientCards) {
  const struct {
    std::string answers;  // formula and card answer
    std::vector<double> params;
    std::string card;  // the card's heading
  } cases[] = {
      {"PARKER\n\n", {0.04, 0.65, 0, 0}, "SEDIMENT-CAPACITY-EQUATION-COEFFICIENTS"},
      {"PARKER\n0.05 0.7\n", {0.05, 0.7, 0, 0}, "SEDIMENT-CAPACITY-EQUATION-COEFFICIENTS"},
      {"WILCOCK\n\n", {0.021, 0.036, 0.001, 0}, "WILCOCK-EQUATION-COEFFICIENTS"},
      {"WILCOCK\n0.02 0.04 1.5\n", {0.02, 0.04, 1.5 * 0.001, 0}, "WILCOCK-EQUATION-COEFFICIENTS"},
      {"TRINITY\n\n", {0.021, 0.0365, 0.002, 0}, "TRINITY-EQUATION-COEFFICIENTS"},
      {"WU\n\n", {0.03, 0, 0, 0}, "CRITICAL-SHIELDS-PARAMETER"},
      {"MPM\n\n", {0, 0, 0, 0}, "CAPACITY-EQUATION-HIDING-FACTOR"},
      {"AW\n0.5\n", {0, 0.5, 0, 0}, "CAPACITY-EQUATION-HIDING-FACTOR"},
      {"RIJN\n\n", {0, 0, 0, 0}, "CAPACITY-EQUATION-HIDING-FACTOR"},
      {"USER\n1 2 3 4\n", {1, 2, 3, 4}, "USER-CAPACITY-EQUATION-4-PARAMETERS"},
  };
  for (const auto& c : cases) {
    SetUp();
    morphological();
    answer("2.65 1\n1 2\n" + c.answers + "2\n");
    EXPECT_EQ(params(), c.params) << c.answers;
    EXPECT_TRUE(shown(" ==> " + c.card)) << c.answers;
    TearDown();
  }
  // a critical Shields number outside the usual range is taken with a warning
  for (const std::string theta : {"0.005", "0.1"}) {
    SetUp();
    morphological();
    answer("2.65 1\n1 2\nWU\n" + theta + "\n2\n");
    EXPECT_EQ(sed.cap_params[1], std::stod(theta));
    const std::string warning = " *** Warning: THETA_CRI = " + theta +
                                " (dimensionless) is outside 0.01 to 0.07, the usual range of Wu's critical Shields number";
    EXPECT_TRUE(shown(warning)) << screen.str();
  }
  // a three-dimensional turbidity current asks no hiding factor
  SetUp();
  pd.MOD_EROSION = 3;
  answer("1000 2650 1\n1 2\nMPM\n\n0\n");
  EXPECT_FALSE(shown("HIDING-FACTOR"));
  EXPECT_EQ(sed.mod_bed_dynamics, 0);

  expect_refusals([this] { morphological(); },
                  {
                      {"2.65 1\n1 2\nUSER\n\n", "4 values are needed", answer_stop},
                      {"2.65 1\n1 2\nUSER\n1 2 3\n", "4 values are needed", answer_stop},
                      {"2.65 1\n1 2\nUSER\n1 2 x 4\n", "Wrong entry for Coef3 or Coef4!", fatal},
                      {"2.65 1\n1 2\nPARKER\n0.04\n", "2 values are needed for Parker or Seminara equations",
                       answer_stop},
                      {"2.65 1\n1 2\nWILCOCK\n0.02 x 1\n", "Wrong entry for Coef1 2 3!", fatal},
                      {"2.65 1\n1 2\nWU\n0.03 0.04\n", "THETA_REF is needed. Try again", answer_stop},
                      // Wu's critical Shields number: above 0 and at most 0.2
                      {"2.65 1\n1 2\nWU\n-0.03\n",
                       "THETA_CRI = -0.03 (dimensionless) is not above 0 and at most 0.2; Wu's critical Shields "
                       "number is usually 0.01 to 0.07",
                       answer_stop},
                      {"2.65 1\n1 2\nWU\n0.5\n",
                       "THETA_CRI = 0.5 (dimensionless) is not above 0 and at most 0.2; Wu's critical Shields "
                       "number is usually 0.01 to 0.07",
                       answer_stop},
                      {"2.65 1\n1 2\nMPM\nnone\n", "Wrong entry for Coef2!", fatal},
                  });
}

// ---- order of the cards and run parameters ------------------------------------------------

TEST_F(SedTest, ReferenceDiameter) {
  const struct {
    std::string answers;
    int dmethod;
    double diam_ref, dmm;
  } cases[] = {
      {"1\n0.5\n", 0, 0.5, 0.0}, {"2\n", 1, 0.0, 0.0}, {"3 x\n1\n", 2, 0.0, 1.0}, {"3\n99\n", 2, 0.0, 99.0}};
  for (const auto& c : cases) {
    SetUp();
    morphological();
    pd.TSTART = 3600;
    answer("2.65 1\n1 2\nEH\n" + c.answers);
    EXPECT_EQ(sed.dmethod, c.dmethod) << c.answers;
    EXPECT_EQ(sed.diam_ref, c.diam_ref) << c.answers;
    EXPECT_EQ(sed.dmm, c.dmm) << c.answers;
    // a morphological run ends here, its water at 25 C
    EXPECT_EQ(sed.sed_water_temp, 25.0);
    EXPECT_EQ(sed.time_start_sed, 0.0);
    EXPECT_FALSE(shown("WATER-TEMPERATURE"));
    TearDown();
  }
  const std::string method = "Only 1, 2 or 3 may be the input! Try Again.";
  expect_refusals([this] { morphological(); },
                  {
                      {"2.65 1\n1 2\nEH\n\n", "One integer is needed as the input", answer_stop},
                      {"2.65 1\n1 2\nEH\n4\n", method, answer_stop},
                      {"2.65 1\n1 2\nEH\nD50\n", method, answer_stop},  // not read as 0
                      {"2.65 1\n1 2\nEH\n1\n0\n", "The diameter cannot be negative! Try Again.", answer_stop},
                      {"2.65 1\n1 2\nEH\n1\n-1\n", "The diameter cannot be negative! Try Again.", answer_stop},
                      {"2.65 1\n1 2\nEH\n1\n\n", "One real cvalue is needed as the input", answer_stop},
                      {"2.65 1\n1 2\nEH\n1\nfine\n", "Wrong entry for DIAM_Ref!", fatal},
                      {"2.65 1\n1 2\nEH\n3\n0.5\n", "NN has to be between 1 to 99! Try Again.", answer_stop},
                      {"2.65 1\n1 2\nEH\n3\n99.5\n", "NN has to be between 1 to 99! Try Again.", answer_stop},
                      {"2.65 1\n1 2\nEH\n3\n\n", "One value is needed as the input", answer_stop},
                  });
}

TEST_F(SedTest, RunParameters) {
  pd.TSTART = 7200;
  answer("2.65 1\n1 2\nEH\n18\n2.5\nDEF DEF\n0 2.5\n2 0.1\n0\n");
  EXPECT_EQ(sed.sed_water_temp, 18.0);
  EXPECT_EQ(sed.time_start_sed, 9000.0);
  EXPECT_EQ(sed.alphad, 0.25);
  EXPECT_EQ(sed.alphas, 1.0);
  EXPECT_EQ(sed.mod_adap_lng, 0);
  EXPECT_EQ(sed.lb_const, 2.5);
  EXPECT_EQ(sed.mod_bed_dynamics, 1);
  EXPECT_EQ(sed.mod_alayer, 2);
  EXPECT_EQ(sed.nalt, 0.1);
  EXPECT_EQ(sed.mod_cohesive, 0);

  // empty answers: 25 C, the flow start, the adaptation defaults
  SetUp();
  pd.TSTART = 7200;
  answer("2.65 1\n1 2\nEH\n" + mobile_tail);
  EXPECT_EQ(sed.sed_water_temp, 25.0);
  EXPECT_EQ(sed.time_start_sed, 7200.0);
  EXPECT_EQ(sed.alphad, 0.25);
  EXPECT_EQ(sed.alphas, 1.0);
  EXPECT_EQ(sed.mod_adap_lng, 0);
  EXPECT_EQ(sed.lb_const, 1.0e-6);
  EXPECT_EQ(sed.nalt, 0.05);

  const struct {
    std::string adaptation;  // the two adaptation answers
    double alphad, alphas;
    int method;
    double lb_const;
  } adaptations[] = {
      {"0.5 DEF\n2\n", 0.5, 1.0, 2, 0.0},  // a method of its own keeps the length
      {"DEF 0.8\n4 9\n", 0.25, 0.8, 4, 0.0},
      {"\n0 DEF\n", 0.25, 1.0, 0, 1.0e-6},
  };
  for (const auto& c : adaptations) {
    SetUp();
    answer("2.65 1\n1 2\nEH\n\n\n" + c.adaptation + "1 0.05\n0\n");
    EXPECT_EQ(sed.alphad, c.alphad) << c.adaptation;
    EXPECT_EQ(sed.alphas, c.alphas) << c.adaptation;
    EXPECT_EQ(sed.mod_adap_lng, c.method) << c.adaptation;
    EXPECT_EQ(sed.lb_const, c.lb_const) << c.adaptation;
    TearDown();
  }

  const std::string head = "2.65 1\n1 2\nEH\n\n\n";
  const std::string lng = "0 to 4 should be used for mod_adap_lng";
  const std::string layer = "MOD_ALayer should be 1 or 2";
  expect_refusals([] {},
                  {
                      {"2.65 1\n1 2\nEH\n18 20\n", "One value is needed for Temperature", answer_stop},
                      {"2.65 1\n1 2\nEH\nwarm\n", "Wrong entry for Temperature!", fatal},
                      {"2.65 1\n1 2\nEH\n\n1 2\n", "One value is needed for TIME_START_SED", answer_stop},
                      {"2.65 1\n1 2\nEH\n\nnoon\n", "Wrong entry for Time_start_sed!", fatal},
                      {head + "0.5\n", "2 values are needed for Sediment Parameters", answer_stop},
                      {head + "x DEF\n", "Wrong entry for Alphad!", fatal},
                      {head + "DEF x\n", "Wrong entry for Alphas!", fatal},
                      {head + "\n0\n", "2 entires, mod_adap_lng LB are needed", answer_stop},
                      {head + "\n5\n", lng, answer_stop},
                      {head + "\n-1\n", lng, answer_stop},
                      {head + "\nCONST 2\n", lng, answer_stop},  // not read as 0
                      {head + "\n0 long\n", "Wrong entry for Lbmin!", fatal},
                      {head + "\n\n3 1\n", layer, answer_stop},
                      {head + "\n\nTHICK 1\n", layer, answer_stop},
                      {head + "\n\n\n", "two parameters are needed for MOD_ALayer NALT", answer_stop},
                      {head + "\n\n1\n", "two parameters are needed for MOD_ALayer NALT", answer_stop},
                      {head + "\n\n1 thin\n", "Wrong entry for Nalt!", fatal},
                      // values the sediment model cannot take
                      {"2.65 1\n1 2\nEH\n45\n", "TEMPERATURE should be from 0 to 40 C", answer_stop},
                      {head + "-0.25 1\n", "A_DEP = -0.25 is not above 0", answer_stop},
                      {head + "DEF 0\n", "A_ERO = 0 is not above 0", answer_stop},
                      {head + "\n0 -1\n", "LENGTH = -1 m is below 0", answer_stop},
                      {head + "\n\n1 0\n", "T_PARA = 0 m is not above 0", answer_stop},
                      {head + "\n\n2 -10\n", "T_PARA = -10 d90 is not above 0", answer_stop},
                  });
  // a sediment start after the end of the run
  expect_refusals([] { pd.TOTAL_SIMU_TIME = 3600.0; },
                  {{"2.65 1\n1 2\nEH\n\n1.5\n", "START_TIME_SED = 1.5 h is after the end of the run at 1 h",
                    answer_stop}});
  SetUp();
  pd.TOTAL_SIMU_TIME = 3600.0;
  answer("2.65 1\n1 2\nEH\n\n1\n" + mobile_tail.substr(2));
  EXPECT_EQ(sed.time_start_sed, 3600.0);
}

// Which cards a run is asked after the capacity cards.
TEST_F(SedTest, CardOrder) {
  const struct {
    int kind, solver, turbidity;
    std::string tail;  // after "2.65 1\n1 2\n" and the formula
    std::string formula;
    std::vector<std::string> asked, not_asked;
    int bed_dynamics;
  } cases[] = {
      // kind 3: BEDDYNAMICS 0 or below ends the section, 1 leads to the active layer
      {3, 3, 0, "\n0\n", "ZYS", {"SUBSURFACE-BED-DYNAMICS-OPTION"}, {"ADAPTATION", "ACTIVE-LAYER", "START-TIME"}, 0},
      {3, 3, 0, "\n-1\n", "ZYS", {}, {"ACTIVE-LAYER"}, -1},
      {3, 3, 0, "\n-2\n", "ZYS", {}, {"ACTIVE-LAYER"}, -2},
      {3, 3, 0, "\n1\n1 0.05\n0\n", "ZYS", {"ACTIVE-LAYER", "COHESIVE-SEDIMENT-MODELING"}, {}, 1},
      // a turbidity run asks no cohesive card
      {3, 3, 1, "\n1\n1 0.05\n", "ZYS", {"ACTIVE-LAYER"}, {"COHESIVE"}, 1},
      {2, 3, 1, "\n\n1 0.05\n", "GARCIA", {"ACTIVE-LAYER"}, {"ADAPTATION", "COHESIVE"}, 1},
      // watershed erosion: no adaptation; the diffusive solvers end with the bed dynamics
      {2, 2, 0, "\n\n", "KILINC", {"START-TIME"}, {"ADAPTATION", "ACTIVE-LAYER", "COHESIVE"}, -1},
      {2, 3, 0, "\n\n1 0.05\n0\n", "KILINC", {"COHESIVE-SEDIMENT-MODELING"}, {"ADAPTATION"}, 1},
      // kind 4: no start time, no suspended-load adaptation
      {4, 3, 0, "\n\n1 0.05\n0\n", "EH", {"ADAPTATION-LENGTH-FOR-BEDLOAD"}, {"START-TIME", "SUSPENDED-LOAD"}, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    pd.MOD_EROSION = c.kind;
    pd.MOD_SOLVER = c.solver;
    pd.MOD_TURBIDITY = c.turbidity;
    const std::string general = c.kind > 2 ? "1000 2650 1\n" : "2.65 1\n";
    answer(general + "1 2\n" + c.formula + "\n" + c.tail);
    const std::string what = std::to_string(c.kind) + " " + c.formula + " " + c.tail;
    for (const std::string& title : c.asked) EXPECT_TRUE(shown(title)) << what << title;
    for (const std::string& title : c.not_asked) EXPECT_FALSE(shown(title)) << what << title;
    EXPECT_EQ(sed.mod_bed_dynamics, c.bed_dynamics) << what;
    // the script was answered to its end
    EXPECT_FALSE(shown("end of file")) << what;
    TearDown();
  }
  expect_refusals([] { pd.MOD_EROSION = 3; },
                  {
                      {"1000 2650 1\n1 2\nZYS\n\n2\n", "OPTION should be 1 -2 -1 or 0", answer_stop},
                      {"1000 2650 1\n1 2\nZYS\n\n-3\n", "OPTION should be 1 -2 -1 or 0", answer_stop},
                      {"1000 2650 1\n1 2\nZYS\n\nFULL\n", "OPTION should be 1 -2 -1 or 0", answer_stop},
                      {"1000 2650 1\n1 2\nZYS\n\n1 2\n", "One integer -2 to 1 is needed", answer_stop},
                  });
}

// ---- cohesive types -------------------------------------------------------------------------

const std::string before_cohesive = "2.65 1\n1 2\nEH\n" + std::string("\n\n\n\n1 0.05\n");

TEST_F(SedTest, CohesiveTypes) {
  file("fall.dat", "// conc fall\n0.1 0.01\n10 0.5\n");
  answer(before_cohesive + "2\n600 SI\n0\n0\n0.1 0.3 0.02 0.05\n0.05 0.1 10\n"
                           "40 EN\n-1\n0\n0.1 0.3 0.02 0.05 EN\n0.05 0.1 10 EN\n");
  ASSERT_EQ(sed.mod_cohesive, 2);
  ASSERT_EQ(sed.cohesive_type.size(), 3u);
  const pre::CohesiveType& severn = sed.cohesive_type[1];
  EXPECT_EQ(severn.DENSITY_COHESIVE, 600.0);
  EXPECT_EQ(severn.Func_ID_FV, 0);
  EXPECT_EQ(severn.FV_conc, (std::array<double, 4>{0.09, 2, 9, 90}));
  EXPECT_EQ(severn.FV_Vel, (std::array<double, 4>{0.025, 2, 2.2, 0.028}));
  EXPECT_EQ(severn.TAU_es, 0.1);
  EXPECT_EQ(severn.TAU_em, 0.3);
  EXPECT_EQ(severn.S_s, 0.02 * 0.001);
  EXPECT_EQ(severn.S_m, 0.05 * 0.001);
  EXPECT_DOUBLE_EQ(severn.S_s, 2.0e-5);
  EXPECT_EQ((std::vector<double>{severn.TAU_df, severn.TAU_dp, severn.CONC_eq}), (std::vector<double>{0.05, 0.1, 10}));

  // English units, with their own factors
  const pre::CohesiveType& kaolinite = sed.cohesive_type[2];
  EXPECT_EQ(kaolinite.DENSITY_COHESIVE, 40 * 16.01863633883128);
  EXPECT_EQ(kaolinite.FV_conc, (std::array<double, 4>{0.2, 6, 20, 100}));
  EXPECT_EQ(kaolinite.FV_Vel, (std::array<double, 4>{0.012, 0.15, 0.15, 0.012}));
  EXPECT_EQ(kaolinite.TAU_es, 0.1 * 47.882581734645);
  EXPECT_EQ(kaolinite.TAU_em, 0.3 * 47.882581734645);
  EXPECT_EQ(kaolinite.S_s, 0.02 * (0.0013562472874999998 / 2650.0));
  EXPECT_EQ(kaolinite.S_m, 0.05 * (0.0013562472874999998 / 2650.0));
  EXPECT_EQ(kaolinite.TAU_df, 0.05 * 47.882581734645);
  EXPECT_EQ(kaolinite.TAU_dp, 0.1 * 47.882581734645);
  EXPECT_EQ(kaolinite.CONC_eq, 10.0);

  // each comment line once, under type 1; every type under its own line
  const std::string echoed = echo();
  EXPECT_TRUE(echoed.ends_with(
      "// MOD_COHESIVE (0=non-cohesive >0 --> number of cohesive classes)\n2\n"
      "// Cohesive Sediment Properties for Cohesive Type = 1\n"
      "// Cohesive Sediment General Properties: Dry-Bulk-Density UNIT\n600 SI\n"
      "// Fall Velocity Method for each cohesive type: Filename, 0  or -1\n0\n"
      "// Erosion Rate Method: 0=4-parameter-method; or a filename\n0\n"
      "// Four Parameters for the 4-Parameter Method: ss_es; ss_em; slope_s; slope_m\n0.1 0.3 0.02 0.05\n"
      "// Deposition Rate Parameters: ss_df; ss_dp; conc_eql UNIT\n0.05 0.1 10\n"
      "// Cohesive Sediment Properties for Cohesive Type = 2\n"
      "40 EN\n-1\n0\n0.1 0.3 0.02 0.05 EN\n0.05 0.1 10 EN\n"))
      << echoed;

  // files for the fall velocity and the erosion rate: general functions, no four parameters
  SetUp();
  file("fall.dat", "// conc fall\n0.1 0.01\n10 0.5\n");
  file("erosion.dat", "0 0\n1 5\n");
  answer(before_cohesive + "1\n503.5 SI\nfall.dat\nerosion.dat\n0.05 0.1 10\n");
  const pre::CohesiveType& files = sed.cohesive_type[1];
  EXPECT_EQ(files.Func_ID_FV, 1);
  EXPECT_EQ(files.Func_ID_Ero, 2);
  EXPECT_EQ(pre::gfunc.N_FUNC, 2);
  EXPECT_EQ(files.FV_conc, (std::array<double, 4>{}));
  EXPECT_EQ(files.TAU_em + files.S_m, 0.0);
  EXPECT_FALSE(shown("FOUR-EROSION-RATE-PARAMETERS"));

  const std::string one = before_cohesive + "1\n503.5 SI\n";
  const std::string count = "The netry should be an integer 0 and larger";
  expect_refusals([] {},
                  {
                      {before_cohesive + "-1\n", count, answer_stop},
                      {before_cohesive + "ZERO\n", count, answer_stop},  // not read as 0
                      {before_cohesive + "1 2\n", "Only one entry is needed", answer_stop},
                      {before_cohesive + "1\n503.5\n", "2 entries are needed", answer_stop},
                      {before_cohesive + "1\nheavy SI\n", "Wrong entry for Density_Cohesive", fatal},
                      {one + "2\n", "0 or -1 or a filename should be the input", answer_stop},
                      {one + "0 1\n", "one ENTRY is needed", answer_stop},
                      {one + "none.dat\n", "General FUNCtion data file does not exist! get_func", answer_stop},
                      {one + "0\n-1\n", "0 or a filename should be the input", answer_stop},
                      {one + "0\n0\n0.2 0.2 0.02 0.05\n", "TAU_em>Tau_es is rerquired!", fatal, 2},
                      {one + "0\n0\n0 0 0.02 0.05\n", "TAU_em>Tau_es is rerquired!", fatal, 2},
                      {one + "0\n0\n0.1 0.3 0.02\n", "FOUR or FIVE values are needed", answer_stop},
                      {one + "0\n0\n0.1 x 0.02 0.05\n", "Wrong entry for Es or Em!", fatal},
                      {one + "0\n0\n0.1 0.3 x 0.05\n", "Wrong entry for Slope_s or Slope_m!", fatal},
                      {one + "0\n0\n0.1 0.3 0.02 0.05\n0.05 0.1\n", "THREE or FOUR values are needed", answer_stop},
                      {one + "0\n0\n0.1 0.3 0.02 0.05\n0.05 0.1 x\n", "Wrong entry for CS_SS_DF or _DP or CS_Conc_Eq!",
                       fatal},
                      // values the model cannot take, and unit words off the list
                      {before_cohesive + "1\n2700 SI\n",
                       "DENSITY_COHESIVE = 2700 kg/m3 is not above 0 and below the grain density SPEC_GRAV x 1000 = "
                       "2650 kg/m3",
                       answer_stop},
                      {before_cohesive + "1\n503.5 KG\n", "UNIT = KG of DENSITY_COHESIVE is neither SI nor EN",
                       answer_stop},
                      {one + "0\n0\n0.1 0.3 -0.02 0.05\n", "S_s = -0.02 is below 0", answer_stop},
                      {one + "0\n0\n0.1 0.3 0.02 0.05 FT\n", "UNIT = FT of the erosion parameters is neither SI nor EN",
                       answer_stop},
                      {one + "0\n0\n0.1 0.3 0.02 0.05\n0.05 -0.1 10\n", "TAU_dp = -0.1 is below 0", answer_stop},
                      {one + "0\n0\n0.1 0.3 0.02 0.05\n0.05 0.1 10 PSF\n",
                       "UNIT = PSF of the deposition parameters is neither SI nor EN", answer_stop},
                  });
}

// A control file: a number other than 0 gives one type, of the default density.
TEST_F(SedTest, ControlFileCohesive) {
  const std::string cards =
      "GENSEDPARAMS 2.65 1 2\nSEDEQUATION EH\nWATERTEMPERATURE\nSEDIMENTSTARTTIME\nSUSLOADADAPTATIONCOEFF\n"
      "BEDLOADADAPTATIONLENGTH\nACTIVELAYERTHICKNESS 1 0.05\n";
  control(cards + "COHESIVESEDIMENT 3\nFALLVELOCITY 0\nCOHESIVEEROSIONRATE 0\nCOHESIVEEROSIONPARAMS 0.1 0.3 0.02 0.05\n"
                  "COHESIVEDEPOSITIONPARAMS 0.05 0.1 10\n");
  ASSERT_EQ(sed.mod_cohesive, 1);
  EXPECT_EQ(sed.cohesive_type[1].DENSITY_COHESIVE, 503.5);
  EXPECT_FALSE(shown("COHESIVE-SEDIMENT-GENERAL-PROPERTIES"));
  EXPECT_TRUE(echo().ends_with(
      "// MOD_COHESIVE (0=non-cohesive >0 --> number of cohesive classes)\n1\n"
      "// Cohesive Sediment Properties for Cohesive Type = 1\n"
      "// Cohesive Sediment General Properties: Dry-Bulk-Density UNIT\n503.5 SI\n"
      "// Fall Velocity Method for each cohesive type: Filename, 0  or -1\n0\n"
      "// Erosion Rate Method: 0=4-parameter-method; or a filename\n0\n"
      "// Four Parameters for the 4-Parameter Method: ss_es; ss_em; slope_s; slope_m\n0.1 0.3 0.02 0.05\n"
      "// Deposition Rate Parameters: ss_df; ss_dp; conc_eql UNIT\n0.05 0.1 10\n"));

  SetUp();
  control(cards + "COHESIVESEDIMENT 0\n");
  EXPECT_EQ(sed.mod_cohesive, 0);
}

// ---- protocol -------------------------------------------------------------------------------

TEST_F(SedTest, EndOfScriptAndKeyboard) {
  morphological();
  type("PARK\n\n2\n");
  answer("2.65 1\n1 2\n");
  EXPECT_TRUE(shown(" end of file _SIF.dat reached! start on-screen input!"));
  EXPECT_EQ(sed.mod_sed_cap[1], pre::cap_parker);
  EXPECT_EQ(params(), (std::vector<double>{0.04, 0.65, 0, 0}));

  // on the keyboard a wrong answer is asked again, and its label is echoed once
  SetUp();
  morphological();
  type_answers("2.65 0\n2.65 1\n1 2\nYANG7\nEH WU\nMIX\n0 EH WU\nx EH WU\n1 EH WU\n\n4\n0 x\n2\n");
  EXPECT_TRUE(shown(" *** SED_NCLASS<0 or >20 occurred! Modify and try again"));
  EXPECT_TRUE(shown(" *** Wrong selection for SEDIMENT CAPACITY FORMULA"));
  EXPECT_EQ(codes(), (std::vector<int>{-1}));
  EXPECT_EQ(sed.dmethod, 1);
  EXPECT_EQ(echo(),
            "// General Sediment Parameters: spec_grav sed_nclass\n2.65 1\n"
            "// Size-Class Diameter & Dry_Bulk_Density: D_Lower(mm) D_Upper(mm) [Den_Bulk] [UNIT]\n1 2\n"
            "// Sediment Capacity Eqn (EH MPM PARK WILC WU YANG73 YANG79 TRI BAG KUO AW RIJN USER GAR WRI MIX ZYS\n"
            "MIX\n"
            "// Parameters for Mixed Capacity (size_cut capacity_1 capacity_2\n1 EH WU\n"
            "// Method to compute reference sediment diamater (1=constant;2=D50;3=Dnn)\n2\n");

  // a card the control file lacks stops the run, naming it
  SetUp();
  morphological();
  const zan::Stop stop = stop_of_control("GENSEDPARAMS 2.65 1 2\nSEDREFDIAMETERMETHOD 2\n");
  EXPECT_STREQ(stop.what(), "Card SEDEQUATION is missing in the control file");
}

// ---- whole section --------------------------------------------------------------------------

// A script, the control file of the same case and the answer files of both give the same
// sediment data, field by field.
TEST_F(SedTest, ScriptControlFileAndAnswerFiles) {
  const auto prepare = [this] {
    pd.hide_flag = 0;
    pd.TSTART = 1800;
    file("erosion.dat", "// stress rate\n0 0\n1 5\n");
  };
  prepare();
  answer("2.65 2\n0.062 0.125\n0.125 0.25\nYES\nMIX 0.002 SAME\nMIX 0.002 SAME\nWILCOCK\n0.02 0.04 1.5\n18\n0.75\n"
         "0.3 DEF\n0 2.5\n1 0.05\n1\n503.5 SI\n-1\nerosion.dat\n0.05 0.1 10\n");
  const pre::SedimentData scripted = sed;
  const std::string script_echo = echo();
  EXPECT_EQ(pd.sed_nfract, 2);
  EXPECT_EQ(codes(), (std::vector<int>{3, 0}));
  EXPECT_EQ(params(), (std::vector<double>{0.02, 0.04, 1.5 * 0.001, 0}));
  EXPECT_EQ(sed.time_start_sed, 2700.0);
  EXPECT_EQ(sed.cohesive_type[1].Func_ID_Ero, 1);

  SetUp();
  prepare();
  control(
      "GENSEDPARAMS 2.65 0.062 0.125 0.25\nUSEEXTRASEDPARAMS YES\nEXTRASEDPARAMS MIX 0.002 SAME\nSEDEQUATION WILCOCK\n"
      "WILCOCKCOEFF 0.02 0.04 1.5\nWATERTEMPERATURE 18\nSEDIMENTSTARTTIME 0.75\nSUSLOADADAPTATIONCOEFF 0.3 DEF\n"
      "BEDLOADADAPTATIONLENGTH 0 2.5\nACTIVELAYERTHICKNESS 1 0.05\nCOHESIVESEDIMENT 1\nFALLVELOCITY -1\n"
      "COHESIVEEROSIONRATE erosion.dat\nCOHESIVEDEPOSITIONPARAMS 0.05 0.1 10\n");
  EXPECT_EQ(pd.sed_nfract, 2);
  EXPECT_TRUE(sed == scripted);
  const std::string control_echo = echo();

  for (const std::string& echoed : {script_echo, control_echo}) {
    SetUp();
    prepare();
    answer(echoed);
    EXPECT_EQ(pd.sed_nfract, 2);
    EXPECT_TRUE(sed == scripted) << echoed;
    EXPECT_EQ(echo(), echoed);
    EXPECT_FALSE(shown("end of file")) << echoed;
    TearDown();
  }
}

}  // namespace
