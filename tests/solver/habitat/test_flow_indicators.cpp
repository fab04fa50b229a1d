// The flow indicators on fields whose values are known: a planar water surface, a solid-body
// rotation and a speed growing linearly along x exactly on regular squares and triangles
// (away from the boundary), within the bounds of the refinement study of docs/verification.md
// on jittered meshes; uniform flow, the speed floor of dTAU_dL, dry cells and cells outside
// the panels or the corridor; the stream power of uniform flow against that of the shear
// stress; an EXIT-AD exit holding its level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/flow_indicators.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"
#include "tests/solver/habitat/indicator_fields.hpp"
#include "tests/solver/run/channel_case.hpp"

namespace {

using namespace sol::panel_col;

struct FlowIndicatorsTest : habtest::HabitatTest {
  sol::HabitatResults r;
  void mesh(const meshtest::MeshInput& input) {
    start(input);
    r = sol::habitat_results(a);
  }
  void indicators() const {
    sol::wse_slope(a, r);
    sol::shear_gradient(a, r);
    sol::vorticity(a, r);
  }
};

// The shear stress is quadratic in x: its face values, interpolated linearly, are exact on
// squares only.
TEST_F(FlowIndicatorsTest, ExactOnRegularMeshes) {
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    SetUp();
    mesh(meshtest::grid(6, 6, triangles, 10.0));
    const habtest::IndicatorErrors e = habtest::indicator_errors(a, 30.0, 30.0);
    EXPECT_GE(e.cells, 16);
    EXPECT_LT(e.slope, 1e-12);
    EXPECT_LT(e.vorticity, 1e-12);
    if (!triangles) {
      EXPECT_LT(e.shear, 1e-12);
    }
  }
}

// The channel of the habitat tests (70 m by 30 m) in squares, or triangles, of dx, the inner
// vertices jittered by up to a quarter of a side.
meshtest::MeshInput jittered_channel(double dx, bool triangles) {
  flowcase::Channel c;
  c.nx = static_cast<int>(70 / dx);
  c.ny = static_cast<int>(30 / dx);
  c.dx = c.dy = dx;
  c.triangles = triangles;
  c.jitter = 0.25;
  return flowcase::channel_mesh(c);
}

// The face values of the gradients and the vorticity are interpolated along the line between
// the centres, not at the face midpoints: on a jittered mesh the errors stay of the size of
// the jitter, and do not fall with the cells. Bounds: the refinement study plus a fifth.
TEST_F(FlowIndicatorsTest, WithinTheStudyOnJitteredMeshes) {
  const struct {
    double dx;
    bool triangles;
    double slope, mean_slope, vorticity, mean_vorticity, shear, mean_shear;
  } cases[] = {
      {10, false, 0.19, 0.14, 0.047, 0.026, 0.037, 0.019},
      {5, false, 0.30, 0.15, 0.021, 0.0083, 0.05, 0.018},
      {10, true, 0.64, 0.12, 0.66, 0.12, 0.22, 0.088},
      {5, true, 0.113, 0.046, 0.16, 0.031, 0.22, 0.088},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.dx << (k.triangles ? " m triangles" : " m squares"));
    SetUp();
    mesh(jittered_channel(k.dx, k.triangles));
    const habtest::IndicatorErrors e = habtest::indicator_errors(a, 35.0, 15.0);
    EXPECT_LT(e.slope, k.slope);
    EXPECT_LT(e.mean_slope, k.mean_slope);
    EXPECT_LT(e.vorticity, k.vorticity);
    EXPECT_LT(e.mean_vorticity, k.mean_vorticity);
    EXPECT_LT(e.shear, k.shear);
    EXPECT_LT(e.mean_shear, k.mean_shear);
  }
}

TEST_F(FlowIndicatorsTest, UniformFlowHasNone) {
  mesh(habtest::channel(0.25));
  for (int c = 1; c <= a.NCELL; ++c) {
    a.WSE(c) = 7.0;
    a.N_MANN(c) = 0.03;
    a.cell_panel(c) = 1 + sol::geomorphic_code;
  }
  set_panels(1, [](int) { return 1 + sol::geomorphic_code; });
  sol::habitat_setup(a);
  indicators();
  int cells = 0;
  for (int c = 1; c <= a.NCELL; ++c) {
    if (!habtest::interior(a, c)) continue;
    ++cells;
    EXPECT_NEAR(r.WSE_slp(c), 0.0, 1e-15) << c;
    EXPECT_NEAR(r.dTAU_dL(c), 0.0, 1e-13) << c;
    EXPECT_NEAR(r.Vorticity(c), 0.0, 1e-15) << c;
  }
  EXPECT_EQ(cells, 5);
}

// Cells that the indicators leave out, in the shear field over the plane with a cross flow
// V = 0.001 x: the speed floor of dTAU_dL, a cell of no panel, a cell outside the corridor,
// dry cells; and what the panel values take of them.
TEST_F(FlowIndicatorsTest, CellsLeftOut) {
  mesh(meshtest::grid(6, 6, false, 10.0));
  habtest::plane_and_rotation(a, 30, 30);
  habtest::shear_field(a);
  // the cells of the second row, away from the boundary, from x = 15
  const int at_floor = 9, below_floor = 10, no_panel = 11, outside = 15, shallow = 22, inactive = 23;
  for (int c = 1; c <= a.NCELL; ++c) a.V(c) = 0.001 * a.CELL_X(c);
  a.U(at_floor) = 0.01;
  a.U(below_floor) = 0.01 * (1 - 1e-12);
  a.V(at_floor) = a.V(below_floor) = 0.0;
  a.cell_panel(no_panel) = 0;
  a.cell_panel(outside) = 1;
  a.WD(shallow) = 0.0049;
  a.cell_type(inactive) = 0;
  sol::habitat_setup(a);
  sol::panel_record(1).col(Area_pf) = 3200.0;  // the wet geomorphic area the panel statistics give
  indicators();
  for (const int c : {at_floor, below_floor, no_panel, outside}) {
    SCOPED_TRACE(c);
    EXPECT_GT(r.WSE_slp(c), 0.004);
    EXPECT_NE(r.Vorticity(c), 0.0);
  }
  EXPECT_NE(r.dTAU_dL(at_floor), 0.0);
  EXPECT_EQ(r.dTAU_dL(below_floor), 0.0);
  EXPECT_EQ(r.dTAU_dL(no_panel), 0.0);
  EXPECT_NE(r.dTAU_dL(outside), 0.0);
  for (const int c : {shallow, inactive}) {
    SCOPED_TRACE(c);
    EXPECT_EQ(r.WSE_slp(c), 0.0);
    EXPECT_EQ(r.dTAU_dL(c), 0.0);
    EXPECT_EQ(r.Vorticity(c), 0.0);
  }
  // the panel takes its wet geomorphic cells only; dTau_dL those with a value
  double power = 0, shear = 0, shear_area = 0, spin = 0;
  for (int c = 1; c <= a.NCELL; ++c) {
    if (a.cell_panel(c) != 1 + sol::geomorphic_code || !sol::habitat_wet(a, c)) continue;
    const double A = a.VOL(c);
    power += 9807 * a.WD(c) * std::hypot(a.U(c), a.V(c)) * r.WSE_slp(c) * A;
    spin += std::abs(r.Vorticity(c)) * A;
    if (c == below_floor) continue;
    shear += std::abs(r.dTAU_dL(c)) * A;
    shear_area += A;
  }
  const sol::Panel& P = sol::panel_record(1);
  EXPECT_NEAR(P.col(StreamP_V) / power, 1.0, 1e-14);
  EXPECT_NEAR(P.col(dTau_dL) / (shear / shear_area), 1.0, 1e-14);
  EXPECT_NEAR(P.col(Vorticity) / (spin / 3200.0), 1.0, 1e-14);
}

// Uniform flow at Manning's normal velocity V = h^(2/3) S^(1/2) / n down a planar surface of
// slope S: the stream power of the water-surface slope, 9807 h V S A summed, is that of the
// shear stress, tau V A summed (tau = 9807 h S but for the exponent 0.33333).
TEST_F(FlowIndicatorsTest, StreamPowerOfUniformFlow) {
  mesh(meshtest::grid(7, 3, false, 10.0));
  const double S = 0.001, n = 0.03, h = 1.5, V = std::pow(h, 2.0 / 3.0) * std::sqrt(S) / n;
  for (int c = 1; c <= a.NCELL; ++c) {
    a.WD(c) = h;
    a.WSE(c) = 5.0 - S * a.CELL_X(c);
    a.U(c) = V;
    a.V(c) = 0.0;
    a.N_MANN(c) = n;
  }
  set_panels(1, [](int) { return 1 + sol::geomorphic_code; });
  sol::habitat_setup(a);
  sol::panel_statistics(a);
  sol::wse_slope(a, r);
  const sol::Panel& P = sol::panel_record(1);
  EXPECT_NEAR(P.col(StreamP_V) / (9807 * h * V * S * 2100.0), 1.0, 1e-12);  // the slope in every cell
  EXPECT_NEAR(P.col(StreamP_V) / P.col(StreamP_SS), 1.0, 1e-4);
}

// An EXIT-AD exit with subcritical outflow holds its given level: 0.1 m above the plane, it
// steepens the slope of the cells next to it by 0.1 x 10 m / 100 m2.
TEST_F(FlowIndicatorsTest, ExitHoldsItsLevel) {
  meshtest::MeshInput input = meshtest::grid(6, 3, false, 10.0);
  for (std::array<int, 4>& row : input.rows) {
    const std::array<int, 2>& f = input.faces[static_cast<std::size_t>(row[1] - 1)];
    if (input.x[static_cast<std::size_t>(f[0] - 1)] == 6 * 10.0 && input.x[static_cast<std::size_t>(f[1] - 1)] == 60.0) {
      row[0] = sol::EXIT_AD;
      row[3] = 1;
    }
  }
  mesh(input);
  const double S = 0.001;
  for (int c = 1; c <= a.NCELL; ++c) {
    a.WSE(c) = 5.0 - S * a.CELL_X(c);
    a.U(c) = 1.0;  // the celerity of 2 m is 4.4 m/s
    a.V(c) = 0.0;
  }
  int exits = 0;
  for (int b = 1; b <= bt.NBDF; ++b)
    if (bt.row(b).type() == sol::EXIT_AD) {
      bt.RBND(sol::run.NVH, b) = 5.0 - S * 60.0 + 0.1;
      ++exits;
    }
  ASSERT_EQ(exits, 3);
  set_panels(1, [](int) { return 1; });
  sol::habitat_setup(a);
  sol::wse_slope(a, r);
  for (int c = 1; c <= a.NCELL; ++c) EXPECT_NEAR(r.WSE_slp(c), a.CELL_X(c) == 55.0 ? 0.009 : S, 1e-12) << c;
}

}  // namespace
