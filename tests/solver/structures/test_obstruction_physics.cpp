// Flow obstructions marched in process on a channel 10 m wide: the drag each body takes from
// its cells in every outer iteration, the head a full-width deck costs a frictionless reach
// (0.5 CD u^2 / g), and a lake with piers that stays at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/structures/obstructions.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;

sol::ObstrData pier(double x, double y, double r) {
  sol::ObstrData o;
  o.type = 1;
  o.Xc = x;
  o.Yc = y;
  o.Radius = r;
  o.CD = 1.2;
  o.Z_bot = -1.0;
  o.Height = 10.0;
  return o;
}

// A rectangular body from x0 to x1 and y0 to y1, corners counter-clockwise.
sol::ObstrData deck(double x0, double x1, double y0, double y1, double POROSITY = 0.0) {
  sol::ObstrData o;
  o.type = 2;
  o.X1 = o.X4 = x0;
  o.X2 = o.X3 = x1;
  o.Y1 = o.Y2 = y0;
  o.Y3 = o.Y4 = y1;
  o.CD = 1.2;
  o.Z_bot = -1.0;
  o.Height = 10.0;
  o.POROSITY = POROSITY;
  return o;
}

struct DragCheck {
  bool on = false;
  int iterations = 0;
  double worst = 0.0;  // largest relative miss of a cell's drag coefficient
} drag_check;

// Each body's frontal area as the fields give it, and its cells' drag coefficient
// 0.5 CD F / A from structure_obstruction_source, compared before every outer iteration.
void drag_checked_iteration() {
  if (drag_check.on) {
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<const int> code = sol::int_view(sol::pool.is.cell_obstr);
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), U = sol::real_view(sol::pool.rs.U),
                                V = sol::real_view(sol::pool.rs.V);
    std::vector<double> drag(static_cast<std::size_t>(m.NCELL));
    sol::structure_obstruction_source(m, code, sol::OneBased<double>(std::span(drag)), WSE, U, V);
    for (std::size_t k = 0; k < sol::structures.obstr_data.size(); ++k) {
      const sol::ObstrData& o = sol::structures.obstr_data[k];
      double A = 0, level = 0, bed = 0, su = 0, sv = 0;
      for (int c = 1; c <= m.NCELL; ++c) {
        if (code(c) != static_cast<int>(k + 1)) continue;
        A += m.VOL(c);
        level += WSE(c) * m.VOL(c);
        bed += m.CELL_ELEV(c) * m.VOL(c);
        su += U(c) * m.VOL(c);
        sv += V(c) * m.VOL(c);
      }
      const double h = std::min(level / A - std::max(bed / A, o.Z_bot), o.Height);
      const double speed = std::hypot(su, sv);
      const double W = o.type == 1 ? 2 * o.Radius
                                   : (std::abs(su) * (o.Y4 - o.Y1) + std::abs(sv) * (o.X2 - o.X1)) / speed;
      const double F = std::max(h, 0.0) * (1 - o.POROSITY) * W;
      drag_check.worst = std::max(drag_check.worst, std::abs(o.F - F) / F);
      for (int c = 1; c <= m.NCELL; ++c)
        if (code(c) == static_cast<int>(k + 1))
          drag_check.worst = std::max(drag_check.worst, std::abs(drag[static_cast<std::size_t>(c - 1)] * A / (0.5 * o.CD * F) - 1));
    }
    ++drag_check.iterations;
  }
  sol::flow_iteration();
}

using runtest::no_history;
const sol::IterationSteps obstructed_steps{drag_checked_iteration, no_history};

struct ObstructionPhysicsTest : soltest::SolverTest {
  // 120 m by 10 m of 2 m squares, flat and frictionless, 5 m3/s in, the exit held at 1 m:
  // 0.5 m/s in 1 m of water.
  static flowcase::Channel reach(int ITRANS, const std::vector<sol::ObstrData>& list) {
    flowcase::Channel c;
    c.nx = 60;
    c.ny = 5;
    c.dx = c.dy = 2.0;
    c.triangles = false;
    c.manning = 0.0;
    c.inlet = c.exit = true;
    c.Q = 5.0;
    c.exit_level = c.initial = 1.0;
    c.initial_u = 0.5;
    c.ITRANS = ITRANS;
    c.DT = 10.0;  // long steps damp the seiche of the start quickly
    c.NITER = ITRANS == 1 ? 30 : 800;
    c.EPS = 1e-9;
    run.N_OBSTR = static_cast<int>(list.size());
    c.structures = [list] {
      sol::structures.obstr_data = list;
      sol::structure_obstruction_init();
    };
    return c;
  }
  void start(const flowcase::Channel& c) {
    drag_check = {};
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k)
      ASSERT_TRUE(runs([] { sol::time_loop_pass(obstructed_steps); })) << stop_message << " at pass " << k;
  }
  // The mean water surface of the cells whose centres lie between x0 and x1.
  static double level(double x0, double x1) {
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE);
    double s = 0, a = 0;
    for (int c = 1; c <= m.NCELL; ++c)
      if (m.CELL_X(c) > x0 && m.CELL_X(c) < x1) {
        s += WSE(c) * m.VOL(c);
        a += m.VOL(c);
      }
    return s / a;
  }
  static double largest(const sol::Slice& s, double minus = 0.0) {
    double big = 0;
    for (double v : sol::rslice(s)) big = std::max(big, std::abs(v - minus));
    return big;
  }
};

TEST_F(ObstructionPhysicsTest, EveryIterationTakesEachBodysDragFromItsCells) {
  for (const int ITRANS : {1, 0}) {
    SCOPED_TRACE(ITRANS);
    SetUp();
    flowcase::Channel c = reach(ITRANS, {pier(40.0, 3.0, 0.6), pier(40.0, 7.0, 1.5), deck(70.0, 74.0, 2.0, 6.0)});
    c.NITER = ITRANS == 1 ? 30 : 200;
    start(c);
    drag_check.on = true;
    march(ITRANS == 1 ? 10 : 1);
    EXPECT_GT(drag_check.iterations, 10);
    EXPECT_LT(drag_check.worst, 1e-12);
    TearDown();
  }
}

// A deck 10 m long over the full width, reaching the bed, with no voids: the water loses the
// head F / (g B h) = 0.5 CD u^2 / g = 0.0153 m across it; with only voids it loses none. (On
// a body one cell long the collocated scheme lets the cell's own velocity fall well below the
// face velocities that carry the water, and the drag with it.)
TEST_F(ObstructionPhysicsTest, AFullWidthDeckCostsItsDragHead) {
  const double expected = 0.5 * 1.2 * 0.25 / run.GRAV;
  for (const int ITRANS : {1, 0}) {
    for (const double POROSITY : {0.0, 1.0}) {
      SCOPED_TRACE(std::to_string(ITRANS) + " POROSITY " + std::to_string(POROSITY));
      SetUp();
      start(reach(ITRANS, {deck(60.0, 70.0, 0.0, 10.0, POROSITY)}));
      march(ITRANS == 1 ? 150 : 1);
      const double drop = level(30.0, 55.0) - level(75.0, 100.0);
      if (POROSITY == 0.0)
        EXPECT_NEAR(drop / expected, 1.0, 0.1);
      else
        EXPECT_LT(std::abs(drop), 0.02 * expected);
      EXPECT_LT(std::abs(level(10.0, 55.0) - level(30.0, 55.0)), 0.05 * expected);  // steady: flat upstream
      TearDown();
    }
  }
}

// Piers and a block in still water over an uneven bed: no drag, nothing moves.
TEST_F(ObstructionPhysicsTest, ALakeWithPiersStaysAtRest) {
  flowcase::Channel c;
  c.nx = 12;
  c.ny = 4;
  c.bump = [](double x, double y) { return 0.4 * std::sin(x / 17.0) * std::cos(y / 3.0); };
  c.initial = 1.0;
  run.N_OBSTR = 3;
  c.structures = [] {
    sol::structures.obstr_data = {pier(35.0, 3.0, 2.0), pier(37.0, 5.0, 2.5), deck(70.0, 90.0, 2.5, 7.5)};
    sol::structure_obstruction_init();
  };
  start(c);
  march(100);
  EXPECT_LT(largest(sol::pool.rs.WSE, 1.0), 1e-10);
  EXPECT_LT(largest(sol::pool.rs.U), 1e-10);
  EXPECT_LT(largest(sol::pool.rs.V), 1e-10);
  EXPECT_GT(sol::structures.obstr_data[2].F, 0.0);  // the deck stands in the water
}

}  // namespace
