// Wet and dry state: prop_wse_wd on a strip with a bump (depths at and below WD_MIN, wetting
// from a higher neighbour with its k and epsilon, ridge faces, inlet cells, an exit without a
// level, the exit cell of a dry start wetted by the front), under pressure ceilings, outside
// the full 2-D solver; bc_exit_switch of a dry start.
#include <gtest/gtest.h>

#include "solver/flow/wet_dry.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using meshtest::StripTest;
using sol::run;

struct WetDryTest : StripTest {
  void SetUp() override {
    StripTest::SetUp();
    run.MOD_TURB = 3;  // k and epsilon, so that wetting carries them
  }
};

// Eight cells, bed 1 at x = 3 (cells 3 and 4 at 0.5 in their middle), 0 elsewhere.
TEST_F(WetDryTest, StripWithABump) {
  load_strip(8, 3.0, 1.0);
  const double wd_min = run.WD_MIN;
  ASSERT_EQ(wd_min, 0.001);
  set_end(1, 0.0, sol::INLET_V);
  const int exit = set_end(8, 8.0, sol::EXIT_H);
  bt.RBND(run.NVH, exit) = sol::free_exit_level;  // not set yet
  bt.RBND(run.NVZB, exit) = 0.0;
  // 1 an inlet cell shallower than WD_MIN; 2 exactly WD_MIN deep; 3, 4 wet on either side of
  // the bump; 5 just below WD_MIN next to the higher cell 4; 6 dry; 7 just below WD_MIN next
  // to dry cells; 8 the cell of the exit without a level
  set(sol::pool.rs.WSE, {0.0005, wd_min, 0.8, 0.9, 0.000999, 0.0, 0.000999, 0.5});
  set(sol::pool.rs.TK, {1, 2, 3, 4, 5, 6, 7, 8});
  set(sol::pool.rs.ED, {10, 20, 30, 40, 50, 60, 70, 80});
  set(sol::pool.rs.U, {1, 1, 1, 1, 1, 1, 1, 1});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());

  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1, 1, 1, 1, -2, -2, -3}));
  const sol::OneBased<int> dryf = sol::int_view(sol::pool.is.dryf);
  EXPECT_EQ(dryf(face_between(1, 2)), sol::dryf_bed_above);  // the bed + WD_MIN reaches both surfaces
  EXPECT_EQ(dryf(face_between(2, 3)), 0);
  EXPECT_EQ(dryf(face_between(3, 4)), sol::dryf_bed_above);  // the ridge
  EXPECT_EQ(dryf(face_between(4, 5)), -4);                   // 4 spills into 5
  // the wetted cell 5 is the wet side of its face to the dry 6: the face takes 5's level, not
  // that of 6
  EXPECT_EQ(dryf(face_between(5, 6)), 5);
  for (int c = 6; c <= 7; ++c) EXPECT_EQ(dryf(face_between(c, c + 1)), sol::dryf_both_dry) << c;
  EXPECT_EQ(dryf(end_row(1, 0.0)), 0);

  const std::vector<double> wd = reals(sol::pool.rs.WD), wse = reals(sol::pool.rs.WSE);
  EXPECT_DOUBLE_EQ(wd[0], 0.0005);
  EXPECT_DOUBLE_EQ(wd[1], wd_min);
  EXPECT_DOUBLE_EQ(wd[2], 0.8 - m.CELL_ELEV(3));
  EXPECT_DOUBLE_EQ(wd[4], 0.000999);  // wetted: keeps its depth
  // the dry cells keep their water, the exit cell without a level too: none is lost
  EXPECT_EQ((std::vector<double>{wd[5], wd[6], wd[7]}), (std::vector<double>{0, 0.000999, 0.5}));
  EXPECT_EQ((std::vector<double>{wse[5], wse[6], wse[7]}), (std::vector<double>{0, 0.000999, 0.5}));
  EXPECT_EQ(reals(sol::pool.rs.TK), (std::vector<double>{1, 2, 3, 4, 4, 1e-30, 1e-30, 1e-30}));
  EXPECT_EQ(reals(sol::pool.rs.ED)[4], 40.0);
  EXPECT_EQ(reals(sol::pool.rs.U), (std::vector<double>{1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(WetDryTest, ExitCellIsNeverWettedFromItsNeighbour) {
  load_strip(2);
  const int exit = set_end(2, 2.0, sol::EXIT_H);
  bt.RBND(run.NVH, exit) = 0.0005;  // below the face bed + WD_MIN
  set(sol::pool.rs.WSE, {0.5, 0.0});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, -3}));
  EXPECT_EQ(sol::int_view(sol::pool.is.dryf)(face_between(1, 2)), 1);  // closed, 1 the wet side

  bt.RBND(run.NVH, exit) = 0.3;  // a level: the cell can be wetted again
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1}));
}

// A cell with an inlet face and the face of an exit without a level is a dry exit cell,
// whichever of its two rows comes first.
TEST_F(WetDryTest, CellOfAnInletAndADryExitInEitherRowOrder) {
  std::vector<bool> inlet_first;
  for (const double inlet_x : {0.0, 1.0}) {
    SetUp();
    load_strip(1);
    const int inlet = set_end(1, inlet_x, sol::INLET_V);
    const int exit = set_end(1, 1.0 - inlet_x, sol::EXIT_H);
    inlet_first.push_back(inlet < exit);
    bt.RBND(run.NVH, exit) = sol::free_exit_level;
    bt.RBND(run.NVZB, exit) = 0.0;
    set(sol::pool.rs.WSE, {0.5});
    sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
    EXPECT_EQ(ints(sol::pool.is.cell_type), std::vector<int>{-3}) << "inlet at x = " << inlet_x;
  }
  EXPECT_NE(inlet_first[0], inlet_first[1]);
}

// A dry start gives the cell of an EXIT-H face 1.1 WD_MIN of water and the state -3 while the
// exit has no level. Once the exit switch has closed the face (a SYMM face until the water
// reaches the exit level), the cell is an ordinary dry cell again: the wet front coming down
// the channel wets it, and the exit can open. A cell kept at -3 with its water would never
// be wetted, its level never reach the exit's, and the exit never open.
TEST_F(WetDryTest, ExitCellOfADryStartIsWettedByTheFront) {
  load_strip(2);
  const int exit = set_end(2, 2.0, sol::EXIT_H);
  bt.RBND(run.NVH, exit) = sol::free_exit_level;
  bt.RBND(run.NVHB, exit) = 0.35;
  bt.RBND(run.NVZB, exit) = 0.0;
  set(sol::pool.rs.WSE, {0.0, 1.1 * run.WD_MIN});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields(), sol::WetDryCall::initial);
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{-2, -3}));

  sol::bc_exit_switch(bt, field(sol::pool.rs.WSE));
  ASSERT_EQ(bt.row(exit).ITYPE, sol::closed_exit);
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{-2, -2}));  // dry, no longer held by its exit

  field(sol::pool.rs.WSE)(1) = 0.4;  // the front arrives
  sol::int_view(sol::pool.is.cell_type)(1) = sol::cell_wet;
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1}));
  EXPECT_EQ(sol::int_view(sol::pool.is.dryf)(face_between(1, 2)), -1);  // 1 spills into the exit cell
  EXPECT_DOUBLE_EQ(field(sol::pool.rs.WD)(2), 1.1 * run.WD_MIN);     // its water kept

  field(sol::pool.rs.WSE)(2) = 0.35;  // filled to the exit level: the exit opens
  sol::bc_exit_switch(bt, field(sol::pool.rs.WSE));
  EXPECT_EQ(bt.row(exit).ITYPE, sol::EXIT_H);
  EXPECT_EQ(bt.RBND(run.NVH, exit), 0.35);
}

// A cell whose last correction overshot below its bed owes that water. Wetted from a higher
// neighbour, it is paid for by it first; a neighbour too shallow to pay all (it gives only
// what it holds above WD_MIN) leaves the cell dry and their face closed. Water is neither
// made nor lost; only an initial state lifts a level below the bed.
TEST_F(WetDryTest, OwedWaterIsPaidByTheWettingNeighbour) {
  const auto water = [&] {
    double w = 0;
    for (int c = 1; c <= m.NCELL; ++c) w += (field(sol::pool.rs.WSE)(c) - m.CELL_ELEV(c)) * m.VOL(c);
    return w;
  };
  const struct {
    const char* what;
    double wet_level;
    std::vector<int> types;
    double wse2;
  } rows[] = {
      {"paid in full", 0.5, {1, 1, -2}, 0.0},
      {"paid in part", 0.0015, {1, -2, -2}, -0.01 + 0.0005 * 1.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    load_strip(3);
    set(sol::pool.rs.WSE, {r.wet_level, -0.01, 0.0});
    const double before = water();
    sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
    EXPECT_EQ(ints(sol::pool.is.cell_type), r.types);
    EXPECT_NEAR(field(sol::pool.rs.WSE)(2), r.wse2, 1e-15);
    EXPECT_NEAR(water(), before, 1e-15);
    const int mark = sol::int_view(sol::pool.is.dryf)(face_between(1, 2));
    EXPECT_EQ(mark, r.types[1] == 1 ? -1 : 1);
    EXPECT_GE(field(sol::pool.rs.WD)(1), run.WD_MIN);
    TearDown();
  }
  SetUp();
  load_strip(2);
  set(sol::pool.rs.WSE, {0.5, -0.3});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields(), sol::WetDryCall::initial);
  EXPECT_EQ(reals(sol::pool.rs.WSE), (std::vector<double>{0.5, 0.0}));  // nothing paid for it
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1}));
}

// Four cells, bed 1 on the line x = 2 (cells 2 and 3 at 0.5 in their middle), 0 elsewhere.
// Cell 2's water stands above dry cell 3's level but below the crest between them: the face
// stays closed and cell 3 dry. Across the face x = 1, whose first cell is the dry cell 1,
// cell 2 spills and cell 1 is wetted with cell 2's k, epsilon and temperature.
TEST_F(WetDryTest, ACrestHoldsTheWaterAndAWettedFirstCellTakesItsNeighboursState) {
  run.MOD_TEMPERATURE = 1;
  load_strip(4, 2.0, 1.0);
  sol::case_data.temperature.bed_temp_top.assign(4, 4.0);
  ASSERT_EQ(m.CELL_ELEV(3), 0.5);
  const int west = face_between(1, 2), crest = face_between(2, 3);
  ASSERT_EQ(m.cell1(west), 1);
  set(sol::pool.rs.WSE, {0.0, 0.9, 0.5, 0.0});
  set(sol::pool.rs.TK, {1, 2, 3, 4});
  set(sol::pool.rs.ED, {10, 20, 30, 40});
  set(sol::pool.rs.TT, {11, 12, 13, 14});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1, -2, -2}));
  EXPECT_EQ(sol::int_view(sol::pool.is.dryf)(crest), 2);  // closed, cell 2 the wet side
  EXPECT_EQ(sol::int_view(sol::pool.is.dryf)(west), -2);  // open: 2 spills into 1
  EXPECT_EQ(reals(sol::pool.rs.TK), (std::vector<double>{2, 2, 1e-30, 1e-30}));
  EXPECT_EQ(reals(sol::pool.rs.ED)[0], 20.0);
  EXPECT_EQ(reals(sol::pool.rs.TT), (std::vector<double>{12, 12, 4, 4}));
  EXPECT_EQ(reals(sol::pool.rs.WSE)[2], 0.5);  // no water over the crest
}

TEST_F(WetDryTest, PressureCeilingLimitsTheDepth) {
  run.N_PRESS = 1;
  load_strip(2);
  set(sol::pool.rs.cell_ceiling, {0.4, 0.4});
  sol::int_view(sol::pool.is.cell_press)(1) = -1;
  sol::int_view(sol::pool.is.cell_press)(2) = 1;
  set(sol::pool.rs.WSE, {0.6, 0.3});
  sol::prop_wse_wd(m, bt, sol::wet_dry_fields());
  EXPECT_EQ(reals(sol::pool.rs.WD), (std::vector<double>{0.4, 0.3}));
  EXPECT_EQ(ints(sol::pool.is.cell_press), (std::vector<int>{1, -1}));  // 1 pressurised, 2 free again
}

TEST_F(WetDryTest, OnlyTheFullTwoDimensionalSolver) {
  load_strip(2, -1.0, 0.0, 2);
  soltest::expect_stop([&] { sol::prop_wse_wd(m, bt, sol::wet_dry_fields()); }, "Stopped in prop_wse_to-wd", 1);
}

// A dry start's exit at level 10: closed while its cell is below 10, open from 10 on, and
// open whatever the water does afterwards.
TEST_F(WetDryTest, ExitSwitchOfADryStart) {
  load_strip(1);
  const int exit = set_end(1, 1.0, sol::EXIT_H);
  const int inlet = set_end(1, 0.0, sol::INLET_V);
  bt.RBND(run.NVH, exit) = sol::free_exit_level;
  bt.RBND(run.NVHB, exit) = 10.0;
  bt.RBND(run.NVH, inlet) = 3.0;
  const struct {
    double wse;
    int type;
    double level;
  } steps[] = {{9.99, sol::closed_exit, sol::free_exit_level},
               {9.99, sol::closed_exit, sol::free_exit_level},
               {10.0, sol::EXIT_H, 10.0},
               {9.5, sol::EXIT_H, 10.0}};
  for (const auto& s : steps) {
    field(sol::pool.rs.WSE)(1) = s.wse;
    sol::bc_exit_switch(bt, field(sol::pool.rs.WSE));
    EXPECT_EQ(bt.row(exit).ITYPE, s.type) << s.wse;
    EXPECT_EQ(bt.RBND(run.NVH, exit), s.level) << s.wse;
  }
  EXPECT_EQ(bt.row(inlet).ITYPE, sol::INLET_V);
  EXPECT_EQ(bt.RBND(run.NVH, inlet), 3.0);
}

}  // namespace
