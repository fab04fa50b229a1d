// The pieces of a sediment sub-step: the slope factor of the critical condition, the limiter
// of the exchange (one cell per case), its warning threshold and line, and the rates of the
// sub-step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_substep.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;

TEST(SubstepSlopeFactor, FlatAndSlopingBeds) {
  struct Case {
    const char* what;
    double U, V, Sx, Sy, factor;
  };
  const double across = (std::sqrt(0.587 * 0.587 / 1.01 + 0.413 * 1.587 * (1 - 0.01 / 0.49) / 1.01) -
                         0.587 / std::sqrt(1.01)) /
                        0.413;
  const Case cases[] = {
      {"flat", 1.0, 0.0, 0.0, 0.0, 1.0},
      {"flat, still water", 0.0, 0.0, 0.0, 0.0, 1.0},
      {"0.1 along the flow", 1.0, 0.0, 0.1, 0.0, 0.852889},
      {"0.1 along a flow to the north-west", -1.0, 1.0, -0.1 / std::sqrt(2.0), 0.1 / std::sqrt(2.0), 0.852889},
      {"0.1 across the flow", 1.0, 0.0, 0.0, 0.1, across},
      {"0.1 across, the other side", 1.0, 0.0, 0.0, -0.1, across},
      {"steeper than 0.333 across: the limit", 0.0, 2.0, 0.9, 0.0,
       (std::sqrt(0.587 * 0.587 / 1.333 + 0.413 * 1.587 * (1 - 0.333 / 0.49) / 1.333) - 0.587 / std::sqrt(1.333)) /
           0.413},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sol::critical_slope_factor(c.U, c.V, c.Sx, c.Sy), c.factor, 1e-6) << c.what;
}

struct LimiterTest : soltest::SolverTest {};

// Two classes; each cell a case. Cells without layers below: active layer 0.1 m of
// (0.3, 0.7) at the start; layered cells: L 0.2 m of (0.5, 0.5) at packing 2/3 (S 1.5).
TEST_F(LimiterTest, ScaledCappedAndCounted) {
  struct Case {
    const char* what;
    int nlay, wet;
    double E1, E2;       // the exchange of the classes
    double out1, out2;   // after the limit
    double dz;           // dz_bed after the limit
  };
  const double ero = 0.1 * 0.2 / 1.5, dep = 0.2 * 0.2 / 1.5;
  const Case cases[] = {
      {"a deposit of 0.05 m scaled by 0.2", 1, 1, -0.02, -0.03, -0.004, -0.006, -0.05},
      {"a deposit of 0.01 m stays", 0, 1, -0.004, -0.006, -0.004, -0.006, -0.01},
      {"a class capped at what the layer holds", 1, 1, 0.05, 0.01, 0.03, 0.01, 0.06},
      {"layered: erosion beyond 0.1 L/S", 3, 1, 0.02, 0.02, ero / 2, ero / 2, 0.04},
      {"layered: deposition beyond 0.2 L/S", 2, 1, -0.03, -0.03, -dep / 2, -dep / 2, -0.06},
      {"layered: within both", 2, 1, 0.005, -0.01, 0.005, -0.01, -0.005},
      {"a fixed bed", -1, 1, 0.01, 0.01, 0.0, 0.0, 0.02},
      {"dry", 1, -2, 0.01, 0.01, 0.0, 0.0, 7.0},
  };
  const int n = static_cast<int>(std::size(cases));
  sedtest::size_bed(n, 2, 2);
  const sol::Table3<double> P = sol::cell_layer_class(sed.P_bed), P_old = sol::cell_layer_class(sed.P_bed_old),
                            S = sol::cell_layer_class(sed.bed_solid_fraction);
  const sol::Table2<double> E = sol::cell_class(sed.bed_exchange);
  std::vector<int> wet;
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    sed.nlay[static_cast<std::size_t>(i - 1)] = c.nlay;
    wet.push_back(c.wet);
    sed.thik_al[static_cast<std::size_t>(i - 1)] = 0.1;
    sed.lay_thick[static_cast<std::size_t>(i - 1)] = 0.2;
    sed.dz_bed[static_cast<std::size_t>(i - 1)] = 7.0;
    const bool layered = c.nlay >= 2;
    P_old(i, 1, 1) = layered ? 0.5 : 0.3;
    P_old(i, 1, 2) = layered ? 0.5 : 0.7;
    for (int k = 1; k <= 2; ++k) {
      P(i, 1, k) = layered ? P_old(i, 1, k) : 0.5;  // the cap is of the layer at the start
      S(i, 1, k) = 2.0 / 3.0;
    }
    E(i, 1) = c.E1;
    E(i, 2) = c.E2;
  }
  const sol::LimiterCounts counts = sol::limit_exchange(std::span<const int>(wet));
  for (int i = 1; i <= n; ++i) {
    const Case& c = cases[i - 1];
    EXPECT_NEAR(E(i, 1), c.out1, 1e-15) << c.what;
    EXPECT_NEAR(E(i, 2), c.out2, 1e-15) << c.what;
    EXPECT_NEAR(sed.dz_bed[static_cast<std::size_t>(i - 1)], c.dz, 1e-15) << c.what;
  }
  EXPECT_EQ(counts.N_Ero, 1);
  EXPECT_EQ(counts.N_Dep, 2);
  EXPECT_EQ(counts.N_wet, n - 1);
}

TEST(SubstepWarning, ThresholdAndLine) {
  struct Case {
    int N_wet, threshold;
  };
  const Case cases[] = {{0, 20}, {1000, 20}, {4000, 20}, {4200, 21}, {10000, 50}, {1000000, 5000}};
  for (const Case& c : cases) EXPECT_EQ(sol::limiter_threshold(c.N_wet), c.threshold) << c.N_wet;
  EXPECT_EQ(sol::limiter_warning(5400.0, 60, 3),
            "Too much Ero/Dep Depth: TIME(hr) N_Ero_Cell N_Dep_Cell:   1.500E+00    60     3");
}

TEST_F(LimiterTest, RatesOfTheSubstep) {
  sedtest::size_bed(3, 1, 1);
  sed.dz_bed = {0.002, 0.0, -0.003};
  const sol::SubstepRates r = sol::substep_rates(10.0);
  EXPECT_DOUBLE_EQ(r.avg_ero, 1000.0 * 0.002 / (2 * 10.0)) << "a cell of no change counts with the erosion";
  EXPECT_DOUBLE_EQ(r.max_ero, 0.2);
  EXPECT_DOUBLE_EQ(r.avg_dep, 0.3);
  EXPECT_DOUBLE_EQ(r.max_dep, 0.3);
  sed.dz_bed = {0.001, 0.003, 0.002};
  const sol::SubstepRates e = sol::substep_rates(2.0);
  EXPECT_DOUBLE_EQ(e.avg_dep, 0.0) << "no deposition: a group of no cell";
  EXPECT_DOUBLE_EQ(e.max_ero, 1.5);
}

}  // namespace
