// RASTER meshes through the mesh section: the counts of cells, vertices, faces and boundary
// faces by the pattern of active cells, the numbering and coordinates, the summary, the
// refused files; and the class files of watershed runs (class grid and class points).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/mesh/rd_raster.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::msh;
using pre::pd;

// A raster file of nx by ny cells of size 10 at (100, 200), with the flags given row by row
// from the bottom row and the bed elevation 1000 + c for raster cell c.
std::string raster(int nx, int ny, const std::vector<int>& flags) {
  std::string text = std::to_string(nx) + " " + std::to_string(ny) + "\n100, 200, 10\n";
  for (int c = 1; c <= nx * ny; ++c)
    text += std::to_string((c - 1) % nx + 1) + " " + std::to_string((c - 1) / nx + 1) + " " +
            std::to_string(flags[c - 1]) + " " + std::to_string(1000 + c) + "\n";
  return text;
}

struct RasterTest : MeshTest {
  void read_raster(const std::string& text) {
    pretest::write_file(dir / "ws.ras", text);
    read_mesh("METER\nws.ras RASTER\n");
  }
  zan::Stop stop_reading(const std::string& text) {
    return stop_of([&] { read_raster(text); });
  }
};

TEST_F(RasterTest, CountsByActiveCells) {
  const struct {
    const char* what;
    int nx, ny;
    std::vector<int> flags;
    int cells, vertices, faces, boundary_faces;
  } cases[] = {
      // all active: NX NY cells, (NX+1)(NY+1) vertices, NX(NY+1)+NY(NX+1) faces, 2(NX+NY) on the outline
      {"3x2 active", 3, 2, {1, 1, 1, 1, 1, 1}, 6, 12, 17, 10},
      {"1x1", 1, 1, {1}, 1, 4, 4, 4},
      {"4x1", 4, 1, {1, 1, 1, 1}, 4, 10, 13, 10},
      // an inactive corner cell drops the corner vertex and its two outline faces; its two
      // inner faces become boundary faces
      {"3x2 corner out", 3, 2, {0, 1, 1, 1, 1, 1}, 5, 11, 15, 10},
      // two cells touching at a corner share the vertex, not a face
      {"diagonal", 2, 2, {1, 0, 0, 1}, 2, 7, 8, 8},
      // a lone active cell inside inactive ones: four boundary faces
      {"lone cell", 3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}, 1, 4, 4, 4},
  };
  for (const auto& c : cases) {
    SetUp();
    read_raster(raster(c.nx, c.ny, c.flags));
    EXPECT_EQ(pd.IGFORM, 0) << c.what;
    EXPECT_EQ(msh.NCELLT, c.cells) << c.what;
    EXPECT_EQ(msh.NVERTT, c.vertices) << c.what;
    EXPECT_EQ(msh.NFACET, c.faces) << c.what;
    EXPECT_EQ(msh.NBDF, c.boundary_faces) << c.what;
    EXPECT_EQ(msh.NCLVT, 4 * c.cells) << c.what;
    // every face joins two distinct mesh vertices, every cell corner is a mesh vertex
    for (int jf = 1; jf <= msh.NFACET; ++jf) {
      EXPECT_GE(msh.LFCVT2[2 * jf - 1], 1) << c.what;
      EXPECT_NE(msh.LFCVT2[2 * jf - 1], msh.LFCVT2[2 * jf]) << c.what;
      EXPECT_LE(msh.LFCVT2[2 * jf], msh.NVERTT) << c.what;
    }
    for (int k = 1; k <= msh.NCLVT; ++k) EXPECT_GE(msh.LCLVT2[k], 1) << c.what;
    TearDown();
  }
}

TEST_F(RasterTest, NumberingCoordinatesAndSummary) {
  read_raster(raster(3, 2, {0, 1, 1, 1, 1, 1}));
  // raster vertex 1 (the corner of the inactive cell) is dropped; vertex 2 is the first
  EXPECT_DOUBLE_EQ(msh.X[1], 110.0);
  EXPECT_DOUBLE_EQ(msh.Y[1], 200.0);
  EXPECT_DOUBLE_EQ(msh.X[4], 100.0);  // raster vertex 5 = (1, 2)
  EXPECT_DOUBLE_EQ(msh.Y[4], 210.0);
  EXPECT_DOUBLE_EQ(msh.Y[11], 220.0);
  // mesh cell 1 is raster cell 2, counter-clockwise from its lower left corner
  EXPECT_EQ(msh.raster_index[1], 2);
  EXPECT_EQ(msh.LCELLF[1], 0);
  EXPECT_EQ(msh.LCELLF[2], 1);
  EXPECT_EQ(msh.LCELLF[6], 5);
  EXPECT_EQ((std::vector<int>(msh.LCLVT2.begin() + 1, msh.LCLVT2.begin() + 5)), (std::vector<int>{1, 2, 6, 5}));
  EXPECT_EQ(msh.LCLVT1[6], 20);
  // flags and bed stay by raster cell, reached through cell_entry
  EXPECT_EQ(msh.CELL_TYPE[1], 0);
  EXPECT_DOUBLE_EQ(msh.raster_bed_elev[pre::cell_entry(1)], 1002.0);
  EXPECT_DOUBLE_EQ(msh.ELEV[3], 0.0);
  // boundary rows: type -1 on boundary 1, in face order, with the active cell beside the
  // face: the first face is the left side of raster cell 2 (beside the inactive cell 1), the
  // second the right side of raster cell 3
  EXPECT_EQ(msh.LBND[1].Itype, -1);
  EXPECT_EQ(msh.LBND[1].BD_ID, 1);
  EXPECT_EQ(msh.LBND[1].Iface, 1);
  EXPECT_EQ(msh.LBND[1].Icell, 1);
  EXPECT_EQ(msh.LBND[2].Icell, 2);
  EXPECT_EQ(msh.LBND[3].Icell, 3);
  EXPECT_EQ(msh.Nbound, 1);
  EXPECT_TRUE(shown("     Total number of active cells & Percentage =       5   83.33%\n"
                    "     Total watershed area (km2)=    5.0000E-04\n"));
  EXPECT_EQ(echo(), "// Mesh-Unit (FOOT METER INCH MM MILE KM GSCALE)\nMETER\n"
                    "// Mesh FILE_NAME and FORMAT(SMS...)\nws.ras RASTER    \n");
}

TEST_F(RasterTest, RefusedFiles) {
  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {"3 2\n", "Error in reading RASTER mesh file: ws.ras ends at line 1 where the record X0 Y0 DX should follow", 1},
      {"3 2\n0 0 10\n1 1 1 5\n",
       "Error in reading RASTER mesh file: ws.ras ends at line 3 where the record of raster cell 2 of 6 (NX 3 by NY "
       "2) should follow",
       1},
      {"3 x\n0 0 10\n", "Error in reading RASTER mesh file: \"x\" is not an integer (line 1 of ws.ras)", 1},
      {"0 2\n0 0 10\n", "Stopped in rd_raster_header: NX and NY must be 1 or more; NX is 0, NY", 2},
      {"2 -1\n0 0 10\n", "Stopped in rd_raster_header: NX and NY must be 1 or more; NX is 2, NY", -1},
      {"1 1\n0 0 0\n1 1 1 5\n", "Stopped in rd_raster_header: the cell size DX must be above 0 (line 2 of ws.ras)", 1},
      {raster(2, 1, {1, 2}),
       "Stopped in rd_raster_mesh: the flag of raster cell 2 (line 4 of ws.ras) is neither 0 (inactive) nor 1 "
       "(active); flag",
       2},
      {raster(2, 1, {1, -1}),
       "Stopped in rd_raster_mesh: the flag of raster cell 2 (line 4 of ws.ras) is neither 0 (inactive) nor 1 "
       "(active); flag",
       -1},
      {raster(2, 1, {0, 0}), "Stopped in sec_mesh: every cell of the raster is inactive (flag 0), so no water can flow",
       0},
  };
  for (const auto& c : cases) {
    SetUp();
    const zan::Stop stop = stop_reading(c.text);
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
    TearDown();
  }
  SetUp();
  EXPECT_STREQ(stop_of([&] { read_mesh("METER\nnone.ras RASTER\n"); }).what(), "Mesh File does not Exist intera");
}

// A strip of 1 by 100001 cells has 200004 boundary faces, more than the table's rows.
TEST_F(RasterTest, BoundaryFacesBeyondTheTable) {
  const int ny = 100001;
  std::string text = "1 " + std::to_string(ny) + "\n0 0 1\n";
  for (int c = 1; c <= ny; ++c) text += "1 1 1 0\n";
  const zan::Stop stop = stop_reading(text);
  EXPECT_STREQ(stop.what(), "Stopped in prc_raster: more boundary faces than MaxBdf");
}

// ---- class files ----------------------------------------------------------------------------

struct ClassFileTest : RasterTest {
  void SetUp() override {
    RasterTest::SetUp();
    read_raster(raster(3, 2, {1, 1, 1, 0, 1, 1}));
  }
  std::vector<int> land() const { return std::vector<int>(msh.CELL_LAND.begin() + 1, msh.CELL_LAND.begin() + 7); }
};

TEST_F(ClassFileTest, GridRowsFromTheTop) {
  const std::string header = "ncols 3\nnrows 2\nxll 0\nyll 0\ncellsize 10\nNODATA_value -9999\n";
  pretest::write_file(dir / "land.asc", header + "5 2 -9999\n1 3\n4\n");
  pre::rd_landuse_grid("land.asc", 5);
  // the first value row is the top row: raster cells 4, 5, 6
  EXPECT_EQ(land(), (std::vector<int>{1, 3, 4, 5, 2, 0}));

  // one class: every raster cell is class 1 and no file is opened
  pre::rd_landuse_grid("missing.asc", 1);
  EXPECT_EQ(land(), std::vector<int>(6, 1));

  // the no-data value may be 0; a 0 that is not it is out of range
  pretest::write_file(dir / "zero.asc", header.substr(0, header.rfind('N')) + "nodata 0\n0 1 1\n1 1 1\n");
  pre::rd_landuse_grid("zero.asc", 2);
  EXPECT_EQ(land()[3], 0);

  const struct {
    std::string values, message;
    long code;
  } cases[] = {
      {"1 1 1\n6 2 1\n",
       "LAND USE file data out of range: the value 6 of row 2, column 1 (line 8 of bad.asc) is neither the no-data "
       "value -9999 nor a class from 1 to 5",
       6},
      {"1 2 0\n1 1 1\n",
       "LAND USE file data out of range: the value 0 of row 1, column 3 (line 7 of bad.asc) is neither the no-data "
       "value -9999 nor a class from 1 to 5",
       0},
      {"1 2 1\n1 1\n",
       "EOF encountered prematurely in LAND_USE file: bad.asc ends at line 8 before its 6 classes (NX 3 by NY 2, a row "
       "of NX per raster row)",
       1},
      {"1 2.5 1\n1 1 1\n", "Stopped in reading the class file bad.asc: \"2.5\" is not an integer (line 7)", 1},
  };
  for (const auto& c : cases) {
    pretest::write_file(dir / "bad.asc", header + c.values);
    const zan::Stop stop = stop_of([] { pre::rd_landuse_grid("bad.asc", 5); });
    EXPECT_EQ(stop.what(), c.message) << c.values;
    EXPECT_EQ(stop.code, c.code) << c.values;
  }
  pretest::write_file(dir / "short.asc", "a\nb\nc\n");
  EXPECT_STREQ(stop_of([] { pre::rd_landuse_grid("short.asc", 5); }).what(),
               "EOF encountered prematurely in LAND_USE file: short.asc ends at line 3 before its six header lines");
  const zan::Stop missing = stop_of([] { pre::rd_landuse_grid("none.asc", 5); });
  EXPECT_EQ(missing.kind, zan::Stop::plain);
  EXPECT_STREQ(missing.what(), "\n *** ERROR: unable to open land file named none.asc");
}

TEST_F(ClassFileTest, NearestPointGivesTheClass) {
  // cell centres (mesh cells 1..5 = raster cells 1, 2, 3, 5, 6): (105,205) (115,205) (125,205)
  // (115,215) (125,215); the point at (110,210) is as near to (105,205) as (100,200)
  pretest::write_file(dir / "land.pts", "3\n110 210 2\n100, 200, 1\n125 215 3\n");
  pre::rd_landuse_class("land.pts", 3);
  EXPECT_EQ(land(), (std::vector<int>{2, 2, 3, 0, 2, 3}));
  pre::rd_soil_class("land.pts", 3);
  EXPECT_EQ(msh.CELL_SOIL[6], 3);

  const struct {
    std::string text, message;
    long code;
  } cases[] = {
      {"2\n110 210 2\n",
       "EOF encountered prematurely in LANDUSE CLASS file: bad.pts ends at line 2 before the record x y class of "
       "point 2 of 2",
       1},
      {"0\n", "Stopped in reading the class file bad.pts: it must hold at least one point; N", 0},
      // an out-of-range class stops only where it is the nearest point of a cell
      {"2\n110 210 2\n125 215 7\n",
       "LANDUSE CLASS ID out of range in the landuse file: point 2 (line 3 of bad.pts), the nearest to cell 3, has "
       "the class 7; the classes are 1 to 3",
       7},
  };
  for (const auto& c : cases) {
    pretest::write_file(dir / "bad.pts", c.text);
    const zan::Stop stop = stop_of([] { pre::rd_landuse_class("bad.pts", 3); });
    EXPECT_EQ(stop.what(), c.message) << c.text;
    EXPECT_EQ(stop.code, c.code) << c.text;
  }
  pretest::write_file(dir / "far.pts", "2\n110 210 2\n9999 9999 7\n");
  pre::rd_landuse_class("far.pts", 3);
  EXPECT_EQ(land()[5], 2);
  EXPECT_STREQ(stop_of([] { pre::rd_soil_class("none.pts", 3); }).what(),
               "\n *** ERROR: unable to open soil file named none.pts");
}

}  // namespace
