// Outflows changed after the discharge update: the drawdown of a reservoir (the required
// outflow from the lowering rate, the surface area and the inflow; the capacity; the lowest
// level; levels at and beyond the ends of the curves; the log lines) and the special exits
// (the opening factor, the gate factor and its multiplier, dry exits); their stops.
#include <gtest/gtest.h>

#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/boundaries/discharge_exits.hpp"
#include "tests/solver/boundaries/exit_fixture.hpp"

namespace {

using sol::run;

constexpr double ft_per_day = 1.0 / (3.2808333333333333 * 86400.0);  // one foot a day [m/s]

// One reservoir cell; storage curve levels 90 100 110 m with surface areas 1, 1, 2 km2,
// capacity curve levels 90 110 m with capacities 0 and 100 m3/s; record 1 the inflow,
// record 2 the outlet.
struct DrawdownTest : soltest::SolverTest {
  std::vector<sol::Drawdown> drawdown{sol::Drawdown{}};
  std::vector<double> sc_wse{90, 100, 110}, sc_area{1e6, 1e6, 2e6}, dc_wse{90, 110}, dc_q{0, 100};
  std::vector<sol::InletQ> inlet_q = std::vector<sol::InletQ>(2);
  std::vector<double> WSE{100.0};
  std::vector<int> cell_type{1}, cell_press;

  void SetUp() override {
    SolverTest::SetUp();
    drawdown[0].WSE_CELL_ID = 1;
    drawdown[0].ID_INLET = 1;
    drawdown[0].ID_EXIT = 2;
    run.ITIME = 3;
    run.ITIME_FREQ = 10;
    run.TIME = 7200.0;
    ASSERT_TRUE(zan::unit_open(sol::unit_drawdown_log, dir / "case_DD1.dat", zan::FileStatus::unknown));
  }
  // The outlet's discharge after a call at level z with the rate (ft/day) and inflow.
  double outlet(double z, double rate, double q_in) {
    WSE[0] = z;
    inlet_q[0].Q_NOW = q_in;
    inlet_q[1].Q_NOW = rate;
    const sol::ExitFlow f{std::span<const int>(cell_type), std::span<const int>(cell_press),
                          std::span<const double>(WSE), std::span<const double>(WSE), {}, {}};
    sol::bc_drawdown({drawdown, sc_wse, sc_area, dc_wse, dc_q}, inlet_q, f);
    return inlet_q[1].Q_NOW;
  }
  std::string log() {
    zan::unit_flush(sol::unit_drawdown_log);
    return soltest::read_file(dir / "case_DD1.dat");
  }
};

// Each row: level, rate (ft/day), inflow, WSE_MIN, outlet discharge (negative out).
TEST_F(DrawdownTest, OutflowThatLowersTheReservoirAtTheRate) {
  const struct {
    double z, rate, q_in, WSE_MIN, Q;
  } rows[] = {
      {95.0, -1.0, 5.0, 0.0, -(1e6 * ft_per_day + 5.0)},    // 1 km2 lowered by a foot a day
      {105.0, -1.0, 5.0, 0.0, -(1.5e6 * ft_per_day + 5.0)},  // the area between two points
      {105.0, -2.0, 0.0, 0.0, -3e6 * ft_per_day},
      {105.0, 0.0, 5.0, 0.0, -5.0},                          // no lowering: the inflow passes
      {91.0, -1.0, 5.0, 0.0, -5.0},                          // the capacity at 91 m is 5 m3/s
      {95.0, -1.0, 2.0, 100.0, -2.0},                        // below WSE_MIN no more than the inflow
      {100.0, -1.0, 2.0, 100.0, -(1e6 * ft_per_day + 2.0)},
      {90.0, -1.0, 5.0, 0.0, 0.0},                           // the lowest point of both curves
      {110.0, -1.0, 5.0, 0.0, -(2e6 * ft_per_day + 5.0)},   // the highest
  };
  for (const auto& r : rows) {
    drawdown[0].WSE_MIN = r.WSE_MIN;
    EXPECT_NEAR(outlet(r.z, r.rate, r.q_in), r.Q, 1e-12) << r.z << " " << r.rate << " " << r.q_in << " " << r.WSE_MIN;
  }
}

// A line every ITIME_FREQ steps: time, required outflow, capacity, level, inflow and rate.
TEST_F(DrawdownTest, LogLinesInSiAndEnglishUnits) {
  outlet(95.0, -1.0, 5.0);  // step 3: no line
  run.ITIME = 10;
  outlet(95.0, -1.0, 5.0);
  run.UNIT = 2;
  run.ITIME = 20;
  outlet(95.0, -1.0, 5.0);
  const double q_req = 1e6 * ft_per_day + 5.0, G = zan::feet_per_metre, G3 = G * G * G;
  EXPECT_EQ(log(), zan::ffmt("(1P,6E15.5)", 2.0, q_req, 25.0, 95.0, 5.0, zan::metres_per_foot) + "\n" +
                       zan::ffmt("(1P,6E15.5)", 2.0, q_req * G3, 25.0 * G3, 95.0 * G, 5.0 * G3, 1.0) + "\n");
}

TEST_F(DrawdownTest, Stops) {
  const struct {
    double z;
    std::vector<double> dc_wse;
    int N_PRESS, records, inlets;
    std::string message, shown;
    long code;
  } rows[] = {
      {89.99, {90, 110}, 0, 1, 2, "WSE outside Storage_Capacity-Curve limit in bc_drawdown.f90",
       "\n\nWSE LOW HIGH =    8.999E+01   9.000E+01   1.100E+02\n", 3},
      {110.01, {90, 110}, 0, 1, 2, "WSE outside Storage_Capacity-Curve limit in bc_drawdown.f90",
       "\n\nWSE LOW HIGH =    1.100E+02   9.000E+01   1.100E+02\n", 3},
      {91.0, {92, 110}, 0, 1, 2, "WSE outside Discharge_Capacity limit in bc_drawdown.f90",
       "\nWSE Low High =    9.100E+01   9.200E+01   1.100E+02\n", 2},
      {95.0, {90, 110}, 1, 1, 2, "Stopped in bc_drawdown.f90 PRESS", "", 1},
      {95.0, {90, 110}, 0, 2, 2, "Stopped in bc_drawdown.f90", "", 2},
      {95.0, {90, 110}, 0, 1, 0, "Stopped in bc_drawdown.f90 MDOT", "", 0},
  };
  for (const auto& r : rows) {
    SetUp();
    dc_wse = r.dc_wse;
    run.N_PRESS = r.N_PRESS;
    cell_press = {1};
    drawdown.resize(static_cast<std::size_t>(r.records));
    inlet_q.resize(static_cast<std::size_t>(r.inlets));
    EXPECT_FALSE(runs([&] { outlet(r.z, -1.0, 5.0); })) << r.message;
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code) << r.message;
    if (!r.shown.empty()) {
      EXPECT_EQ(screen.str().substr(0, r.shown.size()), r.shown);
    }
  }
}

// Record 1 on the two exit faces of a flat channel, Q_NOW -10 m3/s before the call.
struct SpecialExitTest : exittest::ExitTest {
  std::vector<sol::InletQ> inlet_q;
  std::vector<int> lmdot;
  std::vector<double> profile;

  void SetUp() override {
    ExitTest::SetUp();
    channel(2, 2, 1.0, 1.0);
    inlet_q.assign(1, sol::InletQ{});
    lmdot.clear();
    for (int b : exit_rows) lmdot.insert(lmdot.end(), {b, 1});
    profile.assign(exit_rows.size(), 0.0);
  }
  double call(const sol::ExitSpecial& e) {
    inlet_q[0].Q_NOW = -10.0;
    const std::vector<sol::ExitSpecial> exits{e};
    sol::bc_exitQ_special(bt, {inlet_q, std::span<const int>(lmdot), std::span<const double>(profile)}, exits,
                          sol::exit_flow());
    return inlet_q[0].Q_NOW / -10.0;
  }
};

sol::ExitSpecial special(int ITYPE, double Multiplier = 1.0, double Exponent = 1.0) {
  sol::ExitSpecial e;
  e.ITYPE = ITYPE;
  e.ID_Q = 1;
  e.Z_base = 10.0;
  e.Z_top = 12.0;
  e.Multiplier = Multiplier;
  e.Z_min = 12.0;
  e.Z_max = 14.0;
  e.Exponent = Exponent;
  return e;
}

// Each row: the exit, the water surface of the two exit cells, the factor on the discharge.
TEST_F(SpecialExitTest, OpeningAndGateFactors) {
  const double half = std::sqrt(0.5) * 0.5;  // 0.354
  const struct {
    sol::ExitSpecial e;
    double wse1, wse2, factor;
  } rows[] = {
      {special(1), 9.0, 9.0, 0.0},          {special(1), 10.0, 10.0, 0.0},  // at or below the base
      {special(1), 10.5, 11.5, half},       {special(1), 12.0, 12.0, 1.0},  // the mean level halfway
      {special(1), 13.0, 13.0, 1.0},
      {special(2, 3.0), 13.0, 13.0, 2.0},   {special(2, 3.0), 15.0, 15.0, 3.0},  // gate factor up to 3
      {special(2, 3.0), 11.0, 11.0, half},  {special(2, 3.0, 2.0), 13.0, 13.0, 1.5},
      {special(2, 0.5), 11.0, 11.0, 0.5 * half}, {special(2, 0.5), 15.0, 15.0, 0.5},
  };
  for (const auto& r : rows) {
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
    for (int b : exit_rows) WSE(bt.row(b).cell()) = bt.row(b).cell() == bt.row(exit_rows[0]).cell() ? r.wse1 : r.wse2;
    EXPECT_NEAR(call(r.e), r.factor, 1e-12) << r.e.ITYPE << " " << r.e.Multiplier << " " << r.wse1 << " " << r.wse2;
  }
}

// Dry exit cells pass nothing; a dry cell does not enter the mean of the others.
TEST_F(SpecialExitTest, DryCellsDoNotCount) {
  set_level(11.0);
  const int first = bt.row(exit_rows[0]).cell();
  sol::real_view(sol::pool.rs.WSE)(first) = 5.0;
  cell_type()(first) = -2;
  EXPECT_NEAR(call(special(1)), std::sqrt(0.5) * 0.5, 1e-12);
  for (int b : exit_rows) cell_type()(bt.row(b).cell()) = -2;
  EXPECT_EQ(call(special(1)), 0.0);
  EXPECT_EQ(call(special(2, 3.0)), 0.0);
}

TEST_F(SpecialExitTest, Stops) {
  const struct {
    sol::ExitSpecial e;
    bool pressurised_dry, pressurised_wet, records;
    std::string message;
    long code;
  } rows[] = {
      {special(3), false, false, true, "Stopped in bc_exitQ_special.f90 ITYPE=", 3},
      {special(1), true, false, true, "Stopped in bc_exitQ_special.f90 PRESS #1", 1},
      {special(2), false, true, true, "Stopped in bc_exitQ_special.f90 PRESS #2", 2},
      {special(1), false, false, false, "Stopped in bc_exitQ_special.f90 MDOT", 1},
      {special(2), false, false, false, "Stopped in bc_exiytQ_special.f90 MDOT", 2},
  };
  for (const auto& r : rows) {
    SetUp();
    std::vector<int> press(static_cast<std::size_t>(m.NCELL), 0);
    const int dry = bt.row(exit_rows[0]).cell(), wet = bt.row(exit_rows[1]).cell();
    cell_type()(dry) = -2;
    press[static_cast<std::size_t>(dry - 1)] = r.pressurised_dry;
    press[static_cast<std::size_t>(wet - 1)] = r.pressurised_wet;
    run.N_PRESS = 1;
    if (!r.records) inlet_q.clear();
    sol::ExitFlow f = sol::exit_flow();
    f.cell_press = std::span<const int>(press);
    const std::vector<sol::ExitSpecial> exits{r.e};
    EXPECT_FALSE(runs([&] {
      sol::bc_exitQ_special(bt, {inlet_q, std::span<const int>(lmdot), std::span<const double>(profile)}, exits, f);
    })) << r.message;
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code) << r.message;
  }
  // a pressurised dry cell does not stop a gate-factor exit
  SetUp();
  std::vector<int> press(static_cast<std::size_t>(m.NCELL), 0);
  const int dry = bt.row(exit_rows[0]).cell();
  cell_type()(dry) = -2;
  press[static_cast<std::size_t>(dry - 1)] = 1;
  run.N_PRESS = 1;
  sol::ExitFlow f = sol::exit_flow();
  f.cell_press = std::span<const int>(press);
  const std::vector<sol::ExitSpecial> exits{special(2, 3.0)};
  EXPECT_TRUE(runs([&] {
    sol::bc_exitQ_special(bt, {inlet_q, std::span<const int>(lmdot), std::span<const double>(profile)}, exits, f);
  })) << stop_message;
}

}  // namespace
