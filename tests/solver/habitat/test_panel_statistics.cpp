// The panel statistics by hand on four 10 m squares in a row, two panels of two squares:
// areas, centroids, depths, speeds, shear stresses, the deepest cell, the share flowing
// down the chord, the width-weighted ratios of the cross sections; the holes with their
// stations and distances; the panels without wet cells; habitat_PANEL.dat in both units.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/habitat/holes.hpp"
#include "solver/habitat/panel_statistics.hpp"
#include "solver/habitat/panels.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"

namespace {

using namespace sol::panel_col;

struct PanelStatisticsTest : habtest::HabitatTest {
  // Four squares of 10 m along x, [0, 40] x [0, 10], cells 1 to 4: the depths h, speeds v
  // along x, Manning n 0.03, a flat bed at 0; the panels of the habitat panel 2DM file (flag
  // 0, the whole corridor geomorphic), panel 1 the first two squares unless `panel` says
  // otherwise; cross sections every 5 m along y = 5 from x = 0.5: centres 0.5, 5.5, .. 35.5.
  void four_squares(std::array<double, 4> h = {1, 2, 1, 3}, std::array<double, 4> v = {1, 1, 0.5, 1.5},
                    const std::function<int(int)>& panel = [](int c) { return c <= 2 ? 1 : 2; }) {
    start(meshtest::grid(4, 1, false, 10.0));
    for (int c = 1; c <= 4; ++c) {
      a.WD(c) = a.WSE(c) = h[static_cast<std::size_t>(c - 1)];
      a.U(c) = v[static_cast<std::size_t>(c - 1)];
      a.V(c) = 0.0;
      a.N_MANN(c) = 0.03;
    }
    sol::habitat_input.D_interval = 5.0;
    sol::habitat.left = habtest::row_of_points(0, 40, 0);
    sol::habitat.right = habtest::row_of_points(0, 40, 10);
    sol::habitat.center = habtest::points({{0.5, 5}, {39.5, 5}});
    write_materials_2dm("panels.2dm", panel);
    sol::habitat_input.panel_file = "panels.2dm";
    sol::habitat_input.geo_panel_file = "";
    sol::case_data.panel_zero_shift = 0;
  }
  // The cross sections, the panels with their runs, and the statistics.
  void statistics() {
    measure();
    sol::panel_setup(a);
    sol::panel_statistics(a);
  }
  const sol::Panel& panel(int p) const { return sol::panel_record(p); }
};

TEST_F(PanelStatisticsTest, ByHand) {
  four_squares();
  a.U(2) = -1.0;  // the same speed, against the chord
  statistics();
  ASSERT_EQ(sol::habitat.n_panel, 2);
  const sol::Panel &P1 = panel(1), &P2 = panel(2);
  EXPECT_EQ(P1.col(Area_pf), 200.0);
  EXPECT_EQ(P2.col(Area_pf), 200.0);
  EXPECT_NEAR(P1.col(X_Centroid), 10.0, 1e-13);
  EXPECT_NEAR(P1.col(Y_Centroid), 5.0, 1e-13);
  EXPECT_NEAR(P2.col(X_Centroid), 30.0, 1e-13);
  EXPECT_NEAR(P2.col(Y_Centroid), 5.0, 1e-13);
  EXPECT_NEAR(P1.col(H_avg), 1.5, 1e-14);
  EXPECT_NEAR(P2.col(H_avg), 2.0, 1e-14);
  EXPECT_NEAR(P1.WSEm, 1.5, 1e-14);
  EXPECT_NEAR(P1.col(H_dev), 0.5, 1e-14);
  EXPECT_NEAR(P2.col(H_dev), 1.0, 1e-14);
  EXPECT_EQ(P1.col(H_max), 2.0);
  EXPECT_EQ(P2.col(H_max), 3.0);
  EXPECT_EQ(P1.x_deep, 15.0);  // cell 2
  EXPECT_EQ(P2.x_deep, 35.0);  // cell 4
  EXPECT_EQ(P2.y_deep, 5.0);
  EXPECT_NEAR(P1.col(V_avg), 1.0, 1e-14);
  EXPECT_NEAR(P1.col(V_dev), 0.0, 1e-14);
  EXPECT_NEAR(P2.col(V_avg), 1.0, 1e-14);
  EXPECT_NEAR(P2.col(V_dev), 0.5, 1e-14);
  // the shear stress: 9807 (n V)^2 / h^0.33333
  EXPECT_NEAR(sol::bed_shear(1.0, 0.03, 1.0), 8.8263, 1e-12);
  EXPECT_NEAR(sol::bed_shear(1.0, 0.03, 8.0), 4.413181, 5e-7);  // with one third: 4.413150
  const double t1 = 8.8263, t2 = sol::bed_shear(1.0, 0.03, 2.0);
  const double t3 = sol::bed_shear(0.5, 0.03, 1.0), t4 = sol::bed_shear(1.5, 0.03, 3.0);
  EXPECT_NEAR(P1.col(Tau_avg), (t1 + t2) / 2, 1e-12);
  EXPECT_NEAR(P1.col(Tau_dev), (t1 - t2) / 2, 1e-12);
  EXPECT_NEAR(P2.col(Tau_avg), (t3 + t4) / 2, 1e-12);
  EXPECT_NEAR(P2.col(Tau_dev), (t4 - t3) / 2, 1e-12);
  EXPECT_NEAR(P1.col(StreamP_SS), 100 * (t1 + t2), 1e-10);
  EXPECT_NEAR(P2.col(StreamP_SS), 100 * (0.5 * t3 + 1.5 * t4), 1e-10);
  // the runs: cross sections 1 .. 5 and 5 .. 8, their thalweg at the LEFT end on y = 0
  EXPECT_EQ(P1.run_first, 1);
  EXPECT_EQ(P1.run_last, 5);
  EXPECT_EQ(P2.run_last, 8);
  EXPECT_EQ(P1.chord_dx, 20.0);
  EXPECT_EQ(P2.chord_dx, 15.0);
  EXPECT_NEAR(P1.col(Sinuosity), 1.0, 1e-14);
  EXPECT_EQ(P1.col(Crossover), 0.0);
  EXPECT_NEAR(P1.col(Flow_Dir), 0.5, 1e-14);  // cell 2 flows against the chord
  EXPECT_NEAR(P2.col(Flow_Dir), 1.0, 1e-14);

  // the width-weighted ratio of the cross sections of each panel
  const double width[] = {10, 10, 20, 0, 0, 0, 0, 0}, ratio[] = {4, 4, 10, 99, 3, 3, 3, 3};
  for (int k = 1; k <= 8; ++k) {
    sol::cross_section(k).Width_XS = width[k - 1];
    sol::cross_section(k).WD_ratio = ratio[k - 1];
  }
  sol::panel_statistics(a);
  EXPECT_NEAR(P1.col(WD_ratio), 7.0, 1e-14);
  EXPECT_NEAR(P1.col(WD_dev), 3.0, 1e-14);
  EXPECT_EQ(P2.col(WD_ratio), 0.0);  // cross sections of no width
  EXPECT_EQ(P2.col(WD_dev), 0.0);
}

// The share of a panel flowing down its chord, on a chord turned 45 degrees (the run's last
// thalweg 20 m further along y): the two cells of panel 1 cross it at an angle, one leaning
// against x, the other against y, and both flow down it.
TEST_F(PanelStatisticsTest, FlowDownASlantedChord) {
  four_squares();
  statistics();
  const sol::Panel& P1 = panel(1);
  sol::cross_section(P1.run_last).Y_thalweg += 20.0;
  sol::panel_run_values(1);
  ASSERT_EQ(P1.chord_dx, 20.0);
  ASSERT_EQ(P1.chord_dy, 20.0);
  a.U(1) = -0.5;
  a.V(1) = 1.0;
  a.U(2) = 1.0;
  a.V(2) = -0.5;
  sol::panel_statistics(a);
  EXPECT_NEAR(P1.col(Flow_Dir), 1.0, 1e-14);
  a.V(1) = 0.4;  // now across it, against the chord
  sol::panel_statistics(a);
  EXPECT_NEAR(P1.col(Flow_Dir), 0.5, 1e-14);
}

// Of equally deep cells the lower-numbered one is the deepest; a cell exactly at the wet
// depth counts, one below it does not, and a panel left without wet cells stops the run.
TEST_F(PanelStatisticsTest, DeepestAndWetCells) {
  four_squares({2, 2, 1, 3});
  statistics();
  EXPECT_EQ(panel(1).x_deep, 5.0);

  const double wet = 5 * 0.001;
  const struct {
    const char* name;
    double h3, h4;
    int type4;
    double area2;  // of panel 2; 0: the run stops
  } cases[] = {{"cell 3 at the wet depth", wet, 1, 1, 200},
               {"cell 3 below it", wet * (1 - 1e-12), 1, 1, 100},
               {"cell 3 below it, cell 4 inactive", wet * (1 - 1e-12), 1, 0, 0},
               {"both below it", wet * 0.5, wet * 0.9, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    four_squares({1, 2, c.h3, c.h4});
    ASSERT_EQ(sol::run.WD_MIN, 0.001);
    a.cell_type(4) = c.type4;
    if (c.area2 > 0) {
      statistics();
      EXPECT_EQ(panel(2).col(Area_pf), c.area2);
      continue;
    }
    soltest::expect_stop(
        [&] { statistics(); },
        "\n *** Error Message: \n     No wetted cells exist in a Geomorphic Corridor Panel; Panel ID =    2");
  }
}

TEST_F(PanelStatisticsTest, HolesAndDistanceToAdultHabitat) {
  const std::array<double, 4> deep_second{1, 2, 1, 3}, deep_first{1, 3, 1, 2};
  const struct {
    double H;
    std::array<double, 4> h;
    std::vector<int> hole_at;  // hole panel of cross sections 1 .. 8
    double dis_adult1, dis_adult2;
  } cases[] = {
      {1.5, deep_second, {0, 0, 0, 1, 0, 0, 0, 2}, 0, 0},
      {2.5, deep_second, {0, 0, 0, 0, 0, 0, 0, 2}, 25 + 0.5 + 0.5, 0},
      {-0.75, deep_second, {0, 0, 0, 0, 0, 0, 0, 2}, 25 + 0.5 + 0.5, 0},  // 3 - 2 >= 0.75, 2 - 1.5 < 0.75
      {0.0, deep_second, {0, 0, 0, 1, 0, 0, 0, 2}, 0, 0},
      {5.0, deep_second, {0, 0, 0, 0, 0, 0, 0, 0}, 1e20, 1e20},
      {2.5, deep_first, {0, 0, 0, 1, 0, 0, 0, 0}, 0, -15 - 0.5 - 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.H);
    SetUp();
    four_squares(c.h);
    sol::habitat_input.adult_H = c.H;
    statistics();
    sol::panel_holes();
    EXPECT_EQ(panel(1).xs_centroid, 3);  // (10.5, 5), nearest (10, 5)
    EXPECT_EQ(panel(2).xs_centroid, 7);
    EXPECT_EQ(panel(1).col(Dis_to_Dam), 10.0);
    EXPECT_EQ(panel(2).col(Dis_to_Dam), 30.0);
    EXPECT_NEAR(panel(1).col(Dis_adult), c.dis_adult1, 1e-12);
    EXPECT_NEAR(panel(2).col(Dis_adult), c.dis_adult2, 1e-12);
    int holes = 0;
    std::string list =
        "\n      XS_ID  Panel_ID_of_Hole( >0 means the panel of the XS has a hole & hole is nearest to this XS)\n";
    for (int k = 1; k <= 8; ++k) {
      const int p = c.hole_at[static_cast<std::size_t>(k - 1)];
      holes += p > 0;
      list += zan::ffmt("(5X,2I6)", k, p) + "\n";
    }
    const std::string out = progress();
    EXPECT_NE(out.find("\n ===> Number of Holes found: " + zan::fmt_I(holes, 4) + "\n" + list), std::string::npos)
        << out;
    EXPECT_NE(out.find("\n      Panel_ID  XS_ID(this XS is nearesr to the Centroid of the Panel)\n"
                       "     1     3\n     2     7\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(shown(" ===> Warning: No Holes are found on the entire domain base on your given criterion!"),
              holes == 0);
  }

  // the cross section nearest the centroid of panel 1 (20, 5) lies in panel 2
  SetUp();
  four_squares({1, 2, 1, 3}, {1, 1, 0.5, 1.5}, [](int c) { return c == 1 || c == 4 ? 1 : 2; });
  statistics();
  soltest::expect_stop([] { sol::panel_holes(); }, "Stopped in habitat_module I4 Mismatch", 1);
}

// The fields of a habitat_PANEL.dat row: the panel less one (I5), then 36 reals from column 7.
std::vector<double> panel_row(const std::string& row) {
  std::vector<double> v;
  for (std::size_t i = 0; i < 36; ++i) v.push_back(std::stod(row.substr(6 + 16 * i, 16)));
  return v;
}

TEST_F(PanelStatisticsTest, PanelFile) {
  const std::string si_header =
      " Panel   Dis_to_Dam_m    X_Centroid_m    Y_centroid_m    Area_pf_m2       DV_Hab_Fry_m2    C_Hab_Fry_m2  "
      "DVC_Hab_Fry_m2   DV_Hab_PST_m2    C_Hab_PST_m2  DVC_Hab_PST_m2  Dis_adult_m     Area_veg_m2     "
      "H_max_m         H_avg_m         H_dev_m         WD_ratio        WD_dev          V_avg_m/s       "
      "V_dev_m/s       WSE_slp         Tau_avg_Pa      Tau_dev_Pa      dTau_dL_Pa/m    TopoL_dH_avg_m  "
      "TopoR_dH_avg_m  TopoL_dH_dev_m  TopoR_dH_dev_m  TopoL_Vol_m3    TopoR_Vol_m3    Edge_Len_m      "
      "Sinuosity       Vorticity_1/s   Crossover       Flow_Dir        StreamP_V_wat   StreamP_SS_wat  ";
  std::vector<std::vector<double>> si;
  for (const int unit : {sol::habitat_unit_si, sol::habitat_unit_english}) {
    SCOPED_TRACE(unit);
    SetUp();
    four_squares();
    sol::habitat_input.unit_system = unit;
    sol::habitat_input.adult_H = 5.0;  // no hole: column 11 is 1e20
    statistics();
    sol::panel_holes();
    sol::panel_record(1).col(TopoL_Vol) = 2.0;  // a volume, from a later step
    sol::write_panel_file();
    const std::vector<std::string> lines = file_lines("habitat_PANEL.dat");
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(lines[1].size(), 6u + 36 * 16);
    EXPECT_EQ(lines[1].substr(0, 6), "    0 ");
    EXPECT_EQ(lines[2].substr(0, 6), "    1 ");
    if (unit == sol::habitat_unit_si) {
      EXPECT_EQ(lines[0], si_header);
      EXPECT_EQ(lines[1].substr(6 + 10 * 16, 16), "   1.0000000E+20");
      EXPECT_EQ(lines[1].substr(6 + 3 * 16, 16), "   2.0000000E+02");
      si = {panel_row(lines[1]), panel_row(lines[2])};
      continue;
    }
    for (const char* name : {" Panel   Dis_to_Dam_ft   X_Centroid_ft   Y_Centroid_ft   Area_pf_ft2      "
                             "DV_Hab_Fry_ft2   C_Hab_Fry_ft2 DVC_Hab_Fry_ft2",
                             "Tau_avg_Pa      Tau_dev_Pa      dTau_dL_Pa/m    TopL_dH_avg_ft  TopR_dH_avg_ft  "
                             "TopL_dH_dev_ft  TopR_dH_dev_ft  TopoL_Vol_ft3   TopoR_Vol_ft3   Edge_Len_ft     "})
      EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].substr(6 + 27 * 16, 16), "   7.0628910E+01");  // 2 m3 in cubic feet
    const double ft = zan::feet_per_metre, ft2 = ft * ft, ft3 = zan::cubic_feet_per_cubic_metre;
    const std::array<double, 36> factor{ft, ft, ft,  ft2, ft2, ft2, ft2, ft2, ft2, ft2, ft, ft2,
                                        ft, ft, ft,  1,   1,   ft,  ft,  1,   1,   1,   1,  ft,
                                        ft, ft, ft,  ft3, ft3, ft,  1,   1,   1,   1,   1,  1};
    for (std::size_t r = 0; r < 2; ++r) {
      const std::vector<double> english = panel_row(lines[r + 1]);
      for (std::size_t i = 0; i < 36; ++i)
        // both values rounded to 8 digits
        EXPECT_NEAR(english[i], si[r][i] * factor[i], 2e-7 * std::abs(si[r][i] * factor[i])) << r << " " << i + 1;
    }
  }

  // NO_PANEL: the statistics of the one panel, no file
  SetUp();
  four_squares();
  sol::habitat_input.panel_file = sol::habitat_input.geo_panel_file = "NO_PANEL";
  statistics();
  sol::panel_holes();
  EXPECT_EQ(panel(1).col(Area_pf), 400.0);
  sol::write_panel_file();
  EXPECT_FALSE(std::filesystem::exists(dir / "habitat_PANEL.dat"));
}

}  // namespace
