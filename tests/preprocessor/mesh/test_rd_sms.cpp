// The 2DM readers: layout check, the two first passes with their refusals, the second pass
// (vertices, cells, materials, nodestrings in every form mesh editors write them), and the
// checks that keep a bad file from writing outside the mesh arrays.
#include <gtest/gtest.h>

#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

struct SmsTest : MeshTest {
  // Reads `text` as the 2DM file mesh.2dm through the mesh section.
  void read_2dm(const std::string& text) {
    pretest::write_file(dir / "mesh.2dm", text);
    // No format word follows the file name here, unlike the GENERIC, RASTER and ZAN meshes, and
    // the file goes to the 2DM readers.
    read_mesh("METER\nmesh.2dm\n");
  }
};

// Two triangles and a quadrilateral on a strip, with one nodestring along the bottom.
const std::string strip_cells =
    "E3T 1 1 2 5 1\n"
    "E3T 2 2 6 5 1\n"
    "E4Q 3 2 3 4 6 2\n";
const std::string strip_nodes =
    "ND 1 0 0 1.0\n"
    "ND 2 1 0 2.0\n"
    "ND 3 2 0 3.0\n"
    "ND 4 2 1 4.0\n"
    "ND 5 0 1 5.0\n"
    "ND 6 1 1 6.0\n";

// The late MESHNAME card is in each of the files, so the third case shows that a layout-11 card
// behind the elements does not change the layout. The value 101 stands for layout 10.1.
TEST_F(SmsTest, LayoutIsElevenOnlyWhenItsCardsComeBeforeTheElements) {
  const struct {
    std::string head;
    int layout;
  } cases[] = {
      {"MESH2D\nNUM_MATERIALS_PER_ELEM 1\n", 11},
      {"MESH2D\nMESHNAME \"reach\"\n", 11},
      {"MESH2D\n", 101},
  };
  for (const auto& c : cases) {
    SetUp();
    read_2dm(c.head + strip_cells + "MESHNAME late\n" + strip_nodes + "NS 1 2 -3\n");
    EXPECT_EQ(msh.mesh_version, c.layout) << c.head;
    TearDown();
  }
}

TEST_F(SmsTest, SecondPassStoresVerticesCellsAndMaterials) {
  read_2dm("MESH2D\n" + strip_cells + strip_nodes + "NS 1 2 -3\n");
  EXPECT_EQ(msh.NCELLT, 3);
  EXPECT_EQ(msh.NVERTT, 6);
  EXPECT_EQ(msh.NCLVT, 10);
  // Offsets grow by the vertex count of each cell, 3, 3 and 4, so the quadrilateral owns entries 7
  // to 10 of LCLVT2. Entry 0 of both lists is unused.
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 3, 6, 10}));
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 5, 2, 6, 5, 2, 3, 4, 6}));
  // The cell type is the last word of the element card, its material id; the largest of them
  // becomes max_mat_id.
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_EQ(msh.max_mat_id, 2);
  EXPECT_DOUBLE_EQ(msh.X[3], 2.0);
  EXPECT_DOUBLE_EQ(msh.Y[4], 1.0);
  EXPECT_DOUBLE_EQ(msh.ELEV[6], 6.0);
  // The face and boundary-row counts are still 0 after this reader, even though a nodestring was
  // read; the nodestring is kept as a list of nodes.
  EXPECT_EQ(msh.NFACET, 0);
  EXPECT_EQ(msh.NBDF, 0);
  EXPECT_EQ(msh.Nbound, 1);
  // The last figure counts the faces along the nodestrings, one fewer than the nodes of a string:
  // 1 2 -3 has three nodes and gives 2. A string of a single node gives 0, which FirstPassRefusals
  // expects to be refused.
  EXPECT_TRUE(shown(" *** Number_of_NodeStrings N_cell N_node N_bdf:\n         1         3         6         2\n"));
  EXPECT_TRUE(shown(" *** Maximum Material ID in 2DM mesh file =    2\n"));
  EXPECT_TRUE(shown("     Number is:      1\n"));
}

TEST_F(SmsTest, NodestringsInTheFormsMeshEditorsWrite) {
  const struct {
    // The strings are added behind the cells and vertices. A string may run over several NS cards,
    // and the negated node, not the end of the line, closes it.
    std::string head, strings;
    std::vector<std::vector<int>> nodes;  // by nodestring id
  } cases[] = {
      // layout 10.1: the string ends on the negated node; numbered in file order
      {"MESH2D\n", "NS 1 2\nNS 3 -4\nNS 5 -6\n", {{1, 2, 3, 4}, {5, 6}}},
      // layout 11: the id follows the negated node, here in reverse order
      {"MESH2D\nNUM_MATERIALS_PER_ELEM 1\n", "NS 1 2 -3 2\nNS 4 -5 1\n", {{4, 5}, {1, 2, 3}}},
      // a name after the negated node, quoted or not, with or without an id
      {"MESH2D\nNUM_MATERIALS_PER_ELEM 1\n", "NS 1 2 -4 \"one\"\nNS 6 5 -3 two\n", {{1, 2, 4}, {6, 5, 3}}},
      {"MESH2D\n", "NS 1 2 -4 inflow_boundary\nNS 6 5 -3 2 outflow\n", {{1, 2, 4}, {6, 5, 3}}},
      // a layout-11 file without ids (10.1-style strings after a MESHNAME card)
      {"MESH2D\nMESHNAME m\n", "NS 5 1 -2\nNS 3 -4\n", {{5, 1, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    SetUp();
    read_2dm(c.head + strip_cells + strip_nodes + c.strings);
    // A wrong count has to end the test here, because the loop below indexes the nodestring arrays
    // up to the expected number.
    ASSERT_EQ(msh.Nbound, static_cast<int>(c.nodes.size())) << c.strings;
    for (std::size_t s = 0; s < c.nodes.size(); ++s) {
      // Node lists have an unused entry 0 as well, so the expected list starts with 0 while
      // numNodesInString counts the nodes without it.
      std::vector<int> expected = {0};
      expected.insert(expected.end(), c.nodes[s].begin(), c.nodes[s].end());
      EXPECT_EQ(msh.numNodesInString[s + 1], static_cast<int>(c.nodes[s].size())) << c.strings;
      EXPECT_EQ(msh.nodesInString[s + 1], expected) << c.strings;
    }
    TearDown();
  }
}

TEST_F(SmsTest, FirstPassRefusals) {
  expect_stops(
      {
          {"\nMESH2D\n" + strip_cells, "The file is not be a 2DM file! Check your mesh file and try again.", 1},
          {"MESH2D\nE4Q 1 1 2 3\n" + strip_nodes, "Stopped in rd_sms_v10p1_1 E4Q: 5 words (line 2 of mesh.2dm)", 5},
          {"MESH2D\nE4Q 1 1 2 3 4 1 0 0 0 9\n", "Stopped in rd_sms_v10p1_1: 11 words (line 2 of mesh.2dm)", 4},
          {"MESH2D\nE3T 1 1 2\n", "Stopped in rd_sms_v10p1_1 E3T: 4 words (line 2 of mesh.2dm)", 4},
          {"MESH2D\nE3T 1 1 2 3 1 0 0 9\n", "Stopped in rd_sms_v10p1_1: 9 words (line 2 of mesh.2dm)", 3},
          {"MESH2D\nE3T 1 1 2 5 1\nE3T 3 2 6 5 1\n", "Element ID non-consecutive in rd_sms_v10p1_1", 1},
          {"MESH2D\nND 1 0 0 0\nND 3 1 0 0\n", "Stopped in rd_sms_v10p1_1 ND", 1},
          {"MESH2D\nND 1 0 0\n", "Stopped in rd_sms_v10p1_1 ND", 4},
          {"MESH2D\n" + strip_cells + strip_nodes, "No nodestring boundaires are defined in the 2DM mesh file!", 1},
          // a nodestring still open at the end of the file, named with the line it began on
          {"MESH2D\n" + strip_cells + strip_nodes + "NS 1 2\n",
           "Stopped in rd_sms_v10p1_1: nodestring 1 has no end node (a negated node id) before the end of the file "
           "(line 11 of mesh.2dm)",
           1},
          {"MESH2D\nMESHNAME m\n" + strip_cells + strip_nodes + "NS 1 -2 1\nNS 2 3\nNS 4 5\n// end\n",
           "Stopped in rd_sms_v11_1: nodestring 2 has no end node (a negated node id) before the end of the file "
           "(line 13 of mesh.2dm)",
           2},
          // words that are no number of their kind, named with the line
          {"MESH2D\nE3T 1x 1 2 5 1\n", "Stopped in rd_sms_v10p1_1: \"1x\" is not an integer (line 2 of mesh.2dm)", 1},
          {"MESH2D\nND 1.0 0 0 0\n", "Stopped in rd_sms_v10p1_1: \"1.0\" is not an integer (line 2 of mesh.2dm)", 1},
          {"MESH2D\n" + strip_cells + strip_nodes + "NS 1 x -3\n",
           "Stopped in rd_sms_v10p1_1: \"x\" is not an integer (line 11 of mesh.2dm)", 1},
          {"MESH2D\nNUM_MATERIALS_PER_ELEM one\n",
           "Stopped in rd_sms_v11_1: \"one\" is not an integer (line 2 of mesh.2dm)", 1},
          {"MESH2D\n" + strip_nodes + "NS 1 -2\n", "Zero N_cell or N_node or N_bdf is detected! n_cell=", 0},
          {"MESH2D\n" + strip_cells + strip_nodes + "NS -1\n",
           "Zero N_cell or N_node or N_bdf is detected! n_cell=", 3},
          {"MESH2D\nNUM_MATERIALS_PER_ELEM 0\n", "NUMBER_OF_MATERIALS_PER_ELEM is <1 in 2DM file!", 0},
          // the largest material count a file can give is compared without overflowing
          {"MESH2D\nNUM_MATERIALS_PER_ELEM 2147483647\nE4Q 1 1 2 3 4 1\n",
           "Mismatch in number of materials in E4Q & DEFINED (rd_sms_v11_1): 7 words (line 3 of mesh.2dm)", 7},
          {"MESH2D\nNUM_MATERIALS_PER_ELEM 2147483647\nE3T 1 1 2 3 1\n",
           "Mismatch in number of materials in E3t & DEFINED (rd_sms_v11_1): 6 words (line 3 of mesh.2dm)", 6},
          {"MESH2D\nNUM_MATERIALS_PER_ELEM 1\nE4Q 1 1 2 3 4\n",
           "Mismatch in number of materials in E4Q & DEFINED (rd_sms_v11_1): 6 words (line 3 of mesh.2dm)", 6},
          {"MESH2D\nNUM_MATERIALS_PER_ELEM 2\nE4Q 1 1 2 3 4 1 2 0 0 0 9\n",
           "Stopped in rd_sms_v11_1 QUA: 12 words (line 3 of mesh.2dm)", 4},
          {"MESH2D\nMESHNAME m\nE3T 1 1 2\n",
           "Mismatch in number of materials in E3t & DEFINED (rd_sms_v11_1): 4 words (line 3 of mesh.2dm)", 4},
          {"MESH2D\nMESHNAME m\nE3T 1 1 2 3 1 0 0 9\n", "Stopped in rd_sms_v11_1: 9 words (line 3 of mesh.2dm)", 3},
          {"MESH2D\nMESHNAME m\nE4Q 2 1 2 3 4 1\n", "Element ID is not consecutive in rd_sms_v11_1!", 1},
          {"MESH2D\nMESHNAME m\nE6T 1 1 2 3 4 5 6 1\n", "Stopped in rd_sms_v11_1", 68},
      },
      [&](const std::string& input) { read_2dm(input); });
}

TEST_F(SmsTest, CardsTooLongToReadWholeAreRefused) {
  std::string nodes;
  // Twenty rounds of two words make 40, and NS and -3 bring the card to 42 words in well under 400
  // characters. The second case has 6 words but more than 400 characters, so each limit is tested
  // without the other.
  for (int i = 0; i < 20; ++i) nodes += " 1 2";
  expect_stops({{"MESH2D\n" + strip_cells + strip_nodes + "NS" + nodes + " -3\n",
                 "Stopped in rd_sms_v10p1_1: more than 40 words or 400 characters (line 11 of mesh.2dm)", 2},
                {"MESH2D\nND 1 0 0 0" + std::string(400, ' ') + "7\n",
                 "Stopped in rd_sms_v10p1_1: more than 40 words or 400 characters (line 2 of mesh.2dm)", 2}},
               [&](const std::string& input) { read_2dm(input); });
}

// Quadratic element cards are refused as such; a linear card with more words than its
// material columns allow is refused naming its columns, not called quadratic.
TEST_F(SmsTest, QuadraticElementsAreRefusedWithTheirNotice) {
  // This mesh comes from the test data and holds six-node triangles; the stop carries code 68, the
  // same code the E6T card gets under layout 11 in FirstPassRefusals.
  const zan::Stop stop = stop_of([&] { read_mesh_file(meshtest::data_file("meshes/triangleE6T.2dm")); });
  EXPECT_STREQ(stop.what(), "Stopped in rd_sms_v10p1_1");
  EXPECT_EQ(stop.code, 68);
  EXPECT_TRUE(
      shown("\n\n*** Error Message:\n    Quadratic Element option is used in SMS but ZAN-2D uses Linear\n"
            "    Element. Go back to SMS, change from Quadratic to Linear with\n"
            "    Linear<->Quadratic under ELEMENT in the MESH Module. Then run ZAN-2D again\n"));

  // Each card is one word over its limit. With 3 materials an E3T card may have 1 name, 1 id, 3
  // nodes, 3 materials and 2 more words, 10 in all, and the third case has 11.
  const struct {
    std::string cards, notice;
  } linear[] = {
      {"NUM_MATERIALS_PER_ELEM 1\nE4Q 1 1 2 3 4 1 0 0 0 9\n",
       "    An E4Q card holds its id, 4 node ids and 1 material column(s), and at most 3 more words;\n"},
      {"E3T 1 1 2 3 1 0 0 9\n", "    An E3T card holds its id, 3 node ids and 1 material column(s), and at most 2 more words;\n"},
      {"NUM_MATERIALS_PER_ELEM 3\nE3T 1 1 2 3 1 2 3 0 0 9\n",
       "    An E3T card holds its id, 3 node ids and 3 material column(s), and at most 2 more words;\n"},
  };
  for (const auto& c : linear) {
    SetUp();
    // The returned stop is not looked at because this test is about the printed notice; the
    // messages and codes of such cards are checked in FirstPassRefusals.
    stop_of([&] { read_2dm("MESH2D\n" + c.cards); });
    EXPECT_TRUE(shown("*** ERROR STOP:\n" + c.notice +
                      "    check the material columns (NUM_MATERIALS_PER_ELEM) of the mesh file.\n"))
        << c.cards;
    // This relies on SetUp starting with empty output: the quadratic notice printed by the read
    // above would otherwise still be found.
    EXPECT_FALSE(shown("Quadratic")) << c.cards;
  }
}

TEST_F(SmsTest, SecondPassRefusals) {
  // The head is a complete layout-11 mesh, so the first pass accepts it and the nodestring ids,
  // which follow the negated node, are judged in the second pass.
  const std::string head = "MESH2D\nNUM_MATERIALS_PER_ELEM 1\n" + strip_cells + strip_nodes;
  // Ids 1 and 3 for two strings leave a gap, and the stop carries the id 3. The last string lists
  // 8 nodes in a mesh of 6 vertices and stops with code 7, at the first node beyond that number.
  expect_stops(
      {
          {"NS 1 -2 1\nNS 2 -3 3\n", "Node String ID in 2DM mesh file is not consecutive starting from 1! RD_SMS_2DM",
           3},
          {"NS 1 -2 501\n", "Node String ID should be between 1 and MAXBOD in rd_sms_2dm2", 501},
          {"NS 1 -2 0\n", "Node String ID should be between 1 and MAXBOD in rd_sms_2dm2", 0},
          {"NS 1 2 3 4 5 6 1 -2 1\n", "Array exceeded in rd_sms_2dm2 NBDP", 7},
      },
      [&](const std::string& input) { read_2dm(head + input); });
}

TEST_F(SmsTest, IdsOutsideTheMeshAndRepeatedNodestringsStopNamingTheLine) {
  const auto with_node = [](const std::string& node) {
    return "MESH2D\n" + strip_cells + strip_nodes.substr(0, strip_nodes.find("ND 6")) + node + "\nNS 1 -2\n";
  };
  // The first pass converts ids and nodestring words but leaves coordinates and materials to the
  // second, so these files get as far as rd_sms_2dm2. For node -2147483648 the positive id does
  // not fit a 32-bit int, and the message and code must still show 2147483648. The substr(14)
  // drops the first element card, 13 characters and its line end, which the case replaces with its
  // own.
  expect_stops(
      {
          // coordinates and materials that are no number of their kind
          {with_node("ND 6 1 1 9x.85"), "Stopped in rd_sms_2dm2: \"9x.85\" is not a finite number (line 10 of mesh.2dm)", 1},
          {with_node("ND 6 inf 1 6"), "Stopped in rd_sms_2dm2: \"inf\" is not a finite number (line 10 of mesh.2dm)", 1},
          {with_node("ND 6 1 3* 6"), "Stopped in rd_sms_2dm2: \"3*\" is not a finite number (line 10 of mesh.2dm)", 1},
          {with_node("ND 6 + 1 6"), "Stopped in rd_sms_2dm2: \"+\" is not a finite number (line 10 of mesh.2dm)", 1},
          {with_node("ND 6 1 1 1e400"), "Stopped in rd_sms_2dm2: \"1e400\" is not a finite number (line 10 of mesh.2dm)",
           1},
          {"MESH2D\nE3T 1 1 2 5 1x\n" + strip_cells.substr(14) + strip_nodes + "NS 1 -2\n",
           "Stopped in rd_sms_2dm2: \"1x\" is not an integer (line 2 of mesh.2dm)", 1},
          {"MESH2D\nE3T 1 1 2 7 1\nE3T 2 2 6 5 1\nE4Q 3 2 3 4 6 2\n" + strip_nodes + "NS 1 -2\n",
           "Stopped in rd_sms_2dm2: vertex id 7 is not a vertex of the mesh (1 to 6) (line 2 of mesh.2dm)", 7},
          {"MESH2D\n" + strip_cells + strip_nodes + "NS 1 0 -2\n",
           "Stopped in rd_sms_2dm2: vertex id 0 is not a vertex of the mesh (1 to 6) (line 11 of mesh.2dm)", 0},
          {"MESH2D\n" + strip_cells + strip_nodes + "NS 1 -2147483648\n",
           "Stopped in rd_sms_2dm2: vertex id 2147483648 is not a vertex of the mesh (1 to 6) (line 11 of mesh.2dm)",
           2147483648},
          {"MESH2D\n" + strip_cells + strip_nodes + "NS 1 -9\n",
           "Stopped in rd_sms_2dm2: vertex id 9 is not a vertex of the mesh (1 to 6) (line 11 of mesh.2dm)", 9},
          {"MESH2D\nMESHNAME m\n" + strip_cells + strip_nodes + "NS 1 -2 1\nNS 3 -4 1\n",
           "Stopped in rd_sms_2dm2: nodestring id 1 is given twice (line 13 of mesh.2dm)", 1},
          // a material too low for the 8 columns the case file gives it
          {"MESH2D\nE3T 1 1 2 5 1\nE3T 2 2 6 5 -1000000\nE4Q 3 2 3 4 6 2\n" + strip_nodes + "NS 1 -2\n",
           "Stopped in rd_sms_2dm2: material id -1000000 is below -999999 (line 3 of mesh.2dm)", -1000000},
      },
      [&](const std::string& input) { read_2dm(input); });
}

TEST_F(SmsTest, NodestringsBeforeVerticesBlankLinesAndEditorCards) {
  // Nodestrings first, blank and note lines after element and nodestring cards, and the
  // cards a mesh editor adds (one of them longer than 40 words) read as the plain file.
  std::string long_card = "BC_DISP_OPTS";
  // With its name the card has 46 words. The limit of 40 that stops NS cards must not stop a card
  // the reader passes over.
  for (int i = 0; i < 45; ++i) long_card += " 1";
  const std::string editor_cards =
      "BEGPARAMDEF\nGM \"Mesh\"\nMAT 1 \"gravel\"\nBC_DEF 1 2 \"inflow\"\n" + long_card + "\nENDPARAMDEF\n";
  // The string opens on one NS card, continues past a blank line and closes at -6 with id 1. It
  // names vertices whose ND cards come later, so a reader must not need the coordinates at that
  // point.
  read_2dm("MESH2D\nMESHNAME m\nNS 1 2 3\n\nNS 4 -6 1\nE3T 1 1 2 5 1\n\n! note\nE3T 2 2 6 5 1\nE4Q 3 2 3 4 6 2\n" +
           strip_nodes + editor_cards);
  EXPECT_EQ(msh.NCELLT, 3);
  EXPECT_EQ(msh.NVERTT, 6);
  EXPECT_EQ(msh.Nbound, 1);
  // The nodes of both NS cards are joined in file order, with the sign of the closing node removed
  // and the id 1 behind it left out.
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 1, 1, 2}));
}

}  // namespace
