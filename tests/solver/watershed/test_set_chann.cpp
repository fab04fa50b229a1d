// The channel network on the mesh: set_chann1 on grids of 10 m squares (one with uneven
// columns, so that centre distances and face distances differ) - the channel-cell list with
// its downstream cells, the distances and lengths of the node records, the outlet's slopes
// and its block in the run summary, the link a reach drains into, and the stops; set_chann2:
// the interface faces with their slots and the channel level and crest at them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/watershed/set_chann.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace set_chann_tests {

using sol::case_data;
using sol::channel_network;
using sol::run;

// The bed of the tests: 100 m falling 0.01 along x.
double bed(double x) { return 100.0 - 0.01 * x; }

// Cell c names node `node` of link `link`.
void name(int c, int link, int node) {
  sol::int_view(sol::pool.is.cell_link)(c) = link;
  sol::int_view(sol::pool.is.cell_node)(c) = node;
}

struct SetChannTest : soltest::SolverTest {
  sol::MeshView m;

  // 5 by 3 squares of 10 m (cells 1-5 the bottom row, 6-10 the middle, 11-15 the top), or
  // with the column edges at x = 0, 10, 30, 36, 50, 60.
  void make(bool uneven = false) {
    meshtest::MeshInput mesh = meshtest::grid(5, 3, false, 1.0);
    const double edges[] = {0, 10, 30, 36, 50, 60};
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
      const int i = static_cast<int>(std::lround(mesh.x[iv]));
      mesh.x[iv] = uneven ? edges[i] : 10.0 * i;
      mesh.y[iv] *= 10.0;
      mesh.z[iv] = bed(mesh.x[iv]);
    }
    m = chancase::load_channel_mesh(mesh);
    open_summary();
  }
  sol::OneBased<int> cell_type() const { return sol::int_view(sol::pool.is.cell_type); }
  static void set_chann1() { sol::set_chann1(); }
  double distance(int a, int b) const { return std::hypot(m.CELL_X(b) - m.CELL_X(a), m.CELL_Y(b) - m.CELL_Y(a)); }
};

// The middle row as one link whose last node is the outlet: every node drains to the next
// cell, the outlet to its upstream neighbour, whose shared face gives its length; distances
// centre to centre, lengths twice centre to face, with the uneven columns of centres 5, 20,
// 33, 43, 55.
TEST_F(SetChannTest, OneLinkWhoseLastNodeIsTheOutlet) {
  make(true);
  chancase::lay_network({{6, 7, 8, 9, 10}}, 10,
                        [](int, int j) { return chancase::section(2.0, j == 5 ? 0.8 : 0.5); });
  set_chann1();
  std::vector<int> cells, down, pos;
  for (const sol::ChannelCell& e : channel_network.channel_cell_list) {
    cells.push_back(e.cell);
    down.push_back(e.down_cell);
    pos.push_back(e.down_pos);
  }
  EXPECT_EQ(cells, std::vector<int>({6, 7, 8, 9, 10}));
  EXPECT_EQ(down, std::vector<int>({7, 8, 9, 10, 9}));
  EXPECT_EQ(pos, std::vector<int>({2, 3, 4, 5, 4}));
  EXPECT_EQ(chancase::node(1, 6).cell, 9);  // the junction record
  EXPECT_EQ(run.CHAN_NNODET, 5);
  const double down_dist[] = {15, 13, 10, 12, 12}, cell_len[] = {10, 20, 6, 14, 10};
  for (int j = 1; j <= 5; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(chancase::node(1, j).down_dist, down_dist[j - 1], 1e-12);
    EXPECT_NEAR(chancase::node(1, j).cell_len, cell_len[j - 1], 1e-12);
    EXPECT_DOUBLE_EQ(chancase::node(1, j).top_width, j == 5 ? 3.6 : 3.0);
  }
  for (int c = 1; c <= m.NCELL; ++c) EXPECT_EQ(cell_type()(c), c >= 6 && c <= 10 ? 2 : 1) << c;
  // the slopes from the upstream neighbour (centre 43) to the outlet (centre 55), 12 m apart:
  // the land's 0.01, the channel's with the beds 0.5 and 0.8 below the cells
  const sol::WatershedExit& e = channel_network.watershed_exit;
  EXPECT_EQ(e.exit_link, 1);
  EXPECT_EQ(e.exit_node, 5);
  EXPECT_DOUBLE_EQ(e.DEPTH, 0.8);
  EXPECT_NEAR(e.slope_land, 0.01, 1e-12);
  EXPECT_NEAR(e.slope_chan, (0.12 + 0.3) / 12.0, 1e-12);
  // with IPRT 0 the outlet block is all that is written
  EXPECT_EQ(summary(),
            "\n ==> WATERSHED OUTLET INFO:\n"
            "     cell ID :                            10\n"
            "     channel link and node IDs :           1       5\n"
            "     overland and channel bed slope:   1.0000E-02   3.5000E-02\n"
            "     upstream channel neighbor ID:         9\n");
}

// Link 1 (cells 1, 2) ends beside link 2 (cell 3, the first in cell 2's face order) and link
// 3 (cell 7): it drains into the higher; link 2 (3, 4) ends beside link 3 too; link 3 (the
// middle row, 6 to 10) holds the outlet. Among cells of one link the first in the face order
// gives the node: link 1 beside cells 3 (node 3) and 7 (node 1) of the link 7, 8, 3, 4, 5.
TEST_F(SetChannTest, AReachDrainsIntoTheHighestLinkItTouches) {
  make();
  run.IPRT = 1;
  chancase::lay_network({{1, 2}, {3, 4}, {6, 7, 8, 9, 10}}, 10);
  set_chann1();
  std::vector<int> down, pos;
  for (const sol::ChannelCell& e : channel_network.channel_cell_list) {
    down.push_back(e.down_cell);
    pos.push_back(e.down_pos);
  }
  EXPECT_EQ(down, std::vector<int>({2, 7, 4, 9, 7, 8, 9, 10, 9}));
  EXPECT_EQ(pos, std::vector<int>({2, 6, 4, 8, 6, 7, 8, 9, 8}));
  EXPECT_NEAR(chancase::node(1, 2).down_dist, 10.0, 1e-12);
  EXPECT_NEAR(chancase::node(2, 2).down_dist, 10.0, 1e-12);
  const std::string text = summary();
  EXPECT_NE(text.find(" ==> Downstream Link Node Info: Link-Up Link_Down Node_Down\n"
                      "       1       3       2\n"
                      "       2       3       4\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("     Total number of links (reaches):   3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("             Link-ID and Node-number =   2   2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     LINK NODE CELL_ID:   1   3     7\n"), std::string::npos) << text;  // link 1's junction
  EXPECT_EQ(text.find("CELL-TYPE"), std::string::npos);

  SetUp();
  make();
  chancase::lay_network({{1, 2}, {7, 8, 3, 4, 5}}, 5);
  set_chann1();
  EXPECT_EQ(chancase::node(1, 3).cell, 3);
}

TEST_F(SetChannTest, Stops) {
  const struct {
    const char* what;
    std::vector<std::vector<int>> links;
    int exit_cell;
    std::function<void()> spoil;
    std::string message;
    long code;
  } cases[] = {
      {"a node in a blocked cell", {{1, 2}, {6, 7, 8, 9, 10}}, 10, [this] { cell_type()(7) = 0; },
       "Stopped in set_chann1 CUT-AWAY", 2},
      // a link given from its downstream end, the outlet's and another
      {"an outlet node below 2", {{6, 7, 8, 9, 10}}, 6, [] {},
       "Stopped in set_chann1 exit%node: the outlet cell 6 is the first node of link 1 (cells 6 to 10): the link is "
       "given from its downstream end; its nodes run from its upstream end down to the outlet, cell 10 first",
       1},
      {"a reach given from its downstream end", {{3, 2}, {8, 9, 10}}, 10, [] {},
       "Stopped in set_chann1: link 1 is given from its downstream end: its first node's cell 3 touches a "
       "higher-numbered link, its last node's cell 2 none; its nodes run from its upstream end down, cell 2 first",
       1},
      {"a node carried by two cells", {{6, 7, 8, 9, 10}}, 10, [] { name(12, 1, 3); },
       "Stopped in set_chann1: cells 8 and 12 both carry node 3 of link 1; a node lies in one cell", 12},
      {"an outlet link of one node", {{1}, {6}}, 6, [] {},
       "Stopped in set_chann1 1: the outlet's link 2 has one node; the outlet takes its channel's bed slope from the "
       "node upstream of it",
       2},
      {"an outlet cell off the network", {{6, 7, 8, 9, 10}}, 1, [] {},
       "Stopped in set_chann1 EXIT_NODE: the outlet cell 1 carries no node of the channel network (link 0, node 0)", 0},
      {"an outlet cell outside the mesh", {{6, 7, 8, 9, 10}}, 16, [] {},
       "Stopped in set_chann1 EXIT_NODE: the outlet cell 16 is not a cell of the mesh", 16},
      {"a reach touching no higher link", {{1, 2}, {8, 9, 10}}, 10, [] {},
       "Stopped in set_chann1: link 1 ends in cell 2, which touches no cell of a higher-numbered link to drain into",
       1},
      {"a cell naming a node its link lacks", {{6, 7, 8, 9, 10}}, 10,
       [] { name(12, 1, 7); },
       "Stopped in set_chann1: cell 12 names node 7 of link 1, which has 5 nodes", 12},
      {"a cell naming a link the network lacks", {{6, 7, 8, 9, 10}}, 10,
       [] { name(12, 2, 1); },
       "Stopped in set_chann1: cell 12 names link 2; the channel network has 1 links", 12},
      {"a node without a cell", {{6, 7, 8, 9, 10}}, 10,
       [] { name(8, 0, 0); },
       "Stopped in set_chann1: no cell carries node 3 of link 1 (a cell carries one node: was its cell given to "
       "another node too?)",
       1},
      {"a section without width or side slopes", {{1, 2}, {6, 7, 8, 9, 10}}, 10,
       [] { case_data.CHAN_NODE_PROP[6].WIDTH = case_data.CHAN_NODE_PROP[6].SLOPE = 0.0; },
       "Stopped in set_chann1: the cross-section of node 4 of link 2 cannot carry water (WIDTH, SLOPE and DEPTH not "
       "below 0, WIDTH or SLOPE above 0, MANNING and SINUO above 0):  0.0000E+00  5.0000E-01  0.0000E+00  3.0000E-02  "
       "1.0000E+00",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    make();
    chancase::lay_network(c.links, c.exit_cell);
    c.spoil();
    soltest::expect_stop([] { set_chann1(); }, c.message, c.code);
    TearDown();
  }
}

// The middle row as the channel: its faces to the rows above and below are the interface
// faces (none between two channel cells, none at the mesh boundary, none to a blocked
// cell), each with the land cell, the channel cell negated when it is the face's first cell,
// and both slots; mode 2 gives each the channel level, depth plus cell bed less the bank-full
// depth, and the crest of the channel cell's node, -9999 copied.
TEST_F(SetChannTest, InterfaceFaces) {
  make();
  chancase::lay_network({{6, 7, 8, 9, 10}}, 10, [](int, int j) {
    sol::ChanNodeProp p = chancase::section();
    if (j == 3) p.Z_weir = 99.8;
    return p;
  });
  cell_type()(1) = 0;
  set_chann1();
  run.USER[27] = 1;
  sol::set_chann2(1);
  EXPECT_TRUE(channel_network.chan_land_face.empty());
  run.USER[27] = 0;
  sol::set_chann2(1);
  const std::vector<sol::ChannelLandFace>& faces = channel_network.chan_land_face;
  ASSERT_EQ(faces.size(), 9u);
  int previous = 0;
  for (const sol::ChannelLandFace& face : faces) {
    const int f = face.face, k = std::abs(face.channel_cell);
    SCOPED_TRACE(f);
    EXPECT_GT(f, previous);
    previous = f;
    EXPECT_EQ(cell_type()(face.land_cell), 1);
    EXPECT_EQ(cell_type()(k), 2);
    EXPECT_EQ(face.channel_cell < 0 ? m.cell1(f) : m.cell2(f), k);
    EXPECT_EQ(face.channel_cell < 0 ? m.cell2(f) : m.cell1(f), face.land_cell);
    EXPECT_EQ(m.LCLFC2(face.land_slot), f);
    EXPECT_EQ(m.LCLFC2(face.channel_slot), f);
    EXPECT_TRUE(face.land_slot >= m.first_slot(face.land_cell) && face.land_slot <= m.last_slot(face.land_cell));
    EXPECT_TRUE(face.channel_slot >= m.first_slot(k) && face.channel_slot <= m.last_slot(k));
  }
  const sol::OneBased<double> depth = sol::real_view(sol::pool.rs.CELL_CHAN_DEPTH);
  for (int c = 6; c <= 10; ++c) depth(c) = 0.05 * c;
  sol::set_chann2(2);
  for (const sol::ChannelLandFace& face : faces) {
    const int k = std::abs(face.channel_cell);
    EXPECT_DOUBLE_EQ(face.level, 0.05 * k + m.CELL_ELEV(k) - 0.5) << face.face;
    EXPECT_EQ(face.crest, k == 8 ? 99.8 : -9999.0) << face.face;
  }
  // another mode leaves the list as it is
  depth(8) = 1.0;
  sol::set_chann2(3);
  for (const sol::ChannelLandFace& face : faces) {
    const int k = std::abs(face.channel_cell);
    EXPECT_DOUBLE_EQ(face.level, 0.05 * k + m.CELL_ELEV(k) - 0.5) << face.face;
  }
}

}  // namespace set_chann_tests
