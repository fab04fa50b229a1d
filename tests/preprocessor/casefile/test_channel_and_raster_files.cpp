// The geometry file of the one-dimensional channel model (<case>_GEO.DAT) of a small
// network, in a mesh in metres, in feet and on a RASTER mesh; and the side files of a 3 by 2
// raster for the sibling raster watershed model.
#include <gtest/gtest.h>

#include <string>

#include "common/conversions.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using meshtest::MeshTest;
using meshtest::stop_of;
using pre::chan;
using pre::msh;
using pre::pd;

struct ChannelFileTest : MeshTest {
  void SetUp() override {
    MeshTest::SetUp();
    pd.case_name = "ws";
  }
  std::string file(const std::string& name) const { return pretest::read_file(dir / name); }
  // Reach 1 of two cross-sections on cells 1 and 2, reach 2 without any.
  static void network() {
    chan.CHAN_NLINK = 2;
    chan.chan_link = {{}, {2, 0}, {0, 2}};
    chan.CHAN_NODE_PROP.assign(3, pre::ChannelNode{});
    chan.CHAN_NODE_PROP[1] = {1, 1, 2.0, 0.5, 1.0, 0.03, 1.1, -9999.0};
    chan.CHAN_NODE_PROP[2] = {2, 1, 3.0, 0.75, 0.0, 0.04, 1.2, 5.0};
  }
};

const std::string reach_labels =
    "// UP_n UP_ID ... --> Number of upstream reaches linked + UP_ID = List of reach IDs of each linked reaches\n"
    "     0   0\n"
    "// DN_n DN_ID ... --> Number of downstream reaches linked + DN_ID = List of reach IDs of each linked reaches\n"
    "     0   0\n"
    "// Number of Cross-Sections of the reach:\n";
const std::string xyz_labels =
    "// (X Y Z) --> X Y are horizontal cooridnates (m) the cross-section centerline point\n"
    "//             Z is the bankfull elevation (m) so that (Z-depth) is the bottom elevation of the XS\n";
const std::string section_label = "// XS Bottom-Width(m); Depth(m); Side-Bank_Slope(H:V); Manning-Coefficient\n";

// The file of the network whose cross-sections have the centres (x1, y1, z1) and (x2, y2, z2).
std::string geo_file(const std::string& xyz1, const std::string& xyz2) {
  return "// Total number of reaches:\n     2\n" + reach_labels + "     2\n" +
         "// Cross-Section Properties for Reach =   1 and XS =   1\n" + xyz_labels + xyz1 + section_label +
         "      2.00000000E+00    5.00000000E-01    1.00000000E+00    3.00000000E-02\n" +
         "// Cross-Section Properties for Reach =   1 and XS =   2\n" + xyz_labels + xyz2 + section_label +
         "      3.00000000E+00    7.50000000E-01    0.00000000E+00    4.00000000E-02\n" + reach_labels + "     0\n";
}

TEST_F(ChannelFileTest, GeometryOfASmallNetwork) {
  // a square (0,0) (10,0) (10,10) (0,10) with elevations 1 1 3 3 and a triangle beside it
  meshtest::make_mesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {20, 0}}, {{1, 2, 3, 4}, {2, 5, 3}});
  msh.ELEV = {0, 1, 1, 3, 3, 2};
  network();
  pre::out_ZAN1D_geo();
  EXPECT_EQ(file("ws_GEO.DAT"), geo_file("      5.00000000E+00    5.00000000E+00    2.00000000E+00\n",
                                         "      1.33333333E+01    3.33333333E+00    2.00000000E+00\n"));

  // a mesh in feet: the same cells in feet give the centres in metres
  const double ft = zan::feet_per_metre;
  meshtest::make_mesh({{0, 0}, {10 * ft, 0}, {10 * ft, 10 * ft}, {0, 10 * ft}, {20 * ft, 0}},
                      {{1, 2, 3, 4}, {2, 5, 3}});
  msh.ELEV = {0, ft, ft, 3 * ft, 3 * ft, 2 * ft};
  pd.GSCALE = ft;
  pre::out_ZAN1D_geo();
  EXPECT_EQ(file("ws_GEO.DAT"), geo_file("      5.00000000E+00    5.00000000E+00    2.00000000E+00\n",
                                         "      1.33333333E+01    3.33333333E+00    2.00000000E+00\n"));

  // a cross-section on no cell of the mesh
  chan.CHAN_NODE_PROP[2].ICELL = 3;
  EXPECT_STREQ(stop_of([] { pre::out_ZAN1D_geo(); }).what(),
               "Stopped in out_ZAN1D_geo: a cross-section lies on no cell of the mesh; cell");
}

// A raster of 3 by 2 cells of 10 m at (100, 200), bed 1000 + raster cell.
void read_raster_3x2(MeshTest& t) {
  std::string text = "3 2\n100 200 10\n";
  for (int c = 1; c <= 6; ++c) text += "0 0 1 " + std::to_string(1000 + c) + "\n";
  pretest::write_file(t.dir / "ws.ras", text);
  t.read_mesh("METER\nws.ras RASTER\n");
}

TEST_F(ChannelFileTest, GeometryOnARaster) {
  read_raster_3x2(*this);
  network();
  chan.CHAN_NODE_PROP[2].ICELL = 6;
  pre::out_ZAN1D_geo();
  // the bankfull elevation is the bed of the raster cell
  EXPECT_EQ(file("ws_GEO.DAT"), geo_file("      1.05000000E+02    2.05000000E+02    1.00100000E+03\n",
                                         "      1.25000000E+02    2.15000000E+02    1.00600000E+03\n"));
}

TEST_F(ChannelFileTest, RasterSideFiles) {
  read_raster_3x2(*this);
  for (int c = 1; c <= 6; ++c) {
    msh.CELL_SOIL[c] = c % 2 + 1;
    msh.CELL_LAND[c] = c;
  }
  pd.MOD_CHAN = 2;
  pd.MOD_COUP = 1;
  chan.CHAN_NLINK = 1;
  chan.chan_link = {{}, {2, 0}};
  chan.CHAN_NODE_PROP.assign(3, pre::ChannelNode{});
  chan.CHAN_NODE_PROP[1].ICELL = 3;
  chan.CHAN_NODE_PROP[2].ICELL = 6;
  pre::out_misc();
  // vertical faces first (x = 100 and 130 in each row), then horizontal ones (y = 200 and 220)
  EXPECT_EQ(file("ws.MIS1"), " BOUNDARY ID:         1\n"
                             "    1.000000000E+02    2.050000000E+02    0.000000000E+00\n"
                             "    1.300000000E+02    2.050000000E+02    0.000000000E+00\n"
                             "    1.000000000E+02    2.150000000E+02    0.000000000E+00\n"
                             "    1.300000000E+02    2.150000000E+02    0.000000000E+00\n"
                             "    1.050000000E+02    2.000000000E+02    0.000000000E+00\n"
                             "    1.150000000E+02    2.000000000E+02    0.000000000E+00\n"
                             "    1.250000000E+02    2.000000000E+02    0.000000000E+00\n"
                             "    1.050000000E+02    2.200000000E+02    0.000000000E+00\n"
                             "    1.150000000E+02    2.200000000E+02    0.000000000E+00\n"
                             "    1.250000000E+02    2.200000000E+02    0.000000000E+00\n"
                             "    1.250000000E+02    2.050000000E+02     1\n"
                             "    1.250000000E+02    2.150000000E+02     1\n");
  EXPECT_EQ(file("ws.MIS2"), "    1.050000000E+02    2.050000000E+02    1.001000000E+03\n"
                             "    1.150000000E+02    2.050000000E+02    1.002000000E+03\n"
                             "    1.250000000E+02    2.050000000E+02    1.003000000E+03\n"
                             "    1.050000000E+02    2.150000000E+02    1.004000000E+03\n"
                             "    1.150000000E+02    2.150000000E+02    1.005000000E+03\n"
                             "    1.250000000E+02    2.150000000E+02    1.006000000E+03\n");
  EXPECT_EQ(file("ws.SOIL"), "         6\n"
                             "    1.050000000E+02    2.050000000E+02     2\n"
                             "    1.150000000E+02    2.050000000E+02     1\n"
                             "    1.250000000E+02    2.050000000E+02     2\n"
                             "    1.050000000E+02    2.150000000E+02     1\n"
                             "    1.150000000E+02    2.150000000E+02     2\n"
                             "    1.250000000E+02    2.150000000E+02     1\n");
  const std::string land = file("ws.LAND");
  EXPECT_EQ(land.substr(0, 11), "         6\n");
  EXPECT_EQ(land.substr(land.size() - 45), "    1.250000000E+02    2.150000000E+02     6\n");

  // an inactive raster cell: the side files follow the active cells through their raster cells
  SetUp();
  std::string text = "3 2\n100 200 10\n0 0 0 1001\n";
  for (int c = 2; c <= 6; ++c) text += "0 0 1 " + std::to_string(1000 + c) + "\n";
  pretest::write_file(dir / "ws.ras", text);
  read_mesh("METER\nws.ras RASTER\n");
  pre::out_misc();
  EXPECT_EQ(file("ws.MIS2").substr(0, 58), "    1.150000000E+02    2.050000000E+02    1.002000000E+03\n");

  // other meshes have no raster cells
  SetUp();
  pd.case_name = "ws";
  meshtest::make_grid(1, 1);
  pd.IGFORM = 4;
  EXPECT_STREQ(stop_of([] { pre::out_misc(); }).what(), "Not ready in out_misc");
}

}  // namespace
