// The layered bed of a cold start: the zone records, the gradation data files of survey points
// (nearest point and the bracketing pair, percent, the point limit, comments, COHESIVE and
// EN lines, bad files), the thickness datasets, ZEROing, the solid fractions with their report
// line; then the active layer carved from the subsurface layers and the thin-layer removal,
// case by case on one cell; and the initial state of the transport.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_bed_gradation_setup.hpp"
#include "solver/sediment/nsed_bed_update.hpp"
#include "solver/sediment/nsed_init.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

// A row of four unit squares (cell centres x = 0.5 .. 3.5 at y = 0.5), two classes and up to
// four layers. Zone 1 (cells 1, 2): layers 2 and 3 of 0.5 and 1.0 m, (0.3, 0.7) and
// (0.5, 0.5); zone 2 (cells 3, 4): layer 2 of 0.8 m, (1, 0). Bulk density 1590 kg/m3 at
// s = 2.65, a solid fraction of 0.6.
struct BedSetupTest : soltest::SolverTest {
  // The 4 by 1 row has 5 x 2 = 10 nodes, the size of node_scratch and the value of run.NVERT.
  sedtest::QuadMesh mesh{4, 1};
  std::vector<double> node_scratch = std::vector<double>(10, 0.0);

  // Tests call this again before each further case. setup() frees bed_zone and CELL_SOIL, so a
  // second set-up needs the zone records built afresh; anything a test changes in them has to come
  // after this call.
  void SetUp() override {
    SolverTest::SetUp();
    run.NCELL = 4;
    run.NVERT = 10;
    sedtest::size_bed(4, 4, 2);
    // The two gravities are kept apart: spec_grav_copy serves the cohesive class, SPEC_GRAV the
    // others. With both at 2.65, 1590 / 2650 gives 0.6 for either kind.
    sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
    sed.DEN_Bulk = {1590.0, 1590.0};
    sed.CELL_SOIL = {1, 1, 2, 2};
    sed.bed_zone.assign(2, sol::BedZone{});
    sol::BedZone& z1 = zone(1);
    z1.nlay = 3;
    // Zone arrays count layers from 0, so entry 1 is layer 2. Entry 0 belongs to layer 1, the
    // active layer, which stays unset here because it takes its gradation from layer 2.
    z1.thickness[1] = 0.5;
    z1.thickness[2] = 1.0;
    z1.composition[1] = {0.3, 0.7};
    z1.composition[2] = {0.5, 0.5};
    sol::BedZone& z2 = zone(2);
    z2.nlay = 2;
    z2.thickness[1] = 0.8;
    z2.composition[1] = {1.0, 0.0};
    open_summary();
  }
  static sol::BedZone& zone(int z) { return sed.bed_zone[static_cast<std::size_t>(z - 1)]; }
  void setup() { sol::nsed_bed_gradation_setup(mesh.view, node_scratch); }
  // Layer `layer` of zone 1 from the gradation file `text` with the point limit `limit`.
  void from_file(const std::string& text, int limit = 3, int layer = 2) {
    soltest::write_file(dir / "grad.txt", text);
    // A layer read from a file holds a negative number in its thickness slot, made from the point
    // limit: limit 3 gives 0.1 - 3 - 0.5 = -3.4. The thickness itself then comes from the survey
    // points.
    zone(1).thickness[static_cast<std::size_t>(layer - 1)] = 0.1 - limit - 0.5;
    zone(1).file_name[static_cast<std::size_t>(layer - 1)] = "grad.txt";
  }
  // Cells run fastest in lay_thick: with four cells, layer 2 of cell 3 is at 2 + 4 x 1 = 6.
  static double thick(int c, int l) { return sed.lay_thick[static_cast<std::size_t>((c - 1) + sed.ncell * (l - 1))]; }
  static double P(int c, int l, int k) { return sol::cell_layer_class(sed.P_bed)(c, l, k); }
  static double solid(int c, int l, int k) { return sol::cell_layer_class(sed.bed_solid_fraction)(c, l, k); }
  static int nlay(int c) { return sed.nlay[static_cast<std::size_t>(c - 1)]; }
};

TEST_F(BedSetupTest, ZoneRecordsGiveEveryCellItsLayers) {
  sol::BedZone& z2 = zone(2);
  // With nlay -1 there is no layer 2 to copy from, so the surface gradation has to come from entry
  // 0 of the zone's composition.
  z2.nlay = -1;  // a fixed bed keeps its surface gradation
  z2.composition[0] = {0.25, 0.75};
  setup();
  for (int c : {1, 2}) {
    EXPECT_EQ(nlay(c), 3);
    EXPECT_EQ(thick(c, 2), 0.5);
    EXPECT_EQ(thick(c, 3), 1.0);
    EXPECT_EQ(P(c, 1, 2), 0.7) << "the active layer takes layer 2's gradation";
    EXPECT_EQ(P(c, 3, 1), 0.5);
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(solid(c, l, 2), 0.6, 1e-15);
  }
  EXPECT_EQ(nlay(3), -1);
  EXPECT_EQ(P(3, 1, 1), 0.25);
  EXPECT_EQ(thick(3, 1), 0.0);
  EXPECT_NEAR(solid(3, 1, 1), 0.6, 1e-15);
  EXPECT_TRUE(sed.bed_zone.empty() && sed.CELL_SOIL.empty()) << "the set-up records are freed";
  EXPECT_NE(summary().find("==> MIN MAX of (1-Porosity)=    6.000E-01   6.000E-01"), std::string::npos) << summary();

  SetUp();
  // The same surface gradation as above is given, but nlay 1 means no sediment at all, so it must
  // not reach the cells: both fractions stay 0.
  zone(2).nlay = 1;  // no sediment
  zone(2).composition[0] = {0.25, 0.75};
  setup();
  EXPECT_EQ(P(3, 1, 1), 0.0);
  EXPECT_EQ(P(3, 1, 2), 0.0);
}

TEST_F(BedSetupTest, CohesiveClassTakesTheDryDensityOfItsLayersType) {
  sed.mod_cohesive = 1;
  sed.ncls_cohesive = 1;
  sed.cohesive_prop.assign(1, sol::CohesiveProp{});
  sed.cohesive_prop[0].DEN_dry = 800.0;
  // Differs from SPEC_GRAV (2.65) on purpose: a class worked out with the wrong gravity would give
  // 1590 / 2650 = 0.6 in place of 1590 / 2500 = 0.636.
  sed.spec_grav_copy = 2.5;  // the cohesive class's own gravity
  // Entry 2 is layer 3. Layer 2 keeps type 0, which names no cohesive type, so its class 1 falls
  // back on the bulk density.
  zone(1).cohesive_type_id[2] = 1;  // layer 3 cohesive, layer 2 not
  setup();
  EXPECT_NEAR(solid(1, 3, 1), 800.0 / 2500.0, 1e-15);
  EXPECT_NEAR(solid(1, 2, 1), 1590.0 / 2500.0, 1e-15) << "type 0: the class's bulk density";
  EXPECT_NEAR(solid(1, 3, 2), 0.6, 1e-15) << "the other classes by SPEC_GRAV";
  // The fraction held per class knows no layer, so the cohesive class has its bulk density here,
  // not the 800 kg/m3 of type 1.
  EXPECT_NEAR(sed.solid_fraction[0], 1590.0 / 2500.0, 1e-15);
  EXPECT_NEAR(sed.solid_fraction[1], 0.6, 1e-15);
  const sol::Table2<const int> type(sed.cohesive_type.data(), 4, sol::max_bed_layers);
  EXPECT_EQ(type(1, 3), 1);
  EXPECT_EQ(type(1, 2), 0);
  EXPECT_EQ(type(1, 1), 0) << "the active layer takes layer 2's type";
  // The range runs over both kinds of layer: 800 / 2500 = 0.32 from the cohesive layer 3 and 1590
  // / 2500 = 0.636 from class 1 elsewhere.
  EXPECT_NE(summary().find(zan::ffmt("(A,1P,2E12.3)", "==> MIN MAX of (1-Porosity)= ", 0.32, 0.636)),
            std::string::npos)
      << summary();
}

// A bulk density at or above the grain density leaves the bed no pores: the solid fraction
// it gives is named with the class (or cohesive type) before any layer takes it.
TEST_F(BedSetupTest, SolidFractionAbove1Stops) {
  // Class 2 gives 2700 / 2650 = 1.0189, while class 1 stays valid at 0.6, so the message has to
  // name class 2.
  sed.DEN_Bulk = {1590.0, 2700.0};
  soltest::expect_stop([this] { setup(); },
                       "Stopped in nsed_bed_gradation_setup: size class 2 has the dry bulk density  2.7000E+03 kg/m3, "
                       "which gives the bed a solid fraction (1-porosity) of  1.0189E+00, not above 0 and at most 1",
                       1);
  // Puts the valid bulk densities back, so that the dry density of the cohesive type is what stops
  // the second run: -5 / 2650 = -0.0018868.
  SetUp();
  sed.mod_cohesive = sed.ncls_cohesive = 1;
  sed.cohesive_prop.assign(1, sol::CohesiveProp{});
  sed.cohesive_prop[0].DEN_dry = -5.0;
  soltest::expect_stop([this] { setup(); },
                       "Stopped in nsed_bed_gradation_setup: cohesive type 1 has the dry bulk density -5.0000E+00 "
                       "kg/m3, which gives the bed a solid fraction (1-porosity) of -1.8868E-03, not above 0 and at "
                       "most 1",
                       1);
}

TEST_F(BedSetupTest, GradationFileByNearestPointAndBracketingPair) {
  // cell 1 (x = 0.5) and cell 2 (x = 1.5); each point: x y thickness f1 f2
  struct Case {
    const char* what;
    std::string file;
    // Expected in layer 2: the thickness and the class 1 fraction of cell 1, and the thickness of
    // cell 2.
    double thick1, f1_1, thick2;
  };
  // Each point of a bracketing pair is weighted by the distance to the other one. For points at x
  // = 0 and 2, cell 1 at 0.5 is 0.5 and 1.5 away, so its thickness is (0.2 x 1.5 + 0.6 x 0.5) / 2
  // = 0.3. In the last case the two nearest points, x = 1 and 1.5, lie on the same side of cell 1,
  // so the point at -1 makes the pair: 0.35. Cell 2 sits on the point at 1.5 and takes its 0.6
  // unchanged.
  const Case cases[] = {
      {"one point: the whole zone", "3 9 0.4 0.3 0.7\n", 0.4, 0.3, 0.4},
      {"percent as fractions", "3 9 0.4 30 70\n", 0.4, 0.3, 0.4},
      {"points on opposite sides: weighted by distance", "0 0.5 0.2 1 0\n2 0.5 0.6 0 1\n",
       (0.2 * 1.5 + 0.6 * 0.5) / 2.0, (1.0 * 1.5 + 0.0) / 2.0, (0.6 * 1.5 + 0.2 * 0.5) / 2.0},
      {"both on one side: the nearest", "3 0.5 0.2 1 0\n4 0.5 0.6 0 1\n", 0.2, 1.0, 0.2},
      {"the second try brackets the cell", "1 0.5 0.2 1 0\n1.5 0.5 0.6 0 1\n-1 0.5 0.8 0.5 0.5\n",
       (0.2 * 1.5 + 0.8 * 0.5) / 2.0, (1.0 * 1.5 + 0.5 * 0.5) / 2.0, 0.6},
  };
  for (const Case& c : cases) {
    SetUp();
    from_file(c.file);
    setup();
    EXPECT_NEAR(thick(1, 2), c.thick1, 1e-15) << c.what;
    EXPECT_NEAR(P(1, 2, 1), c.f1_1, 1e-15) << c.what;
    EXPECT_NEAR(P(1, 2, 1) + P(1, 2, 2), 1.0, 1e-15) << c.what;
    EXPECT_NEAR(thick(2, 2), c.thick2, 1e-15) << c.what;
    EXPECT_EQ(thick(3, 2), 0.8) << c.what << ": another zone";
    // The report counts layers below the active one, so layer 2 appears as layer 1.
    EXPECT_NE(screen.str().find(" ==> Process Spatially-Varying Bed Gradation Properties for ZONE/LAYER:  1  1"),
              std::string::npos);
  }
  EXPECT_NE(summary().find("*** Start to read Bed Gradation Datafile: grad.txt"), std::string::npos);
  // These are the figures of the last case, the one with three points: the third is 0.8 m thick
  // with fractions 0.5 + 0.5.
  EXPECT_NE(summary().find("*   Data_Point#; Thickness; Sum of Composition =   3   8.000E-01   1.0E+00"),
            std::string::npos)
      << summary();
  EXPECT_NE(summary().find("*** End of reading Bed Gradation Datafile"), std::string::npos);
}

TEST_F(BedSetupTest, GradationFileLines) {
  // comments, COHESIVE in any case, EN turning feet into metres, a Windows line end
  sed.mod_cohesive = 1;
  sed.cohesive_prop.assign(1, sol::CohesiveProp{});
  // Lengths after the EN line are divided by 3.28083333 ft per metre, so 0.65616667 ft becomes 0.2
  // m. The fractions 1 and 3 are scaled by their sum to 0.25 and 0.75.
  from_file("// a survey\n! of feet\n   cohesive type = 1\nEn\r\n 3.2808333333333333 1.6404166666666667 0.6561666666666667 1 3\n");
  // The reader is called directly, for zone 1, layer 2 and a limit of 3 points, because setup()
  // would free the zone record whose cohesive type is checked next.
  sol::read_bed_gradation_file(1, 2, 3, mesh.view.CELL_X.all(), mesh.view.CELL_Y.all());
  EXPECT_EQ(zone(1).cohesive_type_id[1], 1);
  EXPECT_NEAR(thick(1, 2), 0.2, 1e-15);
  EXPECT_EQ(P(2, 2, 2), 0.75);
}

TEST_F(BedSetupTest, GradationFileStops) {
  struct Case {
    const char* what;
    std::string file;
    std::string message;
    long code;
  };
  // The first file has one point more than the limit of 3 that from_file sets by default.
  // Fractions that sum to 0 are refused because they can't be scaled to a sum of 1.
  const Case cases[] = {
      {"a fourth point", "0 0 1 1 0\n1 0 1 1 0\n2 0 1 1 0\n3 0 1 1 0\n",
       "Number of data points exceeds prescribed nsed_input", 4},
      {"no point", "// nothing\n", "No data point is given in the gradation file nsed_input", 1},
      {"a fraction missing", "0 0 1 1\n", "Wrong data in the Gradation Property file nsed_input", 1},
      {"not a number", "0 0 1 x 0\n", "Wrong data in the Gradation Property file nsed_input", 1},
      {"fractions summing to 0", "0 0 1 0 0\n", "Wrong data in the Gradation Property file nsed_input", 1},
      {"COHESIVE without its type", "COHESIVE type\n0 0 1 1 0\n", "Wrong data in the Gradation Property file nsed_input", 1},
  };
  for (const Case& c : cases) {
    SetUp();
    from_file(c.file);
    EXPECT_FALSE(runs([this] { setup(); })) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
  SetUp();
  from_file("0 0 1 1 0\n");
  // grad.txt has been written and is valid; the name is changed afterwards to one in a folder that
  // does not exist, so it is the opening that stops the run.
  zone(1).file_name[1] = "survey/grad.txt";
  EXPECT_FALSE(runs([this] { setup(); }));
  EXPECT_EQ(stop_message, " *** ERROR: unable to open Gradation File! name: survey/grad.txt");
  EXPECT_FALSE(std::filesystem::exists(dir / "survey/grad.txt")) << "a missing file is not made";
}

TEST_F(BedSetupTest, NegativeFirstFractionDropsTheDeepestLayer) {
  // The fractions -1 and 2 still sum to 1, so the line passes the check on the sum and scaling
  // leaves the -1 as it is. The single point serves the whole zone, and nlay falls from 3 to 2.
  from_file("3 9 2.0 -1 2\n", 3, 3);
  setup();
  EXPECT_EQ(nlay(1), 2);
  EXPECT_EQ(P(1, 3, 1), -1.0) << "the rock layer stays below the sediment";
  EXPECT_EQ(nlay(3), 2) << "a zone with sediment below";
}

TEST_F(BedSetupTest, ThicknessDatasets) {
  // node v (1..10) of the row holds 1 + 0.1 v; cell 1 has nodes 1 2 7 6, cell 2 nodes 2 3 8 7
  std::string nodes = "MESH2D\n";
  for (int v = 1; v <= 10; ++v)
    nodes += "ND " + std::to_string(v) + " " + std::to_string((v - 1) % 5) + " " + std::to_string((v - 1) / 5) + " " +
             std::to_string(1.0 + 0.1 * v) + "\n";
  struct Case {
    const char* what;
    // layer_id counts from the first layer below the active one, so 2 is layer 3, the L of the
    // row. Option 1 reads the dataset as a thickness, option 2 as the elevation of the layer's
    // bottom.
    int layer_id, option;
    // The dataset values are divided by this: 1.4 becomes 0.014 with 100, and 14 with 0.1. The
    // last row uses 0.1 to lift the bottom above the bed at 4.0 m, where the thickness is held at
    // 0 and does not go negative.
    double GSCALE;
    int L;
    double cell1, cell2;
  };
  const Case cases[] = {
      {"thickness of layer 3", 2, 1, 1.0, 3, 1.4, 1.5},
      {"in cm", 2, 1, 100.0, 3, 0.014, 0.015},
      {"bottom of layer 3: the bed less layer 2 and the bottom", 2, 2, 1.0, 3, 4.0 - 0.5 - 1.4, 4.5 - 0.5 - 1.5},
      {"bottom of layer 2", 1, 2, 1.0, 2, 4.0 - 1.4, 4.5 - 1.5},
      {"a bottom above the layer's top", 2, 2, 0.1, 3, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    soltest::write_file(dir / "layer.2dm", nodes);
    // Bed levels matter for option 2: the bottom of layer 3 in cell 1 gives 4.0 - 0.5 - 1.4 = 2.1
    // m, where 0.5 m is layer 2.
    mesh.CELL_ELEV = {4.0, 4.5, 3.0, 3.0};
    sed.thick_dataset.push_back({"layer.2dm", 1, c.layer_id, c.option, c.GSCALE});
    setup();
    EXPECT_NEAR(thick(1, c.L), c.cell1, 1e-14) << c.what;
    EXPECT_NEAR(thick(2, c.L), c.cell2, 1e-14) << c.what;
    EXPECT_EQ(thick(3, 2), 0.8) << c.what << ": another zone";
  }
  SetUp();
  soltest::write_file(dir / "layer.2dm", nodes);
  // By the same count layer_id 4 would be layer 5, beyond the three layers of zone 1, and the
  // set-up stops.
  sed.thick_dataset.push_back({"layer.2dm", 1, 4, 1, 1.0});
  EXPECT_FALSE(runs([this] { setup(); }));
  EXPECT_EQ(stop_code, 4) << stop_message;
}

TEST_F(BedSetupTest, Zeroing) {
  run.bed_zeroing = 1;
  // The earlier gradation is filled in for layer 1 alone. Its 0.9 differs from the zone's 0.3 and
  // 0.5, so a layer that took it over can be told from one that kept its own.
  const sol::Table3<double> old = sol::cell_layer_class(sed.P_bed_old);
  for (int c = 1; c <= 4; ++c) {
    old(c, 1, 1) = 0.9;
    old(c, 1, 2) = 0.1;
  }
  zone(2).nlay = 1;  // no sediment: not touched
  sed.ZERO_NLayer = 2;
  setup();
  EXPECT_EQ(P(1, 2, 1), 0.9);
  EXPECT_EQ(P(1, 1, 1), 0.9) << "the active layer follows layer 2";
  EXPECT_EQ(P(1, 3, 1), 0.5) << "layer 3 keeps its own";
  EXPECT_EQ(P(3, 1, 1), 0.0);

  SetUp();
  // Under option 2 with three layers the earlier surface gradation reaches layer 3, which kept its
  // 0.5 under option 1 with two.
  run.bed_zeroing = 2;
  for (int c = 1; c <= 4; ++c) sol::cell_layer_class(sed.P_bed_old)(c, 1, 1) = 0.9;
  zone(2).nlay = 1;
  sed.ZERO_NLayer = 3;
  setup();
  EXPECT_EQ(P(2, 3, 1), 0.9);

  SetUp();
  run.bed_zeroing = 1;
  // Four layers are asked for while the deepest zone has three.
  sed.ZERO_NLayer = 4;
  EXPECT_FALSE(runs([this] { setup(); }));
  EXPECT_EQ(stop_message, "Number of bed layers for ZEROing exceeds max number of bed layer in nsed_input");
  EXPECT_EQ(stop_code, 3);
}

// ---- the active layer ----

struct ActiveLayerCarvingTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    sedtest::size_bed(1, 4, 2);
    sed.nalt.assign(1, 0.2);
    // Class 1 has equal bounds, so a bed made of it alone has a d90 of 0.01 m wherever the
    // percentile falls within the class.
    sed.DIAM_low = {0.01, 0.02};
    sed.DIAM_upp = {0.01, 0.04};
    sed.bed_solid_fraction.assign(8, 0.6);
    open_summary();
  }
  // Layers 2.. of the cell: thicknesses and the fraction of class 1 (class 2 the rest).
  static void layers(const std::vector<double>& thicknesses, const std::vector<double>& f1) {
    // Layer 1 counts too, so an empty list gives nlay 1, a cell without subsurface layers. The
    // thickness index below has no cell term and holds for this one-cell bed alone.
    sed.nlay[0] = 1 + static_cast<int>(thicknesses.size());
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    for (std::size_t j = 0; j < thicknesses.size(); ++j) {
      const int l = static_cast<int>(j) + 2;
      sed.lay_thick[static_cast<std::size_t>(l - 1)] = thicknesses[j];
      P(1, l, 1) = f1[j];
      P(1, l, 2) = 1.0 - f1[j];
    }
  }
};

TEST_F(ActiveLayerCarvingTest, CarvedFromTheSubsurfaceLayers) {
  struct Case {
    const char* what;
    int method;
    double nalt;
    std::vector<double> thick, f1;
    int nlay;
    std::vector<double> thick_after;  // layers 1..4
    // thik_al is the thickness of solids, the active layer times 0.6: 0.2 m gives 0.12 m.
    // active_f1 is compared in the method 1 rows with more than one subsurface layer; the 0.0 of a
    // single-layer row is not an expected value.
    double thik_al, active_f1;
  };
  // In "the rest from layer 3" the 0.2 m takes all 0.05 m of layer 2 and 0.15 m of layer 3, so
  // class 1 makes up 0.05 / 0.2 = 0.25. The emptied layer 2 is removed and the 0.35 m left of
  // layer 3 moves up, nlay going from 3 to 2. Where both are too thin for 1.0 m, the active layer
  // ends at their 0.55 m, and nlay 2 keeps a layer 2 of no thickness.
  const Case cases[] = {
      {"fits in layer 2", 1, 0.2, {1.0}, {0.5}, 2, {0.2, 0.8, 0, 0}, 0.12, 0.0},
      {"fits in a layer 2 less than twice as thick", 1, 0.2, {0.3}, {0.5}, 2, {0.2, 0.1, 0, 0}, 0.12, 0.0},
      {"layer 2 thinner: all of it, then removed", 1, 0.2, {0.1}, {0.5}, 1, {0.1, 0, 0, 0}, 0.06, 0.0},
      {"the rest from layer 3", 1, 0.2, {0.05, 0.5}, {1.0, 0.0}, 2, {0.2, 0.35, 0, 0}, 0.12, 0.25},
      {"layers 2 and 3 together too thin", 1, 1.0, {0.05, 0.5}, {1.0, 0.0}, 2, {0.55, 0, 0, 0}, 0.33, 0.05 / 0.55},
      {"a fourth layer moves up", 1, 0.2, {0.05, 0.5, 2.0}, {1.0, 0.0, 0.5}, 3, {0.2, 0.35, 2.0, 0}, 0.12, 0.25},
      {"d90 times nalt", 2, 2.0, {1.0}, {1.0}, 2, {0.02, 0.98, 0, 0}, 0.012, 1.0},
      {"no active layer: only the thin layer goes", 0, 0.2, {0.0005, 0.5}, {1.0, 0.0}, 2, {0, 0.5, 0, 0}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SetUp();
    sed.mod_alayer = c.method;
    sed.nalt[0] = c.nalt;
    layers(c.thick, c.f1);
    sol::nsed_bed_update();
    EXPECT_EQ(sed.nlay[0], c.nlay) << c.what;
    for (int l = 1; l <= 4; ++l)
      EXPECT_NEAR(sed.lay_thick[static_cast<std::size_t>(l - 1)], c.thick_after[static_cast<std::size_t>(l - 1)], 1e-12)
          << c.what << ", layer " << l;
    EXPECT_NEAR(sed.thik_al[0], c.thik_al, 1e-12) << c.what;  // d90 carries the percentile's own e
    // A mixed gradation arises where two layers feed the active layer, so the fraction is checked
    // on those rows.
    if (c.method == 1 && c.thick.size() > 1) {
      EXPECT_NEAR(sol::cell_layer_class(sed.P_bed)(1, 1, 1), c.active_f1, 1e-15) << c.what;
    }
  }
}

TEST_F(ActiveLayerCarvingTest, Method2ReportsTheMeanD90) {
  sed.mod_alayer = 2;
  sed.nalt[0] = 2.0;
  layers({1.0}, {1.0});  // all of class 1, 10 mm
  sol::nsed_bed_update();
  // The active layer is 2 x 0.01 = 0.02 m thick; the line reports its solids, 0.02 x 0.6 = 0.012
  // m.
  EXPECT_NE(summary().find("\n==> Average d90(mm) & active layer thickness(m) on river bed:     1.00000E+01    1.20000E-02"),
            std::string::npos)
      << summary();

  SetUp();
  sed.mod_alayer = 2;
  // 200 x 0.01 m asks for more than the 1.0 m there is. A cell that gives up its whole layer 2 is
  // left out of the mean, and with no other cell the line is not written.
  sed.nalt[0] = 200.0;  // 2 m: the whole of layer 2, no cell to report
  layers({1.0}, {1.0});
  sol::nsed_bed_update();
  EXPECT_EQ(summary().find("Average d90"), std::string::npos);
  EXPECT_EQ(sed.lay_thick[0], 1.0);
}

// An active layer of no thickness (0, below 0 or no number) stops the set-up naming the cell
// and what gave it; a cell without subsurface layers has none to check.
TEST_F(ActiveLayerCarvingTest, NoThicknessAbove0Stops) {
  const struct {
    int method;
    double nalt;
    std::string message;
  } cases[] = {
      {1, 0.0,
       "Stopped in nsed_bed_update: the active layer of cell        1 would be  0.0000E+00 m thick (mod_alayer 1, "
       "nalt); it must be above 0"},
      {2, -10.0,
       "Stopped in nsed_bed_update: the active layer of cell        1 would be -1.0000E-01 m thick (mod_alayer 2: "
       "nalt -1.0000E+01 times the d90  1.0000E-02 m of layer 2); it must be above 0"},
  };
  // The d90 is 0.01 m, so nalt -10 gives the -0.1 m of the second message.
  for (const auto& c : cases) {
    SetUp();
    sed.mod_alayer = c.method;
    sed.nalt[0] = c.nalt;
    layers({1.0}, {1.0});
    soltest::expect_stop([] { sol::nsed_bed_update(); }, c.message, 1);
  }
  SetUp();
  sed.mod_alayer = 1;
  sed.nalt[0] = 0.0;
  // With nlay 1 nothing is carved, so the same nalt of 0 that stopped the first case passes.
  layers({}, {});
  sol::nsed_bed_update();
  EXPECT_EQ(sed.lay_thick[0], 0.0);
}

// ---- the initial state ----

TEST_F(ActiveLayerCarvingTest, InitialStateClearedByTurbidityMode) {
  for (int turbidity : {0, 1}) {
    SetUp();
    run.MOD_TURBIDITY = turbidity;
    // One value for each of the two classes of the single cell; the checks read the second, so
    // clearing class 1 alone would fail.
    sed.sed_conc.assign(2, 0.5);
    sed.sed_load.assign(2, 0.25);
    sed.ero_dep.assign(1, 0.1);
    sed.qs_bc_state.assign(1, sol::QsBcState{});
    sol::QsBcState& inlet = sed.qs_bc_state[0];
    inlet.Q = 3.0;
    inlet.water_volume = 10.0;
    inlet.rate[0] = 0.01;
    inlet.volume[0] = 5.0;
    sol::nsed_init();
    // Concentration and load are cleared with turbidity mode 0 and kept with 1. The bed change and
    // the volumes summed at the inlet go back to 0 in both modes, while its discharge and rate
    // stay.
    const double kept = turbidity == 0 ? 0.0 : 0.5;
    EXPECT_EQ(sed.sed_conc[1], kept) << turbidity;
    EXPECT_EQ(sed.sed_load[1], turbidity == 0 ? 0.0 : 0.25) << turbidity;
    EXPECT_EQ(sed.ero_dep[0], 0.0);
    EXPECT_EQ(inlet.water_volume, 0.0);
    EXPECT_EQ(inlet.volume[0], 0.0);
    EXPECT_EQ(inlet.Q, 3.0);
    EXPECT_EQ(inlet.rate[0], 0.01);
  }
  SetUp();
  run.MOD_MODULE = 2;
  // Module 2 with erosion mode 2 is refused; with mode 20, set further down, the same call is
  // expected to return.
  run.MOD_EROSION = 2;
  sed.ero_dep.assign(1, 0.1);
  soltest::expect_stop([] { sol::nsed_init(); }, "Stopped in nsed_init EROSION20", 1);
  EXPECT_EQ(sed.ero_dep[0], 0.0) << "cleared before the stop";
  run.MOD_EROSION = 20;
  sol::nsed_init();
}

}  // namespace
