// The TABS readers: cells and vertices of the GEO file, continuity lines of the BC file in
// every form and the kinds their cards give, the levels kept for the boundary values, the
// faces and connectivity of the mesh section with the outer faces no line covers, and the
// refusals of both passes.
#include <gtest/gtest.h>

#include <cmath>

#include "preprocessor/mesh/rd_sms_tabs.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using pre::msh;
using pre::pd;

// Two triangles and a quadrilateral on a strip (as the 2DM tests' strip): vertices 1 (0,0),
// 2 (1,0), 3 (2,0), 4 (2,1), 5 (0,1), 6 (1,1); outer edges 1-2 2-3 3-4 4-6 6-5 5-1.
const std::string geometry =
    "// strip\nGE 1 1 0 2 0 5 0 0 0 5 0\nGE 2 2 0 6 0 5 0 0 0 5 0\nGE 3 2 0 3 0 4 0 6 0 7 0 0\n"
    "GNN 1 0 0 1.0\nGNN 2 1 0 2.0\nGNN 3 2 0 3.0\nGNN 4 2 1 4.0\nGNN 5 0 1 5.0\nGNN 6 1 1 6.0\n";

struct TabsTest : MeshTest {
  void read_tabs(const std::string& bc, const std::string& geo = geometry, const std::string& stem = "mesh") {
    pretest::write_file(dir / (stem + ".GEO"), geo);
    pretest::write_file(dir / (stem + ".BC"), bc);
    read_mesh("METER\n\"" + stem + "\" SMS-TABS\n");
  }
  // The rows of the boundary-face table as (code, face, cell, boundary id).
  static std::vector<std::vector<int>> rows() {
    std::vector<std::vector<int>> r;
    for (int ib = 1; ib <= msh.NBDF; ++ib) {
      const pre::BndRow& b = msh.LBND[ib];
      r.push_back({b.Itype, b.Iface, b.Icell, b.BD_ID});
    }
    return r;
  }
};

TEST_F(TabsTest, CellsAndVerticesOfTheGeometryFile) {
  read_tabs("GCL 1 1 2 -1\n", geometry, "my mesh");
  EXPECT_EQ(pd.IGFORM, 3);
  EXPECT_EQ(msh.NCELLT, 3);
  EXPECT_EQ(msh.NVERTT, 6);
  EXPECT_EQ(msh.NCLVT, 10);
  EXPECT_EQ(msh.LCLVT1, (std::vector<int>{0, 0, 3, 6, 10}));
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 5, 2, 6, 5, 2, 3, 4, 6}));
  EXPECT_EQ(msh.CELL_TYPE, (std::vector<int>{0, 5, 5, 7}));
  EXPECT_DOUBLE_EQ(msh.X[4], 2.0);
  EXPECT_DOUBLE_EQ(msh.ELEV[6], 6.0);
  EXPECT_TRUE(shown(" *** Number-of-Node-Strings Ncellt Nvertt Nbdf:\n         1         3         6         1\n"));
}

// A cell given clockwise is turned round its first vertex, as the 2DM reader turns it, and
// the screen says so; the row of the continuity line on its edge still names it.
TEST_F(TabsTest, CellsGivenClockwiseAreTurned) {
  std::string geo = geometry;
  geo.replace(geo.find("GE 1 1 0 2 0 5"), 14, "GE 1 1 0 5 0 2");
  read_tabs("GCL 1 1 2 -1\n", geo);
  EXPECT_EQ(msh.LCLVT2, (std::vector<int>{0, 1, 2, 5, 2, 6, 5, 2, 3, 4, 6}));
  EXPECT_TRUE(shown("\n *** 1 of the 3 cells in the TABS mesh file are given clockwise; they are turned "
                    "counter-clockwise\n"));
  ASSERT_GE(msh.NBDF, 1);
  EXPECT_EQ(msh.LBND[1].Icell, 1);
}

// Each continuity line's segments become faces 1.. with a row on the first cell holding both
// nodes; a card types the rows of the lines with its id read before it.
TEST_F(TabsTest, ContinuityLinesAndTheirCards) {
  const double nan = std::nan("");
  const struct {
    std::string bc;
    int lines;
    std::vector<std::vector<int>> rows;  // the rows the file gives
    std::vector<double> levels;          // BHL water surface of each of them
  } cases[] = {
      // over two lines, with a comment line between
      {"GCL 4 1 2\n// more\nGCL 3 4 -1\n", 1, {{-1, 1, 1, 4}, {-1, 2, 3, 4}, {-1, 3, 3, 4}}, {nan, nan, nan}},
      // a first line of only its id goes on with the next line
      {"GCL 5\nGCL 1 2 -1\n", 1, {{-1, 1, 1, 5}}, {nan}},
      // cards before and after their lines; BQL 0 SYMM, above 1e-10 EXIT-EX; BHL FIX-H at a level
      {"BQL 1 9\nGCL 1 1 2 -1\nGCL 2 4 6 5 -1\nBHL 1 10.5\nBQL 2 0\nGCL 3 3 4 -1\nbql 3 2.5e2\n",
       3,
       {{1, 1, 1, 1}, {3, 2, 3, 2}, {3, 3, 2, 2}, {2, 4, 3, 3}},
       {10.5, nan, nan, nan}},
      // lines that share an id share its cards, the last card winning; one node makes no face
      {"GCL 2 1 2 -1\nGCL 2 2 3 -1\nBHL 2 1\nBQL 2 1\nGCL 7 6 -1\n", 3, {{2, 1, 1, 2}, {2, 2, 3, 2}}, {nan, nan}},
  };
  for (const auto& c : cases) {
    SetUp();
    read_tabs(c.bc);
    EXPECT_EQ(msh.Nbound, c.lines) << c.bc;
    auto r = rows();
    r.resize(c.rows.size());
    EXPECT_EQ(r, c.rows) << c.bc;
    for (std::size_t k = 0; k < c.levels.size(); ++k)
      if (std::isnan(c.levels[k]))
        EXPECT_TRUE(std::isnan(msh.tabs_level[k + 1])) << c.bc << " row " << k + 1;
      else
        EXPECT_DOUBLE_EQ(msh.tabs_level[k + 1], c.levels[k]) << c.bc << " row " << k + 1;
    TearDown();
  }
}

// The mesh section completes the faces and connectivity: outer faces no continuity line
// covers get a row (WALL with the dynamic-wave solver, FIX-H of zero depth otherwise), every
// boundary face holds its cell in both entries; the BHL level becomes the first boundary
// value in metres once the table exists.
TEST_F(TabsTest, FacesConnectivityAndTheOuterFacesOfNoLine) {
  const std::string bc = "GCL 1 1 2 -1\nGCL 2 4 6 5 -1\nBHL 1 10.5\nBQL 2 0\nGCL 3 3 4 -1\nBQL 3 250\n";
  for (const int solver : {3, 1}) {
    SetUp();
    pd.MOD_SOLVER = solver;
    read_tabs(bc);
    const int outer = solver == 3 ? 9 : -1;
    ASSERT_EQ(msh.NFACET, 8);
    EXPECT_EQ(rows(), (std::vector<std::vector<int>>{
                          {1, 1, 1, 1}, {3, 2, 3, 2}, {3, 3, 2, 2}, {2, 4, 3, 3}, {outer, 6, 1, 0}, {outer, 8, 3, 0}}));
    // face 5 (2 -> 5) between the triangles, cell 1 on its left; face 6 (5 -> 1) an outer face
    EXPECT_EQ(msh.LFCCL[9], 1);
    EXPECT_EQ(msh.LFCCL[10], 2);
    EXPECT_EQ(msh.LFCCL[11], 1);
    EXPECT_EQ(msh.LFCCL[12], 1);
    EXPECT_EQ(msh.LCLFC1, msh.LCLVT1);
    EXPECT_EQ(msh.vertex_order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    pd.GSCALE = 2.0;
    allocate_boundary_values();
    pre::copy_tabs_levels();
    EXPECT_DOUBLE_EQ(pre::row_values(1)[0], 5.25);
    EXPECT_DOUBLE_EQ(pre::row_values(2)[0], -1.0);  // kept as the table had it
    TearDown();
  }
}

TEST_F(TabsTest, Refusals) {
  const std::string line = "GCL 1 1 2 -1\n";
  const auto tabs = [&](const std::string& geo, const std::string& bc) { return geo + "\x01" + bc; };
  expect_stops(
      {
          {tabs("GE 1 1 0 2 0 5 0 0 0 5\n", line), "Stopped in rd_sms_tabs1 GE", 11},
          {tabs(geometry + "\n", line), "Empty line in GEO file RD_SMS_TABS1 (line 11 of mesh.GEO)", 0},
          {tabs(geometry, line + "  \n"), "Empty line in BC file RD_SMS_TABS1 (line 2 of mesh.BC)", 0},
          {tabs("GE 2 1 0 2 0 5 0 0 0 5 0\n", line), "Element ID non-consecutive in rd_sms_tabs1", 1},
          {tabs("GNN 1 0 0\n", line), "Stopped in rd_smstabs2 GNN", 4},
          {tabs("GNN 2 0 0 0\n", line), "Stopped in rd_sms_tabs1 NVERTT", 1},
          {tabs("// no cells\n", line),
           "Stopped in rd_sms_tabs1: the GEO file holds no cells (GE) or no nodes (GNN); NCELLT=", 0},
          {tabs(geometry, "GCL 1 -1\n"),
           "Stopped in rd_sms_tabs1: continuity line 1 has no node ids (line 1 of mesh.BC)", 1},
          {tabs(geometry, "GCL 2 1 2\nGCL 3\n"),
           "Stopped in rd_sms_tabs1: continuity line 2 has no end mark (a negative last word) before the end of the "
           "file (line 1 of mesh.BC)",
           2},
          {tabs(geometry, "GCL 0 1 2 -1\n"),
           "Stopped in rd_sms_tabs1: continuity line id 0 is outside 1 to 500 (line 1 of mesh.BC)", 0},
          {tabs(geometry, "GCL 1 1 x -1\n"), "Stopped in rd_sms_tabs1: \"x\" is not an integer (line 1 of mesh.BC)", 1},
          {tabs("GE 1 1 0 2 0 9 0 0 0 5 0\n" + geometry.substr(geometry.find("GNN")), line),
           "Stopped in rd_sms_tabs2: vertex id 9 is not a vertex of the mesh (1 to 6) (line 1 of mesh.GEO)", 9},
          {tabs(geometry, "GCL 1 1 7 -1\n"),
           "Stopped in rd_sms_tabs2: vertex id 7 is not a vertex of the mesh (1 to 6) (line 1 of mesh.BC)", 7},
          {tabs(geometry, "// line 1\nGCL 1 1 3 -1\n"), "Stopped in rd_sms_tabs2 Nmat LINE= (line 2 of mesh.BC)", 2},
          {tabs(geometry, line + "BHL 1\n"), "Stopped in rd_sms_tabs2: word 3 is missing (line 2 of mesh.BC)", 1},
          // a continuity line across the mesh would be a boundary with water on both sides
          {tabs(geometry, "GCL 1 2 5 -1\n"),
           "Stopped in rd_sms_tabs2: boundary face 1 (boundary id 1, vertices 2 5) lies inside the mesh, between cells "
           "1 and 2",
           1},
      },
      [&](const std::string& input) {
        const std::size_t cut = input.find('\x01');
        read_tabs(input.substr(cut + 1), input.substr(0, cut));
      });
}

// A continuity line along inactive cells only could carry no flow, unless it is a symmetry
// line; one active cell along it is enough.
TEST_F(TabsTest, FlowLinesAlongInactiveCells) {
  std::string inactive_first = geometry;
  inactive_first.replace(inactive_first.find("0 0 0 5 0"), 9, "0 0 0 0 0");
  const struct {
    std::string bc;
    bool refused;
  } cases[] = {
      {"GCL 1 1 2 -1\n", true},
      {"GCL 1 1 2 -1\nBQL 1 9\n", true},
      {"GCL 1 1 2 -1\nBQL 1 0\n", false},
      {"GCL 1 1 2 3 -1\n", false},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.refused) {
      const zan::Stop stop = meshtest::stop_of([&] { read_tabs(c.bc, inactive_first); });
      EXPECT_STREQ(stop.what(), "Stopped in rd_sms_tabs2: every cell along boundary 1 of the mesh file is inactive "
                                "(material id 0 or below), so the boundary could carry no flow")
          << c.bc;
      EXPECT_EQ(stop.code, 1);
    } else {
      read_tabs(c.bc, inactive_first);
      EXPECT_EQ(msh.CELL_TYPE[1], 0) << c.bc;
    }
    TearDown();
  }
}

TEST_F(TabsTest, BothFilesMustExist) {
  for (const char* present : {"mesh.BC", "mesh.GEO"}) {
    SetUp();
    pretest::write_file(dir / present, geometry);
    const zan::Stop stop = meshtest::stop_of([&] { read_mesh("METER\nmesh SMS-TABS\n"); });
    EXPECT_STREQ(stop.what(), std::string(present) == "mesh.BC" ? "GEO file does not exist in rd_sms_tabs1: mesh.GEO"
                                                                 : "BC file does not exist in rd_sms_tabs1: mesh.BC");
    TearDown();
  }
}

}  // namespace
