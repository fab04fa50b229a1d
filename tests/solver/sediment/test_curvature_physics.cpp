// The curvature of the flow and the bed-load face fluxes on flows the solver makes, in
// process: the straight channel at Manning's normal depth (no curvature; the bed load of
// every cross-channel face AREA V), and a flat 180-degree bend of centreline radius 50 m and
// width 10 m, the same channel bent, whose slow flow follows the banks: in the middle third
// of the bend the streamlines are circles about the bend's centre, 1/Rc = 1/r. The face
// velocities come from face_uv, as the run driver computes them before the sediment step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/run/solve.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/radius_of_curvature.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace curvature_physics {

using sol::run;
using sol::sed;

struct CurvaturePhysicsTest : soltest::SolverTest {
  // Starts the channel with the face velocities of a mobile-bed run kept, and marches it
  // `passes` passes as a flow-only run (the march `label`; it may end early: march_ends).
  void march(const flowcase::Channel& c, int passes, const std::string& label) {
    run.MOD_EROSION = 2;  // the pools keep UFACE and VFACE
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.MOD_EROSION = 0;
    for (int k = 0; k < passes; ++k) {
      if (march_ends(label)) return;
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
    }
    for (int& w : sol::islice(sol::pool.is.ISCR)) w = 1;
  }
  // 1/Rc of every cell into COEFP, as the run driver's sediment stage makes it.
  sol::OneBased<const double> curvature() {
    const sol::RealSlices& rs = sol::pool.rs;
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<double> FU = sol::real_view(rs.SCR6), FV = sol::real_view(rs.SCR7);
    const sol::OneBased<const double> U = sol::real_view(rs.U), V = sol::real_view(rs.V);
    sol::face_uv(1, m, sol::boundary_table(), sol::int_view(sol::pool.is.dryf), U, V, sol::real_view(rs.CONV), FU, FV);
    run.MIN_RADIUS = 1.0;
    sol::radius_of_curvature(m, sol::int_view(sol::pool.is.ISCR), FU, FV, U, V, sol::real_view(rs.COEFP));
    return sol::real_view(rs.COEFP);
  }
};

// All bed load, two classes, the secondary flow and the bed-slope turn on: along the straight
// channel neither turns the direction, so every face across the channel carries AREA V of
// the flow, and no face along it carries anything.
TEST_F(CurvaturePhysicsTest, StraightChannelAtNormalDepth) {
  {
    const flowcase::Channel c = flowcase::normal_depth_channel();
    march(c, 40, "straight");
    if (march_ended) return;
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<const double> inv_radius = curvature();
    for (int i = 1; i <= m.NCELL; ++i) EXPECT_NEAR(inv_radius(i), 0.0, 1e-12) << "cell " << i;

    sol::nsed_allocate(m.NCELL, m.NFACE, run.NBDF, 1, 2, 0, 0, 0, 0, 0, 0);
    sed.DIAM_medium = {0.5e-3, 2e-3};
    sed.SPEC_GRAV = 2.65;
    sed.sed_water_temp = 20.0;
    run.MOD_EROSION = 2;
    run.mod_transport_mode = 1;
    run.mod_secondary_flow = 1;
    run.mod_gravity_effect = 1;
    run.mod_sed_velocity = 0;
    run.C_SPIR = 1.0;
    run.C_GRAV1 = 0.75;
    run.C_GRAV2 = 0.03;
    run.sed_step_count = 3;
    for (double& u : sol::rslice(sol::pool.rs.PCFU1)) u = 0.05;
    sol::nsed_prepare(m, sol::transport_flow(), 0, 100);
    // the flow holds the normal depth within 0.5 %; its velocity across is the solver's round-off
    const double h = flowcase::normal_depth(c, c.Q), V = c.Q / (c.width() * h);
    const sol::Table2<const double> qs(sed.qs_face.data(), m.NFACE, 2);
    const sol::OneBased<const double> FU = sol::real_view(sol::pool.rs.UFACE), FV = sol::real_view(sol::pool.rs.VFACE);
    int across = 0;
    for (int f = 1; f <= m.NFACE; ++f)
      for (int k = 1; k <= 2; ++k) {
        const double AV = m.AREA(f) * V;
        if (std::abs(m.UNX(f)) < 1e-12) {
          EXPECT_NEAR(qs(f, k), 0.0, 1e-9 * AV) << "face " << f << " along the channel";
          continue;
        }
        EXPECT_NEAR(qs(f, k), m.UNX(f) * AV, 0.01 * AV) << "face " << f;
        // the direction is not turned: the whole face speed crosses the face
        EXPECT_NEAR(qs(f, k), m.UNX(f) * m.AREA(f) * std::hypot(FU(f), FV(f)), 1e-12 * AV) << "face " << f;
        across += k == 1;
      }
    EXPECT_EQ(across, (c.nx + 1) * c.ny);
  }
}

// The channel of 2 m3/s, 2 m deep over a flat bed (about 0.1 m/s), bent about the origin:
// x along the centreline (r = 50 m) turning counter-clockwise, y = 0 the outer bank
// (r = 55 m). Quadrilaterals of about 3.3 by 2.5 m and of half that. Every cell of the middle
// third has 1/Rc within 10 % of 1/r of its centre; the largest error at each size is printed
// (docs/verification.md keeps them).
TEST_F(CurvaturePhysicsTest, BendFollowsItsBanks) {
  struct Size {
    int nx, ny;
    double limit;  // largest relative error allowed
  };
  const double r0 = 50.0, width = 10.0, L = std::numbers::pi * r0;
  double errors[2] = {0.0, 0.0};
  int n = 0;
  for (const Size s : {Size{48, 4, 0.1}, Size{96, 8, 0.1}}) {
    SCOPED_TRACE(testing::Message() << s.nx << " by " << s.ny << " cells");
    SetUp();
    flowcase::Channel c;
    c.nx = s.nx;
    c.ny = s.ny;
    c.dx = L / s.nx;
    c.dy = width / s.ny;
    c.triangles = false;
    c.slope = 0.0;
    c.manning = 0.02;
    c.Q = 2.0;
    c.inlet = c.exit = true;
    c.initial = 2.0;
    c.exit_level = 2.0;
    c.DT = 20.0;
    c.NITER = 30;
    c.EPS = 1e-6;
    c.reshape = [&](double& x, double& y) {
      const double phi = -std::numbers::pi / 2 + x / r0, r = r0 + width / 2 - y;
      x = r * std::cos(phi);
      y = r * std::sin(phi);
    };
    march(c, 60, "bend " + std::to_string(s.nx) + " by " + std::to_string(s.ny));
    if (march_ended) continue;
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<const double> inv_radius = curvature();
    int middle = 0;
    double worst = 0.0;
    for (int i = 1; i <= m.NCELL; ++i) {
      const double r = std::hypot(m.CELL_X(i), m.CELL_Y(i));
      const double phi = std::atan2(m.CELL_Y(i), m.CELL_X(i)) + std::numbers::pi / 2;  // 0 .. pi along the bend
      if (phi < std::numbers::pi / 3 || phi > 2 * std::numbers::pi / 3) continue;
      ++middle;
      const double error = std::abs(inv_radius(i) * r - 1.0);
      worst = std::max(worst, error);
      EXPECT_LT(error, s.limit) << "cell " << i << " at r " << r << ", 1/Rc " << inv_radius(i);
    }
    EXPECT_EQ(middle, s.nx / 3 * s.ny);
    errors[n++] = worst;
  }
  if (n == 2)
    std::printf("largest relative error of 1/Rc in the middle third: %.4f (48 x 4), %.4f (96 x 8)\n", errors[0],
                errors[1]);
}

}  // namespace curvature_physics
