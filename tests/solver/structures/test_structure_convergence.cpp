// Structures at the settings a modeller runs them with, marched in process on the channel of
// 20 by 10 m in triangles of 1 m (each square split in two), and on the same mesh with its
// inner vertices moved: a weir in free and in submerged flow, a sluice gate, a culvert, a
// crossing of the live culvert program (the stand-in, Q = 2 (HW - TW)), a weir link and a
// radial internal gate, at 1, 2 and 5 s steps and 3, 10 and 20 outer iterations. Each runs to
// its end; once the flow has settled, what it passes in every step lies within 0.5 % of its
// law at the levels the step left, with no swing from step to step, and no water is lost: the
// volume balance closes to 1e-9 of the water that entered and stood at the start. At 10 s
// steps and three outer iterations each does the same or stops as diverged. A weir submerged
// from the start on a larger channel passes water the way the levels fall from its first step.
// A discharge-limiting internal gate across the same channel holds its limit on every step it
// acts, the first included, while the reach behind it fills metres deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/hy8_link.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/structure_internal.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"
#include "tests/solver/structures/structure_physics.hpp"

namespace {

using sol::run;

using gridtest::ny;

constexpr int reach_nx = 20, mid = reach_nx / 2;

std::vector<int> across(int i) {
  std::vector<int> v;
  for (int j = 0; j <= ny; ++j) v.push_back(j * (reach_nx + 1) + i + 1);
  return v;
}

template <class Record>
Record on_strings(Record r, int i = mid) {
  r.nodes.Number_of_Nodes_Upstream = r.nodes.Number_of_Nodes_Downstream = ny + 1;
  r.nodes.Node_List_Up = across(i);
  r.nodes.Node_List_Dn = across(i + 1);
  return r;
}

sol::WeirData broad_weir() {
  sol::WeirData w;
  w.Zc = 1.0;
  w.Lw = 10.0;
  w.Cw = 0.544;
  w.a = 7.25;
  w.b = 0.5;
  w.ZD = -999.0;
  return on_strings(w);
}

sol::Hy8Data live_crossing() {
  sol::Hy8Data h;
  h.CROSSING_ID = "ROAD CULVERT";
  h.WSE_DN = -999.0;
  return on_strings(h);
}

// A BROAD weir link from the string at x = 5 to the one at x = 15, its crest at 0.9 m.
std::vector<sol::LinkData> weir_link() {
  sol::LinkData w, r;
  for (sol::LinkData* l : {&w, &r}) {
    l->Npoint = ny + 1;
    l->Multiplier = 1.0;
  }
  w.Node_List = across(mid / 2);
  w.ITVF = sol::internal_weir;
  w.ZC = 0.9;
  w.LW = 10.0;
  w.CW = 0.544;
  w.a = 7.25;
  w.b = 0.5;
  r.Node_List = across(mid + mid / 2);
  r.IB_ID = 1;
  return {w, r};
}

// One kind of structure in its case: what sets it up (the counts that size the pools first,
// when it has any), the channel's flow, how long it is marched and from when it is held to its
// law, and its law at the levels the step left with what the step passed. A kind marches about
// twice the time its slowest settings take to settle within a fifth of what the checks allow
// (the live crossing, slowest, 300 s) and is held to its law from about that time on.
struct Kind {
  const char* name;
  double Q, initial, exit_level;
  double seconds, settled;  // [s]
  std::function<void()> set_up;
  struct Step {
    double passed, law;
  };
  std::function<Step()> step;
  std::function<void()> counts = [] {};
  bool zone = true;  // its strings bound a structure zone of the column of cells at x = 10 m
};

template <class Record>
Kind::Step measured(Record& r, sol::SideKind side, const std::function<double(const sol::StructureLevels&, double, double)>& law) {
  const sol::StructureLevels lv = sol::structure_levels(sol::mesh_view(), sol::boundary_table(), sol::structure_cells(),
                                                        sol::structure_ref(r), side);
  const double H_up = lv.up.dry ? sol::dry_side_level : lv.up.level, H_dn = lv.dn.dry ? sol::dry_side_level : lv.dn.level;
  return {physicstest::chain_fluxes(r.nodes, r.faces).out, law(lv, H_up, H_dn)};
}

Kind weir_kind(const char* name, double exit_level, double initial) {
  return {name, 5.0, initial, exit_level, 120.0, 60.0,
          [] {
            run.N_WEIR = 1;
            sol::structures.weir_data = {broad_weir()};
            sol::structure_init();
          },
          [] {
            sol::WeirData& w = sol::structures.weir_data[0];
            return measured(w, sol::SideKind::plain,
                            [&](const sol::StructureLevels& lv, double u, double d) { return sol::weir_law(w, lv, u, d); });
          }};
}

Kind gate_kind() {
  return {"sluice gate", 5.0, 1.0, 0.5, 280.0, 140.0,
          [] {
            run.N_GATE = 1;
            sol::structures.gate_data = {on_strings(physicstest::sluice_gate())};
            sol::structure_init();
          },
          [] {
            sol::GateData& g = sol::structures.gate_data[0];
            return measured(g, sol::SideKind::plain,
                            [&](const sol::StructureLevels& lv, double u, double d) { return sol::gate_law(g, lv, u, d); });
          }};
}

Kind culvert_kind() {
  return {"culvert", 5.0, 2.6, 2.0, 220.0, 110.0,
          [] {
            run.N_CULV = 1;
            sol::structures.culv_data = {on_strings(physicstest::box_culvert(0.0))};
            sol::structure_init();
          },
          [] {
            sol::CulvData& c = sol::structures.culv_data[0];
            return measured(c, sol::SideKind::culvert, [&](const sol::StructureLevels& lv, double u, double d) {
              return sol::culvert_law(c, lv, u, d);
            });
          }};
}

Kind crossing_kind() {
  return {"live crossing", 1.8, 1.9, 1.0, 300.0, 200.0,
          [] {
            run.N_HY8 = 1;
            run.N_HY8_TABLE = 0;
            sol::structures.hy8_data = {live_crossing()};
            sol::structures.hy8_exe = std::string("\"") + ZAN_CULVERT_STANDIN + "\"";
            sol::structures.hy8_table_file = "\"road culvert.hy8\"";
            sol::structure_init();
          },
          [] {
            sol::Hy8Data& h = sol::structures.hy8_data[0];
            return measured(h, sol::SideKind::crossing, [&](const sol::StructureLevels& lv, double u, double d) {
              return sol::crossing_law(h, lv, u, d);
            });
          }};
}

// The link's law at the levels its log shows, over the mean length of its two strings.
Kind link_kind() {
  return {"weir link", 5.0, 1.3, 0.5, 100.0, 50.0,
          [] {
            const std::vector<sol::LinkData> records = weir_link();
            run.N_INTERNAL = static_cast<int>(records.size());
            sol::structures.link_data = records;
            sol::structure_internal_init();
          },
          [] {
            const std::vector<double> log = physicstest::last_log_numbers(
                std::filesystem::path(run.misc_folder) / "case_INTERNAL1.dat", sol::internal_logs.unit_base + 1);
            double crest = 0.0;
            // the weir is as long as the mean of the two strings, both wet (longer than the
            // channel's 10 m on moved vertices)
            const sol::MeshView m = sol::mesh_view();
            double L = 0.0;
            for (const sol::LinkData& l : sol::structures.link_data)
              for (const int f : l.IFACE) L += 0.5 * m.AREA(f);
            return Kind::Step{log.at(1), sol::internal_weir_discharge(sol::structures.link_data[0], log.at(2), log.at(3),
                                                                      L, run.WD_MIN, crest)};
          }};
}

// A radial gate of the automatic type (free, partial or full flow by its submergence) on the
// vertex line at x = 10, a gate 10 ft wide opened 1 ft: the 5 m3/s of the channel pass it in
// free flow with the water some 1.13 m above the sill.
sol::ZtbData radial_gate() {
  sol::ZtbData g;
  g.NP = ny + 1;
  g.TYPE = sol::gate_automatic;
  g.Node_List = across(mid);
  g.C = 0.7;
  g.W = 10.0;
  g.B = 1.0;
  g.be = 0.72;
  g.T = 8.0;
  g.te = 0.16;
  g.he = 0.62;
  return g;
}

// The gate's law at the levels the step left, as its log gives them at the next step: the
// means of the side-1 and side-2 cells of its wet faces and of their beds; and the discharge
// its line passed, from side 1 to side 2.
Kind::Step radial_step() {
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV), WSE = sol::real_view(sol::pool.rs.WSE),
                              WD = sol::real_view(sol::pool.rs.WD);
  const std::vector<sol::ZtbData>& gates = sol::case_data.ztb_data;
  double passed = 0.0, up = 0.0, down = 0.0, bed = 0.0;
  int n = 0;
  for (int i = 1; i <= ny; ++i) {
    const sol::BoundaryRow r1 = bt.row(sol::gate_row(gates, bt.NBDF_MESH, 1, i, 1));
    const sol::BoundaryRow r2 = bt.row(sol::gate_row(gates, bt.NBDF_MESH, 1, i, 2));
    passed += m.LOUT(r1.ILINK) * CONV(r1.IFACE);
    if (WD(r1.cell()) <= run.WD_MIN) continue;
    ++n;
    up += WSE(r1.cell());
    down += WSE(r2.cell());
    bed += 0.5 * (m.ELEV(m.vertex1(r1.IFACE)) + m.ELEV(m.vertex2(r1.IFACE)));
  }
  const double r = static_cast<double>(1.0f / static_cast<float>(std::max(n, 1)));
  return {passed, sol::radial_gate_cfs(gates[0], r * up, r * down, r * bed) / sol::gate_cfs_per_cms};
}

Kind radial_kind() {
  Kind k{"radial gate", 5.0, 1.3, 0.5, 300.0, 160.0, [] { sol::bc_ztb1(); }, radial_step};
  k.counts = [] {
    run.NZTB = 1;
    run.NBDF_ZTB = 2 * ny;
    sol::case_data.ztb_data = {radial_gate()};
  };
  k.zone = false;
  return k;
}

struct Settings {
  double dt;
  int niter;
  double jitter;
  bool may_diverge = false;  // a stop as diverged is an answer too
};

// The settings in a march's label: its step, outer iterations and mesh.
std::string settings_label(const Settings& s) {
  return " DT " + std::to_string(s.dt) + " NITER " + std::to_string(s.niter) + " jitter " + std::to_string(s.jitter);
}

struct StructureConvergenceTest : soltest::SolverTest {
  void TearDown() override {
    sol::hy8_stop_link();
    unsetenv("ZAN_STANDIN_MODE");
    soltest::SolverTest::TearDown();
  }

  // The kind marched for its time at the settings; from its settling time on every step is
  // checked.
  void expect_converged(const Kind& kind, const Settings& s) {
    SCOPED_TRACE(std::string(kind.name) + ", DT " + std::to_string(s.dt) + " s, NITER " + std::to_string(s.niter) +
                 (s.jitter > 0.0 ? ", moved vertices" : ", triangles"));
    SetUp();
    sol::hy8_view = {};
    setenv("ZAN_STANDIN_MODE", "SI", 1);
    run.run_folder = dir.string();
    kind.counts();
    flowcase::Channel c;
    c.nx = reach_nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.jitter = s.jitter;
    c.manning = 0.02;
    c.inlet = c.exit = true;
    c.Q = kind.Q;
    c.initial = kind.initial;
    c.exit_level = kind.exit_level;
    c.DT = s.dt;
    c.NITER = s.niter;
    c.EPS = 1e-8;
    if (kind.zone) c.zone = {double(mid), mid + 1.0};
    c.structures = kind.set_up;
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 1;
    const int steps = static_cast<int>(std::lround(kind.seconds / s.dt)),
              settled = static_cast<int>(std::lround(kind.settled / s.dt));
    double worst = 0.0, swing = 0.0, last = 0.0;
    for (int k = 1; k <= steps; ++k) {
      if (!runs([] { sol::time_loop_pass(runtest::flow_steps); })) {
        ASSERT_TRUE(s.may_diverge && stop_message.find("Implicit Solution Diverged") != std::string::npos)
            << stop_message << " at step " << k;
        TearDown();
        return;
      }
      const Kind::Step q = kind.step();
      if (k == testsupport::march_print_steps &&
          testsupport::march_ends_here(std::string(kind.name) + settings_label(s), soltest::pool_print())) {
        TearDown();
        return;
      }
      if (k > settled) {
        worst = std::max(worst, std::abs(q.passed - q.law) / q.law);
        swing = std::max(swing, std::abs(q.passed - last) / q.law);
      }
      last = q.passed;
    }
    EXPECT_NEAR(last / kind.Q, 1.0, 0.02);  // the structure passes the inflow
    EXPECT_LT(worst, 0.005);
    EXPECT_LT(swing, 0.005);
    const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
    EXPECT_LT(e.error / e.reference, 1e-9);
    TearDown();
  }

  void expect_converged(const Kind& kind, std::initializer_list<double> steps) {
    for (const double dt : steps)
      for (const int niter : {3, 10, 20}) expect_converged(kind, Settings{dt, niter, 0.0});
    for (const double dt : {1.0, 5.0})
      if (std::find(steps.begin(), steps.end(), dt) != steps.end()) expect_converged(kind, Settings{dt, 3, 0.2});
  }

  // A discharge-limiting gate on the vertex line at x = 10 that lets through at most 2 m3/s of
  // the 5 m3/s coming in: it acts from the first steps, and the reach behind it rises some 4 m
  // in the 150 s. On every acting step the line passes 1.01 Qmax.
  void expect_limit(const Settings& s) {
    SCOPED_TRACE("DT " + std::to_string(s.dt) + " s, NITER " + std::to_string(s.niter) +
                 (s.jitter > 0.0 ? ", moved vertices" : ", triangles"));
    SetUp();
    sol::ZtbData g;
    g.NP = ny + 1;
    g.TYPE = sol::gate_qmax;
    g.Node_List = across(mid);
    g.Qmax = 2.0;
    g.WSE = sol::gate_closed_level;
    g.filename = "NO_FILE";
    run.NZTB = 1;
    run.NBDF_ZTB = 2 * ny;
    sol::case_data.ztb_data = {g};
    run.run_folder = dir.string();
    flowcase::Channel c;
    c.nx = reach_nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.jitter = s.jitter;
    c.manning = 0.02;
    c.inlet = c.exit = true;
    c.Q = 5.0;
    c.initial = 1.3;
    c.exit_level = 0.5;
    c.DT = s.dt;
    c.NITER = s.niter;
    c.EPS = 1e-8;
    c.structures = [] { sol::bc_ztb1(); };
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    const double start_level = sol::real_view(sol::pool.rs.WSE)(1);
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
    const double limit = sol::gate_qmax_excess * 2.0;
    int acting = 0, first = 0;
    double worst = 0.0;
    const int steps = static_cast<int>(std::lround(150.0 / s.dt));
    for (int k = 1; k <= steps; ++k) {
      ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at step " << k;
      if (k == testsupport::march_print_steps &&
          testsupport::march_ends_here("limit" + settings_label(s), soltest::pool_print())) {
        TearDown();
        return;
      }
      if (sol::case_data.ztb_data[0].state <= 0) continue;
      if (++acting == 1) first = k;
      double F = 0.0;
      for (int i = 1; i <= ny; ++i) {
        const sol::BoundaryRow row = bt.row(sol::gate_row(sol::case_data.ztb_data, bt.NBDF_MESH, 1, i, 1));
        F += m.LOUT(row.ILINK) * CONV(row.IFACE);
      }
      worst = std::max(worst, std::abs(F / limit - 1.0));
    }
    EXPECT_LE(first * s.dt, 10.0);  // from the first wave on
    EXPECT_EQ(acting, steps - first + 1);  // it never opens again
    EXPECT_LT(worst, 1e-9);
    EXPECT_GT(sol::real_view(sol::pool.rs.WSE)(1) - start_level, 3.0);  // the reach behind it filled
    const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
    EXPECT_LT(e.error / e.reference, 1e-9);
    TearDown();
  }
  void expect_limit(std::initializer_list<double> steps) {
    for (const double dt : steps)
      for (const int niter : {3, 10, 20}) expect_limit(Settings{dt, niter, 0.0});
    for (const double dt : {1.0, 5.0})
      if (std::find(steps.begin(), steps.end(), dt) != steps.end()) expect_limit(Settings{dt, 3, 0.2});
  }

  // The channel of the flow benchmark in a smaller copy: 1000 m by 200 m in squares of `size`
  // metres, each split into two triangles, a bed falling 1 in 1000, 40 m3/s coming in on water
  // 0.5 m deep at rest, the exit held 0.5 m above its bed; a BROAD weir across the middle (a
  // structure zone of the cells from 500 to 510 m) with its crest 0.2 m above the bed,
  // submerged from the start. At 2 s steps and three outer iterations, on
  // triangles and on moved vertices, for `seconds`: it passes water only from the higher level
  // to the lower (the levels of its log, each side's mean over its faces), on every step from
  // the first; from the first minute on it passes water on every step, within 0.5 % of its
  // law at the levels the step left.
  void expect_weir_follows_levels(double size, double seconds) {
    for (const double jitter : {0.0, 0.2}) {
      SCOPED_TRACE(std::string(jitter > 0.0 ? "moved vertices" : "triangles") + ", squares of " + std::to_string(size) +
                   " m");
      SetUp();
      flowcase::Channel c;
      c.nx = static_cast<int>(std::lround(1000.0 / size));
      c.ny = static_cast<int>(std::lround(200.0 / size));
      c.dx = c.dy = size;
      c.jitter = jitter;
      c.slope = 0.001;
      c.manning = 0.03;
      c.Q = 40.0;
      c.initial = -0.5;
      c.inlet = c.exit = true;
      c.exit_level = c.bed(c.length(), 0.0) + 0.5;
      c.DT = 2.0;
      c.NITER = 3;
      c.EPS = 1e-6;
      c.zone = {500.0, 510.0};
      const int up = c.nx / 2 + 1, dn = up + static_cast<int>(std::lround(10.0 / size));  // x = 500, 510 m
      c.structures = [&c, up, dn] {
        run.N_WEIR = 1;
        sol::WeirData w;
        w.nodes.Number_of_Nodes_Upstream = w.nodes.Number_of_Nodes_Downstream = c.ny + 1;
        for (int j = 0; j <= c.ny; ++j) {
          w.nodes.Node_List_Up.push_back(j * (c.nx + 1) + up);
          w.nodes.Node_List_Dn.push_back(j * (c.nx + 1) + dn);
        }
        w.Zc = c.bed(505.0, 0.0) + 0.2;
        w.Lw = c.width();
        w.Cw = 0.544;
        w.a = 7.25;
        w.b = 0.5;
        w.ZD = -999.0;
        sol::structures.weir_data = {w};
        sol::structure_init();
      };
      ASSERT_TRUE(flowcase::start_channel(c, dir));
      sol::WeirData& w = sol::structures.weir_data[0];
      const sol::MeshView m = sol::mesh_view();
      const sol::BoundaryTable bt = sol::boundary_table();
      double worst = 0.0;
      int wrong = 0, idle = 0;
      bool seen_alone = false;
      const int steps = static_cast<int>(std::lround(seconds / c.DT));
      for (int k = 1; k <= steps; ++k) {
        ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at step " << k;
        const sol::StructureLevels lv = sol::structure_levels(m, bt, sol::structure_cells(), sol::structure_ref(w),
                                                              sol::SideKind::plain);
        const double passed = physicstest::chain_fluxes(w.nodes, w.faces).out;
        const double law = sol::weir_law(w, lv, lv.up.level, lv.dn.level);
        if (passed < 0.0 || (passed > 0.0 && lv.up.level <= lv.dn.level)) ++wrong;
        if (k == testsupport::march_print_steps &&
            testsupport::march_ends_here("squares " + std::to_string(size) + " jitter " + std::to_string(jitter),
                                         soltest::pool_print())) {
          seen_alone = true;
          break;
        }
        if (k * c.DT < 60.0) continue;
        if (passed <= 1.0) ++idle;
        worst = std::max(worst, std::abs(passed - law) / law);
      }
      EXPECT_EQ(wrong, 0);
      if (!seen_alone) {
        EXPECT_EQ(idle, 0);
        EXPECT_LT(worst, 0.005);
      }
      TearDown();
    }
  }
};

// Each kind at 1 s steps, then at 2 and 5 s steps.
TEST_F(StructureConvergenceTest, FreeWeir) { expect_converged(weir_kind("free weir", 0.5, 1.3), {1.0}); }
TEST_F(StructureConvergenceTest, FreeWeirLongSteps) { expect_converged(weir_kind("free weir", 0.5, 1.3), {2.0, 5.0}); }
TEST_F(StructureConvergenceTest, SubmergedWeir) { expect_converged(weir_kind("submerged weir", 1.375, 1.45), {1.0}); }
TEST_F(StructureConvergenceTest, SubmergedWeirLongSteps) {
  expect_converged(weir_kind("submerged weir", 1.375, 1.45), {2.0, 5.0});
}
TEST_F(StructureConvergenceTest, SluiceGate) { expect_converged(gate_kind(), {1.0}); }
TEST_F(StructureConvergenceTest, SluiceGateLongSteps) { expect_converged(gate_kind(), {2.0, 5.0}); }
TEST_F(StructureConvergenceTest, Culvert) { expect_converged(culvert_kind(), {1.0}); }
TEST_F(StructureConvergenceTest, CulvertLongSteps) { expect_converged(culvert_kind(), {2.0, 5.0}); }
TEST_F(StructureConvergenceTest, LiveCrossing) { expect_converged(crossing_kind(), {1.0}); }
TEST_F(StructureConvergenceTest, LiveCrossingLongSteps) { expect_converged(crossing_kind(), {2.0, 5.0}); }
TEST_F(StructureConvergenceTest, WeirLink) { expect_converged(link_kind(), {1.0}); }
TEST_F(StructureConvergenceTest, WeirLinkLongSteps) { expect_converged(link_kind(), {2.0, 5.0}); }
TEST_F(StructureConvergenceTest, RadialGate) { expect_converged(radial_kind(), {1.0}); }
TEST_F(StructureConvergenceTest, RadialGateLongSteps) { expect_converged(radial_kind(), {2.0, 5.0}); }
// Every kind at 10 s steps and three outer iterations, on triangles and on moved vertices: it
// runs to its end on its law without a swing, or stops as diverged.
TEST_F(StructureConvergenceTest, TenSecondSteps) {
  for (const Kind& kind : {weir_kind("free weir", 0.5, 1.3), weir_kind("submerged weir", 1.375, 1.45), gate_kind(),
                           culvert_kind(), crossing_kind(), link_kind(), radial_kind()})
    for (const double jitter : {0.0, 0.2}) expect_converged(kind, Settings{10.0, 3, jitter, true});
}
// 4000 triangles for five minutes: the wave passes and the discharge peaks.
TEST_F(StructureConvergenceTest, AWeirThatFlowsAtOnce) { expect_weir_follows_levels(10.0, 300.0); }
// 16,000 triangles: a cell beside the weir holds a quarter of the water and takes half the
// share of its discharge; the law's slope outweighs the cell's storage and its links.
TEST_F(StructureConvergenceTest, AWeirThatFlowsAtOnceOnAFinerMesh) { expect_weir_follows_levels(5.0, 120.0); }
TEST_F(StructureConvergenceTest, DischargeLimitingGate) { expect_limit({1.0}); }
TEST_F(StructureConvergenceTest, DischargeLimitingGateLongSteps) { expect_limit({2.0, 5.0}); }

}  // namespace
