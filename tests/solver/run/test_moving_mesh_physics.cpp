// A moving mesh keeps still water still and its water whole: a closed basin of jittered
// quadrilaterals with a flat bed at rest, a bank line across it moved by hand by up to 0.4 of
// a cell, the rest of the mesh relaxed and its bed remapped, then ten flow passes through the
// run driver at the default three outer iterations, the first of which takes the new
// geometry and the fluxes its faces swept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::pool;
using sol::run;

struct MovingMeshPhysicsTest : soltest::SolverTest {
  static double water_volume() {
    const sol::OneBased<double> WD = sol::real_view(pool.rs.WD), VOL = sol::real_view(pool.rs.VOL);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c) v += WD(c) * VOL(c);
    return v;
  }
};

TEST_F(MovingMeshPhysicsTest, RelaxedBankMoveKeepsStillWaterAndItsVolume) {
  run.MOD_EROSION = 2;  // the moving-mesh levels of the pools
  run.MOD_BANK_ERO = 2;
  run.quasi_uns_time_interval = 1e15;  // a sediment step never due: the flow alone
  flowcase::Channel c;
  c.nx = 12;
  c.ny = 6;
  c.dx = c.dy = 2.0;
  c.triangles = false;
  c.jitter = 0.15;
  c.initial = 1.0;
  c.NITER = 3;
  c.EPS = 1e-12;
  c.DT = 2.0;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  const sol::MeshView m = sol::mesh_view();
  const sol::RealSlices& rs = pool.rs;
  const sol::OneBased<double> XO = sol::real_view(rs.XO), YO = sol::real_view(rs.YO);
  ASSERT_NE(XO.first, m.X.first);

  // the bank line: the vertices nearest x = 12 m; the boundary fixed, the rest free
  sol::bank_vertex_lists(m, sol::bank_lists);
  std::vector<int> codes(static_cast<std::size_t>(m.NVERT), 0), cell_bank(static_cast<std::size_t>(m.NCELL), 0);
  std::vector<double> xr(codes.size()), yr(codes.size());
  for (int v = 1; v <= m.NVERT; ++v) {
    XO(v) = xr[static_cast<std::size_t>(v - 1)] = m.X(v);
    YO(v) = yr[static_cast<std::size_t>(v - 1)] = m.Y(v);
    const bool boundary = m.X(v) == 0.0 || m.Y(v) == 0.0 || m.X(v) == c.length() || m.Y(v) == c.width();
    if (boundary) {
      codes[static_cast<std::size_t>(v - 1)] = 2;
    } else if (std::abs(m.X(v) - 12.0) < 0.5 * c.dx) {
      codes[static_cast<std::size_t>(v - 1)] = 1;
      m.X(v) += 0.4 * c.dx * std::sin(m.Y(v));  // up to 0.4 of a cell either way
    }
  }
  const double before = water_volume();
  std::vector<double> stiffness;
  const int sweeps = sol::bank_mesh_remap(
      m, sol::RemapFields{&sol::bank_lists, codes, cell_bank, XO, YO, std::span<const double>(xr),
                          std::span<const double>(yr), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), &stiffness});
  EXPECT_GT(sweeps, 1);
  run.mesh_moved = 1;
  for (int k = 0; k < 10; ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;

  double moved = 0;
  for (int v = 1; v <= m.NVERT; ++v) moved = std::max(moved, std::abs(m.X(v) - xr[static_cast<std::size_t>(v - 1)]));
  EXPECT_GT(moved, 0.5);
  const sol::OneBased<double> WSE = sol::real_view(rs.WSE), VOL = sol::real_view(rs.VOL);
  for (int k = 1; k <= m.NCELL; ++k) {
    EXPECT_NEAR(WSE(k), 1.0, 1e-9) << "cell " << k;
    EXPECT_GT(VOL(k), 0.0) << "cell " << k;
  }
  EXPECT_NEAR(water_volume(), before, 1e-9 * before);
}

}  // namespace
