// The water temperature in a run: the initial field, and the temperature equation marched
// in-process through the run driver on generated channels against what physics says: with
// every source off a closed basin keeps its heat while the water sloshes and the heat
// spreads; the water and the bed relax toward each other with the time constant of their two
// heat capacities and keep their heat between them; a step in the inflow temperature travels
// down a channel at the speed of the flow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/temperature.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/init_set.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;

using runtest::flow_steps;
using runtest::uneven;

// ---- the initial field ----

struct InitTemTest : soltest::SolverTest {
  std::vector<double> x{0.0, 2.0, 1.0, 1.0}, y{0.0, 0.0, 0.0, 5.0}, TT = std::vector<double>(4, -1.0);

  void init(const std::vector<sol::InitialTemperaturePoint>& points) {
    run.NCELL = 4;
    case_data.init_zone = {sol::InitZone{}, sol::InitZone{}};
    case_data.init_zone[0].T = 11.0;
    case_data.init_zone[1].T = 22.0;
    sol::TemperatureBlock& tb = case_data.temperature;
    tb.initial_point = points;
    tb.bed_temp_top.assign(4, -1.0);
    tb.bed_temp_deep.assign(4, -1.0);
    sol::init_tem(std::span<const double>(x), std::span<const double>(y), std::span<double>(TT));
  }
};

// No points: zone 1's temperature in every cell, whatever its zone. One point: its TEM
// everywhere. Two points: the nearer one's TEM, no interpolation; at (1, 0), as near to
// both, the first of the list. The bed layers start at the water's temperature.
TEST_F(InitTemTest, NearestPointOrZoneOne) {
  const struct {
    const char* what;
    std::vector<sol::InitialTemperaturePoint> points;
    std::vector<double> TT;
  } rows[] = {
      {"no points", {}, {11.0, 11.0, 11.0, 11.0}},
      {"one point", {{7.0, 7.0, 18.0}}, {18.0, 18.0, 18.0, 18.0}},
      {"two points", {{0.0, 0.0, 10.0}, {2.0, 0.0, 20.0}}, {10.0, 20.0, 10.0, 10.0}},
      {"two points, other order", {{2.0, 0.0, 20.0}, {0.0, 0.0, 10.0}}, {10.0, 20.0, 20.0, 20.0}},
  };
  for (const auto& r : rows) {
    init(r.points);
    EXPECT_EQ(TT, r.TT) << r.what;
    EXPECT_EQ(case_data.temperature.bed_temp_top, r.TT) << r.what;
    EXPECT_EQ(case_data.temperature.bed_temp_deep, r.TT) << r.what;
  }
}

// ---- the equation in a run ----

struct TemperatureRunTest : soltest::SolverTest {
  // The channel as a temperature case (MOD_TEMPERATURE 2) whose temperature block `block`
  // sets, with the initial temperature T0 of zone 1 (no initial points).
  void start(flowcase::Channel c, double T0, const std::function<void(sol::TemperatureBlock&)>& block) {
    run.MOD_TEMPERATURE = 2;
    c.boundaries = [T0, block] {
      sol::TemperatureBlock& tb = case_data.temperature;
      tb = {};
      tb.bed_temp_top.assign(static_cast<std::size_t>(run.NCELL), 0.0);
      tb.bed_temp_deep.assign(static_cast<std::size_t>(run.NCELL), 0.0);
      block(tb);
      case_data.init_zone[0].T = T0;
    };
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << k;
  }
  static sol::OneBased<double> field(const sol::Slice& s) { return sol::real_view(s); }
  // The heat of the water, sum of rho_c T h A over the cells [J].
  static double water_heat() {
    const sol::OneBased<double> T = field(sol::pool.rs.TT), WD = field(sol::pool.rs.WD), A = field(sol::pool.rs.VOL);
    double heat = 0.0;
    for (int c = 1; c <= run.NCELL; ++c) heat += sol::rho_c_water * T(c) * WD(c) * A(c);
    return heat;
  }
  // The heat of the upper bed layer [J].
  static double bed_heat() {
    const sol::TemperatureBlock& tb = case_data.temperature;
    const sol::OneBased<double> A = field(sol::pool.rs.VOL);
    double heat = 0.0;
    for (int c = 1; c <= run.NCELL; ++c) heat += sol::rho_c_bed * tb.bed_thk_top * tb.bed_temp_top[sol::entry_of(c)] * A(c);
    return heat;
  }
};

// A tilted surface sloshes in a closed basin over an uneven bed; the temperature, warm at one
// end and cold at the other, is carried and spread by the water. With no source (start day 0,
// no bed layer) and walls all round, the heat in the water stays what it was.
TEST_F(TemperatureRunTest, ClosedBasinKeepsItsHeat) {
  flowcase::Channel c;
  c.nx = 16;
  c.ny = 3;
  c.bump = uneven;
  c.NITER = 50;
  c.EPS = 1e-9;
  run.ANU = 0.01;  // [m2/s] the heat diffuses too
  start(c, 15.0, [](sol::TemperatureBlock&) {});
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WSE = field(sol::pool.rs.WSE), T = field(sol::pool.rs.TT);
  for (int k = 1; k <= m.NCELL; ++k) {
    WSE(k) = 1.0 + 0.002 * (m.CELL_X(k) - 80.0);
    T(k) = 15.0 + 5.0 * std::tanh((m.CELL_X(k) - 80.0) / 20.0) + 0.5 * std::sin(m.CELL_Y(k));
  }
  sol::prop_wse_wd(m, sol::boundary_table(), sol::wet_dry_fields());
  const std::vector<double> before(T.all().begin(), T.all().end());
  const double heat = water_heat();
  march(100);
  double moved = 0.0, largest = 0.0;
  for (int k = 1; k <= m.NCELL; ++k) {
    moved = std::max(moved, std::abs(T(k) - before[sol::entry_of(k)]));
    largest = std::max(largest, std::abs(field(sol::pool.rs.U)(k)));
  }
  EXPECT_GT(largest, 1e-3);  // the water moved
  EXPECT_GT(moved, 1e-3);    // and the temperature with it
  // each step's one linear solve stops at a residual below 1e-4 of its right-hand side, and
  // what it leaves is all the heat gained or lost
  EXPECT_NEAR(water_heat() / heat, 1.0, 2e-6);
}

// Still water 1 m deep at 20 C over a bed layer 0.1 m thick at 10 C, nothing else: the
// difference decays as exp(-t / tau), 1 / tau = g (1 / C_w + 1 / C_b) with g = 2.19 / 0.05
// W/(m2 C), C_w = 4186000 h and C_b = 2845000 0.1 J/(m2 C), toward the temperature their
// capacities weigh; water and bed keep their heat between them.
TEST_F(TemperatureRunTest, WaterAndBedRelaxTogether) {
  flowcase::Channel c;
  c.nx = 6;
  c.ny = 2;
  c.initial = 1.0;
  c.DT = 60.0;
  start(c, 20.0, [](sol::TemperatureBlock& tb) { tb.bed_thk_top = 10.0 * static_cast<double>(0.01f); });
  sol::TemperatureBlock& tb = case_data.temperature;
  for (double& t : tb.bed_temp_top) t = 10.0;
  const double Cw = sol::rho_c_water * 1.0, Cb = sol::rho_c_bed * tb.bed_thk_top;
  const double g = sol::bed_conductivity / (0.5 * tb.bed_thk_top);
  const double tau = 1.0 / (g * (1.0 / Cw + 1.0 / Cb)), equilibrium = (20.0 * Cw + 10.0 * Cb) / (Cw + Cb);
  const double heat = water_heat() + bed_heat();
  const sol::OneBased<double> T = field(sol::pool.rs.TT);
  for (int checkpoint = 1; checkpoint <= 3; ++checkpoint) {
    march(100);
    const double t = run.TIME, difference = 10.0 * std::exp(-t / tau);
    SCOPED_TRACE(t / tau);
    for (int k = 1; k <= run.NCELL; ++k) {
      const double T1 = tb.bed_temp_top[sol::entry_of(k)];
      EXPECT_NEAR(T(k) - T1, difference, 0.02 * difference);
      EXPECT_NEAR((Cw * T(k) + Cb * T1) / (Cw + Cb), equilibrium, 1e-9);
    }
    EXPECT_NEAR((water_heat() + bed_heat()) / heat, 1.0, 1e-13);
  }
}

// A channel 400 m long, 5 m wide, on the slope whose normal depth is 1 m for 5 m3/s (n 0.03,
// slope 0.0009) carries the flow at 1 m/s at 15 C; the inflow turns to 20 C. After 200 s the
// front, where the water is halfway between, stands where the water that entered first has
// got to at the speed of the cells it passed (within half a cell: upwind convection smears
// the front but moves it at the flow's speed).
TEST_F(TemperatureRunTest, FrontOfWarmInflowTravelsWithTheFlow) {
  flowcase::Channel c;
  c.nx = 40;
  c.ny = 2;
  c.triangles = false;
  c.slope = 0.0009;
  c.inlet = true;
  c.Q = 5.0;
  c.exit = true;
  c.exit_level = -c.slope * c.length() + 1.0;
  c.initial = -1.0;
  c.DT = 2.0;
  start(c, 15.0, [](sol::TemperatureBlock&) {});
  case_data.inlet_q[0].T_GIVEN = 15.0;
  march(300);  // the flow settles; the water stays at 15 C
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> T = field(sol::pool.rs.TT), U = field(sol::pool.rs.U);
  for (int k = 1; k <= m.NCELL; ++k) ASSERT_NEAR(T(k), 15.0, 1e-9);
  case_data.inlet_q[0].T_GIVEN = 20.0;
  march(100);
  // the mean speed and temperature of each column of cells along x
  const std::size_t n = static_cast<std::size_t>(c.nx);
  std::vector<double> speed(n, 0.0), column(n, 0.0);
  for (int k = 1; k <= m.NCELL; ++k) {
    const std::size_t i = static_cast<std::size_t>(m.CELL_X(k) / c.dx);
    speed[i] += U(k) / c.ny;
    column[i] += T(k) / c.ny;
  }
  double travelled = 0.0, time = 200.0;  // [m], [s]
  for (std::size_t i = 0; i < n && time > 0.0; ++i) {
    const double crossing = c.dx / speed[i];
    travelled += c.dx * std::min(1.0, time / crossing);
    time -= crossing;
  }
  double front = -1.0;
  for (std::size_t i = 1; i < n && front < 0.0; ++i)
    if (column[i] < 17.5)
      front = c.dx * (static_cast<double>(i) - 0.5 + (column[i - 1] - 17.5) / (column[i - 1] - column[i]));
  for (double u : speed) EXPECT_NEAR(u, 1.0, 0.05);
  EXPECT_NEAR(front, travelled, 0.5 * c.dx);
  EXPECT_GT(column.front(), 19.99);
  EXPECT_LT(column.back(), 15.01);
}

}  // namespace
