// The mesh section: the unit and mesh-file questions, the routes of the format words, and
// real meshes written by other tools read end to end, with their faces and connectivity.
#include <gtest/gtest.h>

#include "common/conversions.hpp"
#include "preprocessor/driver/pkopre.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using meshtest::data_file;
using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// One triangle of material 1 and one nodestring from vertex 1 to vertex 2, whose last id is
// negated to end it. The SMS route needs both: it refuses a 2DM file without nodestrings, and the
// section refuses a mesh in which no cell is active. The text length also enters an expected
// message in FormatWordsChooseTheRoute.
const std::string small_2dm = "MESH2D\nE3T 1 1 2 3 1\nND 1 0 0 0\nND 2 1 0 0\nND 3 0 1 0\nNS 1 -2\n";

struct SecMeshTest : MeshTest {
  // Writes mesh.2dm anew, so the table tests that call SetUp before a case start from the same
  // small mesh.
  void SetUp() override {
    MeshTest::SetUp();
    pretest::write_file(dir / "mesh.2dm", small_2dm);
  }
  // The stop that the mesh section ends with, answered by `answers`.
  zan::Stop stop_after(const std::string& answers) {
    return stop_of([&] { read_mesh(answers); });
  }
};

// The first word picks the factor in any letter case, and three letters are enough for "met",
// while "ME" is refused in the next test. A second word, as in "FOOT 2", changes nothing. For the
// named units GSCALE is the number of units in a metre; the number after the word GSCALE is stored
// as it is given, 0.3048 here.
TEST_F(SecMeshTest, MeshUnits) {
  const struct {
    std::string answer;
    double gscale;
  } cases[] = {
      {"feet", zan::feet_per_metre},
      {"Foot", zan::feet_per_metre},
      {"FOOT 2", zan::feet_per_metre},
      {"METRE", 1.0},
      {"met", 1.0},
      {"INCH", zan::inches_per_metre},
      {"mm", zan::millimetres_per_metre},
      {"MILE", zan::miles_per_metre},
      {"km", zan::kilometres_per_metre},
      {"GSCALE 0.3048", 0.3048},
  };
  for (const auto& c : cases) {
    // googletest runs SetUp and TearDown once round the whole test body, so the loop calls them by
    // hand for each case. The first case therefore sees two SetUps in a row and the last one two
    // TearDowns, which the fixture must bear.
    SetUp();
    read_mesh(c.answer + "\nmesh.2dm\n");
    EXPECT_DOUBLE_EQ(pd.GSCALE, c.gscale) << c.answer;
    // rfind with position 0 can match only at the start, so this asks whether the echo begins with
    // the question and then the answer in the user's own spelling: "Foot" stays "Foot".
    EXPECT_EQ(echo().rfind("// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\n" + c.answer + "\n", 0), 0u) << c.answer;
    TearDown();
  }
}

// Kind answer marks a wrong reply that can be put again: GSCALE 0 stops the run here and is asked
// again in the keyboard test below. A GSCALE value that is no number is fatal instead. An empty
// line counts as a missing entry; it is not skipped in favour of the line after it.
TEST_F(SecMeshTest, WrongUnitAnswers) {
  const struct {
    std::string answer, message;
    zan::Stop::Kind kind;
  } cases[] = {
      {"ME", "Wrong input! choose: FOOT METER INCH MM MILE KM", zan::Stop::answer},
      {"FEETS", "Wrong input! choose: FOOT METER INCH MM MILE KM", zan::Stop::answer},
      {"", "entry for FOOT METER INCH MM MILE KM GSCALE r is needed!", zan::Stop::answer},
      {"GSCALE", "entry for FOOT METER INCH MM MILE KM GSCALE r is needed!", zan::Stop::answer},
      {"GSCALE 1 2", "entry for FOOT METER INCH MM MILE KM GSCALE r is needed!", zan::Stop::answer},
      {"GSCALE 0", "GSCALE r must be above zero!", zan::Stop::answer},
      {"GSCALE -3.28", "GSCALE r must be above zero!", zan::Stop::answer},
      {"GSCALE x", "Wrong entry for ,GSCALE r, option!", zan::Stop::fatal},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_after(c.answer + "\nmesh.2dm\n");
    EXPECT_EQ(stop.what(), c.message) << c.answer;
    EXPECT_EQ(stop.kind, c.kind) << c.answer;
    TearDown();
  }
}

TEST_F(SecMeshTest, KeyboardAnswersAreAskedAgainAndEchoedOnceAccepted) {
  pd.MODE_TYPE = 2;
  // This test calls sec_mesh itself instead of going through read_mesh, so it has to open the echo
  // unit first.
  ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "case_SOF.dat", zan::FileStatus::unknown));
  type("GSCALE 0\nfeet\nmesh.2dm SMS-TABSX\nmesh.2dm\n");
  pre::sec_mesh(wb);
  EXPECT_NE(screen.str().find(" *** GSCALE r must be above zero!      Try Again!"), std::string::npos);
  EXPECT_NE(screen.str().find(" *** Wrong Mesh Format      Try Again!"), std::string::npos);
  // The refused replies, GSCALE 0 and SMS-TABSX, leave no trace in the echo, so it can serve as a
  // script of good answers. The last reply gave no format: SMS is filled in, padded with blanks to
  // ten characters.
  EXPECT_EQ(echo(),
            "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nfeet\n"
            "// Mesh FILE_NAME and FORMAT(SMS...)\nmesh.2dm SMS       \n");
}

TEST_F(SecMeshTest, FormatWordsChooseTheRoute) {
  pretest::write_file(dir / "quads.2dm",
                      "MESH2D\nE4Q 1 1 2 3 4 1\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nNS 1 -2\n");
  // The ZAN message follows from the bytes of small_2dm: the letters MESH, read as a little-endian
  // integer, give the record size 1213416781, and the 62 bytes of text less those four leave 58.
  // An edit to small_2dm changes this row. The names of 300 and 301 letters stand on both sides of
  // the length limit: the first gets as far as the search for the file, the second does not.
  const struct {
    std::string answer, outcome;  // outcome: the stop message, "read", or "blocks" (turned into blocks)
  } cases[] = {
      {"mesh.2dm", "read"},
      {"mesh.2dm SMS", "read"},
      {"mesh.2dm sms-2d", "read"},
      {"mesh.2dm SMSXYZ", "read"},
      // the other formats' readers refuse a 2DM file, each with its own message
      {"mesh.2dm SMS-TAB", "GEO file does not exist in rd_sms_tabs1: mesh.2dm.GEO"},
      {"missing SMS-TABS", "GEO file does not exist in rd_sms_tabs1: missing.GEO"},
      {"mesh.2dm rast", "Error in reading RASTER mesh file: \"MESH2D\" is not an integer (line 1 of mesh.2dm)"},
      {"mesh.2dm PLOT3D", "Stopped in rd_plot3d1: \"MESH2D\" is not an integer (line 1 of mesh.2dm)"},
      {"mesh.2dm ZAN",
       "Stopped in rd_pko1: record of 1213416781 bytes is cut short after 58 bytes (record 1, the sizes of mesh.2dm)"},
      {"mesh.2dm zanm", "The file may not be a ZANM mesh file!"},
      {"mesh.2dm GENE", "Stopped in rd_generic1: \"MESH2D\" is not an integer (line 1 of mesh.2dm)"},
      {"quads.2dm STR-SMS", "blocks"},
      {"mesh.2dm STR-SMS", "Stopped in sec_mesh STR-SMS: a cell is not a quadrilateral; cell"},
      {"mesh.2dm ZANGEO", "Wrong Mesh Format"},
      {"mesh.2dm SMS extra", "2 entires are needed: Filename Format; try again!"},
      {"missing.2dm", "Mesh File does not Exist intera"},
      {std::string(300, 'n'), "Mesh File does not Exist intera"},
      {std::string(301, 'n'), " *** FileName too long! up to 300 characters allowed."},
  };
  for (const auto& c : cases) {
    SetUp();
    pretest::write_file(dir / "quads.2dm",
                        "MESH2D\nE4Q 1 1 2 3 4 1\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nNS 1 -2\n");
    if (c.outcome == "read" || c.outcome == "blocks") {
      read_mesh("METER\n" + c.answer + "\n");
      // IGFORM tells the two routes apart: 4 for a mesh with nodestrings, -1 for structured
      // blocks. Both files hold a single cell, so the count below is the same for either.
      EXPECT_EQ(pd.IGFORM, c.outcome == "read" ? 4 : -1) << c.answer;
      EXPECT_EQ(msh.NCELLT, 1) << c.answer;
    } else {
      EXPECT_EQ(stop_after("METER\n" + c.answer + "\n").what(), c.outcome) << c.answer.substr(0, 40);
    }
    TearDown();
  }
}

// A mesh whose cells are all inactive (material 0 or below, as some mesh tools write every
// cell) can carry no flow, whatever its format; one active cell is enough.
TEST_F(SecMeshTest, MeshesWithoutAnActiveCellAreRefused) {
  // The nodestring is there so that the material ids alone decide each case; without it the SMS
  // reader would refuse the file first. The cells are appended after it, as the order of the
  // records is free.
  const std::string square_2dm = "MESH2D\nND 1 0 0 0\nND 2 1 0 0\nND 3 1 1 0\nND 4 0 1 0\nNS 1 -2\n";
  // ZANM material ids are stored one higher than written: -1 becomes 0, inactive, and 0 becomes 1,
  // active. That is why a 0 makes the ZANM mesh pass below, while the same 0 leaves a 2DM cell
  // inactive.
  const std::string square_zanm = "ZAN-MESH\nVERTEX 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\nLINE 1\nLN 0 2\n0 1\n";
  // In the GE records below the material follows four pairs of numbers, the fourth pair being 0 0
  // for a triangle. The accepted case differs from the refused one only there, with a 2 in its
  // first cell.
  const std::string square_geo = "GNN 1 0 0 0\nGNN 2 1 0 0\nGNN 3 1 1 0\nGNN 4 0 1 0\n";
  const struct {
    std::string file, text, format;
    bool refused;
  } cases[] = {
      {"m.2dm", square_2dm + "E3T 1 1 2 3 0\nE3T 2 1 3 4 0\n", "SMS", true},
      {"m.2dm", square_2dm + "E3T 1 1 2 3 -3\nE3T 2 1 3 4 0\n", "SMS", true},
      {"m.2dm", square_2dm + "E3T 1 1 2 3 0\nE3T 2 1 3 4 1\n", "SMS", false},
      {"m.zanm", square_zanm + "CELL 2\n3 0 1 2 -1\n3 0 2 3 -1\n", "ZANM", true},
      {"m.zanm", square_zanm + "CELL 2\n3 0 1 2 -1\n3 0 2 3 0\n", "ZANM", false},
      {"m", "GE 1 1 0 2 0 3 0 0 0 0 0\nGE 2 1 0 3 0 4 0 0 0 0 0\n" + square_geo, "SMS-TABS", true},
      {"m", "GE 1 1 0 2 0 3 0 0 0 2 0\nGE 2 1 0 3 0 4 0 0 0 0 0\n" + square_geo, "SMS-TABS", false},
  };
  for (const auto& c : cases) {
    SetUp();
    // SMS-TABS takes a bare name and adds the endings itself, so the answer "m" stands for m.GEO.
    // The m.BC written next holds a line through vertices 1 and 2, the same edge that the NS and
    // LN records give.
    pretest::write_file(dir / (c.format == "SMS-TABS" ? c.file + ".GEO" : c.file), c.text);
    pretest::write_file(dir / "m.BC", "GCL 1 1 2 -1\n");
    const std::string answers = "METER\n" + c.file + " " + c.format + "\n";
    if (c.refused) {
      const zan::Stop stop = stop_after(answers);
      EXPECT_EQ(stop.what(), std::string("Stopped in sec_mesh: every cell of the mesh is inactive (material id 0 or "
                                         "below), so no water can flow; give the cells where water flows material "
                                         "ids of 1 or more"))
          << c.text;
      EXPECT_EQ(stop.code, 0);
    } else {
      read_mesh(answers);
      EXPECT_EQ(msh.NCELLT, 2) << c.text;
    }
    TearDown();
  }
}

TEST_F(SecMeshTest, EchoAndMarksAfterTheSection) {
  read_mesh("METER\nmesh.2dm sms-2dm\n");
  EXPECT_EQ(echo(),
            "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
            "// Mesh FILE_NAME and FORMAT(SMS...)\nmesh.2dm sms-2dm   \n");
  EXPECT_EQ(pd.hydro_file, "mesh.2dm");
  EXPECT_EQ(msh.mesh_format_word, "sms-2dm");
  EXPECT_EQ(msh.NBLOCK, 1);
  // Entry 0 is a filler, as cells count from 1; the one cell starts in zone 1.
  EXPECT_EQ(msh.cell_init, (std::vector<int>{0, 1}));
  EXPECT_EQ(msh.face_bdf, (std::vector<int>{0}));  // the faces of a nodestring mesh come with its boundaries
  EXPECT_EQ(msh.Lfcvt1.size(), 5u);                // room for every cell side to be a face
}

TEST_F(SecMeshTest, FullModeTakesTheUnitFromTheMeshFileAndRefuses2dm) {
  pd.MODE_TYPE = 3;
  pretest::write_file(dir / "run.dododude", "GRID mesh.2dm\n");
  // The unit card is put in front of the mesh text, because in this mode the unit comes from the
  // mesh file and not from an answer.
  pretest::write_file(dir / "mesh.2dm", "GRIDUNIT FEET\n" + small_2dm);
  ASSERT_TRUE(zan::unit_open(pre::unit_script, dir / "run.dododude", zan::FileStatus::old));
  ASSERT_TRUE(zan::unit_open(pre::unit_echo, dir / "case_SOF.dat", zan::FileStatus::unknown));
  pd.unit_in = pre::unit_script;
  pd.hydro_file = "mesh.2dm";
  const zan::Stop stop = stop_of([&] { pre::sec_mesh(wb); });
  // The refusal comes after the unit has been read, so GSCALE is already set when the run stops.
  // The stop code equals the mode chosen above.
  EXPECT_STREQ(stop.what(), "Stopped in intera MODE_TYPE");
  EXPECT_EQ(stop.code, 3);
  EXPECT_DOUBLE_EQ(pd.GSCALE, zan::feet_per_metre);

  // SetUp puts back the mesh.2dm without a GRIDUNIT card, so the missing card is now what stops
  // the section, ahead of the refusal of the format.
  SetUp();
  pd.MODE_TYPE = 3;
  pd.hydro_file = "mesh.2dm";
  EXPECT_STREQ(stop_of([&] { pre::sec_mesh(wb); }).what(), "Card GRIDUNIT is missing in the mesh file mesh.2dm");
}

// Real meshes of other tools, and variants of them: each reads with its counts and gets
// faces and connectivity (boundary faces along the given nodestrings), or is refused.
TEST_F(SecMeshTest, RealMeshesReadAndConnectOrAreRefused) {
  const std::string no_nodestrings = "No nodestring boundaires are defined in the 2DM mesh file!";
  const std::string inactive =
      "Stopped in sec_mesh: every cell of the mesh is inactive (material id 0 or below), so no water can flow; give "
      "the cells where water flows material ids of 1 or more";
  // Corners are the vertices of all cells added up: 77 triangles give 231, a quadrilateral and a
  // triangle give 7. The rows with a refusal leave the loop before the counts are compared, so
  // their zeros say nothing about the mesh. boundary_strings names the nodestrings that become
  // boundary faces; river_reach has three and uses two.
  const struct {
    std::string file, format;
    int vertices, cells, corners, nodestrings, faces;
    std::vector<int> boundary_strings;
    std::string refusal;
    long code;
  } cases[] = {
      {"mesh-fixtures/SimpleChannel_active.2dm", "SMS", 54, 77, 231, 2, 130, {1, 2}, "", 0},
      {"meshes/SimpleGeometry.2dm", "SMS", 9, 9, 27, 2, 17, {1, 2}, "", 0},
      {"meshes/3Slopes_Counter.2dm", "SMS", 11261, 21030, 63090, 2, 32290, {1, 2}, "", 0},
      {"mesh-fixtures/quad_and_triangle_ns.2dm", "SMS", 5, 2, 7, 1, 6, {1}, "", 0},
      {"mesh-fixtures/multi_material_ns.2dm", "SMS", 11, 12, 36, 1, 22, {1}, "", 0},
      {"mesh-fixtures/channel.zangeom", "ZANGEOM", 54, 77, 231, 2, 130, {1, 2}, "", 0},
      {"../../examples/river_reach/input/river_reach.2dm", "SMS", 105, 160, 480, 3, 264, {1, 2}, "", 0},
      {"meshes/quad_and_triangle.2dm", "SMS", 0, 0, 0, 0, 0, {}, no_nodestrings, 1},
      {"meshes/multi_material.2dm", "SMS", 0, 0, 0, 0, 0, {}, no_nodestrings, 1},
      {"meshes/triangleE6T.2dm", "SMS", 0, 0, 0, 0, 0, {}, "Stopped in rd_sms_v10p1_1", 68},
      // every cell of the real mesh has material 0, as the tool that wrote it leaves them
      {"meshes/SimpleChannel.2dm", "SMS", 0, 0, 0, 0, 0, {}, inactive, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    if (!c.refusal.empty()) {
      const zan::Stop stop = stop_of([&] { read_mesh_file(data_file(c.file), c.format); });
      EXPECT_EQ(stop.what(), c.refusal) << c.file;
      EXPECT_EQ(stop.code, c.code) << c.file;
      // The early continue would skip the TearDown at the end of the loop, so it is called here
      // too.
      TearDown();
      continue;
    }
    read_mesh_file(data_file(c.file), c.format);
    EXPECT_EQ(msh.NVERTT, c.vertices) << c.file;
    EXPECT_EQ(msh.NCELLT, c.cells) << c.file;
    EXPECT_EQ(msh.NCLVT, c.corners) << c.file;
    EXPECT_EQ(msh.Nbound, c.nodestrings) << c.file;

    make_nodestring_faces(c.boundary_strings);
    // Taken before the connectivity is built, because that appends the remaining outer faces to
    // the boundary list and raises NBDF. The value marks where the appended ones begin.
    const int nodestring_faces = msh.NBDF;
    allocate_boundary_values();
    pre::mesh_lfcvt();
    pre::mesh_connectivity_pre();
    int outer = 0;
    // LFCCL holds the two cells of face jf at 2 jf - 1 and 2 jf. A face on the rim has no second
    // cell and names its only cell twice, which is how outer faces are counted.
    for (int jf = 1; jf <= msh.NFACET; ++jf) outer += msh.LFCCL[2 * jf - 1] == msh.LFCCL[2 * jf];
    EXPECT_EQ(msh.NFACET, c.faces) << c.file;
    // Euler's formula for a flat mesh in one piece: vertices less faces plus cells is 1, as in 54
    // - 130 + 77 for the simple channel. Each hole would lower the sum by one.
    EXPECT_EQ(msh.NVERTT - msh.NFACET + msh.NCELLT, 1) << c.file << ": one piece without holes";
    // Each inner face is a side of two cells and each outer face of one, so the cell sides add up
    // to twice the faces less the outer ones. For the quadrilateral and the triangle: 2 * 6 - 5 =
    // 7.
    EXPECT_EQ(msh.NCLVT, 2 * msh.NFACET - outer) << c.file;
    EXPECT_EQ(msh.NBDF, outer) << c.file;
    // The outer faces that lie on none of the chosen nodestrings carry the boundary id 0.
    for (int ib = nodestring_faces + 1; ib <= msh.NBDF; ++ib) EXPECT_EQ(msh.LBND[ib].BD_ID, 0) << c.file;
    TearDown();
  }
}

TEST_F(SecMeshTest, NodestringsOfTheRealMeshes) {
  read_mesh_file(data_file("mesh-fixtures/SimpleChannel_active.2dm"));
  EXPECT_EQ(msh.mesh_version, 101);
  // Entry 0 of a node list is a filler; the ids start at entry 1 and keep the order of the file.
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 1, 29, 31, 4}));
  EXPECT_EQ(msh.nodesInString[2], (std::vector<int>{0, 2, 52, 47, 3}));
  EXPECT_EQ(msh.max_mat_id, 1);

  SetUp();
  read_mesh_file(data_file("meshes/SimpleGeometry.2dm"));
  EXPECT_EQ(msh.mesh_version, 11);
  EXPECT_EQ(msh.nodesInString[2], (std::vector<int>{0, 6, 8, 9, 5}));
  EXPECT_EQ(msh.max_mat_id, 2);
  EXPECT_DOUBLE_EQ(msh.X[9], 343.484365);
  EXPECT_DOUBLE_EQ(msh.ELEV[9], -0.4);
}

TEST_F(SecMeshTest, ZangeomWithItsMaterialFile) {
  read_mesh_file(data_file("mesh-fixtures/channel.zangeom"), "zangeom");
  // The answer names only the ZANGEOM file; the material file is found beside it under the same
  // name with the ending .zanmat.
  EXPECT_EQ(pd.zanmat_file, data_file("mesh-fixtures/channel.zanmat"));
  EXPECT_EQ(msh.mesh_version, 30);
  // The same two nodestrings as in the 2DM form of this channel above. The monitor line is kept in
  // a list of its own and is not counted among the boundaries.
  EXPECT_EQ(msh.nodesInString[1], (std::vector<int>{0, 1, 29, 31, 4}));
  EXPECT_EQ(msh.nodesInString[2], (std::vector<int>{0, 2, 52, 47, 3}));
  EXPECT_EQ(msh.n_monitor_lines, 1);
  EXPECT_EQ(msh.nodesInStringM[1], (std::vector<int>{0, 2, 35, 36}));
  EXPECT_EQ(msh.max_mat_id, 2);
  // The material file gives cells 5 to 9 material 2 and leaves the other 72 cells with 1.
  for (int ic = 1; ic <= msh.NCELLT; ++ic) EXPECT_EQ(msh.CELL_TYPE[ic], ic >= 5 && ic <= 9 ? 2 : 1) << ic;
  const std::string shown = screen.str();
  EXPECT_NE(shown.find(" *** Mesh Info: N_cell N_node N_bdf Number_of_Boundaries Number_of_Monitor_Line:\n"
                       "        77        54        11         2         1\n"),
            std::string::npos);
  EXPECT_NE(shown.find(" ==> Number of User Boundaries & Number of Monitor Lines =      2     1\n"), std::string::npos);
  EXPECT_NE(shown.find(" *** Maximum Material ID in zanmath file =    2\n"), std::string::npos);
}

// The whole preprocessor on a script: general questions, the mesh, and on to the initial
// conditions, which the script does not answer.
TEST_F(SecMeshTest, ScriptRunsGetPastTheMeshSection) {
  const std::string general =
      "// description\n\"Channel test\"\n// run type\nFLOW\n// monitor points\n0\n"
      "// steady\nUNSTEADY\n// time\n0 5 24\n// turbulence\nKE\n// unit\nMETER\n";
  // Neither answer carries a format word, so the second case also shows that a ZANGEOM file is
  // recognised without one.
  const struct {
    std::string mesh_answer;
    int cells;
  } cases[] = {
      {"\"" + data_file("mesh-fixtures/SimpleChannel_active.2dm") + "\"", 77},
      {"\"" + data_file("mesh-fixtures/channel.zangeom") + "\"", 77},
  };
  for (const auto& c : cases) {
    SetUp();
    pretest::write_file(dir / "chan_SIF.dat", general + "// mesh\n" + c.mesh_answer + "\n");
    // The result 1 is expected, as the script ends right after the mesh answer. The checks below
    // make sure that it failed there and not earlier: the heading of the initial conditions has
    // been shown, and the complaint is about missing input.
    EXPECT_EQ(pre::pre_main(std::vector<std::string>{"chan"}), 1);
    EXPECT_NE(screen.str().find(" ==> INITIAL-FLOW-CONDITION-SETUP"), std::string::npos);
    EXPECT_NE(error.str().find("end of keyboard input"), std::string::npos) << error.str();
    EXPECT_EQ(msh.NCELLT, c.cells);
    const std::string sof = pretest::read_file(dir / "chan_SOF.dat");
    EXPECT_NE(sof.find("// Turbulence-Model\nKE\n// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
                       "// Mesh FILE_NAME and FORMAT(SMS...)\n"),
              std::string::npos);
    TearDown();
  }
}

TEST_F(SecMeshTest, ControlFileRunWithZangeomAndZanmat) {
  std::string mesh = pretest::read_file(data_file("mesh-fixtures/channel.zangeom"));
  // The card goes in after the first line, so the header of the file stays where the reader looks
  // for it.
  mesh.insert(mesh.find('\n') + 1, "GRIDUNIT FEET\n");  // the mesh file carries its own unit card
  pretest::write_file(dir / "chan.zangeom", mesh);
  // Copied under a name unlike that of the mesh, so it can be found only through the HYDROMAT
  // card. The maximum material id of 2 checked below comes from this file.
  fs::copy_file(data_file("mesh-fixtures/channel.zanmat"), dir / "materials.dat");
  pretest::write_file(dir / "run.dododude",
                      "CASE full\nDESCRIPTION \"front end run\"\nRUNTYPE FLOW\nMONITORPTFILE NONE\n"
                      "UNSTEADYOUTPUT UNSTEADY\nSIMTIME 0 5 24\nTURBULENCEMODEL KE\nGRID chan.zangeom\n"
                      "HYDROMAT materials.dat\n");
  // The first argument is the mode, the second the control file. The run gets through the mesh and
  // stops at the first card that the initial conditions need, hence the 1.
  EXPECT_EQ(pre::pre_main(std::vector<std::string>{"3", "run.dododude"}), 1);
  EXPECT_NE(error.str().find("Card INITCONDOPTION is missing in the control file"), std::string::npos) << error.str();
  EXPECT_DOUBLE_EQ(pd.GSCALE, zan::feet_per_metre);
  EXPECT_EQ(msh.NCELLT, 77);
  EXPECT_EQ(msh.max_mat_id, 2);
  // The echo is named after the CASE card. It records the unit taken from the mesh file and the
  // format ZANGEOM, although the GRID card gives a file name alone.
  EXPECT_NE(pretest::read_file(dir / "full_SOF.dat")
                .find("// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nFEET\n"
                      "// Mesh FILE_NAME and FORMAT(SMS...)\nchan.zangeom ZANGEOM   \n"),
            std::string::npos);
}

}  // namespace
