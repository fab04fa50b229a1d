// The ZANGEOM readers (version line, first and second pass) and the ZANMAT material file:
// strings over several lines, both string kinds, the refusals of each pass, and the checks
// that keep ids inside the mesh.
#include <gtest/gtest.h>

#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// Two triangles on a unit square.
const std::string square = "ELEM 1 1 2 3\nELEM 2 1 3 4\nNODE 1 0 0 1\nNODE 2 1 0 2\nNODE 3 1 1 3\nNODE 4 0 1 4\n";
// Gives each cell material 1, so a test about geometry alone still has the material file that
// reading needs: without one the read stops, as the end of MaterialFileRefusals shows.
const std::string default_material = "DEFAULTMATERIAL 1\n";

struct ZangeomTest : MeshTest {
  // Both files must be on disk before read_mesh runs. Its input names only sq.zangeom; the
  // material file is found because it shares the stem sq, so the two names have to change
  // together.
  void read_zangeom(const std::string& geometry, const std::string& materials = default_material) {
    pretest::write_file(dir / "sq.zangeom", geometry);
    pretest::write_file(dir / "sq.zanmat", materials);
    read_mesh("METER\nsq.zangeom\n");
  }
};

TEST_F(ZangeomTest, StringsOverSeveralLinesAndBothKinds) {
  // The order of records is part of the test. String 2 comes before string 1, its ids run over
  // three lines with a blank one between, and BCSTRING counts as a nodestring. ELEM 3 follows the
  // strings, so a new record must close an open string and cells may come late.
  read_zangeom("ZANGEOM 30\n" + square +
               "MONITORSTRING 1 1 3\nNODESTRING 2 4\n1 2\n\n3\nBCSTRING 1 1 2\nELEM 3 2 3 4\nMONITORSTRING 2 2 4\n");
  EXPECT_EQ(msh.NCELLT, 3);
  EXPECT_EQ(msh.NCLVT, 9);
  // Entry 0 is unused. The vertices of cell i are entries LCLVT1[i] + 1 to LCLVT1[i + 1] of
  // LCLVT2, so cell 3 has entries 7 to 9 and the last offset equals NCLVT.
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 3, 6, 9}));
  EXPECT_DOUBLE_EQ(msh.ELEV[3], 3.0);
  EXPECT_EQ(msh.Nbound, 2);
  // Ids keep their file order, 4 1 2 3, across the line breaks; entry 0 is padding, which is why
  // the count checked next is 4 and not 5.
  EXPECT_EQ(msh.nodesInString[2], (std::vector<int>{0, 4, 1, 2, 3}));
  EXPECT_EQ(msh.numNodesInString[2], 4);
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(msh.n_monitor_lines, 2);
  EXPECT_EQ(msh.nodesInStringM[1], (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(msh.nodesInStringM[2], (std::vector<int>{0, 2, 4}));
  // Reading this format leaves the faces and boundary faces uncounted; the strings are held only
  // as node lists at this point.
  EXPECT_EQ(msh.NFACET, 0);
  EXPECT_EQ(msh.NBDF, 0);
  EXPECT_TRUE(shown("         3         4        10         2         2\n"));
}

// A cell given clockwise is turned round its first vertex, as the 2DM reader turns it.
TEST_F(ZangeomTest, CellsGivenClockwiseAreTurned) {
  std::string geometry = square;
  // The 12 is the length of the text replaced. Vertices 1 (0,0), 4 (0,1), 3 (1,1) give twice the
  // area as 0*1 - 1*1 = -1, hence clockwise. Turning keeps vertex 1 first and swaps the other two,
  // which gives back 1 3 4.
  geometry.replace(geometry.find("ELEM 2 1 3 4"), 12, "ELEM 2 1 4 3");
  read_zangeom("ZANGEOM 30\n" + geometry + "NODESTRING 1 1 2\n");
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 3, 1, 3, 4}));
  EXPECT_TRUE(shown(" *** 1 of the 2 cells in the ZANGEOM mesh file are given clockwise; they are turned "
                    "counter-clockwise\n"));
}

TEST_F(ZangeomTest, VersionLine) {
  const struct {
    std::string header;
    std::string outcome;  // stop message, or "" when the mesh is read
    long code;
    bool warning;
  } cases[] = {
      {"ZANGEOM 30\n", "", 0, false},
      {"ZANGEOM\n", "", 0, true},
      {"zangeom 31 x\n", "", 0, false},
      {"ZANGEOM 31\n", "Stopped in intera ZANGEOM version type", 31, false},
      {"ZANGEOM 3.0\n", "Invalid ZAN version number!", 1, false},
  };
  // gtest runs SetUp before the body and TearDown after it, so with these calls each runs twice in
  // a row at the ends of the loop. The fixture has to bear that; in return every case starts
  // afresh.
  for (const auto& c : cases) {
    SetUp();
    if (c.outcome.empty()) {
      read_zangeom(c.header + square + "NODESTRING 1 1 2\n");
      // Holds for all three accepted headers: a bare ZANGEOM is read as 30 with a warning, and in
      // "zangeom 31 x" the third word keeps 31 from being taken as the version.
      EXPECT_EQ(msh.mesh_version, 30) << c.header;
    } else {
      const zan::Stop stop = stop_of([&] { read_zangeom(c.header + square + "NODESTRING 1 1 2\n"); });
      // One side is a std::string, so the text is compared and not the pointers. The whole message
      // must match.
      EXPECT_EQ(stop.what(), c.outcome) << c.header;
      EXPECT_EQ(stop.code, c.code) << c.header;
    }
    // Compared with the flag rather than just expected, so a warning that appears for a good or a
    // refused header also fails.
    EXPECT_EQ(shown("*** Warning: Is the mesh file in ZANGEOM format?"), c.warning) << c.header;
    TearDown();
  }
}

TEST_F(ZangeomTest, Refusals) {
  // Each entry is input, message and stop code. The code often carries the offending number, such
  // as id 501 or vertex 5, while a word that is no number gives 1. The strings of five ids are too
  // long for a mesh of four vertices; four ids pass in the next test.
  expect_stops(
      {
          {"MESH 30\n" + square + "NODESTRING 1 1 2\n", "The file may not be an ZANGEOM file!", 1},
          {"ZANGEOM 30\nELEM 2 1 2 3\n", "Element ID is not consecutive in rd_zan_v3_0!", 1},
          {"ZANGEOM 30\nNODE 1 0 0\n", "Stopped in rd_zan_v3_0 NODE", 4},
          {"ZANGEOM 30\nNODE 2 0 0 0\n", "Stopped in rd_zan_v3_0 NODE", 1},
          {"ZANGEOM 30\nELEM 1 1 2\n",
           "Stopped in rd_zan_v3_0 ELEM: a cell needs 3 vertices or more (line 2 of sq.zangeom)", 2},
          {"ZANGEOM 30\n" + square, "No nodestring boundaires are defined in the ZANGEOM mesh file!", 1},
          {"ZANGEOM 30\nNODESTRING 1 1 2\n", "Zero N_cell or N_node or N_bdf is detected! n_cell=", 0},
          {"ZANGEOM 30\n" + square + "NODESTRING 1\n", "Zero N_cell or N_node or N_bdf is detected! n_cell=", 2},
          {"ZANGEOM 30\n" + square + "NODESTRING 501 1 2\n",
           "Node String ID should be between 1 and MAXBOD in rd_zan_geom", 501},
          {"ZANGEOM 30\n" + square + "MONITORSTRING 0 1 2\nNODESTRING 1 1 2\n",
           "Node String ID should be between 1 and MAXBOD in rd_zan_geom", 0},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nMONITORSTRING 0 1 2\n",
           "NodeString ID should be between 1 and 100 in rd_zan_geom", 0},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nNODESTRING 3 2 3\n",
           "Node String ID in ZANGEOM file is not consecutive starting from 1! rd_zan_geom", 3},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nMONITORSTRING 2 2 3\n",
           "Monitor ID in ZANGEOM file is not consecutive starting from 1! rd_zan_geom", 2},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2 3 4 1\n", "Array exceeded in rd_zan_geom numNodesInString", 5},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nMONITORSTRING 1 1 2 3 4 1\n",
           "Array exceeded in rd_zan_geom numNodesInStringM", 5},
          // ids outside the mesh and a string id given twice
          {"ZANGEOM 30\nELEM 1 1 2 5\n" + square.substr(13) + "NODESTRING 1 1 2\n",
           "Stopped in rd_zan_geom: vertex id 5 is not a vertex of the mesh (1 to 4) (line 2 of sq.zangeom)", 5},
          // words that are no number of their kind
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\n3 x\n",
           "Stopped in rd_zan_geom: \"x\" is not an integer (line 9 of sq.zangeom)", 1},
          {"ZANGEOM 30\n" + square + "NODESTRING one 1 2\n",
           "Stopped in rd_zan_geom: \"one\" is not an integer (line 8 of sq.zangeom)", 1},
          {"ZANGEOM 30\nELEM 1 1 2 3\nELEM 2. 1 3 4\n",
           "Stopped in rd_zan_v3_0: \"2.\" is not an integer (line 3 of sq.zangeom)", 1},
          {"ZANGEOM 30\n" + square.substr(0, square.size() - 13) + "NODE 4 0 1 1.5x\nNODESTRING 1 1 2\n",
           "Stopped in rd_zan_geom: \"1.5x\" is not a finite number (line 7 of sq.zangeom)", 1},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nBCSTRING 1 2 3\n",
           "Stopped in rd_zan_geom: nodestring id 1 is given twice (line 9 of sq.zangeom)", 1},
          // a string record without node ids, closed by the next record or by the end of the file
          {"ZANGEOM 30\n" + square + "NODESTRING 1\nNODESTRING 2 1 2\n",
           "Stopped in rd_zan_geom: nodestring 1 has no node ids (line 8 of sq.zangeom)", 1},
          {"ZANGEOM 30\n" + square + "NODESTRING 1 1 2\nMONITORSTRING 1\n",
           "Stopped in rd_zan_geom: monitor line 1 has no node ids (line 9 of sq.zangeom)", 1},
          {"ZANGEOM 30\n" + square + "MONITORSTRING 1\nNODE 5 2 2 0\nNODESTRING 1 1 2\n",
           "Stopped in rd_zan_geom: monitor line 1 has no node ids (line 8 of sq.zangeom)", 1},
      },
      [&](const std::string& input) { read_zangeom(input); });
}

// The string names nodes that are defined only further down, so ids can't be judged as they are
// met. A monitor line is enough to pass without any nodestring, whereas square alone is refused.
TEST_F(ZangeomTest, StringsBeforeTheirNodesAndMonitorLinesAlone) {
  read_zangeom("ZANGEOM 30\nMONITORSTRING 1 4 3 2 1\n" + square);
  EXPECT_EQ(msh.Nbound, 0);
  EXPECT_EQ(msh.n_monitor_lines, 1);
  EXPECT_EQ(msh.nodesInStringM[1], (std::vector<int>{0, 4, 3, 2, 1}));
  EXPECT_TRUE(shown(" ==> Number of User Boundaries & Number of Monitor Lines =      0     1\n"));
}

// Cards act in file order: a MATERIAL card overrides the default for its cells, but a
// DEFAULTMATERIAL after it resets every cell, giving 5 5. A cell no card reaches keeps 0, and a
// MATERIAL card without cell ids is accepted, unlike an empty string in the geometry.
TEST_F(ZangeomTest, MaterialFiles) {
  const std::string two_cells = "ZANGEOM 30\n" + square + "NODESTRING 1 1 2\n";
  const struct {
    std::string materials;
    std::vector<int> cells;
    // One less than the count on the NMATERIALS or NSEDMATERIALS card (4 gives 3, 3 gives 2), and
    // 1 when there is no such card. The ids in use don't raise it: material 5 still leaves 1.
    int largest;
  } cases[] = {
      {"ZANMAT\nNMATERIALS 4\nDEFAULTMATERIAL 1\nMATERIAL 3 2\n", {0, 1, 3}, 3},
      {"MATERIAL 2 1\n2\n", {0, 2, 2}, 1},  // a continuation line; no NMATERIALS card
      {"MATERIAL 2 2\nDEFAULTMATERIAL 5\n", {0, 5, 5}, 1},
      {"MATERIAL 2 1\nMATERIAL 4\n", {0, 2, 0}, 1},
      {"ZANSEDMAT\nNSEDMATERIALS 3\nSEDMATNAME 1 sand\nSEDMATERIAL 2 2 1\n", {0, 2, 2}, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    read_zangeom(two_cells, c.materials);
    EXPECT_EQ(msh.CELL_TYPE, c.cells) << c.materials;
    EXPECT_EQ(msh.max_mat_id, c.largest) << c.materials;
    TearDown();
  }
}

// The geometry stays good, so each stop comes from the material file and the line numbers count
// within sq.zanmat. The count -2147483648 is the lowest 32-bit int: taking one from it would
// overflow, so it has to be refused first. Material -1000000 is the first id past the lower bound.
TEST_F(ZangeomTest, MaterialFileRefusals) {
  const std::string two_cells = "ZANGEOM 30\n" + square + "NODESTRING 1 1 2\n";
  expect_stops(
      {
          {"MATERIAL 2 1 3\n",
           "Stopped in rd_zanmat: cell id 3 is not a cell of the mesh (1 to 2) (line 1 of sq.zanmat)", 3},
          {"DEFAULTMATERIAL 1\nMATERIAL 2 x\n", "Stopped in rd_zanmat: \"x\" is not an integer (line 2 of sq.zanmat)", 1},
          {"DEFAULTMATERIAL 1x\n", "Stopped in rd_zanmat: \"1x\" is not an integer (line 1 of sq.zanmat)", 1},
          {"ZANMAT\n1 2\n", "Stopped in rd_zanmat: cell ids before any MATERIAL card (line 2 of sq.zanmat)", 1},
          {"ZANMAT\nNMATERIALS -2147483648\n",
           "Stopped in rd_zanmat: the number of materials -2147483648 is not 1 or more (line 2 of sq.zanmat)",
           -2147483648},
          {"NSEDMATERIALS three\n", "Stopped in rd_zanmat: \"three\" is not an integer (line 1 of sq.zanmat)", 1},
          {"ZANMAT\nDEFAULTMATERIAL -9999999\n",
           "Stopped in rd_zanmat: material id -9999999 is below -999999 (line 2 of sq.zanmat)", -9999999},
          {"DEFAULTMATERIAL 1\nMATERIAL -1000000 2\n",
           "Stopped in rd_zanmat: material id -1000000 is below -999999 (line 2 of sq.zanmat)", -1000000},
      },
      [&](const std::string& input) { read_zangeom(two_cells, input); });

  // Writes the geometry by hand because read_zangeom would create the material file too. No
  // TearDown is needed here, as gtest runs it after the body.
  SetUp();
  pretest::write_file(dir / "sq.zangeom", two_cells);
  EXPECT_STREQ(stop_of([&] { read_mesh("METER\nsq.zangeom ZANGEOM\n"); }).what(),
               "Unable to open _ZANMAT.dat file; file is missing?");
}

}  // namespace
