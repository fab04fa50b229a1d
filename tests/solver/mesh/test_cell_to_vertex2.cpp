// Cell-to-vertex interpolation: the cells that count by mode, the dry-cell rule, the values
// boundary faces impose by type, faces whose bed stands above the water, the no-value
// mark, and the stops.
#include <gtest/gtest.h>

#include "solver/mesh/gradients.hpp"
#include "solver/mesh/mesh_data.hpp"
#include "tests/solver/mesh/gradient_fixture.hpp"

namespace {

using meshtest::GradientTest;
using sol::run;

// Vertices of the 3 by 3 grid: id = 4 j + i + 1 for column i and row j; vertex 6 is the
// corner shared by cells 1, 2, 4 and 5.
struct VertexTest : GradientTest {
  std::vector<double> vertex, wsum;
  void SetUp() override {
    GradientTest::SetUp();
    load_grid();
    vertex.assign(16, 0.0);
    wsum.assign(16, 0.0);
  }
  void interpolate(int IGO, int NV) {
    sol::cell_to_vertex2(IGO, NV, cell_type(), cells(), view(vertex), view(wsum), m, bt, flow());
  }
  double at(int iv) const { return vertex[static_cast<std::size_t>(iv - 1)]; }
  // The boundary row of the face from vertex p to vertex q.
  int row_between(int p, int q) const {
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      if ((m.vertex1(f) == p && m.vertex2(f) == q) || (m.vertex1(f) == q && m.vertex2(f) == p)) return b;
    }
    return 0;
  }
};

TEST_F(VertexTest, CellsThatCountByMode) {
  // all cells, equal weights: an interior vertex of a linear field on parallelograms is exact
  interpolate(4, -1);
  EXPECT_NEAR(at(6), meshtest::linear(m.X(6), m.Y(6)), 1e-13);
  EXPECT_DOUBLE_EQ(at(1), phi[0]);
  // IGO 1 leaves out the cells that take no part
  cell_type()(5) = 0;
  interpolate(1, -1);
  EXPECT_DOUBLE_EQ(at(6), (phi[0] + phi[1] + phi[3]) / 3);
  interpolate(4, -1);
  EXPECT_NEAR(at(6), meshtest::linear(m.X(6), m.Y(6)), 1e-13);
}

// IGO 2: only wet cells count; a vertex no wet cell touches takes the weighted mean of its
// dry cells.
TEST_F(VertexTest, DryCellsServeOnlyWhereNoWetCellIs) {
  const sol::OneBased<double> wd = sol::real_view(sol::pool.rs.WD);
  wd(5) = 0.5;
  interpolate(2, -1);
  EXPECT_DOUBLE_EQ(at(6), phi[4]);  // touches the wet cell 5
  EXPECT_DOUBLE_EQ(at(1), phi[0]);  // cell 1 alone, dry
  EXPECT_DOUBLE_EQ(at(2), (phi[0] + phi[1]) / 2);
}

TEST_F(VertexTest, BoundaryFacesImposeTheirValues) {
  // the bottom row: vertices 1 2 3 4; faces 1-2 (cell 1), 2-3 (cell 2), 3-4 (cell 3)
  const int left = row_between(1, 2), middle = row_between(2, 3);  // the face 3-4 stays a WALL
  bt.row(left).ITYPE = sol::FIX_H;
  bt.RBND(run.NVH, left) = 5.5;
  bt.row(middle).ITYPE = sol::EXIT_H;
  bt.RBND(run.NVH, middle) = 7.5;
  bt.RBND(run.NVZB, middle) = 7.0;
  interpolate(1, run.NVH);
  EXPECT_NEAR(at(2), 6.5, 1e-12);  // two given levels meet in their mean
  EXPECT_NEAR(at(3), 7.5, 1e-12);  // a wall of an inviscid run gives nothing
  EXPECT_NEAR(at(6), meshtest::linear(m.X(6), m.Y(6)), 1e-13);
  interpolate(1, run.NVHH);
  EXPECT_NEAR(at(3), 0.0, 1e-12);  // a given level has no correction
  interpolate(1, run.NVWD);
  EXPECT_NEAR(at(3), 0.5, 1e-12);  // the depth of the level over the face bed

  // velocities: a velocity inlet gives its velocity, but a viscous wall wins where they meet
  bt.row(left).ITYPE = sol::INLET_V;
  bt.RBND(run.NVU, left) = 2.0;
  interpolate(1, run.NVU);
  EXPECT_NEAR(at(1), 2.0, 1e-12);
  bt.row(middle).ITYPE = sol::WALL;
  bt.RBND(run.NVU, middle) = 0.0;
  run.ANU = 1e-6;
  interpolate(1, run.NVU);
  EXPECT_NEAR(at(2), 0.0, 1e-12);
  // k at an inlet face: given where the flow enters, the cells' where it leaves (cell 1 is
  // the face's first cell, so a positive flux leaves it)
  bt.RBND(run.NVK, left) = 9.0;
  sol::real_view(sol::pool.rs.CONV)(bt.row(left).IFACE) = -1.0;
  interpolate(1, run.NVK);
  EXPECT_NEAR(at(1), 9.0, 1e-12);
  sol::real_view(sol::pool.rs.CONV)(bt.row(left).IFACE) = 1.0;
  interpolate(1, run.NVK);
  EXPECT_DOUBLE_EQ(at(1), phi[0]);
}

TEST_F(VertexTest, FacesAboveTheWaterAndTheNoValueMark) {
  const int f = m.LCLFC2(m.first_slot(5));  // a face of cell 5
  sol::int_view(sol::pool.is.dryf)(f) = sol::dryf_bed_above;
  sol::mesh_data.elev_min = -3.0;
  interpolate(1, run.NVH);
  EXPECT_EQ(at(m.vertex1(f)), -3.0);
  EXPECT_EQ(at(m.vertex2(f)), -3.0);
  interpolate(1, run.NVU);
  EXPECT_EQ(at(m.vertex1(f)), 0.0);

  // -999 marks a cell without a value
  phi.assign(9, -999.0);
  phi[0] = 4.0;
  interpolate(1, -2);
  EXPECT_DOUBLE_EQ(at(2), 4.0);
  EXPECT_EQ(at(16), 0.0);
}

TEST_F(VertexTest, Stops) {
  soltest::expect_stop([&] { interpolate(5, -1); }, "Stopped in cell_to_vertex2 IGO", 5);
  run.vertex_interp_mode = 2;
  soltest::expect_stop([&] { interpolate(1, -1); }, "Stopped in cell_to_vertex2.f90 SED", 1);
  bt.row(1).ITYPE = sol::BLOCK_FACE;
  soltest::expect_stop([&] { interpolate(2, run.NVH); }, "Stopped in cell_to_vertex2.f90", 10);
}

}  // namespace
