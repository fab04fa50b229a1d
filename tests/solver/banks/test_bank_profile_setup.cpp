// The banks of the failure-based model on a mesh of unit squares: the path from each toe to
// its top with the vertices beyond, the boundary flags, the bank cells, the deposition zone
// of each piece of the toe line, the banks matched to their nodes with the 1 mm warnings, the
// pair of banks around every node and the stops of banks out of order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tests/solver/banks/bank_profile_fixture.hpp"

namespace {

using banktest::GridMesh;
using sol::bank;
using sol::bank_profiles;

struct BankSetupTest : banktest::BankProfileTest {
  GridMesh g{5, 4};

  // Bank nodes (toe, top) given as grid points, segment after segment.
  void nodes(const std::vector<std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>>& segments) {
    bank.bank_seg_nodes.clear();
    bank.bank_node.clear();
    for (const auto& s : segments) {
      bank.bank_seg_nodes.push_back(static_cast<int>(s.size()));
      for (const auto& [toe, top] : s) {
        sol::BankNode r;
        r.toe_node = g.vertex(toe.first, toe.second);
        r.top_node = g.vertex(top.first, top.second);
        bank.bank_node.push_back(r);
      }
    }
  }
  // Banks whose toes and tops lie on the nodes `at` (record numbers), shifted by `dx` [m].
  void banks(const std::vector<int>& at, double dx = 0.0) {
    sol::BankProfileData& d = bank_profiles;
    d.N_PROF = static_cast<int>(at.size());
    d.X_TOE.clear();
    d.Y_TOE.clear();
    d.X_TOP.clear();
    d.Y_TOP.clear();
    for (const int r : at) {
      const sol::BankNode& n = bank.bank_node[static_cast<std::size_t>(r - 1)];
      d.X_TOE.push_back(g.X[static_cast<std::size_t>(n.toe_node - 1)] + dx);
      d.Y_TOE.push_back(g.Y[static_cast<std::size_t>(n.toe_node - 1)]);
      d.X_TOP.push_back(g.X[static_cast<std::size_t>(n.top_node - 1)]);
      d.Y_TOP.push_back(g.Y[static_cast<std::size_t>(n.top_node - 1)]);
    }
  }
  std::vector<int> path(int r) const {
    const sol::BankNode& n = bank.bank_node[static_cast<std::size_t>(r - 1)];
    return {n.lateral_nodes.begin(), n.lateral_nodes.begin() + n.n_lateral};
  }
  const sol::BankNode& node(int r) const { return bank.bank_node[static_cast<std::size_t>(r - 1)]; }
  void init() { sol::bstem_init(g.m, g.bt); }
  zan::Stop stop_of_init() { return testsupport::stop_of([this] { init(); }); }
};

// Toes on x = 2 (and one on x = 3), tops on the wall x = 0: paths run left along the rows.
TEST_F(BankSetupTest, PathsBeyondBothEndsAndBankCells) {
  sol::run.MOD_BANK_ERO = 3;
  nodes({{{{3, 1}, {1, 1}}, {{2, 2}, {0, 2}}, {{3, 3}, {0, 3}}}});
  banks({1, 2, 3});
  init();
  EXPECT_EQ(path(1), (std::vector<int>{g.vertex(3, 1), g.vertex(2, 1), g.vertex(1, 1)}));
  EXPECT_EQ(node(1).beyond_top, g.vertex(0, 1));
  EXPECT_EQ(node(1).beyond_toe, g.vertex(4, 1));
  // a top on the wall is its own vertex beyond; its flag is that of a path vertex
  EXPECT_EQ(node(2).beyond_top, g.vertex(0, 2));
  EXPECT_EQ(node(2).top_node, g.vertex(0, 2));
  EXPECT_EQ(path(3), (std::vector<int>{g.vertex(3, 3), g.vertex(2, 3), g.vertex(1, 3), g.vertex(0, 3)}));
  EXPECT_EQ(bank.VERT_BANK[static_cast<std::size_t>(g.vertex(0, 2) - 1)], 1);
  EXPECT_EQ(bank.VERT_BANK[static_cast<std::size_t>(g.vertex(0, 1) - 1)], 2) << "on the wall, no path";
  EXPECT_EQ(bank.VERT_BANK[static_cast<std::size_t>(g.vertex(5, 2) - 1)], 3) << "on an open boundary";
  EXPECT_EQ(bank.VERT_BANK[static_cast<std::size_t>(g.vertex(4, 2) - 1)], 0);
  // cells with every vertex on a path; cell (2, 2) has three of its four
  std::vector<int> expected(20, 0);
  for (const auto& [cx, cy] : {std::pair{1, 1}, {0, 2}, {1, 2}}) expected[static_cast<std::size_t>(g.cell(cx, cy) - 1)] = 1;
  EXPECT_EQ(bank.CELL_BANK, expected);
  EXPECT_EQ(bank.NODE_OF_BANK, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sol::bank_lists.LVTFC1.size(), 31u) << "the vertex lists are built";
}

TEST_F(BankSetupTest, DepositionZoneBesideTheToeLine) {
  sol::sed.n_bank_deposition = 2;
  bank.Cell_Bank_Depositon.assign(20, 0);
  const auto zone = [&](int cx, int cy, int z) { bank.Cell_Bank_Depositon[static_cast<std::size_t>(g.cell(cx, cy) - 1)] = z; };
  zone(2, 1, 1);
  zone(2, 2, 2);
  zone(1, 1, 7);  // a bank cell: not taken
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  init();
  EXPECT_EQ(node(1).dep_zone, 1);
  EXPECT_EQ(node(2).dep_zone, 2);
  EXPECT_EQ(node(3).dep_zone, 0) << "the last node of a segment has no piece";
  EXPECT_EQ(bank.deposition_supply, std::vector<double>(2 * 2, 0.0)) << "a supply for every zone and class";
  EXPECT_EQ(bank.zone_area, std::vector<double>(2, 0.0));

  const struct {
    std::vector<std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>> segments;
    std::string message;
    long code;
  } stops[] = {
      // banks to the right: the face's second cell (left of the line) has no zone
      {{{{{2, 1}, {4, 1}}, {{2, 2}, {4, 2}}, {{2, 3}, {4, 3}}}}, "Stopped in nsed_bstem: IZONE_BANK1", 7},
      // the first cell, right of the line, has none
      {{{{{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}, {{2, 4}, {0, 4}}}}, "Stopped in nsed_bstem: IZONE_BANK2", 13},
      // bank cells on both sides
      {{{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}}, {{{2, 1}, {4, 1}}, {{2, 2}, {4, 2}}}}, "Stopped in nsed_bstem: IZONE_BANK3", 3},
      // toes that share no face
      {{{{{2, 1}, {0, 1}}, {{3, 2}, {0, 2}}, {{2, 3}, {0, 3}}}}, "Stopped in nsed_bstem IFACE2", 9},
  };
  for (const auto& c : stops) {
    SetUp();
    sol::sed.n_bank_deposition = 2;
    bank.Cell_Bank_Depositon.assign(20, 0);
    zone(2, 1, 1);
    nodes(c.segments);
    const zan::Stop stop = stop_of_init();
    // each names the node, its segment and toe vertex, and the next node's toe vertex
    const std::string what = stop.what();
    EXPECT_EQ(what.rfind(c.message + ": the toe line from bank node 1 of bank segment ", 0), 0u) << what;
    EXPECT_NE(what.find(fmt::format("(toe vertex {}, top vertex {}) to the next node's toe vertex {} ",
                                    node(1).toe_node, node(1).top_node, node(2).toe_node)),
              std::string::npos)
        << what;
    EXPECT_EQ(stop.code, c.code) << c.message;
  }
}

TEST_F(BankSetupTest, BanksMatchedToTheirNodes) {
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3}, 0.0005);
  init();
  EXPECT_EQ(bank.NODE_OF_BANK, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(screen.str(), "") << "half a millimetre off is on the vertex";
  SetUp();
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  bank_profiles.X_TOE[1] += 0.002;
  bank_profiles.Y_TOP[2] += 0.003;
  init();
  EXPECT_EQ(bank.NODE_OF_BANK, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(screen.str(),
            "\n*************************\n* Warning from nsed_bstem: \n"
            "* The bank toe (x y) coordinates does not match that of\n* the 2D mesh within the accuarcy of 1.0mm\n"
            "* d_min(mm) =     2.000E+00\n*************************\n"
            "\n*************************\n* Warning from nsed_bstem: \n"
            "* The bank top (x y) coordinates does not match that of\n* the 2D mesh within the accuarcy of 1.0mm\n"
            "* d_min(mm) =     3.000E+00\n*************************\n");
}

// Two segments: the first bank of the second segment follows the last of the first.
TEST_F(BankSetupTest, BanksAroundEveryNode) {
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}},
         {{{4, 1}, {3, 1}}, {{4, 2}, {3, 2}}, {{4, 3}, {3, 3}}}});
  banks({1, 3, 4, 6});
  init();
  std::vector<int> low, high;
  for (int r = 1; r <= 6; ++r) {
    low.push_back(node(r).prof_low);
    high.push_back(node(r).prof_high);
  }
  EXPECT_EQ(low, (std::vector<int>{1, 1, 1, 4, 4, 4}));
  EXPECT_EQ(high, (std::vector<int>{3, 3, 3, 6, 6, 6}));
  // three banks along one segment of three nodes
  SetUp();
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}, {{2, 4}, {0, 4}}}});
  banks({1, 2, 4});
  init();
  EXPECT_EQ(node(1).prof_high, 2);
  EXPECT_EQ(node(3).prof_low, 2);
  EXPECT_EQ(node(3).prof_high, 4);
  EXPECT_EQ(node(4).prof_high, 4);
}

TEST_F(BankSetupTest, BanksOutOfOrder) {
  const auto line = std::vector<std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>>{
      {{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}, {{2, 4}, {0, 4}}}};
  // numbered against the line
  nodes(line);
  banks({4, 2, 1});
  zan::Stop stop = stop_of_init();
  EXPECT_STREQ(stop.what(), "Stopped in nsed_bstem BANK_TOTAL I");
  EXPECT_EQ(stop.code, 1);
  EXPECT_NE(screen.str().find(
                "\n Possible Error: Bank Toe/Top line in SMS 2DM mesh is not in the same direction of Bank_DATA.in\n"),
            std::string::npos);
  // a node beyond the last bank
  SetUp();
  nodes(line);
  banks({1, 2, 3});
  stop = stop_of_init();
  EXPECT_STREQ(stop.what(), "Stopped in nsed_bstem BANK_TOTAL KK: bank node 4 lies beyond the last bank 3");
  EXPECT_EQ(stop.code, 4);
  // a fixed mesh cannot move a top that lies on the mesh boundary
  SetUp();
  sol::run.MOD_BANK_ERO = 4;
  nodes(line);
  banks({1, 2, 4});
  stop = stop_of_init();
  EXPECT_EQ(std::string(stop.what()),
            "Stopped in nsed_bank_fixed_mesh TOP Node Error: the top vertex of bank node 1 of bank segment 1 (toe vertex " +
                std::to_string(g.vertex(2, 1)) + ", top vertex " + std::to_string(g.vertex(0, 1)) +
                ") lies on the mesh boundary, and a top on a fixed mesh (bank option 4) moves onto the vertex beyond "
                "it; the top line must lie inside the mesh, with a row of quadrilaterals beyond it");
  EXPECT_EQ(stop.code, g.vertex(0, 1));
  // no node for any bank
  SetUp();
  banks({});
  stop = stop_of_init();
  EXPECT_STREQ(stop.what(), "Stopped in nsed_bstem BANK_TOTAL: the sediment block has no bank node");
}

}  // namespace

namespace {

// A bank line may meet a wall, not an inlet or an exit: its moves would drag them along, and
// a fixed mesh could not move its top on. The stop names the node, its segment and the
// boundary, in both failure-based modes.
TEST_F(BankSetupTest, BankLineOnAnInletOrExitIsRefused) {
  for (const int mode : {3, 4}) {
    for (const int type : {2, 4}) {
      SetUp();
      sol::run.MOD_BANK_ERO = mode;
      for (std::size_t row = 0; row < g.LBND.size(); row += 5)
        if (g.LBND[row] == 2) g.LBND[row] = type;  // the right side an exit or an inlet
      nodes({{{{2, 1}, {0, 1}}, {{5, 2}, {3, 2}}, {{2, 3}, {0, 3}}}});
      banks({1, 2, 3});
      const zan::Stop stop = stop_of_init();
      EXPECT_EQ(stop.what(), "Stopped in bstem_init: the bank line of node 2 of bank segment 1 (toe vertex " +
                                 std::to_string(g.vertex(5, 2)) + ", top vertex " + std::to_string(g.vertex(3, 2)) +
                                 ") touches boundary 1 (" + (type == 2 ? "EXIT-EX" : "INLET-Q") + ") at vertex " +
                                 std::to_string(g.vertex(5, 2)) + "; a bank line may meet walls and symmetry lines only")
          << "mode " << mode;
      EXPECT_EQ(stop.code, 2);
      for (std::size_t row = 0; row < g.LBND.size(); row += 5)
        if (g.LBND[row] == type) g.LBND[row] = 2;
    }
  }
  // a line that ends on the wall is set up
  SetUp();
  sol::run.MOD_BANK_ERO = 3;
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  init();
  EXPECT_EQ(node(2).beyond_top, g.vertex(0, 2));
}

// A toe or top point of Bank_Data.in outside the mesh by more than 1 mm is refused; half a
// millimetre off is matched to its vertex without a word.
TEST_F(BankSetupTest, BankPointsOffTheMesh) {
  sol::run.MOD_BANK_ERO = 3;
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  bank_profiles.X_TOE[1] += 50000.0;
  zan::Stop stop = stop_of_init();
  EXPECT_STREQ(stop.what(), "Stopped in bstem_init: the toe point (50002, 2) m of bank 2 in Bank_Data.in lies 49997 m "
                            "outside the mesh, which spans x 0 to 5 m and y 0 to 4 m");
  EXPECT_EQ(stop.code, 2);
  SetUp();
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  bank_profiles.X_TOP[2] = -0.0005;  // the top of bank 3 on the wall, half a millimetre beyond it
  init();
  EXPECT_EQ(bank.NODE_OF_BANK[2], 3);
  EXPECT_EQ(screen.str(), "");
  SetUp();
  nodes({{{{2, 1}, {0, 1}}, {{2, 2}, {0, 2}}, {{2, 3}, {0, 3}}}});
  banks({1, 2, 3});
  bank_profiles.Y_TOP[0] = -0.002;
  stop = stop_of_init();
  EXPECT_STREQ(stop.what(), "Stopped in bstem_init: the top point (0, -0.002) m of bank 1 in Bank_Data.in lies 0.002 m "
                            "outside the mesh, which spans x 0 to 5 m and y 0 to 4 m");
}

}  // namespace
