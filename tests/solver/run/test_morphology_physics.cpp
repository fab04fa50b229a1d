// The morphological mode in process on the channel at Manning's normal depth: at an output
// time every wet cell holds the shear velocity of Manning's law from its own velocity and
// depth, and from it the critical grain size, the Shields number and Yang's critical
// velocity of its bed; every cell the fall velocity of every class. On regular
// quadrilaterals uniform flow makes each cell's surface slope the bed slope and its u*
// sqrt(g h S); on jittered ones the cells scatter about the uniform flow (neither the flow
// of a skewed cell nor its Green-Gauss slope is exact), so u* holds it on average. A steady
// run's pass fills them for its maps as well. The transport capacity of the maps holds
// Engelund-Hansen's and Meyer-Peter-Muller's formulas in every wet cell, and the gravel
// mixtures' of every class.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/capacity/nsed_capacity_mixed.hpp"
#include "solver/capacity/incipient_motion.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/morphology_bed.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double g = 9.807;  // [m/s2]

struct MorphologyPhysicsTest : soltest::SolverTest {};

TEST_F(MorphologyPhysicsTest, ShearVelocityAndItsQuantitiesAtNormalDepth) {
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    flowcase::Channel c = flowcase::normal_depth_channel();
    ASSERT_TRUE(runtest::start_morphological_channel(c, dir, jittered, 100));  // output at the last pass
    for (int k = 0; k < 100 && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
    if (march_ended) continue;
    ASSERT_GT(run.IOUT, 0);

    const sol::MeshView m = sol::mesh_view();
    const sol::RealSlices& rs = sol::pool.rs;
    const sol::OneBased<const double> WD = sol::real_view(rs.WD), U = sol::real_view(rs.U), V = sol::real_view(rs.V),
                                      S = sol::real_view(rs.SUY), ustar = sol::real_view(rs.PCFU1),
                                      critical = sol::real_view(rs.SCR5), shields = sol::real_view(rs.SCR6),
                                      vcr = sol::real_view(rs.SCR7);
    const double nu = sol::water_viscosity(20.0), w_ref = sol::fall_velocity_table(1.0, 20.0);
    const double d50 = sol::sed_size_percentile(std::vector<double>{0.4, 0.6}, 0.5, sed.DIAM_low, sed.DIAM_upp);
    const double m_grain = std::pow(std::min(1.0, std::pow(d50, 0.1666666716337204) / 20.0 / c.manning), 1.5);
    double area = 0.0, uniform = 0.0;  // the middle third's area and its area-weighted u* / sqrt(g h S)
    for (int k = 1; k <= m.NCELL; ++k) {
      if (m.CELL_X(k) < c.length() / 3 || m.CELL_X(k) > 2 * c.length() / 3) continue;
      const double h = WD(k), V2 = U(k) * U(k) + V(k) * V(k);
      area += m.VOL(k);
      uniform += m.VOL(k) * ustar(k) / std::sqrt(g * h * c.slope);
      if (!jittered) {
        EXPECT_NEAR(S(k) / c.slope, 1.0, 0.01) << "cell " << k;
        EXPECT_NEAR(ustar(k) / std::sqrt(g * h * c.slope), 1.0, 0.01) << "cell " << k;
      }
      EXPECT_NEAR(ustar(k) / (c.manning * std::sqrt(g * V2 / std::pow(h, 0.33333))), 1.0, 1e-12) << "cell " << k;
      const double tau = 1000.0 * ustar(k) * ustar(k) * m_grain;  // the grains' share (USER(20) 2)
      EXPECT_NEAR(critical(k) / (tau / (1.65 * 0.39231998443603516)), 1.0, 1e-12) << "cell " << k;
      EXPECT_NEAR(shields(k) / (tau / (1.65 * 9807.0 * 1e-3)), 1.0, 1e-12) << "cell " << k;
      EXPECT_NEAR(vcr(k) / (w_ref * sol::yang_velocity_ratio(ustar(k) * 1e-3 / nu)), 1.0, 1e-12) << "cell " << k;
    }
    EXPECT_GT(area, 0.3 * c.length() * c.width());
    EXPECT_NEAR(uniform / area, 1.0, 0.01);
    const sol::Table2<const double> w = sol::cell_class(sed.fall_vel);
    for (int k = 1; k <= m.NCELL; ++k) {
      EXPECT_NEAR(w(k, 1), sol::fall_velocity_table(sed.DIAM_medium[0] * 1000.0, 20.0), 1e-15);
      EXPECT_NEAR(w(k, 2), sol::fall_velocity_table(sed.DIAM_medium[1] * 1000.0, 20.0), 1e-15);
    }
  }
}

// The capacity in process: the run driver's output times fill sed_capacity by Engelund-Hansen
// (the first output) and Meyer-Peter-Muller with hiding (the second) on the channel at normal
// depth, with an island over half its width near the exit whose cells are dry. Every wet cell
// holds the hand formula at its own speed, depth and u*, the grain shear by the d90 ratio of
// its two-layer bed (Rp_Grain 3); every dry cell 0; the map column the sum over the classes in
// kg/(m s). The uniform flow's u* is Manning's; a thin fast sheet that wets the island's edge
// takes the slope's cap on u* and the Froude cap on the speed.
TEST_F(MorphologyPhysicsTest, CapacityOfEveryCellAtNormalDepth) {
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    flowcase::Channel c = flowcase::normal_depth_channel();
    c.bump = [](double x, double y) { return x >= 460.0 && x <= 500.0 && y >= 6.5 ? 1.0 : 0.0; };
    ASSERT_TRUE(runtest::start_morphological_channel(c, dir, jittered, 50));
    const double h_normal = flowcase::normal_depth(c, c.Q);
    {  // the surface of the uniform flow: the island stands out of it, dry
      const sol::MeshView m = sol::mesh_view();
      const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
      for (int i = 1; i <= m.NCELL; ++i) WSE(i) = std::min(WSE(i), c.bed(m.CELL_X(i), 0.0) + h_normal);
      sol::prop_wse_wd(m, sol::boundary_table(), sol::wet_dry_fields(), sol::WetDryCall::initial);
    }
    sed.Rp_Grain = 3.0;
    sed.cap_params[1] = 0.905;  // the hiding exponent of Meyer-Peter-Muller
    sol::case_data.output_variable_table.assign(40, {});
    sol::case_data.output_variable_table[20] = {"   CAP_Q_kg_p_ms", 1, 1.0};

    const std::vector<double> p{0.4, 0.6};
    const double s = 2.65, d50 = sol::sed_size_percentile(p, 0.5, sed.DIAM_low, sed.DIAM_upp),
                 d90 = sol::sed_size_percentile(p, static_cast<double>(0.9f), sed.DIAM_low, sed.DIAM_upp);
    const double r = std::min(1.0, std::pow(3.0 * d90, static_cast<double>(1.0f / 6.0f)) /
                                       (static_cast<double>(25.37f) * c.manning));
    ASSERT_LT(r, 0.9);
    // the capacity of class diameter d at speed V and shear velocity u* by the formula of `code`
    const auto by_hand = [&](int code, double d, double V, double u) {
      const double theta = std::pow(r, 1.5) * 1000.0 * u * u / ((s - 1.0) * 9807.0 * d);
      if (code == 1)
        return theta >= 0.027 ? 0.05 * V * V * std::sqrt(d / ((s - 1.0) * 9.807)) * std::pow(theta, 1.5) : 0.0;
      const double e = theta - 0.047 * std::pow(std::min(d / d50, 10.0), -0.905);
      return e > 0.0 ? 4.93 * std::pow(e, static_cast<double>(1.6f)) * std::sqrt(9.808 * (s - 1.0) * d * d * d) : 0.0;
    };
    for (const int code : {1, 4}) {
      SCOPED_TRACE(code == 1 ? "Engelund-Hansen" : "Meyer-Peter-Muller");
      sed.mod_sed_cap = {code};
      for (int k = 0; k < 50 && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      if (march_ended) break;
      ASSERT_GT(run.IOUT, 0);
      const sol::RealSlices& rs = sol::pool.rs;
      const sol::OneBased<const double> WD = sol::real_view(rs.WD), U = sol::real_view(rs.U),
                                        V = sol::real_view(rs.V), ustar = sol::real_view(rs.PCFU1),
                                        map = sol::real_view(rs.SCR4);
      const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.ISCR);
      const sol::Table2<const double> q = sol::cell_class(sed.sed_capacity);
      int dry = 0, wet_cells = 0, uniform = 0, moving = 0;
      for (int i = 1; i <= run.NCELL; ++i) {
        EXPECT_NEAR(map(i), 2650.0 * (q(i, 1) + q(i, 2)), 1e-12 * map(i)) << "cell " << i;
        if (wet(i) <= 0) {
          ++dry;
          EXPECT_EQ(q(i, 1), 0.0) << "cell " << i;
          EXPECT_EQ(q(i, 2), 0.0) << "cell " << i;
          continue;
        }
        const double h = WD(i), V2 = U(i) * U(i) + V(i) * V(i), u = ustar(i);
        if (h > 0.5 * h_normal) {
          ++uniform;
          const double manning = c.manning * std::sqrt(g * V2 / std::pow(h, 0.33333));
          ASSERT_NEAR(u, manning, 1e-12 * manning) << "cell " << i;
        }
        const double speed = std::max(1e-10, std::min(5.0 * std::sqrt(9.808 * h), std::sqrt(V2)));
        ++wet_cells;
        for (int k = 1; k <= 2; ++k) {
          const double expected = by_hand(code, sed.DIAM_medium[static_cast<std::size_t>(k - 1)], speed, u);
          EXPECT_NEAR(q(i, k), expected, 1e-12 * expected) << "cell " << i << " class " << k;
          moving += expected > 0.0;
        }
      }
      EXPECT_GE(dry, 2);  // the island's top row; the row below is partly wetted by sheets
      EXPECT_GT(uniform, wet_cells * 9 / 10);
      EXPECT_GT(moving, 2 * wet_cells * 9 / 10);  // the test compares transport, not zeros
    }
  }
}

// Gravel in process: the output times of the channel at normal depth (u* about 0.06 m/s) fill
// sed_capacity of a bed of 1-2, 2-4 and 4-8 mm (0.3, 0.4, 0.3; d50 and Dm 2.83 mm) by Parker
// (THETA 0.0386, HF 0.905), then Wilcock-Crowe (T1 0.021, T2 0.036) without sand below D_SAND
// and with Fs 0.3 (D_SAND 2 mm): every wet cell holds the hand value of every class at its own
// u*, the whole bed shear; the sand lowers theta_r and raises every class. The per-class
// driver gives the same on the flow of the last output; u* 10 % higher raises every class.
TEST_F(MorphologyPhysicsTest, GravelCapacityOfEveryCellAtNormalDepth) {
  const double s = 2.65;
  const std::vector<double> p{0.3, 0.4, 0.3}, lower{1e-3, 2e-3, 4e-3}, upper{2e-3, 4e-3, 8e-3};
  std::vector<double> d;
  for (std::size_t k = 0; k < 3; ++k) d.push_back(std::sqrt(lower[k] * upper[k]));
  const double d50 = sol::sed_size_percentile(p, 0.5, lower, upper);  // the middle of the second class
  EXPECT_NEAR(d50 / std::sqrt(2e-3 * 4e-3), 1.0, 1e-11);
  const double Dm = std::exp(0.3 * std::log(d[0]) + 0.4 * std::log(d[1]) + 0.3 * std::log(d[2]));
  // W* of Parker (selector 1) or Wilcock-Crowe (2) at stage phi
  const auto W = [](int selector, double phi) {
    if (phi <= 0.01) return 0.0;
    if (selector == 1) {
      if (phi > 1.59) return 11.933 * std::pow(1.0 - 0.853 / phi, 4.5);
      if (phi >= 1.0) return 0.00218 * std::exp((phi - 1.0) * (14.2 - 9.28 * (phi - 1.0)));
      return 0.00218 * std::pow(phi, 14.2);
    }
    if (phi > 1.35) return 14.0 * std::pow(1.0 - 0.894 / std::sqrt(phi), 4.5);
    return 0.002 * std::pow(phi, 7.5);
  };
  // the capacity of class k (from 0) at shear velocity u by `selector` at sand fraction Fs
  const auto by_hand = [&](int selector, std::size_t k, double u, double Fs) {
    const double theta = 1000.0 * u * u / ((s - 1.0) * 9807.0 * d[k]);
    const double R = d[k] / (selector == 1 ? d50 : Dm);
    const double beta = selector == 1 ? 0.905 : 1.0 - 0.67 / (1.0 + std::exp(1.5 - R));
    const double theta_r = selector == 1 ? 0.0386 : 0.021 + 0.015 * std::exp(-20.0 * Fs);
    return W(selector, theta / (theta_r * std::pow(R, -beta))) * u * u * u / ((s - 1.0) * 9.807);
  };
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    flowcase::Channel c = flowcase::normal_depth_channel();
    ASSERT_TRUE(runtest::start_morphological_channel(c, dir, jittered, 50));
    sed.sed_nfract = 3;
    sed.DIAM_low = lower;
    sed.DIAM_upp = upper;
    sed.DIAM_medium = d;
    sed.DEN_Bulk.assign(3, 1590.0);
    const std::size_t cells = static_cast<std::size_t>(run.NCELL);
    sed.P_bed.assign(cells * 2 * 3, 0.0);
    const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed);
    for (int i = 1; i <= run.NCELL; ++i)
      for (int l = 1; l <= 2; ++l)
        for (int k = 1; k <= 3; ++k) P(i, l, k) = p[static_cast<std::size_t>(k - 1)];
    sed.fall_vel.assign(cells * 3, 0.0);
    sed.sed_capacity.assign(cells * 3, 0.0);
    sed.Rp_Grain = -1.0;
    sol::case_data.output_variable_table.assign(40, {});
    sol::case_data.output_variable_table[20] = {"   CAP_Q_kg_p_ms", 1, 1.0};

    const sol::RealSlices& rs = sol::pool.rs;
    const sol::OneBased<const double> ustar = sol::real_view(rs.PCFU1);
    const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.ISCR);
    const sol::Table2<const double> q = sol::cell_class(std::as_const(sed.sed_capacity));
    const struct {
      int code;
      std::array<double, sol::n_cap_params> params;
      double Fs;
    } outputs[] = {{2, {0.0386, 0.905, 0.0, 0.0}, 0.0}, {3, {0.021, 0.036, 0.0, 0.0}, 0.0}, {3, {0.021, 0.036, 2e-3, 0.0}, 0.3}};
    for (const auto& r : outputs) {
      SCOPED_TRACE(testing::Message() << "code " << r.code << " Fs " << r.Fs);
      sed.mod_sed_cap = {r.code};
      sed.cap_params = r.params;
      for (int k = 0; k < 50 && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      if (march_ended) break;
      ASSERT_GT(run.IOUT, 0);
      const int selector = r.code == 2 ? 1 : 2;
      int wet_cells = 0;
      for (int i = 1; i <= run.NCELL; ++i) {
        ASSERT_GT(wet(i), 0) << "cell " << i;
        ++wet_cells;
        for (std::size_t k = 0; k < 3; ++k) {
          const double expected = by_hand(selector, k, ustar(i), r.Fs);
          ASSERT_GT(expected, 0.0);
          EXPECT_NEAR(q(i, static_cast<int>(k + 1)), expected, 1e-11 * expected) << "cell " << i << " class " << k + 1;
          if (r.Fs > 0.0) {
            EXPECT_GT(expected, by_hand(selector, k, ustar(i), 0.0));
          }
        }
      }
      EXPECT_EQ(wet_cells, run.NCELL);
    }
    if (march_ended) continue;

    // the same flow through both drivers, and at u* 10 % higher
    std::vector<double> speed(cells), median(cells), u(ustar.all().begin(), ustar.all().end());
    sol::CapacityFields f;
    f.fall_vel = sol::cell_class(std::as_const(sed.fall_vel));
    f.h = sol::real_view(rs.WD);
    f.U = sol::real_view(rs.U);
    f.V = sol::real_view(rs.V);
    f.ustar = std::span<double>(u);
    f.S = sol::real_view(rs.SUY);
    f.speed = std::span<double>(speed);
    f.d50 = std::span<double>(median);
    f.n = sol::real_view(rs.N_MANN);
    f.TK = sol::real_view(rs.TK);
    f.wet = wet;
    f.NCELL = run.NCELL;
    f.nfract = 3;
    const auto one_formula = sed.sed_capacity;
    sed.mod_sed_cap = {-3, 3, 3};
    sol::nsed_capacity_mixed(f);
    EXPECT_EQ(sed.sed_capacity, one_formula);
    for (double& v : u) v *= 1.1;
    sed.mod_sed_cap = {3};
    sol::nsed_capacity(f);
    for (std::size_t j = 0; j < one_formula.size(); ++j)
      EXPECT_GT(sed.sed_capacity[j], one_formula[j]) << "entry " << j;
  }
}

// A steady run's one pass writes its maps too: they find the quantities of its flow.
TEST_F(MorphologyPhysicsTest, SteadyPassFillsTheMapQuantities) {
  flowcase::Channel c = flowcase::normal_depth_channel();
  c.ITRANS = 0;
  c.NITER = 600;
  run.MOD_EROSION = 1;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  runtest::morphological_bed();
  run.USER[20] = 0;  // the whole bed shear
  EXPECT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message;
  const sol::OneBased<const double> ustar = sol::real_view(sol::pool.rs.PCFU1),
                                    shields = sol::real_view(sol::pool.rs.SCR6);
  for (int k = 1; k <= run.NCELL; ++k) {
    EXPECT_GT(ustar(k), 0.0) << "cell " << k;
    EXPECT_NEAR(shields(k) / (1000.0 * ustar(k) * ustar(k) / (1.65 * 9807.0 * 1e-3)), 1.0, 1e-12) << "cell " << k;
  }
}

// 2.5 Pa moves grains of 3.86203 mm; u* 0.05 m/s gives that shear.
TEST(CriticalGrainSize, HandValue) {
  EXPECT_NEAR(sol::critical_grain_size(1000.0 * 0.05 * 0.05, 2.65), 3.86203, 5e-6);
  EXPECT_NEAR(sol::critical_grain_size(2.5, 2.0), 3.86203 * 1.65, 1e-5);
}

// The shear velocity of a steep or shallow cell: the speed held to Manning's on slopes above
// 0.265, the whole held to 4 sqrt(g h S); a turbidity current's friction law.
TEST(ShearVelocityOf, CapsAndTheTurbidityCurrent) {
  run = sol::RunData{};
  run.GRAV = g;
  const double n = 0.03;
  EXPECT_NEAR(sol::shear_velocity_of(n, 3.0, 4.0, 1.0, 0.01), n * 5.0 * std::sqrt(g), 1e-15);
  // S 0.3: V^2 held to (sqrt(0.3) / n)^2 at h 1
  EXPECT_NEAR(sol::shear_velocity_of(n, 30.0, 0.0, 1.0, 0.3), std::sqrt(0.3 * g), 1e-12);
  EXPECT_NEAR(sol::shear_velocity_of(n, 3.0, 0.0, 1.0, 0.3), n * 3.0 * std::sqrt(g), 1e-15);  // slower than Manning's
  EXPECT_NEAR(sol::shear_velocity_of(n, 3.0, 0.0, 0.01, 0.001), 4.0 * std::sqrt(g * 0.01 * 0.001), 1e-15);
  EXPECT_EQ(sol::shear_velocity_of(n, 3.0, 0.0, 0.0, 0.001), 0.0);  // a dry cell
  run.MOD_TURBIDITY = 1;
  EXPECT_NEAR(sol::shear_velocity_of(0.01, 3.0, 4.0, 1.0, 0.3), 0.5, 1e-15);
}

}  // namespace
