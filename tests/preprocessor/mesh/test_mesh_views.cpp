// The views of the mesh: the STL surface (its triangles cover the mesh, quadrilaterals
// whole, structured blocks joined over an interface at their own points) and the Tecplot
// file of a triangle and a quadrilateral, and of structured blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "preprocessor/mesh/tecplt_pre.hpp"
#include "tests/preprocessor/mesh/block_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// One triangle of the STL file with its corners in file order, which the signed area and the
// corner checks depend on.
struct Facet {
  double x[3], y[3], z[3];
  // The area in plan, z left out, and signed: positive for corners listed counter-clockwise. A
  // triangle turned the wrong way lowers the sum, so a matching total checks the orientation as
  // well as the cover.
  double area() const { return 0.5 * ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])); }
};

struct MeshViewTest : MeshTest {
  // Reads the file word by word and takes three numbers after the word "vertex"; the other words
  // are passed over. Facets are told apart by counting corners, not by the "facet" lines.
  std::vector<Facet> facets() const {
    std::istringstream in(pretest::read_file(dir / "case.stl"));
    std::vector<Facet> list;
    std::string word;
    int k = 0;
    while (in >> word)
      if (word == "vertex") {
        // Corner 0 opens a new triangle, so list.back() exists before the numbers are read into
        // it.
        if (k == 0) list.emplace_back();
        in >> list.back().x[k] >> list.back().y[k] >> list.back().z[k];
        k = (k + 1) % 3;
      }
    return list;
  }
  static double area(const std::vector<Facet>& f) {
    double a = 0.0;
    for (const Facet& t : f) a += t.area();
    return a;
  }
  // The case name is the stem of the files the tests read back, such as case.stl and
  // caseMESH_TEC.dat.
  void SetUp() override {
    MeshTest::SetUp();
    pd.case_name = "case";
  }
};

// A unit square (quadrilateral 1 2 3 4) and the triangle 2 5 3 beside it.
void square_and_triangle() {
  meshtest::make_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0.5}}, {{1, 2, 3, 4}, {2, 5, 3}});
  // Elevations 0.5 to 2.5 differ from vertex to vertex, so a z value in the output identifies the
  // vertex it came from.
  for (int iv = 1; iv <= 5; ++iv) msh.ELEV[iv] = 0.5 * iv;
}

TEST_F(MeshViewTest, StlCoversTheMesh) {
  square_and_triangle();
  pre::out_stl();
  const std::string stl = pretest::read_file(dir / "case.stl");
  const std::string start =
      "solid ascii\n facet normal 0.0 0.0 0.0\n  outer loop\n"
      "   vertex     0.00000000E+00    0.00000000E+00    5.00000000E-01\n";
  const std::string end = "  endloop\n endfacet\nendsolid ascii\n";
  EXPECT_EQ(stl.substr(0, start.size()), start);
  EXPECT_EQ(stl.substr(stl.size() - end.size()), end);
  const std::vector<Facet> f = facets();
  // The quadrilateral is cut into two triangles and the triangle is written as it is.
  ASSERT_EQ(f.size(), 3u);
  EXPECT_DOUBLE_EQ(area(f), 1.0 + 0.5);
  // Facet 1 is the second half of the square, and 2.0 = 0.5 * 4 marks vertex 4.
  EXPECT_DOUBLE_EQ(f[1].z[2], 2.0) << "the square's second triangle ends at its fourth corner";
  EXPECT_TRUE(screen.str().find(" *** Start writing STL file") != std::string::npos);
}

// Two blocks joined over their common side: the vertices of the joined mesh stand at the
// points they represent, so the surface covers both blocks.
TEST_F(MeshViewTest, StlOfJoinedBlocks) {
  // Block 1 has 3 x 3 points from x = 0 and block 2 has 4 x 3 points from x = 2, so the last point
  // line of the first falls on the first line of the second.
  blocktest::make_blocks({{3, 3}, {4, 3, 2, 0}});
  blocktest::default_patches();
  std::vector<pre::PatchRecord> patches(pre::MAXBOD + 1);
  // The index ranges 3, 3, 1, 2 here and 1, 1, 1, 2 in the next record describe that common line
  // from either block; the bc_delist calls repeat the same ranges.
  patches[1] = {1, 3, 3, 1, 2, pre::face_type_block_face, 1};
  patches[2] = {1, 1, 1, 1, 2, pre::face_type_block_face, 2};
  pre::bc_delist(1, 3, 3, 1, 2, 1);
  pre::bc_delist(2, 1, 1, 1, 2, 1);
  std::vector<pre::PatchPair> pairs(2);
  pairs[1] = {1, 1, 2, 2, 1, 3, 4};
  pre::glvert(patches, pairs, 1);
  pre::indx_struc(patches);
  // With the bed equal to x, a corner whose elevation came from another point than its x shows up
  // as z different from x. This follows the joining, so the loop covers the points as they are
  // then numbered.
  for (int p = 1; p <= msh.NVPL3D; ++p) msh.ELEV[p] = msh.X[p];
  pre::out_stl();
  const std::vector<Facet> f = facets();
  // 2 x 2 cells and 3 x 2 cells make 10, each cut into two triangles.
  ASSERT_EQ(f.size(), 2u * 10u);
  // The cells are unit squares, so the areas are 4 and 6. This catches corners moved as a whole,
  // which the z = x check below would let pass.
  EXPECT_DOUBLE_EQ(area(f), 4.0 + 6.0);
  for (const Facet& t : f)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(t.z[k], t.x[k]);
}

TEST_F(MeshViewTest, TecplotOfCells) {
  square_and_triangle();
  pd.IGFORM = 4;
  // The last argument goes into the file name between the case name and _TEC.dat. The value list
  // is empty as the mesh alone is written.
  pre::tecplt_pre(pre::tecplot_mesh_only, msh.LCLVT1, msh.LCLVT2, {}, "MESH");
  const std::string tec = pretest::read_file(dir / "caseMESH_TEC.dat");
  // Coordinates come as whole lists, five values to a line, then the cells. The zone holds
  // quadrilaterals, so triangle 2 5 3 repeats its last vertex and becomes 2 5 3 3.
  EXPECT_EQ(tec, " TITLE = \"PKOPre Mesh Output: Unstructured\"\n"
                 " VARIABLES = \"X\" \"Y\" \"ELEV\"\n"
                 " ZONE T=\"Zone-Un-1\",N=           5 ,E=           2 ,ET=QUADRILATERAL,F=FEBLOCK\n"
                 " DT=(DOUBLE DOUBLE DOUBLE )\n"
                 "  0.00000000E+00  1.00000000E+00  1.00000000E+00  0.00000000E+00  2.00000000E+00\n"
                 "  0.00000000E+00  0.00000000E+00  1.00000000E+00  1.00000000E+00  5.00000000E-01\n"
                 "  5.00000000E-01  1.00000000E+00  1.50000000E+00  2.00000000E+00  2.50000000E+00\n"
                 "       1       2       3       4\n"
                 "       2       5       3       3\n");
}

TEST_F(MeshViewTest, TecplotOfBlocks) {
  blocktest::make_blocks({{3, 2}, {2, 2, 2, 0}});
  pre::tecplt_pre(pre::tecplot_mesh_only, msh.LCLVT1, msh.LCLVT2, {}, "MESH");
  // Each block is a zone with its own points, so x = 2 on the common side appears in both. The six
  // values of block 1 leave one on a second line, and the next list starts on a new line.
  EXPECT_EQ(pretest::read_file(dir / "caseMESH_TEC.dat"),
            " TITLE = \"PKOPre Mesh Output: Structured\"\n"
            " VARIABLES = \"X\" \"Y\" \"ELEV\"\n"
            " ZONE T=\"Zone-1\",I=           3 ,J=           2 ,K=           1 ,F=BLOCK\n"
            " DT=(DOUBLE DOUBLE DOUBLE)\n"
            "  0.00000000E+00  1.00000000E+00  2.00000000E+00  0.00000000E+00  1.00000000E+00\n"
            "  2.00000000E+00\n"
            "  0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00  1.00000000E+00\n"
            "  1.00000000E+00\n"
            "  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
            "  0.00000000E+00\n"
            " ZONE T=\"Zone-2\",I=           2 ,J=           2 ,K=           1 ,F=BLOCK\n"
            " DT=(DOUBLE DOUBLE DOUBLE)\n"
            "  2.00000000E+00  3.00000000E+00  2.00000000E+00  3.00000000E+00\n"
            "  0.00000000E+00  0.00000000E+00  1.00000000E+00  1.00000000E+00\n"
            "  0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n");
  // twelve blocks: zone titles Zone-1 to Zone-12
  blocktest::make_blocks(std::vector<blocktest::BlockAt>(12, {2, 2}));
  pre::tecplt_pre(pre::tecplot_mesh_only, msh.LCLVT1, msh.LCLVT2, {}, "MESH");
  const std::string tec = pretest::read_file(dir / "caseMESH_TEC.dat");
  EXPECT_NE(tec.find("ZONE T=\"Zone-9\",I="), std::string::npos);
  EXPECT_NE(tec.find("ZONE T=\"Zone-12\",I="), std::string::npos);
  // a value per cell is refused, the file keeping its first two lines
  const std::vector<double> values(msh.NCELLT + 1, 1.0);
  // Structured blocks stop here after the title and the variable line, which already names "VAR";
  // the file is read back below to show that no zone follows.
  EXPECT_STREQ(stop_of([&] { pre::tecplt_pre(pre::tecplot_cell_variable, msh.LCLVT1, msh.LCLVT2, values, "_x"); }).what(),
               "Stopped in tecplt");
  EXPECT_EQ(pretest::read_file(dir / "case_x_TEC.dat"),
            " TITLE = \"PKOPre Mesh Output: Structured\"\n VARIABLES = \"X\" \"Y\" \"ELEV\" \"VAR\"\n");
}

}  // namespace
