// The failure-based banks on a fixed mesh: toe and top jumping a vertex along the bank line at
// 0.6 of the spacing with the rest pending, the flat bank's top following the toe, a line of
// two vertices moving its top first, the cells and zones the toe leaves and the top takes,
// the line graded straight, and the stops of a top that cannot move on.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "solver/banks/bank_ground.hpp"
#include "solver/banks/bstem_step.hpp"
#include "tests/solver/banks/bank_erosion_fixture.hpp"
#include "tests/support/work_folder.hpp"

namespace bank_fixed_mesh_top_test {

using banktest::RetreatGrid;
using sol::bank;

int closed_sides(double, double) { return sol::WALL; }

// Columns 2 m wide, rows 1 m high. The ground by column: the channel at 0 up to column 1, the
// bank faces rising to 2 m at column 3, the floodplain rising on by 0.5 m a column.
double ground(int i) {
  const double z[] = {0, 0, 1, 2, 2.5, 3, 3.5};
  return i < 7 ? z[i] : 3.5 + 0.5 * (i - 6);
}

struct BankFixedMeshTopTest : ::testing::Test {
  RetreatGrid g{6, 3, 2.0, 1.0, closed_sides};

  void SetUp() override {
    bank = {};
    sol::bank_lists = {};
    sol::sed = {};
  }
  // A fresh grid of nx by ny columns and rows with the ground above.
  void grid(int nx, int ny) {
    g = RetreatGrid(nx, ny, 2.0, 1.0, closed_sides);
    g.view();
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) g.ELEV[static_cast<std::size_t>(g.vertex(i, j) - 1)] = ground(i);
    g.geometry();
  }
  // One segment of bank nodes on the given rows, each from column `toe` to column `top` with the
  // floodplain vertex one column beyond; the cells with every vertex on a line are bank cells.
  void nodes(const std::vector<int>& rows, int toe = 1, int top = 3) {
    std::vector<sol::BankNode> list;
    for (const int j : rows) {
      sol::BankNode r;
      r.toe_node = g.vertex(toe, j);
      r.top_node = g.vertex(top, j);
      r.beyond_top = g.vertex(top + 1, j);
      r.n_lateral = top - toe + 1;
      for (int i = toe; i <= top; ++i) r.lateral_nodes[static_cast<std::size_t>(i - toe)] = g.vertex(i, j);
      list.push_back(r);
    }
    banktest::one_bank_segment(g, list);
    sol::bank_ground_size(g.m.NCELL, 0, 0);
  }
  // A bank step of every node with retreats b at the toe and c at the top.
  void step(double b, double c) {
    for (sol::BankNode& r : bank.bank_node) {
      r.toe_retreat = b;
      r.top_retreat = c;
    }
    const std::vector<int> wet(static_cast<std::size_t>(g.m.NCELL), 1);
    sol::bank_fixed_mesh_top(g.m, std::span<const int>(wet));
  }
  const sol::BankNode& node(int n) const { return bank.bank_node[static_cast<std::size_t>(n - 1)]; }
  std::vector<int> line(int n) const {
    return {node(n).lateral_nodes.begin(), node(n).lateral_nodes.begin() + node(n).n_lateral};
  }
  std::vector<int> row(int j, int from, int to) const {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(g.vertex(i, j));
    return v;
  }
  double z(int i, int j) const { return g.ELEV[static_cast<std::size_t>(g.vertex(i, j) - 1)]; }
  int& cell_bank(int i, int j) { return bank.CELL_BANK[static_cast<std::size_t>(g.cell(i, j) - 1)]; }
  int& zone(int i, int j) { return bank.Cell_Bank_Depositon[static_cast<std::size_t>(g.cell(i, j) - 1)]; }
  double cell_z(int i, int j) const { return g.CELL_ELEV[static_cast<std::size_t>(g.cell(i, j) - 1)]; }
  // The mean of the vertex elevations of cell (i, j).
  double mean_z(int i, int j) const { return (z(i, j) + z(i + 1, j) + z(i + 1, j + 1) + z(i, j + 1)) / 4; }
};

TEST_F(BankFixedMeshTopTest, JumpsOnceSixTenthsOfTheSpacingHaveGathered) {
  const double flat = sol::flat_bank_flag;
  struct Case {
    const char* what;
    double b, c;
    int steps;
    int toe, top;  // the columns of the new toe and top
    double toe_sum, top_sum;
    double z2;  // of the vertex in column 2, 0.7 off the straight grade before: kept until a jump
  };
  const Case cases[] = {
      {"0.59 of the spacing moves no toe", 1.18, 0, 1, 1, 3, 1.18, 0, 0.7},
      {"0.6 of the spacing moves the toe", 1.2, 0, 1, 2, 3, -0.8, 0, 0},
      {"what stays pending adds to the next step", 1.18, 0, 2, 2, 3, 0.36, 0, 0},
      {"0.59 of the spacing moves no top", 0, 1.18, 1, 1, 3, 0, 1.18, 0.7},
      {"0.6 of the spacing moves the top", 0, 1.2, 1, 1, 4, 0, -0.8, 2.5 / 3},
      {"a top jumps one vertex a step", 0, 4.5, 1, 1, 4, 0, 2.5, 2.5 / 3},
      {"a flat node's top gathers the toe's retreat", 1.2, flat, 1, 2, 4, -0.8, -0.8, 0},
      {"a flat node short of 0.6 moves neither", 1.18, flat, 1, 1, 3, 1.18, 1.18, 0.7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid(6, 3);
    nodes({1, 2});
    for (const int j : {1, 2}) g.ELEV[static_cast<std::size_t>(g.vertex(2, j) - 1)] = 0.7;
    for (int s = 0; s < k.steps; ++s) step(k.b, k.c);
    for (const int n : {1, 2}) {
      EXPECT_EQ(line(n), row(n, k.toe, k.top));
      EXPECT_EQ(node(n).toe_node, g.vertex(k.toe, n));
      EXPECT_EQ(node(n).top_node, g.vertex(k.top, n));
      EXPECT_EQ(node(n).beyond_top, g.vertex(k.top + 1, n));
      EXPECT_NEAR(node(n).toe_retreat_sum, k.toe_sum, 1e-12);
      EXPECT_NEAR(node(n).top_retreat_sum, k.top_sum, 1e-12);
      EXPECT_EQ(node(n).prev_toe_vertex, k.toe == 1 ? 0 : g.vertex(1, n));
      EXPECT_DOUBLE_EQ(z(2, n), k.z2);
    }
  }
}

// Toe and top neighbours: the top moves on first, so that the line keeps two vertices.
TEST_F(BankFixedMeshTopTest, LineOfTwoMovesItsTopFirst) {
  grid(6, 3);
  nodes({1, 2}, 2, 3);
  step(1.2, 0);
  for (const int n : {1, 2}) {
    EXPECT_EQ(line(n), row(n, 3, 4));
    EXPECT_EQ(node(n).beyond_top, g.vertex(5, n));
    EXPECT_NEAR(node(n).top_retreat_sum, -2.0, 1e-12);
    EXPECT_NEAR(node(n).toe_retreat_sum, -0.8, 1e-12);
    EXPECT_EQ(z(3, n), 1.0) << "the new toe at the old toe's elevation";
    EXPECT_EQ(z(4, n), 2.5);
  }
  // the cells the top passed are bank cells, those the toe left are not
  EXPECT_EQ(cell_bank(3, 1), 1);
  EXPECT_EQ(cell_bank(2, 1), 0);
  EXPECT_EQ(cell_z(2, 1), 1.0);
  EXPECT_DOUBLE_EQ(cell_z(3, 1), mean_z(3, 1)) << "the cells around the line follow its new grade";
}

TEST_F(BankFixedMeshTopTest, CellsTheToeLeavesDropToItAndTheLineIsRegraded) {
  grid(6, 3);
  nodes({1, 2});
  const double beside = cell_z(1, 0);
  step(1.2, 1.2);
  for (const int n : {1, 2}) {
    EXPECT_EQ(line(n), row(n, 2, 4));
    EXPECT_EQ(z(2, n), 0.0) << "the new toe at the old toe's elevation";
    EXPECT_EQ(z(3, n), 1.25) << "graded straight by position";
    EXPECT_EQ(z(4, n), 2.5) << "the top keeps its elevation";
    EXPECT_EQ(z(1, n), 0.0);
  }
  // the bank cell between the old toes left the bank at the toe's elevation; a channel cell
  // beside it was no bank cell and keeps its elevation
  EXPECT_EQ(cell_bank(1, 1), 0);
  EXPECT_EQ(cell_z(1, 1), 0.0);
  EXPECT_EQ(cell_bank(1, 0), 0);
  EXPECT_EQ(cell_z(1, 0), beside);
  // every cell around the old tops is a bank cell now; those around the lines sit at the mean
  for (const auto& [i, j] : {std::pair{2, 0}, {3, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}})
    EXPECT_EQ(cell_bank(i, j), 1) << i << " " << j;
  for (const auto& [i, j] : {std::pair{2, 1}, {3, 1}, {4, 1}, {3, 2}, {4, 2}, {3, 0}})
    EXPECT_DOUBLE_EQ(cell_z(i, j), mean_z(i, j)) << i << " " << j;
}

TEST_F(BankFixedMeshTopTest, ZonesSpreadFromTheToeAndLeaveTheTop) {
  grid(6, 3);
  nodes({1, 2});
  sol::sed.n_bank_deposition = 2;
  bank.Cell_Bank_Depositon.assign(static_cast<std::size_t>(g.m.NCELL), 0);
  zone(0, 0) = zone(0, 1) = 1;
  zone(0, 2) = 2;
  zone(3, 0) = zone(3, 1) = 2;
  zone(5, 1) = 2;
  std::vector<int> expected = bank.Cell_Bank_Depositon;
  const auto at = [&](int i, int j) -> int& { return expected[static_cast<std::size_t>(g.cell(i, j) - 1)]; };
  at(1, 0) = at(1, 1) = at(1, 2) = 1;  // across the faces of the old toes, from the channel
  at(3, 0) = at(3, 1) = 0;             // around the old tops: bank cells now
  step(1.2, 1.2);
  EXPECT_EQ(bank.Cell_Bank_Depositon, expected);

  // without deposition zones the zone ids are left alone
  SetUp();
  grid(6, 3);
  nodes({1, 2});
  bank.Cell_Bank_Depositon.assign(static_cast<std::size_t>(g.m.NCELL), 0);
  zone(0, 1) = zone(3, 1) = 1;
  expected = bank.Cell_Bank_Depositon;
  step(1.2, 1.2);
  EXPECT_EQ(bank.Cell_Bank_Depositon, expected);
}

// Cell c of g split along its diagonal from its first vertex into two triangles, the second
// numbered after the last cell.
void split_into_triangles(RetreatGrid& g, int c) {
  const int n = g.m.NCELL;
  std::vector<int> LCLVT1{0}, LCLVT2;
  std::vector<int> q;
  for (int k = 1; k <= n; ++k) {
    const auto vs = g.m.cell_vertices(k);
    if (k == c) {
      q.assign(vs.begin(), vs.end());
      LCLVT2.insert(LCLVT2.end(), {q[0], q[1], q[2]});
    } else {
      LCLVT2.insert(LCLVT2.end(), vs.begin(), vs.end());
    }
    LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
  }
  LCLVT2.insert(LCLVT2.end(), {q[0], q[2], q[3]});
  LCLVT1.push_back(static_cast<int>(LCLVT2.size()));
  for (std::size_t f = 0; f < g.LFCVT2.size() / 2; ++f) {
    const int a = g.LFCVT2[2 * f], b = g.LFCVT2[2 * f + 1];
    const bool moved = (a == q[2] && b == q[3]) || (a == q[3] && b == q[2]) || (a == q[3] && b == q[0]) ||
                       (a == q[0] && b == q[3]);
    if (!moved) continue;
    for (const std::size_t s : {2 * f, 2 * f + 1})
      if (g.LFCCL[s] == c) g.LFCCL[s] = n + 1;
  }
  g.LFCVT2.insert(g.LFCVT2.end(), {q[0], q[2]});
  g.LFCCL.insert(g.LFCCL.end(), {n + 1, c});
  g.LCLVT1 = LCLVT1;
  g.LCLVT2 = LCLVT2;
  for (std::vector<double>* v : {&g.CELL_X, &g.CELL_Y, &g.CELL_ELEV, &g.VOL}) v->push_back(0.0);
  g.view();
  g.m.NCELL = n + 1;
}

TEST_F(BankFixedMeshTopTest, StopsWhereATopCannotMoveOn) {
  struct Case {
    const char* what;
    int nx, ny, top;
    bool triangle, top_is_beyond;
    std::string message;
    long code;
  };
  const Case cases[] = {
      {"a triangle beside the vertex beyond the top", 6, 3, 3, true, false,
       "Quad mesh is needed for fixed_bank_Mode in nsed_bank_fixed_mesh TOPP: the top of bank node 1 moves onto vertex "
       "12, whose cell 11 is not a quadrilateral",
       5},
      {"the vertex beyond the top on the mesh boundary", 4, 3, 3, false, false,
       "New TOP node is at mesh boundary! in nsed_bank_fixed_mesh TOPP: the top of bank node 1 moved onto vertex 10, "
       "which has 3 faces",
       3},
      {"a top without a vertex beyond it", 6, 3, 3, false, true, "Stopped in nsed_bank_fixed_mesh TOP Node Error", 11},
      {"a line of 50 vertices", 52, 3, 50, false, false,
       "Stopped in nsed_bank_fixed_mesh TOPP: the bank line of node 1 holds 50 vertices, its top cannot move on", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    grid(k.nx, k.ny);
    if (k.triangle) split_into_triangles(g, g.cell(4, 1));
    nodes({1, 2}, 1, k.top);
    if (k.top_is_beyond) bank.bank_node[0].beyond_top = bank.bank_node[0].top_node;
    const zan::Stop stop = testsupport::stop_of([this] { step(0.0, 1.2); }, k.what);
    EXPECT_EQ(std::string(stop.what()), k.message);
    EXPECT_EQ(stop.code, k.code);
  }
}

}  // namespace bank_fixed_mesh_top_test
