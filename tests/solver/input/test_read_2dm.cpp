// Auxiliary 2DM meshes in their five modes and nodal datasets, on a mesh of two triangles
// (1 2 3) and (1 3 4): materials and their shift, node values in metres or feet, cell means,
// nodestrings as habitat lines, the card and count checks and the open failures.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "solver/core/set_memory.hpp"
#include "solver/input/read_2dm.hpp"
#include "solver/input/read_input1.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

const std::string mesh =
    "MESH2D\n"
    "MESHNAME \"aux\"\n"
    "E3T 1 1 2 3 0\n"
    "E3T 2 1 3 4 2\n"
    "ND 1 0 0 10.0\n"
    "ND 2 4 0 11.0\n"
    "ND 3 4 2 12.0\n"
    "ND 4 0 2 13.0\n"
    "NS 1 2\n"
    "NS 3 -4 7\n"
    "NS 2 -1 9\n"
    "BEGPARAMDEF\n"
    "E3T 3 1 2 3 5\n";

using soltest::edited;

struct Read2dmTest : SolverTest {
  const std::vector<int> lclvt1{0, 3, 6}, lclvt2{1, 2, 3, 1, 3, 4};
  std::vector<double> cell_val{-1, -1}, node_val = std::vector<double>(4, 0.0);
  std::vector<int> cell_mat{0, 0};
  int mat = 0;

  void SetUp() override {
    SolverTest::SetUp();
    open_summary();
    run.NCELL = 2;
    run.NVERT = 4;
    run.NFACE = 5;
    run.NBDF = 4;
    run.NCLVT = run.NCLFC = 6;
    sol::set_memory();  // scratch slices for the nodestrings of mode 4
    sol::allocate_pools();
  }
  void read(int mode, const std::string& text) {
    write_file(dir / "aux.2dm", text);
    sol::read_2dm(mode, cell_val, node_val, lclvt1, lclvt2, cell_mat, mat, "aux.2dm");
  }
};

TEST_F(Read2dmTest, MaterialsAndTheirShift) {
  read(sol::mode_materials, mesh);
  EXPECT_EQ(cell_mat, (std::vector<int>{0, 2}));
  EXPECT_EQ(mat, 2);
  EXPECT_EQ(screen.str(), "\n ==> MAX_MAT_ID in Panel 2DM File (Number of Panels) =    2\n");
  EXPECT_EQ(node_val, std::vector<double>(4, 0.0));  // node cards are not read in this mode

  case_data.panel_zero_shift = 1;
  read(sol::mode_materials, mesh);
  EXPECT_EQ(cell_mat, (std::vector<int>{1, 3}));
  EXPECT_EQ(mat, 3);
  run.N_PRESS = 1;
  screen.str("");
  read(sol::mode_pressure_zones, mesh);
  EXPECT_EQ(cell_mat, (std::vector<int>{0, 2}));
  EXPECT_EQ(screen.str(), "\n ==> MAX_MAT_ID in Pressure Zone 2DM File (Number of Pressure Zones) =    2\n");
  EXPECT_EQ(node_val, (std::vector<double>{10, 11, 12, 13}));
}

TEST_F(Read2dmTest, NodeValuesInFeetAndTheirCellMeans) {
  case_data.init_wse_unit = 1;
  const double ft = zan::feet_per_metre;
  read(sol::mode_node_values,
       edited(edited(edited(mesh, "0 0 10.0", "0 0 3.2808333333333333"), "4 0 11.0", "4 0 6.5616666666666666"),
              "4 2 12.0", "4 2 9.8425"));
  EXPECT_DOUBLE_EQ(node_val[0], 1.0);
  EXPECT_DOUBLE_EQ(node_val[1], 2.0);
  EXPECT_DOUBLE_EQ(cell_val[0], (1.0 + 2.0 + 9.8425 / ft) / 3.0);
  EXPECT_DOUBLE_EQ(cell_val[1], (1.0 + 9.8425 / ft + 13.0 / ft) / 3.0);
  EXPECT_EQ(cell_mat, (std::vector<int>{0, 0}));  // element cards are not read in this mode

  // mode 2 fills only the cells of zone MAT
  case_data.init_wse_unit = 0;
  cell_mat = {4, 1};
  cell_val = {-1, -1};
  mat = 4;
  read(sol::mode_zone_values, mesh);
  EXPECT_DOUBLE_EQ(cell_val[0], 11.0);
  EXPECT_EQ(cell_val[1], -1.0);
}

TEST_F(Read2dmTest, NodestringsBecomeHabitatLines) {
  run.GSCALE = 2.0;
  read(sol::mode_habitat_lines, mesh);
  const sol::HabitatLine& first = case_data.habitat_line[0];
  EXPECT_EQ(first.x, (std::vector<double>{0, 2, 2, 0}));  // nodes 1 2 3 4, metres
  EXPECT_EQ(first.y, (std::vector<double>{0, 0, 1, 1}));
  EXPECT_EQ(case_data.habitat_line[1].x, (std::vector<double>{2, 0}));
  EXPECT_TRUE(case_data.habitat_line[2].x.empty());
  EXPECT_EQ(cell_mat, (std::vector<int>{0, 2}));  // the element card after BEGPARAMDEF is not read
}

TEST_F(Read2dmTest, CardAndCountChecksTable) {
  const struct {
    int mode;
    std::string from, to, message;
    long code;
  } rows[] = {
      {sol::mode_materials, "E3T 2 1 3 4 2", "E4Q 2 1 3 4 1 2 9", "Stopped in read_2dm.f90 NWDS for E4Q is wrong", 8},
      {sol::mode_materials, "E3T 2 1 3 4 2", "E3T 2 1 3 2", "Stopped in read_2dm.f90 NWDS for TRI is wrong", 5},
      {sol::mode_materials, "E3T 2 1 3 4 2", "E3T 3 1 3 4 2", "Stopped in read_2dm.f90: element id outside the mesh",
       3},
      {sol::mode_pressure_zones, "E3T 2 1 3 4 2", "E3T 0 1 3 4 2",
       "Stopped in read_2dm.f90: element id outside the mesh", 0},
      {sol::mode_node_values, "ND 4 0 2 13.0", "ND 4 0 2", "Stopped in read_2dm.f90 NWDS", 4},
      {sol::mode_habitat_lines, "ND 4 0 2 13.0", "ND 4 0 2 13.0 1", "Stopped in read_2dm.f90 NWDS#2", 6},
      // reading stops at the first nodestring, so the second element is not counted
      {sol::mode_materials, "E3T 2 1 3 4 2\n", "NS 1 2\nE3T 2 1 3 4 2\n",
       "Stopped in read_2DM.f90 NCELLT error: aux.2dm has 1 cell and the mesh of the case 2 cells; the file must be "
       "drawn on the case's mesh",
       1},
      // a file of another, larger mesh is named by its counts, before the ids beyond this mesh
      {sol::mode_materials, "E3T 2 1 3 4 2\n", "E3T 2 1 3 4 2\nE3T 3 1 2 4 1\n",
       "Stopped in read_2DM.f90 NCELLT error: aux.2dm has 3 cells and the mesh of the case 2 cells; the file must be "
       "drawn on the case's mesh",
       3},
      {sol::mode_habitat_lines, "ND 4 0 2 13.0\n", "ND 4 0 2 13.0\nND 5 0 3 13.0\n",
       "Stopped in read_2DM.f90 NVERTT error: aux.2dm has 5 nodes and the mesh of the case 4 nodes; the file must be "
       "drawn on the case's mesh",
       5},
      {sol::mode_habitat_lines, "ND 4 0 2 13.0\nNS 1 2\n", "ND 4 0 2 13.0\nND 5 0 3 13.0\nNS 1 5\n",
       "Stopped in read_2DM.f90 NVERTT error: aux.2dm has 5 nodes and the mesh of the case 4 nodes; the file must be "
       "drawn on the case's mesh",
       5},
      {sol::mode_node_values, "ND 4 0 2 13.0\n", "",
       "Stopped in read_2DM.f90 NVERTT error: aux.2dm has 3 nodes and the mesh of the case 4 nodes; the file must be "
       "drawn on the case's mesh",
       3},
      {sol::mode_habitat_lines, "NS 3 -4 7", "NS 3 4 1 -2 7", "Array size is exceeded in read_2DM #1", 5},
      {sol::mode_habitat_lines, "NS 3 -4 7", "NS 3 4 1 2\nNS -4 7", "Array size is exceeded in read_2DM.f90 #2", 5},
      {sol::mode_habitat_lines, "NS 3 -4 7", "NS 3 -9 7", "Stopped in read_2dm.f90: nodestring node outside the mesh",
       9},
      // a nodestring not ended before BEGPARAMDEF (or the end of the file)
      {sol::mode_habitat_lines, "NS 2 -1 9\n", "NS 2 1\n",
       "Stopped in read_2dm.f90: nodestring 2 has no end node (a negated node id); it begins at line 11 of aux.2dm",
       2},
      // words that are no number of their kind, named with their line
      {sol::mode_node_values, "ND 4 0 2 13.0", "ND 4 0 2 9x.85",
       "\n *** Error in reading input data\n     when RREAD tries to read WORD=9x.85\n     at line 8 of aux.2dm", 1},
      {sol::mode_habitat_lines, "ND 4 0 2 13.0", "ND 4 inf 2 13.0",
       "\n *** Error in reading input data\n     when RREAD tries to read WORD=inf\n     at line 8 of aux.2dm", 1},
      {sol::mode_materials, "E3T 2 1 3 4 2", "E3T 2 1 3 4 1x",
       "\n *** Error in reading input data\n     when WORD_TO_INT tries to read WORD=1x\n     at line 4 of aux.2dm", 1},
      {sol::mode_habitat_lines, "NS 3 -4 7", "NS 3 x -4 7",
       "\n *** Error in reading input data\n     when WORD_TO_INT tries to read WORD=x\n     at line 10 of aux.2dm", 1},
  };
  for (const auto& r : rows) {
    SetUp();
    soltest::expect_stop([&] { read(r.mode, edited(mesh, r.from, r.to)); }, r.message, r.code);
    TearDown();
  }
  // cell means need node values: a file without node cards stops
  SetUp();
  soltest::expect_stop([&] { read(sol::mode_node_values, "E3T 1 1 2 3 0\n"); },
                       "Stopped in read_2DM.f90 NVERTT error: aux.2dm has 0 nodes and the mesh of the case 4 nodes; the "
                       "file must be drawn on the case's mesh",
                       0);
}

// The layout the preprocessor's prompt gives (two lines of any text, "NumValues Np", a line
// of any text, then the Np values) and that of earlier versions, whose first value line
// begins with a stamp: a word, or a number beyond the node count.
TEST_F(Read2dmTest, NodalDatasetsOfThePromptsLayoutAndOfEarlierVersions) {
  const std::vector<double> levels = {1.5, 2.5, 3.5, 4.5};
  for (const char* values : {"1.5 2.5\n3.5 4.5\n", "TS 1.5 2.5\n3.5 4.5\n", "0.0 1.5 2.5 3.5\n4.5\n"}) {
    write_file(dir / "wse.dat", std::string("initial levels\nof the reach\nNumValues 4\nfrom the survey\n") + values);
    sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat");
    EXPECT_EQ(node_val, levels) << values;
  }
  // one value short of the nodes, or two beyond them, is no file of either layout
  for (const char* values : {"1.5 2.5 3.5\n", "0.0 0.5 1.5 2.5 3.5 4.5\n"}) {
    write_file(dir / "wse.dat", std::string("a\nb\nNumValues 4\nc\n") + values);
    soltest::expect_stop([&] { sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat"); },
                         "Stopped in read_2DM.f90 NVERTT error", values[0] == '1' ? 3 : 6);
  }
}

TEST_F(Read2dmTest, NodalDatasetsWithNodesWithoutValues) {
  write_file(dir / "wse.dat", "DATASET\nOBJTYPE \"mesh2d\"\nND 4\nBEGSCL\nTS 5.0\n-999 -999\n-999\n");
  sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat");
  EXPECT_EQ(node_val, (std::vector<double>{5, -999, -999, -999}));
  EXPECT_EQ(cell_val, (std::vector<double>{5, 5}));
  write_file(dir / "wse.dat", "DATASET\nOBJTYPE \"mesh2d\"\nND 4\nBEGSCL\nTS -999 2.0\n-999 -999\n");
  sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat");
  EXPECT_EQ(cell_val, (std::vector<double>{2, -999}));

  write_file(dir / "wse.dat", "DATASET\nOBJTYPE \"mesh2d\"\nND 4\nBEGSCL\nTS 1 2 3\n");
  soltest::expect_stop([&] { sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat"); },
                       "Stopped in read_2DM.f90 NVERTT error", 3);
  write_file(dir / "wse.dat", "DATASET\nOBJTYPE \"mesh2d\"\nND 5\nBEGSCL\nTS 1 2 3 4\n");
  soltest::expect_stop([&] { sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "wse.dat"); },
                       "Number of nodal points in the WSE/WD file does not match NVERTT of the mesh! Stopped in "
                       "read_2DM.f90",
                       5);
}

TEST_F(Read2dmTest, FilesThatCannotBeOpened) {
  soltest::expect_stop([&] { sol::read_2dm(1, cell_val, node_val, lclvt1, lclvt2, cell_mat, mat, "none.2dm"); },
                       "\n *** ERROR: unable to open 2DM file named none.2dm");
  soltest::expect_stop([&] { sol::read_nodal_dataset(cell_val, node_val, lclvt1, lclvt2, "none.dat"); },
                       "\n *** ERROR: unable to open the WSE/WD file named = none.dat");
  EXPECT_EQ(screen.str(),
            "\n *** ERROR: unable to open 2DM file named none.2dm\n"
            "\n *** ERROR: unable to open the WSE/WD file named = none.dat\n");
  EXPECT_NE(summary().find(" *** ERROR: unable to open 2DM file named none.2dm"), std::string::npos);
}

}  // namespace
