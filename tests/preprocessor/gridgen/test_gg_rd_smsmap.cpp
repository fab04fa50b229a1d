// The SMS map file of BD-PC FROM: nodes as BD-POINTs named by their map ids, arcs into the
// arc store and curve-list.dat, the cards passed over, the capacities and every refusal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/preprocessor/gridgen/gridgen_fixture.hpp"

namespace {

using ggtest::gg;
using ggtest::GridGenTest;
using ggtest::read_file;
using ggtest::write_file;

const std::string map_structured = "MESH-TYPE STRUCTURED\n";

std::string node(double x, double y, double z, int id) {
  std::ostringstream s;
  s.precision(17);
  s << "NODE\nXY " << x << " " << y << " " << z << "\nID " << id << "\nEND\n";
  return s.str();
}

// An arc of map id `id` from node k1 to k2 with `n` vertices (x = 1, 2, ..., y = id).
std::string arc(int id, int k1, int k2, int n) {
  std::string text = "ARC\nID " + std::to_string(id) + "\nARCELEVATION 0\nNODES " + std::to_string(k1) + " " +
                     std::to_string(k2) + "\n";
  if (n > 0) {
    text += "ARCVERTICES " + std::to_string(n) + "\n";
    for (int v = 1; v <= n; ++v) text += std::to_string(v) + " " + std::to_string(id) + " 0\n";
  }
  return text + "END\n";
}

struct MapTest : GridGenTest {
  // Runs a command file that reads `map` as m.map, after `before`.
  void run_map(const std::string& map, const std::string& before = "") {
    write_file(dir / "m.map", map);
    run_commands(map_structured + before + "BD-PC FROM m.map\nEND\n");
  }
  static std::array<double, 3> arc_point(int arc_number, int p) {
    return gg.ARC_XYZ[static_cast<std::size_t>(gg.ARC_PTR[arc_number - 1] + p)];
  }
};

// Nodes only: BD-POINTs after those of earlier commands, the printout, no arcs and an empty
// curve-list.dat; a node's id takes over a BD-POINT command's id; cards that are not spelled
// in full, and coverage cards, are passed over.
TEST_F(MapTest, NodesBecomeBdPoints) {
  write_file(dir / "curve-list.dat", "an old listing\n");
  run_map("MAP\nVERSION 2\nBEGCOV\nCOVNAME \"area\"\nCOVID 7\n" + node(10, 20, 1.5, 3) +
              "node\nxy 30 40 2\nid 7\nNOD\nXY 1 1 1\nEND\n",
          "BD-POINT 1 0 0 0\nBD-POINT 2 1 0 0\nBD-POINT 3 5 5 5\n");
  EXPECT_EQ(gg.NBDP, 5);
  EXPECT_EQ(gg.ID_NODE[3], 4);  // id 3 now names the map node
  EXPECT_EQ(gg.ID_NODE[7], 5);
  EXPECT_EQ(gg.BDP[4], (std::array<double, 3>{10, 20, 1.5}));
  EXPECT_EQ(gg.BDP[5], (std::array<double, 3>{1, 1, 1}));  // NOD is no card: its XY is node 5's
  EXPECT_EQ(gg.NARC, 0);
  EXPECT_EQ(read_file(dir / "curve-list.dat"), "");
  EXPECT_NE(screen.str().find("\n *** Start reading SMS MAP file for boundary points\n\n *** Information Printout:\n"
                              "     Total Number of BD-POINTS =        5\n"),
            std::string::npos)
      << screen.str();
}

// Arcs: their points (start node, vertices, end node) in the store, the listing in
// curve-list.dat, an arc without vertices of two points, reading ending at POLYGON, node
// records after the arcs passed over, and ARCS (no card) passed over.
TEST_F(MapTest, ArcsIntoTheStoreAndTheListing) {
  run_map(node(1234.5678901234567, -0.5, 0, 1) + node(7, 8, 9, 2) + arc(12, 1, 2, 6) + "ARCS 5\n" +
          arc(4, 2, 1, 0) + node(99, 99, 99, 3) + "POLYGON\nARC\nID 9\nNODES 1 2\nEND\n");
  ASSERT_EQ(gg.NARC, 2);
  EXPECT_EQ(gg.ID_ARC[12], 1);
  EXPECT_EQ(gg.ID_ARC[4], 2);
  EXPECT_EQ(gg.ID_ARC[9], 0);
  EXPECT_EQ(gg.ARC_PTR[1], 8);
  EXPECT_EQ(gg.ARC_PTR[2], 10);
  EXPECT_EQ(arc_point(1, 1), (std::array<double, 3>{1234.5678901234567, -0.5, 0}));
  EXPECT_EQ(arc_point(1, 4), (std::array<double, 3>{3, 12, 0}));
  EXPECT_EQ(arc_point(1, 8), (std::array<double, 3>{7, 8, 9}));
  EXPECT_EQ(arc_point(2, 1), (std::array<double, 3>{7, 8, 9}));
  EXPECT_EQ(arc_point(2, 2)[0], 1234.5678901234567);
  EXPECT_EQ(gg.NBDP, 2);  // the node after the arcs is not read
  const std::string x1 = "    1.234567890123457E+03    1.000000000000000E+00    2.000000000000000E+00"
                         "    3.000000000000000E+00    4.000000000000000E+00\n"
                         "    5.000000000000000E+00    6.000000000000000E+00    7.000000000000000E+00\n";
  const std::string y1 = "   -5.000000000000000E-01" + [] {
    std::string s;
    for (int k = 0; k < 4; ++k) s += "    1.200000000000000E+01";
    s += "\n";
    for (int k = 0; k < 2; ++k) s += "    1.200000000000000E+01";
    return s + "    8.000000000000000E+00\n";
  }();
  std::string z1;
  for (int k = 0; k < 5; ++k) z1 += "    0.000000000000000E+00";
  z1 += "\n    0.000000000000000E+00    0.000000000000000E+00    9.000000000000000E+00\n";
  const std::string listing =
      "\nSEQUENTIAL NUMBER OF THE CURVE =     1 SMS MAP FILE CURVE ID =    12\nX coordinate\n" + x1 + "Y coordinate\n" +
      y1 + "Z coordinate\n" + z1 +
      "\nSEQUENTIAL NUMBER OF THE CURVE =     2 SMS MAP FILE CURVE ID =     4\nX coordinate\n"
      "    7.000000000000000E+00    1.234567890123457E+03\nY coordinate\n"
      "    8.000000000000000E+00   -5.000000000000000E-01\nZ coordinate\n"
      "    9.000000000000000E+00    0.000000000000000E+00\n";
  EXPECT_EQ(read_file(dir / "curve-list.dat"), listing);
}

// A second map file adds its arcs after the first file's, which stay usable, and lists its
// own with the arc numbers going on.
TEST_F(MapTest, ASecondMapFileKeepsTheFirstFilesArcs) {
  write_file(dir / "a.map", node(0, 0, 0, 1) + node(10, 0, 0, 2) + arc(1, 1, 2, 3));
  write_file(dir / "b.map", node(0, 5, 0, 3) + node(10, 5, 0, 4) + arc(1, 3, 4, 2) + arc(2, 4, 3, 1));
  run_commands(map_structured + "BD-PC FROM a.map\nBD-PC FROM b.map\nEND\n");
  EXPECT_EQ(gg.NARC, 3);
  EXPECT_EQ(gg.ARC_PTR[1], 5);
  EXPECT_EQ(gg.ARC_PTR[2], 9);
  EXPECT_EQ(gg.ARC_PTR[3], 12);
  EXPECT_EQ(arc_point(1, 1), (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(arc_point(1, 5), (std::array<double, 3>{10, 0, 0}));
  EXPECT_EQ(arc_point(2, 1), (std::array<double, 3>{0, 5, 0}));
  EXPECT_EQ(gg.ID_ARC[1], 2);  // map id 1 names the later file's arc
  const std::string list = read_file(dir / "curve-list.dat");
  EXPECT_EQ(list.find("CURVE =     1 "), std::string::npos);
  EXPECT_NE(list.find("SEQUENTIAL NUMBER OF THE CURVE =     2 SMS MAP FILE CURVE ID =     1\n"), std::string::npos);
  EXPECT_NE(list.find("SEQUENTIAL NUMBER OF THE CURVE =     3 SMS MAP FILE CURVE ID =     2\n"), std::string::npos);
}

// The capacities: 499 vertices taken, exactly 10000 stored points taken, one more refused
// with its listing written first; 990 BD-POINTs and 10 map nodes taken.
TEST_F(MapTest, Capacities) {
  std::string map = node(0, 0, 0, 1) + node(1, 0, 0, 2);
  for (int a = 1; a <= 19; ++a) map += arc(a, 1, 2, 499);  // 19 x 501 = 9519 points
  run_map(map + arc(20, 1, 2, 479));                        // 481 more: 10000
  EXPECT_EQ(gg.ARC_PTR[20], 10000);

  fresh();
  const zan::Stop stop = ggtest::stop_of([&] { run_map(map + arc(20, 1, 2, 480)); }, "10001 points");
  EXPECT_EQ(stop.what(), std::string("MAXARC2 is exceeded in gg_rd_smsmap"));
  EXPECT_EQ(stop.code, 10000);
  zan::units_reset();  // the listing as the program's end leaves it
  EXPECT_NE(read_file(dir / "curve-list.dat").find("CURVE =    20 SMS MAP FILE CURVE ID =    20\n"), std::string::npos);

  std::string points;
  for (int n = 1; n <= 990; ++n) points += "BD-POINT " + std::to_string(n) + " 0 0 0\n";
  std::string nodes;
  for (int n = 1; n <= 10; ++n) nodes += node(n, 0, 0, n);
  fresh();
  run_map(nodes, points);
  EXPECT_EQ(gg.NBDP, 1000);
  fresh();
  const zan::Stop full = ggtest::stop_of([&] { run_map(nodes + node(11, 0, 0, 11), points); }, "1001 points");
  EXPECT_EQ(full.what(), std::string("MAXBDP is exceeded gg_rd_point"));
}

// Every refusal of a map file, with its message and code.
TEST_F(MapTest, MapFilesRefused) {
  const std::string nodes = node(0, 0, 0, 1) + node(1, 0, 0, 2);
  std::string many_arcs;
  for (int a = 1; a <= 1001; ++a) many_arcs += "ARC\nNODES 1 2\nEND\n";
  const struct {
    std::string map, message;
    long code;
  } cases[] = {
      {"NODE\n\nXY 0 0 0\n", "Error in gg_rd_point NODE-READING", 0},
      {"NODE\nXY 0 a 0\n", "Stopped in gg_rd_point XY", 1},
      {"NODE\nXY 0 0\n", "Stopped in gg_rd_point XY", 1},
      {"XY 0 0 0\n", "Stopped in gg_rd_point XY: no NODE card before it, line 1 of m.map", 1},
      {"NODE\nXY 0 0 0\nID 1001\n", "MAXBDP is exceeded gg_rd_point ID_NODE", 1},
      {"NODE\nXY 0 0 0\nID 0\n", "Stopped in gg_rd_point ID: node id 0 is below 1, line 3 of m.map", 1},
      {"NODE\nXY 0 0 0\nID one\n", "Stopped in gg_rd_point ID: \"one\" is not an integer, line 3 of m.map", 1},
      {nodes + "ARC\n\n", "Empty line in gg_rd_point ARC", 0},
      {nodes + "ARC\nNODES 1 x\n", "Stopped in gg_rd_smsmap NODES", 1},
      {nodes + "ARC\nNODES 1 5\n", "Stopped in gg_rd_smsmap NODES: node 5 is not defined, line 10 of m.map", 5},
      {nodes + "ARC\nNODES 0 2\n", "Stopped in gg_rd_smsmap NODES: node 0 is not defined, line 10 of m.map", 0},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES 0\n", "Stopped in gg_rd_smsmap ARCVERTICES", 1},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES 500\n", "Stopped in gg_rd_smsmap ARCVERTICES", 1},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES two\n", "Stopped in gg_rd_smsmap ARCVERTICES", 1},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES 2\n1 1 0\n1 1\nEND\n", "Error in gg_rd_smsmap ARCVERTICES", 1},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES 2\n1 1 0\n", "Error in gg_rd_smsmap ARCVERTICES", 1},
      {nodes + "ARC\nNODES 1 2\nARCVERTICES 1\n1 b 0\nEND\n", "Stopped in gg_rd_smsmap XYZ", 1},
      {nodes + "ARC\nID 1001\n", "Stopped in gg_rd_smsmap ID: arc id 1001 is outside 1 to 1000, line 10 of m.map", 1001},
      {nodes + "ARC\nID 0\n", "Stopped in gg_rd_smsmap ID: arc id 0 is outside 1 to 1000, line 10 of m.map", 0},
      {nodes + "ARC\nID 1\nEND\n", "Stopped in gg_rd_smsmap END: the arc has no NODES card, line 11 of m.map", 1},
      {nodes + "ARC\nARCVERTICES 1\n1 1 1\n",
       "Stopped in gg_rd_smsmap ARCVERTICES: the arc has no NODES card before it, line 10 of m.map", 1},
      {nodes + "ARC\nNODES 1 2\nARC\n", "Stopped in gg_rd_smsmap ARC: arc 1 has no END card, line 11 of m.map", 1},
      {nodes + "ARC\nNODES 1 2\n", "Stopped in gg_rd_smsmap ARC: arc 1 has no END card, line 10 of m.map", 1},
      {nodes + "ARC\nNODES 1 2\nPOLYGON\n", "Stopped in gg_rd_smsmap ARC: arc 1 has no END card, line 11 of m.map", 1},
      {nodes + many_arcs, "MAXARC is exceeded gg_rd_smsmap", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map.substr(0, 200));
    fresh();
    write_file(dir / "m.map", c.map);
    const zan::Stop stop = stop_running(map_structured + "BD-PC FROM m.map\nEND\n");
    EXPECT_EQ(stop.kind, zan::Stop::fatal);
    EXPECT_EQ(stop.what(), c.message);
    EXPECT_EQ(stop.code, c.code);
  }
}

}  // namespace
