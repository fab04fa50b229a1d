// The sediment block of the morphological mode after both passes of the two-triangle case,
// as the case-file writer lays it out: one and two bed types, the values with their units,
// the two-layer bed, the summary line by line, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/read_input_sed.hpp"
#include "solver/input/record_reader.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;
using soltest::SolverTest;

// The block with one bed type: d50 reference, Engelund-Hansen, 2 classes (the block's layer
// count 5), SPEC_GRAV 2.65, a class of bulk density 0, 20 C.
const std::string one_type_block =
    "// =====================================\n"
    "// = Start Sediment Related Parameters =\n"
    "// =====================================\n"
    "// Sediment Reference Diamater: dmethod diam_ref dmm\n"
    "           1  0.50000000000000000        50.000000000000000     \n"
    "// mod_sed_cap sed_nfract nlay_max\n"
    "   1   2   5\n"
    "// spec_grav\n"
    "   2.65000000E+00\n"
    "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
    "   2.50000000E-04   5.00000000E-04   0.00000000E+00\n"
    "   5.00000000E-04   1.00000000E-03   1.60000000E+03\n"
    "// Water temperature (C) for viscosity and fall velocity calculation\n"
    "   2.00000000E+01\n"
    "// FOUR special Capacity-Eq related Parameters\n"
    "   1.00000000E+00   2.00000000E+00   3.00000000E+00   4.00000000E+00\n"
    "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
    "   1\n"
    "// Properties for Bed Zone =   1\n"
    "// Composition for each bed layer:\n"
    "   4.00000000E-01   6.00000000E-01\n";

// The same with a second bed type, cell 1 of type 2 and cell 2 of type 1.
const std::string two_type_block = soltest::edited(one_type_block, "   1\n// Properties", "   2\n// Properties") +
                                   "// Properties for Bed Zone =   2\n"
                                   "// Composition for each bed layer:\n"
                                   "   1.00000000E+00   0.00000000E+00\n"
                                   "// CELL_BEDTYPE() array if more than one is used\n"
                                   "       2       1\n";

struct ReadInputSedTest : SolverTest {
  // Both passes of the two-triangle case as a morphological run with `soil_ntype` bed types
  // and then `block`; false when a stop ended them.
  bool read(const std::string& block, int soil_ntype = 1) {
    // The sediment block goes behind the whole fixture, so it comes next on the case file once
    // both passes are done. soil_ntype is set apart from the bed_ntype inside the block, which
    // lets a test make the two disagree.
    const std::string text =
        soltest::edited_fixture("basic.DAT", {{"   1   3   0   0   0   0\n", "   1   3   1   0   0   0\n"},
                                              {"// Soil Type: soil_ntype\n   0\n",
                                               "// Soil Type: soil_ntype\n   " + std::to_string(soil_ntype) + "\n"}});
    soltest::write_file(dir / "case.DAT", text + block);
    // Both calls run under one guard, so false does not tell which of them stopped; the tests
    // print or compare stop_message for that.
    return runs([] {
      soltest::read_both_passes("case");
      sol::read_input_sed();
    });
  }
  // Share of class k in layer l of cell c, all three counted from 1.
  double P(int c, int l, int k) const { return sol::cell_layer_class(sed.P_bed)(c, l, k); }
};

TEST_F(ReadInputSedTest, OneBedType) {
  ASSERT_TRUE(read(one_type_block)) << stop_message;
  EXPECT_EQ(sed.dmethod, 1);
  // 0.001 in single precision is 0.0010000000474974513 as a double, and half of it is
  // 0.0005000000237487257; a double-precision factor would give 0.0005 and fail here.
  EXPECT_EQ(sed.diam_ref, 0.0005000000237487257);  // 0.5 mm times the single-precision 0.001
  // The block gives 50, which is stored divided by 100.
  EXPECT_EQ(sed.dmm, 0.5);
  EXPECT_EQ(sed.mod_sed_cap, std::vector<int>{1});
  EXPECT_EQ(sed.sed_nfract, 2);
  EXPECT_EQ(sed.nlay_max, 2);  // whatever the block says
  EXPECT_EQ(sed.SPEC_GRAV, 2.65);
  EXPECT_EQ(sed.spec_grav_copy, 2.65);
  EXPECT_EQ(sed.DIAM_low, (std::vector<double>{2.5e-4, 5e-4}));
  EXPECT_EQ(sed.DIAM_upp, (std::vector<double>{5e-4, 1e-3}));
  // The medium diameter is the geometric mean of the bounds: sqrt(2.5e-4 * 5e-4) = 3.53553e-4 m
  // for class 1, where the arithmetic mean would be 3.75e-4 m.
  EXPECT_EQ(sed.DIAM_medium, (std::vector<double>{std::sqrt(2.5e-4 * 5e-4), std::sqrt(5e-4 * 1e-3)}));
  // A bulk density of 0 in the block counts as not given: class 1 gets 1590 kg/m3, equal to 0.6 *
  // 2.65 * 1000, while class 2 keeps its 1600.
  EXPECT_EQ(sed.DEN_Bulk, (std::vector<double>{1590.0, 1600.0}));
  EXPECT_EQ(sed.ncls_cohesive, 0);
  EXPECT_EQ(sed.mod_cohesive, 0);
  EXPECT_EQ(sed.sed_water_temp, 20.0);
  EXPECT_EQ(sed.cap_params, (std::array<double, 4>{1.0, 2.0, 3.0, 4.0}));
  EXPECT_EQ(sed.Rp_Grain, -1.0);
  EXPECT_EQ(sed.nlay, (std::vector<int>{2, 2}));
  // The block holds one composition row, 0.4 and 0.6, and no list of bed types by cell; the row
  // must reach both layers of both cells.
  for (int c = 1; c <= 2; ++c)
    for (int l = 1; l <= 2; ++l) {
      EXPECT_EQ(P(c, l, 1), 0.4);
      EXPECT_EQ(P(c, l, 2), 0.6);
    }
  EXPECT_EQ(sed.fall_vel.size(), 4u);
  EXPECT_EQ(sed.sed_capacity.size(), 4u);
  EXPECT_EQ(sed.thik_al, (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(sed.bed_zone.empty());
  EXPECT_FALSE(zan::unit_is_open(sol::unit_case));
}

TEST_F(ReadInputSedTest, TwoBedTypes) {
  ASSERT_TRUE(read(two_type_block, 2)) << stop_message;
  // The list 2 1 gives cell 1 the second composition (1.0, 0.0) and cell 2 the first (0.4, 0.6).
  // The checks look at each cell in both layers; if the list were ignored, cell 1 would show 0.4.
  EXPECT_EQ(P(1, 1, 1), 1.0);
  EXPECT_EQ(P(1, 2, 2), 0.0);
  EXPECT_EQ(P(2, 1, 1), 0.4);
  EXPECT_EQ(P(2, 2, 2), 0.6);
}

TEST_F(ReadInputSedTest, Summary) {
  ASSERT_TRUE(read(two_type_block, 2)) << stop_message;
  const std::string text = summary();
  // Diameters are stored in metres and printed in mm, so 2.5e-4 appears as 2.50000E-01, and class
  // 1 shows the bulk density put in for its 0. The composition is printed for layer 2 only, the
  // same row holding for both layers.
  const std::string expected =
      "\n\n * Sediment Transport Capacity Formula: Engelund-Hansen\n"
      " * Number of Sediment Size Classes:  2\n"
      " * Specific Gravity of Sediments:    2.6500E+00\n"
      "\n * Sediment Size and Bulk Density for Each Class\n"
      "   DIAM_low(mm)  DIAM_high(mm) DIAM_medium(mm) Bulk_Density(kg/m3)\n"
      "      2.50000E-01   5.00000E-01   3.53553E-01   1.59000E+03\n"
      "      5.00000E-01   1.00000E+00   7.07107E-01   1.60000E+03\n"
      "\n * Water Temperature (Celsius):   20.00\n"
      "\n * Number of Bed Types for Spatial Distribution of Bed Gradation:  2\n"
      "\n   For Bed Type =  1:\n\n   Composition for the Bed Layer:\n"
      "   Layer= 2:   4.000E-01   6.000E-01\n"
      "\n   For Bed Type =  2:\n\n   Composition for the Bed Layer:\n"
      "   Layer= 2:   1.000E+00   0.000E+00\n"
      "\n * Spatial Distribution of Bed Type:\n\n   Spatially Distributed with array CELL_BTYPE\n"
      "\n\n ************************************************************\n"
      " *       End of Input Parameters and Variables Summary      *\n"
      " ************************************************************\n";
  // The summary may hold earlier text too, so only its tail is compared. The size check has to end
  // the test first: with a shorter text the unsigned subtraction would wrap round and substr would
  // throw.
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
  // one bed type, and a formula without a line of its own
  SetUp();
  ASSERT_TRUE(read(soltest::edited(one_type_block, "   1   2   5\n", "   9   2   5\n"))) << stop_message;
  const std::string one = summary();
  EXPECT_EQ(one.find("Capacity Formula"), std::string::npos);
  EXPECT_NE(one.find("\n * Spatial Distribution of Bed Type:\n   Uniform Everywhere!\n"), std::string::npos);
}

TEST_F(ReadInputSedTest, Refusals) {
  // The stop code carries what the check complained about: 3 for dmethod 3, 21 for 21 classes, 41
  // for 41 C, but the class number for bad bounds and the cell number, not the bed type, for a bad
  // bed type.
  struct Case {
    std::string block;
    int soil_ntype;
    std::string message;
    long code;
  };
  const std::string classes = "   1   2   5\n";
  const std::string temperature = "   2.00000000E+01\n";
  // The first block reads well with soil_ntype 1; here it stops because the case file announces 2
  // bed types and the block gives 1. A specific gravity of exactly 1 and a DIAM_upp equal to
  // DIAM_low are refused, so both limits are strict.
  const Case cases[] = {
      {one_type_block, 2, "Stopped in nsed_inbput", 2},
      {soltest::edited(one_type_block, "           1  0.5", "           3  0.5"), 1,
       "Stopped in read_input_sed: reference-diameter method dmethod is not 0, 1 or 2", 3},
      {soltest::edited(one_type_block, "           1  0.5", "           0  0.0"), 1,
       "Stopped in read_input_sed: reference diameter diam_ref is not above 0", 0},
      {soltest::edited(one_type_block, classes, "   1  21   5\n"), 1, "Stopped in read_input_sed: sed_nfract must be 1 to 20",
       21},
      {soltest::edited(one_type_block, classes, "   1   0   5\n"), 1, "Stopped in read_input_sed: sed_nfract must be 1 to 20",
       0},
      {soltest::edited(one_type_block, "   2.65000000E+00\n", "   1.00000000E+00\n"), 1,
       "Stopped in read_input_sed: specific gravity is not above 1", 1},
      {soltest::edited(one_type_block, "   5.00000000E-04   1.00000000E-03", "   5.00000000E-04   5.00000000E-04"), 1,
       "Stopped in read_input_sed: the bounds of size class 2 are not 0 < DIAM_low < DIAM_upp", 2},
      {soltest::edited(one_type_block, temperature, "   4.10000000E+01\n"), 1,
       "Stopped in read_input_sed: water temperature outside 0 to 40 C", 41},
      {soltest::edited(one_type_block, temperature, "  -1.00000000E+00\n"), 1,
       "Stopped in read_input_sed: water temperature outside 0 to 40 C", -1},
      {soltest::edited(two_type_block, "       2       1\n", "       2       3\n"), 2,
       "Stopped in read_input_sed: bed type 3 of cell 2 is not one of the 2 bed types", 2},
      {soltest::edited(two_type_block, "       2       1\n", "       0       1\n"), 2,
       "Stopped in read_input_sed: bed type 0 of cell 1 is not one of the 2 bed types", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_FALSE(read(c.block, c.soil_ntype)) << c.message;
    EXPECT_EQ(stop_message, c.message);
    EXPECT_EQ(stop_code, c.code) << c.message;
  }
  // the table's last column is 40 C
  SetUp();
  // 41 is refused above while 40 passes, so the upper limit is inclusive.
  EXPECT_TRUE(read(soltest::edited(one_type_block, temperature, "   4.00000000E+01\n"))) << stop_message;
}

}  // namespace
