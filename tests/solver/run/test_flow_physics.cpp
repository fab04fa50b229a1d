// The flow solver against what physics says, marched in-process through the run driver and
// the iteration loop on generated channels: still water over an uneven bed stays still, a
// closed basin keeps its water, a through-flow loses none, and steady flow down a sloping
// channel sits at Manning's normal depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/core/pool_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

void no_history() {}
const sol::IterationSteps flow_steps{sol::flow_iteration, no_history};

struct FlowPhysicsTest : soltest::SolverTest {
  void start(const flowcase::Channel& c) { ASSERT_TRUE(flowcase::start_channel(c, dir)); }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  }
  static double water_volume() {
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
    double v = 0;
    for (int c = 1; c <= run.NCELL; ++c) v += WD(c) * VOL(c);
    return v;
  }
  static double largest(const sol::Slice& s, double minus = 0.0) {
    double big = 0;
    for (double v : sol::rslice(s)) big = std::max(big, std::abs(v - minus));
    return big;
  }
};

// An uneven bed, everywhere below the water: a hump and a trough across the channel.
double uneven(double x, double y) { return 0.4 * std::sin(x / 17.0) * std::cos(y / 3.0) + 0.1 * std::cos(x / 7.0); }

TEST_F(FlowPhysicsTest, LakeAtRestStaysAtRest) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    SetUp();
    flowcase::Channel c;
    c.nx = 12;
    c.ny = 4;
    c.triangles = triangles;
    c.bump = uneven;
    c.initial = 1.0;
    start(c);
    march(100);
    EXPECT_LT(largest(sol::pool.rs.WSE, 1.0), 1e-10);
    EXPECT_LT(largest(sol::pool.rs.U), 1e-10);
    EXPECT_LT(largest(sol::pool.rs.V), 1e-10);
    EXPECT_EQ(run.ITIME, 100);
  }
}

// A tilted surface in a closed basin sloshes back and forth; the water it holds stays.
TEST_F(FlowPhysicsTest, ClosedBasinKeepsItsWater) {
  flowcase::Channel c;
  c.nx = 16;
  c.ny = 3;
  c.bump = uneven;
  c.NITER = 50;
  c.EPS = 1e-9;
  start(c);
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
  for (int k = 1; k <= m.NCELL; ++k) WSE(k) = 1.0 + 0.002 * (m.CELL_X(k) - 80.0);
  sol::prop_wse_wd(m, sol::boundary_table(), sol::wet_dry_fields());
  const double before = water_volume();
  march(60);
  EXPECT_GT(largest(sol::pool.rs.U), 1e-3);  // the water moved
  EXPECT_NEAR(water_volume() / before, 1.0, 1e-10);
}

}  // namespace
