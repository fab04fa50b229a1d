// Bagnold, Kuo, Ackers-White, van Rijn and the user power law in process: the morphological
// mode's output times fill sed_capacity on the channel at Manning's normal depth, regular and
// jittered quadrilaterals, and every wet cell holds the published formula at its own speed,
// depth, u* and slope: grain shear 0.8 of the bed shear (Rp_Grain -0.8) where the formula
// takes one, hiding behind d50 with HF 0.5, d90 at 0.9, water at 20 C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/capacity/cap_further_formulas.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/morphology_bed.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace capacity_codes_physics {

using sol::run;
using sol::sed;

// Runs one morphological channel case per mesh and steps it through five capacity codes without
// restarting in between. After each march the test reads the solver's pooled depth, velocity, u*
// and slope for every cell, feeds them to a second copy of the formulas written out in the test,
// and compares the result with sed_capacity class by class. Both sides therefore use the same flow
// state, so a mismatch points to the formula or its parameters.
struct CapacityCodesPhysicsTest : soltest::SolverTest {};

TEST_F(CapacityCodesPhysicsTest, EveryWetCellHoldsItsFormulaAtNormalDepth) {
  const double s = 2.65, g = 9.808, nu = sol::water_viscosity(20.0), HF = 0.5;
  const std::vector<double> p{0.4, 0.6}, low{0.25e-3, 0.5e-3}, upp{0.5e-3, 1e-3};
  const double d50 = sol::sed_size_percentile(p, 0.5, low, upp), d90 = sol::sed_size_percentile(p, 0.9, low, upp);
  const double user[4] = {2e-3, 0.5, 2.0, 0.5};
  // Multiplies the threshold of motion in codes 14 and 15: a grain of 4 d50 gets 0.5 and moves
  // sooner, one finer than d50 gets more than 1. The ratio stops at 10.
  const auto hiding = [&](double d) { return std::pow(std::min(d / d50, 10.0), -HF); };
  // the capacity of class diameter d at speed V, depth h, shear velocity u and slope S
  const auto by_hand = [&](int code, double d, double V, double h, double u, double S) {
    // With u = 0.05 m/s this gives tau = 2 Pa and u_grain = 0.0447 m/s.
    const double tau = 0.8 * 1000.0 * u * u, u_grain = std::sqrt(tau / 1000.0);
    switch (code) {
      case 12: {
        const double omega = tau * V / g,
                     omega0 = 0.5694532465444375 * std::pow(40.0 * (s - 1.0), 1.5) * std::pow(d, 1.5) *
                              std::log10(std::max(12.0 * h / d, 2.0));
        // The threshold test also keeps a negative base out of the power 1.5, which would give
        // NaN.
        return omega > omega0 ? 0.1 * std::pow(2.0 * (omega - omega0), 1.5) * std::pow(0.1 / h, 0.66666668653488159) *
                                    std::sqrt(0.0010999999940395355 / d) / (1000.0 * (s - 1.0))
                              : 0.0;
      }
      case 13:
        // The exponents are single-precision values written out in full; shortening them to 0.529
        // or 1.64 can shift the result by about 1e-8, far beyond the 1e-12 tolerance below.
        return 0.104 * std::sqrt(s - 1.0) / 2.0763747512133772 * std::pow(h, 0.52899998426437378) *
               std::pow(V, 1.6399999856948853) * std::pow(S, 0.83300000429153442) * std::pow(d, 0.15099999308586121);
      case 14: {
        const sol::AckersWhiteCoefficients a = sol::ackers_white_coefficients(d * std::cbrt(g * (s - 1.0) / (nu * nu)));
        // The exponent n shares the mobility between grain shear velocity and mean speed: n = 1
        // would leave only u_grain, n = 0 only V.
        const double F = std::pow(u_grain, a.n) / std::sqrt(g * (s - 1.0) * d) *
                         std::pow(V / (5.657 * std::log10(std::max(10.0 * h / d, 2.0))), 1.0 - a.n);
        const double P = F / (a.A * hiding(d)) - 1.0;
        return P > 0.0 ? V * d * a.C * std::pow(V / u_grain, a.n) * std::pow(P, a.m) : 0.0;
      }
      case 15: {
        const double Dstar = d * std::pow(g * (s - 1.0) / (nu * nu), 0.3333333432674408);
        const double C = 18.0 * std::log10(std::max(4.0 * h / d90, 2.0));
        // Grain shear comes from V and the d90 roughness here, so the factor 0.8 plays no part.
        const double T = g * (V / C) * (V / C) / (sol::van_rijn_critical_shields(Dstar) * hiding(d) * g * (s - 1.0) * d) - 1.0;
        return T > 0.0 ? 0.053 * std::sqrt(g * (s - 1.0)) * std::pow(d, 1.5) * std::pow(T, 2.1) / std::pow(Dstar, 0.3)
                       : 0.0;
      }
      default:
        // Takes the full u*, not u_grain, and ignores d, so both classes get the same capacity.
        return user[0] * std::pow(h, user[1]) * std::pow(V, user[2]) * std::pow(u * u / (g * h), user[3]);
    }
  };
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    flowcase::Channel c = flowcase::normal_depth_channel();
    ASSERT_TRUE(runtest::start_morphological_channel(c, dir, jittered, 50));
    sed.Rp_Grain = -0.8;
    sol::case_data.output_variable_table.assign(40, {});
    sol::case_data.output_variable_table[20] = {"   CAP_Q_kg_p_ms", 1, 1.0};
    for (const int code : {12, 13, 14, 15, 20}) {
      SCOPED_TRACE(testing::Message() << "code " << code);
      sed.mod_sed_cap = {code};
      // The second slot changes meaning with the code: the hiding exponent for 12 to 15, the depth
      // exponent for 20.
      sed.cap_params = code == 20 ? std::array<double, 4>{user[0], user[1], user[2], user[3]}
                                  : std::array<double, 4>{0.0, HF, 0.0, 0.0};
      for (int k = 0; k < 50 && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      if (march_ended) break;
      ASSERT_GT(run.IOUT, 0);
      const sol::RealSlices& rs = sol::pool.rs;
      const sol::OneBased<const double> WD = sol::real_view(rs.WD), U = sol::real_view(rs.U), V = sol::real_view(rs.V),
                                        ustar = sol::real_view(rs.PCFU1), S = sol::real_view(rs.SUY);
      const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.ISCR);
      const sol::Table2<const double> q = sol::cell_class(sed.sed_capacity);
      int wet_cells = 0, moving = 0;
      for (int i = 1; i <= run.NCELL; ++i) {
        ASSERT_GT(wet(i), 0) << "cell " << i;
        ++wet_cells;
        // The cap is 15.66 m/s at 1 m depth; the floor keeps V above zero.
        const double h = WD(i), speed = std::max(1e-10, std::min(5.0 * std::sqrt(9.808 * h), std::hypot(U(i), V(i))));
        for (int k = 1; k <= 2; ++k) {
          const double expected = by_hand(code, sed.DIAM_medium[static_cast<std::size_t>(k - 1)], speed, h, ustar(i), S(i));
          // The tolerance is relative, so an expected zero must be matched exactly.
          EXPECT_NEAR(q(i, k), expected, 1e-12 * expected) << "cell " << i << " class " << k;
          moving += expected > 0.0;
        }
      }
      EXPECT_EQ(moving, 2 * wet_cells);  // the test compares transport, not zeros
    }
  }
}

}  // namespace capacity_codes_physics
