// Set-up of pressure zones on small grids of 1 m squares: ceilings between nodestring pairs
// (FLAT, PARA, overlapping zones, the stops of badly drawn strings), the overflow records
// appended to the internal structures, the ceiling files (2DM materials and a REZIDUZIVU
// list) and the cutting away of cells whose ceiling does not clear the bed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "tests/solver/mesh/mesh_input.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using soltest::expect_stop;

// A case sets `nx` and `ny` first, then calls `grid()`, then `zone()` for each zone, then
// `set_up()`. `vertex()`, `cell()` and `line()` work from the current `nx` and `ny`, so changing
// these after the load would name the wrong vertices. Both are plain members that a repeated
// `SetUp()` in a loop leaves as the test set them.
struct PressureZoneTest : soltest::SolverTest {
  int nx = 10, ny = 4;
  // nx by ny squares (or triangles) of 1 m, with room for `zones` zones.
  void grid(int zones, bool triangles = false) {
    // The count goes in before the mesh is loaded. The ceiling file tests pass it negative and put
    // the positive number back into `N_PRESS` after the load, so the records below are counted by
    // its absolute value.
    run.N_PRESS = zones;
    meshtest::load(meshtest::grid(nx, ny, triangles, 1.0));
    // Fresh records for each grid, so that no field set for one case of a loop reaches the next.
    sol::structures.press_data.assign(static_cast<std::size_t>(std::abs(zones)), sol::PressData{});
  }
  // Vertices are numbered from 1, row by row, with `nx + 1` to a row: on the 10 by 4 grid (2, 0)
  // is 3 and (2, 1) is 14.
  int vertex(int i, int j) const { return j * (nx + 1) + i + 1; }
  // On a grid of triangles each square holds two cells, 2c - 1 and 2c for the number c given here.
  int cell(int i, int j) const { return j * nx + i + 1; }  // quadrilaterals
  // The vertices from (i0, j0) to (i1, j1) along a grid line, both ends included.
  std::vector<int> line(int i0, int j0, int i1, int j1) const {
    std::vector<int> v;
    // The number of 1 m steps. The two ends must differ, because n divides below; the integer
    // division is exact along a grid line. On the 10 by 4 grid `line(2, 0, 2, 4)` gives 3, 14, 25,
    // 36, 47, and swapping the ends reverses the string, which matters to the right-hand rule.
    const int n = std::max(std::abs(i1 - i0), std::abs(j1 - j0));
    for (int k = 0; k <= n; ++k) v.push_back(vertex(i0 + (i1 - i0) * k / n, j0 + (j1 - j0) * k / n));
    return v;
  }
  sol::PressData& zone(int z, int type, std::vector<int> up, std::vector<int> dn, double zc1, double zc2,
                       double n = 0.02) {
    // Zones are numbered from 1. `at()` throws if `grid()` made fewer records than z.
    sol::PressData& p = sol::structures.press_data.at(static_cast<std::size_t>(z - 1));
    p.TYPE = type;
    // The lengths are read before the vectors are moved from; afterwards they would be lost.
    p.nodes.Number_of_Nodes_Upstream = static_cast<int>(up.size());
    p.nodes.Number_of_Nodes_Downstream = static_cast<int>(dn.size());
    p.nodes.Node_List_Up = std::move(up);
    p.nodes.Node_List_Dn = std::move(dn);
    p.ZC1 = zc1;
    p.ZC2 = zc2;
    p.Manning = n;
    // -999 leaves the zone without an overflow weir. A test that wants one sets `Ztop` through the
    // returned reference, which holds until the next `grid()` replaces the records.
    p.Ztop = -999.0;
    return p;
  }
  // The views are taken anew on each call, so that a check made after another `grid()` reads the
  // arrays of the mesh now loaded.
  static sol::OneBased<int> press() { return sol::int_view(sol::pool.is.cell_press); }
  static sol::OneBased<double> ceiling() { return sol::real_view(sol::pool.rs.cell_ceiling); }
  static void set_up() { sol::structure_pressure_flow(); }
};

TEST_F(PressureZoneTest, Ceilings) {
  struct Case {
    const char* what;
    int type, i0, i1;  // strings along x = i0 (upstream) and x = i1, running +y
    double zc1, zc2;
    int ci, cj;  // the cell looked at
    double ceiling;
  };
  // A FLAT ceiling is weighted by the distances du and dd from the centroid to the nearest vertex
  // of each string: zc1 + (zc2 - zc1) du / (du + dd). Equal distances give 10 - 0.5 = 9.5; in the
  // second case du = 0.707 and dd = 4.528 give about 9.865.
  const Case cases[] = {
      // centroid (4.5, 1.5): nearest vertices 2.5^2 + 0.5^2 away on both strings
      {"FLAT equidistant", 1, 2, 7, 10, 9, 4, 1, 9.5},
      // centroid (2.5, 0.5): du = sqrt(0.5), dd = sqrt(4.5^2 + 0.5^2)
      {"FLAT near upstream", 1, 2, 7, 10, 9, 2, 0, 10 - 1 * std::sqrt(0.5) / (std::sqrt(0.5) + std::sqrt(4.5 * 4.5 + 0.25))},
  };
  for (const Case& c : cases) {
    SetUp();
    grid(1);
    zone(1, c.type, line(c.i0, 0, c.i0, ny), line(c.i1, 0, c.i1, ny), c.zc1, c.zc2);
    set_up();
    EXPECT_EQ(press()(cell(c.ci, c.cj)), -1) << c.what;
    EXPECT_NEAR(ceiling()(cell(c.ci, c.cj)), c.ceiling, 1e-12) << c.what;
    // The columns of cells just outside either string stay unmarked, which pins the zone to the
    // cells between the strings and not one beyond.
    EXPECT_EQ(press()(cell(c.i0 - 1, 0)), 0) << c.what;
    EXPECT_EQ(ceiling()(cell(c.i0 - 1, 0)), -999.0) << c.what;
    EXPECT_EQ(press()(cell(c.i1, 0)), 0) << c.what;
    // Each case closes the state it opened. The block after the loop calls only `SetUp()`, since
    // googletest runs `TearDown()` itself once the body ends.
    TearDown();
  }
  // PARA across a zone 2 m wide: every centroid lies a quarter of the way from a side
  SetUp();
  // Two rows put the centroids at y = 0.5 and 1.5. A parabola with ZC1 = 10 at the sides and ZC2 =
  // 12 in the middle gives 10 + 2 * 4 * 0.25 * 0.75 = 11.5 in both rows, whatever the distance
  // along the zone.
  ny = 2;
  grid(1);
  zone(1, 2, line(2, 0, 2, 2), line(6, 0, 6, 2), 10, 12);
  set_up();
  for (int i = 2; i < 6; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(ceiling()(cell(i, j)), 11.5, 1e-12) << i << " " << j;
  EXPECT_DOUBLE_EQ(sol::structures.press_data[0].ceiling_friction, 0.02 * 0.02);
}

TEST_F(PressureZoneTest, SlopedCeilingFrictionAndOverlappingZones) {
  // The second zone ends at x = 12, on the mesh edge. That is allowed here because a zone without
  // an overflow weir needs no vertices beyond its downstream string.
  nx = 12;
  grid(2);
  zone(1, 1, line(0, 0, 0, ny), line(10, 0, 10, ny), 10, 9);
  zone(2, 2, line(8, 0, 8, ny), line(12, 0, 12, ny), 20, 20, 0.03);
  set_up();
  // The ceiling falls 1 m over 10 m, so n squared is enlarged by the slope length sqrt(1 + 0.1^2)
  // = sqrt(1.01). The level PARA zone below keeps plain n squared.
  EXPECT_DOUBLE_EQ(sol::structures.press_data[0].ceiling_friction, 0.0004 * std::sqrt(1.01));
  EXPECT_DOUBLE_EQ(sol::structures.press_data[1].ceiling_friction, 0.03 * 0.03);
  EXPECT_EQ(press()(cell(7, 2)), -1);
  EXPECT_LT(ceiling()(cell(7, 2)), 10.0);
  // Cells 8 and 9 lie in both zones and take the mark and ceiling of the later one; 10 and 11 lie
  // in zone 2 alone. Cell 7 above is the last that only zone 1 covers.
  for (int i : {8, 9, 10, 11}) {
    EXPECT_EQ(press()(cell(i, 2)), -2) << i;
    EXPECT_EQ(ceiling()(cell(i, 2)), 20.0) << i;
  }
}

TEST_F(PressureZoneTest, CentroidOfATrapezoid) {
  // one trapezoid (0,0) (4,0) (3,2) (1,2): centroid at x 2, y = 2 (2 + 2 * 2) / (3 (4 + 2)) = 8/9;
  // a FLAT zone from y = 0 to y = 2 (strings along x, right-hand rule) puts the ceiling at
  // 10 + (12 - 10) du / (du + dd) from that point
  meshtest::MeshInput mesh;
  mesh.x = {0, 4, 3, 1};
  mesh.y = {0, 0, 2, 2};
  mesh.z = {0, 0, 0, 0};
  mesh.cells = {{1, 2, 3, 4}};
  meshtest::derive_faces(mesh);
  // `grid()` is not used for this mesh, so its steps are done by hand in the same order: the
  // count, the load, then the records.
  run.N_PRESS = 1;
  meshtest::load(mesh);
  sol::structures.press_data.assign(1, {});
  // Both strings run +x, the upstream one at y = 2 and the downstream one at y = 0, so the zone
  // lies to the right of the upstream string.
  zone(1, 1, {4, 3}, {1, 2}, 10, 12);
  set_up();
  const double yc = 8.0 / 9.0;
  // du = 1.495 and dd = 2.189 give a ceiling of about 10.812. The plain mean of the four vertices,
  // (2, 1), would give about 10.775, so the check tells the two centres apart.
  const double du = std::hypot(1.0, 2 - yc), dd = std::hypot(2.0, yc);
  EXPECT_EQ(press()(1), -1);
  EXPECT_NEAR(ceiling()(1), 10 + 2 * du / (du + dd), 1e-12);
}

TEST_F(PressureZoneTest, Stops) {
  // The five vertices of the line are padded with copies of the last one up to n, so only the
  // length of the string is out of the ordinary.
  const auto long_string = [&](int n) {
    std::vector<int> v = line(2, 0, 2, ny);
    v.resize(static_cast<std::size_t>(n), vertex(2, ny));
    return v;
  };
  // Where one value is to blame the stop code carries it: the length 501 or the vertex 99999. The
  // three strings that are not parallel share one message and differ only in their code, 1 to 3.
  const struct {
    const char* what;
    int type;
    std::vector<int> up, dn;
    std::string message;
    long code;
  } cases[] = {
      {"501 vertices", 1, long_string(501), line(6, 0, 6, ny), "Nodestring number exceeds 500; structure_pressure_flow #1", 501},
      {"no kind", 3, line(2, 0, 2, ny), line(6, 0, 6, ny), "Stopped in structure_pressure_flow TYPE", 1},
      {"side 1", 2, {vertex(0, 2), vertex(10, 0)}, {vertex(4, 2), vertex(6, 4)},
       "Stopped in structure_pressure_flow: Your 2 nodestrings may not be parallel!", 1},
      {"side 2", 2, {vertex(8, 4), vertex(8, 2)}, {vertex(4, 4), vertex(10, 0)},
       "Stopped in structure_pressure_flow: Your 2 nodestrings may not be parallel!", 2},
      {"beyond", 2, {vertex(8, 2), vertex(0, 4)}, {vertex(8, 0), vertex(10, 4)},
       "Stopped in structure_pressure_flow: Your 2 nodestrings may not be parallel!", 3},
      {"one vertex", 1, {vertex(2, 0)}, line(6, 0, 6, ny),
       "Stopped in structure_pressure_flow: a zone nodestring needs 2 nodes or more", 1},
      {"no vertex", 1, {vertex(2, 0), 99999}, line(6, 0, 6, ny),
       "Stopped in structure_pressure_flow: nodestring node outside the mesh", 99999},
  };
  for (const auto& c : cases) {
    SetUp();
    grid(1);
    zone(1, c.type, c.up, c.dn, 10, 12);
    expect_stop([] { set_up(); }, c.message, c.code);
    TearDown();
  }
  // 500 vertices are taken
  SetUp();
  grid(1);
  // The limit itself passes, repeated vertices included, and the zone is still marked between x =
  // 2 and x = 6.
  zone(1, 1, long_string(500), line(6, 0, 6, ny), 10, 12);
  set_up();
  EXPECT_EQ(press()(cell(3, 1)), -1);
}

struct OverflowTest : PressureZoneTest {
  sol::PressData& overflow_zone(int z, int i0, int i1) {
    sol::PressData& p = zone(z, 1, line(i0, 0, i0, ny), line(i1, 0, i1, ny), 5, 5);
    // This replaces the -999 that `zone()` wrote, so it has to follow that call. The values below
    // differ from one another so that a field copied into the wrong place shows up.
    p.Ztop = 3.5;
    p.LW = 4;
    p.CW = 0.544;
    p.a = 7.25;
    p.b = 0.5;
    p.HEAD = 1;
    p.ID_Monitor = 2;
    p.VX = 1;
    p.bcdata.N_Dn = 2;
    p.bcdata.BCDATA_Dn = {vertex(9, 0), vertex(9, 1)};
    p.crest.NP_CREST = 2;
    p.crest.d = {0, 4};
    p.crest.Zcrest = {3.5, 3.6};
    return p;
  }
};

TEST_F(OverflowTest, RecordsFollowTheInternalStructuresOfTheCase) {
  grid(3, true);
  // An overflow weir stops the set-up in a steady run, so each test that expects records sets
  // this.
  run.ITRANS = 1;
  run.N_INTERNAL = 3;
  // Room for the case's own three records and two for each of the two overflow zones: 3 + 2 * 2 =
  // 7. Zone 2 has no weir and adds none.
  sol::structures.link_data.assign(7, {});
  overflow_zone(1, 1, 3);
  zone(2, 1, line(4, 0, 4, ny), line(5, 0, 5, ny), 5, 5);  // no overflow weir
  overflow_zone(3, 6, 8).HEAD = 0;
  set_up();
  EXPECT_EQ(run.N_INTERNAL, 7);
  const auto& L = sol::structures.link_data;
  // w is the number, counted from 1, of a zone's weir record, and its release record is w + 1. In
  // the vector they are therefore at w - 1 and w.
  for (int w : {4, 6}) {
    const sol::LinkData& wd = L[static_cast<std::size_t>(w - 1)];
    const sol::LinkData& rd = L[static_cast<std::size_t>(w)];
    const int i0 = w == 4 ? 1 : 6, i1 = w == 4 ? 3 : 8;
    EXPECT_EQ(wd.ITVF, -20);
    EXPECT_EQ(wd.IB_ID, 0);
    EXPECT_EQ(wd.HEAD, w == 4 ? 1 : 0);
    EXPECT_EQ(wd.ID_monitor, 2);
    EXPECT_EQ(wd.Npoint, ny + 1);
    EXPECT_EQ(wd.Node_List, line(i0, 0, i0, ny));
    EXPECT_EQ(wd.ZC, 3.5);
    EXPECT_EQ(wd.LW, 4);
    EXPECT_EQ(wd.CW, 0.544);
    EXPECT_EQ(wd.a, 7.25);
    EXPECT_EQ(wd.b, 0.5);
    // The zone's `VX` goes to the release record, while its monitor, boundary data and crest go to
    // the weir record alone.
    EXPECT_EQ(wd.VX, 0);
    EXPECT_EQ(wd.bcdata.N_Dn, 2);
    EXPECT_EQ(wd.crest.Zcrest, (std::vector<double>{3.5, 3.6}));
    EXPECT_EQ(rd.ITVF, 0);
    // The release record points back to its weir by the number counted from 1, not by the vector
    // index.
    EXPECT_EQ(rd.IB_ID, w);
    EXPECT_EQ(rd.VX, 1);
    EXPECT_EQ(rd.ZC, 0);
    EXPECT_EQ(rd.bcdata.N_Dn, 0);
    EXPECT_EQ(rd.crest.NP_CREST, 0);
    // one row of cells beyond the downstream string, on its right (+x for a string running +y)
    EXPECT_EQ(rd.Npoint, ny + 1);
    // The downstream strings at x = 3 and x = 8 give release lines at x = 4 and x = 9.
    EXPECT_EQ(rd.Node_List, line(i1 + 1, 0, i1 + 1, ny));
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(L[static_cast<std::size_t>(k)].ITVF, 0);
}

TEST_F(OverflowTest, ReleaseVertexLiesRightOfTheString) {
  // strings along x running +x, the flow towards -y: the release line lies one row below
  grid(1, true);
  run.ITRANS = 1;
  // One record for the weir and one for the release line, which is the second.
  sol::structures.link_data.assign(2, {});
  sol::PressData& p = zone(1, 1, line(2, 3, 6, 3), line(2, 1, 6, 1), 5, 5);
  p.Ztop = 3.5;
  set_up();
  EXPECT_EQ(sol::structures.link_data[1].Node_List, line(2, 0, 6, 0));
  // Square (3, 1) has number 14, so its first triangle is cell 27; it lies between the strings at
  // y = 3 and y = 1.
  EXPECT_EQ(press()(2 * cell(3, 1) - 1), -1);

  // on the mesh edge the string has nothing to its right
  const struct {
    // The first case stops at the first vertex of the downstream string, which lies on y = 0 with
    // no row below it. The second has valid strings and fails only because the run is steady.
    std::vector<int> up, dn;
    int itrans;
    std::string message;
    long code;
  } cases[] = {
      {line(2, 2, 6, 2), line(2, 0, 6, 0), 1,
       "Downstream Node Mismatch in structure_pressure_flow: no vertex to the right of the downstream nodestring",
       vertex(2, 0)},
      {line(2, 3, 6, 3), line(2, 1, 6, 1), 0, "Stopped in structure_pressure_flow: an overflow weir needs an unsteady run", 0},
  };
  for (const auto& c : cases) {
    SetUp();
    grid(1, true);
    run.ITRANS = c.itrans;
    sol::structures.link_data.assign(2, {});
    zone(1, 1, c.up, c.dn, 5, 5).Ztop = 3.5;
    expect_stop([] { set_up(); }, c.message, c.code);
    TearDown();
  }
}

// ---- ceiling files ----

struct CeilingFileTest : PressureZoneTest {
  // A 2DM copy of the grid of quadrilaterals with materials `mats` and node Z = 5 + x.
  std::string two_dm(const std::vector<int>& mats) {
    std::string s = "MESH2D\n";
    // The material depends on the column alone, so `mats` needs at least `nx` entries.
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        s += "E4Q " + std::to_string(cell(i, j)) + " " + std::to_string(vertex(i, j)) + " " +
             std::to_string(vertex(i + 1, j)) + " " + std::to_string(vertex(i + 1, j + 1)) + " " +
             std::to_string(vertex(i, j + 1)) + " " + std::to_string(mats[static_cast<std::size_t>(i)]) + "\n";
    // The nodes come after all the elements, which lets a test drop every one of them by cutting
    // the text at the first ND.
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        s += "ND " + std::to_string(vertex(i, j)) + " " + std::to_string(i) + " " + std::to_string(j) + " " +
             std::to_string(5 + i) + "\n";
    return s;
  }
};

TEST_F(CeilingFileTest, MaterialsOfA2dmFileAreZones) {
  nx = 4;
  ny = 1;
  grid(-2);
  // The grid was made with the negative count; the reader is then given the positive number of
  // zones.
  run.N_PRESS = 2;
  soltest::write_file(dir / "zones.2dm", two_dm({0, 1, 2, 3}));
  sol::structures.ceiling_file = "zones.2dm";
  // A zone from a file needs no nodestrings. Type 1 takes its level ceiling from ZC1, and type 3
  // below takes it from the node elevations in the file.
  zone(1, 1, {}, {}, 7.25, 0, 0.03);
  zone(2, 3, {}, {}, 0, 0, 0.02);
  sol::pressure_ceiling_input();
  // Material 0 is no zone, and material 3 lies beyond the two zones, so both cells stay unmarked.
  // The largest material is still reported as 3.
  const int marks[] = {0, -1, -2, 0};
  // The third cell has nodes with Z of 7 and 8 on its two sides, hence 7.5 at its centroid.
  const double ceilings[] = {-999, 7.25, 7.5, -999};  // zone 2: node Z at the centroid x 2.5
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(press()(c), marks[c - 1]) << c;
    EXPECT_NEAR(ceiling()(c), ceilings[c - 1], 1e-12) << c;
  }
  EXPECT_DOUBLE_EQ(sol::structures.press_data[0].ceiling_friction, 0.03 * 0.03);
  EXPECT_DOUBLE_EQ(sol::structures.press_data[1].ceiling_friction, 0.02 * 0.02);
  EXPECT_TRUE(shown(" ==> MAX_MAT_ID in Pressure Zone 2DM File (Number of Pressure Zones) =    3"));

  // a zone of a kind the file cannot give, and a 2DM ceiling from a file without nodes
  SetUp();
  grid(-2);
  run.N_PRESS = 2;
  soltest::write_file(dir / "zones.2dm", two_dm({0, 1, 2, 3}));
  zone(1, 1, {}, {}, 7.25, 0);
  // Type 2 takes its shape from the sides of a nodestring pair, so the file reader refuses it.
  zone(2, 2, {}, {}, 7.25, 0);
  expect_stop([&] { sol::pressure_ceiling_input(sol::mesh_view(), press(), ceiling(), sol::real_view(sol::pool.rs.SCR1), "zones.2dm"); },
              "Stopped in structure_pressure_flow: Onlt FLAT or 2DM type may be used foe pressure zone ceiling", 2);
  TearDown();
  SetUp();
  grid(-2);
  run.N_PRESS = 2;
  std::string text = two_dm({0, 1, 2, 3});
  // Only the element lines remain. The FLAT zone could do without nodes; zone 2 of type 3 could
  // not, and the stop code names it.
  text.erase(text.find("ND"));
  soltest::write_file(dir / "zones.2dm", text);
  zone(1, 1, {}, {}, 7.25, 0);
  zone(2, 3, {}, {}, 0, 0);
  expect_stop([&] { sol::pressure_ceiling_input(sol::mesh_view(), press(), ceiling(), sol::real_view(sol::pool.rs.SCR1), "zones.2dm"); },
              "Stopped in pressure_ceiling_input: the 2DM file gives no node elevations for the ceiling", 2);
}

TEST_F(CeilingFileTest, Reziduzivu) {
  const struct {
    const char* what;
    std::string text;
    std::vector<int> cells;  // marked, each with ceiling 100 + id
    int shown_count;
  } cases[] = {
      {"cells with zone ids", "ZOVAVOZEVIZ\nGRIDUNIT FOOT\n// comment\n5 105.0 3\n9, 109 4\n", {5, 9}, 1},
      {"shortest header words", "zova 2\nGRID\n\n7 107\n", {7}, 1},
      {"headers only", "ZOV\nGRIDUNIT METER\n", {}, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    grid(-3);
    run.N_PRESS = 3;
    // Type 4 on the first record goes with the cell list; the other two zones keep their defaults.
    sol::structures.press_data[0].TYPE = 4;
    sol::structures.ceiling_file = "cells.rez";
    soltest::write_file(dir / "cells.rez", c.text);
    sol::pressure_ceiling_input();
    for (int k = 1; k <= run.NCELL; ++k) {
      // Each listed cell belongs to zone 1, whatever its third column says: the 3 and 4 in the
      // first case still give marks of -1 and a largest zone of 1.
      const bool listed = std::find(c.cells.begin(), c.cells.end(), k) != c.cells.end();
      EXPECT_EQ(press()(k), listed ? -1 : 0) << c.what << " " << k;
      EXPECT_EQ(ceiling()(k), listed ? 100.0 + k : -999.0) << c.what << " " << k;
    }
    EXPECT_TRUE(shown(" ==> MAX Pressure-Zone ID in the REZIDUZIVU File = " + std::string(c.shown_count ? "   1" : "   0")))
        << c.what;
    if (c.shown_count) {
      // The default roughness is 0.02 held in single precision and widened; its square below is
      // taken in double precision.
      EXPECT_EQ(sol::structures.press_data[0].Manning, 0.019999999552965164);
      EXPECT_EQ(sol::structures.press_data[0].ceiling_friction, 0.00039999998211860677);
    }
    TearDown();
  }
  // cell lines that the format does not allow stop naming the file and the line
  const struct {
    std::string text;
    std::string message_start;
    long code;
  } bad[] = {
      {"ZOVA\n0 10\n", "Stopped in read_pressure_ceiling: cell id outside 1..NCELL at ", 0},
      {"ZOVA\n41 10\n", "Stopped in read_pressure_ceiling: cell id outside 1..NCELL at ", 41},
      {"GRI 10\n", "", 0},
      {"5 high\n", "", 0},
  };
  for (const auto& b : bad) {
    SetUp();
    grid(-1);
    run.N_PRESS = 1;
    soltest::write_file(dir / "cells.rez", b.text);
    EXPECT_FALSE(runs([&] { sol::read_pressure_ceiling(press(), ceiling(), "cells.rez"); })) << b.text;
    EXPECT_NE(stop_message.find("cells.rez"), std::string::npos) << stop_message;
    // For text that is not a number only the file name in the message is checked; an empty start
    // skips the rest.
    if (!b.message_start.empty()) {
      EXPECT_EQ(stop_message.rfind(b.message_start, 0), 0u) << stop_message;
      EXPECT_EQ(stop_code, b.code);
    }
    TearDown();
  }
  SetUp();
  grid(-1);
  EXPECT_FALSE(runs([&] { sol::read_pressure_ceiling(press(), ceiling(), "missing.rez"); }));
  EXPECT_TRUE(shown(" *** ERROR: unable to open REZIDUZIVU file named missing.rez"));
}

TEST_F(PressureZoneTest, CellsBelowTheirCeilingAreCutAway) {
  nx = 4;
  ny = 1;
  grid(1);
  open_summary();
  // The clearance a ceiling must exceed: with the bed at 2.0 a cell is kept only if its ceiling
  // lies above 2.01.
  run.WD_MIN = 0.01;
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  const sol::OneBased<double> bed = sol::real_view(sol::pool.rs.CELL_ELEV);
  for (int c = 1; c <= 4; ++c) {
    bed(c) = 2.0;
    press()(c) = -1;
  }
  ceiling()(1) = 2.0 + 0.01;         // at bed + WD_MIN: cut
  ceiling()(2) = 2.0 + 0.01 + 1e-9;  // just clear: kept
  ceiling()(3) = 1.0;                // below, but already inactive: kept, not counted
  type(3) = 0;
  ceiling()(4) = 1.5;                // below: cut
  EXPECT_EQ(sol::pressure_cells_below_bed(type, press(), ceiling(), bed), 2);
  // A cut cell loses its mark, its ceiling and its active type together. Cell 3 was inactive
  // before, so its mark and its low ceiling stay as they were.
  const int marks[] = {0, -1, -1, 0}, types[] = {0, 1, 0, 0};
  const double ceilings[] = {-999, 2.0 + 0.01 + 1e-9, 1.0, -999};
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(press()(c), marks[c - 1]) << c;
    EXPECT_EQ(type(c), types[c - 1]) << c;
    EXPECT_EQ(ceiling()(c), ceilings[c - 1]) << c;
  }
  const std::string lines =
      "\n ==> Informational Output (These cells are set as INACTIVE/CUT-AWAY):\n"
      "     There are pressure cells whose ceiling is below bed; Number =     2\n";
  EXPECT_NE(summary().find(lines), std::string::npos) << summary();
  EXPECT_TRUE(shown(lines));
  // nothing to cut: nothing written
  screen.str("");
  // The cells cut by the first call are now inactive, so a second call finds none, returns 0 and
  // prints nothing.
  EXPECT_EQ(sol::pressure_cells_below_bed(type, press(), ceiling(), bed), 0);
  EXPECT_EQ(screen.str(), "");
}

}  // namespace
