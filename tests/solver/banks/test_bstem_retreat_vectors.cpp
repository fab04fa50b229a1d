// The failure-based banks on a moving mesh: the faces of the bank nodes moved by their toe and
// top retreats (the top's own direction and its floodplain neighbour, the steep-face test, the
// flat bank, no retreat), every cell kept counter-clockwise; and the bank cells kept out of the
// bed exchange on the faces of banks that are not flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "solver/banks/bstem_step.hpp"
#include "tests/solver/banks/bank_erosion_fixture.hpp"
#include "tests/solver/banks/bank_test_support.hpp"

namespace bstem_retreat_vectors_test {

using banktest::RetreatGrid;
using sol::bank;

int open_sides(double, double) { return sol::INLET_Q; }

// Four columns by three rows of unit squares. A bank node on row j runs from its toe (1, j)
// over (2, j) to its top (3, j), with the floodplain vertex (4, j) beyond; the channel lies at
// 0 up to the toes, the faces rise to z_top at the tops and the floodplain vertices lie at
// z_far (the last column moved to x_far).
struct BstemRetreatVectorsTest : ::testing::Test {
  RetreatGrid g{4, 3, 1.0, 1.0, open_sides};
  std::vector<double> XO, YO;

  void SetUp() override {
    bank = {};
    sol::bank_lists = {};
    sol::sed = {};
  }
  void banks(const std::vector<int>& rows, double z_top, double z_far, double x_far = 4.0) {
    for (int j = 0; j <= 3; ++j) {
      const auto at = [&](int i) { return static_cast<std::size_t>(g.vertex(i, j) - 1); };
      g.ELEV[at(2)] = z_top / 2;
      g.ELEV[at(3)] = z_top;
      g.ELEV[at(4)] = z_far;
      g.X[at(4)] = x_far;
    }
    std::vector<sol::BankNode> list;
    for (const int j : rows) {
      sol::BankNode r;
      r.toe_node = g.vertex(1, j);
      r.top_node = g.vertex(3, j);
      r.beyond_toe = g.vertex(0, j);
      r.beyond_top = g.vertex(4, j);
      r.n_lateral = 3;
      for (int i = 1; i <= 3; ++i) r.lateral_nodes[static_cast<std::size_t>(i - 1)] = g.vertex(i, j);
      list.push_back(r);
    }
    banktest::one_bank_segment(g, list);
    g.geometry();
  }
  // Every node retreats b at its toe and c at its top.
  void move(double b, double c) {
    for (sol::BankNode& r : bank.bank_node) {
      r.toe_retreat = b;
      r.top_retreat = c;
    }
    XO = g.X;
    YO = g.Y;
    sol::bstem_retreat_vectors(banktest::out(g.X), banktest::out(g.Y), banktest::out(g.ELEV), banktest::in(XO),
                               banktest::in(YO));
    g.geometry();
  }
  double x(int i, int j) const { return g.X[static_cast<std::size_t>(g.vertex(i, j) - 1)]; }
  double y(int i, int j) const { return g.Y[static_cast<std::size_t>(g.vertex(i, j) - 1)]; }
  double z(int i, int j) const { return g.ELEV[static_cast<std::size_t>(g.vertex(i, j) - 1)]; }
};

TEST_F(BstemRetreatVectorsTest, FacesMoveByToeAndTopRetreat) {
  const double flat = sol::flat_bank_flag;
  struct Case {
    const char* what;
    double z_top, z_far, x_far, b, c;
    double toe_x, mid_x, top_x, top_z, top_retreat;
    bool keeps_area;  // every cell keeps an area; else some may close to none
  };
  const Case cases[] = {
      {"toe and top each by their own, the top rising towards the floodplain", 2, 2.5, 4, 0.3, 0.5,  //
       1.3, 2.4, 3.5, 2.25, 0.5, true},
      {"the top stops on its floodplain neighbour, at its elevation", 2, 2.5, 4, 0.3, 1.7,  //
       1.3, 2.65, 4.0, 2.5, 1.7, false},
      // 12 m high: the top must stay 0.176 x 12 = 2.112 m from the toe
      {"a face steeper than about 80 degrees moves with its toe", 12, 12, 4, 0.5, 0.6,  //
       1.5, 2.5, 3.5, 12, 0.5, true},
      {"just below the steep limit the top keeps its own retreat", 12, 12, 4, 0.5, 0.62,  //
       1.5, 2.56, 3.62, 12, 0.62, true},
      {"a top that would not stay behind its toe moves with it", 0.5, 0.5, 7, 2.2, 0.1,  //
       3.2, 4.2, 5.2, 0.5, 2.2, true},
      {"a flat node shifts the whole face by its toe retreat, never tested as steep", 12, 12, 4, 0.4, flat,  //
       1.4, 2.4, 3.4, 12, flat, true},
      {"a flat node rises towards its floodplain neighbour with the toe's retreat", 2, 2.5, 4, 0.4, flat,  //
       1.4, 2.4, 3.4, 2.2, flat, true},
      {"no retreat, no move", 2, 2.5, 4, 0, 0, 1, 2, 3, 2, 0, true},
      {"a flat node without toe retreat, no move", 2, 2.5, 4, 0, flat, 1, 2, 3, 2, flat, true},
      {"retreats below 1e-10 m, no move", 2, 2.5, 4, 5e-11, 5e-11, 1, 2, 3, 2, 5e-11, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    g = RetreatGrid(4, 3, 1.0, 1.0, open_sides);
    g.view();
    banks({1, 2}, k.z_top, k.z_far, k.x_far);
    const std::vector<double> Z0 = g.ELEV;
    move(k.b, k.c);
    for (const int j : {1, 2}) {
      EXPECT_NEAR(x(1, j), k.toe_x, 1e-12);
      EXPECT_NEAR(x(2, j), k.mid_x, 1e-12);
      EXPECT_NEAR(x(3, j), k.top_x, 1e-12);
      EXPECT_NEAR(z(3, j), k.top_z, 1e-12);
      EXPECT_NEAR(z(2, j), k.top_z / 2, 1e-12) << "the face graded straight from the toe";
      EXPECT_EQ(z(1, j), 0.0);
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(y(i, j), j);
    }
    EXPECT_EQ(bank.bank_node[0].top_retreat, k.top_retreat);
    for (int v = 1; v <= g.m.NVERT; ++v) {
      const std::size_t e = static_cast<std::size_t>(v - 1);
      const int i = (v - 1) % 5, j = (v - 1) / 5;
      if ((j == 1 || j == 2) && i >= 1 && i <= 3) continue;
      EXPECT_EQ(g.X[e], XO[e]) << "vertex " << v;
      EXPECT_EQ(g.Y[e], YO[e]) << "vertex " << v;
      EXPECT_EQ(g.ELEV[e], Z0[e]) << "vertex " << v;
    }
    for (int c = 1; c <= g.m.NCELL; ++c) {
      EXPECT_GE(g.m.VOL(c), -1e-12) << "cell " << c << " turned";
      if (k.keeps_area) {
        EXPECT_GT(g.m.VOL(c), 1e-3) << "cell " << c;
      }
    }
  }
}

// The floodplain vertex of row 1 lies off the bank's line: the top heads for it and rises by
// the share of the way it goes, while the toe keeps to the line from toe to top.
TEST_F(BstemRetreatVectorsTest, TopHeadsForItsFloodplainNeighbour) {
  banks({1, 2}, 2, 3);
  g.Y[static_cast<std::size_t>(g.vertex(4, 1) - 1)] = 1.5;
  g.geometry();
  move(0.3, 0.5);
  const double B = std::hypot(1.0, 0.5);
  EXPECT_NEAR(x(3, 1), 3 + 0.5 / B, 1e-12);
  EXPECT_NEAR(y(3, 1), 1 + 0.25 / B, 1e-12);
  EXPECT_NEAR(z(3, 1), 2 + 0.5 / B, 1e-12);
  EXPECT_NEAR(x(2, 1), 2.3 + 0.5 * (0.5 / B - 0.3), 1e-12);
  EXPECT_NEAR(y(2, 1), 1 + 0.5 * 0.25 / B, 1e-12);
  EXPECT_NEAR(x(1, 1), 1.3, 1e-12);
  EXPECT_EQ(y(1, 1), 1.0);
  EXPECT_NEAR(x(3, 2), 3.5, 1e-12) << "row 2 heads straight on";
  for (int c = 1; c <= g.m.NCELL; ++c) EXPECT_GT(g.m.VOL(c), 1e-3) << "cell " << c;
}

// Nodes on rows 1, 2 and 3: the bank cells between rows 1 and 2 touch nodes 1 and 2, those
// between rows 2 and 3 nodes 2 and 3.
TEST_F(BstemRetreatVectorsTest, BankCellsOfBanksNotFlatLoseTheirExchange) {
  const double flat = sol::flat_bank_flag;
  struct Case {
    double top1, top2, top3;
    bool lower_cleared, upper_cleared;
  };
  const Case cases[] = {
      {0, 0, 0, true, true},
      {0, flat, flat, true, false},
      {flat, 0.3, flat, true, true},
      {flat, flat, 0.3, false, true},
      {flat, flat, flat, false, false},
  };
  for (const Case& k : cases) {
    SetUp();
    banks({1, 2, 3}, 2, 2);
    banktest::one_layer_bed(g.m.NCELL, 2);
    std::fill(sol::sed.bed_exchange.begin(), sol::sed.bed_exchange.end(), 1.0);
    bank.bank_node[0].top_retreat = k.top1;
    bank.bank_node[1].top_retreat = k.top2;
    bank.bank_node[2].top_retreat = k.top3;
    sol::bstem_update_cells(2);
    const sol::Table2<const double> E = sol::cell_class(std::as_const(sol::sed.bed_exchange));
    for (int c = 1; c <= g.m.NCELL; ++c) {
      const int cy = (c - 1) / 4;
      const bool cleared = bank.CELL_BANK[static_cast<std::size_t>(c - 1)] == 1 &&
                           (cy == 1 ? k.lower_cleared : k.upper_cleared);
      for (int kk = 1; kk <= 2; ++kk)
        EXPECT_EQ(E(c, kk), cleared ? 0.0 : 1.0) << "cell " << c << " class " << kk << " tops " << k.top1 << " "
                                                 << k.top2 << " " << k.top3;
    }
  }
}

}  // namespace bstem_retreat_vectors_test
