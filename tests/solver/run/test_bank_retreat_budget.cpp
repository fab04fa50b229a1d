// The solids of a mobile bed whose banks retreat on a moving mesh, in process, marched as the
// run driver marches it (three outer iterations a flow step): a straight sand channel 200 m
// long, 12 m of bed between two banks 3 m high whose faces span one row of 2 m cells, the
// floodplains dry behind them; 30 m3/s of clear water over a slope of 0.001, 0.5 mm sand by
// Engelund-Hansen under the non-equilibrium model. Every toe vertex of the inner columns
// carries a linear-retreat record (lateral to vertical erosion 5); the mesh relaxes every
// half hour. Over 3 h, pass by pass: what the load gained plus what left the reach equals
// what the bed gave through its exchange (the cells' ERO_DEP over their areas) plus what the
// run summary books as the banks' supply, to 1e-6 of that supply, and the cells' ground (their
// areas at the vertices as they stand times their beds) changes by the bed's gain less that
// supply, to 1e-3 of it, also with the channel's vertices shifted irregularly; the same channel
// without banks closes alike. So does the channel whose banks fall to their angle of repose,
// counting what its strips hold for release. The run summary's budget closes in every case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "solver/banks/bank5_zones.hpp"
#include "solver/banks/bank_erosion_init.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/sediment/transport_settings.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace bank_retreat_budget {

using sol::run;
using sol::sed;

constexpr int nx = 20;
int ny = 10;  // rows of cells: a floodplain row beyond each bank, the bank's rows, six of bed
constexpr double dx = 10.0, dy = 2.0, slope = 0.001;  // [m]
// vertex rows of the bank lines: a face spans one row of cells, or two (the faces then hold a
// submerged vertex between toe and top, and bank cells under water)
int left_top = 1, left_toe = 2, right_toe = 8, right_top = 9;
constexpr double bank_height = 3.0, level = 2.5;  // [m]
// The excess-shear law of the excess_shear cases: erodibility [m/s] and critical shear [Pa]
constexpr double erodibility = 2e-6, tau_lateral = 2.0;
constexpr double packing = 1590.0 / 2650.0;                              // solid fraction of the bed
constexpr double hour = 3600.0, DT = 30.0;                               // [s]

// The bed across the channel: floodplain, face, bed, face, floodplain.
double bed(double y) {
  const double top_l = left_top * dy, toe_l = left_toe * dy, toe_r = right_toe * dy, top_r = right_top * dy;
  if (y <= top_l || y >= top_r) return bank_height;
  if (y < toe_l) return bank_height * (toe_l - y) / (toe_l - top_l);
  if (y > toe_r) return bank_height * (y - toe_r) / (top_r - toe_r);
  return 0.0;
}

int vertex(int i, int j) { return j * (nx + 1) + i + 1; }

// The sediment block: one class of 0.5 mm sand in two layers, unsteady sub-steps; with
// `banks` a linear-retreat record on every toe vertex of columns 2 .. nx - 2 (the cells at
// the inlet and the exit take no bank material).
void sediment_block(int mode, bool excess_shear) {
  run.mod_transport_mode = 0;
  run.quasi_uns_time_interval = 0.0;
  sol::nsed_allocate(run.NCELL, run.NFACE, run.NBDF, 2, 1, 0, 0, 0, 0, 0, 0);
  sed.mod_sed_cap.assign(1, 1);
  sed.sed_time = run.TSTART;
  sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
  sed.sed_reduced_gravity = 1.65 * 9.807;
  sed.bank_dt_multiple = 1.0;
  sed.bank_dt_mode = 1;
  sed.bank_dt = run.DT;
  sed.Rp_Grain = -1.0;
  run.itime_freq_sed = 100000;
  sed.time_start_sed = 0.0;
  sed.bed_zone.assign(1, sol::BedZone{});
  sol::BedZone& zone = sed.bed_zone[0];
  zone.nlay = 2;
  zone.thickness[1] = 5.0;
  sed.DIAM_low[0] = 0.5e-3 / std::sqrt(2.0);
  sed.DIAM_upp[0] = 0.5e-3 * std::sqrt(2.0);
  sed.DIAM_medium[0] = 0.5e-3;
  sed.DEN_Bulk[0] = 1590.0;
  zone.composition[1][0] = 1.0;
  sedtest::transport_settings(run.NCELL);
  run.EQUILIBRIUM_SED_MODEL = 0;
  sol::BankData& b = sol::bank;
  if (mode == 6) {  // a strip per column pair, from the channel's row beside the toe to the wall
    sed.bank_dt_multiple = 10.0;
    sed.n_bank_segment = 2;
    b.bank_seg_nodes = {nx - 3, nx - 3};
    for (const auto& [from, to] : {std::pair{left_toe + 1, 0}, std::pair{right_toe - 1, ny}})
      for (int i = 2; i <= nx - 2; ++i) {
        b.bank5_toe_id.push_back(vertex(i, from));
        b.bank5_top_id.push_back(vertex(i, to));
      }
    b.bank5_zone.assign(static_cast<std::size_t>(2 * (nx - 4)), sol::Bank5Zone{});
    for (sol::Bank5Zone& z : b.bank5_zone) {
      z.angle_dry = 35.0 * std::numbers::pi / 180.0;
      z.angle_wet = 25.0 * std::numbers::pi / 180.0;
    }
    return;
  }
  if (mode != 2) return;
  b.VERT_BANK.assign(static_cast<std::size_t>(run.NVERT), 0);
  b.remesh_interval = 0.5 * hour;
  for (const auto& [toe, top] : {std::pair{left_toe, left_top}, std::pair{right_toe, right_top}}) {
    for (int i = 2; i <= nx - 2; ++i) {
      sol::BankSegment s;
      s.toe_node_IDs = vertex(i, toe);
      s.top_node_IDs = vertex(i, top);
      const int k = static_cast<int>(b.bank_segment.size()) + 1;
      s.Toe_im1 = i == 2 ? k : k - 1;
      s.Toe_ip1 = i == nx - 2 ? k : k + 1;
      s.lateral_method = 1;
      s.L_to_V_ratio = 5.0;
      if (excess_shear) {
        s.lateral_method = 2;
        s.Erodibility = erodibility;
        s.Tau_cri_L = tau_lateral;
        s.Exponent = 1.0;
      }
      b.bank_segment.push_back(s);
    }
  }
}

struct Case {
  const char* what;
  int mode;        // MOD_BANK_ERO: 0 none, 2 linear retreat on a moving mesh, 6 angle of repose
  bool irregular;  // the vertices between the toe lines shifted along and across the channel
  int face_rows = 1;  // rows of cells a bank face spans
  bool excess_shear = false;  // the lateral law by excess shear (2) rather than by the toe's fall (1)
};


struct Totals {
  double exchange = 0.0;  // [m3] of solids the bed gave through its exchange
  double swept = 0.0;     // [m3] of solids the banks' moves took from the ground (the summary's supply)
  double ground = 0.0;    // [m3] of solids the cells' ground gained (areas times beds)
  double held = 0.0;      // [m3] of solids the angle of repose took and holds for release
  double eroded = 0.0;    // [m3] of solids the angle of repose took
  double gained = 0.0;    // [m3] the load gained
  double came_in = 0.0;   // [m3] net inflow through the boundary faces
  double worst = 0.0;     // largest imbalance of the running totals
  double moved = 0.0;     // [m] farthest vertex move
  // the run summary's sediment budget at the end: its error and its largest term [m3]
  double budget_error = 0.0, budget_largest = 0.0, budget_bank = 0.0;
  double budget_bed = 0.0;   // [m3] the bed's gain the budget booked after the first pass
  double strips_end = 0.0;   // [m3] of solids the strips hold for release at the end
  // the lateral erosion [m] the records took, and what their law gives for the toe shear of
  // their wet sub-steps had the toe kept eroding, summed over the records and sub-steps
  double lateral = 0.0, lateral_law = 0.0;
};

struct BankRetreatBudgetTest : soltest::SolverTest {
  // The channel of case c in fresh pools, marched for 3 h with the totals kept pass by pass.
  Totals march(const Case& c) {
    run.MOD_EROSION = 2;
    run.MOD_BANK_ERO = c.mode;
    left_toe = left_top + c.face_rows;
    right_toe = left_toe + 6;
    right_top = right_toe + c.face_rows;
    ny = right_top + 1;
    flowcase::Channel ch;
    ch.nx = nx;
    ch.ny = ny;
    ch.dx = dx;
    ch.dy = dy;
    ch.triangles = false;
    ch.slope = slope;
    ch.manning = 0.03;
    ch.bump = [](double, double y) { return bed(y); };
    ch.inlet = ch.exit = true;
    ch.Q = 30.0;
    ch.initial = level;
    ch.initial_u = 1.0;
    ch.exit_level = level - slope * nx * dx;
    ch.DT = DT;
    ch.NITER = 3;
    ch.EPS = 1e-6;
    if (c.irregular)
      ch.reshape = [](double& x, double& y) {
        if (x <= 0.0 || x >= nx * dx || y <= 0.0 || y >= ny * dy) return;
        const double ox = x, oy = y;
        if (oy < left_toe * dy + 0.5 || oy > right_toe * dy - 0.5) return;
        x += 0.25 * dx * std::sin(1.7 * oy + 0.9 * ox);
        y += 0.2 * dy * std::cos(2.3 * ox + 1.1 * oy);
      };
    ch.boundaries = [&c] { sediment_block(c.mode, c.excess_shear); };
    ch.structures = [&c] {
      if (c.mode == 2) sol::bank_erosion_init(sol::mesh_view(), sol::boundary_table());
      if (c.mode == 6) sol::bank5_init(sol::mesh_view());
    };
    Totals t;
    if (!flowcase::start_channel(ch, dir)) {
      ADD_FAILURE() << c.what << ": the run did not start";
      return t;
    }
    // the irregular channel's bank cells are visited with stamps near their end, as in a
    // long run: they start over within the first passes
    if (c.mode == 2 && c.irregular) sol::bank.cell_stamp = std::numeric_limits<int>::max() - 1000;
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const std::vector<double> x0(m.X.all().begin(), m.X.all().end()), y0(m.Y.all().begin(), m.Y.all().end());
    const auto strips_hold = [] {
      double v = 0.0;
      for (const sol::Bank5Zone& z : sol::bank.bank5_zone) v += z.volume_left[0];
      return v;
    };
    const auto load_held = [&] {
      double held = 0.0;
      for (int i = 1; i <= m.NCELL; ++i) held += m.VOL(i) * (sed.sed_load.empty() ? 0.0 : sed.sed_load[i - 1]);
      return held;
    };
    // the first pass sets the bed up and the load on it: the totals start after it
    EXPECT_FALSE(sol::time_loop_pass(runtest::flow_steps));
    const double bed_first = sol::sed_budget.bed_gain.empty() ? 0.0 : sol::sed_budget.bed_gain[0];
    const double bank_first = sol::sed_budget.bank.empty() ? 0.0 : sol::sed_budget.bank[0];
    double bank_pass = bank_first;
    for (int pass = 2; pass * DT <= 3.0 * hour; ++pass) {
      if (march_ends()) return t;
      std::vector<double> X(m.X.all().begin(), m.X.all().end()), Y(m.Y.all().begin(), m.Y.all().end());
      const std::vector<double>
          z(m.CELL_ELEV.all().begin(), m.CELL_ELEV.all().end()), ero(sed.ero_dep),
          area(m.VOL.all().begin(), m.VOL.all().end());
      // the load as it stands on the cells' areas of this pass's flow
      const double held_before = load_held(), strips_before = strips_hold(), bank_time = sed.bank_next_time;
      if (sol::time_loop_pass(runtest::flow_steps)) {
        ADD_FAILURE() << c.what << ": the run ended at pass " << pass;
        return t;
      }
      const double dt = sed.dt_sed_step;
      const sol::Table2<const double> load = sol::cell_class(std::as_const(sed.sed_load)),
                                      E = sol::cell_class(std::as_const(sed.bed_exchange));
      const sol::Table2<const double> qs(sed.qs_face.data(), m.NFACE, sed.sed_nfract);
      // through the boundary faces: the load the transport carried (after the exchange less
      // the exchange); the inlet brings clear water
      for (int r = 1; r <= bt.NBDF; ++r) {
        const sol::BoundaryRow row = bt.row(r);
        const double B = m.LOUT(row.ILINK) * qs(row.IFACE, 1);
        const bool given = row.type() != sol::WALL && row.type() != sol::SYMM && row.type() != sol::EXIT_EX;
        if (B > 0.0 || !given) t.came_in -= dt * B * (load(row.ICELL, 1) - E(row.ICELL, 1));
      }
      // the bed the cells' ERO_DEP holds over their areas (a moved cell keeps its volume)
      for (int i = 1; i <= m.NCELL; ++i)
        t.exchange += (m.VOL(i) * sed.ero_dep[i - 1] - area[static_cast<std::size_t>(i - 1)] * ero[i - 1]) * packing;
      // the swept bank: each cell's change of area with the bank line vertices moved and the
      // others where they stood (the relaxation of the mesh moves no bed), at its bed
      if (c.mode == 6) {
        t.held += strips_hold() - strips_before;
        if (sed.bank_next_time != bank_time)  // a bank step
          for (const sol::Bank5Zone& zone : sol::bank.bank5_zone) t.eroded += zone.eroded_volume[0];
      }
      if (c.mode == 2) {
        // the banks' supply of the pass reaches the load; the cells' ground (their areas at
        // the vertices as they stand times their beds) changes by the bed's gain less it
        const double bank_now = sol::sed_budget.bank[0];
        t.swept += bank_now - bank_pass;
        bank_pass = bank_now;
        double after = 0.0, before = 0.0;
        sol::MeshView was = m;
        was.X = std::span<double>(X);
        was.Y = std::span<double>(Y);
        for (int i = 1; i <= m.NCELL; ++i) {
          after += std::abs(sol::cell_centroid(m, i).area) * m.CELL_ELEV(i);
          before += std::abs(sol::cell_centroid(was, i).area) * z[static_cast<std::size_t>(i - 1)];
        }
        t.ground += (after - before) * packing;
      }
      if (c.mode == 2)
        for (const sol::BankSegment& r : sol::bank.bank_segment) {
          if (!(r.toe_wse >= sol::bank_flagged_below)) continue;
          t.lateral += r.lateral_retreat;
          if (c.excess_shear) t.lateral_law += erodibility * dt * std::max(r.toe_shear_stress / tau_lateral - 1.0, 0.0);
        }
      // the load held on this pass's areas less what it held on the areas it stood on
      t.gained += load_held() - held_before;
      t.worst = std::max(t.worst, std::abs(t.gained - t.exchange - t.swept + t.held - t.came_in));
    }
    // the summary's budget: load at the start less at the end, in less out, the banks' supply
    // less the bed's gain
    const sol::SedBudget& b = sol::sed_budget;
    std::vector<double> end(1, 0.0);
    sol::budget_load(sed.sed_load, m.VOL, end);
    const double terms[] = {b.load_start[0], end[0], b.inflow[0], b.outflow[0], b.addition[0], b.bank[0], b.bed_gain[0]};
    t.budget_error = terms[0] - terms[1] + terms[2] - terms[3] + terms[4] + terms[5] - terms[6];
    for (const double x : terms) t.budget_largest = std::max(t.budget_largest, std::abs(x));
    t.budget_bank = b.bank[0];
    t.budget_bed = b.bed_gain[0] - bed_first;
    t.strips_end = strips_hold();
    for (int v = 1; v <= m.NVERT; ++v)
      t.moved = std::max(t.moved, std::hypot(m.X(v) - x0[static_cast<std::size_t>(v - 1)],
                                             m.Y(v) - y0[static_cast<std::size_t>(v - 1)]));
    return t;
  }
};

TEST_F(BankRetreatBudgetTest, RetreatingBanksKeepTheirSolids) {
  for (const Case c : {Case{"no banks", 0, false}, Case{"retreating banks", 2, false},
                       Case{"retreating banks, the channel's quadrilaterals irregular", 2, true},
                       Case{"retreating banks whose faces span two rows of cells", 2, false, 2}}) {
    SCOPED_TRACE(c.what);
    SetUp();
    const Totals t = march(c);
    if (march_ended) continue;
    // the clear water takes the bed away and carries it out
    EXPECT_GT(-t.came_in, 5.0);
    if (c.mode == 2) {
      EXPECT_GT(t.moved, 0.1);   // the faces retreated
      EXPECT_GT(t.swept, 10.0);  // and took the bank with them
      EXPECT_LT(t.worst, 1e-6 * t.swept) << "supplied " << t.swept;
      // what the summary books as the banks' supply is what the cells' ground lost
      EXPECT_NEAR(t.ground, -t.exchange - t.swept, 1e-3 * t.swept) << "supplied " << t.swept;
    } else {
      EXPECT_EQ(t.moved, 0.0);
      EXPECT_LT(t.worst, 1e-6 * t.exchange) << "eroded " << t.exchange;
    }
    EXPECT_LT(std::abs(t.budget_error), 1e-6 * t.budget_largest)
        << "banks " << t.budget_bank << " largest term " << t.budget_largest;
    // the bed's gain is what the cells' ERO_DEP gave over their areas
    EXPECT_NEAR(t.budget_bed, -t.exchange, 1e-6 * t.budget_largest);
  }
}

}  // namespace bank_retreat_budget

namespace bank_retreat_budget {

// The channel with strips across both banks from the row beside the toe to the wall, dry
// angle 35 and wet angle 25 degrees, a bank step every ten flow steps (the channel's vertices
// shifted irregularly): what the bed gave (ERO_DEP, the strips' falls among it) less what the
// strips still hold for release is what the load gained and the reach lost, to 1e-6 of what
// the angle of repose took. The strips hand back each step's volume over the next bank
// period, so at any time a run's maps miss what they hold.
TEST_F(BankRetreatBudgetTest, AngleOfReposeKeepsItsSolids) {
  const Totals t = march({"angle of repose", 6, true});
  if (march_ended) return;
  EXPECT_GT(t.eroded, 10.0);
  EXPECT_GT(t.held, 0.0);
  EXPECT_LT(t.worst, 1e-6 * t.eroded);
  // the summary: the bed's gain takes the cells the angle of repose lowered as the maps show
  // them, and the banks' supply is what the strips released less what they took, minus what
  // they still hold; its budget closes
  EXPECT_GT(t.strips_end, 0.0);
  EXPECT_NEAR(t.budget_bed - t.budget_bank - t.strips_end, -t.exchange, 1e-6 * t.eroded);
  EXPECT_NEAR(t.budget_bank, t.eroded - t.strips_end, 1e-6 * t.eroded);
  EXPECT_LT(std::abs(t.budget_error), 1e-6 * t.budget_largest) << "largest term " << t.budget_largest;
}

}  // namespace bank_retreat_budget

namespace bank_retreat_budget {

// The straight banks of uniform sand (faces of two rows of cells, a submerged vertex between
// toe and top) under clear water whose shear at the toe stands well above the lateral
// critical shear of 2 Pa, an erodibility of 2e-6 m/s: the bank gives the water about a third
// of what the reach carries out, and the toe, eroding all the while, takes the lateral erosion
// of the excess-shear law E dt (tau / tau_c - 1) of its toe shear within 3 %, summed over the
// records and sub-steps; the faces retreat, and the bank they sweep reaches the load and the
// summary's budget. (With ten times the erodibility the bank gives more than the flow
// carries, its material settles at the toe, and the law acts in half the sub-steps.)
TEST_F(BankRetreatBudgetTest, ExcessShearRetreatFollowsItsLaw) {
  for (const bool irregular : {false, true}) {
    SCOPED_TRACE(irregular ? "irregular channel cells" : "regular channel cells");
    SetUp();
    Case c{"excess-shear retreat", 2, irregular, 2, true};
    const Totals t = march(c);
    if (march_ended) continue;
    ASSERT_GT(t.lateral_law, 0.1);
    EXPECT_NEAR(t.lateral, t.lateral_law, 0.03 * t.lateral_law);
    EXPECT_GT(t.moved, 0.05);
    EXPECT_GT(t.swept, 1.0);
    EXPECT_NEAR(t.ground, -t.exchange - t.swept, 1e-3 * t.swept) << "supplied " << t.swept;
    EXPECT_LT(std::abs(t.budget_error), 1e-6 * t.budget_largest);
  }
}

}  // namespace bank_retreat_budget
