// The flow solver against what physics says, marched in-process through the run driver and
// the iteration loop on generated channels: still water over an uneven bed stays still, a
// closed basin keeps its water and the rain on it, a through-flow loses none, and steady flow
// down a sloping channel sits at Manning's normal depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/core/pool_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/mass_balance.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

using runtest::flow_steps;
using runtest::uneven;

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


// Also on a flat bed at steps of 1000 s, where a level face value that rounding moved off
// the level at a wall (a triangle's extrapolated face) would be taken up and grow.
TEST_F(FlowPhysicsTest, LakeAtRestStaysAtRest) {
  for (const double DT : {1.0, 1000.0})
    for (const bool triangles : {true, false}) {
      SCOPED_TRACE(std::string(triangles ? "triangles" : "squares") + ", DT " + std::to_string(DT));
      SetUp();
      flowcase::Channel c;
      c.nx = 12;
      c.ny = 4;
      c.triangles = triangles;
      if (DT == 1.0) c.bump = uneven;
      c.initial = 1.0;
      c.DT = DT;
      if (DT > 1.0) c.NITER = 5;
      start(c);
      march(100);
      EXPECT_LT(largest(sol::pool.rs.WSE, 1.0), 1e-10);
      EXPECT_LT(largest(sol::pool.rs.U), 1e-10);
      EXPECT_LT(largest(sol::pool.rs.V), 1e-10);
      EXPECT_EQ(run.ITIME, 100);
    }
}

// Water at rest over a sloping bed of jittered triangles with a constant eddy viscosity, at
// long steps and three outer iterations, open to a sea at its own level. The round-off fluxes
// of the faces turn at random there: the face depths of the fluxes the water-surface
// correction leaves must be the ones it was solved for, or the closing of each step puts the
// difference into the levels and the round-off doubles from step to step (to cm/s).
TEST_F(FlowPhysicsTest, ViscousStillWaterAtLongStepsStaysAtRest) {
  struct Case {
    double ANUT, DT;
  };
  for (const Case k : {Case{0.05, 30.0}, Case{0.05, 60.0}, Case{1.0, 30.0}}) {
    SCOPED_TRACE("ANUT " + std::to_string(k.ANUT) + ", DT " + std::to_string(k.DT));
    SetUp();
    flowcase::Channel c;
    c.nx = 16;
    c.ny = 4;
    c.dx = c.dy = 5.0;
    c.jitter = 0.2;
    c.slope = 0.02;
    c.bump = [](double, double) { return -2.0; };
    c.initial = 0.0;
    c.exit = true;
    c.MOD_TURB = 1;
    c.ANUT = k.ANUT;
    c.DT = k.DT;
    c.NITER = 3;
    c.EPS = 1e-12;
    start(c);
    march(60);
    EXPECT_LT(largest(sol::pool.rs.U), 1e-6);
    EXPECT_LT(largest(sol::pool.rs.V), 1e-6);
    EXPECT_LT(largest(sol::pool.rs.WSE), 1e-8);
  }
}

// Rain on a closed basin of jittered triangles: as much as 2 mm/min and 5 mm/min on half
// the basin's area each, spread over the cells of the first and of the second half of the
// mesh as a source of each cell (so the rain enters the continuity of the step as its
// volume per unit area and time). At three outer iterations a step the basin holds its water
// and all the rain, to round-off, while the water moves; the run's water balance counts the
// sources' water as inflow and closes.
TEST_F(FlowPhysicsTest, RainOnAClosedBasinIsKept) {
  flowcase::Channel c;
  c.nx = 16;
  c.ny = 3;
  c.bump = uneven;
  c.jitter = 0.2;
  c.NITER = 3;
  c.EPS = 1e-12;
  c.DT = 5.0;
  const int cells = 2 * c.nx * c.ny, half = cells / 2;
  const double area = c.length() * c.width();
  const double Q[2] = {0.002 / 60 * area / 2, 0.005 / 60 * area / 2};  // [m3/s]
  run.NMASS = 2;
  sol::case_data.mass_zone = {{half, Q[0], 0.0}, {cells - half, Q[1], 0.0}};
  c.boundaries = [] {
    const sol::OneBased<int> LMASS = sol::int_view(sol::pool.is.LMASS);
    for (int k = 1; k <= run.NCELL; ++k) LMASS(k) = k;
  };
  start(c);
  ASSERT_EQ(run.NCELL, cells);
  const sol::OneBased<double> VOL = sol::real_view(sol::pool.rs.VOL);
  double first = 0;  // the area of the first zone's cells
  for (int k = 1; k <= half; ++k) first += VOL(k);
  EXPECT_NEAR(sol::case_data.mass_zone[0].rate * first, Q[0], 1e-15);
  const double before = water_volume();
  const int steps = 60;
  march(steps);
  EXPECT_GT(largest(sol::pool.rs.U), 1e-4);  // the water moved
  EXPECT_NEAR(water_volume(), before + (Q[0] + Q[1]) * steps * c.DT, 1e-12 * before);
  EXPECT_NEAR(run.ITAPE_real[sol::tape_in_volume], (Q[0] + Q[1]) * steps * c.DT, 1e-12 * before);
  EXPECT_LT(sol::run_mass_error(VOL, {}, {}).error, 1e-12 * before);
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

// The flux [m3/s] along +x through the faces of the cross-section at x.
double flux_through(double x) {
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
  double q = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    if (m.X(m.vertex1(f)) != x || m.X(m.vertex2(f)) != x || m.cell1(f) == m.cell2(f)) continue;
    q += m.UNX(f) * CONV(f);  // CONV runs along UNX, from the face's first cell to its second
  }
  return q;
}

// Down a 600 m channel of slope 0.001 and Manning n 0.03, 2 m3/s over 10 m of width settle at
// the normal depth h = (n q / sqrt(S))^(3/5) = 0.369 m, where a friction law with the wrong
// exponent of the depth would miss it. The exit holds that depth; the channel starts at it
// at rest, so the flow must come up to speed through the whole reach: in time, or in the
// iterations of a steady run's one pass.
flowcase::Channel normal_depth_channel(int ITRANS) {
  flowcase::Channel c = flowcase::normal_depth_channel();
  c.ITRANS = ITRANS;
  c.NITER = ITRANS == 1 ? 30 : 600;
  return c;
}

TEST_F(FlowPhysicsTest, UniformFlowAtManningsNormalDepth) {
  for (const int ITRANS : {1, 0}) {
    SCOPED_TRACE(ITRANS == 1 ? "unsteady" : "steady");
    SetUp();
    flowcase::Channel c = normal_depth_channel(ITRANS);
    const double h_normal = flowcase::normal_depth(c, c.Q);
    start(c);
    if (ITRANS == 1) {
      march(100);
    } else {
      EXPECT_TRUE(runs([] { sol::time_loop_pass(flow_steps); })) << stop_message;
    }
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
    for (int k = 1; k <= m.NCELL; ++k)
      if (m.CELL_X(k) > c.length() / 3 && m.CELL_X(k) < 2 * c.length() / 3) {
        EXPECT_NEAR(WD(k) / h_normal, 1.0, 0.005) << "cell " << k << " at x = " << m.CELL_X(k);
      }
    for (int i = 1; i < c.nx; ++i) EXPECT_NEAR(flux_through(i * c.dx) / c.Q, 1.0, 1e-3) << "x = " << i * c.dx;
    // the flow along x converged, V and the level too: the last step stopped on EPS
    EXPECT_LT(run.ITER, c.NITER);
  }
}

// Water let into a shallow channel on triangles runs down it and out; what is stored at the
// end is what was there plus what came in less what went out.
TEST_F(FlowPhysicsTest, ThroughFlowLosesNoWater) {
  flowcase::Channel c;
  c.nx = 30;
  c.ny = 3;
  c.slope = 0.002;
  c.bump = uneven;
  c.Q = 3.0;
  c.inlet = c.exit = true;
  c.initial = -0.8;
  c.exit_level = c.bed(c.length(), 0.0) + 0.8;
  c.DT = 2.0;
  c.NITER = 40;
  c.EPS = 1e-9;
  start(c);
  const double before = water_volume();
  march(80);
  const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
  EXPECT_NEAR(in, c.Q * 160.0, 1e-9 * in);
  EXPECT_GT(out, 0.1 * in);  // the water reached the exit
  EXPECT_LT(std::abs(before + in - out - water_volume()) / in, 1e-6);
}

// A flood wave down the 600 m channel of the normal-depth test, here of Manning n 0.015:
// 2 m3/s rising to 8 m3/s at 15 min and back at 30 min, 1 h in 60 s steps. At the three
// outer iterations a modeller gets, the water is kept, and the outflow's peak (7.15 m3/s at
// 18 min) and its time agree with a run iterated to convergence: a step that ends after a
// few iterations must not leave part of its change undone (relaxed, the peak comes 2.5 %
// higher and a step late).
struct FloodWave {
  double peak = 0, peak_time = 0, kept = 0;  // [m3/s], [s], relative mass error
};
FloodWave flood_wave(FlowPhysicsTest& t, int NITER) {
  t.SetUp();
  flowcase::Channel c = flowcase::normal_depth_channel();
  c.hydrograph = {{0.0, 2.0}, {900.0, 8.0}, {1800.0, 2.0}, {1e6, 2.0}};
  c.manning = 0.015;
  c.DT = 60.0;
  c.NITER = NITER;
  c.EPS = NITER > 3 ? 1e-9 : 1e-6;
  EXPECT_TRUE(flowcase::start_channel(c, t.dir));
  const double before = FlowPhysicsTest::water_volume();
  FloodWave w;
  for (int k = 0; k < 60; ++k) {
    EXPECT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
    const double out = sol::case_data.bd_budget[1].Q;
    if (out > w.peak) {
      w.peak = out;
      w.peak_time = run.TIME;
    }
  }
  const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
  w.kept = std::abs(before + in - out - FlowPhysicsTest::water_volume()) / in;
  return w;
}

TEST_F(FlowPhysicsTest, AFloodWaveAtThreeIterationsAStepKeepsItsVolumeAndPeak) {
  const FloodWave converged = flood_wave(*this, 30), modeller = flood_wave(*this, 3);
  EXPECT_GT(converged.peak, 4.0);
  EXPECT_LT(modeller.kept, 1e-9);
  EXPECT_NEAR(modeller.peak / converged.peak, 1.0, 0.01);
  EXPECT_LE(std::abs(modeller.peak_time - converged.peak_time), 60.0);
}

}  // namespace
