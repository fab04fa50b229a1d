// The cross sections measured on a flow field set by hand: widths, areas, depths and speeds
// of a uniform flow, the water-surface slope, channels split by an island and joined across
// a hole in the mesh, a dry cross section, too many channels; the interpolations at a point;
// habitat_Thalweg.dat, habitat_XS.dat in SI and English units and the channel lines of the
// progress file.
#include <gtest/gtest.h>

#include <sstream>

#include "common/conversions.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"
#include "tests/solver/run/run_fixture.hpp"

namespace {

using habtest::HabitatTest;
using habtest::points;

// Depth 2 m and 1.5 m/s everywhere, the ends 15 m from the centre: 61 samples 0.5 m apart,
// each counting a whole spacing, so 30.5 m wide. The mean velocity is the speed, whatever
// its direction to the cross section.
TEST_F(HabitatTest, UniformFlowByHand) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter);
    SetUp();
    start(habtest::channel(jitter));
    measure();
    ASSERT_EQ(sections(), 5);
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE(k);
      const sol::CrossSection& s = xs(k);
      EXPECT_EQ(s.N_Channel, 1);
      EXPECT_DOUBLE_EQ(s.Width_XS, 30.5);
      EXPECT_NEAR(s.Area_XS, 61.0, 1e-12);
      EXPECT_NEAR(s.H_avg, 2.0, 1e-14);
      EXPECT_NEAR(s.H_max, 2.0, 1e-14);
      EXPECT_NEAR(s.V_avg, 1.5, 1e-14);
      EXPECT_NEAR(s.WD_ratio, 15.25, 1e-12);
      EXPECT_NEAR(s.WSE_avg, 2.0, 1e-14);
      EXPECT_EQ(s.Elev_center, 0.0);
      // a flat bed: the first sample, the LEFT end, is the thalweg
      EXPECT_EQ(s.X_thalweg, s.X_left);
      EXPECT_EQ(s.Y_thalweg, 0.0);
      EXPECT_EQ(s.Z_thalweg, 0.0);
    }
  }
}

// The run tests' channel as a flow case: 7 by 3 squares of 10 m, slope 0.001, Manning n
// 0.03, with the discharge whose normal depth is 2 m, started at that depth and speed and
// marched for 200 s. The cross sections see the uniform flow (the flow holds it to 1e-7):
// its depth and speed, its slope, and its discharge but for the width each sample counts in
// full (30.5 m of 30); the bed falls along x only, so the thalweg lies at the bed of the station.
TEST_F(HabitatTest, UniformFlowOfTheRunTestsChannel) {
  flowcase::Channel c;
  c.nx = 7;
  c.ny = 3;
  c.dx = c.dy = 10.0;
  c.triangles = false;
  c.slope = 0.001;
  c.manning = 0.03;
  const double h = 2.0, q = std::pow(h, 5.0 / 3.0) * std::sqrt(c.slope) / c.manning;  // [m2/s]
  c.Q = q * c.width();
  c.inlet = c.exit = true;
  c.initial = -h;
  c.initial_u = q / h;
  c.exit_level = c.bed(c.length(), 0.0) + h;
  c.DT = 5.0;
  c.NITER = 30;
  c.EPS = 1e-6;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  for (int k = 0; k < 40; ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
  a = sol::habitat_arrays();
  inputs();
  measure();
  ASSERT_EQ(sections(), 5);
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const sol::CrossSection& s = xs(k);
    EXPECT_EQ(s.N_Channel, 1);
    EXPECT_DOUBLE_EQ(s.Width_XS, 30.5);
    EXPECT_NEAR(s.H_avg / h, 1.0, 1e-5);
    EXPECT_NEAR(s.V_avg / (q / h), 1.0, 1e-5);
    EXPECT_NEAR(s.V_avg * s.Area_XS / (c.Q * 30.5 / 30.0), 1.0, 1e-5);
    EXPECT_NEAR(s.SLP_ws / c.slope, 1.0, 1e-4);
    EXPECT_NEAR(s.Z_thalweg, c.bed(s.X_center, 0.0), 1e-12);
  }
}

// WSE = 10 - 0.001 x over depths of 2 m: on the regular mesh every sample's neighbours lie
// symmetrically about it along x, so each cross section's mean water surface lies on the
// plane and every slope is 0.001, one-sided at both ends. A dry cross section (the cells of
// x in 30 .. 40 inactive, the cross sections 20 m apart so that no other one samples next to
// them) leaves its neighbours' slopes alone and takes its own across them; a dry one at
// either end takes the slope of the nearest two with channels.
TEST_F(HabitatTest, WaterSurfaceSlope) {
  const struct {
    double spacing;
    int sections, dry;  // the dry one; 0 none
    double x0, x1;      // the inactive cells' centres lie between
  } cases[] = {{10.0, 5, 0, 0, 0}, {20.0, 3, 1, 0, 20}, {20.0, 3, 3, 50, 70}, {20.0, 3, 2, 30, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dry);
    SetUp();
    start(habtest::channel());
    sol::habitat_input.D_interval = c.spacing;
    water_surface([](double x, double) { return 10.0 - 0.001 * x; });
    inactive([&c](double x, double) { return x > c.x0 && x < c.x1; });
    measure();
    ASSERT_EQ(sections(), c.sections);
    for (int k = 1; k <= c.sections; ++k) {
      SCOPED_TRACE(k);
      if (k != c.dry) {
        EXPECT_NEAR(xs(k).WSE_avg, 10.0 - 0.001 * xs(k).X_center, 1e-12);
      }
      EXPECT_NEAR(xs(k).SLP_ws, 0.001, 1e-12);
    }
  }
  const sol::CrossSection& dry = xs(2);
  EXPECT_EQ(dry.N_Channel, 0);
  EXPECT_EQ(dry.H_max, -1e10);
  EXPECT_EQ(dry.Z_thalweg, 1e20);
  EXPECT_EQ(dry.X_thalweg, dry.X_center);
  EXPECT_EQ(dry.Y_thalweg, dry.Y_center);
  for (const double v : {dry.Width_XS, dry.Area_XS, dry.H_avg, dry.V_avg, dry.WD_ratio, dry.WSE_avg}) EXPECT_EQ(v, 0.0);
  EXPECT_NE(progress().find("\n     2     0\n"), std::string::npos) << progress();

  // one cross section with channels: no difference to take
  SetUp();
  start(habtest::channel());
  water_surface([](double x, double) { return 10.0 - 0.001 * x; });
  inactive([](double x, double) { return x > 20; });
  measure();
  ASSERT_EQ(sections(), 5);
  EXPECT_EQ(xs(1).N_Channel, 1);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(xs(k).SLP_ws, 0.0);
}

// An island (inactive cells, or cells wet for the flow but shallower than 5 WD_MIN) splits a
// cross section into two channels, each with its thalweg; the lower one is the cross
// section's. A hole in the mesh does not: samples in no cell neither end nor start a channel.
TEST_F(HabitatTest, IslandsAndHoles) {
  const struct {
    const char* name;
    double bed_slope_y;  // bed = slope * y [m]
    double thalweg_y;
    bool shallow;  // the island 4 mm deep, else inactive
  } islands[] = {{"the right channel lower", -0.01, 30.0, false}, {"the left channel lower", 0.01, 0.0, true}};
  for (const auto& island : islands) {
    SCOPED_TRACE(island.name);
    SetUp();
    meshtest::MeshInput mesh = habtest::channel(0.0, true);  // triangles: the bed a plane in each
    for (std::size_t iv = 0; iv < mesh.z.size(); ++iv) mesh.z[iv] = island.bed_slope_y * mesh.y[iv];
    start(mesh);
    sol::habitat.center = points({{15, 15}, {15.5, 15}});  // one cross section at x = 15
    const auto on_island = [](double x, double y) { return x > 10 && x < 20 && y > 10 && y < 20; };
    if (island.shallow) {
      for (int c = 1; c <= a.NCELL; ++c)
        if (on_island(a.CELL_X(c), a.CELL_Y(c))) a.WD(c) = 4e-3;
    } else {
      inactive(on_island);
    }
    measure();
    ASSERT_EQ(sections(), 1);
    const sol::CrossSection& s = xs(1);
    ASSERT_EQ(s.N_Channel, 2);
    // samples 1 to 21 (y = 0 .. 10, the edge at 10 in the lower cell) and 42 to 61
    EXPECT_EQ(s.channel[0].first, 1);
    EXPECT_EQ(s.channel[0].last, 21);
    EXPECT_EQ(s.channel[1].first, 42);
    EXPECT_EQ(s.channel[1].last, 61);
    EXPECT_NEAR(s.channel[0].Z, std::min(0.0, 10 * island.bed_slope_y), 1e-12);
    EXPECT_NEAR(s.channel[1].Z, std::min(20.5 * island.bed_slope_y, 30 * island.bed_slope_y), 1e-12);
    EXPECT_EQ(s.Y_thalweg, island.thalweg_y);
    EXPECT_NEAR(s.Z_thalweg, island.bed_slope_y * island.thalweg_y, 1e-12);
    EXPECT_DOUBLE_EQ(s.Width_XS, 41 * 0.5);
  }
  // the progress line of two channels
  EXPECT_NE(progress().find("\n     1     2   0.000000000E+00   2.050000000E-01\n"), std::string::npos) << progress();

  // a hole in the middle row at x = 10 .. 20, the cross section from the centre at y = 5:
  // samples y = 5 + 25 i / 30 with i = 7 .. 17 lie in no cell
  SetUp();
  meshtest::MeshInput mesh = habtest::channel();
  mesh.cells.erase(mesh.cells.begin() + 8);  // cell 9: x 10 .. 20, y 10 .. 20
  meshtest::derive_faces(mesh);
  start(mesh);
  sol::habitat.center = points({{15, 5}, {15.5, 5}});
  measure();
  ASSERT_EQ(sections(), 1);
  EXPECT_EQ(xs(1).N_Channel, 1);
  const double dL = 5.0 / 30, dR = 25.0 / 30;
  EXPECT_NEAR(xs(1).Width_XS, 30 * dL + 0.5 * (dL + dR) + 19 * dR, 1e-12);
}

TEST_F(HabitatTest, MoreThanTenChannelsStop) {
  // 1 m squares; beyond x = 30 every other row is dry: the third cross section (x = 35)
  // crosses 15 wet rows
  meshtest::MeshInput mesh = meshtest::grid(70, 30, false, 1.0);
  start(mesh);
  inactive([](double x, double y) { return x > 30 && static_cast<int>(y) % 2 == 1; });
  soltest::expect_stop([&] { measure(); }, "Stopped in habitat_module N_CHAN>10", 3);
  EXPECT_EQ(sections(), 5);
}

TEST_F(HabitatTest, InverseDistanceMeanOverTheWetNeighbours) {
  start(meshtest::grid(3, 3, false, 1.0));  // cell 5 in the middle; 2 below, 4 left, 6 right, 8 above
  const sol::OneBased<double> value = a.SCR1;
  for (int c = 1; c <= 9; ++c) value(c) = c;
  const double wet = 0.005;
  a.WD(6) = wet - 1e-12;  // shallower than the wet depth
  a.WD(4) = wet;          // just wet
  a.cell_type(8) = 0;
  const auto idw = [&](double x, double y, int c) {
    return sol::idw_cell_value(x, y, value, a.CELL_X, a.CELL_Y, a.WD, wet, a.LCLFC1, a.LCLFC3, a.cell_type, c);
  };
  const auto w = [](double dx, double dy) { return 1 / std::hypot(dx, dy); };
  // at (1.25, 1.5): cell 5 and its wet neighbours 4 (left) and 2 (below)
  const double w5 = w(0.25, 0), w4 = w(0.75, 0), w2 = w(0.25, 1);
  EXPECT_NEAR(idw(1.25, 1.5, 5), (5 * w5 + 4 * w4 + 2 * w2) / (w5 + w4 + w2), 1e-14);
  // at a cell centre the cell's own value
  EXPECT_NEAR(idw(1.5, 1.5, 5), 5.0, 1e-14);
  // a corner cell: its boundary faces name itself, and count once
  const double w1 = w(0.1, 0.1), w2b = w(1.1, 0.1), w4b = w(0.1, 1.1);
  EXPECT_NEAR(idw(0.4, 0.4, 1), (1 * w1 + 2 * w2b + 4 * w4b) / (w1 + w2b + w4b), 1e-14);
}

TEST_F(HabitatTest, VertexValuesAtAPoint) {
  const auto plane = [](double x, double y) { return 1.0 + 0.2 * x - 0.3 * y; };
  meshtest::MeshInput mesh = habtest::channel(0.2, true);
  for (std::size_t iv = 0; iv < mesh.z.size(); ++iv) mesh.z[iv] = plane(mesh.x[iv], mesh.y[iv]);
  start(mesh);
  for (int c = 1; c <= m.NCELL; ++c) {
    const double x = m.CELL_X(c) + 0.1, y = m.CELL_Y(c) - 0.05;
    EXPECT_NEAR(sol::vertex_value_at_point(x, y, a.ELEV, a.X, a.Y, a.LCLVT1, a.LCLVT2, c), plane(x, y), 1e-12) << c;
  }
  // a quadrilateral: the inverse-distance mean of its corners, a corner's own value there
  SetUp();
  start(meshtest::grid(1, 1, false, 2.0));
  for (int iv = 1; iv <= 4; ++iv) a.ELEV(iv) = iv;
  EXPECT_DOUBLE_EQ(sol::vertex_value_at_point(1, 1, a.ELEV, a.X, a.Y, a.LCLVT1, a.LCLVT2, 1), 2.5);
  EXPECT_NEAR(sol::vertex_value_at_point(2, 2, a.ELEV, a.X, a.Y, a.LCLVT1, a.LCLVT2, 1), 4.0, 1e-13);

  SetUp();
  meshtest::MeshInput pentagon{{0, 1, 1, 0.5, 0}, {0, 0, 1, 1.5, 1}, {}, {{1, 2, 3, 4, 5}}, {}, {}};
  meshtest::derive_faces(pentagon);
  load(pentagon);
  a = sol::habitat_arrays();
  soltest::expect_stop([&] { sol::vertex_value_at_point(0.5, 0.5, a.ELEV, a.X, a.Y, a.LCLVT1, a.LCLVT2, 1); },
                       "Stopped in habitat_module NVTX#1", 5);
}

// The fields of a habitat_XS.dat row: k (I5), 15 reals (E16.7) from column 7, N_Channel (I4).
std::vector<double> row_values(const std::string& row) {
  std::vector<double> v;
  for (int i = 0; i < 15; ++i) v.push_back(std::stod(row.substr(6 + 16 * static_cast<std::size_t>(i), 16)));
  return v;
}

TEST_F(HabitatTest, CrossSectionFileInSiAndEnglishUnits) {
  const std::string si_header =
      " XS_ID   Dis_to_Dam_m    X_center_m      Y_center_m      Elev_center_m   X_thalweg_m     Y_thalweg_m     "
      "Z_thalweg_m     H_avg_m         H_max_m         Width_XS_m      Area_XS_m       WD_ratio        V_avg_m/s       "
      "WSE_avg_m       SLP_ws          N_Channel       ";
  const std::string english_header =
      " XS_ID   Dis_to_Dam_ft   X_center_ft     Y_center_ft     Elev_center_ft  X_thalweg_ft    Y_thalweg_ft    "
      "Z_thalweg_ft    H_avg_ft        H_max_ft        Width_XS_ft     Area_XS_ft2     WD_ratio        V_avg_ft/s      "
      "WSE_avg_ft      SLP_ws          N_Channel       ";
  const std::string si_first =
      "    1    2.0000000E+01   1.5000000E+01   1.5000000E+01   0.0000000E+00   1.5000000E+01   0.0000000E+00"
      "   0.0000000E+00   2.0000000E+00   2.0000000E+00   3.0500000E+01   6.1000000E+01   1.5250000E+01"
      "   1.5000000E+00   1.0985000E+01   1.0000000E-03   1";
  std::vector<std::vector<double>> si_rows;
  for (const int unit : {sol::habitat_unit_si, sol::habitat_unit_english}) {
    SCOPED_TRACE(unit);
    SetUp();
    start(habtest::channel());
    sol::habitat_input.unit_system = unit;
    sol::habitat_input.D_interval = 20.0;  // cross sections at x = 15, 35 (dry) and 55
    water_surface([](double x, double) { return 11.0 - 0.001 * x; });
    inactive([](double x, double) { return x > 30 && x < 40; });
    measure();
    sol::write_xs_file();
    const std::vector<std::string> lines = file_lines("habitat_XS.dat");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], unit == sol::habitat_unit_si ? si_header : english_header);
    for (int k = 1; k <= 3; ++k) {
      const std::string& row = lines[static_cast<std::size_t>(k)];
      ASSERT_EQ(row.size(), 5u + 1 + 15 * 16 + 4);
      EXPECT_EQ(std::stoi(row.substr(0, 5)), k);
      EXPECT_EQ(std::stoi(row.substr(246)), k == 2 ? 0 : 1);
      if (unit == sol::habitat_unit_si) {
        si_rows.push_back(row_values(row));
        continue;
      }
      const std::vector<double> english = row_values(row), si = si_rows[static_cast<std::size_t>(k - 1)];
      const double ft = zan::feet_per_metre;
      for (std::size_t i = 0; i < 15; ++i) {
        SCOPED_TRACE(i + 1);
        const double factor = i == 10 ? ft * ft : i == 11 || i == 14 ? 1.0 : ft;
        EXPECT_NEAR(english[i], si[i] * factor, 1e-7 * std::abs(si[i] * factor));
      }
    }
    if (unit == sol::habitat_unit_si) {
      EXPECT_EQ(lines[1], si_first);
    }
  }
  EXPECT_DOUBLE_EQ(zan::feet_per_metre * zan::feet_per_metre, 10.76386736111111);
}

TEST_F(HabitatTest, ThalwegFileInMeshUnits) {
  start(habtest::channel());
  sol::run.GSCALE = 2.0;
  inactive([](double x, double) { return x > 30 && x < 40; });
  measure();
  const std::vector<std::string> lines = file_lines("habitat_Thalweg.dat");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], " X(mesh_unit) Y(mesh_unit) Z_Thalweg(mesh_unit)");
  EXPECT_EQ(lines[1], "    3.00000000E+01    0.00000000E+00    0.00000000E+00");
  EXPECT_EQ(lines[3], "    7.00000000E+01    3.00000000E+01    2.00000000E+20");  // dry: the centre
  // the channel lines: the heading, then k, the channels and their thalweg elevations
  const std::string out = progress();
  EXPECT_NE(out.find("\n ==> Multi-Channel Information along XS\n\n  XS_ID  Number_of_Channels  "
                     "Thalweg_Z_for_each_Channel(meter)\n     1     1   0.000000000E+00\n"),
            std::string::npos)
      << out;
}

}  // namespace
