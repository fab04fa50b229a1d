// The bucket index of the cells against the scan from cell 1, the lines of the cross
// sections (line files, a 2DM file's nodestrings, the refusal of lines without points),
// and the cross sections laid along the CENTER line with habitat_XSLocation.dat.
#include <gtest/gtest.h>

#include <random>

#include "common/conversions.hpp"
#include "solver/core/case_data.hpp"
#include "solver/habitat/cell_index.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"

namespace {

using habtest::HabitatTest;
using habtest::points;

// The index finds what the scan from cell 1 finds, on edges and corners (the lower number),
// just outside the boundary within findel's margins, and far from the origin where the
// triangle test rounds.
TEST_F(HabitatTest, TheIndexFindsTheFirstCellTheScanFinds) {
  const struct {
    const char* name;
    double jitter;
    bool triangles;
    double x0, y0;  // the mesh moved there [m]
  } meshes[] = {
      {"squares", 0.0, false, 0, 0},
      {"jittered squares", 0.2, false, 0, 0},
      {"jittered triangles", 0.2, true, 0, 0},
      {"triangles far from the origin", 0.2, true, 512345.123456789, 4012345.987654321},
  };
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.name);
    SetUp();
    meshtest::MeshInput input = habtest::channel(mesh.jitter, mesh.triangles);
    for (double& x : input.x) x += mesh.x0;
    for (double& y : input.y) y += mesh.y0;
    load(input);
    const sol::CellIndex index = sol::build_cell_index(m);
    std::vector<std::array<double, 2>> probes;
    for (int iv = 1; iv <= m.NVERT; ++iv) probes.push_back({m.X(iv), m.Y(iv)});
    for (int f = 1; f <= m.NFACE; ++f) {
      const double xa = m.X(m.vertex1(f)), ya = m.Y(m.vertex1(f)), xb = m.X(m.vertex2(f)), yb = m.Y(m.vertex2(f));
      probes.push_back({0.5 * (xa + xb), 0.5 * (ya + yb)});
      // just outside (and inside) the edge: the squares' margin reaches 1e-5 m out
      const double nx = (yb - ya) / std::hypot(xb - xa, yb - ya), ny = -(xb - xa) / std::hypot(xb - xa, yb - ya);
      for (const double d : {2e-5, 5e-6, 1e-6, 1e-7, 1e-9, -1e-9, -5e-6})
        probes.push_back({0.3 * xa + 0.7 * xb + d * nx, 0.3 * ya + 0.7 * yb + d * ny});
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(-5.0, 75.0), across(-5.0, 35.0);
    for (int k = 0; k < 2000; ++k) probes.push_back({mesh.x0 + along(random), mesh.y0 + across(random)});
    int found = 0, outside_by_margin = 0;
    for (const auto& [x, y] : probes) {
      const int by_scan = sol::find_cell_by_scan(m, x, y);
      ASSERT_EQ(sol::find_cell(index, m, x, y), by_scan) << x - mesh.x0 << " " << y - mesh.y0;
      found += by_scan > 0;
      const double u = x - mesh.x0, v = y - mesh.y0;
      outside_by_margin += by_scan > 0 && (u < 0 || u > 70 || v < 0 || v > 30);
    }
    EXPECT_GT(found, 1000);
    if (!mesh.triangles) {
      EXPECT_GT(outside_by_margin, 0);  // the margins were probed
    }
  }
}

TEST_F(HabitatTest, StationsAlongTheCenterLine) {
  const struct {
    const char* name;
    std::vector<std::array<double, 2>> center;
    std::vector<double> stations;
    std::vector<std::array<double, 2>> centres;  // of the first and the last cross section
  } cases[] = {
      // its first point outside the mesh: stations are measured from it all the same
      {"the first point outside", {{-5, 15}, {15, 15}, {55, 15}}, {20, 30, 40, 50, 60}, {{15, 15}, {55, 15}}},
      {"two equal points", {{-5, 15}, {15, 15}, {15, 15}, {55, 15}}, {20, 30, 40, 50, 60}, {{15, 15}, {55, 15}}},
      // out of the mesh above y = 30 and back: the stations outside are skipped
      {"leaving and coming back",
       {{5, 15}, {5, 45}, {45, 45}, {45, 15}, {65, 15}},
       {0, 10, 90, 100, 110, 120},
       {{5, 15}, {65, 15}}},
      // stations carry on across the joints of the segments
      {"bends", {{5, 5}, {12, 5}, {12, 25}, {60, 25}}, {0, 10, 20, 30, 40, 50, 60, 70}, {{5, 5}, {55, 25}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    start(habtest::channel());
    sol::habitat.center = points(c.center);
    lay();
    std::vector<double> stations;
    for (const sol::CrossSection& s : sol::habitat.xs) stations.push_back(s.Dis_to_Dam);
    EXPECT_EQ(stations, c.stations);
    ASSERT_FALSE(sol::habitat.xs.empty());
    EXPECT_DOUBLE_EQ(xs(1).X_center, c.centres[0][0]);
    EXPECT_DOUBLE_EQ(xs(1).Y_center, c.centres[0][1]);
    EXPECT_DOUBLE_EQ(xs(sections()).X_center, c.centres[1][0]);
    EXPECT_DOUBLE_EQ(xs(sections()).Y_center, c.centres[1][1]);
  }
  // the records: the line's length over the spacing, and 5 more
  SetUp();
  start(habtest::channel());
  lay();
  EXPECT_EQ(sol::habitat.xs_capacity, 11u);
  // the ends are the nearest points of the LEFT and RIGHT lines
  EXPECT_EQ(xs(2).X_left, 25.0);
  EXPECT_EQ(xs(2).Y_left, 0.0);
  EXPECT_EQ(xs(2).X_right, 25.0);
  EXPECT_EQ(xs(2).Y_right, 30.0);
  EXPECT_NE(screen.str().find(" ==> Number of XS & Total Channel Center Line Length(meter):      5    6.000000000E+01"),
            std::string::npos)
      << screen.str();
  EXPECT_NE(progress().find(" ==> Number of XS & Total Channel Center Line Length(meter):      5    6.000000000E+01"),
            std::string::npos);
}

TEST_F(HabitatTest, EndsAreTheNearestLinePointsTheEarlierOnATie) {
  start(habtest::channel());
  sol::habitat.left = points({{10, 0}, {20, 0}, {30, 0}});
  sol::habitat.right = points({{40, 30}, {20, 30}, {30, 30}});
  sol::habitat.center = points({{15, 15}, {25, 15}});
  lay();
  ASSERT_EQ(sections(), 2);
  EXPECT_EQ(xs(1).X_left, 10.0);   // 10 and 20 are as near to 15
  EXPECT_EQ(xs(2).X_left, 20.0);   // 20 and 30 to 25
  EXPECT_EQ(xs(1).X_right, 20.0);  // 40 is farther
  EXPECT_EQ(xs(2).X_right, 20.0);
}

TEST_F(HabitatTest, LocationFileInMeshUnits) {
  start(habtest::channel());
  sol::run.GSCALE = zan::feet_per_metre;  // the mesh file in feet: the file goes back to them
  sol::habitat.center = points({{-5, 15}, {15, 15}, {35, 15}});
  sol::habitat_input.D_interval = 20.0;
  lay();
  const std::vector<std::string> lines = file_lines("habitat_XSLocation.dat");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " X(mesh_unit) Y(mesh_unit) ");
  EXPECT_EQ(lines[1], "    4.92125000E+01    0.00000000E+00");  // 15 m
  EXPECT_EQ(lines[2], "    4.92125000E+01    4.92125000E+01");
  EXPECT_EQ(lines[3], "    4.92125000E+01    9.84250000E+01");
  EXPECT_EQ(lines[5], "    1.14829167E+02    4.92125000E+01");  // 35 m

  // only the last CENTER point in the mesh: no cross section, the header alone
  SetUp();
  start(habtest::channel());
  sol::habitat.center = points({{-25, 15}, {-5, 15}, {5, 15}});
  sol::habitat_input.D_interval = 30.0;
  lay();
  EXPECT_EQ(sections(), 0);
  EXPECT_EQ(file_lines("habitat_XSLocation.dat"), (std::vector<std::string>{" X(mesh_unit) Y(mesh_unit) "}));
}

TEST_F(HabitatTest, NoCenterPointInTheMeshStops) {
  start(habtest::channel());
  sol::habitat.center = points({{-5, 15}, {-5, 50}, {80, 50}});
  sol::habitat_input.xs_mode = sol::xs_mode_files;
  sol::habitat_input.Center_filename = "center.dat";
  soltest::expect_stop([&] { lay(); },
                       "No centerline points are within the 2D mesh! habitat_module: the CENTER line of center.dat",
                       -999);
}

// The lines of the run: line files in mesh units, the first three nodestrings of a 2DM
// panel file (SAME), and the refusal of a line the cross sections could not end on.
TEST_F(HabitatTest, LinesFromFilesAndFromA2dmFile) {
  start(habtest::channel());
  sol::run.GSCALE = 2.0;
  sol::HabitatInput& h = sol::habitat_input;
  h.xs_mode = sol::xs_mode_files;
  h.Left_filename = "left.dat";
  h.Right_filename = "right.dat";
  h.Center_filename = "center.dat";
  testsupport::write_file(dir / "left.dat", "// x y\n0 0\n\n  *** a comment\n140, 0 first bank\n");
  testsupport::write_file(dir / "right.dat", "0 60\n140 60\n");
  testsupport::write_file(dir / "center.dat", "! upstream first\n0 30\n60 30\n140 30\n");
  h.np_left = h.np_right = 2;
  h.np_center = 3;
  sol::habitat_lines(a);
  EXPECT_EQ(sol::habitat.left.x, (std::vector<double>{0, 70}));
  EXPECT_EQ(sol::habitat.right.y, (std::vector<double>{30, 30}));
  EXPECT_EQ(sol::habitat.center.x, (std::vector<double>{0, 30, 70}));
  EXPECT_NE(progress().find(" ==> Number of Data Points in the LEFT RIGHT and CENTER line files:        2       2       3"),
            std::string::npos);

  testsupport::write_file(dir / "right.dat", "0 60\n140\n");
  soltest::expect_stop([&] { sol::habitat_lines(a); },
                       "Stopped in habitat_module Reading RIGHT line file; TWO values (x y) are needed at line 2 of "
                       "right.dat",
                       1);
  testsupport::write_file(dir / "right.dat", "0 60\n140 60\n");
  h.np_center = 4;  // the file changed after it was counted
  soltest::expect_stop([&] { sol::habitat_lines(a); }, "Stopped in habitat_module Mismatch in np of data points CENTER", 3);
  // lines without points end no cross section
  testsupport::write_file(dir / "left.dat", "// no points\n");
  h.np_left = 0;
  h.np_center = 3;
  soltest::expect_stop([&] { sol::habitat_lines(a); }, "Stopped in habitat_module LEFT line has no points", 0);

  // the first three nodestrings of the panel file, divided by GSCALE
  SetUp();
  start(habtest::channel());
  sol::run.GSCALE = 2.0;
  std::string mesh2dm = "MESH2D\n";
  for (int c = 1; c <= m.NCELL; ++c) {
    mesh2dm += "E4Q " + std::to_string(c);
    for (const int v : m.cell_vertices(c)) mesh2dm += " " + std::to_string(v);
    mesh2dm += " 1\n";
  }
  for (int v = 1; v <= m.NVERT; ++v)
    mesh2dm += "ND " + std::to_string(v) + " " + std::to_string(2 * m.X(v)) + " " + std::to_string(2 * m.Y(v)) + " 0\n";
  mesh2dm += "NS 1 2 -8 1\nNS 25 26 -32 2\nNS 9 10 11 -14 3\n";  // y = 0, y = 30, y = 10
  testsupport::write_file(dir / "panels.2dm", mesh2dm);
  sol::habitat_input.xs_mode = sol::xs_mode_same;
  sol::habitat_input.panel_file = "panels.2dm";
  sol::habitat_lines(a);
  EXPECT_EQ(sol::habitat.left.x, (std::vector<double>{0, 10, 70}));
  EXPECT_EQ(sol::habitat.right.y, (std::vector<double>{30, 30, 30}));
  EXPECT_EQ(sol::habitat.center.x, (std::vector<double>{0, 10, 20, 50}));
  EXPECT_EQ(sol::habitat.center.y, (std::vector<double>{10, 10, 10, 10}));

  const std::string same = "; XS_INFO SAME takes the first three nodestrings of a 2DM habitat panel file";
  const struct {
    const char* panel;
    std::string nodestrings, message;
    long code;
  } refusals[] = {
      {"NO_PANEL", "", "Stopped in habitat_module LEFT line has no points" + same, 0},
      {"panels.2dm", "NS 1 2 -8 1\n", "Stopped in habitat_module RIGHT line has no points" + same, 0},
      {"panels.2dm", "NS 1 2 -8 1\nNS 25 26 -32 2\nNS -9 3\n",
       "Stopped in habitat_module CENTER line needs two points or more" + same, 1},
  };
  const std::string nodes = mesh2dm.substr(0, mesh2dm.find("NS "));
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.message);
    testsupport::write_file(dir / "panels.2dm", nodes + r.nodestrings);
    sol::habitat_input.panel_file = r.panel;
    soltest::expect_stop([&] { sol::habitat_lines(a); }, r.message, r.code);
  }
}

}  // namespace
