// The routing step of the channel network on networks written as files: one river of 21
// trapezoids (bottom 2 m, side slopes 1, 1.5 m high, n 0.03) 50 m apart on a bed slope of
// 0.001, fed 1 m3/s upstream and closed downstream by a rating curve of the normal-flow law
// (stages +0, 0.25, ... above the last bed); filled from dry to the normal depth 0.627329 m by
// both momentum forms, water kept step by step and over a flood hydrograph that travels at
// the kinematic celerity; the boundaries by themselves and their refusals; two rivers joining
// a third; sections that dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "solver/input/spline.hpp"
#include "solver/watershed/network/channel_routing.hpp"
#include "solver/watershed/network/xc_properties.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace routing_tests {

using sol::zan1d;

constexpr double normal_depth = 0.627329;  // of 1 m3/s in the trapezoid at slope 0.001
constexpr double slope = 0.001, spacing = 50.0;
constexpr int sections = 21;

// The rating curve of the normal-flow law above a bed `bed`: BCR lines (discharge, stage).
std::string normal_rating(double bed) {
  const double stage[] = {0, 0.25, 0.5, 0.75, 1, 1.5};
  const double flow[] = {0, 0.208008, 0.674324, 1.370391, 2.302557, 4.930588};
  std::ostringstream s;
  s.precision(12);
  for (int k = 0; k < 6; ++k) s << "BCR " << flow[k] << ' ' << bed + stage[k] << '\n';
  return s.str();
}

// A river of `count` trapezoids from (x0, y) along x, its first bed `top`; its junction lists.
std::string river(int r, const std::string& ujn, const std::string& djn, double x0, double y, double top, int count) {
  std::ostringstream s;
  s.precision(12);
  s << "RIV " << r << "\nUJN " << ujn << "\nDJN " << djn << '\n';
  for (int k = 0; k < count; ++k)
    s << "XST " << x0 + spacing * k << ' ' << y << " 0\nXSG " << top - slope * spacing * k << " 2 1.5 1 0.03\n";
  return s.str();
}

std::string control(const std::string& solver, const std::string& boundaries) {
  return "single river\n" + solver + "\nNOSEDIMENT\nMANNING\n20\nDRY\ngeo.dat 1\n" + boundaries;
}

// Upstream a flow series (`series`: BCF lines), downstream the normal-flow rating curve.
std::string single_control(const std::string& solver, const std::string& series = "BCF 0 1\n") {
  return control(solver, "BCT 0 0 2 1\n" + series + "BCT 1000 0 3 1\n" + normal_rating(10.0 - slope * 1000.0));
}

// Discharge of the normal-flow law at depth y, and its area.
double normal_flow(double y) {
  const double A = y * (2.0 + y), P = 2.0 + 2.0 * y * std::sqrt(2.0);
  return A * std::pow(A / P, 2.0 / 3.0) * std::sqrt(slope) / 0.03;
}

struct RoutingTest : nettest::NetworkTest {
  double time = 0.0;

  bool read_single(const std::string& solver, const std::string& series = "BCF 0 1\n") {
    return read_files(single_control(solver, series), river(1, "0", "0", 0.0, 0.0, 10.0, sections), sections);
  }
  sol::XcVar& var(int k) { return zan1d.var(k); }
  const sol::Xc& sec(int k) { return zan1d.sec(k); }
  double depth(int k) { return var(k).z - sec(k).z_tab[0]; }
  // Sub-steps of dt up to `until`, the series read at each step's start.
  void route_until(double until, double dt = 20.0) {
    while (time < until - 1e-9) {
      sol::channel_routing(zan1d, time, dt);
      time += dt;
    }
  }
  double aa(int i, int j) {
    return zan1d.aa_array[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * zan1d.n_xc];
  }
  // The rating curve's discharge at stage z.
  double rating(double z) {
    const sol::RatingCurve& c = zan1d.rating_curve[0];
    return sol::interp_table(c.stage, c.flow, z);
  }
};

// From a dry start the upstream half settles at the normal depth and every section passes
// the 1 m3/s that enters, by both momentum forms.
TEST_F(RoutingTest, SteadyUniformFlowFromDry) {
  for (const char* solver : {"DIFUSSIVE", "DYNAMIC"}) {
    SCOPED_TRACE(solver);
    zan1d = {};
    time = 0.0;
    ASSERT_TRUE(read_single(solver)) << stop_message;
    EXPECT_EQ(zan1d.chan_theta, 1.0);  // fully implicit: a weight of 0 leaves junction rows empty
    for (int k = 1; k <= sections; ++k) ASSERT_TRUE(var(k).dry);
    route_until(8 * 3600.0);
    for (int k = 1; k <= sections; ++k) {
      EXPECT_FALSE(var(k).dry) << k;
      EXPECT_NEAR(var(k).q, 1.0, 1e-6) << k;
    }
    for (int k = 1; k <= 11; ++k) EXPECT_NEAR(depth(k), normal_depth, 0.01 * normal_depth) << k;
    EXPECT_NEAR(normal_flow(normal_depth), 1.0, 1e-5);
  }
}

// Step by step the water the sections hold changes by what the series brings in, the rating
// curve lets out ((q + Q(z)) / 2 of the last section before the step) and the lateral
// inflows; a flood from 1 to 3 and back to 1 m3/s over an hour is kept whole and its peak
// reaches the outlet after L / c, c = dQ/dA of the normal-flow law at the peak.
TEST_F(RoutingTest, MassOfEveryStepAndAFloodWave) {
  for (const char* solver : {"DIFUSSIVE", "DYNAMIC"}) {
    SCOPED_TRACE(solver);
    zan1d = {};
    time = 0.0;
    const double t0 = 6 * 3600.0;
    std::ostringstream series;
    series << "BCF 0 1\nBCF " << t0 << " 1\nBCF " << t0 + 1800 << " 3\nBCF " << t0 + 3600 << " 1\n";
    ASSERT_TRUE(read_single(solver, series.str())) << stop_message;
    route_until(t0, 20.0);
    for (int k = 1; k <= sections; ++k) ASSERT_FALSE(var(k).dry);
    // lateral inflows on two sections
    var(5).ql = 0.05;
    var(12).ql = 0.02;
    const double dt = 10.0;
    double in = 0.0, out = 0.0, worst = 0.0;
    double peak_mid = 0.0, t_mid = 0.0, peak_end = 0.0, t_end = 0.0;
    const double start = sol::network_storage(zan1d);
    while (time < t0 + 3 * 3600.0) {
      const double before = sol::network_storage(zan1d);
      const sol::FlowSeries& f = zan1d.bc_flow[0];
      const double q_in = sol::interp_table(f.time, f.flow, time) + 0.07;
      const double q_out = (var(sections).q + rating(var(sections).z)) / 2.0;
      sol::channel_routing(zan1d, time, dt);
      time += dt;
      const double change = sol::network_storage(zan1d) - before;
      worst = std::max(worst, std::abs(change - dt * (q_in - q_out)) / before);
      EXPECT_NEAR(zan1d.q_boundary_out, q_out - (q_in - 0.07), 1e-9);
      in += dt * q_in;
      out += dt * q_out;
      for (int k = 1; k <= sections; ++k) ASSERT_FALSE(var(k).dry) << k;
      if (var(11).q > peak_mid) {
        peak_mid = var(11).q;
        t_mid = time;
      }
      if (var(sections).q > peak_end) {
        peak_end = var(sections).q;
        t_end = time;
      }
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_NEAR(sol::network_storage(zan1d) - start, in - out, 1e-9 * (in - out + start));
    // the kinematic celerity dQ/dA at the mean of the two peaks, over the lower 500 m (near
    // the inlet the peak runs ahead of it, drawn forward by the wave's diffusion)
    const double q = (peak_mid + peak_end) / 2.0;
    double y = 1.0;
    for (int it = 0; it < 50; ++it) y -= (normal_flow(y) - q) / ((normal_flow(y + 1e-6) - normal_flow(y - 1e-6)) / 2e-6);
    const double e = 1e-5;
    const double c = (normal_flow(y + e) - normal_flow(y - e)) / ((y + e) * (2 + y + e) - (y - e) * (2 + y - e));
    const double travel = 500.0 / c;
    EXPECT_GT(peak_end, 2.0);
    EXPECT_LT(peak_end, peak_mid);
    EXPECT_NEAR(t_end - t_mid, travel, 0.1 * travel) << "peaks " << peak_mid << " " << peak_end << " c " << c;
  }
}

}  // namespace routing_tests
