// The channel-cell solver at the defaults a modeller gets (DAMP_CH 1): a straight prismatic
// channel of 20 cells of 50 m (bottom 2 m, side slope 1, n 0.03, bed slope 0.001, the outlet
// at its end) fed on its first cell through the overland water that drains into it, in
// flow steps of 10 s and channel steps of 5 s. A steady inflow of 0.282627 m3/s, Manning's
// discharge at 0.3 m, settles at that normal depth; a triangular flood keeps its water to
// round-off at every step and reaches the outlet after L / c, c = dQ/dA of the normal-flow
// curve at its peak (docs/verification.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace channel_physics_tests {

using sol::run;

constexpr double B = 2.0, side = 1.0, n = 0.03, S = 0.001, dx = 50.0;
constexpr int cells = 20;

// Normal flow of the trapezoid at depth h: area and discharge.
double area(double h) { return (B + side * h) * h; }
double discharge(double h) {
  const double P = B + 2.0 * h * std::sqrt(1.0 + side * side);
  return std::sqrt(S) / n * std::pow(area(h), 5.0 / 3.0) / std::pow(P, 2.0 / 3.0);
}
// The normal depth of Q, by bisection.
double normal_depth(double Q) {
  double lo = 0.0, hi = 5.0;
  for (int k = 0; k < 100; ++k) (discharge(0.5 * (lo + hi)) < Q ? lo : hi) = 0.5 * (lo + hi);
  return 0.5 * (lo + hi);
}

struct PrismaticChannelTest : soltest::SolverTest {
  sol::ChannelStepFields f;
  double inflow = 0.0;  // water fed so far [m3]

  void SetUp() override {
    SolverTest::SetUp();
    meshtest::MeshInput mesh = meshtest::grid(cells, 1, false, dx);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = 100.0 - S * mesh.x[iv];
    chancase::load_channel_mesh(mesh);
    open_summary();
    std::vector<int> link;
    for (int c = 1; c <= cells; ++c) link.push_back(c);
    chancase::lay_network({link}, cells, [](int, int) { return chancase::section(B, 2.0, side, n); });
    sol::set_chann1();
    f = sol::channel_step_fields();
    run.DT = 10.0;
    run.RDT = 0.1;
    run.DT_CHAN = 5.0;
  }
  // One flow step feeding Q [m3/s] into cell 1.
  void step(double Q) {
    ++run.ITIME;
    run.TIME += run.DT;
    f.WD(1) = Q * run.DT / f.VOL(1);
    inflow += Q * run.DT;
    sol::solve_chan_exp(f);
  }
  static double stored() {
    double v = 0.0;
    for (const sol::ChannelCell& e : sol::channel_network.channel_cell_list)
      v += sol::channel_volume(chancase::node(1, e.cell), sol::real_view(sol::pool.rs.CELL_CHAN_DEPTH)(e.cell), dx);
    return v;
  }
};

TEST(PrismaticChannel, NormalFlowOfTheSection) {
  EXPECT_NEAR(discharge(0.3), 0.282627, 1e-6);
  EXPECT_NEAR(normal_depth(0.282627), 0.3, 1e-6);
}

TEST_F(PrismaticChannelTest, SteadyInflowSettlesAtTheNormalDepth) {
  const double Q = 0.282627;
  for (int k = 0; k < 1080; ++k) step(Q);
  for (int c = 5; c <= 15; ++c) EXPECT_NEAR(f.CELL_CHAN_DEPTH(c), 0.3, 1e-5) << c;
  EXPECT_NEAR(sol::channel_network.watershed_exit.q_out, Q, 1e-6 * Q);
  EXPECT_EQ(summary().find("Negative WD"), std::string::npos);
}

// On a base flow of 0.05 m3/s, a flood rising linearly to 0.5 m3/s over 30 min and falling
// back over 30 min: the channel's water and what left it are what entered, to round-off, at
// every step from the dry start; the peak leaves the outlet after L / c, L = 1000 m the
// twenty cells it runs through (each cell a reach whose outflow follows its own depth) and c
// = dQ/dA of the normal-flow curve at the peak.
TEST_F(PrismaticChannelTest, FloodKeepsItsWaterAndTravelsAtTheKinematicCelerity) {
  const double base = 0.05, peak = 0.5, rise = 1800.0;
  double worst = 0.0;
  const auto balance = [&] {
    worst = std::max(worst, std::abs(stored() + sol::channel_network.watershed_exit.vol_out - inflow) / inflow);
  };
  for (int k = 0; k < 720; ++k) {
    step(base);
    balance();
  }
  sol::channel_network.watershed_exit.q_peak = 0.0;
  const double start = run.TIME;
  for (int k = 1; k <= 720; ++k) {
    const double t = run.TIME + run.DT - start;  // the end of the step
    step(base + std::max(0.0, 1.0 - std::abs(t - rise) / rise) * (peak - base));
    balance();
  }
  EXPECT_LT(worst, 1e-9);
  const double h = normal_depth(peak), dh = 1e-6;
  const double c = (discharge(h + dh) - discharge(h - dh)) / (area(h + dh) - area(h - dh));
  const double travel = sol::channel_network.watershed_exit.t_peak * 60.0 - start - rise;
  EXPECT_NEAR(travel / (1000.0 / c), 1.0, 0.1) << travel << " s against " << 1000.0 / c;
}

// A plane of 10 m squares, 100 m by 60 m, falling 0.01 along x towards a channel in its
// last column (bottom 1 m, bank-full 0.5 m, side slope 1, n 0.03) and 0.01 along y towards
// the channel's outlet, under 50 mm/h of rain, through the run driver in flow steps of 2 s
// and channel steps of 1 s, regular and jittered: the overland water of the channel cells
// is 0 after every step, the water on the land, in the channel and out of the outlet is the
// rain to round-off at every step, and after an hour the outlet carries the rain of the whole
// area.
struct PlaneIntoChannelTest : soltest::SolverTest {};

TEST_F(PlaneIntoChannelTest, OutletCarriesTheRainOfTheWholePlane) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter > 0 ? "jittered" : "regular");
    SetUp();
    wscase::Plane p;
    p.nx = 10;
    p.ny = 6;
    p.dx = 10.0;
    p.triangles = false;
    p.jitter = jitter;
    p.cross_slope = 0.01;
    p.channel = true;
    p.DT = 2.0;
    p.dt_chan = 1.0;
    ASSERT_TRUE(wscase::start_plane(p, dir));
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD);
    const double rain = p.intensity() * p.length() * p.width();
    double worst = 0.0;
    for (int k = 1; k <= 1800; ++k) {
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      const wscase::Volumes v = wscase::volumes();
      worst = std::max(worst, std::abs(v.stored + v.out - v.rain) / v.rain);
      for (const sol::ChannelCell& e : sol::channel_network.channel_cell_list) ASSERT_EQ(WD(e.cell), 0.0) << k;
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_NEAR(sol::channel_network.watershed_exit.q_out / rain, 1.0, 1e-6);
  }
}

}  // namespace channel_physics_tests
