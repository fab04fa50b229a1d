// The habitat classes on a 4 x 2 mesh of 10 m squares (cells 1 to 4 along y = 5, 5 to 8 along
// y = 15): the depth and velocity classes of fry and pre-smolt, their areas per panel and
// their totals, the distance to cover without cover, the riparian band against each panel's
// own water surface.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/habitat/classify_habitat.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"

namespace {

using namespace sol::panel_col;

struct ClassifyHabitatTest : habtest::HabitatTest {
  sol::HabitatResults r;
  // The squares, wet as the fixture leaves them, every cell geomorphic, panel 1 for x < 20
  // and panel 2 beyond; fry V_max 0.5 m/s, H_max 1 m, pre-smolt 0.8 m/s and 0.6 m; no cover.
  void squares() {
    start(meshtest::grid(4, 2, false, 10.0));
    r = sol::habitat_results(a);
    set_panels(2, [&](int c) { return (a.CELL_X(c) < 20 ? 1 : 2) + sol::geomorphic_code; });
    sol::habitat_input.fry = {0.5, 1.0, 0.0};
    sol::habitat_input.pst = {0.8, 0.6, 0.0};
    sol::habitat_input.cover_shapefile = "NO_COVER";
  }
  void rearing() {
    sol::habitat_setup(a);
    sol::classify_rearing(a, r);
  }
};

TEST_F(ClassifyHabitatTest, DepthAndVelocityClasses) {
  const struct {
    const char* name;
    double WD, U;
    int cell_type, panel;
    int fry, pst;
  } cases[] = {
      {"within the fry limits", 0.8, 0.4, 1, 1, 1, 0},
      {"at both fry limits", 1.0, 0.5, 1, 1, 1, 0},
      {"within the pre-smolt limits", 0.5, 0.7, 1, 100001, 0, 1},
      {"too deep for both", 1.2, 0.3, 1, 1, 0, 0},
      {"at the wet depth", 0.005, 0.1, 1, 2, 1, 1},
      {"below the wet depth", 0.0049, 0.1, 1, 2, 0, 0},
      {"in no panel", 0.8, 0.4, 1, 0, 0, 0},
      {"inactive", 0.8, 0.4, 0, 2, 0, 0},
  };
  for (const bool fry_line : {true, false}) {
    SCOPED_TRACE(fry_line ? "with HAB_FRY" : "without HAB_FRY");
    SetUp();
    squares();
    ASSERT_EQ(sol::run.WD_MIN, 0.001);
    if (!fry_line) sol::habitat_input.fry = {};
    for (int c = 1; c <= 8; ++c) {
      const auto& k = cases[c - 1];
      a.WD(c) = k.WD;
      a.U(c) = k.U;
      a.V(c) = 0.0;
      a.cell_type(c) = k.cell_type;
      a.cell_panel(c) = k.panel;
    }
    rearing();
    for (int c = 1; c <= 8; ++c) {
      const auto& k = cases[c - 1];
      SCOPED_TRACE(k.name);
      EXPECT_EQ(r.Hab_Fry(c), fry_line ? k.fry : 0);
      EXPECT_EQ(r.Hab_PSmolt(c), k.pst);
    }
  }
}

// Three fry DV cells in panel 1 and one in panel 2, by hand; the totals of the progress file
// in m2 with either output unit, and the panel file's English column.
TEST_F(ClassifyHabitatTest, RearingAreasAndTotals) {
  squares();
  sol::run.TIME = 5400.0;
  sol::run.GSCALE = 2.0;
  for (int c = 1; c <= 8; ++c) {
    a.WD(c) = 2.0;  // too deep for both
    a.U(c) = 0.1;
    a.V(c) = 0.0;
  }
  for (const int c : {1, 2, 6}) a.WD(c) = 0.8;  // panel 1: fry DV
  a.WD(3) = 0.5;                                // panel 2: fry and pre-smolt DV
  a.cell_panel(6) = 1;                          // panel 1 outside the corridor counts the same
  sol::panel_record(1).col(Area_pf) = 400.0;    // wet geomorphic areas from the panel statistics
  sol::panel_record(2).col(Area_pf) = 300.0;
  sol::habitat_input.unit_system = sol::habitat_unit_english;
  rearing();
  const sol::Panel &P1 = sol::panel_record(1), &P2 = sol::panel_record(2);
  EXPECT_EQ(P1.col(DV_Hab_Fry), 300.0);
  EXPECT_EQ(P2.col(DV_Hab_Fry), 100.0);
  EXPECT_EQ(P1.col(DV_Hab_PST), 0.0);
  EXPECT_EQ(P2.col(DV_Hab_PST), 100.0);
  for (const int k : {C_Hab_Fry, DVC_Hab_Fry, C_Hab_PST, DVC_Hab_PST}) {
    EXPECT_EQ(P1.col(k), 0.0);
    EXPECT_EQ(P2.col(k), 0.0);
  }
  // no cover: no distance anywhere, -999 in mesh-file units
  ASSERT_EQ(sol::habitat.D_to_Cover.size(), 8u);
  for (const double d : sol::habitat.D_to_Cover) EXPECT_EQ(d, -499.5);
  EXPECT_TRUE(shown("\n ==> No Distance_to_COVER computation is requested and performed\n"));

  const std::string hours = "    at time(hour) =    1.50000E+00\n";
  EXPECT_NE(progress().find("\n==> Rearing Habitat Areas:\n"
                            "   Total Areas(m^2) for DV, C and DVC habitat for Fry:           4.00000E+02    "
                            "0.00000E+00    0.00000E+00" +
                            hours +
                            "   Total Areas(m^2) for DV, C and DVC habitat for Pre-Smolt:     1.00000E+02    "
                            "0.00000E+00    0.00000E+00" +
                            hours + "   Total Geomorphic Panel Wet Area(m^2) at this Flow :     7.00000E+02\n"),
            std::string::npos)
      << progress();

  sol::habitat_input.panel_file = "panels.2dm";
  sol::write_panel_file();
  const std::vector<std::string> lines = file_lines("habitat_PANEL.dat");
  ASSERT_GE(lines.size(), 2u);
  // 300 m2 is 3229.1602083333332 ft2
  EXPECT_EQ(lines[1].substr(6 + 4 * 16, 16), zan::fmt_E(300.0 * zan::square_feet_per_square_metre, 16, 7, 0, 1));
  EXPECT_EQ(lines[1].substr(6 + 4 * 16, 16), "   3.2291602E+03");
}

// A cover shapefile: the distance to cover is asked for, which this program does not compute.
TEST_F(ClassifyHabitatTest, CoverIsNotComputed) {
  squares();
  sol::habitat_input.cover_shapefile = "cover.shp";
  soltest::expect_stop([&] { rearing(); }, "Not ready in distance_to_cover_2d", 1);
  EXPECT_TRUE(shown("\n ==> Start Distance_to_Cover Computation\n"));
}

TEST_F(ClassifyHabitatTest, RiparianBand) {
  squares();
  sol::run.TIME = 5400.0;
  sol::habitat_input.riparian_H1 = 0.5;
  sol::habitat_input.riparian_H2 = 2.0;
  sol::panel_record(1).WSEm = 10.0;
  sol::panel_record(2).WSEm = 20.0;
  // bed above the water surface of the cell's panel (panel 1: cells 1, 2, 5, 6)
  const struct {
    const char* name;
    double dH;
    int cell_type;
    double WD;
    int panel;  // 0: the cell's own
    int veg;
  } cases[] = {
      {"at H1", 0.5, 0, 0.0, 0, 1},
      {"at H2", 2.0, 0, 0.0, 0, 1},
      {"above H2", 2.01, 0, 0.0, 0, 0},
      {"below H1", 0.49, 0, 0.0, 0, 0},
      {"inactive, deeper than WD_MIN", 1.0, 0, 0.002, 0, 0},
      {"inactive, at WD_MIN, outside the corridor", 1.0, -1, 0.001, 2, 1},
      {"active though shallow", 1.0, 1, 0.0, 0, 0},
      {"in no panel", 1.0, 0, 0.0, -1, 0},
  };
  const int cell_of_case[] = {1, 3, 2, 4, 5, 7, 6, 8};  // panels 1, 2, 1, 2, 1, 2, 1, 2
  for (int i = 0; i < 8; ++i) {
    const auto& k = cases[i];
    const int c = cell_of_case[i];
    const int p = a.CELL_X(c) < 20 ? 1 : 2;
    a.CELL_ELEV(c) = sol::panel_record(p).WSEm + k.dH;
    a.cell_type(c) = k.cell_type;
    a.WD(c) = k.WD;
    if (k.panel != 0) a.cell_panel(c) = k.panel > 0 ? k.panel : 0;
  }
  sol::habitat_setup(a);
  sol::classify_riparian(a, r);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(r.Hab_Veg(cell_of_case[i]), cases[i].veg);
  }
  EXPECT_EQ(sol::panel_record(1).col(Area_veg), 100.0);
  EXPECT_EQ(sol::panel_record(2).col(Area_veg), 200.0);
  EXPECT_NE(progress().find("\n==> Riparian Habitat Area\n"
                            "   Total Area(m^2) between H1 & H2 above the mainstem water elevation:     3.00000E+02"
                            "    at time(hour) =    1.50000E+00\n"),
            std::string::npos)
      << progress();
}

}  // namespace
