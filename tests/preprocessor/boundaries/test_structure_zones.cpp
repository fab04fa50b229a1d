// The zones of weirs, gates, culverts and HY-8 crossings: the zone polygon walked along the
// mesh edges of a straight channel, the cells whose centres it holds, overlapping zones,
// and the stops of the walk and of the vertex-neighbour table.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "tests/preprocessor/boundaries/boundary_fixture.hpp"
#include "tests/preprocessor/mesh/mesh_fixture.hpp"
#include "tests/preprocessor/structures/structure_fixture.hpp"

namespace {

using boundarytest::BoundaryTest;
using boundarytest::vertex;
using pre::bnd;
using pre::msh;
using pre::struc;
using structuretest::structure_pair;

constexpr int n = 6, m = 2;  // a channel of 6 x 2 unit squares, flowing along x

// Vertices of the channel's cross-section at x = i, from y = 0 up.
std::vector<int> across(int i) {
  std::vector<int> nodes;
  for (int j = 0; j <= m; ++j) nodes.push_back(vertex(n, i, j));
  return nodes;
}

// Adds a structure of the kind of `list` on the nodestring pair.
template <class Record>
void add(std::vector<Record>& list, pre::StructurePair p) {
  list.emplace_back();
  list.back().pair = std::move(p);
}

struct StructureZoneTest : BoundaryTest {
  void channel() {
    grid(n, m);
    pre::mesh_lfcvt();
  }
  // Cells of the channel by column and row (from 0) that lie in a zone.
  static std::vector<int> zone_of_cells() { return {bnd.structure_zone.begin() + 1, bnd.structure_zone.end()}; }
  static int cell(int i, int j) { return j * n + i + 1; }
};

TEST_F(StructureZoneTest, WeirAcrossAStraightChannel) {
  channel();
  add(struc.weir_list, structure_pair(across(2), across(4)));
  pre::add_nbdf();
  // up the upstream string's first node, along the bank to the downstream string, down it,
  // back along the other bank and along the upstream string
  EXPECT_EQ(struc.weir_list[1].pair.zone_points,
            (std::vector<int>{0, vertex(n, 2, 0), vertex(n, 3, 0), vertex(n, 4, 0), vertex(n, 4, 1), vertex(n, 4, 2),
                              vertex(n, 3, 2), vertex(n, 2, 2), vertex(n, 2, 1)}));
  std::vector<int> expected(n * m, 0);
  for (const int ic : {cell(2, 0), cell(3, 0), cell(2, 1), cell(3, 1)}) expected[ic - 1] = 1;
  EXPECT_EQ(zone_of_cells(), expected);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) EXPECT_EQ(msh.CELL_TYPE[ic], 1) << "materials stay";
}

// Zones numbered weirs first, then gates, culverts and HY-8 crossings; a cell in two zones
// belongs to the first.
TEST_F(StructureZoneTest, StructureOrderAndOverlappingZones) {
  channel();
  add(struc.hy8_list, structure_pair(across(0), across(1)));
  add(struc.gate_list, structure_pair(across(2), across(4)));
  add(struc.weir_list, structure_pair(across(3), across(5)));
  pre::add_nbdf();
  const std::vector<int> zones = zone_of_cells();
  EXPECT_EQ(zones[cell(0, 0) - 1], 3);
  EXPECT_EQ(zones[cell(2, 1) - 1], 2);
  EXPECT_EQ(zones[cell(3, 0) - 1], 1);
  EXPECT_EQ(zones[cell(4, 1) - 1], 1);
  EXPECT_EQ(zones[cell(5, 0) - 1], 0);
}

TEST_F(StructureZoneTest, WalkStops) {
  const struct {
    std::vector<int> up, down;
    const char* message;
    long code;
  } cases[] = {
      // the two strings share their first node
      {across(2), {vertex(n, 2, 0), vertex(n, 4, 1), vertex(n, 4, 2)}, "Stopped in add_nbdf.90 DIS", 1},
      // the downstream string ends where the upstream one ends
      {across(2), {vertex(n, 4, 0), vertex(n, 4, 1), vertex(n, 2, 2)}, "Stopped in add_nbdf.90 DIS#2", 2},
  };
  for (const auto& c : cases) {
    SetUp();
    channel();
    add(struc.weir_list, structure_pair(c.up, c.down));
    const zan::Stop stop = meshtest::stop_of([] { pre::add_nbdf(); });
    EXPECT_EQ(stop.what(), std::string(c.message));
    EXPECT_EQ(stop.code, c.code);
    TearDown();
  }
  // a walk that runs into a vertex of no face
  SetUp();
  channel();
  msh.NVERTT += 1;
  msh.X.push_back(100.0);
  msh.Y.push_back(0.0);
  add(struc.weir_list, structure_pair({msh.NVERTT}, across(4)));
  EXPECT_EQ(meshtest::stop_of([] { pre::add_nbdf(); }).what(), std::string("Stopped in add_nbdf i_FIND issue"));
}

// A vertex with 21 face neighbours stops the table, whichever vertices the structures use.
TEST_F(StructureZoneTest, VertexWithTooManyNeighbours) {
  meshtest::Points points = {{0.0, 0.0}};
  meshtest::Cells cells;
  const double pi = std::acos(-1.0);
  for (int k = 0; k < 21; ++k) points.emplace_back(std::cos(2 * pi * k / 21), std::sin(2 * pi * k / 21));
  for (int k = 0; k < 21; ++k) cells.push_back({1, k + 2, (k + 1) % 21 + 2});
  meshtest::make_mesh(points, cells);
  boundarytest::allocate_values();
  pre::mesh_lfcvt();
  add(struc.weir_list, structure_pair({2, 3}, {5, 6}));
  EXPECT_EQ(meshtest::stop_of([] { pre::add_nbdf(); }).what(),
            std::string("MxVtFc limit has been exceeded in add_nbdf"));
}

TEST_F(StructureZoneTest, NoStructures) {
  channel();
  pre::add_nbdf();
  EXPECT_EQ(zone_of_cells(), std::vector<int>(n * m, 0));
}

}  // namespace
