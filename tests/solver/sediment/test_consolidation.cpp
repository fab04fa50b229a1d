// Consolidation of the bed layers on single cells of two classes: the compaction of a layer,
// the subsidence it reports, the refill of the active layer from layer 2 (three layers and
// two, where the bottom layer gives its material and thins), its two warning lines, and the
// cells and layers it leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "solver/sediment/consolidation.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

constexpr int L = 4, K = 2;  // layer positions and classes of every cell

// Cells of up to four layers of two classes each, the arrays as consolidation takes them.
struct ConsolidationTest : soltest::SolverTest {
  int N = 1;
  std::vector<double> P, H, phi, dphi, f, acc, q;
  std::vector<int> nl;

  void size(int cells) {
    N = cells;
    const std::size_t n3 = static_cast<std::size_t>(N * L * K);
    P.assign(n3, 0.0);
    phi.assign(n3, 0.0);
    dphi.assign(n3, 0.0);
    H.assign(static_cast<std::size_t>(N * L), 0.0);
    f.assign(static_cast<std::size_t>(N), 1.0);
    acc.assign(static_cast<std::size_t>(N), 0.0);
    q.assign(static_cast<std::size_t>(N), -7.0);
    nl.assign(static_cast<std::size_t>(N), 0);
  }
  sol::Table3<double> tP() { return {P.data(), N, L, K}; }
  sol::Table3<double> tphi() { return {phi.data(), N, L, K}; }
  sol::Table3<double> tdphi() { return {dphi.data(), N, L, K}; }
  sol::Table2<double> tH() { return {H.data(), N, L}; }
  // Layer j of cell i: thickness t, shares (p1, 1 - p1), solid fraction s of both classes
  // growing by g.
  void layer(int i, int j, double t, double p1, double s, double g) {
    tH()(i, j) = t;
    tP()(i, j, 1) = p1;
    tP()(i, j, 2) = 1 - p1;
    for (int k = 1; k <= K; ++k) {
      tphi()(i, j, k) = s;
      tdphi()(i, j, k) = g;
    }
  }
  void run() {
    sol::consolidation(tP(), tH(), tphi(), tdphi(), std::span<const int>(nl), std::span<const double>(f),
                       std::span<double>(acc), std::span<double>(q));
  }
  // Solids of the layers 1..n of cell i [m]: sum over layers and classes of H P phi.
  double solids(int i, int n) {
    double s = 0;
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= K; ++k) s += tH()(i, j) * tP()(i, j, k) * tphi()(i, j, k);
    return s;
  }
};

TEST_F(ConsolidationTest, CompactsALayerAndReportsTheSubsidence) {
  // layer 2 of three: 1 m at 0.5 growing by 0.1 with shares 0.5/0.5 -> 1 * 0.5 / 0.6
  size(1);
  nl[0] = 3;
  f[0] = 2.0;
  acc[0] = 0.5;
  layer(1, 1, 0.1, 0.3, 0.6, 0.0);
  layer(1, 2, 1.0, 0.5, 0.5, 0.1);
  layer(1, 3, 2.0, 0.8, 0.7, 0.2);  // the bottom layer: not compacted
  run();
  EXPECT_NEAR(tH()(1, 2), 0.833333333333, 1e-10);
  EXPECT_NEAR(tP()(1, 2, 1), 0.5, 1e-14);
  EXPECT_NEAR(tphi()(1, 2, 2), 0.6, 1e-14);
  EXPECT_NEAR(acc[0], 0.5 - 0.166666666667, 1e-10);
  EXPECT_NEAR(q[0], 2.0 * -0.166666666667, 1e-10);
  EXPECT_DOUBLE_EQ(tH()(1, 1), 0.1);
  EXPECT_DOUBLE_EQ(tH()(1, 3), 2.0);
  EXPECT_DOUBLE_EQ(tphi()(1, 3, 1), 0.7);
  EXPECT_FALSE(shown("error"));
}

TEST_F(ConsolidationTest, SharesFollowTheClassesThatCompactMost) {
  size(1);
  nl[0] = 3;
  layer(1, 2, 1.0, 0.5, 0.5, 0.0);
  layer(1, 3, 1.0, 0.5, 0.5, 0.0);
  sol::Table3<double> g = tdphi();
  g(1, 2, 1) = 0.5;  // class 1 packs to 1.0: its 0.5 m becomes 0.25 m
  run();
  EXPECT_NEAR(tH()(1, 2), 0.75, 1e-14);
  EXPECT_NEAR(tP()(1, 2, 1), 1.0 / 3, 1e-14);
  EXPECT_NEAR(tP()(1, 2, 2), 2.0 / 3, 1e-14);
  EXPECT_NEAR(solids(1, 2), 0.5, 1e-14);  // compaction keeps the solids
}

TEST_F(ConsolidationTest, RefillsTheActiveLayerFromLayerTwo) {
  struct Case {
    const char* what;
    int nl;
    double t2;       // thickness of layer 2 [m]
    bool warned;     // "error 2 in consolidation"
  };
  // the active layer 0.12 m at 0.5 growing to 0.6 shrinks by 0.02 m
  const Case cases[] = {
      {"three layers", 3, 0.5, false},
      {"three layers, layer 2 thinner than the refill", 3, 0.01, true},
      {"two layers: the bottom layer gives its material and thins", 2, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size(1);
    nl[0] = c.nl;
    layer(1, 1, 0.12, 0.4, 0.5, 0.1);
    layer(1, 2, c.t2, 0.9, 0.7, 0.0);
    if (c.nl == 3) layer(1, 3, 1.0, 0.2, 0.6, 0.0);
    const double before = solids(1, c.nl);
    run();
    EXPECT_NEAR(tH()(1, 1), 0.12, 1e-14);
    EXPECT_NEAR(tH()(1, 2), c.t2 - 0.02, 1e-14);
    // the refill brings 0.02 m of layer 2 (0.9/0.1 at 0.7) into 0.1 m at 0.4/0.6 and 0.6
    EXPECT_NEAR(tP()(1, 1, 1), (0.1 * 0.4 + 0.02 * 0.9) / 0.12, 1e-12);
    EXPECT_NEAR(tphi()(1, 1, 1), (0.6 * 0.1 * 0.4 + 0.7 * 0.02 * 0.9) / (0.1 * 0.4 + 0.02 * 0.9), 1e-12);
    EXPECT_NEAR(solids(1, c.nl), before, 1e-14);  // nothing made, nothing lost
    EXPECT_NEAR(acc[0], -0.02, 1e-14);
    EXPECT_EQ(shown("error 2 in consolidation"), c.warned);
    screen.str("");
  }
}

TEST_F(ConsolidationTest, AnActiveLayerThatGrowsIsReported) {
  struct Case {
    double growth;  // [m]
    bool warned;
  };
  // a negative growth of the solid fraction makes the layer swell
  for (const Case& c : {Case{0.01, true}, Case{0.5e-5, false}}) {
    size(1);
    nl[0] = 2;
    layer(1, 1, 1.0, 0.5, 0.5, 0.0);
    layer(1, 2, 1.0, 0.5, 0.5, 0.0);
    for (int k = 1; k <= K; ++k) tdphi()(1, 1, k) = 0.5 / (1 + c.growth) - 0.5;
    run();
    EXPECT_NEAR(tH()(1, 1), 1 + c.growth, 1e-12);
    EXPECT_DOUBLE_EQ(tH()(1, 2), 1.0);
    EXPECT_EQ(shown("IN CONSOLIDATION, ERROR in thickness increase"), c.warned) << c.growth;
    screen.str("");
  }
}

TEST_F(ConsolidationTest, CellsAndLayersLeftAlone) {
  // cell 1: one layer; 2: fixed (-1); 3: no growth at all; 4: a zero new solid fraction in
  // layer 2; 5: layer 2 of zero thickness
  size(5);
  const int layers[] = {1, -1, 3, 3, 3};
  for (int i = 1; i <= 5; ++i) {
    nl[static_cast<std::size_t>(i - 1)] = layers[i - 1];
    for (int j = 1; j <= 3; ++j) layer(i, j, 0.25 * j, 0.25, 0.5, i <= 2 ? 0.2 : 0.0);  // exact in binary
  }
  tdphi()(4, 2, 1) = -0.5;
  layer(5, 2, 0.0, 0.25, 0.5, 0.1);
  const std::vector<double> H0 = H, P0 = P, phi0 = phi;
  run();
  EXPECT_EQ(H, H0);
  EXPECT_EQ(P, P0);
  EXPECT_EQ(phi, phi0);
  EXPECT_EQ(acc, std::vector<double>(5, 0.0));
  EXPECT_EQ(q, std::vector<double>(5, 0.0));
  EXPECT_FALSE(shown("CONSOLIDATION"));
  EXPECT_FALSE(shown("error"));
}

TEST_F(ConsolidationTest, TouchesOnlyTheLayersOfEachCell) {
  // positions below a cell's layers keep what they hold (a rock marker, say)
  size(1);
  nl[0] = 2;
  layer(1, 1, 0.1, 0.5, 0.5, 0.1);
  layer(1, 2, 1.0, 0.5, 0.5, 0.0);
  layer(1, 3, 5.0, -2.0, 0.5, 0.3);
  run();
  EXPECT_DOUBLE_EQ(tH()(1, 3), 5.0);
  EXPECT_DOUBLE_EQ(tP()(1, 3, 1), -2.0);
  EXPECT_DOUBLE_EQ(tphi()(1, 3, 1), 0.5);
}

}  // namespace
