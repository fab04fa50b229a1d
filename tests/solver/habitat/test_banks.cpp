// The wet/dry edges and the dry banks on a 4 x 2 mesh of 10 m squares (cells 1 to 4 along
// y = 5, 5 to 8 along y = 15): which face codes give edge points, the edge length per panel,
// habitat_EdgeLength.dat; the bank side of every dry cell against cross sections along
// y = 10, the distance that makes a bank cell, the heights, volumes, means and deviations.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/habitat/banks.hpp"
#include "tests/solver/habitat/habitat_fixture.hpp"

namespace {

using namespace sol::panel_col;

struct BanksTest : habtest::HabitatTest {
  sol::HabitatResults r;
  void squares() {
    start(meshtest::grid(4, 2, false, 10.0));
    r = sol::habitat_results(a);
    sol::habitat_setup(a);
  }
  // The face whose midpoint is (x, y).
  int face_at(double x, double y) const {
    for (int f = 1; f <= a.NFACE; ++f) {
      const int v1 = a.LFCVT2(2 * f - 1), v2 = a.LFCVT2(2 * f);
      if ((a.X(v1) + a.X(v2)) / 2 == x && (a.Y(v1) + a.Y(v2)) / 2 == y) return f;
    }
    ADD_FAILURE() << "no face at " << x << " " << y;
    return 1;
  }
  std::vector<int> codes() const { return sol::bank_cells(a); }
};

TEST_F(BanksTest, EdgePointsAndLengths) {
  for (const int unit : {sol::habitat_unit_si, sol::habitat_unit_english}) {
    SCOPED_TRACE(unit);
    SetUp();
    squares();
    sol::habitat_input.unit_system = unit;
    // panels by column: 1, 2, 3, 3; cell 7 in panel 3 inside the corridor
    set_panels(3, [&](int c) { return c == 7 ? 3 + sol::geomorphic_code : std::min(c <= 4 ? c : c - 4, 3); });
    const struct {
      double x, y;  // midpoint of the face
      int dryf;
      bool point;
    } faces[] = {
        {10, 5, 2, true},          // panels 1 and 2: a point, no length
        {20, 5, 3, true},          // panels 2 and 3: a point, no length
        {25, 10, 7, true},         // panel 3 on both sides: 10 m
        {30, 5, 98999999, true},   // panel 3: 10 m
        {35, 10, 99000000, false},  // two dry cells
        {30, 15, 99000009, false},  // two wet cells under a high bed
        {10, 15, -6, false},       // a dry cell being wetted
        {0, 5, 0, false},          // the mesh boundary
    };
    std::map<int, std::string> expected;  // the file's lines by face
    for (const auto& k : faces) {
      const int f = face_at(k.x, k.y);
      a.dryf(f) = k.dryf;
      if (k.point) expected[f] = zan::ffmt("(1P,2E18.8)", k.x, k.y);
    }
    sol::edge_points(a);
    EXPECT_EQ(sol::panel_record(1).col(Edge_Len), 0.0);
    EXPECT_EQ(sol::panel_record(2).col(Edge_Len), 0.0);
    EXPECT_EQ(sol::panel_record(3).col(Edge_Len), 20.0);
    std::vector<std::string> lines = {" X_edge_point(m)  Y_edge_point(m) "};
    for (const auto& [f, line] : expected) lines.push_back(line);
    EXPECT_EQ(file_lines("habitat_EdgeLength.dat"), lines);
  }
}

// Cross sections along y = 10 at x = 5, 15 (panel 1), 25 and 35 (panel 2): the cells along
// y = 5 lie to the right of the centre line, those along y = 15 to its left, each 5 m from
// its nearest cross section.
TEST_F(BanksTest, BankCells) {
  const auto layout = [&] {
    squares();
    set_panels(2, [&](int c) { return a.CELL_X(c) < 20 ? 1 : 2; });
    set_cross_sections({{5, 10, 1}, {15, 10, 1}, {25, 10, 2}, {35, 10, 2}});
    for (int c = 1; c <= 8; ++c) {
      a.cell_type(c) = 0;
      a.WD(c) = 0.0;
    }
    a.cell_type(2) = 1;  // wet
    a.WD(2) = 1.0;
    a.cell_type(3) = 1;  // active, but shallower than the wet depth
    a.WD(3) = 0.004;
    a.cell_panel(6) = 0;
    a.cell_panel(7) = 2 + sol::geomorphic_code;
  };
  const struct {
    double DIS;
    std::vector<int> code;
  } cases[] = {
      {5.0, {3, 0, 4, 4, 1, 0, 2, 2}},  // right bank p + 2, left bank p
      {10.0, {3, 0, 4, 4, 1, 0, 2, 2}},
      {4.999, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.DIS);
    SetUp();
    layout();
    sol::habitat_input.topo_DIS = k.DIS;
    EXPECT_EQ(codes(), k.code);
  }

  // a single cross section has no direction: every bank cell is on the right bank, code 2
  SetUp();
  layout();
  set_panels(1, [](int) { return 1; });
  set_cross_sections({{15, 10, 1}});
  sol::habitat_input.topo_DIS = 30.0;
  EXPECT_EQ(codes(), (std::vector<int>{2, 0, 2, 2, 2, 2, 2, 2}));

  // the centre line turning at cross section 4: its direction there is that from its
  // neighbour (25, 10) to (25, 40), and the line through its centre (35, 10) along it holds
  // the centres of cells 4 and 8
  SetUp();
  layout();
  set_cross_sections({{5, 10, 1}, {15, 10, 1}, {25, 10, 2}, {35, 10, 2}, {25, 40, 2}});
  sol::habitat_input.topo_DIS = 5.0;
  EXPECT_EQ(codes(), (std::vector<int>{3, 0, 4, 4, 1, 0, 2, 4}));

  // a centre exactly on the line through the neighbouring centres is on the right bank
  SetUp();
  layout();
  set_cross_sections({{5, 5, 1}, {15, 5, 1}, {25, 5, 2}, {35, 5, 2}});
  sol::habitat_input.topo_DIS = 0.0;
  EXPECT_EQ(codes(), (std::vector<int>{3, 0, 4, 4, 0, 0, 0, 0}));
}

// A dry cell of a panel that no cross section belongs to stops the run with its number.
TEST_F(BanksTest, DryCellOfAPanelWithoutCrossSections) {
  for (const bool none : {false, true}) {
    SetUp();
    squares();
    set_panels(2, [&](int c) { return a.CELL_X(c) < 20 ? 1 : 2; });
    set_cross_sections(none ? std::vector<std::array<double, 3>>{} : std::vector<std::array<double, 3>>{{5, 10, 1}});
    a.cell_type(7) = 0;
    a.WD(7) = 0.0;
    soltest::expect_stop([&] { codes(); }, "Stopped in habitat_module Bank Dry Area", 7);
  }
}

TEST_F(BanksTest, BankHeights) {
  squares();
  set_panels(2, [&](int c) { return a.CELL_X(c) < 20 ? 1 : 2; });
  sol::panel_record(1).WSEm = 10.0;
  sol::panel_record(2).WSEm = 20.0;
  a.CELL_ELEV(5) = 11.0;  // left bank of panel 1, dH 1 and 3
  a.CELL_ELEV(6) = 13.0;
  a.CELL_ELEV(1) = 9.5;   // right bank of panel 1, below the water surface
  a.CELL_ELEV(4) = 21.0;  // right bank of panel 2
  a.CELL_ELEV(3) = 99.0;  // no bank cell
  for (int c = 1; c <= 8; ++c) r.Topo_dH(c) = 7.0;
  sol::bank_heights(a, r, {3, 0, 0, 4, 1, 1, 0, 0});
  const std::vector<double> dH{-0.5, 0, 0, 1, 1, 3, 0, 0};
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(r.Topo_dH(c), dH[static_cast<std::size_t>(c - 1)]) << c;
  const sol::Panel &P1 = sol::panel_record(1), &P2 = sol::panel_record(2);
  EXPECT_EQ(P1.col(TopoL_Vol), 400.0);
  EXPECT_EQ(P1.col(TopoL_dH_avg), 2.0);
  EXPECT_EQ(P1.col(TopoL_dH_dev), 1.0);
  EXPECT_EQ(P1.col(TopoR_Vol), -50.0);
  EXPECT_EQ(P1.col(TopoR_dH_avg), -0.5);
  EXPECT_EQ(P1.col(TopoR_dH_dev), 0.0);
  EXPECT_EQ(P2.col(TopoR_Vol), 100.0);
  EXPECT_EQ(P2.col(TopoR_dH_avg), 1.0);
  for (const int k : {TopoL_Vol, TopoL_dH_avg, TopoL_dH_dev, TopoR_dH_dev}) EXPECT_EQ(P2.col(k), 0.0) << k;
}

}  // namespace
