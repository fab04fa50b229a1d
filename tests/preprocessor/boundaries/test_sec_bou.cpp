// The boundary section around the nodestring dialogue: the extra roughness of walls named by
// their nodestring, its refused answers and control-file cards, the bank set-up, the
// boundary lines and uniform values of the meshes whose files give their boundary faces, the
// BANK lines handed to the bank set-up, and the watershed exit questions (the exit patch of a
// raster made free exits on its outline).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/mesh/sec_mesh.hpp"
#include "preprocessor/modules/bank_data.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::nodestrings;
using pre::bnd;
using pre::msh;
using pre::pd;
using sectiontest::Refusal;

// A 3 x 2 grid: nodestring 1 a monitor line up the middle, 2 the left edge, 3 the right edge.
struct SecBouTest : BoundaryTest {
  void SetUp() override {
    BoundaryTest::SetUp();
    section = pre::sec_bou;
  }
  void prepare() {
    grid(3, 2);
    nodestrings({{2, 6, 10}, {1, 5, 9}, {4, 8, 12}});
  }
  static std::vector<double> roughness_of_rows() { return {pd.AROUGH.begin(), pd.AROUGH.begin() + msh.NBDF}; }
  // A RASTER mesh of 5 x 3 active cells, its boundary values -1.
  void raster() {
    std::string text = "5 3\n0 0 10\n";
    for (int c = 1; c <= 15; ++c) text += "1 1 1 " + std::to_string(100 + c) + "\n";
    file("ws.ras", text);
    section = pre::sec_mesh;
    answer("METER\nws.ras RASTER\n");
    section = pre::sec_bou;
    boundarytest::allocate_values();
  }
};

const std::string types = "MONITOR\nWALL\nEXIT-H\n1 SI\n";

// The wall is nodestring 2, its faces carry boundary number 1.
TEST_F(SecBouTest, WallRoughnessByNodestring) {
  prepare();
  answer(types + "2\n50\n\n");
  std::vector<double> expected(static_cast<std::size_t>(msh.NBDF), 0.0);
  expected[0] = expected[1] = 0.05;
  EXPECT_EQ(roughness_of_rows(), expected);
  EXPECT_EQ(bnd.Nrough, 1);
  EXPECT_NE(echo().find("// WALL-ROUGHNESS-HEIGHT-SPECIFICATION: Boundary-Patch-ID\n2\n"
                        "// ROUGHNESS-HEIGHT-in-MillMeter\n50\n"
                        "// Wall-Roughess-Height-Specification (empty-line=DONE)\n \n"),
            std::string::npos);
  // the diffusive solvers ask nothing
  SetUp();
  prepare();
  pd.MOD_SOLVER = 1;
  boundarytest::allocate_values();
  answer(types);
  EXPECT_FALSE(shown("EXTRA-ROUGHNESS"));
}

TEST_F(SecBouTest, RefusedRoughnessAndOtherStops) {
  expect_refusals([this] { prepare(); },
                  {
                      {types + "3\n", "The boundary is not a wall!", zan::Stop::answer},
                      {types + "1\n", "The boundary is not a wall!", zan::Stop::answer},
                      {types + "4\n", "Boundary-ID is outside the range", zan::Stop::answer},
                      {types + "-1\n", "Boundary-ID is outside the range", zan::Stop::answer},
                      {types + "2\n\n", "One value for toughness height is needed", zan::Stop::answer},
                      {types + "2\nsmooth\n", "Stopped in bc_rough READ1", zan::Stop::fatal},
                  });
  const struct {
    int option;
    std::string answers, message;
    long code;
  } cases[] = {
      {1, types, "Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK_ERO=1 is used", 0},
      {2, types, "Stopped in bank_init as no BANK is specified in nodestring though MOD_BANK=2 is used", 0},
      {4, types + "1\n", "Stopped in bank_init: Not enough BANKs are specified in the nodestring", 0},
      {-1, types, "Stopped in sec_bou MOD_BANK_ERO", -1},
  };
  for (const auto& c : cases) {
    SetUp();
    prepare();
    pd.MOD_BANK_ERO = c.option;
    const zan::Stop stop = stop_answering(c.answers);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
    TearDown();
  }
}

// The BANK nodestrings go to the bank set-up in the order met, for every bank option.
TEST_F(SecBouTest, BankLinesReachTheBankSetUp) {
  prepare();
  pd.MOD_BANK_ERO = 6;
  answer("MONITOR\nBANK\nBANK\n1\n2 3\n30 20\n\n");
  EXPECT_EQ(bnd.bank_line_ns, (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(pre::bank.bank_node_pre.size(), 4u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(pre::bank.bank_node_pre[k].toe_node, 4 * k - 3);
    EXPECT_EQ(pre::bank.bank_node_pre[k].top_node, 4 * k);
  }
  EXPECT_EQ(pre::bank.bank_node_pre[2].Angle_of_Repose_Dry, 30.0);
  EXPECT_TRUE(shown(" ==> EXTRA-ROUGHNESS-AT-WALL-BOUNDARIES"));
}

// Meshes whose boundary rows carry no boundary number take no wall roughness: a structured
// mesh and any other kind each stop with their own message and code, and the rows keep the
// roughness they had.
TEST_F(SecBouTest, WallRoughnessOnMeshesWithoutBoundaryNumbers) {
  const struct {
    int IGFORM;
    std::string message;
    long code;
  } cases[] = {
      {1, "Stopped in bc_rough Not Ready", 1},
      {-1, "Stopped in bc_rough Not Ready", 1},
      {3, "Stopped in bc_rough ASSIGN", 4},
      {5, "Stopped in bc_rough ASSIGN", 4},
  };
  for (const auto& c : cases) {
    SetUp();
    prepare();
    pd.IGFORM = c.IGFORM;
    pre::WordBuf wb;
    wb.words[0] = "50";
    wb.nwords = 1;
    try {
      pre::bc_rough(wb, 1);
      ADD_FAILURE() << "IGFORM " << c.IGFORM << " took the roughness";
    } catch (const zan::Stop& stop) {
      EXPECT_EQ(stop.what(), c.message) << "IGFORM " << c.IGFORM;
      EXPECT_EQ(stop.code, c.code) << "IGFORM " << c.IGFORM;
    }
    EXPECT_EQ(roughness_of_rows(), std::vector<double>(static_cast<std::size_t>(msh.NBDF), 0.0));
    TearDown();
  }
}

// A mesh whose file gives its boundary faces (here TABS rows on the bottom edge of a 2 x 1
// grid): the rows stand, a BHL level becomes the first value of its rows, and empty answers
// end the boundary lines, the uniform values and the wall roughness.
struct FileBoundariesTest : SecBouTest {
  void prepare_tabs() {
    grid(2, 1);
    pd.IGFORM = 3;
    pd.GSCALE = 2.0;
    msh.Nbound = 2;
    msh.NBDF = 2;
    msh.LBND[1] = pre::BndRow{1, 1, 1, 1, 0};
    msh.LBND[2] = pre::BndRow{3, 2, 2, 2, 0};
    msh.tabs_level = {0.0, 10.5, std::nan("")};
  }
};

TEST_F(FileBoundariesTest, RowsOfTheFileStandAndEmptyAnswersEndTheLists) {
  prepare_tabs();
  answer("\n\n\n");
  EXPECT_EQ(boundarytest::values(1), (std::vector<double>{5.25, -1, -1, -1, -1}));
  EXPECT_EQ(boundarytest::values(2), (std::vector<double>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(msh.Nbound, 2);
  EXPECT_EQ(msh.LBND[1].Itype, 1);
  EXPECT_TRUE(shown("(1) All boundary segments have been setup automaticaly as WALL;"));
  EXPECT_NE(echo().find("// User defined boundary segments\n// Define-More-Boundary-Patches (empty-line=DONE)\n \n"
                        "// Steady-Uniform BC (empty-line=DONE)\n \n"
                        "// Wall-Roughess-Height-Specification (empty-line=DONE)\n \n"),
            std::string::npos);
  // a boundary that takes no values is said so, and the question comes again
  SetUp();
  prepare_tabs();
  answer("\n2\n\n\n");
  EXPECT_TRUE(shown(" !!! No BC is needed for the selected boundary!"));
  EXPECT_NE(echo().find("// SPATIALLY-UNIFORM BC-Setup: Boundary-Patch-ID\n2\n// Steady-Uniform BC (empty-line=DONE)"),
            std::string::npos);
}

TEST_F(FileBoundariesTest, RefusedAnswers) {
  expect_refusals([this] { prepare_tabs(); },
                  {
                      {"WALL\n", "Wrong Number of Entries sec_bou 2", zan::Stop::answer},
                      {"1 WALL\n", "IGFORM wrong in bound", zan::Stop::fatal, 3},
                      {"\n3\n", "Boundary-ID is outside the range", zan::Stop::answer},
                      {"\n-1\n", "Boundary-ID is outside the range", zan::Stop::answer},
                      {"\none\n", "Boundary-ID is outside the range", zan::Stop::answer},
                      {"\n\n1\n", "The boundary is not a wall!", zan::Stop::answer},
                  });
  // a boundary that takes values
  SetUp();
  prepare_tabs();
  bnd.bnd_patch[1].ITYPE = 7;
  const zan::Stop stop = stop_answering("\n1\n1.5\n");
  EXPECT_STREQ(stop.what(), "Stopped in bc_set");
  EXPECT_EQ(stop.code, 4);
}

// The patches of a GENERIC file (all walls as read) and of a restart mesh are its
// boundaries, numbered as in the file: lines re-type them without adding boundaries, and
// the uniform values and the wall roughness take their ids.
TEST_F(FileBoundariesTest, PatchesOfGenericAndRestartMeshesAreTheBoundaries) {
  for (const int IGFORM : {2, 6}) {
    SCOPED_TRACE(IGFORM);
    SetUp();
    grid(2, 1);
    pd.IGFORM = IGFORM;
    msh.Nbound = 3;  // as the readers leave it
    msh.NBDF = 3;
    for (int id = 1; id <= 3; ++id) msh.LBND[static_cast<std::size_t>(id)] = pre::BndRow{9, id, 1, id, 0};
    answer("1 INLET-Q 0.5 CMS\n2 EXIT-H\n\n2\n1.5\n\n3\n20\n\n");
    EXPECT_EQ(msh.Nbound, 3);
    EXPECT_TRUE(shown(" ==> BOUNDARY-SEGMENT-DEFINITION-#:  1"));
    EXPECT_EQ((std::vector<int>{msh.LBND[1].Itype, msh.LBND[2].Itype, msh.LBND[3].Itype}),
              (std::vector<int>{4, 7, 9}));
    EXPECT_EQ(bnd.inlet_of_id[1], 1);
    EXPECT_DOUBLE_EQ(bnd.INLET_Q[1].Q, 0.5);
    EXPECT_DOUBLE_EQ(boundarytest::values(2)[0], 1.5);
    EXPECT_EQ(roughness_of_rows(), (std::vector<double>{0.0, 0.0, 0.02}));
  }
}

// FULL mode: the WALLROUGHNESS card of a wall where the control file has one.
TEST_F(SecBouTest, WallRoughnessCards) {
  prepare();
  pd.MODE_TYPE = 3;
  open_script("BC 1 MONITOR\nBC 2 WALL\nBC 3 WALL\nWALLROUGHNESS 3 20\n");
  pre::sec_bou(wb);
  EXPECT_EQ(bnd.Nrough, 1);
  EXPECT_DOUBLE_EQ(pre::row_roughness(3), 0.02);
  EXPECT_DOUBLE_EQ(pre::row_roughness(1), 0.0);
  EXPECT_NE(echo().find("// Wall-Roughess-Height-Specification (empty-line=DONE)\n"
                        "// WALL-ROUGHNESS-HEIGHT-SPECIFICATION: Boundary-Patch-ID\n3\n"
                        "// ROUGHNESS-HEIGHT-in-MillMeter\n20\n  \n"),
            std::string::npos);
}

TEST_F(SecBouTest, WatershedExits) {
  // a watershed coupled to a channel names the cell where it drains
  prepare();
  pd.MOD_CHAN = 1;
  pd.MOD_COUP = 1;
  answer(types + "\n6\n");
  EXPECT_EQ(bnd.exit.ij, 6);
  EXPECT_NE(echo().find("// WATERSHED-EXIT-CELL-ID: exit%ij\n6\n"), std::string::npos);

  // a RASTER watershed without a channel gives its overland exit patch: the middle row of a
  // 5 x 3 raster meets the outline at its two end cells, whose outer faces become free exits
  // holding the slope; the other outline faces stay as the raster made them
  SetUp();
  raster();
  answer("1 5 2 2 0.01\n");
  EXPECT_EQ(msh.Nbound, 1);
  EXPECT_EQ(std::vector<int>({bnd.bnd_patch[1].I1, bnd.bnd_patch[1].IL, bnd.bnd_patch[1].J1, bnd.bnd_patch[1].JL}),
            std::vector<int>({1, 5, 2, 2}));
  EXPECT_DOUBLE_EQ(bnd.exit_slope, 0.01);
  std::vector<int> exits;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const pre::BndRow& row = msh.LBND[ib];
    EXPECT_EQ(row.BD_ID, 1);
    if (row.Itype != 2) {
      EXPECT_EQ(row.Itype, -1) << ib;
      EXPECT_EQ(boundarytest::values(ib)[0], -1.0) << ib;
      continue;
    }
    exits.push_back(msh.raster_index[static_cast<std::size_t>(row.Icell)]);
    EXPECT_EQ(boundarytest::values(ib)[0], 0.01) << ib;
  }
  EXPECT_EQ(exits, std::vector<int>({6, 10}));  // raster cells (1, 2) and (5, 2)
  // a corner cell gives both its outline faces
  SetUp();
  raster();
  answer("1 1 1 1 0.02\n");
  int corner_exits = 0;
  for (int ib = 1; ib <= msh.NBDF; ++ib) corner_exits += msh.LBND[ib].Itype == 2;
  EXPECT_EQ(corner_exits, 2);
  // with a coupled channel the exit cell by column and row instead
  SetUp();
  pd.IGFORM = 0;
  pd.MOD_CHAN = 2;
  pd.MOD_COUP = 1;
  answer("3 4\n");
  EXPECT_EQ(bnd.exit.i, 3);
  EXPECT_EQ(bnd.exit.j, 4);

  expect_refusals([this] { raster(); },
                  {{"1 5 2 2\n", "Worng Entry! 5 values needed", zan::Stop::answer},
                   {"1 5 2 2 0\n", "The exit SLOPE must be above 0: water leaves down it", zan::Stop::answer},
                   {"1 5 2 2 -0.01\n", "The exit SLOPE must be above 0: water leaves down it", zan::Stop::answer},
                   // inner cells only, and cells beyond the raster
                   {"2 4 2 2 0.01\n", "The exit patch holds no cell on the outline of the active area",
                    zan::Stop::answer},
                   {"7 8 1 3 0.01\n", "The exit patch holds no cell on the outline of the active area",
                    zan::Stop::answer}});
  expect_refusals(
      [this] {
        prepare();
        pd.MOD_CHAN = 1;
        pd.MOD_COUP = 1;
      },
      {{types + "\n3 4\n", "Wrong exit cell ID input", zan::Stop::answer},
       // the grid has six cells
       {types + "\n7\n", "Exit cell ID is outside the mesh", zan::Stop::answer},
       {types + "\n0\n", "Exit cell ID is outside the mesh", zan::Stop::answer}});
}

}  // namespace
