// The active-layer gradation after a sub-step's exchange: one cell per case, two classes,
// the active layer and layer 2; the packing of a cohesive class row by row; the porosity stop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/sediment/nsed_activelayer_solver.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::sed;

constexpr double active_dt = 10.0;

struct ActiveCell {
  const char* what;
  int nlay;
  double La, F0_1, E1, E2;
  double P2_1;  // layer 2 of fractions (P2_1, 1 - P2_1)
};

struct ActiveLayerTest : soltest::SolverTest {
  sol::Table3<double> P, P_old, S, S_old;
  sol::Table2<double> E;

  // One cell per entry: the active layer holds La of fractions (F0_1, 1 - F0_1), packing 0.4
  // at the start and 0.9 now (so that a reset shows), layer 2 packing 0.6; dz is the sum of
  // the exchange.
  void build(const std::vector<ActiveCell>& cells) {
    const int n = static_cast<int>(cells.size());
    sedtest::size_bed(n, 2, 2);
    P = sol::cell_layer_class(sed.P_bed);
    P_old = sol::cell_layer_class(sed.P_bed_old);
    S = sol::cell_layer_class(sed.bed_solid_fraction);
    S_old = sol::cell_layer_class(sed.bed_solid_fraction_old);
    E = sol::cell_class(sed.bed_exchange);
    for (int i = 1; i <= n; ++i) {
      const ActiveCell& c = cells[static_cast<std::size_t>(i - 1)];
      sed.nlay[static_cast<std::size_t>(i - 1)] = c.nlay;
      sed.thik_al[static_cast<std::size_t>(i - 1)] = c.La;
      P(i, 1, 1) = P_old(i, 1, 1) = c.F0_1;
      P(i, 1, 2) = P_old(i, 1, 2) = 1.0 - c.F0_1;
      P(i, 2, 1) = c.P2_1;
      P(i, 2, 2) = 1.0 - c.P2_1;
      for (int k = 1; k <= 2; ++k) {
        S_old(i, 1, k) = 0.4;
        S(i, 1, k) = 0.9;
        S(i, 2, k) = 0.6;
      }
      E(i, 1) = c.E1;
      E(i, 2) = c.E2;
      sed.dz_bed[static_cast<std::size_t>(i - 1)] = c.E1 + c.E2;
    }
  }
};

TEST_F(ActiveLayerTest, Fractions) {
  struct Expected {
    double La, F1, F2;
  };
  const std::vector<ActiveCell> cells = {
      {"a store gains and loses", 1, 0.1, 0.5, 0.02, -0.01, 0.0},
      {"a store eroded beyond a class", 1, 0.1, 0.5, 0.07, 0.0, 0.0},
      {"an empty store takes a deposit", 0, 0.0, 0.5, -0.01, -0.03, 0.0},
      {"an emptied store keeps its fractions", 1, 0.1, 0.3, 0.05, 0.08, 0.0},
      {"erosion into layer 2", 2, 0.1, 0.5, 0.0, 0.01, 1.0},
      {"deposition", 3, 0.1, 0.5, -0.01, 0.0, 1.0},
      {"a deposit of half the layer, all of one class", 2, 0.1, 0.9, -0.05, 0.0, 1.0},
      {"clipped", 2, 0.1, 0.5, 0.09, -0.02, 0.5},
      {"no active layer over layer 2", 2, 0.0, 0.3, 0.01, 0.0, 0.0},
      {"nothing left after the clip", 2, 0.1, 0.3, 0.2, 0.2, 0.0},
      {"a fixed bed", -1, 0.1, 0.3, 0.01, 0.0, 1.0},
      {"a change below 1e-15 active_dt", 2, 0.1, 0.3, 0.9e-14, 0.0, 1.0},
  };
  // clipped: F = (-0.05, 1.05) before the clip
  const Expected expected[] = {
      {0.09, 1.0 / 3.0, 2.0 / 3.0}, {0.05, 0.0, 1.0},       {0.04, 0.25, 0.75},  {0.0, 0.3, 0.7},
      {0.1, 0.6, 0.4},              {0.1, 0.6 / 1.1, 0.5 / 1.1}, {0.1, 1.4 / 1.5, 0.1 / 1.5},
      {0.1, 0.0, 1.0},              {0.0, 0.3, 0.7},
      {0.1, 0.3, 0.7},              {0.1, 0.3, 0.7},        {0.1, 0.3, 0.7},
  };
  build(cells);
  P(10, 2, 2) = 0.0;  // a layer 2 that is no sediment: the fractions sum to nothing
  sol::nsed_activelayer_solver(active_dt);
  for (int i = 1; i <= static_cast<int>(cells.size()); ++i) {
    const Expected& x = expected[i - 1];
    const char* what = cells[static_cast<std::size_t>(i - 1)].what;
    EXPECT_NEAR(sed.thik_al[static_cast<std::size_t>(i - 1)], x.La, 1e-15) << what;
    EXPECT_NEAR(P(i, 1, 1), x.F1, 1e-15) << what;
    EXPECT_NEAR(P(i, 1, 2), x.F2, 1e-15) << what;
    // without cohesive classes a processed cell takes its packing of the start, a skipped
    // cell keeps what it holds
    const bool skipped = i >= 11;
    EXPECT_EQ(S(i, 1, 1), skipped ? 0.9 : 0.4) << what;
    EXPECT_EQ(S(i, 1, 2), skipped ? 0.9 : 0.4) << what;
  }
}

// Class 1 cohesive: packing b 0.4 in the active layer, 0.6 in layer 2, 0.5 in a fresh
// deposit; La 0.1 of (0.5, 0.5) over layer 2 of (0.5, 0.5) unless the case says.
TEST_F(ActiveLayerTest, CohesivePacking) {
  const std::vector<ActiveCell> cells = {
      {"layer 2 enters", 2, 0.1, 0.5, 0.01, 0.01, 0.5},
      {"layer 2 and a deposit enter", 2, 0.1, 0.5, -0.01, 0.03, 0.5},
      {"net deposition, class eroded: nothing enters", 2, 0.1, 0.5, 0.01, -0.03, 0.5},
      {"a deposit enters", 2, 0.1, 0.5, -0.01, -0.01, 0.5},
      {"a trace of the class keeps its packing", 2, 0.1, 0.00005, -0.01, -0.01, 0.5},
      {"a store keeps its packing", 1, 0.1, 0.5, -0.01, -0.01, 0.5},
  };
  const double q = 0.4 / 0.6;
  const double expected[] = {
      1.2 * 0.4 / (1.0 + 0.2 * 0.4 / 0.6),
      0.4 * 0.7 / (0.5 + 0.2 * q - 0.01 * (q - 0.8) / 0.1),
      0.4,
      1.2 * 0.4 / (1.0 + 0.2 * 0.4 / 0.5),
      0.4,
      0.4,
  };
  build(cells);
  sed.ncls_cohesive = 1;
  sed.solid_fraction = {0.5, 0.6};
  sol::nsed_activelayer_solver(active_dt);
  for (int i = 1; i <= static_cast<int>(cells.size()); ++i) {
    EXPECT_NEAR(S(i, 1, 1), expected[i - 1], 1e-15) << cells[static_cast<std::size_t>(i - 1)].what;
    EXPECT_EQ(S(i, 1, 2), 0.4) << "the sand keeps its packing";
  }
  EXPECT_NEAR(P(2, 1, 1), 0.7, 1e-15);

  // a deposit of packing 0.001 would leave the class at 0.0059
  build({cells[4], cells[5]});
  sed.solid_fraction = {0.001, 0.6};
  sol::nsed_activelayer_solver(active_dt);  // the trace class and the store never stop
  build({cells[3]});
  sed.solid_fraction = {0.001, 0.6};
  soltest::expect_stop([] { sol::nsed_activelayer_solver(active_dt); },
                       "*** Error Stop ***\n"
                       "*    Porosity has been increased above 0.99 in nsed_activelayer_solver.\n"
                       "*    The sediment module diverges with the cohesive sediemnt.\n"
                       "*    Check your inputs related to cohesive sediemnt.",
                       1);
}

}  // namespace
