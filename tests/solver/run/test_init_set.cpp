// The initial state of a cold start on a strip of unit cells: zone levels and depths, the dry
// bed with and without exit levels, AUTO from two boundary levels, inlet cells, water-surface
// and depth files (2DM, in any case, or nodal datasets), the overland depths, the volume line,
// and the stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/init_set.hpp"
#include "tests/solver/flow/strip_fixture.hpp"

namespace {

using sol::case_data;
using sol::InitZone;
using sol::run;

struct InitSetTest : meshtest::StripTest {
  // n cells with the beds `beds`, every cell in zone 1 of the given zones.
  void load(const std::vector<double>& beds, const std::vector<InitZone>& zones, int MOD_SOLVER = 3) {
    run.init_nzone = static_cast<int>(zones.size());
    load_strip(static_cast<int>(beds.size()), -1.0, 0.0, MOD_SOLVER);
    open_summary();
    case_data.init_zone = zones;
    for (int c = 1; c <= m.NCELL; ++c) {
      m.CELL_ELEV(c) = beds[static_cast<std::size_t>(c - 1)];
      sol::int_view(sol::pool.is.cell_init)(c) = 1;
    }
  }
  static InitZone level(double H, double U = 0.0) {
    InitZone z;
    z.WSE = H;
    z.U = U;
    return z;
  }
  void init() { sol::init_set(m, bt); }
  std::vector<double> wse() const { return reals(sol::pool.rs.WSE); }
};

TEST_F(InitSetTest, ZoneLevelsAndDepths) {
  load({0.0, 1.0, 2.0}, {level(1.5, 0.25), level(-0.5)});
  run.TSTART = 60.0;
  run.DT = 2.0;
  run.ITIME = 9;
  sol::int_view(sol::pool.is.cell_init)(3) = 2;
  init();
  EXPECT_EQ(wse(), (std::vector<double>{1.5, 1.5, 2.5}));  // zone 2: 0.5 above the bed
  EXPECT_EQ(reals(sol::pool.rs.U), (std::vector<double>{0.25, 0.25, 0.0}));
  EXPECT_EQ(reals(sol::pool.rs.WD), (std::vector<double>{1.5, 0.5, 0.5}));
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ((std::vector<double>{run.TIME, run.DTNEW, static_cast<double>(run.ITIME)}),
            (std::vector<double>{60, 2, 0}));
  EXPECT_EQ(run.vol_init, 2.5);
  EXPECT_EQ(
      summary(),
      "\n ==> Total water volume (m3) at t=tstart:\n     Within-Channel=   0.0000E+00; On-Overland=   2.5000E+00\n");
}

TEST_F(InitSetTest, TurbulenceIsFloored) {
  run.MOD_TURB = 3;
  InitZone z = level(1.0);
  z.TK = 0.0;
  z.ED = 0.5;
  load({0.0}, {z});
  init();
  EXPECT_EQ(reals(sol::pool.rs.TK), (std::vector<double>{1e-5}));
  EXPECT_EQ(reals(sol::pool.rs.ED), (std::vector<double>{0.5}));
}

// EXIT-H faces at level 10 behind cell 1 (bed 8) and cell 3 (bed 11); the zone level is
// ignored.
TEST_F(InitSetTest, DryBedWithExitLevels) {
  const double d = 1.1 * 0.001;
  const struct {
    int user7;
    std::vector<double> wse;
  } rows[] = {{0, {10.0, 9.0, 11.0 + d}}, {1, {8.0 + d, 9.0, 11.0 + d}}, {2, {8.0, 9.0, 11.0}}};
  for (const auto& r : rows) {
    SetUp();
    load({8.0, 9.0, 11.0}, {level(20.0)});
    run.init_method = 1;
    run.USER[7] = r.user7;
    bt.RBND(run.NVH, set_end(1, 0.0, sol::EXIT_H)) = 10.0;
    bt.RBND(run.NVH, set_end(3, 3.0, sol::EXIT_H)) = 10.0;
    const sol::OneBased<double> WSE = field(sol::pool.rs.WSE);
    for (int c = 1; c <= 3; ++c) WSE(c) = 20.0;
    sol::uti_init_wse(m, bt, {}, WSE);
    EXPECT_EQ(wse(), r.wse) << "USER(7) = " << r.user7;
  }
}

// A dry start's cell between two exits at levels 10 and 12 (USER(7) = 0) takes the higher,
// whichever of its rows comes first.
TEST_F(InitSetTest, DryBedCellOfTwoExitLevelsInEitherRowOrder) {
  for (const double first : {10.0, 12.0}) {
    SetUp();
    load({8.0}, {level(20.0)});
    run.init_method = 1;
    run.USER[7] = 0;
    const int west = set_end(1, 0.0, sol::EXIT_H), east = set_end(1, 1.0, sol::EXIT_H);
    bt.RBND(run.NVH, std::min(west, east)) = first;
    bt.RBND(run.NVH, std::max(west, east)) = 22.0 - first;
    sol::uti_init_wse(m, bt, {}, field(sol::pool.rs.WSE));
    EXPECT_EQ(wse(), std::vector<double>{12.0}) << "first row at " << first;
  }
}

// Fixed levels 5 (cell 1) and then 4 (cell 4): cells below 4 end at 4, cells between 4 and 5
// keep their level, none below its bed.
TEST_F(InitSetTest, AutoFromTwoBoundaryLevels) {
  load({3.0, 4.5, 3.5, 2.0}, {level(0.0)});
  run.init_method = 2;
  bt.RBND(run.NVH, set_end(1, 0.0, sol::EXIT_H)) = 5.0;
  bt.RBND(run.NVH, set_end(4, 4.0, sol::FIX_H)) = 4.0;
  ASSERT_LT(end_row(1, 0.0), end_row(4, 4.0));
  sol::uti_init_wse(m, bt, {}, field(sol::pool.rs.WSE));
  EXPECT_EQ(wse(), (std::vector<double>{5.0, 4.5, 4.0, 4.0}));
}

// Cell 1 (bed 1) behind an inlet, cell 2 (bed 2) beyond a face at bed 2.
TEST_F(InitSetTest, InletCellOnADryBed) {
  load({1.0, 2.0}, {level(0.0)});
  for (int iv = 1; iv <= m.NVERT; ++iv) m.ELEV(iv) = m.X(iv) < 0.5 ? 1.0 : 2.0;
  run.init_method = 1;
  set_end(1, 0.0, sol::INLET_V);
  init();
  EXPECT_EQ(reals(sol::pool.rs.WD), (std::vector<double>{(1.0 + 1.1 * run.WD_MIN) - 1.0, 0.0}));
  EXPECT_EQ(ints(sol::pool.is.cell_type), (std::vector<int>{1, sol::cell_dry}));
}

// Node values of a strip of three cells (8 vertices, 4 per cell): 0.4 at x = 0 and x = 1,
// 0.2 at x = 2, -0.2 at x = 3; cells get the mean of their four vertices.
TEST_F(InitSetTest, WaterSurfaceAndDepthFiles) {
  const auto node_value = [&](int iv) {
    const double x = m.X(iv);
    return x < 1.5 ? 0.4 : x < 2.5 ? 0.2 : -0.2;
  };
  const auto write_2dm = [&](const std::string& name) {
    std::string text = "MESH2D\n";
    for (int iv = 1; iv <= m.NVERT; ++iv)
      text += "ND " + std::to_string(iv) + " " + std::to_string(m.X(iv)) + " " + std::to_string(m.Y(iv)) + " " +
              std::to_string(node_value(iv)) + "\n";
    soltest::write_file(dir / name, text);
  };
  const auto write_dataset = [&](const std::string& name) {
    std::string text = "DATASET\nOBJTYPE \"mesh2d\"\nND " + std::to_string(m.NVERT) + "\nTS 0 0.0\n";
    for (int iv = 1; iv <= m.NVERT; ++iv) text += (iv == 1 ? "v " : "") + std::to_string(node_value(iv)) + "\n";
    soltest::write_file(dir / name, text);
  };
  const struct {
    const char* file;
    int method;
    std::vector<double> wse;
  } rows[] = {
      // depths; cell 3's 0 and cell 4's -0.2 leave them at their beds
      {"depth.2dm", -4, {0.4, 0.3 + 0.1, 0.1, 0.1}},
      {"levels.2DM", 4, {0.4, 0.3, 0.1, 0.1}},  // levels; below the bed raised to it
      {"depth.dat", -4, {0.4, 0.3 + 0.1, 0.1, 0.1}},
  };
  for (const auto& r : rows) {
    SetUp();
    load({0.0, 0.1, 0.1, 0.1}, {level(0.0)});
    const std::string name = r.file;
    if (name.ends_with(".dat"))
      write_dataset(name);
    else
      write_2dm(name);
    run.init_method = r.method;
    case_data.init_wse_file = name;
    init();
    const std::vector<double> got = wse();
    for (std::size_t c = 0; c < got.size(); ++c) EXPECT_NEAR(got[c], r.wse[c], 1e-12) << r.file << " cell " << c + 1;
  }
}

TEST_F(InitSetTest, OverlandDepths) {
  load({1.0, 1.0, 3.0}, {level(-0.2), level(2.0)}, 2);
  sol::int_view(sol::pool.is.cell_init)(2) = 2;
  sol::int_view(sol::pool.is.cell_init)(3) = 2;
  init();
  EXPECT_EQ(reals(sol::pool.rs.WD), (std::vector<double>{0.2, 1.0, 1e-50}));
}

TEST_F(InitSetTest, Stops) {
  load({0.0, 0.0}, {level(1.0)});
  const int b = set_end(1, 0.0, sol::INLET_Q);
  soltest::expect_stop([&] { init(); }, "Stopped in uti_init_wse.f90 due to BC type", sol::INLET_Q);
  bt.row(b).ITYPE = sol::WALL;
  run.MOD_STORAGE = 2;
  soltest::expect_stop([&] { init(); }, "Stopped in init_set.f90 Ponded Area", 2);
}

// A turbidity current starts without sediment in suspension; with a transported Richardson
// number RI, its old level and its sources start at 0 too.
TEST_F(InitSetTest, TurbidityCurrentStartsClear) {
  for (const int mode : {1, 2}) {
    SetUp();
    run.MOD_TURBIDITY = mode;
    load({0.0, 0.0}, {level(1.0)});
    sol::SedimentData& s = sol::sed;
    for (std::vector<double>* v : {&s.sed_conc, &s.sed_load, &s.sed_load_old, &s.conc_tot}) v->assign(4, 0.3);
    const std::vector<const sol::Slice*> fields{&sol::pool.rs.RI, &sol::pool.rs.RIO, &sol::pool.rs.S_U,
                                                &sol::pool.rs.S_V, &sol::pool.rs.S_HC};
    if (mode == 2)
      for (const sol::Slice* f : fields) {
        ASSERT_EQ(sol::rslice(*f).size(), 2u);
        for (double& x : sol::rslice(*f)) x = 7.0;
      }
    init();
    for (const std::vector<double>* v : {&s.sed_conc, &s.sed_load, &s.sed_load_old, &s.conc_tot})
      EXPECT_EQ(*v, std::vector<double>(4, 0.0)) << mode;
    if (mode == 2) {
      for (const sol::Slice* f : fields) EXPECT_EQ(reals(*f), std::vector<double>(2, 0.0));
    }
  }
}

TEST_F(InitSetTest, PressureCellAtAFixedLevel) {
  run.N_PRESS = 1;
  load({0.0}, {level(1.0)});
  set_end(1, 0.0, sol::EXIT_H);
  sol::int_view(sol::pool.is.cell_press)(1) = 1;
  soltest::expect_stop([&] { init(); }, "Stopped in uti_init_wse.f90 PRESS", 1);
}

}  // namespace
