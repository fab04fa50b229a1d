// Whole runs marched in-process through the run driver and the iteration loop on generated
// channels, each held against what physics or the run's own clock and books say: laminar
// flow between walls against its parabola, flows leaving through an EXIT-AD exit below and
// above the critical speed, steps skipped at a low inflow that keep the run's output times,
// a long run of short steps whose last step and map fall on its end time, an inlet that
// withdraws water, and the times and volumes a restart file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/unformatted.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "tests/solver/results/results_fixture.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace run_level {

using sol::case_data;
using sol::run;

constexpr double g = 9.807;  // [m/s2], the solver's gravity

using runtest::no_history;

int counted_iterations = 0;
void counted_iteration() {
  ++counted_iterations;
  sol::flow_iteration();
}
const sol::IterationSteps counted_steps{counted_iteration, no_history};

struct RunLevelTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    sol::driver = {};
    counted_iterations = 0;
  }
  void start(const flowcase::Channel& c) { ASSERT_TRUE(flowcase::start_channel(c, dir)); }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) ASSERT_FALSE(sol::time_loop_pass(counted_steps)) << "pass " << k;
  }
  // A march the whole-program pass may end early (march_ends): the test then checks nothing
  // of its end.
  void long_march(int passes) {
    for (int k = 0; k < passes && !march_ends(); ++k) ASSERT_FALSE(sol::time_loop_pass(counted_steps)) << "pass " << k;
  }
};

std::vector<double> field(const sol::Slice& s) {
  const std::span<double> v = sol::rslice(s);
  return {v.begin(), v.end()};
}

// The water on the cells that take part in the flow [m3].
double stored_water() {
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
  const sol::OneBased<const int> cell_type = sol::int_view(sol::pool.is.cell_type);
  double v = 0;
  for (int c = 1; c <= run.NCELL; ++c)
    if (cell_type(c) != 0) v += WD(c) * VOL(c);
  return v;
}

bool in_middle_third(const flowcase::Channel& c, double x) { return x > c.length() / 3 && x < 2 * c.length() / 3; }

// ---- laminar flow between walls ----

// The water-surface slope over the middle third of the channel, fitted by least squares.
double surface_slope(const flowcase::Channel& c) {
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
  double n = 0, sx = 0, sz = 0, sxx = 0, sxz = 0;
  for (int k = 1; k <= m.NCELL; ++k) {
    if (!in_middle_third(c, m.CELL_X(k))) continue;
    const double x = m.CELL_X(k), z = WSE(k);
    n += 1;
    sx += x;
    sz += z;
    sxx += x * x;
    sxz += x * z;
  }
  return -(n * sxz - sx * sz) / (n * sxx - sx * sx);
}

struct ProfileError {
  double U = 0;  // largest |U - u(y)| over the middle third, over u_max
  double V = 0;  // largest |V|, over u_max
};

// The cells of the middle third against u(y) = g S y (W - y) / (2 nu) + slip, S the surface
// slope, u_max = g S W^2 / (8 nu) the parabola's top.
ProfileError against_parabola(const flowcase::Channel& c, double S, double nu, double slip = 0.0) {
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> U = sol::real_view(sol::pool.rs.U), V = sol::real_view(sol::pool.rs.V);
  const double W = c.width(), u_max = g * S * W * W / (8 * nu);
  ProfileError e;
  for (int k = 1; k <= m.NCELL; ++k) {
    if (!in_middle_third(c, m.CELL_X(k))) continue;
    const double y = m.CELL_Y(k), u = g * S * y * (W - y) / (2 * nu) + slip;
    e.U = std::max(e.U, std::abs(U(k) - u) / u_max);
    e.V = std::max(e.V, std::abs(V(k)) / u_max);
  }
  return e;
}

// A channel 12 m long and W = 2 m wide without bed friction, 0.5 m deep on a bed slope S of
// 1e-4, carrying Q = h W g S W^2 / (12 nu_e): the discharge of the parabola at that slope.
// The exit holds the depth; the water starts at rest and comes up to speed in 400 s, ten
// times the decay time W^2 / (pi^2 nu_e) of the slowest mode across the width.
flowcase::Channel channel_between_walls(int ny, double cell_length, bool triangles, double nu_e) {
  flowcase::Channel c;
  c.ny = ny;
  c.dy = 2.0 / ny;
  c.dx = cell_length;
  c.nx = static_cast<int>(std::lround(12.0 / cell_length));
  c.triangles = triangles;
  c.slope = 1e-4;
  c.manning = 0.0;
  const double h = 0.5, W = c.width();
  c.Q = h * W * g * c.slope * W * W / (12 * nu_e);
  c.inlet = c.exit = true;
  c.initial = -h;
  c.exit_level = c.bed(c.length(), 0.0) + h;
  c.DT = 10.0;
  c.NITER = 10;
  c.EPS = 1e-9;
  return c;
}

// Laminar flow (the case viscosity nu, no eddy viscosity) between two no-slip walls: the
// wall function's laminar coefficient C_f = nu / (|u_t| d) makes the wall shear nu u_P / d,
// the viscous flux to a wall velocity of 0 over the distance d from the cell centre. In the
// middle third, beyond the 2 m the inflow needs to develop (Reynolds number U W / nu = 6.5),
// the flow is fully developed: g S = -nu u'' across the width, u(y) = g S y (W - y) / (2 nu)
// with S the water-surface slope, whose force the walls alone balance.
// On squares the cell-centre differences are exact for a parabola and the wall's one-sided
// difference over half a cell lifts the whole profile by g S dy^2 / (8 nu) = (dy / W)^2 u_max:
// the largest error over u_max was 6.29, 1.57, 0.39 and 0.098 % at 4, 8, 16 and 32 cells
// across (second order), and the profile is the lifted parabola to 1e-4 u_max. On right
// triangles (the squares split along a diagonal, cells as long as wide) the wall cells lie a
// third of a square from the wall and the faces across the flow are not orthogonal to the
// line between their centres: 5.6, 3.7, 2.2 and 1.2 % (first order), and V up to 1.2, 0.39,
// 0.11 and 0.03 % of u_max. Tolerances are those of 8 cells across.
TEST_F(RunLevelTest, LaminarFlowBetweenWallsIsParabolic) {
  const double nu = 0.01;  // [m2/s]
  const struct {
    bool triangles;
    double cell_length, U_error, V_error;
  } meshes[] = {{false, 0.5, 0.017, 1e-4}, {true, 0.25, 0.04, 0.006}};
  for (const auto& mesh : meshes) {
    SCOPED_TRACE(mesh.triangles ? "triangles" : "squares");
    SetUp();
    flowcase::Channel c = channel_between_walls(8, mesh.cell_length, mesh.triangles, nu);
    c.ANU = nu;
    start(c);
    long_march(40);
    if (march_ended) continue;
    const double S = surface_slope(c);
    EXPECT_NEAR(S / c.slope, 1.0, 0.04);  // nearly uniform depth
    const ProfileError e = against_parabola(c, S, nu);
    EXPECT_LT(e.U, mesh.U_error);
    EXPECT_LT(e.V, mesh.V_error);
    if (!mesh.triangles) {
      const double dy = c.dy, lift = g * S * dy * dy / (8 * nu);
      EXPECT_LT(against_parabola(c, S, nu, lift).U, 1e-4);
    }
  }
}

// A constant eddy viscosity nu_t = ANUT adds to nu = ANU in the cells, but the wall function
// sees only nu: below a wall Reynolds number |u_t| d / nu of 22 (here 0.2) its shear is
// nu u_P / d, a Navier slip condition nu_e u'(0) = nu u(d) / d with nu_e = nu + nu_t. The
// exact profile is then the parabola of nu_e lifted by the slip velocity
//   u_s = g S W d / (2 nu) - g S d (W - d) / (2 nu_e),
// from the wall shear g S W / 2 of each wall, d = dy / 2. On squares the differences are
// exact for it, so it holds to the convergence of the run (1e-5 u_max); here u_s is three
// quarters of u_max.
TEST_F(RunLevelTest, ConstantEddyViscosityMeetsTheWallsThroughTheLaminarViscosity) {
  const double nu = 0.01, nu_t = 0.03, nu_e = nu + nu_t;  // [m2/s]
  flowcase::Channel c = channel_between_walls(8, 0.5, false, nu_e);
  const double W = c.width(), d = c.dy / 2;
  const auto slip = [&](double S) { return g * S * W * d / (2 * nu) - g * S * d * (W - d) / (2 * nu_e); };
  c.Q = 0.5 * W * (g * c.slope * W * W / (12 * nu_e) + slip(c.slope));
  c.MOD_TURB = 1;
  c.ANU = nu;
  c.ANUT = nu_t;
  start(c);
  long_march(40);
  if (march_ended) return;
  const double S = surface_slope(c);
  EXPECT_NEAR(S / c.slope, 1.0, 0.01);
  EXPECT_GT(against_parabola(c, S, nu_e).U, 0.7);  // the walls hold the flow back only a little
  const ProfileError e = against_parabola(c, S, nu_e, slip(S));
  EXPECT_LT(e.U, 1e-4);
  EXPECT_LT(e.V, 1e-4);
}

// ---- EXIT-AD ----

// dh/dx of gradually varied flow of unit discharge q over a wide bed of slope S and Manning n.
double depth_slope(double h, double q, double S, double n) {
  const double Sf = n * n * q * q / std::pow(h, 10.0 / 3.0), Fr2 = q * q / (g * h * h * h);
  return (S - Sf) / (1 - Fr2);
}

// The depth 1 m upstream of depth h on that curve, by one Runge-Kutta step.
double one_metre_upstream(double h, double q, double S, double n) {
  const auto slope = [&](double depth) { return depth_slope(depth, q, S, n); };
  const double k1 = slope(h), k2 = slope(h - k1 / 2), k3 = slope(h - k2 / 2), k4 = slope(h - k3);
  return h - (k1 + 2 * k2 + 2 * k3 + k4) / 6;
}

// 30 squares of `dx` down a bed of slope S, 4 across its 10 m, with Manning n, fed Q at its
// head and leaving through an exit of `exit_type` at `above` over the exit's bed; the water
// starts at the normal depth of Q.
flowcase::Channel sloping_channel(double dx, double S, double n, double Q, int exit_type, double above) {
  flowcase::Channel c;
  c.nx = 30;
  c.dx = dx;
  c.ny = 4;
  c.triangles = false;
  c.slope = S;
  c.manning = n;
  c.Q = Q;
  c.inlet = c.exit = true;
  c.exit_type = exit_type;
  c.initial = -std::pow(n * Q / c.width() / std::sqrt(S), 0.6);
  c.exit_level = c.bed(c.length(), 0.0) + above;
  return c;
}

// The mean depth of the cells in each column of the channel.
std::vector<double> column_depths(const flowcase::Channel& c) {
  const sol::MeshView m = sol::mesh_view();
  const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD);
  std::vector<double> sum(static_cast<std::size_t>(c.nx)), n(sum.size());
  for (int k = 1; k <= m.NCELL; ++k) {
    const auto i = static_cast<std::size_t>(std::clamp(static_cast<int>(m.CELL_X(k) / c.dx), 0, c.nx - 1));
    sum[i] += WD(k);
    n[i] += 1;
  }
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] /= n[i];
  return sum;
}

// Down the 600 m channel of slope 0.001 and Manning n 0.03 whose normal depth for 0.2 m2/s
// is 0.369 m, an EXIT-AD exit at a level 0.6 m above its bed sees a subcritical outflow
// (Froude 0.14) and holds that level as an EXIT-H exit does: the water backs up along the
// M1 curve, integrated here upstream from the exit in steps of 1 m. Largest
// depth error against it 3.6, 1.9 and 0.95 mm with cells 40, 20 and 10 m long (first
// order). An open exit would leave the channel at its normal depth.
TEST_F(RunLevelTest, SubcriticalFlowBacksUpFromAnExitAdLevel) {
  std::vector<std::vector<double>> fields;
  for (const int type : {sol::EXIT_AD, sol::EXIT_H}) {
    SetUp();
    const double h_exit = 0.6;
    flowcase::Channel c = sloping_channel(20.0, 0.001, 0.03, 2.0, type, h_exit);
    const double q = c.Q / c.width();
    c.DT = 30.0;
    c.NITER = 30;
    c.EPS = 1e-6;
    start(c);
    long_march(100);
    if (march_ended) continue;
    if (type == sol::EXIT_AD) {
      const std::vector<double> h = column_depths(c);
      double curve = h_exit, x = c.length();
      for (int i = c.nx - 1; i >= 0; --i) {
        for (; x > (i + 0.5) * c.dx + 0.5; x -= 1.0) curve = one_metre_upstream(curve, q, c.slope, c.manning);
        EXPECT_NEAR(h[static_cast<std::size_t>(i)], curve, 0.003) << "x = " << (i + 0.5) * c.dx;
      }
    }
    fields.push_back(field(sol::pool.rs.WSE));
    fields.push_back(field(sol::pool.rs.U));
  }
  if (marches_ended > 0) return;
  EXPECT_EQ(fields[0], fields[2]);  // the same run as through EXIT-H
  EXPECT_EQ(fields[1], fields[3]);
}

// A supercritical flow (Froude 2.4: 1 m2/s at its normal depth 0.260 m down a slope of 0.02
// with Manning n 0.015) leaves through EXIT-AD as through an open end: the level given there,
// above or below the flow, is not imposed, and the flow keeps its normal depth and speed up
// to the exit cell, whose face takes the water surface extrapolated from the cell, as the
// momentum equations do: the cell's own surface over the face bed, 0.1 m lower on this
// slope, would drain the exit cell to 0.162 m.
TEST_F(RunLevelTest, SupercriticalFlowLeavesThroughExitAdAtItsNormalDepth) {
  std::vector<std::vector<double>> fields;
  for (const double above : {1.0, 0.1}) {  // the exit level over its bed [m]
    SCOPED_TRACE(above);
    SetUp();
    flowcase::Channel c = sloping_channel(10.0, 0.02, 0.015, 10.0, sol::EXIT_AD, above);
    const double q = c.Q / c.width(), h_normal = -c.initial;
    c.initial_u = q / h_normal;
    c.DT = 1.0;
    c.NITER = 10;
    c.EPS = 1e-6;
    start(c);
    march(100);  // the water crosses the channel in 78 s
    const std::vector<double> h = column_depths(c);
    for (int i = 0; i < c.nx; ++i) EXPECT_NEAR(h[static_cast<std::size_t>(i)] / h_normal, 1.0, 1e-3) << "column " << i;
    for (double u : sol::rslice(sol::pool.rs.U)) EXPECT_NEAR(u * h_normal / q, 1.0, 1e-3);
    fields.push_back(field(sol::pool.rs.WSE));
  }
  EXPECT_EQ(fields[0], fields[1]);
}

// ---- the clock, the outputs and the restart file ----

// The records of a restart file that hold the run's counts, times and volumes.
struct RestartHead {
  std::vector<int> counts;      // NCELL NVERT NFACE NCLVT NCLFC ITIME
  std::vector<double> times;    // TIME DT TIME_PRT_NEXT TIME_Actual RES_REF_H
  std::vector<double> volumes;  // vol_total vol_chan, their previous values, vol_init vol_chan_init
};

RestartHead restart_head(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  RestartHead head{std::vector<int>(6), std::vector<double>(5), std::vector<double>(6)};
  zan::URecord r;
  EXPECT_TRUE(zan::read_record(in, r, 6 * 4, name));
  zan::take_i32s(r, head.counts);
  EXPECT_TRUE(zan::read_record(in, r, 5 * 8, name));
  zan::take_f64s(r, head.times);
  EXPECT_TRUE(zan::read_record(in, r, 6 * 8, name));
  zan::take_f64s(r, head.volumes);
  return head;
}

std::vector<std::string> lines_of(const std::string& name) {
  std::istringstream in(soltest::read_file(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A channel 100 m long fed 1 m3/s, whose inflow falls to 0.5 m3/s at 40 s and 0.2 m3/s at
// 50 s and rises again from 0.5 m3/s at 80 s to 1 m3/s at 90 s, with Q_MIN_SKIP 0.5 and maps
// every 20 s of solved time: the passes at 40 to 80 s solve nothing, count no step, add no
// solved time and let no water in. The map due after 40 s of solved time, which falls on the
// skipped pass at 40 s, is written by the next solved one (at 90 s); the next follows 20
// solved seconds later, and the last pass writes its own.
TEST_F(RunLevelTest, StepsSkippedAtLowInflowKeepTheOutputTimes) {
  flowcase::Channel c;
  c.nx = 10;
  c.ny = 2;
  c.triangles = false;
  c.slope = 0.001;
  c.inlet = c.exit = true;
  c.hydrograph = {{0, 1.0}, {30, 1.0}, {40, 0.5}, {50, 0.2}, {70, 0.2}, {80, 0.5}, {90, 1.0}, {1e5, 1.0}};
  c.initial = -0.5;
  c.exit_level = c.bed(c.length(), 0.0) + 0.5;
  c.DT = 10.0;
  c.NITER = 10;
  start(c);
  run.Q_MIN_SKIP = 0.5;
  run.prt.time_int = 20.0;
  run.next_print_time = 0.0;
  run.TOTAL_SIMU_TIME = 120.0;
  run.IGRAPH = 1;
  resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7}, false);
  const double initial_water = stored_water();

  const struct {
    double TIME;
    int ITIME;
    double TIME_Actual;
    int maps;  // map files written by the end of the pass
  } passes[] = {{10, 1, 10, 0}, {20, 2, 20, 1}, {30, 3, 30, 1}, {40, 3, 30, 1},   {50, 3, 30, 1},   {60, 3, 30, 1},
                {70, 3, 30, 1}, {80, 3, 30, 1}, {90, 4, 40, 2}, {100, 5, 50, 2}, {110, 6, 60, 3}, {120, 7, 70, 4}};
  for (const auto& p : passes) {
    SCOPED_TRACE(p.TIME);
    const std::vector<double> level = field(sol::pool.rs.WSE);
    const int iterations = counted_iterations;
    const bool last = sol::time_loop_pass(counted_steps);
    EXPECT_EQ(last, p.TIME == 120);
    EXPECT_EQ(run.TIME, p.TIME);
    EXPECT_EQ(run.ITIME, p.ITIME);
    EXPECT_EQ(run.TIME_Actual, p.TIME_Actual);
    EXPECT_EQ(run.ITAPE_int[0], p.maps);
    const bool skipped = p.TIME >= 40 && p.TIME <= 80;
    EXPECT_EQ(counted_iterations == iterations, skipped);
    if (skipped) {
      EXPECT_EQ(field(sol::pool.rs.WSE), level);
    }
  }
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(std::filesystem::exists(dir / ("case_ZANC" + std::to_string(i) + ".dat")));
  EXPECT_FALSE(std::filesystem::exists(dir / "case_ZANC5.dat"));
  const struct {
    int ITIME;
    double TIME, TIME_Actual;
  } maps[] = {{2, 20, 20}, {4, 90, 40}, {6, 110, 60}, {7, 120, 70}};
  for (int i = 1; i <= 4; ++i) {
    const RestartHead head = restart_head("case_RST" + std::to_string(i) + ".dat");
    EXPECT_EQ(head.counts[5], maps[i - 1].ITIME) << i;
    EXPECT_EQ(head.times[0], maps[i - 1].TIME) << i;
    EXPECT_EQ(head.times[3], maps[i - 1].TIME_Actual) << i;
  }
  const std::vector<std::string> index = lines_of("case_TSO.dat");
  ASSERT_GE(index.size(), 4u);
  EXPECT_EQ(index[index.size() - 3],
            "     i_Index  ITIME  TIME(hr) TIME_Actual(hr) =     2         4      0.03      0.01");

  // only the solved steps let water in: 1 m3/s over 70 s
  const double in = -case_data.bd_budget[0].VOL, out = case_data.bd_budget[1].VOL;
  EXPECT_NEAR(in, 70.0, 1e-9);
  EXPECT_NEAR(initial_water + in - out, stored_water(), 1e-9 * initial_water);
}

// Two hours of still water in 0.2 s steps with a map every 0.01 h: 36,000 steps and 200 maps,
// the last written by the last step at 2.00 h, none past it.
TEST_F(RunLevelTest, TheLastStepAndMapFallOnTheEndTime) {
  flowcase::Channel c;
  c.nx = 2;
  c.ny = 1;
  c.triangles = false;
  c.initial = 1.0;
  c.DT = 0.2;
  c.NITER = 2;
  start(c);
  run.prt.time_int = 36.0;
  run.next_print_time = 0.0;
  run.TOTAL_SIMU_TIME = 7200.0;
  run.IGRAPH = 1;
  resultstest::set_output_table({1, 2, 3, 4, 5, 6, 7}, false);
  while (!march_ends() && !sol::time_loop_pass(counted_steps) && run.ITIME < 40000) {
  }
  if (march_ended) return;
  EXPECT_EQ(run.ITIME, 36000);
  EXPECT_EQ(run.TIME, 7200.0);
  EXPECT_EQ(run.ITAPE_int[0], 200);
  EXPECT_TRUE(std::filesystem::exists(dir / "case_ZANC200.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "case_ZANC201.dat"));
  EXPECT_EQ(restart_head("case_RST200.dat").times[0], 7200.0);
}

// ---- withdrawals ----

// A closed basin 200 m by 10 m of triangles, its water at rest at 1 m over a bed falling 1 in
// 1000 (1 to 1.2 m deep), whose inlet at x = 0 follows `hydrograph`, in 2 s steps at the
// default three outer iterations.
flowcase::Channel basin(std::vector<std::array<double, 2>> hydrograph) {
  flowcase::Channel c;
  c.slope = 0.001;
  c.inlet = true;
  c.hydrograph = std::move(hydrograph);
  c.initial = 1.0;
  c.DT = 2.0;
  c.NITER = 3;
  return c;
}

// The series at time t, linear between its points.
double series_at(const std::vector<std::array<double, 2>>& s, double t) {
  for (std::size_t k = 1; k < s.size(); ++k)
    if (t <= s[k][0]) return s[k - 1][1] + (s[k][1] - s[k - 1][1]) * (t - s[k - 1][0]) / (s[k][0] - s[k - 1][0]);
  return s.back()[1];
}

// An inlet whose series turns negative takes out what it asks, step by step its value at the
// step's time over the step: the water booked out through the inlet and the water the basin
// loses both equal it, and the run's books count it as water out.
TEST_F(RunLevelTest, ANegativeInletDischargeIsWithdrawnInFull) {
  const std::vector<std::array<double, 2>> series = {{0, 2.0}, {100, -3.0}, {200, -1.0}, {1e5, -1.0}};
  start(basin(series));
  const double initial_water = stored_water();
  double asked = 0.0;  // the water the series asks into the basin
  for (int k = 1; k <= 150; ++k) {
    march(1);
    asked += series_at(series, run.TIME) * run.DT;
  }
  const double booked_in = -case_data.bd_budget[0].VOL;
  EXPECT_NEAR(booked_in, asked, 1e-9 * std::abs(asked));
  EXPECT_LT(asked, -300.0);  // more withdrawn than let in
  EXPECT_NEAR(stored_water() - initial_water, asked, 1e-9 * initial_water);
  const double out = run.ITAPE_real[sol::tape_out_volume], in = run.ITAPE_real[sol::tape_in_volume];
  EXPECT_NEAR(in - out, asked, 1e-9 * std::abs(asked));
  EXPECT_GT(out, 350.0);
}

// A withdrawal that asks more than the inlet's cells hold over a step, or from a basin whose
// water lies below its bed, stops the run naming the boundary and the time.
TEST_F(RunLevelTest, AWithdrawalTheInletCellsCannotHoldStopsTheRun) {
  start(basin({{0, -1.0}, {20, -1.0}, {22, -400.0}, {1e5, -400.0}}));
  march(10);
  const zan::Stop stop = testsupport::stop_of([] { sol::time_loop_pass(counted_steps); });
  const std::string shown = stop.what();
  EXPECT_NE(shown.find("discharge boundary 1 (boundary id 1) cannot withdraw 400 m3/s at TIME = 0.00611111 h: the "
                       "step of 2 s takes out 800 m3 and its cells hold "),
            std::string::npos)
      << shown;
  EXPECT_EQ(stop.code, 1);

  SetUp();
  flowcase::Channel dry = basin({{0, -1.0}, {1e5, -1.0}});
  dry.bump = [](double, double) { return 2.0; };  // the bed 2 m up, above the water
  start(dry);
  const std::string dry_shown = testsupport::stop_of([] { sol::time_loop_pass(counted_steps); }).what();
  EXPECT_NE(dry_shown.find("cannot withdraw 1 m3/s at TIME = 0.000555556 h: "), std::string::npos) << dry_shown;
}

// The state the restart file of a pass should hold, taken right after the pass.
struct PassState {
  int ITIME = 0;
  std::vector<double> times, volumes;
  double water = 0, water_before = 0, booked = 0;  // sums of the cells; inflow less outflow so far
};

// Water let into a shallow channel and out at its end, maps every 15 s of 5 s steps: the
// restart files of the passes at 15 and 30 s hold the run's clock (the next output time
// among it) and the volumes of its mass balance, which are the water on the cells now, a
// pass ago and at the start, and differ by what crossed the boundaries.
TEST_F(RunLevelTest, RestartFileHoldsTheRunsTimesAndVolumes) {
  flowcase::Channel c;
  c.nx = 12;
  c.ny = 2;
  c.triangles = true;
  c.slope = 0.002;
  c.Q = 1.5;
  c.inlet = c.exit = true;
  c.initial = -0.4;
  c.exit_level = c.bed(c.length(), 0.0) + 0.4;
  c.DT = 5.0;
  c.NITER = 10;
  start(c);
  run.prt.time_int = 15.0;
  run.next_print_time = 0.0;
  const double initial_water = stored_water();

  std::vector<PassState> written;
  for (int k = 1; k <= 7; ++k) {
    const double before = stored_water();
    ASSERT_FALSE(sol::time_loop_pass(counted_steps));
    if (run.IOUT == 0) continue;
    PassState s;
    s.ITIME = run.ITIME;
    s.times = {run.TIME, run.DT, run.next_print_time, run.TIME_Actual, run.RES_REF_H};
    s.volumes = {run.vol_total, run.vol_chan, run.vol_total_prev, run.vol_chan_prev, run.vol_init, run.vol_chan_init};
    s.water = stored_water();
    s.water_before = before;
    s.booked = -case_data.bd_budget[0].VOL - case_data.bd_budget[1].VOL;
    written.push_back(s);
  }
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(run.ITAPE_int[0], 2);
  const std::vector<double> times[] = {{15, 5, 30, 15}, {30, 5, 45, 30}};
  for (std::size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const PassState& s = written[i];
    const RestartHead head = restart_head("case_RST" + std::to_string(i + 1) + ".dat");
    EXPECT_EQ(head.counts, (std::vector<int>{run.NCELL, run.NVERT, run.NFACE, run.NCLVT, run.NCLFC, s.ITIME}));
    EXPECT_EQ(head.times, s.times);
    EXPECT_EQ(std::vector<double>(head.times.begin(), head.times.begin() + 4), times[i]);
    EXPECT_GT(head.times[4], 0.0);  // the pass's reference of the level residual
    EXPECT_EQ(head.volumes, s.volumes);
    const double tol = 1e-12 * s.water;
    EXPECT_NEAR(head.volumes[0], s.water, tol);
    EXPECT_NEAR(head.volumes[2], s.water_before, tol);
    EXPECT_NEAR(head.volumes[4], initial_water, tol);
    EXPECT_EQ(head.volumes[1] + head.volumes[3] + head.volumes[5], 0.0);  // no channel network
    EXPECT_NEAR(head.volumes[4] + s.booked, head.volumes[0], 1e-9 * s.water);
    EXPECT_GT(head.volumes[0], head.volumes[4] + 1.0);  // the channel fills
  }
}

}  // namespace run_level
