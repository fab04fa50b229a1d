// The two-equation turbulence models against what they must give in a whole run, marched
// in-process through the run driver on a generated channel without walls: uniform flow at
// Manning's normal depth settles at the equilibrium of the depth-averaged k-epsilon model, the
// RNG model runs as well, and an inlet that brings no turbulence at all leaves every field a
// number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

using runtest::flow_steps;

// 2 m3/s down a 600 m channel 10 m wide of slope 0.001 and Manning n 0.03, its sides symmetry
// lines, starting at the normal depth at rest with the exit held at it: normal depth
// h = (n q / sqrt(S))^(3/5) = 0.369 m, speed U = q / h = 0.54 m/s.
struct KEpsilonChannelTest : soltest::SolverTest {
  flowcase::Channel c;
  double h_normal = 0.0;

  void start(int MOD_TURB) {
    c = flowcase::normal_depth_channel();
    c.symmetry_sides = true;
    c.MOD_TURB = MOD_TURB;
    h_normal = flowcase::normal_depth(c, c.Q);
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  }
  // The first cell field of the run's state that holds something other than a number, or "".
  static std::string non_number() {
    const sol::RealSlices& rs = sol::pool.rs;
    const std::pair<const char*, const sol::Slice*> fields[] = {{"U", &rs.U},   {"V", &rs.V},     {"WSE", &rs.WSE},
                                                                {"WD", &rs.WD}, {"TK", &rs.TK},   {"ED", &rs.ED},
                                                                {"VIS", &rs.VIS}, {"CONV", &rs.CONV}};
    for (const auto& [name, slice] : fields)
      for (double v : sol::rslice(*slice))
        if (!std::isfinite(v)) return name;
    for (int code : {run.NVH, run.NVU, run.NVV, run.NVK, run.NVE})
      if (!std::isfinite(run.ressum[static_cast<std::size_t>(code)])) return "ressum " + std::to_string(code);
    return "";
  }
  static double largest(const sol::Slice& s, double minus = 0.0) {
    double big = 0;
    for (double v : sol::rslice(s)) big = std::max(big, std::abs(v - minus));
    return big;
  }
  bool middle_third(int k) const {
    const double x = sol::mesh_view().CELL_X(k);
    return x > c.length() / 3 && x < 2 * c.length() / 3;
  }
};

// Without shear (uniform flow has no horizontal gradients) the bed sources alone feed k and
// epsilon: c_f U^3 = h epsilon and the epsilon balance give k = c_f^(3/4) U^2 / (3.6 sqrt(CMU))
// and nu_t = CMU k^2 / epsilon = u* h / 12.96, u* = sqrt(c_f) U, c_f = 9.808 n^2 / h^(1/3).
TEST_F(KEpsilonChannelTest, UniformFlowSettlesAtTheModelsEquilibrium) {
  start(3);
  march(100);
  ASSERT_EQ(non_number(), "");
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::OneBased<double> WD = sol::real_view(rs.WD), TK = sol::real_view(rs.TK), ED = sol::real_view(rs.ED),
                              VIS = sol::real_view(rs.VIS);
  const double U = c.Q / c.width() / h_normal, cf = 9.808 * c.manning * c.manning / std::cbrt(h_normal);
  const double k_eq = std::pow(cf, 0.75) * U * U / (3.6 * std::sqrt(run.CMU));
  const double nut_eq = std::sqrt(cf) * U * h_normal / 12.96;
  int checked = 0;
  for (int k = 1; k <= run.NCELL; ++k) {
    if (!middle_third(k)) continue;
    ++checked;
    EXPECT_NEAR(WD(k) / h_normal, 1.0, 0.005) << "cell " << k;
    EXPECT_NEAR(TK(k) / k_eq, 1.0, 0.002) << "cell " << k;
    EXPECT_NEAR(run.CMU * TK(k) * TK(k) / ED(k) / nut_eq, 1.0, 0.002) << "cell " << k;
    EXPECT_NEAR((VIS(k) - run.ANU) / nut_eq, 1.0, 0.002) << "cell " << k;
  }
  EXPECT_EQ(checked, 40);
  EXPECT_GT(run.ressum[static_cast<std::size_t>(run.NVK)], 0.0);  // the k equation was solved
}

TEST_F(KEpsilonChannelTest, RngModelRunsToItsEnd) {
  start(4);
  march(100);
  EXPECT_EQ(non_number(), "");
  EXPECT_EQ(run.ITIME, 100);
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  for (int k = 1; k <= run.NCELL; ++k) {
    if (!middle_third(k)) continue;
    EXPECT_NEAR(WD(k) / h_normal, 1.0, 0.005) << "cell " << k;
  }
}

// The inlet gives k = epsilon = 0 (no flag to make them from the inlet velocity): the cells
// behind it are pulled towards no turbulence at all, which the floors of k, epsilon and the
// eddy viscosity keep finite.
TEST_F(KEpsilonChannelTest, AnInletWithoutTurbulenceLeavesNoNonNumber) {
  for (const int MOD_TURB : {3, 4}) {
    SCOPED_TRACE(MOD_TURB);
    SetUp();
    start(MOD_TURB);
    const sol::BoundaryTable bt = sol::boundary_table();
    for (int b = 1; b <= bt.NBDF; ++b) {
      if (bt.row(b).BD_ID != 1) continue;
      bt.RBND(run.NVHB, b) = 0.0;
      bt.RBND(run.NVK, b) = bt.RBND(run.NVE, b) = 0.0;
    }
    march(40);
    EXPECT_EQ(non_number(), "");
    const sol::OneBased<double> TK = sol::real_view(sol::pool.rs.TK), ED = sol::real_view(sol::pool.rs.ED);
    for (int k = 1; k <= run.NCELL; ++k) {
      EXPECT_GT(TK(k), 0.0) << "cell " << k;
      EXPECT_GT(ED(k), 0.0) << "cell " << k;
    }
    EXPECT_LT(TK(1), 0.97 * TK(c.nx / 2));  // the inflow without turbulence acts at the inlet
  }
}

// Still water: nothing makes turbulence, so k and epsilon decay from their start towards the
// floors that keep the sources finite (the cells at the walls, where the wall function gives
// no friction velocity, reach them); the water stays still and every field a number.
TEST_F(KEpsilonChannelTest, TurbulenceDecaysInStillWater) {
  c.nx = 6;
  c.ny = 2;
  c.MOD_TURB = 3;
  c.initial = 1.0;
  c.DT = 1000.0;
  c.NITER = 5;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  const sol::OneBased<double> TK = sol::real_view(sol::pool.rs.TK), ED = sol::real_view(sol::pool.rs.ED);
  march(100);
  EXPECT_EQ(non_number(), "");
  for (int k = 1; k <= run.NCELL; ++k) {  // from 1e-5 and 1e-7 at the start
    EXPECT_GE(TK(k), 1e-20) << "cell " << k;
    EXPECT_LT(TK(k), 1e-11) << "cell " << k;
    EXPECT_GE(ED(k), 1e-20) << "cell " << k;
    EXPECT_LT(ED(k), 1e-11) << "cell " << k;
  }
  EXPECT_LT(largest(sol::pool.rs.U), 1e-8);
  EXPECT_LT(largest(sol::pool.rs.WSE, 1.0), 1e-8);
}

}  // namespace
