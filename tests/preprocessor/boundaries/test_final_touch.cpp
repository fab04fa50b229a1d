// Wall faces around inactive cells and structure zones, and the final touch: monitor-point
// cells, signed faces of monitor and exit lines with the warning for a missing face,
// structure-zone cells made inactive, and the check of the monitor line of normal-depth exits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::values;
using boundarytest::vertex;
using pre::bnd;
using pre::msh;
using pre::pd;

// A 4 x 1 row of squares, faces and connectivity built, no nodestring faces.
struct FinalTouchTest : BoundaryTest {
  void row_of_cells(const std::vector<int>& materials) {
    grid(4, 1);
    for (int ic = 1; ic <= 4; ++ic) msh.CELL_TYPE[ic] = materials[ic - 1];
    pre::mesh_lfcvt();
    pre::mesh_connectivity_pre();
    bnd.structure_zone.assign(5, 0);
  }
  static void add_line(int flag, int id, const std::vector<int>& nodes) {
    pre::PrtLine line;
    line.Nface = static_cast<int>(nodes.size()) - 1;
    line.Flag = flag;
    line.ID = id;
    line.nodes = {0};
    line.nodes.insert(line.nodes.end(), nodes.begin(), nodes.end());
    line.Face_ID.assign(nodes.size(), 0);
    bnd.prt_line.push_back(line);
    ++pd.prt.nline;
  }
  static int face_between(int a, int b) {
    for (int jf = 1; jf <= msh.NFACET; ++jf)
      if ((msh.LFCVT2[2 * jf - 1] == a && msh.LFCVT2[2 * jf] == b) ||
          (msh.LFCVT2[2 * jf - 1] == b && msh.LFCVT2[2 * jf] == a))
        return jf;
    return 0;
  }
};

TEST_F(FinalTouchTest, WallAndSymmetryFaces) {
  for (const int nvar : {5, 2}) {
    SetUp();
    pd.MOD_SOLVER = nvar == 5 ? 3 : 1;
    pd.sed_nfract = 1;
    // active, structure zone, active, a mesh material -5 (inactive, no structure)
    row_of_cells({1, 1, 2, -5});
    bnd.structure_zone[2] = 1;
    const int before = msh.NBDF;
    pre::add_wall_bdf();
    ASSERT_EQ(msh.NBDF, before + 3) << nvar;
    const struct {
      int type, face, cell;
    } rows[] = {{3, face_between(2, 7), 1}, {3, face_between(3, 8), 3}, {9, face_between(4, 9), 3}};
    for (int k = 0; k < 3; ++k) {
      const pre::BndRow& r = msh.LBND[before + 1 + k];
      EXPECT_EQ(r.Itype, rows[k].type) << k;
      EXPECT_EQ(r.Iface, rows[k].face) << k;
      EXPECT_EQ(r.Icell, rows[k].cell) << k;
      EXPECT_EQ(r.BD_ID, 0) << k;
    }
    const std::vector<double> still_water =
        nvar == 5 ? std::vector<double>{0.0, 0.0, 0.0, 1.0e-5, 1.0e-7} : std::vector<double>{0.0, 0.0};
    EXPECT_EQ(values(before + 1), still_water);
    // the zone cell becomes inactive; the mesh's own material -5 stays as it is
    pre::final_touch();
    EXPECT_EQ(std::vector<int>(msh.CELL_TYPE.begin() + 1, msh.CELL_TYPE.end()), (std::vector<int>{1, 0, 2, -5}));
    TearDown();
  }
}

TEST_F(FinalTouchTest, LineFacesAndTheirSigns) {
  row_of_cells({1, 1, 1, 1});
  const int v1 = vertex(4, 0, 0), v2 = vertex(4, 1, 0), v3 = vertex(4, 2, 0), v8 = vertex(4, 2, 1);
  add_line(1, 1, {v1, v2, v3});  // along the faces' direction (cells list the bottom left to right)
  add_line(0, 2, {v3, v2, v1});  // against it
  for (int id = 3; id <= 9; ++id) add_line(0, id, {v1, v2});
  add_line(0, 10, {v2, v3, v8, v1});  // the last segment crosses a cell
  pre::final_touch();
  const int f12 = face_between(v1, v2), f23 = face_between(v2, v3), f38 = face_between(v3, v8);
  EXPECT_EQ(bnd.prt_line[1].Face_ID, (std::vector<int>{0, f12, f23}));
  EXPECT_EQ(bnd.prt_line[2].Face_ID, (std::vector<int>{0, -f23, -f12}));
  EXPECT_EQ(bnd.prt_line[10].Face_ID,
            (std::vector<int>{0, f23, msh.LFCVT2[2 * f38 - 1] == v3 ? f38 : -f38, -99999999}));
  EXPECT_TRUE(
      shown(" *** Warning Message from final_touch:\n"
            "        on MONITOR LINE#10 a cell face cannot be found given two mesh nodes\n"
            "        Two node IDs =        8       1\n"
            "     This is OK if the monitor line goes through VOIDs; otherwise, it is an error!\n"));
}

TEST_F(FinalTouchTest, MonitorPoints) {
  row_of_cells({1, 1, 1, 1});
  pd.NPOINT = 2;
  pd.mon_x = {0.0, 2.5};
  pd.mon_y = {0.0, 0.5};
  pd.mon_cell = {0, 0};
  pre::final_touch();
  EXPECT_EQ(pd.mon_cell, (std::vector<int>{1, 3}));
  EXPECT_TRUE(
      shown(" *** Information about Monitoring Points:\n     Number of Monitoring Points = 2\n"
            "     X Y ELEMENT_ID for each point:\n"
            "     For Point  1, X Y ELEMENT_ID =   0.000E+00   0.000E+00        1\n\n"
            " Warning: X=Y=0 is specified & element 1 is used as monitor point\n"
            "     For Point  2, X Y ELEMENT_ID =   2.500E+00   5.000E-01        3\n"));
  // a point outside the mesh is reported and stops the run
  SetUp();
  row_of_cells({1, 1, 1, 1});
  pd.NPOINT = 2;
  pd.mon_x = {2.5, 7.0};
  pd.mon_y = {0.5, 0.5};
  pd.mon_cell = {0, 0};
  const zan::Stop stop = meshtest::stop_of([] { pre::final_touch(); });
  EXPECT_EQ(stop.what(), std::string("Could not find a mesh cell which contains the monitoring point!"));
  EXPECT_EQ(stop.code, 2);
  EXPECT_TRUE(shown("     Point  2: X Y =   7.000E+00   5.000E-01\n"));
}

// Points on the edges and corners of quadrilaterals 10 m x 1 m go to the lowest-numbered cell
// that has them; a point outside a cell by a millionth of the cell's area per unit of the
// side's length (twice the triangle of the point and the side over the area) still belongs
// to it, by two millionths no longer. Cell 2 lists its corners clockwise.
TEST_F(FinalTouchTest, MonitorPointsOnEdgesAndCornersOfQuadrilaterals) {
  const auto cells_of = [&](const std::vector<std::array<double, 2>>& points) {
    SetUp();
    row_of_cells({1, 1, 1, 1});
    for (double& x : msh.X) x *= 10.0;
    std::reverse(msh.LCLVT2.begin() + msh.LCLVT1[2] + 1, msh.LCLVT2.begin() + msh.LCLVT1[3] + 1);
    pd.NPOINT = static_cast<int>(points.size());
    pd.mon_x.clear();
    pd.mon_y.clear();
    for (const auto& [x, y] : points) {
      pd.mon_x.push_back(x);
      pd.mon_y.push_back(y);
    }
    pd.mon_cell.assign(points.size(), 0);
    pre::final_touch();
    return pd.mon_cell;
  };
  const std::vector<int> found = cells_of({{10.0, 0.5},         // the side of cells 1 and 2
                                           {20.0, 1.0},         // the corner of cells 2 and 3
                                           {15.0, 0.5},         // inside clockwise cell 2
                                           {40.0, 0.0},         // the mesh's last corner
                                           {25.0, -0.5e-6},     // below the long side of cell 3
                                           {40.0 + 5e-6, 0.5},  // beyond the short side of cell 4
                                           {10.0 + 1e-7, 1.0 + 1e-7}});
  EXPECT_EQ(found, (std::vector<int>{1, 2, 2, 4, 3, 4, 1}));
  for (const auto& outside : std::vector<std::array<double, 2>>{{25.0, -2e-6}, {40.0 + 2e-5, 0.5}}) {
    const zan::Stop stop = meshtest::stop_of([&] { cells_of({outside}); });
    EXPECT_EQ(stop.what(), std::string("Could not find a mesh cell which contains the monitoring point!"))
        << outside[0] << " " << outside[1];
  }
}

// The discharge of a normal-depth exit is taken at a monitor line; an exit line or a
// nodestring that is no line is refused.
TEST_F(FinalTouchTest, MonitorLinesOfNormalDepthExits) {
  const struct {
    int zangeom_strings, monitor;
    std::string message;  // empty: accepted
    long code;
  } cases[] = {
      {0, 3, "", 0},
      {0, 0, "", 0},
      {0, 5, "Wrong Monitor_Line_ID for EXIT_ND Q computation#4; final_touch", 1},
      {0, 4,
       "Stopped in final_touch: the discharge of EXIT-ND boundary 1 is to be taken at monitor line 4, which is "
       "no line of the mesh",
       4},
      {0, 600,
       "Stopped in final_touch: the discharge of EXIT-ND boundary 1 is to be taken at monitor line 600, which is no "
       "line of the mesh",
       600},
      // with ZANGEOM monitor strings the reference is the record itself
      {2, 2, "", 0},
      {2, 1, "Wrong Monitor_Line_ID for EXIT_ND Q computation#4; final_touch", 1},
      {2, 3,
       "Stopped in final_touch: the discharge of EXIT-ND boundary 1 is to be taken at monitor line 3, which is "
       "no line of the mesh",
       3},
  };
  for (const auto& c : cases) {
    SetUp();
    row_of_cells({1, 1, 1, 1});
    msh.n_monitor_lines = c.zangeom_strings;
    add_line(1, 5, {1, 2});  // the exit's own line, nodestring 5
    add_line(0, 3, {2, 3});  // a monitor line, nodestring 3
    bnd.line_of_string[5] = 1;
    bnd.line_of_string[3] = 2;
    bnd.n_EXIT_NORMAL = 1;
    bnd.exit_normal.push_back({1, c.monitor, 0.001, -1.0});
    if (c.message.empty()) {
      pre::final_touch();
    } else {
      const zan::Stop stop = meshtest::stop_of([] { pre::final_touch(); });
      EXPECT_EQ(stop.what(), c.message) << c.monitor;
      EXPECT_EQ(stop.code, c.code) << c.monitor;
    }
    TearDown();
  }
}

}  // namespace
