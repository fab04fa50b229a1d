// The explicit overland step in the run driver, at the defaults a modeller gets. A plane
// 100 m long with a bed slope of 0.01 and Manning's n 0.03 under 50 mm/h of rain, a free exit
// at its low edge and walls elsewhere, on 2 m squares split into triangles, regular and
// jittered: its outflow against the kinematic wave (time of concentration
// t_c = (n L / (sqrt(S) i^(2/3)))^(3/5) = 674.8 s; before t_c the unit outflow at the exit is
// alpha (i t)^(5/3) with alpha = sqrt(S) / n, so 0.5^(5/3) i L = 0.3150 i L at t_c / 2; after
// it the whole rain i L), its water kept at every step, and its depths against the kinematic
// wave at three cell sizes. Still water on a flat bed; rain on one closed cell with its
// interception store and a Green-Ampt soil against the ponding time of the soil; an inlet.
// The stops of a run that has gone wrong: a depth that is no number or beyond what the case
// holds (a start high above the lowest bed within it), the verdict on the run's water at its
// end, and on the plane made coarse a step past the explicit step's limit, whose depths
// swing, named a step that holds; turns that are not in a row do not add up, and rain that
// comes and goes every step does not stop it, within the stable step or past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/core/run_data.hpp"
#include "solver/run/physical_bounds.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace {

using runtest::flow_steps;
using sol::run;

struct OverlandPhysicsTest : soltest::SolverTest {
  void start(const wscase::Plane& p) { ASSERT_TRUE(wscase::start_plane(p, dir)); }
  void pass() { ASSERT_FALSE(sol::time_loop_pass(flow_steps)) << "pass " << run.ITIME; }
};

// What a march of the plane gives: the unit outflow at the exit of every step with the time
// of the state it was formed from (the start of the step), and the largest water-balance
// error of a step relative to the rain so far.
struct PlaneRun {
  std::vector<double> t, q;  // [s], [m2/s]
  double worst_balance = 0.0;
  double depth_error = 0.0;  // area-weighted mean |h - h_kinematic| at t_c / 2 [m]
};

// h of the kinematic wave at x and t before t_c: i t, or the steady profile (i x / alpha)^(3/5)
// where the wave from the top of the plane has passed.
double kinematic_depth(const wscase::Plane& p, double x, double t) {
  const double alpha = std::sqrt(p.slope) / p.manning;
  return std::min(p.intensity() * t, std::pow(p.intensity() * x / alpha, 0.6));
}

double depth_error(const wscase::Plane& p, double t) {
  const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL),
                                    X = sol::real_view(sol::pool.rs.CELL_X);
  double e = 0, a = 0;
  for (int c = 1; c <= run.NCELL; ++c) {
    e += std::abs(WD(c) - kinematic_depth(p, X(c), t)) * VOL(c);
    a += VOL(c);
  }
  return e / a;
}

// The value of the series at t, linear between its points.
double at(const std::vector<double>& t, const std::vector<double>& v, double when) {
  const std::size_t k = static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), when) - t.begin());
  if (k == 0) return v.front();
  if (k >= t.size()) return v.back();
  return v[k - 1] + (v[k] - v[k - 1]) * (when - t[k - 1]) / (t[k] - t[k - 1]);
}

TEST(OverlandPlane, TimeOfConcentration) {
  EXPECT_NEAR(wscase::concentration_time(wscase::Plane{}), 674.8, 0.05);
}

// Marches the plane to `until` [s]; the depth error taken at the step ending at t_c / 2.
void march_plane(OverlandPhysicsTest& test, const wscase::Plane& p, double until, PlaneRun& out) {
  const double tc = wscase::concentration_time(p);
  const int half = static_cast<int>(std::lround(0.5 * tc / p.DT));
  const int steps = static_cast<int>(std::lround(until / p.DT));
  for (int n = 1; n <= steps; ++n) {
    const double t_state = run.TIME;
    test.pass();
    if (::testing::Test::HasFatalFailure()) return;
    out.t.push_back(t_state);
    out.q.push_back(sol::case_data.bd_budget[1].Q / p.width());
    const wscase::Volumes v = wscase::volumes();
    out.worst_balance = std::max(out.worst_balance, std::abs(v.stored + v.out - v.rain) / v.rain);
    if (n == half) out.depth_error = depth_error(p, run.TIME);
  }
}

TEST_F(OverlandPhysicsTest, PlaneUnderSteadyRain) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter > 0 ? "jittered" : "regular");
    SetUp();
    wscase::Plane p;
    p.jitter = jitter;
    start(p);
    const double tc = wscase::concentration_time(p), iL = p.intensity() * p.length();
    PlaneRun r;
    march_plane(*this, p, 2 * tc, r);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(r.worst_balance, 1e-12);
    EXPECT_NEAR(at(r.t, r.q, 0.5 * tc) / iL, std::pow(0.5, 5.0 / 3.0), 0.01 * std::pow(0.5, 5.0 / 3.0));
    const std::size_t k95 =
        static_cast<std::size_t>(std::find_if(r.q.begin(), r.q.end(), [&](double q) { return q >= 0.95 * iL; }) -
                                 r.q.begin());
    ASSERT_LT(k95, r.q.size());
    EXPECT_NEAR(r.t[k95] / tc, 1.0, 0.05);
    EXPECT_NEAR(r.q.back() / iL, 1.0, 1e-6);
  }
}

// Depths at t_c / 2 against the kinematic wave at cell sizes of 4 m and 2 m, regular and
// jittered: the error falls with the cell size (the study of docs/verification.md adds 1 m).
TEST_F(OverlandPhysicsTest, PlaneDepthsConvergeToTheKinematicWave) {
  for (const double jitter : {0.0, 0.2}) {
    double coarse = 0.0;
    for (const double dx : {4.0, 2.0}) {
      SCOPED_TRACE(::testing::Message() << (jitter > 0 ? "jittered" : "regular") << ", dx " << dx);
      SetUp();
      wscase::Plane p;
      p.jitter = jitter;
      p.dx = dx;
      p.nx = static_cast<int>(100.0 / dx);
      p.ny = 2;
      start(p);
      PlaneRun r;
      march_plane(*this, p, 0.5 * wscase::concentration_time(p) + p.DT, r);
      ASSERT_FALSE(HasFatalFailure());
      if (coarse > 0.0) {
        EXPECT_LT(r.depth_error, 0.8 * coarse);
      }
      coarse = r.depth_error;
    }
  }
}

// Still water on a flat bed, no rain, stays: 0.1 m deep on squares (whose faces have no
// cross part), and as a sheet of 0.3 mm on jittered triangles. On a level surface the face
// conveyance is the largest it gets, 1e4 / n, and a level difference spreads with the
// diffusivity 1e4 h^(5/3) / n: the explicit step stays stable where DT is below about
// dx^2 n / (4e4 h^(5/3)), 1 s for a sheet of 0.3 mm on 2 m cells, not for a pond of 0.1 m.
TEST_F(OverlandPhysicsTest, StillWaterOnAFlatBedStays) {
  const struct {
    bool triangles;
    double jitter, depth;
  } rows[] = {{false, 0.0, 0.1}, {true, 0.2, 3e-4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.depth);
    SetUp();
    wscase::Plane p;
    p.slope = 0.0;
    p.rain = 0.0;
    p.exit = false;
    p.triangles = r.triangles;
    p.jitter = r.jitter;
    p.nx = 10;
    p.depth = r.depth;
    start(p);
    for (int n = 0; n < 100; ++n) pass();
    for (double h : sol::rslice(sol::pool.rs.WD)) EXPECT_NEAR(h, r.depth, 1e-15);
  }
}

// One closed square of 2 m under 50 mm/h with 1 mm of interception over a soil of K 1 cm/h,
// psi 10 cm, dtheta 0.3: the store is full after 72 s, then the soil takes all the rain until
// its capacity falls to the rain, at F_p = psi dtheta K / (i - K) = 7.5 mm, 540 s later: water
// stands from 612 s on (within 3 %: the explicit step ponds later, 622 s at steps of 1 s and
// 630 s at steps of 10 s). Every step keeps the rain: what fell is the interception, the
// infiltration and the depth.
TEST_F(OverlandPhysicsTest, RainExcessOnOneCell) {
  for (const double DT : {1.0, 10.0}) {
    SCOPED_TRACE(DT);
    SetUp();
    wscase::Plane p;
    p.nx = p.ny = 1;
    p.triangles = false;
    p.exit = false;
    p.soil = true;
    p.intercept = 1e-3;
    p.DT = DT;
    start(p);
    const sol::RealSlices& rs = sol::pool.rs;
    double ponded = -1.0;
    for (int n = 1; n <= static_cast<int>(800 / DT); ++n) {
      pass();
      const double fell = p.intensity() * run.TIME;
      const double intercepted = p.intercept - sol::real_view(rs.CELL_INTERCEPT)(1);
      const double F = sol::real_view(rs.CELL_INFIL_DEP)(1), h = sol::real_view(rs.WD)(1);
      EXPECT_NEAR(intercepted + F + h, fell, 1e-12 * fell) << "step " << n;
      EXPECT_NEAR(sol::real_view(rs.CELL_TOTRAIN_DEP)(1), F + h, 1e-12 * fell) << "step " << n;
      if (ponded < 0.0 && h > 1e-12) ponded = run.TIME;
    }
    EXPECT_NEAR(ponded, 612.0, 0.03 * 612.0);
  }
}

// An inlet of 0.002 m3/s over the upper edge of the plane (V-Dis 1), no rain: from a dry
// bed the whole discharge enters at every step, and what the plane holds is what entered
// less what left through its exit.
TEST_F(OverlandPhysicsTest, InletDischargeEntersWhole) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter);
    SetUp();
    wscase::Plane p;
    p.nx = 10;
    p.rain = 0.0;
    p.jitter = jitter;
    p.inlet = 0.002;
    start(p);
    double out = 0.0;
    for (int n = 1; n <= 300; ++n) {
      pass();
      const double in = p.inlet * run.TIME;
      EXPECT_NEAR(-sol::case_data.bd_budget[2].VOL, in, 1e-12 * in) << "step " << n;
      out = sol::case_data.bd_budget[1].VOL;
      EXPECT_NEAR(wscase::volumes().stored + out, in, 1e-12 * in) << "step " << n;
    }
    EXPECT_GT(out, 0.0);  // the water reached the exit
  }
}

// A depth that is not a number stops the run as diverged, naming a cell.
TEST_F(OverlandPhysicsTest, ADepthThatIsNoNumberStopsTheRun) {
  wscase::Plane p;
  p.nx = 5;
  start(p);
  pass();
  sol::real_view(sol::pool.rs.WD)(3) = std::nan("");
  EXPECT_FALSE(runs([&] { sol::time_loop_pass(flow_steps); }));
  EXPECT_NE(screen.str().find("holds a depth that is not a number."), std::string::npos) << screen.str();
}

// One closed square of 2 m on its own, no water moving: a depth far beyond what the case
// can hold stops the run as diverged, with either overland step: a depth made absurd during
// the run, and the depth of a rain that no storm gives (1e300 mm/h, a case edited past the
// readers), which counts at no more than 2,500 mm/h in the water the case allows. Twenty
// metres of rain at 2,000 mm/h, a storm no gauge has seen but rain all the same, go on.
TEST_F(OverlandPhysicsTest, ADepthBeyondWhatTheCaseHoldsStopsTheRun) {
  const struct {
    const char* what;
    int solver;
    double rain, DT, depth;  // [mm/h], [s], a depth [m] put into the cell before the last pass (0: none)
    int passes;
    const char* stop;  // "" when the run goes on
  } rows[] = {
      {"an absurd depth", 1, 0.0, 1.0, 1e7, 2,
       "Cell 1 holds water 1.000E+07 m deep, more than 1.000E+01 m (ten times the deepest water the case allows)."},
      {"an absurd depth, implicit", 2, 0.0, 1.0, 1e7, 2, "Cell 1 holds water 1.000E+07 m deep"},
      {"1e300 mm/h", 1, 1e300, 1.0, 0.0, 1, "Cell 1 holds water 2.778E+293 m deep"},
      {"1e300 mm/h, implicit", 2, 1e300, 1.0, 0.0, 1, "Cell 1 holds water 2.778E+293 m deep"},
      {"2,000 mm/h for ten hours", 1, 2000.0, 3600.0, 0.0, 10, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    wscase::Plane p;
    p.nx = p.ny = 1;
    p.triangles = false;
    p.exit = false;
    p.slope = 0.0;
    p.solver = r.solver;
    p.rain = r.rain;
    p.DT = r.DT;
    start(p);
    const bool went_on = runs([&] {
      for (int n = 1; n <= r.passes; ++n) {
        if (n == r.passes && r.depth > 0.0) sol::real_view(sol::pool.rs.WD)(1) = r.depth;
        sol::time_loop_pass(flow_steps);
      }
    });
    if (*r.stop == 0) {
      EXPECT_TRUE(went_on) << stop_message;
      EXPECT_NEAR(sol::real_view(sol::pool.rs.WD)(1), 20.0, 1e-9);
      continue;
    }
    EXPECT_FALSE(went_on);
    EXPECT_NE(stop_message.find("Solution Diverged at ITIME="), std::string::npos) << stop_message;
    EXPECT_NE(stop_message.find(r.stop), std::string::npos) << stop_message;
  }
}

// A start that holds a pool 15 m deep in one cell of a dry plateau 100 m up (twenty closed
// squares of 10 m, the pool's level 115 m): the deepest water the case allows is the pool's
// level over the lowest bed, 15 m, and the pool is within ten times it, with either overland
// step. (Read from the slot of the water surface, which holds the depth in these runs, the
// highest level was 15 m, below the lowest bed: the bound fell to ten times 1 m and the pool
// stopped the run.)
TEST_F(OverlandPhysicsTest, AStartHighAboveTheLowestBedIsWithinTheBounds) {
  for (const int solver : {1, 2}) {
    SCOPED_TRACE(solver);
    SetUp();
    wscase::Plane p;
    p.nx = 20;
    p.ny = 1;
    p.dx = 10.0;
    p.triangles = false;
    p.exit = false;
    p.slope = 0.0;
    p.bed = 100.0;
    p.rain = 0.0;
    p.solver = solver;
    start(p);
    sol::real_view(sol::pool.rs.WD)(1) = 15.0;
    // the bounds of the start, as the run driver takes them before the time loop
    sol::physical_bounds_init(sol::mesh_view(), sol::boundary_table(), sol::int_view(sol::pool.is.cell_type),
                              sol::real_view(sol::pool.rs.WD), sol::real_view(sol::pool.rs.WSE));
    EXPECT_DOUBLE_EQ(sol::physical_bounds.highest_level, 115.0);
    EXPECT_DOUBLE_EQ(sol::deepest_water(sol::boundary_table()), 15.0);
    EXPECT_TRUE(runs([] { sol::check_overland_state(); })) << stop_message;
    sol::real_view(sol::pool.rs.WD)(1) = 151.0;
    EXPECT_FALSE(runs([] { sol::check_overland_state(); }));
    EXPECT_NE(stop_message.find("Cell 1 holds water 1.510E+02 m deep, more than 1.500E+02 m"), std::string::npos)
        << stop_message;
  }
}

// The verdict at the end of a run on its water: a balance out by a thousandth of the rain or
// less (here taken from the water the cells hold after twenty steps, as a slow drift leaves
// it, each step below the sudden stop) passes; one out by more says so, with the numbers and
// the step the explicit solver holds.
TEST_F(OverlandPhysicsTest, TheRunsVerdictOnItsWater) {
  const struct {
    double share;  // of the rain taken from the cells
    bool fails;
  } rows[] = {{0.0, false}, {0.5e-3, false}, {2e-3, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.share);
    SetUp();
    wscase::Plane p;
    p.nx = 5;
    start(p);
    for (int n = 1; n <= 20; ++n) pass();
    const wscase::Volumes v = wscase::volumes();
    run.vol_total -= r.share * v.rain;  // the water the cells hold, as the run's volumes count it
    const std::string verdict = sol::watershed_balance_message();
    if (!r.fails) {
      EXPECT_EQ(verdict, "");
      continue;
    }
    EXPECT_NE(verdict.find(zan::ffmt("(A,1PE11.3,A,1PE10.3,A)", " *** ERROR: the water balance of the run is out by",
                                     r.share * v.rain, " m3, more than 0.1 % of the water that came in (", v.rain,
                                     " m3);")),
              std::string::npos)
        << verdict;
    EXPECT_NE(verdict.find("The explicit overland step is stable up to about"), std::string::npos) << verdict;
  }
}

// The plane made coarse: 5 by 2 squares of 40 m falling 0.05, n 0.015, 10.8 mm/h, so that
// i L = 6e-4 m2/s reaches the exit after about 770 s and the explicit step holds its cells
// still at steps of about 80 s.
wscase::Plane coarse_plane(bool triangles, double jitter, double DT) {
  wscase::Plane p;
  p.dx = 40.0;
  p.nx = 5;
  p.ny = 2;
  p.slope = 0.05;
  p.manning = 0.015;
  p.rain = 10.8;
  p.triangles = triangles;
  p.jitter = jitter;
  p.DT = DT;
  return p;
}

// The step the divergence stop names: the number after "stable up to about", 0 when there is none.
double named_step(const std::string& message) {
  const std::string at = "stable up to about";
  const std::size_t k = message.find(at);
  return k == std::string::npos ? 0.0 : std::stod(message.substr(k + at.size(), 11));
}

// Past its stable step the explicit step overshoots: the depths of the cells rise and fall in
// turn, and the run stops as diverged, naming the cell and the step it estimated; at 600 s
// the swings make water within two steps and the balance stops it first. Marched at the step
// named, the plane (squares, and jittered triangles) comes to its steady outflow i L with no
// swing of its exit discharge from one step to the next. (Named ten times too large, or at
// the step where the swings start to grow, the march at it stopped in its turn.)
TEST_F(OverlandPhysicsTest, AStepPastItsLimitStopsNamingAStepThatHolds) {
  const struct {
    bool triangles;
    double jitter, DT;
    const char* stop;
  } rows[] = {{false, 0.0, 150.0, "Cell 5 swings: its depth rose and fell in turn over the last 4 steps, by"},
              {true, 0.2, 100.0, "swings: its depth rose and fell in turn"},
              {false, 0.0, 600.0, "The water balance is out by"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << (r.triangles ? "triangles" : "squares") << ", DT " << r.DT);
    SetUp();
    wscase::Plane p = coarse_plane(r.triangles, r.jitter, r.DT);
    start(p);
    EXPECT_FALSE(runs([&] {
      for (int n = 1; n <= 50; ++n) sol::time_loop_pass(flow_steps);
    }));
    EXPECT_NE(stop_message.find(" *** FATAL ERROR\n     Explicit Solution Diverged at ITIME="), std::string::npos);
    EXPECT_NE(stop_message.find(r.stop), std::string::npos) << stop_message;
    const double named = named_step(stop_message);
    ASSERT_GT(named, 0.0) << stop_message;
    EXPECT_LT(named, r.DT);

    SetUp();
    p.DT = named;
    start(p);
    std::vector<double> q;
    const bool held = runs([&] {
      while (run.TIME < 3600.0) {
        sol::time_loop_pass(flow_steps);
        q.push_back(sol::case_data.bd_budget[1].Q / p.width());
      }
    });
    ASSERT_TRUE(held) << stop_message;
    EXPECT_NEAR(q.back(), p.intensity() * p.length(), 1e-6 * p.intensity() * p.length());
    for (std::size_t k = 1; k + 1 < q.size(); ++k) {
      const bool turn = (q[k] - q[k - 1]) * (q[k + 1] - q[k]) < 0.0;
      if (turn) {
        EXPECT_LT(std::abs(q[k] - 0.5 * (q[k - 1] + q[k + 1])), 1e-9 * q[k]) << "step " << k + 1;
      }
    }
  }
}

// A cell past its stable step turns when its depth change turns against the change before;
// three turns in a row stop the run, turns that are not in a row do not add up. One square
// of 40 m with its free exit under 36 mm/h at steps of 1000 s: at 1 mm the rain fills it, at
// 20 mm the exit empties it, and both depths are past the stable step. Shallow, deep,
// shallow: two turns in a row; shallow again: none, the count starts afresh; deep, shallow:
// two again. (Counted without the fresh start, the fifth step made three and stopped a sound
// run.) Deep, shallow, deep, shallow from there: three in a row.
TEST_F(OverlandPhysicsTest, TurnsNotInARowDoNotAddUp) {
  wscase::Plane p = coarse_plane(false, 0.0, 1000.0);
  p.nx = p.ny = 1;
  p.rain = 36.0;
  start(p);
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OverlandStep s = sol::overland_step_fields();
  sol::real_view(sol::pool.rs.CELL_RAIN_INT)(1) = p.intensity();
  sol::ExplicitSwings w;
  const double shallow = 0.001, deep = 0.02;
  const struct {
    double h;
    int steps;  // turns in a row after the step
  } rows[] = {{shallow, 0}, {deep, 1}, {shallow, 2}, {shallow, 0}, {deep, 1}, {shallow, 2}, {deep, 3}};
  for (std::size_t k = 0; k < std::size(rows); ++k) {
    SCOPED_TRACE(k + 1);
    s.WD(1) = rows[k].h;
    sol::overland_flux_exp(m, bt, s);
    const double limit = sol::explicit_stable_step(m, s, w);
    ASSERT_GT(limit, 0.0);
    ASSERT_LT(limit, run.DT);  // past the stable step
    ASSERT_EQ(w.change[0] > 0.0, rows[k].h == shallow) << w.change[0];
    EXPECT_EQ(w.steps, rows[k].steps);
  }
}

// Rain that stops and starts from one step to the next makes the depths rise and fall in
// turn by far more than a hundredth of them; within the stable step that is the rain's doing,
// and the run goes on.
TEST_F(OverlandPhysicsTest, RainThatComesAndGoesEveryStepDoesNotStopTheRun) {
  wscase::Plane p = coarse_plane(false, 0.0, 60.0);
  start(p);
  const double intensity = run.CONST_INTENSITY;
  const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD);
  std::vector<double> exit_cell;
  const bool went_on = runs([&] {
    for (int n = 1; n <= 60; ++n) {
      run.CONST_INTENSITY = n % 2 == 1 ? 2.0 * intensity : 0.0;
      sol::time_loop_pass(flow_steps);
      exit_cell.push_back(WD(5));
    }
  });
  EXPECT_TRUE(went_on) << stop_message;
  EXPECT_GT(run.overland_stable_dt, p.DT);
  // the depth of the exit cell swings by more than a hundredth of it every step
  for (std::size_t k = 40; k + 1 < exit_cell.size(); ++k) {
    const double d0 = exit_cell[k] - exit_cell[k - 1], d1 = exit_cell[k + 1] - exit_cell[k];
    EXPECT_LT(d0 * d1, 0.0) << k;
    EXPECT_GT(std::min(std::abs(d0), std::abs(d1)), 0.01 * exit_cell[k + 1]) << k;
  }
}

}  // namespace
