// The routing step of the channel network on networks written as files: one river of 21
// trapezoids (bottom 2 m, side slopes 1, 1.5 m high, n 0.03) 50 m apart on a bed slope of
// 0.001, fed 1 m3/s upstream and closed downstream by a rating curve of the normal-flow law
// (stages +0, 0.25, ... above the last bed); filled from dry to the normal depth 0.627329 m by
// both momentum forms, water kept step by step and over a flood hydrograph that travels at
// the kinematic celerity, and on close sections at long steps; the boundaries by themselves
// and their refusals; two rivers joining a third, with a flood on close sections, and one
// river splitting in two; sections that dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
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

// A river of `count` trapezoids h apart from (x0, y) along x, its first bed `top`; its
// junction lists.
std::string river(int r, const std::string& ujn, const std::string& djn, double x0, double y, double top, int count,
                  double h = spacing) {
  std::ostringstream s;
  s.precision(12);
  s << "RIV " << r << "\nUJN " << ujn << "\nDJN " << djn << '\n';
  for (int k = 0; k < count; ++k)
    s << "XST " << x0 + h * k << ' ' << y << " 0\nXSG " << top - slope * h * k << " 2 1.5 1 0.03\n";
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
  // Steps of dt until 20 min after a flood's hour that starts at t0, or until a discharge
  // passes 10 m3/s: the highest and lowest discharge of sections first .. last, or no value
  // when the routing stopped.
  std::optional<std::pair<double, double>> flood_extremes(double t0, double dt, int first, int last) {
    double high = 0.0, low = 1e10;
    const bool ran = runs([&] {
      while (time < t0 + 3600.0 + 1200.0 && high < 10.0) {
        sol::channel_routing(zan1d, time, dt);
        time += dt;
        for (int k = first; k <= last; ++k) {
          high = std::max(high, var(k).q);
          low = std::min(low, var(k).q);
        }
      }
    });
    if (!ran) return std::nullopt;
    return std::make_pair(high, low);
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
// curve lets out (the last section's discharge at the end of the step) and the lateral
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
      sol::channel_routing(zan1d, time, dt);
      time += dt;
      const double q_out = var(sections).q;
      const double change = sol::network_storage(zan1d) - before;
      worst = std::max(worst, std::abs(change - dt * (q_in - q_out)) / before);
      EXPECT_NEAR(zan1d.q_boundary_out, q_out, 1e-9);
      EXPECT_NEAR(zan1d.q_boundary_in, q_in - 0.07, 1e-9);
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


// The flood on the same 1000 m river with its sections h apart, in steps dt, started at the
// normal depth carrying 1 m3/s: every discharge stays between the inflow's least and its peak,
// and the run goes to its end (a run that grows stops at 10 m3/s), at short steps on close
// sections (small Courant numbers v dt / h) and at long ones, where a step carries a surface
// wave across several sections: there a slope leaning upstream of centre grew (Courant
// numbers above 1/2 under DYNAMIC), and so did the inflow section and the rating curve's
// section while their rows took the stages of the step's start.
TEST_F(RoutingTest, FloodOnCloseSections) {
  struct Case {
    const char* solver;
    double h, dt;
  };
  const Case cases[] = {{"DIFUSSIVE", 50.0, 5.0},  {"DIFUSSIVE", 50.0, 2.0},  {"DIFUSSIVE", 100.0, 5.0},
                        {"DIFUSSIVE", 25.0, 2.0},  {"DIFUSSIVE", 12.5, 20.0}, {"DIFUSSIVE", 25.0, 20.0},
                        {"DIFUSSIVE", 10.0, 20.0}, {"DYNAMIC", 50.0, 2.0},    {"DYNAMIC", 25.0, 5.0},
                        {"DYNAMIC", 25.0, 20.0},   {"DYNAMIC", 12.5, 20.0},   {"DYNAMIC", 12.5, 10.0},
                        {"DYNAMIC", 10.0, 20.0},   {"DYNAMIC", 25.0, 60.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.solver) + " h " + std::to_string(c.h) + " dt " + std::to_string(c.dt));
    zan1d = {};
    time = 0.0;
    const int count = static_cast<int>(std::lround(1000.0 / c.h)) + 1;
    std::ostringstream geometry;
    geometry.precision(12);
    geometry << "RIV 1\nUJN 0\nDJN 0\n";
    for (int k = 0; k < count; ++k)
      geometry << "XST " << c.h * k << " 0 0\nXSG " << 10.0 - slope * c.h * k << " 2 1.5 1 0.03\n";
    const double t0 = 600.0;
    std::ostringstream series;
    series << "BCF 0 1\nBCF " << t0 << " 1\nBCF " << t0 + 1800 << " 3\nBCF " << t0 + 3600 << " 1\n";
    ASSERT_TRUE(read_files(single_control(c.solver, series.str()), geometry.str(), count)) << stop_message;
    for (int k = 1; k <= count; ++k) {
      var(k).z = sec(k).z_tab[0] + normal_depth;
      sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
      var(k).q = 1.0;
      var(k).dry = false;
      sol::section_state(zan1d, var(k));
    }
    const auto extremes = flood_extremes(t0, c.dt, 1, count);
    ASSERT_TRUE(extremes) << stop_message;
    const auto [high, low] = *extremes;
    EXPECT_LE(high, 3.0) << low;
    // the start is not quite steady (the rating curve's chord lowers the last section): the
    // discharges dip by 1 to 3 % before the flood, a growing oscillation by far more
    EXPECT_GE(low, 0.95) << high;
  }
}

// Two rivers of 11 sections (0.6 and 0.4 m3/s) end at (0, 10) and (0, -10); a third starts at
// (10, 0), its bed 1 cm lower, and ends in the normal-flow rating curve.
std::string junction_geometry(const std::string& lists = "1 2 -3") {
  return river(1, "0", lists, -500.0, 10.0, 10.5, 11) + river(2, "0", lists, -500.0, -10.0, 10.5, 11) +
         river(3, lists, "0", 10.0, 0.0, 9.99, 11);
}
std::string junction_control(const std::string& solver) {
  return control(solver, "BCT -500 10 2 1\nBCF 0 0.6\nBCT -500 -10 2 2\nBCF 0 0.4\nBCT 0 10 0 2\nBCT 0 -10 0 4\n"
                         "BCT 10 0 0 5\nBCT 510 0 3 1\n" + normal_rating(9.49));
}

// The junction's rows: identity rows while all its members are dry; once wet the third
// river's first section (23), the one that leaves the junction, has a momentum row of its own
// and takes in the other two rivers' discharges; stage rows pair river 1's end and river 2's
// each with river 3's first section. Both momentum forms settle to steady flow from a dry start,
// from rest at the normal depth and from the third river standing 0.3 m higher (the flow at
// the junction runs backwards first), and DYNAMIC holds the steady state that DIFUSSIVE
// reached: what enters the junction leaves it, the three end stages are level, and the
// junction stands where the third river's own flow puts it, at its normal depth, whatever
// the start. While every section is wet, step by step the network's water changes by what
// the series bring and the rating curve lets out: the junction neither loses nor delays any.
TEST_F(RoutingTest, TwoRiversJoiningAThird) {
  enum Start { dry, rest, backwater, diffusive_steady };
  const char* const start_name[] = {"dry", "at rest", "the third river 0.3 m higher", "DIFUSSIVE steady"};
  const struct {
    const char* solver;
    Start start;
  } cases[] = {{"DIFUSSIVE", dry},     {"DIFUSSIVE", rest},     {"DIFUSSIVE", backwater},
               {"DYNAMIC", dry},       {"DYNAMIC", rest},       {"DYNAMIC", backwater},
               {"DYNAMIC", diffusive_steady}};
  double level_diffusive = 0.0, level_dynamic = 0.0;  // the junction's steady stage
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.solver) + " from " + start_name[c.start]);
    zan1d = {};
    time = 0.0;
    ASSERT_TRUE(read_files(junction_control(c.start == diffusive_steady ? "DIFUSSIVE" : c.solver),
                           junction_geometry(), 33))
        << stop_message;
    sol::network_rows(zan1d, 0.0, 20.0);
    for (const int i : {11, 22, 23}) {
      for (int j = 1; j <= 33; ++j) EXPECT_EQ(aa(i, j), i == j ? 1.0 : 0.0) << i << " " << j;
      EXPECT_EQ(zan1d.bb_array[static_cast<std::size_t>(i - 1)], 0.0);
    }
    if (c.start != dry) {
      for (int k = 1; k <= 33; ++k) {
        var(k).z = sec(k).z_tab[0] + normal_depth + (c.start == backwater && k >= 23 ? 0.3 : 0.0);
        sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
        var(k).dry = false;
        sol::section_state(zan1d, var(k));
      }
    }
    if (c.start == diffusive_steady) {
      route_until(6 * 3600.0);
      zan1d.flow_solver = 2;
    }
    const auto all_wet = [&] {
      for (int k = 1; k <= 33; ++k) {
        if (var(k).dry) return false;
      }
      return true;
    };
    double worst = 0.0;
    const double until = time + 8 * 3600.0, dt = 20.0;
    while (time < until - 1e-9) {
      const bool wet = all_wet();
      const double before = sol::network_storage(zan1d);
      ASSERT_TRUE(runs([&] { sol::channel_routing(zan1d, time, dt); })) << time << " " << stop_message;
      time += dt;
      const double q_out = var(33).q;
      if (c.start != dry) {
        ASSERT_TRUE(all_wet()) << time;
      }
      const double change = sol::network_storage(zan1d) - before;
      if (wet && all_wet()) worst = std::max(worst, std::abs(change - dt * (1.0 - q_out)) / before);
    }
    ASSERT_TRUE(all_wet());
    EXPECT_LT(worst, 1e-9);
    EXPECT_NEAR(var(11).q + var(22).q, var(23).q, 1e-9);
    EXPECT_NEAR(var(23).q, 1.0, 1e-6);
    EXPECT_NEAR(var(11).q, 0.6, 1e-6);
    EXPECT_NEAR(var(11).z, var(22).z, 0.001);
    EXPECT_NEAR(var(22).z, var(23).z, 0.001);
    EXPECT_NEAR(depth(23), normal_depth, 0.01 * normal_depth);
    double& level = std::string(c.solver) == "DIFUSSIVE" ? level_diffusive : level_dynamic;
    if (level == 0.0) level = var(23).z;
    EXPECT_NEAR(var(23).z, level, 0.001);
    sol::network_rows(zan1d, time, 20.0);
    // the outlet's momentum row: its own discharge, and through the stages of its slope the
    // water of the two rivers it takes in and of its inner neighbour's faces (each carrying
    // its upstream side's discharge)
    for (int j = 1; j <= 33; ++j) EXPECT_EQ(aa(23, j) != 0.0, j == 11 || j == 22 || j == 23 || j == 24) << j;
    // each river's end against its inner neighbour, river 3's first section and the two ends
    // that section takes in; never against the other river's inner sections
    for (const auto& [end, inner, other] : {std::tuple{11, 10, 21}, std::tuple{22, 21, 10}}) {
      for (const int j : {end, inner, 11, 22, 23}) EXPECT_NE(aa(end, j), 0.0) << end << " " << j;
      EXPECT_EQ(aa(end, other), 0.0) << end;
    }
  }
}

// The two rivers and the third of 500 m each with their sections h apart, started at the
// normal depth with 0.6, 0.4 and 1 m3/s, a flood of three times those discharges over an hour
// entering both rivers, in steps dt: the third river's discharges stay between the least and
// the peak of what enters (the start settling first, by up to 6 %), and the run goes to its
// end. Where the third river's first section took the stages of its slope at the step's start,
// its discharge answered them a step late and grew (DYNAMIC from 25 m at 20 s, DIFUSSIVE at
// 12.5 m and 20 s).
TEST_F(RoutingTest, AFloodThroughTheJunctionOnCloseSections) {
  const struct {
    const char* solver;
    double h, dt;
  } cases[] = {{"DIFUSSIVE", 12.5, 20.0}, {"DYNAMIC", 25.0, 20.0}, {"DYNAMIC", 12.5, 10.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.solver) + " h " + std::to_string(c.h) + " dt " + std::to_string(c.dt));
    zan1d = {};
    time = 0.0;
    const int count = static_cast<int>(std::lround(500.0 / c.h)) + 1;
    const double t0 = 600.0;
    const auto flood = [&](int id, double q) {
      std::ostringstream s;
      s << "BCF 0 " << q << "\nBCF " << t0 << ' ' << q << "\nBCF " << t0 + 1800 << ' ' << 3 * q << "\nBCF "
        << t0 + 3600 << ' ' << q << '\n';
      return "BCT -500 " + std::string(id == 1 ? "10" : "-10") + " 2 " + std::to_string(id) + "\n" + s.str();
    };
    const std::string geometry = river(1, "0", "1 2 -3", -500.0, 10.0, 10.5, count, c.h) +
                                 river(2, "0", "1 2 -3", -500.0, -10.0, 10.5, count, c.h) +
                                 river(3, "1 2 -3", "0", 10.0, 0.0, 9.99, count, c.h);
    ASSERT_TRUE(read_files(control(c.solver, flood(1, 0.6) + flood(2, 0.4) + "BCT 0 10 0 2\nBCT 0 -10 0 4\n" +
                                                 "BCT 10 0 0 5\nBCT 510 0 3 1\n" + normal_rating(9.49)),
                           geometry, 3 * count))
        << stop_message;
    for (int k = 1; k <= 3 * count; ++k) {
      var(k).z = sec(k).z_tab[0] + normal_depth;
      sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
      var(k).q = k <= count ? 0.6 : k <= 2 * count ? 0.4 : 1.0;
      var(k).dry = false;
      sol::section_state(zan1d, var(k));
    }
    const auto extremes = flood_extremes(t0, c.dt, 2 * count + 1, 3 * count);
    ASSERT_TRUE(extremes) << stop_message;
    const auto [high, low] = *extremes;
    EXPECT_LE(high, 3.0) << low;
    EXPECT_GE(low, 0.9) << high;
  }
}

// Two rivers joining a third with the junction listed in each of its six orders, river 2's
// end perched 0.4 m above river 1's (its water falls into the junction), from dry: every
// order runs to the same state (1e-12), and step by step the network's water changes by
// what its outer ends let in and out alone. (Paired down the list, the orders 1 2 -3, 2 -3 1
// and -3 1 2 held river 1's end level with river 2's perched end, and the junction's outlet
// was drained below empty: water made at the first wet steps.)
TEST_F(RoutingTest, AJunctionInEveryOrder) {
  const char* const orders[] = {"1 2 -3", "2 -3 1", "-3 1 2", "2 1 -3", "1 -3 2", "-3 2 1"};
  for (const char* solver : {"DYNAMIC", "DIFUSSIVE"}) {
    std::vector<double> first_q, first_z;
    for (const char* order : orders) {
      SCOPED_TRACE(std::string(solver) + " " + order);
      zan1d = {};
      time = 0.0;
      const std::string geometry = river(1, "0", order, -500.0, 10.0, 10.5, 11) +
                                   river(2, "0", order, -500.0, -10.0, 10.9, 11) +
                                   river(3, order, "0", 10.0, 0.0, 9.99, 11);
      ASSERT_TRUE(read_files(junction_control(solver), geometry, 33)) << stop_message;
      double worst = 0.0;
      const double dt = 20.0;
      while (time < 3 * 3600.0 - 1e-9) {
        const double before = sol::network_storage(zan1d);
        ASSERT_TRUE(runs([&] { sol::channel_routing(zan1d, time, dt); })) << time << " " << stop_message;
        time += dt;
        const double change = sol::network_storage(zan1d) - before;
        worst = std::max(worst, std::abs(change - dt * (zan1d.q_boundary_in - zan1d.q_boundary_out)));
      }
      EXPECT_LT(worst, 1e-9);
      EXPECT_FALSE(var(11).dry);
      EXPECT_FALSE(var(22).dry);
      EXPECT_NEAR(var(33).q, 1.0, 1e-3);
      std::vector<double> q, z;
      for (int k = 1; k <= 33; ++k) {
        q.push_back(var(k).q);
        z.push_back(var(k).z);
      }
      if (first_q.empty()) {
        first_q = q;
        first_z = z;
      }
      for (int k = 1; k <= 33; ++k) {
        EXPECT_NEAR(q[static_cast<std::size_t>(k - 1)], first_q[static_cast<std::size_t>(k - 1)], 1e-12) << k;
        EXPECT_NEAR(z[static_cast<std::size_t>(k - 1)], first_z[static_cast<std::size_t>(k - 1)], 1e-12) << k;
      }
    }
  }
}

// One river of 11 sections (1 m3/s) ends at (0, 0) and splits into two that start at
// (10, 10) and (10, -10), the second's bed 1 cm lower, each ending in the normal-flow rating
// curve.
std::string split_geometry() {
  return river(1, "0", "1 -2 -3", -500.0, 0.0, 10.5, 11) + river(2, "1 -2 -3", "0", 10.0, 10.0, 10.0, 11) +
         river(3, "1 -2 -3", "0", 10.0, -10.0, 9.99, 11);
}
std::string split_control(const std::string& solver) {
  return control(solver, "BCT -500 0 2 1\nBCF 0 1\nBCT 0 0 0 2\nBCT 10 10 0 3\nBCT 10 -10 0 5\nBCT 510 10 3 1\n" +
                             normal_rating(9.5) + "BCT 510 -10 3 2\n" + normal_rating(9.49));
}

// A river splitting in two keeps the junction's mass row, at the member of lowest bed (the
// third river's first section, 23), and stage rows pairing the first river's end and the
// second's start each with the third's start. Both momentum forms settle to steady flow from
// rest at the normal depth: what enters the junction leaves it, the stages are level, and
// while every section is wet the network's water changes by what the series brings and the
// two rating curves let out.
TEST_F(RoutingTest, ARiverSplittingInTwo) {
  for (const char* solver : {"DIFUSSIVE", "DYNAMIC"}) {
    SCOPED_TRACE(solver);
    zan1d = {};
    time = 0.0;
    ASSERT_TRUE(read_files(split_control(solver), split_geometry(), 33)) << stop_message;
    for (int k = 1; k <= 33; ++k) {
      var(k).z = sec(k).z_tab[0] + normal_depth;
      sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
      var(k).dry = false;
      sol::section_state(zan1d, var(k));
    }
    double worst = 0.0;
    const double dt = 20.0;
    while (time < 8 * 3600.0 - 1e-9) {
      const double before = sol::network_storage(zan1d);
      ASSERT_TRUE(runs([&] { sol::channel_routing(zan1d, time, dt); })) << time << " " << stop_message;
      time += dt;
      const double q_out = var(22).q + var(33).q;
      for (int k = 1; k <= 33; ++k) ASSERT_FALSE(var(k).dry) << time << " " << k;
      worst = std::max(worst, std::abs(sol::network_storage(zan1d) - before - dt * (1.0 - q_out)) / before);
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_NEAR(var(11).q, var(12).q + var(23).q, 1e-9);
    EXPECT_NEAR(var(11).q, 1.0, 1e-6);
    EXPECT_NEAR(var(11).z, var(12).z, 0.001);
    EXPECT_NEAR(var(12).z, var(23).z, 0.001);
    sol::network_rows(zan1d, time, 20.0);
    for (int j = 1; j <= 33; ++j) {
      const double mass = j == 11 ? 1.0 : j == 12 || j == 23 ? -1.0 : 0.0;
      EXPECT_EQ(aa(23, j), mass) << j;
    }
    for (const int i : {11, 12}) {
      EXPECT_NE(aa(i, 23), 0.0) << i;
      EXPECT_NE(aa(i, 24), 0.0) << i;
    }
    EXPECT_EQ(aa(11, 12), 0.0);
    EXPECT_EQ(aa(12, 11), 0.0);
  }
}

// A rating curve sets the curve's discharge at the stage the step ends with: the curve's at
// the stage before the step, changed by the curve's slope there times the section's area
// change over its top width (the stage's change), its end value above the curve; a series
// past its last time holds its last discharge; an open end passes the steady flow at the
// normal depth.
TEST_F(RoutingTest, Boundaries) {
  ASSERT_TRUE(read_single("DYNAMIC", "BCF 0 1\nBCF 600 2\n")) << stop_message;
  route_until(3 * 3600.0);
  // far past the series' end: 2 m3/s through the first section's west face
  EXPECT_EQ(zan1d.face_w[0].q, 2.0);
  const double bed = sec(sections).z_tab[0];
  for (const double z : {bed + 0.6, bed + 0.1, bed + 2.0, bed - 0.5}) {
    sol::XcVar& v = var(sections);
    v.z = std::max(z, bed);
    sol::xc_properties(sol::xc_from_stage, sec(sections), v);
    sol::section_state(zan1d, v);
    const double at = v.at, width = v.w;
    // the curve's slope between the pairs at and above the stage, 0 above the curve
    double slope_up = 0.0;
    const sol::RatingCurve& c = zan1d.rating_curve[0];
    for (std::size_t k = 0; k + 1 < c.stage.size(); ++k) {
      if (v.z >= c.stage[k] && v.z < c.stage[k + 1]) slope_up = (c.flow[k + 1] - c.flow[k]) / (c.stage[k + 1] - c.stage[k]);
    }
    const double expected = z >= bed + 1.5 ? 4.930588 : z <= bed ? 0.0 : rating(z);
    sol::channel_routing(zan1d, time, 20.0);
    EXPECT_NEAR(var(sections).q, expected + slope_up * (v.at - at) / width, 1e-12) << z - bed;
  }
  // an open end in place of the rating curve
  zan1d = {};
  time = 0.0;
  ASSERT_TRUE(read_files(control("DYNAMIC", "BCT 0 0 2 1\nBCF 0 1\nBCT 1000 0 5 0\n"),
                         river(1, "0", "0", 0.0, 0.0, 10.0, sections), sections))
      << stop_message;
  route_until(8 * 3600.0);
  for (int k = 1; k <= sections; ++k) {
    EXPECT_NEAR(var(k).q, 1.0, 1e-6) << k;
    EXPECT_NEAR(depth(k), normal_depth, 0.01 * normal_depth) << k;
  }
}

// Refusals of the routing step, each in the error file with the end of the run; boundaries
// that cannot hold where they lie are refused when the files are read.
TEST_F(RoutingTest, Refusals) {
  const struct {
    std::string control, geometry, report;
    bool at_read;
  } rows[] = {
      {control("DYNAMIC", "BCT 0 0 3 1\n" + normal_rating(10.0) + "BCT 1000 0 5 0\n"),
       river(1, "0", "0", 0.0, 0.0, 10.0, sections),
       "ERROR in: channel_read subroutine: rating curve at the upstream end of river 1, section 1 (XST at line 4 of "
       "geo.dat) in simplechannel_input.dat; are the sections of river 1 listed downstream first? at line: ",
       true},
      {control("DYNAMIC", "BCT 0 0 2 1\nBCF 0 1\nBCT 1000 0 4 1\n"), river(1, "0", "0", 0.0, 0.0, 10.0, sections),
       "ERROR in: channel_routing subroutine: reservoir boundary condition not available", false},
      // river 1's end given the junction at its upstream end, which lists no river
      {[] {
         std::string c = junction_control("DYNAMIC");
         return c.replace(c.find("BCT 0 10 0 2"), 12, "BCT 0 10 0 1");
       }(),
       junction_geometry(),
       "ERROR in: channel_read subroutine: junction 1, the upstream end of river 1 (section 1), given at section 11 (XST "
       "at line 24 of geo.dat) in simplechannel_input.dat; are the sections of river 1 listed downstream first? at "
       "line: ",
       true},
      {control("DYNAMIC", "BCT 0 0 2 1\nBCF 0 1\n"), river(1, "0", "0", 0.0, 0.0, 10.0, sections),
       "ERROR in: channel_read subroutine: the downstream end of river 1, section 21 (XST at line 44 of geo.dat), has "
       "no boundary record (BCT) in simplechannel_input.dat\n",
       true},
  };
  for (const auto& row : rows) {
    zan1d = {};
    const int count = row.geometry.find("RIV 3") != std::string::npos ? 33 : sections;
    if (row.at_read) {
      EXPECT_FALSE(read_files(row.control, row.geometry, count)) << row.report;
    } else {
      ASSERT_TRUE(read_files(row.control, row.geometry, count)) << stop_message;
      EXPECT_FALSE(runs([&] { sol::channel_routing(zan1d, 0.0, 20.0); })) << row.report;
    }
    const std::string errors = error_file();
    EXPECT_NE(errors.find(row.report), std::string::npos) << errors;
    EXPECT_NE(errors.find("....TERMINATING PROGRAM...."), std::string::npos) << errors;
    zan::unit_close(sol::unit_chan_error);
    zan::unit_close(sol::unit_chan_results);
  }
}

// A river in steady flow whose section 10 is nearly emptied (3e-6 m2 of area) while the land
// beside it draws 3 m3/s out of it (a lateral inflow below 0): it dries within the step,
// with q 0, area max(0, A) = 0 and its stage at the bed; the water the clamp gave it shows in
// the step's balance. A section holding less than the wet threshold is dry.
TEST_F(RoutingTest, ASectionThatDries) {
  ASSERT_TRUE(read_single("DYNAMIC")) << stop_message;
  route_until(7200.0);
  var(10).at = 3e-6;
  sol::xc_properties(sol::xc_from_area, sec(10), var(10));
  var(10).dry = !sol::section_wet(sec(10), var(10).at);
  sol::section_state(zan1d, var(10));
  ASSERT_FALSE(var(10).dry);
  var(10).ql = -3.0;
  EXPECT_FALSE(sol::section_wet(sec(1), 1.9e-6));  // 1e-6 of the 2 m bed width
  const double before = sol::network_storage(zan1d);
  sol::channel_routing(zan1d, time, 20.0);
  const double q_out = var(sections).q;
  ASSERT_TRUE(var(10).dry);
  EXPECT_EQ(var(10).q, 0.0);
  EXPECT_EQ(var(10).at, 0.0);
  EXPECT_EQ(var(10).z, sec(10).z_tab[0]);
  EXPECT_EQ(var(10).conv, 0.0);
  EXPECT_EQ(var(10).v, 0.0);
  EXPECT_FALSE(var(sections).dry);
  EXPECT_NEAR(zan1d.q_boundary_out, q_out, 1e-12);
  EXPECT_NEAR(zan1d.q_boundary_in, 1.0, 1e-12);
  const double gained = sol::network_storage(zan1d) - before + 20.0 * (q_out - 1.0 + 3.0);
  EXPECT_GT(gained, 1e-3);  // the negative area section 10 was given
}

// A wet channel at rest (the normal depth, no discharge) starts to flow without the
// depths jumping from section to section, by both momentum forms.
TEST_F(RoutingTest, FromRestAtTheNormalDepth) {
  for (const char* solver : {"DIFUSSIVE", "DYNAMIC"}) {
    SCOPED_TRACE(solver);
    zan1d = {};
    time = 0.0;
    ASSERT_TRUE(read_single(solver)) << stop_message;
    for (int k = 1; k <= sections; ++k) {
      var(k).z = sec(k).z_tab[0] + normal_depth;
      sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
      var(k).dry = false;
      sol::section_state(zan1d, var(k));
    }
    for (int step = 1; step <= 10; ++step) {
      sol::channel_routing(zan1d, time, 20.0);
      time += 20.0;
      for (int k = 1; k <= sections; ++k) {
        ASSERT_FALSE(var(k).dry) << step << " " << k;
        ASSERT_NEAR(depth(k), normal_depth, 0.1) << step << " " << k;
        ASSERT_GT(var(k).q, -0.1) << step << " " << k;
      }
    }
  }
}

// The friction of an ordinary row opposes the discharge: on a river wet at the normal depth
// and carrying 1 m3/s, then the same stages carrying -1 m3/s, the friction slope q|q|/K^2
// changes sign, so that the rows' right-hand sides -G S of the two add to -2 G times the
// water-surface slope alone (the continuity residuals are 0 on uniform flow).
TEST_F(RoutingTest, FrictionOpposesAReversedFlow) {
  for (const char* solver : {"DIFUSSIVE", "DYNAMIC"}) {
    SCOPED_TRACE(solver);
    zan1d = {};
    ASSERT_TRUE(read_single(solver)) << stop_message;
    double rhs[2] = {0.0, 0.0};
    for (const double q : {1.0, -1.0}) {
      for (int k = 1; k <= sections; ++k) {
        var(k).z = sec(k).z_tab[0] + normal_depth;
        sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
        var(k).q = q;
        var(k).dry = false;
        sol::section_state(zan1d, var(k));
      }
      sol::network_rows(zan1d, 0.0, 20.0);
      rhs[q > 0 ? 0 : 1] = zan1d.bb_array[10];  // section 11
    }
    const double g_dt_a = zan1d.grav * 20.0 * var(11).a;
    EXPECT_NEAR(rhs[0] + rhs[1], 2.0 * g_dt_a * slope, 1e-9 * g_dt_a * slope);
    EXPECT_NEAR(rhs[0], g_dt_a * (slope - 1.0 / (var(11).conv * var(11).conv)), 1e-9 * g_dt_a * slope);
  }
}

// Two rivers joining a third (river 1 ending at 10.0 m, river 2 at 9.8 m, river 3 starting
// at 9.99 m), each member of the junction against river 3's first section (23), by its row:
//   - river 1's end dry and the junction's water (5 mm at 23) below it: the identity row;
//   - river 1's end wet and the junction's water below its bed: no level of the two lies
//     above the bed, and river 1's end falls into the junction over its brink at the
//     critical discharge of its depth, without the stage row's columns;
//   - river 2's end wet but its water (9.85 m) below river 3's bed, with 23 dry or wet:
//     nothing crosses the sill, its new discharge is 0 (a level with 23 drew water 23 does
//     not hold above its bed, or pulled river 2 up to that bed from nowhere);
//   - a river splitting in two with the mass row's own section (river 3's first, of the
//     lowest bed) dry and the others wet: the mass row keeps that section's column.
TEST_F(RoutingTest, JunctionRowsOfDryAndLowEnds) {
  const std::string lowered = river(1, "0", "1 2 -3", -500.0, 10.0, 10.5, 11) +
                              river(2, "0", "1 2 -3", -500.0, -10.0, 10.3, 11) +
                              river(3, "1 2 -3", "0", 10.0, 0.0, 9.99, 11);
  ASSERT_TRUE(read_files(junction_control("DYNAMIC"), lowered, 33)) << stop_message;
  const auto set = [&](int k, double depth) {
    var(k).z = sec(k).z_tab[0] + depth;
    sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
    var(k).q = depth > 0.0 ? 0.5 : 0.0;
    var(k).dry = depth <= 0.0;
    sol::section_state(zan1d, var(k));
  };
  const auto only_diagonal = [&](int i) {
    for (int j = 1; j <= 33; ++j) EXPECT_EQ(aa(i, j) != 0.0, j == i) << i << " " << j;
  };
  for (int k = 1; k <= 33; ++k) set(k, normal_depth);
  set(23, 0.005);
  set(11, 0.0);
  sol::network_rows(zan1d, 0.0, 20.0);
  only_diagonal(11);
  EXPECT_EQ(aa(11, 11), 1.0);
  EXPECT_EQ(zan1d.bb_array[10], 0.0);
  set(11, 0.3);
  sol::network_rows(zan1d, 0.0, 20.0);
  // the critical discharge over its brink at the area the step ends with: a sqrt(g a / w)
  // and its growth 1.5 sqrt(g a / w) per unit area, the area change through continuity
  const double c = std::sqrt(zan1d.grav * var(11).a / var(11).w);
  for (int j = 1; j <= 33; ++j) EXPECT_EQ(aa(11, j) != 0.0, j == 10 || j == 11) << j;
  EXPECT_DOUBLE_EQ(aa(11, 11), 1.0 + 1.5 * c * zan1d.cp[10]);
  EXPECT_DOUBLE_EQ(aa(11, 10), 1.5 * c * zan1d.cw[10]);
  EXPECT_DOUBLE_EQ(zan1d.bb_array[10], var(11).a * c - 0.5 + 1.5 * c * zan1d.res[10]);
  for (const double outlet_depth : {0.0, 0.1}) {
    SCOPED_TRACE(outlet_depth);
    set(23, outlet_depth);
    set(22, 0.05);
    sol::network_rows(zan1d, 0.0, 20.0);
    only_diagonal(22);
    EXPECT_EQ(aa(22, 22), 1.0);
    EXPECT_EQ(zan1d.bb_array[21], -0.5);
  }

  zan1d = {};
  ASSERT_TRUE(read_files(split_control("DYNAMIC"), split_geometry(), 33)) << stop_message;
  for (int k = 1; k <= 33; ++k) set(k, normal_depth);
  set(23, 0.0);
  sol::network_rows(zan1d, 0.0, 20.0);
  EXPECT_EQ(aa(23, 11), 1.0);
  EXPECT_EQ(aa(23, 12), -1.0);
  EXPECT_EQ(aa(23, 23), -1.0);  // its own column, dry
}

// A flood through a long river (10 km of sections 62.5 or 250 m apart) by DIFUSSIVE: once it
// has passed (at 11 h) the discharges do not alternate from section to section (faces
// carrying the mean of their two sides kept the two-section mode of the flood: a discharge
// 1.2e-3 m3/s off the mean of its neighbours at 62.5 m and 60 s, 4.4e-3 and 5.1e-3 at 250 m
// and 20 and 60 s; upwind faces leave 1e-9 and 3e-7).
TEST_F(RoutingTest, NoTwoSectionModeAfterADifussiveFlood) {
  const struct {
    double h, dt;
  } cases[] = {{62.5, 60.0}, {250.0, 20.0}, {250.0, 60.0}};
  for (const auto [h, dt] : cases) {
    {
      SCOPED_TRACE(::testing::Message() << "h " << h << " dt " << dt);
      zan1d = {};
      time = 0.0;
      const int count = static_cast<int>(std::lround(10000.0 / h)) + 1;
      const double t0 = 7200.0;
      std::ostringstream series;
      series << "BCF 0 1\nBCF " << t0 << " 1\nBCF " << t0 + 1800 << " 3\nBCF " << t0 + 3600 << " 1\n";
      ASSERT_TRUE(read_files(control("DIFUSSIVE", "BCT 0 0 2 1\n" + series.str() + "BCT 10000 0 3 1\n" +
                                                      normal_rating(10.0 - slope * 10000.0)),
                             river(1, "0", "0", 0.0, 0.0, 10.0, count, h), count))
          << stop_message;
      for (int k = 1; k <= count; ++k) {
        var(k).z = sec(k).z_tab[0] + normal_depth;
        sol::xc_properties(sol::xc_from_stage, sec(k), var(k));
        var(k).q = 1.0;
        var(k).dry = false;
        sol::section_state(zan1d, var(k));
      }
      ASSERT_TRUE(runs([&] { route_until(11 * 3600.0, dt); })) << stop_message;
      double worst = 0.0;
      for (int k = 2; k < count; ++k) worst = std::max(worst, std::abs(var(k).q - 0.5 * (var(k - 1).q + var(k + 1).q)));
      EXPECT_LT(worst, 1e-3);
    }
  }
}

}  // namespace routing_tests
