// The explicit channel-cell solver by its parts: the Manning discharge of the trapezoid
// (B 2 m, m 1, bank-full 0.5 m, n 0.03, S 0.001) by hand, below and above bank-full, with
// storage and without a bottom width; the depth of a volume; the number of sub-steps; on
// three channel cells of 10 m the step and Courant lines, the sub-steps shortened where a
// channel cell cannot pass its water in them (or the stop when they would be a thousand times
// shorter), the overland water drawn into the channel and the water the land drew out of it,
// and a channel emptied below 0.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace chan_step_tests {

using sol::run;

constexpr double B = 2.0, D = 0.5, m = 1.0, n = 0.03, S = 0.001, T = B + 2 * D * m;

// Q of the trapezoid at depth h (no storage), a reach long enough to supply it.
sol::ChannelFlow trapezoid(double h, double hs = 0.0, double dir = 1.0) {
  return sol::chan_flux_manning(h, hs, B, D, m, n, S, dir, T);
}

TEST(ChannelFlux, TrapezoidByHand) {
  const sol::ChannelFlow low = trapezoid(0.3);
  EXPECT_NEAR(low.A, 0.69, 1e-12);
  EXPECT_NEAR(low.A / low.R, 2.848528, 1e-6);  // the wetted perimeter
  EXPECT_NEAR(low.Q, 0.282627, 1e-6);
  EXPECT_NEAR(low.V * low.A, low.Q, 1e-15);
  // above bank-full: the trapezoid, then walls 3 m apart
  const sol::ChannelFlow high = trapezoid(0.6);
  EXPECT_NEAR(high.A, 1.55, 1e-12);
  EXPECT_NEAR(high.A / high.R, 2 + 2 * 0.5 * std::sqrt(2.0) + 0.2, 1e-12);
  EXPECT_NEAR(high.Q, 0.929157, 1e-6);
  EXPECT_DOUBLE_EQ(trapezoid(0.6, 0.0, -1.0).Q, -high.Q);
  // area and wetted perimeter meet at bank-full
  const sol::ChannelFlow below = trapezoid(D - 1e-10), above = trapezoid(D + 1e-10);
  EXPECT_NEAR(below.A, above.A, 1e-9);
  EXPECT_NEAR(below.A / below.R, above.A / above.R, 1e-9);
  // water below the storage depth does not flow; above it only the rest, and above
  // bank-full with a storage depth above it only the rectangle
  const sol::ChannelFlow stored = trapezoid(0.1, 0.2);
  EXPECT_EQ(stored.A, 0.0);
  EXPECT_EQ(stored.Q, 0.0);
  EXPECT_NEAR(trapezoid(0.3, 0.1).A, (0.4 * m + B) * 0.2, 1e-12);
  const sol::ChannelFlow part = trapezoid(0.6, 0.1);  // 0.1 m of walls, 0.4 m of the trapezoid
  EXPECT_NEAR(part.A, T * 0.1 + (0.6 * m + B) * 0.4, 1e-12);
  EXPECT_NEAR(part.A / part.R, 2 * 0.1 + 2 * 0.4 * std::sqrt(2.0) + B + 2 * 0.1 * m, 1e-12);
  const sol::ChannelFlow full = trapezoid(0.8, 0.6);
  EXPECT_NEAR(full.A, T * 0.2, 1e-12);
  EXPECT_NEAR(full.A / full.R, 2 * 0.2 + T, 1e-12);
  // a V-section: dry at its tip, a triangle above
  const sol::ChannelFlow tip = sol::chan_flux_manning(0.0, 0.0, 0.0, D, m, n, S, 1.0, 2 * D * m);
  EXPECT_EQ(tip.R, 0.0);
  EXPECT_EQ(tip.Q, 0.0);
  const sol::ChannelFlow v = sol::chan_flux_manning(0.3, 0.0, 0.0, D, m, n, S, 1.0, 2 * D * m);
  EXPECT_NEAR(v.A, 0.09, 1e-12);
  EXPECT_NEAR(v.A / v.R, 0.6 * std::sqrt(2.0), 1e-12);
  EXPECT_TRUE(std::isfinite(v.Q));
}

struct ChannelStepTest : soltest::SolverTest {
  sol::MeshView mesh;
  sol::ChannelStepFields f;

  // Three squares of 10 m along x, the bed falling `fall` per metre, one link along them with
  // its outlet at the last.
  void make(double fall) {
    meshtest::MeshInput input = meshtest::grid(3, 1, false, 10.0);
    for (std::size_t iv = 0; iv < input.x.size(); ++iv) input.z[iv] = 100.0 - fall * input.x[iv];
    mesh = chancase::load_channel_mesh(input);
    open_summary();
    chancase::lay_network({{1, 2, 3}}, 3);
    sol::set_chann1();
    f = sol::channel_step_fields();
  }
  // One flow step of DT with channel steps of DT_CHAN.
  void step(double DT, double DT_CHAN) {
    run.DT = DT;
    run.RDT = 1.0 / DT;
    run.DT_CHAN = DT_CHAN;
    sol::solve_chan_exp(f);
  }
  double channel_water() const {
    double v = 0.0;
    for (int c = 1; c <= 3; ++c) v += sol::channel_volume(chancase::node(1, c), f.CELL_CHAN_DEPTH(c), 10.0);
    return v;
  }
};

TEST(ChannelDepth, FromTheVolume) {
  EXPECT_NEAR(sol::chan_depth_from_volume(6.9, B, D, m, 10.0), 0.3, 1e-14);
  // above bank-full (12.5 m3): the rest over the top width
  EXPECT_NEAR(sol::chan_depth_from_volume(15.5, B, D, m, 10.0), 0.6, 1e-14);
  EXPECT_EQ(sol::chan_depth_from_volume(0.0, B, D, m, 10.0), 0.0);
  EXPECT_NEAR(sol::chan_depth_from_volume(-6.9, B, D, m, 10.0), -0.3, 1e-14);
  // vertical walls, and nearly so: the depth holds the volume it came from
  EXPECT_NEAR(sol::chan_depth_from_volume(6.0, B, D, 0.0, 10.0), 0.3, 1e-14);
  for (const double side : {0.001, 1e-7}) {
    const double h = sol::chan_depth_from_volume(6.0, B, D, side, 10.0);
    EXPECT_NEAR(h * (side * h + B) * 10.0, 6.0, 1e-13) << side;
  }
  // no bottom width: sqrt(V / (m Lc))
  EXPECT_NEAR(sol::chan_depth_from_volume(0.9, 0.0, D, m, 10.0), 0.3, 1e-14);
  EXPECT_NEAR(sol::chan_depth_from_volume(1.8, 0.0, D, 2.0, 10.0), 0.3, 1e-14);
}

TEST(ChannelSubsteps, FromTheFlowStep) {
  const struct {
    double DT, DT_CHAN;
    int n;
  } rows[] = {{10, 5, 2}, {10, 4, 3}, {10, 4.001, 2}, {10, 20, 1}, {10, 10, 1}, {10, 3, 3}, {10, 2.5, 4}, {0.5, 0.1, 5}};
  for (const auto& r : rows) EXPECT_EQ(sol::channel_substeps(r.DT, r.DT_CHAN), r.n) << r.DT << " " << r.DT_CHAN;
}

// Cell 1 holds 0.3 m on a bed 0.1 m above cell 2's, cell 2 is empty: the surface falls 0.04,
// V = sqrt(0.04) R^(2/3) / n with R = 0.69 / 2.848528, Q = V 0.69. In a sub-step of 3 s the
// Courant number 5/3 V 3 / 10 is above 1 (the line), and the discharge would take more than
// half the 6.9 m3 of the reach (3 Q of it; 5 s all of it): the flow step runs in sub-steps in
// which it takes half, 10 / V / 2 s at most, said in the run summary each step (on the screen
// the first time, naming the cell) and counted for the final summary; the water is kept.
// (The 5 s step stopped: "Stopped in chan_flux_manning FLUX>water available".) Sub-steps a
// thousand times shorter than DT_CHAN would need stop the run naming the cell and a DT_CHAN.
TEST_F(ChannelStepTest, StepLineCourantLineAndSubstepsThatCannotPassTheWater) {
  make(0.01);
  f.CELL_CHAN_DEPTH(1) = 0.3;
  const double before = channel_water();
  run.ITIME = 1;
  step(3.0, 3.0);
  const double V = 0.2 * std::pow(0.69 / (2 + 0.6 * std::sqrt(2.0)), 2.0 / 3.0) / n;
  const std::string text = summary();
  EXPECT_NE(text.find("\n ==> Channel Time Step & dt/dt_chan =    3.0000E+00     1\n"), std::string::npos) << text;
  EXPECT_NE(text.find(zan::ffmt("(A,I8,2X,1PE13.4)", " *** CFL in Channel exceeds 1.0; Itime CFL = ", 1,
                                3.0 * 5.0 / 3.0 * V / 10.0)),
            std::string::npos)
      << text;
  const std::string said =
      zan::ffmt("(A,1PE10.3,A)",
                " *** Channel sub-steps shortened at ITIME=1: channel cell 1 (link 1, node 1) cannot pass its water in a "
                "sub-step above",
                0.5 * 10.0 / V,
                " s (DT_CHAN gives 3.000E+00 s: its discharge would take more than half its reach holds, or its water "
                "swing from sub-step to sub-step);\n     the rest of the flow step ran in sub-steps of 1.500E+00 s.");
  EXPECT_NE(text.find(said), std::string::npos) << text;
  EXPECT_TRUE(shown(said)) << screen.str();
  EXPECT_EQ(sol::channel_network.shortened.flow_steps, 1);
  EXPECT_EQ(sol::channel_network.shortened.shortest, 1.5);
  EXPECT_EQ(sol::channel_network.shortened.cell, 1);
  EXPECT_NEAR(channel_water() + sol::channel_network.watershed_exit.vol_out, before, 1e-12 * before);
  for (int c = 1; c <= 3; ++c) EXPECT_GE(f.CELL_CHAN_DEPTH(c), 0.0) << c;
  // the step line on the first step only, the shortening told the first time only, then counted
  screen.str("");
  f.CELL_CHAN_DEPTH(1) = 0.3;
  run.ITIME = 2;
  step(3.0, 3.0);
  EXPECT_EQ(summary().find(" ==> Channel Time Step", text.size()), std::string::npos);
  EXPECT_EQ(summary().find("shortened", text.size()), std::string::npos);
  EXPECT_FALSE(shown("shortened")) << screen.str();
  EXPECT_EQ(sol::channel_network.shortened.flow_steps, 2);

  SetUp();
  make(0.01);
  f.CELL_CHAN_DEPTH(1) = 0.3;
  run.ITIME = 1;
  step(5.0, 5.0);
  EXPECT_GT(sol::channel_network.shortened.flow_steps, 0);
  EXPECT_LE(sol::channel_network.shortened.shortest, 0.5 * 10.0 / V);
  EXPECT_NEAR(channel_water() + sol::channel_network.watershed_exit.vol_out, before, 1e-12 * before);

  SetUp();
  make(0.01);
  f.CELL_CHAN_DEPTH(1) = 0.3;
  soltest::expect_stop(
      [&] { step(5000.0, 5000.0); },
      zan::ffmt("(A,1PE10.3,A,1PE10.3,A)",
                "Stopped in chan_flux_manning FLUX>water available: channel cell 1 (link 1, node 1) cannot pass its "
                "water in a sub-step above",
                0.5 * 10.0 / V, " s, a thousandth of the channel step DT_CHAN ( 5.000E+03 s) or less; a DT_CHAN of",
                5000.0 / std::ceil(5000.0 / (0.5 * 10.0 / V)), " s holds this step"),
      1);
  EXPECT_TRUE(shown("\n ===> Error Message:\n      time step of the Explicit 1D Channel solver should be reduced!\n"))
      << screen.str();
}

// The surface slope between two channel cells takes each cell's own bed (its bank less its
// own bank-full depth: 0.5 m in cell 1, 0.8 m in cell 2), and the friction slope is that
// slope over the sinuosity (1.5): cell 1 holds 0.3 m, cell 2 none, 10 m apart.
TEST_F(ChannelStepTest, SlopeOfEachNodesBedOverTheSinuosity) {
  meshtest::MeshInput input = meshtest::grid(3, 1, false, 10.0);
  for (std::size_t iv = 0; iv < input.x.size(); ++iv) input.z[iv] = 100.0 - 0.01 * input.x[iv];
  mesh = chancase::load_channel_mesh(input);
  open_summary();
  chancase::lay_network({{1, 2, 3}}, 3, [](int, int j) { return chancase::section(2.0, j == 1 ? 0.5 : 0.8, 1.0, 0.03, 1.5); });
  sol::set_chann1();
  f = sol::channel_step_fields();
  run.DAMP_CH = 1.0;
  f.CELL_CHAN_DEPTH(1) = 0.3;
  step(0.5, 0.5);
  const double s = ((99.95 - 0.5 + 0.3) - (99.85 - 0.8)) / 10.0;  // 0.07
  const double A = 0.69, P = 2.0 + 0.6 * std::sqrt(2.0);
  const double Q = std::sqrt(s / 1.5) * std::pow(A / P, 2.0 / 3.0) / n * A;
  EXPECT_NEAR(chancase::node(1, 1).q_down, Q, 1e-12 * Q);
  EXPECT_NEAR(chancase::node(1, 1).s_down, s / 1.5, 1e-15);
}

// Overland water on a channel cell goes into its channel over the step and is 0 after it;
// water the land drew from the channel (a depth below 0) comes out of it; a channel that
// cannot give it is emptied and the cells counted, with the deepest shortfall.
TEST_F(ChannelStepTest, OverlandWaterInAndOut) {
  make(0.0);
  const sol::OneBased<double> VOL = sol::real_view(sol::pool.rs.VOL);
  for (int c = 1; c <= 3; ++c) f.CELL_CHAN_DEPTH(c) = 0.2;
  const double before = channel_water();
  f.WD(1) = 0.01;
  f.WD(2) = -0.002;
  step(10.0, 2.5);
  EXPECT_NEAR(channel_water() + sol::channel_network.watershed_exit.vol_out - before,
              (0.01 - 0.002) * VOL(1), 1e-12 * before);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(f.WD(c), 0.0) << c;
  EXPECT_EQ(summary().find("Negative WD in 1D Channel"), std::string::npos);

  run.ITIME = 7;
  f.WD(3) = -0.5;  // 50 m3 from a channel that holds about 4
  step(10.0, 2.5);
  EXPECT_EQ(f.CELL_CHAN_DEPTH(3), 0.0);
  const std::string text = summary();
  EXPECT_NE(text.find("\n Negative WD in 1D Channel occured in solve_chan_exp: ITIME COUNT Hmax=       7       1"),
            std::string::npos)
      << text;
}

}  // namespace chan_step_tests
