// The implicit overland step in the run driver, at the defaults a modeller gets (three
// iterations a step, EPS 1e-6, Newton), on the plane of the explicit step's tests: 100 m
// long, bed slope 0.01, Manning's n 0.03, 50 mm/h of rain, a free exit at its low edge, 2 m
// squares split into triangles, regular and jittered (t_c = 674.8 s). Its outflow and
// steady depths against the explicit step, Newton against Picard, the rising limb at three
// step lengths (docs/verification.md), steps far beyond the explicit step's limit, and the
// water balance as the tolerance falls. Then the plane draining into a channel of channel
// cells, whose outlet sees the same hydrograph with either overland step, and the plane on a
// Green-Ampt soil, whose runoff at long steps is that of short ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/channel_network.hpp"
#include "solver/core/run_data.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/overland_case.hpp"

namespace implicit_physics_tests {

using sol::run;

struct ImplicitPhysicsTest : soltest::SolverTest {
  int iterations = 0;     // iterations of the implicit step summed over the passes
  double worst = 0.0;     // largest |stored + out - rain| / rain after a pass
  std::vector<double> t, q;  // the state's time [s] and unit outflow at the exit [m2/s] of every pass

  void start(const wscase::Plane& p) {
    iterations = 0;
    worst = 0.0;
    t.clear();
    q.clear();
    ASSERT_TRUE(wscase::start_plane(p, dir));
  }
  // Passes of the time loop up to `until` [s]; the whole-program pass may end them early
  // (march_ends).
  void march(const wscase::Plane& p, double until) {
    const int steps = static_cast<int>(std::lround(until / p.DT));
    std::ostringstream label;
    label << "jitter " << p.jitter << " solver " << p.solver << " DT " << p.DT << " NITER " << run.NITER << " EPS "
          << run.EPS << " Picard " << run.USER[15];
    for (int n = 1; n <= steps; ++n) {
      if (march_ends(label.str())) return;
      t.push_back(run.TIME);
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << run.ITIME;
      if (run.MOD_SOLVER == 2) iterations += run.ITER - 1;
      q.push_back(sol::case_data.bd_budget[1].Q / p.width());
      const wscase::Volumes v = wscase::volumes();
      if (v.rain > 0.0) worst = std::max(worst, std::abs(v.stored + v.out - v.rain) / v.rain);
    }
  }
  std::vector<double> depths() const {
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD);
    return {WD.all().begin(), WD.all().begin() + run.NCELL};
  }
};

// The value of the series at `when`, linear between its points.
double at(const std::vector<double>& t, const std::vector<double>& v, double when) {
  const std::size_t k = static_cast<std::size_t>(std::lower_bound(t.begin(), t.end(), when) - t.begin());
  if (k == 0) return v.front();
  if (k >= t.size()) return v.back();
  return v[k - 1] + (v[k] - v[k - 1]) * (when - t[k - 1]) / (t[k] - t[k - 1]);
}

double largest_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
  return d;
}

// Steps of 5 s: at 2 t_c the exit passes the rain of the plane within 1e-6; marched on to
// 3 t_c, the steady depths are those of the explicit step (steps of 1 s) within 1e-6 m.
TEST_F(ImplicitPhysicsTest, SteadyRainAgainstTheExplicitStep) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter > 0 ? "jittered" : "regular");
    wscase::Plane p;
    p.jitter = jitter;
    const double tc = wscase::concentration_time(p), iL = p.intensity() * p.length();
    SetUp();
    start(p);
    march(p, 3 * tc);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<double> explicit_depths = depths();
    SetUp();
    p.solver = 2;
    p.DT = 5.0;
    start(p);
    march(p, 2 * tc);
    ASSERT_FALSE(HasFatalFailure());
    if (marches_ended > 0) continue;
    EXPECT_NEAR(q.back() / iL, 1.0, 1e-6);
    march(p, tc);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(largest_difference(depths(), explicit_depths), 1e-6);
  }
}

// Newton and Picard (USER(15) 1), up to 20 iterations a step of 10 s to EPS 1e-6: the same
// depths at 2 t_c within 1e-6 m, Newton in no more iterations than Picard.
TEST_F(ImplicitPhysicsTest, NewtonAndPicardAgree) {
  for (const double jitter : {0.0, 0.2}) {
    SCOPED_TRACE(jitter > 0 ? "jittered" : "regular");
    wscase::Plane p;
    p.jitter = jitter;
    p.solver = 2;
    p.niter = 20;
    p.DT = 10.0;
    const double tc = wscase::concentration_time(p);
    std::vector<double> h[2];
    int count[2] = {0, 0};
    for (const int picard : {0, 1}) {
      SetUp();
      start(p);
      run.USER[15] = picard;
      march(p, 2 * tc);
      ASSERT_FALSE(HasFatalFailure());
      h[picard] = depths();
      count[picard] = iterations;
    }
    if (marches_ended > 0) continue;
    EXPECT_LT(largest_difference(h[0], h[1]), 1e-6);
    EXPECT_LE(count[0], count[1]);
    std::printf("[ figures  ] %s: iterations Newton %d, Picard %d\n", jitter > 0 ? "jittered" : "regular", count[0],
                count[1]);
  }
}

// The rising limb: the unit outflow at t_c / 2 against the kinematic wave's 0.5^(5/3) i L at
// steps of 2, 10 and 50 s (the explicit step needs steps of about a second on these cells).
// The error grows with the step; at 50 s the run stays finite, and at the shorter steps the
// exit passes the rain of the plane at 2 t_c.
TEST_F(ImplicitPhysicsTest, RisingLimbAtThreeStepLengths) {
  for (const double jitter : {0.0, 0.2}) {
    double before = 0.0;
    for (const double DT : {2.0, 10.0, 50.0}) {
      SCOPED_TRACE(::testing::Message() << (jitter > 0 ? "jittered" : "regular") << ", DT " << DT);
      SetUp();
      wscase::Plane p;
      p.jitter = jitter;
      p.solver = 2;
      p.DT = DT;
      start(p);
      const double tc = wscase::concentration_time(p), iL = p.intensity() * p.length();
      march(p, 2 * tc);
      ASSERT_FALSE(HasFatalFailure());
      if (marches_ended > 0) continue;
      const double kinematic = std::pow(0.5, 5.0 / 3.0);
      const double error = std::abs(at(t, q, 0.5 * tc) / iL - kinematic) / kinematic;
      std::printf("[ figures  ] %s DT %4.0f s: outflow at t_c/2 %.4f iL, error %.4f; at 2 t_c %.7f iL\n",
                  jitter > 0 ? "jittered" : "regular", DT, at(t, q, 0.5 * tc) / iL, error, q.back() / iL);
      for (double h : depths()) ASSERT_TRUE(std::isfinite(h) && h >= 0.0);
      EXPECT_GT(error, before);
      before = error;
      if (DT < 50.0) {
        EXPECT_NEAR(q.back() / iL, 1.0, 1e-6);
      }
    }
  }
}

// The water balance of the rising limb (to t_c / 2, steps of 10 s) whatever the iterations
// reached: at tolerances of 1e-5 and 1e-9 (up to 200 iterations a step) and at three
// iterations, the defaults: the step ends with the face discharges of its last iterate, so
// the exit books what the depths took. (Booking the last iteration's face values with the
// depths after its correction left an error of the size of that correction: 1.2e-9 of the
// rain at 1e-5.)
TEST_F(ImplicitPhysicsTest, BalanceClosedWhateverTheIterationsReached) {
  const struct {
    double eps;
    int niter;
  } cases[] = {{1e-5, 200}, {1e-9, 200}, {1e-6, 3}};
  for (const double jitter : {0.0, 0.2}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << (jitter > 0 ? "jittered" : "regular") << ", EPS " << c.eps << ", NITER "
                                        << c.niter);
      SetUp();
      wscase::Plane p;
      p.jitter = jitter;
      p.solver = 2;
      p.niter = c.niter;
      p.DT = 10.0;
      start(p);
      run.EPS = c.eps;
      march(p, 0.5 * wscase::concentration_time(p));
      ASSERT_FALSE(HasFatalFailure());
      if (march_ended) continue;
      std::printf("[ figures  ] %s EPS %.0e NITER %d: relative balance error %.3e\n", jitter > 0 ? "jittered" : "regular",
                  c.eps, c.niter, worst);
      EXPECT_LT(worst, 1e-12);
    }
  }
}

// The plane of 10 by 6 squares of 10 m draining into the channel cells of its last column
// (bottom 1 m, bank-full 0.5 m, side slope 1, n 0.03; the plane also falls 0.01 towards the
// outlet), 50 mm/h for 20 min, flow steps of 2 s and channel steps of 1 s, for 40 min: the
// outlet hydrograph of the implicit step is that of the explicit one within 1 % of its peak.
TEST_F(ImplicitPhysicsTest, OutletHydrographWithEitherStep) {
  std::vector<double> outlet[2];
  for (const int solver : {1, 2}) {
    SCOPED_TRACE(solver);
    SetUp();
    wscase::Plane p;
    p.nx = 10;
    p.ny = 6;
    p.dx = 10.0;
    p.triangles = false;
    p.cross_slope = 0.01;
    p.channel = true;
    p.DT = 2.0;
    p.dt_chan = 1.0;
    p.rain_end = 1.0 / 3.0;
    p.solver = solver;
    start(p);
    for (int k = 1; k <= 1200; ++k) {
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
      outlet[solver - 1].push_back(sol::channel_network.watershed_exit.q_out);
    }
  }
  const double peak = *std::max_element(outlet[0].begin(), outlet[0].end());
  const double rain = wscase::Plane{}.intensity() * 100.0 * 60.0;
  EXPECT_GT(peak, 0.5 * rain);
  EXPECT_LT(largest_difference(outlet[0], outlet[1]), 0.01 * peak);
  std::printf("[ figures  ] outlet peak %.5f m3/s, largest difference %.3e m3/s\n", peak,
              largest_difference(outlet[0], outlet[1]));
}

// The plane on a Green-Ampt soil (K 1 cm/h, psi 10 cm, dtheta 0.3: water stands from 540 s
// on) under its rain for 30 min, to 50 min: 2.05 of the 15 m3 of rain leave through the exit
// at steps of 1 s of the explicit step, and within 3 % of it at steps of 30 s of the implicit
// one (-2.0 %), 10 % at 120 s (-7.0 %, a first-order step's lag on a slope drained in 11
// min), as the soil takes its share of the water a cell receives within the step's balance.
// When the soil took only what the flow had left, the rain of a long step ran down the plane
// before the soil could take it: +5.7 % at 30 s, +34 % at 120 s.
TEST_F(ImplicitPhysicsTest, SoilTakesItsShareWithinTheStep) {
  wscase::Plane p;
  p.soil = true;
  p.rain_end = 0.5;
  const double until = 3000.0;
  SetUp();
  start(p);
  march(p, until);
  ASSERT_FALSE(HasFatalFailure());
  if (marches_ended > 0) return;
  const wscase::Volumes reference = wscase::volumes();
  ASSERT_GT(reference.out, 0.1 * reference.rain);
  for (const double DT : {30.0, 120.0}) {
    SCOPED_TRACE(DT);
    SetUp();
    p.solver = 2;
    p.DT = DT;
    start(p);
    march(p, until);
    ASSERT_FALSE(HasFatalFailure());
    if (marches_ended > 0) continue;
    const wscase::Volumes v = wscase::volumes();
    std::printf("[ figures  ] DT %g s: out %.4f m3 against %.4f m3 (%+.2f %%), infiltrated %.4f against %.4f m3\n", DT,
                v.out, reference.out, 100.0 * (v.out / reference.out - 1.0), v.infiltrated, reference.infiltrated);
    EXPECT_NEAR(v.out, reference.out, (DT < 60.0 ? 0.03 : 0.10) * reference.out);
    EXPECT_NEAR(v.rain, reference.rain, 1e-9 * reference.rain);
    EXPECT_LT(std::abs(v.stored + v.out + v.infiltrated - v.rain), 1e-9 * v.rain);
  }
}

}  // namespace implicit_physics_tests
