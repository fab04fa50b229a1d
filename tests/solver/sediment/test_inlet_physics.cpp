// Sediment entering a mobile bed, in process on a channel 2000 m long and 20 m wide of 10 m
// quadrilaterals: q 1 m2/s at Manning's normal depth (n 0.03, slope 0.001), one class of
// 0.5 mm sand (bulk 1590 kg/m3, solid fraction 0.6) by Engelund-Hansen over the whole bed
// shear, the non-equilibrium exchange with an adaptation length of 10 m, read from its
// sediment block as a run reads it. An inlet feeding twice the capacity keeps its excess in
// the reach, in a deposit that falls away from the inlet (its height beside the parabolic
// model of aggradation in docs/verification.md); an inlet at capacity leaves the bed as it
// is; a rating curve given at three points of a power law follows the law between them; an
// addition zone in still water lays on the bed the volume its series gives over its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/nsed_read_input.hpp"
#include "solver/input/record_reader.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace inlet_physics {

using sol::run;
using sol::sed;

constexpr double q = 1.0;               // [m2/s]
constexpr double S0 = 0.001;
constexpr double phi = 1590.0 / 2650.0;  // solid fraction of the bed
constexpr double qs0 = 3.768e-4;         // [m2/s] Engelund-Hansen's capacity of the uniform flow
constexpr double hour = 3600.0;          // [s]

// The sediment block's inlet and addition records; empty: none.
struct Sources {
  std::string inlet;        // after "// Boundary= 1": the type line and what it names
  int n_func = 0, size_func = 0;  // rating-curve functions and points
  std::vector<int> zone_cells;    // cells of one addition zone, its rate file "zone.dat"
};

// The channel's sediment block: one class of 0.25-1 mm (0.5 mm), a bed of two layers (an
// active layer of 0.1 m over 5 m), all unsteady from the start.
std::string block(const Sources& s, const std::vector<int>& inlet_faces) {
  const bool inlet = !s.inlet.empty(), zone = !s.zone_cells.empty();
  const std::string n_zone = zone ? "1 " + std::to_string(s.zone_cells.size()) : "0 0";
  std::string b =
      "// =====================================\n"
      "// = Start Sediment Related Parameters =\n"
      "// =====================================\n"
      "// mod_transport_mode(-1;>=0),mod_fall_velocity(0;1) mod_cohesive mod_consolidation mod_bedrock sed_nfract nlay_max\n"
      "   0   0   0   0   0   1   2\n"
      "// mod_sed_cap(sed_nfract): transport capacity for each size class; (1)<0 if each size class has its own CAPACITY specified by users\n"
      "   1\n"
      "// quasi_uns_time_interval(s) dt_sed(s) [interval=0 means Fully Unsteady]\n"
      "   0.0   0.0\n"
      "// SPEC_GRAV, bank_dt_multiple, Rp_Grain\n"
      "   2.65   1.0   -1.0\n"
      "// n_bank_segment,n_toe_node,n_bank_deposition,n_bank_type1,n_moving_mesh, n_sediment_addition,size_sediment_addition\n"
      "   0 0 0 0 0 " + n_zone + "\n"
      "// n_tvf size_tvf n_func size_func\n"
      "   0 0 " + std::to_string(s.n_func) + " " + std::to_string(s.size_func) + "\n";
  if (zone) b += "// File Names of sediment rates in each Sediment Addition mesh zones\nzone.dat\n";
  b += "// qs_nbd qs_nbdf prt_npoint \n   " + std::string(inlet ? "1 " + std::to_string(inlet_faces.size()) : "0 0") +
       " 0\n"
       "// time_start_sed (s)\n"
       "   0.0\n"
       "// DIAM_low(meter) DIAM_upp(meter) DEN_Bulk(kg/m3) for each size fraction\n"
       "   0.25E-03   1.0E-03   1590.0\n"
       "// Water temperature (C) for viscosity and fall velocity calculation\n"
       "   20.0\n"
       "// FOUR special Capacity-Eq related Parameters\n"
       "   0 0 0 0\n"
       "// alphad alphas\n"
       "   0.25   1.0\n"
       "// mod_adap_lng lb_const\n"
       "   0   10.0\n"
       "// Number of Bed Gradation Zones for spatial distribution: bed_ntype\n"
       "   1\n"
       "// Properties for Bed Gradation Zone =   1\n"
       "// Number of Subsurface Bed Layers including active layer\n"
       "   2\n"
       "// Layer 2_to_nlay properties #1/2: Thickness(meter) Cohesive_TypeID Filename\n"
       "   5.0     0\n"
       "// Lay 2_to_nlay Properties #2/2: Composition\n"
       "   1.0\n"
       "// Special Bed Property Setup: Varying_Thickness_from_2DM(Number_of_ID_Zone/ID_Layer); ZEROing(0/1/2); ZERO_NLayer\n"
       "     0     0     0\n"
       "//Active Layer Thickness Method & Parameter: mod_alayer nalt: thickness=nalt or nalt*D90\n"
       "     1   0.1\n";
  if (inlet) {
    b += "// Sediment Rate Info at all Inlet Boundary\n// Boundary= 1\n" + s.inlet +
         "// Info at each BD Face with Qs specified: ID_BDF ID_qs_nbd\n";
    for (const int f : inlet_faces) b += " " + std::to_string(f);
    b += "\n";
    for (std::size_t i = 0; i < inlet_faces.size(); ++i) b += " 1";
    b += "\n";
  }
  b += "// Unit used for all output data 1=SI 2=English\n 1\n";
  if (zone) {
    b += "// Sediment Dropping Modeling: Number of mesh cells & filename of data in each zone\n" +
         std::to_string(s.zone_cells.size()) + " zone.dat\n// Sediment Dropping Modeling: list of cell IDs\n";
    for (const int c : s.zone_cells) b += " " + std::to_string(c);
    b += "\n";
  }
  return b;
}

// A number as the list-directed reader takes it back unchanged.
std::string exact_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

struct InletPhysicsTest : soltest::SolverTest {
  flowcase::Channel c;

  // The channel at normal depth (or still, without inlet and exit), its sediment block read
  // once its boundary rows are in place; false when the case does not start.
  bool start(const Sources& s, bool flowing = true, bool jittered = false) {
    c.jitter = jittered ? 0.2 : 0.0;
    c.nx = 200;
    c.ny = 2;
    c.dx = c.dy = 10.0;
    c.triangles = false;
    c.slope = flowing ? S0 : 0.0;
    c.manning = 0.03;
    c.DT = 60.0;
    c.NITER = 3;
    c.EPS = 1e-4;
    c.inlet = c.exit = flowing;
    if (flowing) {
      c.Q = q * c.width();
      const double h0 = flowcase::normal_depth(c, c.Q);
      c.initial = -h0;
      c.initial_u = q / h0;
      c.exit_level = c.bed(c.length(), 0.0) + h0;
    } else {
      c.initial = 1.0;
    }
    run.MOD_EROSION = 2;
    run.soil_ntype = 1;
    c.boundaries = [this, s] {
      std::vector<int> faces;
      const sol::BoundaryTable bt = sol::boundary_table();
      for (int b = 1; b <= bt.NBDF; ++b)
        if (bt.row(b).ITYPE == sol::INLET_Q) faces.push_back(b);
      const std::string text = block(s, faces);
      soltest::write_file(dir / "sediment.txt", text);
      ASSERT_TRUE(zan::unit_open(sol::unit_case, dir / "sediment.txt", zan::FileStatus::old));
      sol::case_data.file_name = "sediment.txt";
      sol::case_data.file_bytes = static_cast<long long>(text.size());
      sol::nsed_read_input();
    };
    return flowcase::start_channel(c, dir);
  }
  // Marches until `t` [s].
  void march(double t) {
    while (run.TIME < t - 1e-6) {
      if (march_ends()) return;
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << run.TIME;
    }
  }
  // The rise of the bed in cell k since the start [m].
  static double rise(int k) {
    return sol::real_view(sol::pool.rs.CELL_ELEV)(k) - sol::real_view(sol::pool.rs.CELL_ELEV_INI)(k);
  }
  // The average rise of the cells whose centre lies between x0 and x1.
  static double mean_rise(double x0, double x1) {
    const sol::MeshView m = sol::mesh_view();
    double a = 0.0, v = 0.0;
    for (int k = 1; k <= m.NCELL; ++k)
      if (m.CELL_X(k) > x0 && m.CELL_X(k) < x1) {
        a += m.VOL(k);
        v += m.VOL(k) * rise(k);
      }
    return v / a;
  }
  // The bed laid down in cell k since the start, in bulk [m]: the cells' own changes, of
  // which the vertices and through them the cells' levels take a weighted share.
  static double deposit(int k) { return -sed.ero_dep[static_cast<std::size_t>(k - 1)]; }
  static double capacity(int k) { return sol::cell_class(sed.sed_capacity)(k, 1); }
};

// Solids laid down on the bed since the start and held in the water [m3].
double solids() {
  const sol::MeshView m = sol::mesh_view();
  const sol::Table2<const double> load = sol::cell_class(std::as_const(sed.sed_load));
  double v = 0.0;
  for (int k = 1; k <= m.NCELL; ++k) v += m.VOL(k) * (phi * InletPhysicsTest::deposit(k) + load(k, 1));
  return v;
}

// A constant inlet of 2 q*0 beside one of q*0: the bed at the inlet rises, and the second
// q*0 stays in the reach, whose exit the deposit has not reached. The parabolic model of
// aggradation, K = 1.65 q*0 / (phi S0) for Engelund-Hansen's q* ~ S^1.65 at a constant
// discharge, gives a rise of (2 (q_in - q*0) / phi) sqrt(t / (pi K)) at the inlet; the run
// prints its own rise beside it.
TEST_F(InletPhysicsTest, AggradationUnderAnOverloadedInlet) {
  const double hours[] = {1.5, 6.0};
  double kept[2][2] = {};  // [inlet][time]: solids in the reach
  bool both = true;        // both inlets marched to their end
  for (const int times : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "an inlet of " << times << " q*0");
    SetUp();
    Sources s;
    s.inlet = "   0   1\n   " + std::to_string(times * qs0 * 20.0) + "\n";
    ASSERT_TRUE(start(s)) << stop_message;
    march(60.0);
    if (march_ended) {
      both = false;
      continue;
    }
    EXPECT_NEAR(capacity(101), qs0, 0.01 * qs0) << "the capacity of the uniform flow";
    const double K = 1.65 * qs0 / (phi * S0);
    for (int j = 0; j < 2; ++j) {
      const double t = hours[j] * hour;
      march(t);
      if (march_ended) {
        both = false;
        break;
      }
      kept[times - 1][j] = solids();
      EXPECT_NEAR(sed.qs_bc_state[0].volume[0], times * qs0 * 20.0 * t, 1e-9 * qs0 * 20.0 * t);
      if (times == 1) continue;
      const double parabolic = 2.0 * (2.0 * qs0 - qs0) / phi * std::sqrt(t / (std::numbers::pi * K));
      const double z0 = mean_rise(0.0, 10.0);
      // the deposit falls away from the inlet
      for (double x = 0.0; x < 200.0; x += 10.0)
        EXPECT_GT(mean_rise(x, x + 10.0), mean_rise(x + 10.0, x + 20.0)) << "x " << x;
      std::printf("rise at the inlet after %.1f h: %.4f m (parabolic model %.4f m)\n", hours[j], z0, parabolic);
    }
  }
  for (int j = 0; j < 2 && both; ++j) {
    const double excess = qs0 * 20.0 * hours[j] * hour;
    EXPECT_NEAR(kept[1][j] - kept[0][j], excess, 1e-3 * excess) << "after " << hours[j] << " h";
  }
}

// An inlet at capacity: the sediment the uniform flow carries enters and leaves, and the
// bed stays within 1 mm of where it was (the water's own load, taken from the bed at the
// start, is 0.6 mm of it). Regular cells: on jittered ones the uniform flow itself scatters
// from cell to cell, and so does the capacity and the bed under it.
TEST_F(InletPhysicsTest, CapacityInletKeepsTheBed) {
  Sources s;
  s.inlet = "   1   1\n";
  ASSERT_TRUE(start(s)) << stop_message;
  const sol::MeshView m = sol::mesh_view();
  for (const double t : {1.5 * hour, 6.0 * hour}) {
    march(t);
    if (march_ended) return;
    for (int k = 1; k <= m.NCELL; ++k)
      ASSERT_NEAR(rise(k), 0.0, 0.001) << "cell " << k << " after " << t / hour << " h";
    EXPECT_NEAR(sed.qs_bc_state[0].rate[0], qs0 * 20.0, 0.02 * qs0 * 20.0);
  }
}

// A rating curve Qs = a Q^1.8 given at 10, 20 and 40 m3/s, on a hydrograph rising from 12 to
// 38 m3/s in an hour: at every sub-step the inlet takes the power law at its discharge, and
// its history file holds a line of the first sub-step and every tenth after it.
TEST_F(InletPhysicsTest, RatingCurveFollowsItsPowerLaw) {
  const double a = 2e-5, b = 1.8;
  const auto law = [&](double Q) { return a * std::pow(Q, b); };
  std::string curve = "RATING_CURVE\n// Q (m3/s), Qs (m3/s)\n";
  for (const double Q : {10.0, 20.0, 40.0}) curve += std::to_string(Q) + " " + exact_text(law(Q)) + "\n";
  soltest::write_file(dir / "rating.dat", curve);
  Sources s;
  s.inlet = "   3   1\nrating.dat\n";
  s.n_func = 1;
  s.size_func = 3;
  c.hydrograph = {{0.0, 12.0}, {hour, 38.0}};
  ASSERT_TRUE(start(s)) << stop_message;
  run.itime_freq_sed = 10;
  double lowest = 1e9, highest = 0.0;
  while (run.TIME < hour - 1e-6) {
    march(run.TIME + c.DT);
    if (march_ended) return;
    const sol::QsBcState& state = sed.qs_bc_state[0];
    ASSERT_NEAR(state.rate[0], law(state.Q), 1e-12 * law(state.Q)) << "Q " << state.Q;
    lowest = std::min(lowest, state.Q);
    highest = std::max(highest, state.Q);
  }
  EXPECT_LT(lowest, 15.0);
  EXPECT_GT(highest, 30.0);  // both intervals of the curve
  zan::unit_flush(sed.qs_unit_base + 1);
  const std::string history = soltest::read_file(dir / "case_QS1.dat");
  EXPECT_TRUE(history.starts_with(" Time(hours)   Discharge(cms)  Qs_tot(cms) Qs1(cms)\n")) << history;
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 1 + (run.sed_step_count + 9) / 10);
}

// An addition zone of six cells in still water, on regular and jittered cells, fed 0.02 m3/s
// of bed from 0.5 h to 1.5 h: the bed of its cells rises by the volume of the series over its
// window, the rest stays.
TEST_F(InletPhysicsTest, AdditionZoneInStillWater) {
  for (const bool jittered : {false, true}) {
    SCOPED_TRACE(jittered ? "jittered quadrilaterals" : "quadrilaterals");
    SetUp();
    soltest::write_file(dir / "zone.dat", "// sand\n1\n0.5\n100\nm3/s\n0.5 0.02\n1.5 0.02\n");
    Sources s;
    s.zone_cells = {11, 12, 13, 211, 212, 213};
    ASSERT_TRUE(start(s, false, jittered)) << stop_message;
    march(2.0 * hour);
    if (march_ended) continue;
    const sol::MeshView m = sol::mesh_view();
    double added = 0.0;
    for (int k = 1; k <= m.NCELL; ++k) {
      const bool in_zone = std::find(s.zone_cells.begin(), s.zone_cells.end(), k) != s.zone_cells.end();
      if (!in_zone) {
        EXPECT_EQ(deposit(k), 0.0) << "cell " << k;
      }
      added += m.VOL(k) * deposit(k);
    }
    EXPECT_NEAR(added, 0.02 * hour, 1e-9 * 0.02 * hour);
  }
}

}  // namespace inlet_physics
