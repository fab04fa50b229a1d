// The cover of the rearing habitat: the distance to a segment, the cover points that stand in
// water and habitat_WetCover.dat, the distance of every cell to the nearest wet cover by hand
// (on edges, in the next bucket, outside the box of the wet points, without any wet cover, in
// mesh units of feet) and against a search of every candidate on a jittered mesh, the cover
// map habitat_VegCover.2DM read back, edited and refused, and the cover classes with their
// areas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/cell_index.hpp"
#include "solver/habitat/classify_habitat.hpp"
#include "solver/habitat/cover.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"
#include "tests/solver/habitat/shapefile_writer.hpp"

namespace {

using shptest::Ring;

TEST(PointSegmentDistance, Cases) {
  const struct {
    std::array<double, 4> segment;
    double px, py, distance;
  } cases[] = {
      {{0, 0, 10, 0}, 5, 3, 3.0},
      {{10, 0, 0, 0}, 5, -3, 3.0},
      {{0, 0, 10, 0}, 12, 3, 1e10},  // the foot lies beyond the end
      {{0, 0, 10, 10}, 0, 10, std::sqrt(50.0)},
      {{0, 0, 10, 10}, 0, 30, 1e10},
      {{0, 0, 0, 10}, 2, 5, 2.0},
      {{0, 10, 0, 0}, -2, 10, 2.0},  // the end itself faces the point
      {{0, 0, 0, 10}, 2, 11, 1e10},
      // within 1e-6 of vertical: measured across x from the middle; the sloped test would
      // put the foot beyond the end
      {{0, 0, 1e-7, 10}, 2, 10, 2.0 - 0.5e-7},
  };
  for (const auto& k : cases) {
    const auto& [x1, y1, x2, y2] = k.segment;
    SCOPED_TRACE(testing::Message() << x1 << " " << y1 << " " << x2 << " " << y2 << " : " << k.px << " " << k.py);
    EXPECT_NEAR(sol::point_segment_distance(x1, y1, x2, y2, k.px, k.py), k.distance, 1e-12 * k.distance);
  }
}

struct CoverTest : habtest::HabitatTest {
  // A cover shapefile of one single-ring polygon per ring, given in metres and written in
  // mesh units (GSCALE); its name the cover shapefile of the habitat input, without cover map.
  void cover_file(const std::vector<Ring>& rings) const {
    const double G = sol::run.GSCALE;
    std::vector<shptest::ShpRecord> records;
    for (Ring ring : rings) {
      for (auto& [x, y] : ring) {
        x *= G;
        y *= G;
      }
      records.push_back(shptest::polygon({ring}));
    }
    shptest::write_shp(dir / "cover.shp", shptest::shp_file(records));
    sol::habitat_input.cover_shapefile = "cover.shp";
    sol::habitat_input.cover_2dm = "NO_USE";
  }
  // The cover shapefile read and clipped.
  void clip() const {
    sol::habitat_setup(a);
    sol::ShapefileStream shp;
    sol::read_shapefile("cover.shp", shp);
    sol::read_shapefile_polygonz(shp, sol::habitat.cover);
    sol::clip_cover_polygons(a, sol::habitat.wet_depth);
  }
  // The whole cover step into habitat.D_to_Cover.
  void distances() const {
    sol::habitat_setup(a);
    sol::habitat.D_to_Cover.assign(static_cast<std::size_t>(a.NCELL), 0.0);
    sol::distance_to_cover_2d(sol::habitat.D_to_Cover, a, sol::habitat.wet_depth);
  }
  int cell_at(double x, double y) const { return sol::find_cell_by_scan(sol::habitat_mesh(a), x, y); }
  double distance_at(double x, double y) const {
    return sol::habitat.D_to_Cover[static_cast<std::size_t>(cell_at(x, y) - 1)];
  }
};

// The 4 x 2 squares of 10 m (cells 1 to 4 along y = 5, 5 to 8 along y = 15), wet but for cell
// 4 (dry), cell 8 (inactive, deep) and cell 7 (at the wet depth exactly); GSCALE 2.
TEST_F(CoverTest, WetCoverPoints) {
  start(meshtest::grid(4, 2, false, 10.0));
  sol::run.GSCALE = 2.0;
  a.WD(4) = 0.0;
  a.cell_type(8) = 0;
  a.WD(7) = 5 * sol::run.WD_MIN;
  const double top = 20.0 + 0.001;  // the top of the mesh box
  cover_file({
      {{5, 5}, {15, 5}, {25, 5}, {35, 5}, {5, 5}},             // three wet, the first too
      {{35, 15}, {5, 15}, {15, 15}, {25, 15}, {35, 15}},       // two wet, the first inactive
      {{32, 2}, {38, 2}, {38, 8}, {32, 2}},                    // on dry land
      {{50, 50}, {20, top}, {60, 50}, {50, 50}},               // off the mesh
  });
  clip();
  const std::vector<sol::ShpPolygon>& P = sol::habitat.cover;
  ASSERT_EQ(P.size(), 4u);
  EXPECT_EQ(P[0].num_points, 5);
  EXPECT_EQ(P[0].flag_wet, (std::vector<int>{1, 1, 1, 0, 1}));
  EXPECT_EQ(P[1].num_points, 5);
  EXPECT_EQ(P[1].flag_wet, (std::vector<int>{0, 1, 1, 0, 0}));
  EXPECT_EQ(P[2].num_points, 0);
  EXPECT_EQ(P[3].num_points, 0);
  // the ring's rank plus the points before, the first polygon's closing point counted
  EXPECT_EQ(file_lines("habitat_WetCover.dat"),
            (std::vector<std::string>{"  ID_Wet_Polygon_Point   X_coordinate(meshunit)   y_coordinate(meshunit)",
                                      "             1    1.00000000E+01    1.00000000E+01",
                                      "             2    3.00000000E+01    1.00000000E+01",
                                      "             3    5.00000000E+01    1.00000000E+01",
                                      "             5    1.00000000E+01    3.00000000E+01",
                                      "             6    3.00000000E+01    3.00000000E+01"}));
  EXPECT_TRUE(shown("\n ==> Start performing clipping of cover polygons with wetted 2D cells\n"
                    "     Total number of Polygons and Points after clipping of cover polygons using 2D wetted mesh "
                    "cells:          4         6\n"))
      << screen.str();
  const sol::CoverBox& box = sol::habitat.wet_cover;
  EXPECT_EQ(box.xmin, 10.0);
  EXPECT_EQ(box.xmax, 50.0);
  EXPECT_EQ(box.ymin, 10.0);
  EXPECT_EQ(box.ymax, 30.0);
}

// One triangle of 100 m sides: a cover point deep inside it lies in a bucket that none of its
// vertices reaches. Dry, it leaves no wet point at all.
TEST_F(CoverTest, PointInsideALargeCell) {
  meshtest::MeshInput mesh{{0, 100, 0}, {0, 0, 100}, {0, 0, 0}, {{1, 2, 3}}, {}, {}};
  meshtest::derive_faces(mesh);
  for (const double depth : {2.0, 0.0}) {
    SCOPED_TRACE(depth);
    SetUp();
    start(mesh);
    a.WD(1) = depth;
    cover_file({{{30, 30}, {31, 30}, {30, 31}, {30, 30}}});
    clip();
    const sol::ShpPolygon& g = sol::habitat.cover[0];
    const sol::CoverBox& box = sol::habitat.wet_cover;
    const std::vector<std::string> lines = file_lines("habitat_WetCover.dat");
    if (depth > 0) {
      EXPECT_EQ(g.num_points, 4);
      EXPECT_EQ(g.flag_wet, (std::vector<int>{1, 1, 1, 1}));
      EXPECT_EQ(lines.size(), 4u);
      EXPECT_EQ(box.xmax, 31.0);
    } else {
      EXPECT_EQ(g.num_points, 0);
      EXPECT_EQ(lines.size(), 1u);  // the header
      EXPECT_EQ(box.xmin, 1e20);
      EXPECT_EQ(box.ymin, 1e20);
      EXPECT_EQ(box.xmax, -1e20);
      EXPECT_EQ(box.ymax, -1e20);
      EXPECT_TRUE(shown("cells:          1         0\n"));
    }
  }
}

// A cover point that is no number stops the run when the shapefile is read, naming the file,
// its record, the point and the value.
TEST_F(CoverTest, PointThatIsNoNumber) {
  start(meshtest::grid(4, 2, false, 10.0));
  cover_file({shptest::rectangle(2, 2, 8, 8), {{5, 5}, {std::nan(""), 5}, {5, 6}, {5, 5}}});
  soltest::expect_stop(
      [&] { clip(); },
      "ERROR: record 2 of the SHAPEfile cover.shp has point 2 at (nan, 5), which is no coordinate; read_shapefile", 2);
}

// 8 x 6 squares of 10 m, every cell wet but the one centred at (35, 45), the one centred at
// (45, 35) at the wet depth exactly. Three cover squares:
// [23.5, 43.5] x [20, 50] over six cell centres; [52, 54.7] x [12, 14.6], whose upper right
// corner lies 0.5 m from the centre (55, 15), in the next bucket; [72, 78] x [2, 8] over the
// centre (75, 5). The box of the wet points is [23.5, 78] x [2, 50].
struct CoverDistanceTest : CoverTest {
  void scene() {
    start(meshtest::grid(8, 6, false, 10.0));
    a.WD(cell_at(35, 45)) = 0.0;
    a.WD(cell_at(45, 35)) = 5 * sol::run.WD_MIN;  // the wet depth itself: wet for its distance
    cover_file({shptest::rectangle(23.5, 20, 43.5, 50), shptest::rectangle(52, 12, 54.7, 14.6),
                shptest::rectangle(72, 2, 78, 8)});
  }
};

TEST_F(CoverDistanceTest, ByHand) {
  for (const double G : {1.0, 3.2808333333333333}) {
    SCOPED_TRACE(G);
    SetUp();
    sol::run.GSCALE = G;
    scene();
    distances();
    const struct {
      double x, y, distance;
    } cases[] = {
        {25, 25, 0.0},               // under cover
        {35, 45, -999 / G},          // under cover, dry
        {75, 5, 0.0},                // under the third
        {45, 35, 1.5},               // facing the middle of an edge, 15 m from its ends
        {45, 25, 1.5},
        {55, 15, 0.5},               // a point in the next bucket
        {15, 35, 8.5},               // outside the box of the wet points, facing an edge
        {5, 55, std::hypot(18.5, 5.0)},  // outside it, nearest a corner
        {45, 15, std::hypot(1.5, 5.0)},
    };
    for (const auto& k : cases) {
      SCOPED_TRACE(testing::Message() << k.x << " " << k.y);
      EXPECT_NEAR(distance_at(k.x, k.y), k.distance, 1e-12 * std::max(1.0, std::abs(k.distance)));
    }
    EXPECT_TRUE(shown("\n ==> Final Distance_to_Cover Computation\n"));
  }
}

// No cover point stands in water: every wet cell gets -499 / GSCALE, inside the polygons too.
TEST_F(CoverDistanceTest, AllCoverDry) {
  const double G = 3.2808333333333333;
  sol::run.GSCALE = G;
  scene();
  for (int c = 1; c <= a.NCELL; ++c)
    if (a.CELL_X(c) > 10) a.WD(c) = 0.0;
  distances();
  for (const sol::ShpPolygon& g : sol::habitat.cover) EXPECT_EQ(g.num_points, 0);
  for (int c = 1; c <= a.NCELL; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(sol::habitat.D_to_Cover[static_cast<std::size_t>(c - 1)], a.CELL_X(c) < 10 ? -499 / G : -999 / G);
  }
}

// The cover classes and their areas by hand: fry DV everywhere, pre-smolt nowhere, both within
// 2 m of cover. Panel 1 left of x = 40: five wet cells under cover (the sixth is dry); panel
// 2: the three 1.5 m from the first square, the one 0.5 m from the second, the one under the
// third.
TEST_F(CoverDistanceTest, CoverClassAreas) {
  scene();
  sol::run.TIME = 3600.0;
  const sol::HabitatResults r = sol::habitat_results(a);
  set_panels(2, [&](int c) { return (a.CELL_X(c) < 40 ? 1 : 2) + sol::geomorphic_code; });
  sol::habitat_input.fry = {10.0, 10.0, 2.0};
  sol::habitat_input.pst = {0.0, 10.0, 2.0};
  sol::habitat_setup(a);
  sol::classify_rearing(a, r);
  using namespace sol::panel_col;
  const sol::Panel &P1 = sol::panel_record(1), &P2 = sol::panel_record(2);
  EXPECT_EQ(P1.col(DV_Hab_Fry), 1800.0);
  EXPECT_EQ(P1.col(C_Hab_Fry), 0.0);
  EXPECT_EQ(P1.col(DVC_Hab_Fry), 500.0);
  EXPECT_EQ(P2.col(DV_Hab_Fry), 1900.0);
  EXPECT_EQ(P2.col(DVC_Hab_Fry), 500.0);
  EXPECT_EQ(P1.col(DV_Hab_PST), 0.0);
  EXPECT_EQ(P1.col(C_Hab_PST), 500.0);
  EXPECT_EQ(P1.col(DVC_Hab_PST), 0.0);
  EXPECT_EQ(P2.col(C_Hab_PST), 500.0);
  EXPECT_EQ(r.Hab_Fry(cell_at(55, 15)), 3.0);
  EXPECT_EQ(r.Hab_PSmolt(cell_at(55, 15)), 2.0);
  EXPECT_EQ(r.Hab_Fry(cell_at(35, 45)), 0.0);  // dry under cover
  EXPECT_NE(progress().find("   Total Areas(m^2) for DV, C and DVC habitat for Fry:           3.70000E+03    "
                            "0.00000E+00    1.00000E+03    at time(hour) =    1.00000E+00\n"
                            "   Total Areas(m^2) for DV, C and DVC habitat for Pre-Smolt:     0.00000E+00    "
                            "1.00000E+03    0.00000E+00    at time(hour) =    1.00000E+00\n"),
            std::string::npos)
      << progress();
  EXPECT_TRUE(shown("\n ==> Start Distance_to_Cover Computation\n"
                    "\n ==> Start reading vegetation cover shapefile for distance_to_cover\n"));
}

// The ring search against a search of every candidate (every wet point, and every ring edge
// next to one along its perpendicular) on a jittered channel of 70 m by 30 m in 672
// triangles, with cover polygons of one or two rings here and there, of long edges and of
// short ones, some of them partly dry or beyond the mesh.
TEST_F(CoverTest, RingSearchFindsTheNearest) {
  for (int scene = 0; scene < 8; ++scene) {
    SCOPED_TRACE(scene);
    SetUp();
    const double G = scene % 2 == 0 ? 1.0 : 0.3048;
    sol::run.GSCALE = G;
    flowcase::Channel channel;  // 70 m by 30 m in triangles of 2.5 m squares
    channel.nx = 28;
    channel.ny = 12;
    channel.dx = channel.dy = 2.5;
    channel.jitter = 0.3;
    start(flowcase::channel_mesh(channel));
    for (int c = 1; c <= a.NCELL; ++c)
      if (a.CELL_Y(c) > 24 || (a.CELL_X(c) > 30 && a.CELL_X(c) < 40)) a.WD(c) = 0.0;
    unsigned state = 12345u + 977u * static_cast<unsigned>(scene);
    const auto next = [&](double lo, double hi) {
      state = state * 1103515245u + 12345u;
      return lo + (hi - lo) * static_cast<double>(state >> 8 & 0xFFFF) / 65535.0;
    };
    std::vector<shptest::ShpRecord> records;
    for (int k = 0; k < 1 + scene; ++k) {
      std::vector<Ring> rings;
      for (int ring = 0; ring < 1 + k % 2; ++ring) {
        // long edges between few points, and short ones
        // the first centred in the water
        const double cx = k == 0 ? next(2, 28) : next(-5, 75), cy = k == 0 ? next(2, 22) : next(-5, 35), radius = k % 3 == 0 ? next(0.5, 4) : next(5, 20);
        const int n = 3 + static_cast<int>(next(0, k % 3 == 0 ? 7 : 2));
        Ring points;
        for (int i = 0; i < n; ++i) {
          const double t = -6.283185307179586 * i / n;
          points.push_back({(cx + radius * std::cos(t)) * G, (cy + radius * std::sin(t)) * G});
        }
        points.push_back(points.front());
        rings.push_back(points);
      }
      records.push_back(shptest::polygon(rings));
    }
    shptest::write_shp(dir / "cover.shp", shptest::shp_file(records));
    sol::habitat_input.cover_shapefile = "cover.shp";
    sol::habitat_input.cover_2dm = "NO_USE";
    distances();
    ASSERT_FALSE(sol::habitat.wet_cover.empty());

    // every candidate, as the centres see them [mesh units]
    std::vector<std::array<double, 2>> points;
    std::vector<std::array<double, 4>> edges;
    for (const sol::ShpPolygon& g : sol::habitat.cover) {
      if (g.num_points == 0) continue;
      for (int r = 0; r < g.num_parts; ++r) {
        const int s = g.part[static_cast<std::size_t>(r)];
        const int e = r + 1 < g.num_parts ? g.part[static_cast<std::size_t>(r + 1)] - 1 : g.num_points;
        for (int p = s; p <= e; ++p) {
          if (g.flag_wet[static_cast<std::size_t>(p - 1)] == 0) continue;
          const int before = p == s ? e - 1 : p - 1, after = p == e ? s + 1 : p + 1;
          const auto at = [&](int q) { return std::array<double, 2>{g.x[q - 1], g.y[q - 1]}; };
          points.push_back(at(p));
          for (const auto& [u, v] : {std::array<int, 2>{before, p}, std::array<int, 2>{p, after}})
            edges.push_back({at(u)[0], at(u)[1], at(v)[0], at(v)[1]});
        }
      }
    }
    ASSERT_GT(points.size(), 2u);
    int measured = 0;
    for (int c = 1; c <= a.NCELL; ++c) {
      const double d = sol::habitat.D_to_Cover[static_cast<std::size_t>(c - 1)];
      if (d <= 0.0) continue;
      const double cx = a.CELL_X(c) * G, cy = a.CELL_Y(c) * G;
      double best = 1e20;
      for (const auto& [x, y] : points) best = std::min(best, std::hypot(x - cx, y - cy));
      for (const auto& [x1, y1, x2, y2] : edges) best = std::min(best, sol::point_segment_distance(x1, y1, x2, y2, cx, cy));
      EXPECT_NEAR(d, best / G, 1e-9) << "cell " << c;
      ++measured;
    }
    EXPECT_GT(measured, 100);
  }
}

// The cover map of 3 x 2 squares of 10 m, or of the same squares cut into triangles, under
// the cover square [12, 18] x [2, 8]: the cells of the square (10 .. 20, 0 .. 10) are covered.
struct CoverMapTest : CoverTest {
  void scene(bool triangles) {
    start(meshtest::grid(3, 2, triangles, 10.0));
    a.ELEV(2) = 1234.5;
    cover_file({shptest::rectangle(12, 2, 18, 8)});
  }
  std::vector<double> D() const { return sol::habitat.D_to_Cover; }
};

TEST_F(CoverMapTest, LayoutAndReadBack) {
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    SetUp();
    scene(triangles);
    distances();
    EXPECT_TRUE(shown("\n ==> Start mapping vegetation cover onto 2D mesh cells (This may take a long time with "
                      "large number of cover polygons)\n"));
    const std::vector<std::string> lines = file_lines("habitat_VegCover.2DM");
    ASSERT_EQ(lines.size(), 3u + a.NCELL + a.NVERT);
    EXPECT_EQ(lines[0], "MESH2D");
    EXPECT_EQ(lines[1], "MESHNAME \"vegetation cover\"");
    EXPECT_EQ(lines[2], "NUM_MATERIALS_PER_ELEM 1");
    if (triangles) {
      EXPECT_EQ(lines[3], "E3T         1         1         2         6         0");
      EXPECT_EQ(lines[5], "E3T         3         2         3         7         1");
      EXPECT_EQ(lines[6], "E3T         4         2         7         6         1");
    } else {
      EXPECT_EQ(lines[3], "E4Q         1         1         2         6         5         0");
      EXPECT_EQ(lines[4], "E4Q         2         2         3         7         6         1");
    }
    const std::size_t nodes = 3 + static_cast<std::size_t>(a.NCELL);
    EXPECT_EQ(lines[nodes + 1], "ND      2   0.100000000E+02   0.000000000E+00   0.123450000E+04");
    EXPECT_EQ(lines[nodes + 11], "ND     12   0.300000000E+02   0.200000000E+02   0.000000000E+00");

    // read back: the same cover, so the same distances
    const std::vector<double> mapped = D();
    testsupport::write_file(dir / "veg.2dm", testsupport::read_file(dir / "habitat_VegCover.2DM"));
    std::filesystem::remove(dir / "habitat_VegCover.2DM");
    sol::habitat_input.cover_2dm = "veg.2dm";
    screen.str("");
    distances();
    EXPECT_EQ(D(), mapped);
    EXPECT_FALSE(shown("Start mapping"));
    EXPECT_FALSE(std::filesystem::exists(dir / "habitat_VegCover.2DM"));

    // materials edited: the covered cell given up, the last cell covered
    std::vector<std::string> edited = lines;
    const int covered = triangles ? 3 : 2, last = a.NCELL;
    for (const int c : {covered, last}) {
      std::string& line = edited[static_cast<std::size_t>(2 + c)];
      line.replace(line.size() - 10, 10, c == last ? "         1" : "         0");
    }
    std::string text;
    for (const std::string& line : edited) text += line + "\n";
    testsupport::write_file(dir / "veg.2dm", text);
    distances();
    const std::vector<double> changed = D();
    for (int c = 1; c <= a.NCELL; ++c) {
      SCOPED_TRACE(c);
      const double d = changed[static_cast<std::size_t>(c - 1)], was = mapped[static_cast<std::size_t>(c - 1)];
      if (c == covered)
        EXPECT_GT(d, 1.0);  // its centre lies more than 1 m inside the edges
      else if (c == last)
        EXPECT_EQ(d, 0.0);
      else
        EXPECT_EQ(d, was);
    }
    EXPECT_EQ(mapped[static_cast<std::size_t>(covered - 1)], 0.0);
    EXPECT_GT(mapped[static_cast<std::size_t>(last - 1)], 5.0);
  }
}

// A cover 2DM name that begins with NO_USE is none: the map is computed and written.
TEST_F(CoverMapTest, NoUseNamesNone) {
  scene(false);
  sol::habitat_input.cover_2dm = "NO_USE_old.2dm";
  distances();
  EXPECT_TRUE(shown(" ==> Start mapping vegetation cover onto 2D mesh cells"));
  EXPECT_TRUE(std::filesystem::exists(dir / "habitat_VegCover.2DM"));
  EXPECT_EQ(distance_at(15, 5), 0.0);
}

TEST_F(CoverMapTest, Refusals) {
  scene(false);
  distances();
  const std::vector<std::string> lines = file_lines("habitat_VegCover.2DM");
  const auto text = [&](std::size_t from, std::size_t to) {
    std::string t;
    for (std::size_t i = from; i < to; ++i) t += lines[i] + "\n";
    return t;
  };
  const std::size_t elements_end = 3 + static_cast<std::size_t>(a.NCELL), end = lines.size();
  const std::string name = "bad.2dm";
  const std::string of = " of the cover 2DM file bad.2dm";
  const struct {
    const char* name;
    std::string file;
    std::string message;
    long code;
  } cases[] = {
      {"ends before the last cell", text(0, 7),
       "ERROR: the cover 2DM file bad.2dm ends at line 7, before the element line of cell 5; habitat_module", 7},
      {"no header", text(3, end),  // elements 4 to 6 taken for cells 1 to 3
       "ERROR: line 7" + of +
           " is no element line of cell 4 in the layout of habitat_VegCover.2DM (E4Q and integers of 10 columns); "
           "habitat_module",
       7},
      {"a material that is no integer",
       text(0, 5) + lines[5].substr(0, lines[5].size() - 10) + "       1.5\n" + text(6, end),
       "ERROR: line 6" + of +
           " is no element line of cell 3 in the layout of habitat_VegCover.2DM (E4Q and integers of 10 columns); "
           "habitat_module",
       6},
      {"fields out of their columns", text(0, 4) + "E4Q 2 2 3 7 6 1\n" + text(5, end),
       "ERROR: line 5" + of +
           " is no element line of cell 2 in the layout of habitat_VegCover.2DM (E4Q and integers of 10 columns); "
           "habitat_module",
       5},
      {"a material left out", text(0, 4) + lines[4].substr(0, lines[4].size() - 10) + "\n" + text(5, end),
       "ERROR: line 5" + of +
           " is no element line of cell 2 in the layout of habitat_VegCover.2DM (E4Q and integers of 10 columns); "
           "habitat_module",
       5},
      {"a line of the other shape", text(0, 4) + "E3T" + lines[4].substr(3) + "\n" + text(5, end),
       "ERROR: line 5" + of +
           " is no element line of cell 2 in the layout of habitat_VegCover.2DM (E4Q and integers of 10 columns); "
           "habitat_module",
       5},
      {"more cells", text(0, elements_end) + lines[3] + "\n" + text(elements_end, end),
       "ERROR: line 10" + of + " is an element beyond the 6 cells of the mesh; habitat_module", 10},
      {"other nodes", text(0, end - 1),
       "ERROR: the cover 2DM file bad.2dm lists 11 nodes, the mesh has 12 vertices; habitat_module", 11},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    testsupport::write_file(dir / name, k.file);
    sol::habitat_input.cover_2dm = name;
    soltest::expect_stop([&] { distances(); }, k.message, k.code);
  }
  // without its node lines the file is read
  testsupport::write_file(dir / name, text(0, elements_end));
  distances();
  EXPECT_EQ(distance_at(15, 5), 0.0);
}

// The stops of the cover step: a cell of five vertices in either branch of the cover map
// (no map left behind), a cover 2DM file that is not there, output files that cannot be made.
TEST_F(CoverTest, Stops) {
  meshtest::MeshInput mesh{
      {0, 10, 20, 22, 20, 10, 0}, {0, 0, 0, 5, 10, 10, 10}, {0, 0, 0, 0, 0, 0, 0}, {{1, 2, 6, 7}, {2, 3, 4, 5, 6}},
      {},
      {}};
  meshtest::derive_faces(mesh);
  start(mesh);
  cover_file({shptest::rectangle(2, 2, 8, 8)});
  soltest::expect_stop([&] { distances(); }, "ERROR lclvt arrays from habitat_module distance_to_cover_2d");
  EXPECT_FALSE(std::filesystem::exists(dir / "habitat_VegCover.2DM"));
  testsupport::write_file(dir / "veg.2dm",
                          "MESH2D\nMESHNAME \"vegetation cover\"\nNUM_MATERIALS_PER_ELEM 1\n"
                          "E4Q         1         1         2         6         7         1\n"
                          "E4Q         2         2         3         4         5         0\n");
  sol::habitat_input.cover_2dm = "veg.2dm";
  soltest::expect_stop([&] { distances(); },
                       "ERROR CELL SHAPE is not TRI or QUAD from habitat_module distance_to_cover_2d");

  SetUp();
  start(meshtest::grid(2, 1, false, 10.0));
  cover_file({shptest::rectangle(2, 2, 8, 8)});
  sol::habitat_input.cover_2dm = "missing.2dm";
  soltest::expect_stop([&] { distances(); },
                       "ERROR in opening habitat_VegCover.2DM file from habitat_module: the cover 2DM file missing.2dm",
                       3);
  sol::habitat_input.cover_2dm = "NO_USE";
  std::filesystem::create_directory(dir / "habitat_VegCover.2DM");
  soltest::expect_stop([&] { distances(); }, "ERROR in opening habitat_VegCover.2DM file from habitat_module", 1);
  std::filesystem::remove(dir / "habitat_WetCover.dat");
  std::filesystem::create_directory(dir / "habitat_WetCover.dat");
  soltest::expect_stop([&] { distances(); }, "ERROR in opening habitat_WetCover.dat from habitat_module", 1);
}

TEST_F(CoverTest, ClassLimits) {
  // fry within 2 m of cover, pre-smolt within 1 m
  const struct {
    double distance;
    int fry_dv, pst_dv;
    int fry, pst;
  } cases[] = {
      {1.999, 1, 1, 3, 1},
      {1.999, 0, 0, 2, 0},
      {0.999, 0, 1, 2, 3},
      {0.0, 0, 0, 2, 2},
      {2.0, 1, 0, 1, 0},   // the limit itself is out
      {2.0, 0, 0, 0, 0},
      {-0.001, 0, 0, 0, 0},  // no distance
      {-0.0009, 0, 1, 2, 3},
      {-999.0, 1, 1, 1, 1},
  };
  constexpr int n = sizeof cases / sizeof cases[0];
  std::vector<double> fry(n), pst(n);
  sol::habitat.D_to_Cover.resize(n);
  for (int i = 0; i < n; ++i) {
    fry[static_cast<std::size_t>(i)] = cases[i].fry_dv;
    pst[static_cast<std::size_t>(i)] = cases[i].pst_dv;
    sol::habitat.D_to_Cover[static_cast<std::size_t>(i)] = cases[i].distance;
  }
  sol::habitat_input.fry = {1.0, 1.0, 2.0};
  sol::habitat_input.pst = {1.0, 1.0, 1.0};
  sol::HabitatResults r;
  r.Hab_Fry = sol::OneBased<double>(std::span<double>(fry));
  r.Hab_PSmolt = sol::OneBased<double>(std::span<double>(pst));
  sol::cover_classes(r);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(testing::Message() << cases[i].distance << " " << cases[i].fry_dv << cases[i].pst_dv);
    EXPECT_EQ(fry[static_cast<std::size_t>(i)], cases[i].fry);
    EXPECT_EQ(pst[static_cast<std::size_t>(i)], cases[i].pst);
  }
}

}  // namespace
