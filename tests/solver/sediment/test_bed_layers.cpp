// The layer stack (mergestation, merge_two_layers) on one cell of four layers and two
// classes, the vertex bed change (node_bed_change) on a 2x2 quadrilateral mesh, the volume
// the cells' beds take on regular and irregular meshes, and a closed basin of 20 x 20
// irregular cells whose bed is eroded in one half and raised in the other for 100 sub-steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/sediment/bed_layers.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double dt = 10.0;  // [s] sub-step
constexpr int rock_type = 2;

struct LayerStackTest : soltest::SolverTest {
  std::vector<int> wet = {1};
  sol::Table3<double> P, P_old, S, S_old;
  sol::Table2<double> thick;

  // One cell, four layers, two classes: the active layer (0.1 m, 0.5/0.5, packing 0.6),
  // sediment layers 2 .. nlay (layer 2 of thickness t2 and packing s2, 0.3/0.7; layer 3
  // 0.2 m, 0.8/0.2, packing 0.7), and the rock of type 2 (1 m) directly below them.
  void build(int nlay, double t2, double s2) {
    sedtest::size_bed(1, 4, 2);
    P = sol::cell_layer_class(sed.P_bed);
    P_old = sol::cell_layer_class(sed.P_bed_old);
    S = sol::cell_layer_class(sed.bed_solid_fraction);
    S_old = sol::cell_layer_class(sed.bed_solid_fraction_old);
    thick = sol::Table2<double>(sed.lay_thick.data(), 1, 4);
    sed.nlay[0] = nlay;
    layer(1, 0.1, 0.5, 0.5, 0.6);
    P_old(1, 1, 1) = 0.4;
    P_old(1, 1, 2) = 0.6;
    S_old(1, 1, 1) = S_old(1, 1, 2) = 0.5;
    if (nlay >= 2) layer(2, t2, 0.3, 0.7, s2);
    if (nlay >= 3) layer(3, 0.2, 0.8, 0.2, 0.7);
    const int r = std::max(nlay, 1) + 1;
    if (r <= 4) layer(r, 1.0, -rock_type, 0.0, 0.5);
  }
  void layer(int l, double t, double p1, double p2, double s) {
    thick(1, l) = t;
    P(1, l, 1) = P_old(1, l, 1) = p1;
    P(1, l, 2) = P_old(1, l, 2) = p2;
    for (int k = 1; k <= 2; ++k) S(1, l, k) = S_old(1, l, k) = s;
  }
  void merge(double dz) {
    sed.dz_bed[0] = dz;
    sol::mergestation(std::span<const int>(wet), dt);
  }
};

TEST_F(LayerStackTest, Erosion) {
  struct Case {
    const char* what;
    int nlay;
    double t2, s2, dz, wet;
    int nlay_after;
    double t2_after, P2_after, t3_after, P3_after;
  };
  // layer 2's packing 0.5: a solids loss dz thins it by 2 dz
  const Case cases[] = {
      {"below the significance floor", 3, 0.05, 0.5, 0.9e-15 * dt, 1, 3, 0.05, 0.3, 0.2, 0.8},
      {"thinned with layer 2's packing", 3, 0.05, 0.5, 0.01, 1, 3, 0.03, 0.3, 0.2, 0.8},
      {"0.0009 m left: layer 3 and the rock move up", 3, 0.05, 0.5, 0.02455, 1, 2, 0.2, 0.8, 1.0, -rock_type},
      {"exactly 0.001 m left is kept", 3, 0.002, 1.0, 0.001, 1, 3, 0.001, 0.3, 0.2, 0.8},
      {"two layers exhausted: the rock becomes layer 2", 2, 0.05, 0.5, 1.0, 1, 1, 1.0, -rock_type, 1.0, -rock_type},
      {"a fixed cell (its rock at 2)", -1, 0.05, 0.5, 0.01, 1, -1, 1.0, -rock_type, 0.0, 0.0},
      {"cell_wet 0", 3, 0.05, 0.5, 0.01, 0, 3, 0.05, 0.3, 0.2, 0.8},
  };
  for (const Case& c : cases) {
    build(c.nlay, c.t2, c.s2);
    wet[0] = static_cast<int>(c.wet);
    merge(c.dz);
    EXPECT_EQ(sed.nlay[0], c.nlay_after) << c.what;
    EXPECT_NEAR(thick(1, 2), c.t2_after, 1e-15) << c.what;
    EXPECT_EQ(P(1, 2, 1), c.P2_after) << c.what;
    EXPECT_NEAR(thick(1, 3), c.t3_after, 1e-15) << c.what;
    EXPECT_EQ(P(1, 3, 1), c.P3_after) << c.what;
    EXPECT_EQ(thick(1, 1), 0.1) << c.what;
  }
}

TEST_F(LayerStackTest, DroppedLayerShiftsEveryArrayAndTheRockKeepsItsPacking) {
  build(3, 0.05, 0.5);
  S(1, 3, 2) = 0.65;
  P_old(1, 3, 2) = 0.25;
  merge(0.02455);
  EXPECT_EQ(S(1, 2, 2), 0.65);
  EXPECT_EQ(S_old(1, 2, 2), 0.7);
  EXPECT_EQ(P_old(1, 2, 2), 0.25);
  // the rock at 3: fractions of both time levels from the rock, packing left as it was
  EXPECT_EQ(P_old(1, 3, 1), -rock_type);
  EXPECT_EQ(S(1, 3, 1), 0.7);
}

TEST_F(LayerStackTest, ExhaustedCellIsLeftAlone) {
  build(2, 0.05, 0.5);
  merge(1.0);
  ASSERT_EQ(sed.nlay[0], 1);
  const auto before = sed.lay_thick;
  merge(1.0);
  merge(-1.0);
  EXPECT_EQ(sed.lay_thick, before);
  EXPECT_EQ(sed.nlay[0], 1);
}

TEST_F(LayerStackTest, Deposition) {
  // dz -0.006 of solids with the active layer's packing (0.5/0.6 + 0.5/0.6) is 0.01 m of bed
  const double d = 0.006 * (0.5 / 0.6 + 0.5 / 0.6);
  const double f1 = 0.99 * 0.5 + 0.010000000000000009 * 0.4, f2 = 0.99 * 0.5 + 0.010000000000000009 * 0.6;
  const double s1 = 0.99 * 0.6 + 0.010000000000000009 * 0.5;

  build(3, 0.0, 0.5);  // an empty layer 2 takes the deposit as it is
  merge(-0.006);
  EXPECT_NEAR(thick(1, 2), d, 1e-17);
  EXPECT_NEAR(P(1, 2, 1), f1, 1e-15);
  EXPECT_NEAR(P(1, 2, 2), f2, 1e-15);
  EXPECT_NEAR(S(1, 2, 1), s1, 1e-15);
  EXPECT_NEAR(S(1, 2, 2), s1, 1e-15);
  EXPECT_EQ(sed.nlay[0], 3);

  build(3, 0.05, 0.5);  // onto 0.05 m of 0.3/0.7 at packing 0.5
  merge(-0.006);
  const double t = d + 0.05;
  EXPECT_NEAR(thick(1, 2), t, 1e-16);
  EXPECT_NEAR(P(1, 2, 1), (d * f1 + 0.05 * 0.3) / t, 1e-15);
  EXPECT_NEAR(S(1, 2, 1), (d * f1 * s1 + 0.05 * 0.3 * 0.5) / (d * f1 + 0.05 * 0.3), 1e-15);
  EXPECT_NEAR(P(1, 2, 1) + P(1, 2, 2), 1.0, 1e-15);
}

TEST_F(LayerStackTest, AbsentClassTakesTheMeanPacking) {
  build(2, 0.05, 0.5);
  layer(1, 0.1, 1.0, 0.0, 0.6);
  S_old(1, 1, 1) = S_old(1, 1, 2) = 0.5;
  layer(2, 0.05, 1.0, 0.0, 0.5);
  S(1, 2, 2) = 0.4;
  merge(-0.006);
  const double s1 = 0.99 * 0.6 + 0.010000000000000009 * 0.5;
  EXPECT_EQ(P(1, 2, 2), 0.0);
  EXPECT_NEAR(S(1, 2, 2), 0.5 * (s1 + 0.4), 1e-15);
}

TEST_F(LayerStackTest, DegenerateMergeChangesNothing) {
  std::vector<double> f1{0.5, 0.5}, s1{0.6, 0.6}, f2{0.2, 0.8}, s2{0.5, 0.5};
  double t2 = 0.5e-10;
  EXPECT_FALSE(sol::merge_two_layers(0.5e-10, f1, s1, t2, f2, s2));
  EXPECT_EQ(t2, 0.5e-10);
  EXPECT_EQ(f2, (std::vector<double>{0.2, 0.8}));
  EXPECT_TRUE(shown("exit  MERGESTATION---1"));
  t2 = 0.6e-10;  // above the single-precision floor of 1e-10
  EXPECT_TRUE(sol::merge_two_layers(0.5e-10, f1, s1, t2, f2, s2));
  EXPECT_EQ(t2, 0.5e-10 + 0.6e-10);
}

// The 2x2 mesh, one class, the active layer at packing 0.5, new deposit 0.6; all cells wet
// at 1 m unless a test says otherwise.
struct NodeBedChangeTest : soltest::SolverTest {
  sedtest::QuadMesh mesh{2, 2};
  std::vector<int> wet = std::vector<int>(4, 1), bank;
  std::vector<double> WD = std::vector<double>(4, 1.0), SCR1 = std::vector<double>(9, 0.0),
                      SCR2 = std::vector<double>(9, 0.0), SCR3 = std::vector<double>(9, 0.0);

  void SetUp() override {
    SolverTest::SetUp();
    sedtest::size_bed(4, 2, 1);
    for (int i = 1; i <= 4; ++i) sol::cell_layer_class(sed.bed_solid_fraction)(i, 1, 1) = 0.5;
    run.WD_MIN = 0.001;
  }
  void exchange(const std::vector<double>& x) { sed.bed_exchange.assign(x.begin(), x.end()); }
  sol::BedChangeApplied change(bool dry_buried = false) {
    sol::BedChangeFields f;
    f.cell_wet = std::span<int>(wet);
    f.dry_buried = dry_buried;
    f.WD = std::span<double>(WD);
    f.SCR1 = std::span<double>(SCR1);
    f.SCR2 = std::span<double>(SCR2);
    f.SCR3 = std::span<double>(SCR3);
    f.bank_cell_flag = std::span<const int>(bank);
    return sol::node_bed_change(mesh.view, f);
  }
};

// A dry cell keeps its depth, but lays on its bed the load it held when it dried; what was
// applied is the solids of every cell and the water the wet cells' depths gained.
TEST_F(NodeBedChangeTest, WetCellsKeepTheirWaterSurfaceDryCellsTheirDepth) {
  wet[3] = -2;  // cell 4 dry, with vertex 9 above its water
  WD[3] = 0.0;
  mesh.ELEV[8] = 5.0;
  exchange({0.01, -0.006, 0.0, -0.003});
  const sol::BedChangeApplied applied = change();
  EXPECT_NEAR(sed.ero_dep[0], 0.02, 1e-17);    // eroded with the active layer's packing
  EXPECT_NEAR(sed.ero_dep[1], -0.01, 1e-17);   // deposit with its class's packing
  EXPECT_NEAR(sed.ero_dep[3], -0.005, 1e-17);  // the dried cell's load laid down
  EXPECT_NEAR(SCR1[0], 0.02, 1e-17);           // corner of cell 1 alone
  // centre: equal weights; cell 4 shows its change on three vertices that carry three
  // quarters of its area, so its share is 4/3 of its change
  EXPECT_NEAR(SCR1[4], (0.02 - 0.01 - 0.005 * 4 / 3) / 4, 1e-17);
  EXPECT_EQ(SCR1[8], 0.0);
  EXPECT_EQ(mesh.ELEV[8], 5.0);
  EXPECT_NEAR(mesh.ELEV[0], -0.02, 1e-17);
  double water = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double c = -mesh.CELL_ELEV[i];
    EXPECT_NE(c, 0.0) << i;
    EXPECT_EQ(WD[i], 1.0 + c) << i;
    EXPECT_NEAR(mesh.CELL_ELEV[i] + WD[i], 1.0, 1e-15) << i;
    water += c * mesh.VOL[i];
  }
  EXPECT_EQ(WD[3], 0.0);
  EXPECT_NEAR(applied.solids[0], 0.01 - 0.006 - 0.003, 1e-17);
  EXPECT_NEAR(applied.water, water, 1e-16);
  EXPECT_NEAR(water - mesh.CELL_ELEV[3] * mesh.VOL[3], 0.02 - 0.01 - 0.005, 1e-16);  // the beds keep it
}

// A deposit in cell 4, whose water is a film of 2 mm, raises its bed by more than its depth:
// its water surface stays, so its depth falls below WD_MIN (the water it lacks is owed), for
// the flow to find it dry, or dry at once when sub-steps follow in the call (dry_buried); no
// water is made to hold it at WD_MIN. The water the wet cells' depths gained is just minus
// the volume the bed rose, and the deeper cells stay wet.
TEST_F(NodeBedChangeTest, BedRisingAboveAFilmLeavesItDryWithoutMakingWater) {
  for (const bool dry_buried : {false, true}) {
    SCOPED_TRACE(dry_buried ? "sub-steps follow" : "the call's last sub-step");
    SetUp();
    wet.assign(4, 1);
    WD = {1.0, 1.0, 1.0, 0.002};
    std::fill(mesh.ELEV.begin(), mesh.ELEV.end(), 0.0);
    std::fill(mesh.CELL_ELEV.begin(), mesh.CELL_ELEV.end(), 0.0);
    exchange({0.0, 0.0, 0.0, -0.006});  // 0.01 m of new deposit in bulk
    const sol::BedChangeApplied applied = change(dry_buried);
    const double c4 = -mesh.CELL_ELEV[3];
    ASSERT_LT(0.002 + c4, run.WD_MIN);
    EXPECT_EQ(WD[3], 0.002 + c4);
    EXPECT_EQ(wet[3], dry_buried ? sol::cell_dry : 1);
    EXPECT_EQ(applied.dried, dry_buried ? 1 : 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wet[i], 1) << i;
    double risen = 0.0;
    for (int i = 0; i < 4; ++i) risen += mesh.CELL_ELEV[i] * mesh.VOL[i];
    EXPECT_NEAR(risen, 0.01 * mesh.VOL[3], 1e-16);
    EXPECT_NEAR(applied.water, -risen, 1e-16);
    TearDown();
  }
}

// The pinned vertices carry nothing, so the free ones carry the neighbours' whole change:
// vertex 3, cell 2's alone, carries a quarter of the area where the cell's four vertices
// would carry all of it between them, two of them pinned: it moves by twice the change. What
// is laid on the fixed bed (a load it took) is its ero_dep and among the solids applied, its
// level kept.
TEST_F(NodeBedChangeTest, FixedCellPinsItsVertices) {
  sed.nlay[0] = -1;
  exchange({-0.006, 0.01, 0.01, 0.01});
  EXPECT_NEAR(change().solids[0], 0.03 - 0.006, 1e-17);
  EXPECT_NEAR(sed.ero_dep[0], -0.01, 1e-17);
  for (const int v : {1, 2, 4, 5}) {
    EXPECT_EQ(SCR1[v - 1], 0.0) << v;
    EXPECT_EQ(mesh.ELEV[v - 1], 0.0) << v;
  }
  EXPECT_NEAR(SCR1[2], 0.04, 1e-17);
  EXPECT_EQ(mesh.CELL_ELEV[0], 0.0);
  double bed = 0.0;
  for (int i = 0; i < 4; ++i) bed -= mesh.CELL_ELEV[i] * mesh.VOL[i];
  EXPECT_NEAR(bed, 3 * 0.02, 1e-16);
}

// Cells 2 and 3 fixed pin vertices 5, 6 and 8 of cell 4, whose free corner 9 stands above
// its water: cell 4's deposit raises its own level by just its change, its water surface
// kept, and leaves the dry corner where it was; with sub-steps to follow, the deposit that
// buries its film leaves it dry.
TEST_F(NodeBedChangeTest, CellWhoseWaterReachesOnlyPinnedVerticesTakesItsChangeItself) {
  for (const double depth : {0.5, 0.005}) {
    SCOPED_TRACE(depth);
    SetUp();
    wet.assign(4, 1);
    WD = {1.0, 1.0, 1.0, depth};
    std::fill(mesh.ELEV.begin(), mesh.ELEV.end(), 0.0);
    std::fill(mesh.CELL_ELEV.begin(), mesh.CELL_ELEV.end(), 0.0);
    sed.nlay[1] = sed.nlay[2] = -1;
    mesh.ELEV[8] = 2.0;
    exchange({0.0, 0.0, 0.0, -0.006});  // 0.01 m of new deposit in bulk
    const sol::BedChangeApplied applied = change(true);
    EXPECT_NEAR(sed.ero_dep[3], -0.01, 1e-17);
    for (int v = 1; v <= 9; ++v) EXPECT_EQ(SCR1[v - 1], 0.0) << v;
    EXPECT_EQ(mesh.ELEV[8], 2.0);
    EXPECT_NEAR(mesh.CELL_ELEV[3], 0.01, 1e-17);
    EXPECT_NEAR(WD[3], depth - 0.01, 1e-17);
    EXPECT_NEAR(applied.water, -0.01 * mesh.VOL[3], 1e-17);
    EXPECT_EQ(wet[3], depth > 0.01 ? 1 : sol::cell_dry);
    EXPECT_EQ(applied.dried, depth > 0.01 ? 0 : 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mesh.CELL_ELEV[i], 0.0) << i;
    TearDown();
  }
}

TEST_F(NodeBedChangeTest, BankModelChangeIsAddedTo) {
  run.MOD_BANK_ERO = 2;
  bank = {1, 0, 0, 0};
  SCR1[0] = 0.05;  // the bank model moved vertex 1
  exchange({0.01, 0.01, 0.01, 0.01});
  change();
  EXPECT_NEAR(SCR1[0], 0.05, 1e-17);
  // from cell 2 alone (the bank cell adds nothing), whose vertices 2 and 5 carry into the
  // bank cell as well: a quarter more area than the cell's own, so three quarters of its change
  EXPECT_NEAR(SCR1[1], 0.015, 1e-17);
  const double c1 = (0.05 + SCR1[1] + SCR1[3] + SCR1[4]) / 4;
  EXPECT_NEAR(sed.ero_dep[0], c1, 1e-17);  // the bank cell: its vertex mean
  EXPECT_NEAR(sed.ero_dep[1], 0.02, 1e-17);
  EXPECT_NEAR(mesh.CELL_ELEV[0], -c1, 1e-17);
  double bed = 0.0;
  for (int i = 0; i < 4; ++i) bed -= mesh.CELL_ELEV[i] * mesh.VOL[i];
  EXPECT_NEAR(bed - 0.05 / 4, 3 * 0.02, 1e-16);  // the bank's own change aside
}

TEST_F(NodeBedChangeTest, RockLossHasNoPores) {
  sed.mod_bedrock = 1;
  exchange({0.01, 0.01, 0.01, 0.01});
  sed.dz_bed = {0.013, 0.01, 0.01, 0.01};
  change();
  EXPECT_NEAR(sed.ero_dep[0], 0.02 + 0.003, 1e-17);
  EXPECT_NEAR(sed.ero_dep[1], 0.02, 1e-17);
}

// On an irregular mesh a vertex takes the mean of its cells' changes weighted by the inverse
// of its distance from each cell's centre: the nearer cell counts for more, in proportion.
// With one cell changing at a time, the centre vertex 5 moves by that share of what the
// cell's outer corner, its alone, moves.
TEST(NodeBedChangeWeights, InverseDistanceOfTheCellCentres) {
  soltest::fresh_module_data();
  sedtest::QuadMesh mesh(2, 2, 0.3);  // the centre vertex 5 moved off the grid
  sedtest::size_bed(4, 1, 1);
  for (int i = 1; i <= 4; ++i) sol::cell_layer_class(sed.bed_solid_fraction)(i, 1, 1) = 0.5;
  run.WD_MIN = 0.001;
  std::vector<int> wet(4, 1);
  std::vector<double> WD(4, 1.0), SCR1(9), SCR2(9), SCR3(9);
  sol::BedChangeFields f;
  f.cell_wet = std::span<int>(wet);
  f.WD = std::span<double>(WD);
  f.SCR1 = std::span<double>(SCR1);
  f.SCR2 = std::span<double>(SCR2);
  f.SCR3 = std::span<double>(SCR3);
  ASSERT_NE(std::hypot(mesh.X[4] - 1.0, mesh.Y[4] - 1.0), 0.0);
  double weights = 0.0;
  for (int i = 0; i < 4; ++i) weights += 1.0 / std::hypot(mesh.X[4] - mesh.CELL_X[i], mesh.Y[4] - mesh.CELL_Y[i]);
  const int corner[4] = {1, 3, 7, 9};
  for (int i = 0; i < 4; ++i) {
    sed.bed_exchange.assign(4, 0.0);
    sed.bed_exchange[static_cast<std::size_t>(i)] = 0.01;
    sol::node_bed_change(mesh.view, f);
    const double d = std::hypot(mesh.X[4] - mesh.CELL_X[i], mesh.Y[4] - mesh.CELL_Y[i]);
    EXPECT_NEAR(SCR1[4] / SCR1[corner[i] - 1], 1.0 / d / weights, 1e-15) << "cell " << i + 1;
  }
}

// The beds of the cells, c VOL summed over the mesh, move by the volume the exchange moved,
// e VOL summed, whatever the weights and whichever vertices are left out; on squares with
// every vertex in, the vertex change is the plain mean of its cells' changes.
TEST(NodeBedChangeVolume, TheCellsBedsHoldTheExchange) {
  struct Case {
    const char* what;
    int nx, ny;
    double jitter;
    bool dry_corner;  // a cell's vertex above its water
    bool fixed_cell;
    bool pinned_corner = false;  // the two neighbours of the dry corner's cell fixed
  };
  const Case cases[] = {
      {"squares", 5, 4, 0.0, false, false},
      {"irregular quadrilaterals", 5, 4, 0.3, false, false},
      {"irregular, a vertex above the water", 5, 4, 0.3, true, false},
      {"irregular, a fixed cell", 5, 4, 0.3, false, true},
      {"long cells beside short ones", 3, 6, 0.45, false, false},
      {"a cell whose vertices under its water are pinned", 5, 4, 0.3, true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    soltest::fresh_module_data();
    sedtest::QuadMesh mesh(k.nx, k.ny, k.jitter);
    const int nc = k.nx * k.ny, nv = (k.nx + 1) * (k.ny + 1);
    sedtest::size_bed(nc, 1, 1);
    run.WD_MIN = 0.001;
    for (int i = 1; i <= nc; ++i) sol::cell_layer_class(sed.bed_solid_fraction)(i, 1, 1) = 0.5;
    if (k.dry_corner) mesh.ELEV[static_cast<std::size_t>(nv - 1)] = 2.0;  // above the water of the last cell
    if (k.fixed_cell) sed.nlay[static_cast<std::size_t>(nc / 2)] = -1;
    if (k.pinned_corner) sed.nlay[static_cast<std::size_t>(nc - 2)] = sed.nlay[static_cast<std::size_t>(nc - 1 - k.nx)] = -1;
    std::vector<int> wet(static_cast<std::size_t>(nc), 1);
    std::vector<double> WD(static_cast<std::size_t>(nc), 1.0), SCR1(static_cast<std::size_t>(nv)),
        SCR2(static_cast<std::size_t>(nv)), SCR3(static_cast<std::size_t>(nv));
    sol::BedChangeFields f;
    f.cell_wet = std::span<int>(wet);
    f.WD = std::span<double>(WD);
    f.SCR1 = std::span<double>(SCR1);
    f.SCR2 = std::span<double>(SCR2);
    f.SCR3 = std::span<double>(SCR3);
    // scour and deposit that vary from cell to cell, for a few sub-steps
    for (int step = 1; step <= 3; ++step) {
      const std::vector<double> before = mesh.CELL_ELEV;
      double exchanged = 0.0, largest = 0.0;
      for (int i = 0; i < nc; ++i) {
        const double x = 0.004 * std::sin(1.7 * i + step) + 0.001;
        sed.bed_exchange[static_cast<std::size_t>(i)] = x;
        if (sed.nlay[static_cast<std::size_t>(i)] == -1) continue;
        const double e = x / (x >= 0.0 ? 0.5 : 0.6);
        exchanged += e * mesh.VOL[static_cast<std::size_t>(i)];
        largest = std::max(largest, std::fabs(e) * mesh.VOL[static_cast<std::size_t>(i)]);
      }
      sol::node_bed_change(mesh.view, f);
      double bed = 0.0;
      for (int i = 0; i < nc; ++i)
        bed += (before[static_cast<std::size_t>(i)] - mesh.CELL_ELEV[static_cast<std::size_t>(i)]) *
               mesh.VOL[static_cast<std::size_t>(i)];
      EXPECT_NEAR(bed, exchanged, 1e-12 * largest) << "sub-step " << step;
    }
    if (k.jitter == 0.0) {
      // an inner vertex takes the mean of its four cells' changes of the last sub-step
      const int v = 1 + 2 + (k.nx + 1) * 2, c = 1 + 2 + k.nx * 2;
      double mean = 0.0;
      for (const int i : {c - k.nx - 1, c - k.nx, c - 1, c}) {
        const double x = sed.bed_exchange[static_cast<std::size_t>(i - 1)];
        mean += x / (x >= 0.0 ? 0.5 : 0.6) / 4;
      }
      EXPECT_NEAR(SCR1[static_cast<std::size_t>(v - 1)], mean, 1e-17);
    }
  }
}

// 20 x 20 irregular cells, three classes, packing 0.55 throughout; the left half gives up
// solids, the right half receives the same volume, for 100 sub-steps of layer merging and
// vertex change.
TEST(BedLayersPhysics, ClosedBasinBalances) {
  soltest::fresh_module_data();
  constexpr int n = 20, nk = 3, nl = 3, steps = 100;
  constexpr double s = 0.55;
  sedtest::QuadMesh mesh(n, n, 0.3);
  const int nc = n * n;
  sedtest::size_bed(nc, nl, nk);
  run.WD_MIN = 0.001;
  sed.solid_fraction.assign(nk, s);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), P_old = sol::cell_layer_class(sed.P_bed_old);
  const sol::Table3<double> S = sol::cell_layer_class(sed.bed_solid_fraction);
  const sol::Table3<double> S_old = sol::cell_layer_class(sed.bed_solid_fraction_old);
  const sol::Table2<double> thick(sed.lay_thick.data(), nc, nl);
  const double comp[nl][nk] = {{0.2, 0.5, 0.3}, {0.6, 0.3, 0.1}, {0.1, 0.1, 0.8}};
  for (int i = 1; i <= nc; ++i) {
    sed.nlay[i - 1] = nl;
    for (int l = 1; l <= nl; ++l) {
      thick(i, l) = 0.3 + 0.1 * l;
      for (int k = 1; k <= nk; ++k) {
        P(i, l, k) = P_old(i, l, k) = comp[l - 1][k - 1];
        S(i, l, k) = S_old(i, l, k) = s;
      }
    }
  }
  std::vector<int> wet(nc, 1);
  std::vector<double> WD(nc, 1.0), SCR1(mesh.X.size()), SCR2(mesh.X.size()), SCR3(mesh.X.size());
  sol::BedChangeFields f;
  f.cell_wet = std::span<int>(wet);
  f.WD = std::span<double>(WD);
  f.SCR1 = std::span<double>(SCR1);
  f.SCR2 = std::span<double>(SCR2);
  f.SCR3 = std::span<double>(SCR3);

  auto bed_solids = [&] {
    double sum = 0.0;
    for (int i = 1; i <= nc; ++i)
      for (int l = 1; l <= nl; ++l) sum += mesh.VOL[i - 1] * thick(i, l) * s;
    return sum;
  };
  double eroded_area = 0.0, deposit_area = 0.0;
  for (int i = 1; i <= nc; ++i) (mesh.CELL_X[i - 1] < n / 2.0 ? eroded_area : deposit_area) += mesh.VOL[i - 1];
  const double solids0 = bed_solids();
  const sol::Table2<double> x = sol::cell_class(sed.bed_exchange);
  double removed = 0.0;
  for (int step = 1; step <= steps; ++step) {
    for (int i = 1; i <= nc; ++i) {
      double dz = 0.0;
      for (int k = 1; k <= nk; ++k) {
        const double e = 1e-5 * k * (1.0 + 0.01 * step);
        x(i, k) = mesh.CELL_X[i - 1] < n / 2.0 ? e : -e * eroded_area / deposit_area;
        dz += x(i, k);
        removed += mesh.VOL[i - 1] * x(i, k);
      }
      sed.dz_bed[i - 1] = dz;
    }
    sol::mergestation(std::span<const int>(wet), dt);
    sol::node_bed_change(mesh.view, f);
  }
  EXPECT_NEAR((bed_solids() + removed) / solids0, 1.0, 1e-12);
  double ero_volume = 0.0;
  for (int i = 0; i < nc; ++i) ero_volume += sed.ero_dep[i] * mesh.VOL[i];
  EXPECT_NEAR(ero_volume, removed / s, 1e-12 * solids0);
  for (int i = 1; i <= nc; ++i) {
    EXPECT_NEAR(mesh.CELL_ELEV[i - 1] + WD[i - 1], 1.0, 1e-12) << i;
    for (int l = 1; l <= nl; ++l) {
      double sum = 0.0;
      for (int k = 1; k <= nk; ++k) sum += P(i, l, k);
      EXPECT_NEAR(sum, 1.0, 1e-12) << i << " " << l;
    }
  }
  // the bed moved: eroded on the left, raised on the right
  EXPECT_GT(sed.ero_dep[0], 0.0);
  EXPECT_LT(sed.ero_dep[nc - 1], 0.0);
}

}  // namespace
