// The failure-based bank model in a running channel, in process: flow passes at the default
// three outer iterations, each followed by the sediment step with its bank steps, on the
// irregular channel of bank_failure_case.hpp. Its 5 m cohesive bank (5 kPa, 30 degrees) with
// a water table 1.4 m above the channel's water stands at the first bank step (the printed
// factor of safety is above 1); the flow scours its toe, and within the run the steepened
// face fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "solver/banks/bank_stability.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/run/mass_balance.hpp"
#include "tests/solver/run/bank_failure_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace bank_failure_physics {

using sol::run;

constexpr int passes = 100;  // 200 s of flow, 20 bank steps
// the budget of both options: 180 s of flow, in which the bank cells give the load more than
// 1 m3 of solids
constexpr int budget_passes = 90;
// the fixed mesh's toe at twice the bank's erodibility gathers 0.6 of the spacing to its next
// vertex after about 70 passes, so the toe's test runs 100
constexpr double toe_step_erodibility = 2e-3;  // [m/(Pa s)]
constexpr int toe_step_passes = 100;

// The water on the cells and the net outflow of the boundary faces as the flow of the last
// pass closed its balance, before the sediment step changed the bed.
struct FlowEnd {
  double water = 0.0, outflow = 0.0, worst_area = 0.0;
};
FlowEnd flow_end;

double water_on_cells() {
  const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD), VOL = sol::real_view(sol::pool.rs.VOL);
  double w = 0.0;
  for (int c = 1; c <= run.NCELL; ++c) w += WD(c) * VOL(c);
  return w;
}

// The flow's own closing, then what it left: the water on the cell areas the flow used,
// each checked against the area of the cell's vertices as they stand.
void closing_with_water() {
  sol::close_water_balance();
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  flow_end.water = water_on_cells();
  flow_end.outflow = 0.0;
  for (int b = 1; b <= bt.NBDF; ++b) flow_end.outflow += sol::boundary_face_discharge(b, m, bt, sol::boundary_flow());
  flow_end.worst_area = 0.0;
  for (int c = 1; c <= m.NCELL; ++c)
    flow_end.worst_area = std::max(flow_end.worst_area, std::abs(m.VOL(c) - sol::cell_centroid(m, c).area));
}
const sol::IterationSteps steps_with_water{sol::flow_iteration, runtest::no_history, closing_with_water};

// The area under a profile down to 10 m below the bed, over a fixed window of lateral
// distance, its ends carried on flat: the failure may move the floodplain's first point.
double area_under(std::span<const double> d, std::span<const double> z, int n) {
  constexpr double from = -20.0, to = 30.0, datum = -10.0;
  std::vector<double> x{from}, y{z[0]};
  for (int k = 0; k < n; ++k) {
    x.push_back(d[static_cast<std::size_t>(k)]);
    y.push_back(z[static_cast<std::size_t>(k)]);
  }
  x.insert(x.end(), {to, to, from});
  y.insert(y.end(), {z[static_cast<std::size_t>(n - 1)], datum, datum});
  return sol::polygon_area(std::span<const double>(x), std::span<const double>(y), static_cast<int>(x.size()));
}

struct Point {
  double x, y;
};

struct BankFailurePhysicsTest : soltest::SolverTest {
  static const sol::BankProfile& profile() { return sol::bank_profiles.profile[0]; }
  static sol::BankNode& retreating_node() { return sol::bank.bank_node[1]; }  // the RETREAT bank's
  static double toe_deposit() {
    double s = 0.0;
    for (const double v : profile().Toe_Deposit) s += v;
    return s;
  }
  static Point at(int v) {
    const sol::MeshView m = sol::mesh_view();
    return {m.X(v), m.Y(v)};
  }
  // Marches one pass; true when the sediment step took a bank step in it (the step clears
  // the flow sums, which every sub-step adds to while the toe is wet).
  static bool pass(const sol::IterationSteps& steps) {
    EXPECT_FALSE(sol::time_loop_pass(steps));
    return profile().TIME_BANK == 0.0;
  }
};

// Mode 3. Until the failed block lies at the toe, the area each bank step takes from the
// profile is what the scour moved (only the toe is under water: the toe point goes back, a
// triangle on each of its two segments) plus what the failure cut off (the growth of the toe
// deposit, the failed block's volume per metre of bank). All are polygon areas of the same
// points: they agree to round-off of the 5 m by 50 m areas (1e-9 m2). The toe vertex moves
// landward along its bank line by the node's toe retreat (the scour's, and the shift the
// profile update gives a toe that the bed raised), the top vertex landward; every cell stays
// counter-clockwise with a positive area, and every flow pass, those after a move included,
// changes the water on the cells (on the areas of the vertices as they stand) by just what
// the boundaries let out. The channel's cells are the banks' deposition zone: what the moves
// take from the ground is spread thin over it, not laid on the cells at the toe, whose rise
// would change what of the face lies under water.
TEST_F(BankFailurePhysicsTest, CohesiveBankFailsOnAMovingMesh) {
  ASSERT_TRUE(bankcase::start(bankcase::BankCase{.mode = 3, .zones = true}, dir));
  const sol::MeshView m = sol::mesh_view();
  const sol::BankProfile& P = profile();
  const sol::BankNode& r = retreating_node();
  const int toe = r.toe_node, top = r.top_node;
  int bank_steps = 0, first_failure = 0, moves = 0;
  double scoured_before_failure = 0.0;
  for (int k = 1; k <= passes; ++k) {
    if (march_ends()) return;
    SCOPED_TRACE(testing::Message() << "pass " << k);
    const double water_before = water_on_cells();
    const double deposit_before = toe_deposit();
    const Point toe_before = at(toe), top_before = at(top);
    const bool moved_before = run.mesh_moved == 1;
    const int toe_point = P.Toe_Point, points = P.N_NODE;
    const bool bank_step = pass(steps_with_water);

    // the flow of this pass, on the mesh the last bank step moved when it did
    EXPECT_LT(flow_end.worst_area, 1e-12);
    EXPECT_NEAR(flow_end.water - water_before, -run.DT * flow_end.outflow, 1e-9 * water_before);
    moves += moved_before ? 1 : 0;
    if (!bank_step) continue;
    ++bank_steps;

    const sol::BstemWork& w = sol::bstem_work;
    const double failed = toe_deposit() - deposit_before;
    if (deposit_before == 0.0) {
      const auto e = static_cast<std::size_t>(toe_point - 1);  // the toe before the step
      const double eps = w.D_OLD[e] - P.PROF_D[static_cast<std::size_t>(P.Toe_Point - 1)];
      const double scoured = 0.5 * eps * (w.Z_OLD[e - 1] - w.Z_OLD[e + 1]);
      const double lost = area_under(w.D_OLD, w.Z_OLD, points) - area_under(P.PROF_D, P.PROF_Z, P.N_NODE);
      EXPECT_NEAR(lost, scoured + failed, 1e-9) << "bank step " << bank_steps;
    }
    if (first_failure == 0 && r.top_retreat > 0.0) {
      first_failure = bank_steps;
      EXPECT_GT(failed, 0.5) << "the failed block";
    }
    if (first_failure == 0) scoured_before_failure += r.toe_retreat;

    // the toe along its line by the toe retreat, the top landward (y grows away from the channel)
    const Point toe_now = at(toe), top_now = at(top);
    EXPECT_NEAR(std::hypot(toe_now.x - toe_before.x, toe_now.y - toe_before.y), r.toe_retreat, 1e-12);
    EXPECT_GE(toe_now.y, toe_before.y);
    EXPECT_GE(top_now.y, top_before.y);
    if (r.top_retreat > 0.0) {
      EXPECT_GT(top_now.y, top_before.y);
    }
    for (int c = 1; c <= m.NCELL; ++c) EXPECT_GT(sol::cell_centroid(m, c).area, 0.0) << "cell " << c;
  }
  EXPECT_EQ(bank_steps, passes / 5);
  EXPECT_GT(first_failure, 1) << "the bank stands at first";
  EXPECT_GT(scoured_before_failure, 0.1) << "the scour undercuts it first";
  EXPECT_GE(moves, bank_steps - 1);
  EXPECT_GT(at(top).y, bankcase::top_y + 0.1) << "the top stepped back";
}

// Mode 4: the mesh never moves. The toe jumps to the next vertex of its bank line at the first
// bank step at which the toe retreat gathered since the last jump reaches 0.6 of the distance
// to that vertex, not before, and the rest of the retreat stays pending.
TEST_F(BankFailurePhysicsTest, FixedMeshToeStepsOnceSixTenthsOfTheSpacingGathered) {
  ASSERT_TRUE(bankcase::start(bankcase::BankCase{.mode = 4, .erodibility = toe_step_erodibility}, dir));
  const sol::MeshView m = sol::mesh_view();
  const std::vector<double> X(m.X.all().begin(), m.X.all().end()), Y(m.Y.all().begin(), m.Y.all().end());
  const sol::BankNode& r = retreating_node();
  double gathered = 0.0;
  int jumps = 0;
  for (int k = 1; k <= toe_step_passes; ++k) {
    if (march_ends()) return;
    SCOPED_TRACE(testing::Message() << "pass " << k);
    const int toe = r.toe_node, next = r.lateral_nodes[1];
    const double spacing = std::hypot(m.X(next) - m.X(toe), m.Y(next) - m.Y(toe));
    if (!pass(runtest::flow_steps)) continue;
    gathered += r.toe_retreat;
    if (r.toe_node != toe) {
      ++jumps;
      EXPECT_EQ(r.toe_node, next);
      EXPECT_GE(gathered, 0.6 * spacing);
      gathered -= spacing;
    } else {
      EXPECT_LT(gathered, 0.6 * spacing);
    }
    EXPECT_NEAR(r.toe_retreat_sum, gathered, 1e-12);
  }
  EXPECT_GE(jumps, 1) << gathered;
  EXPECT_TRUE(std::equal(X.begin(), X.end(), m.X.all().begin()));
  EXPECT_TRUE(std::equal(Y.begin(), Y.end(), m.Y.all().begin()));
}

// A second run in the same process (the module data reset as the main program resets them)
// takes its first bank step as a first one: the profile file begins with the initial profile
// and the factor of safety is printed again.
TEST_F(BankFailurePhysicsTest, SecondRunInTheProcessStartsItsProfilesAfresh) {
  for (int run_no = 1; run_no <= 2; ++run_no) {
    SCOPED_TRACE(testing::Message() << "run " << run_no);
    SetUp();
    ASSERT_TRUE(bankcase::start(bankcase::BankCase{.mode = 3}, dir));
    for (int k = 1; k <= 5; ++k) pass(runtest::flow_steps);
    EXPECT_NE(screen.str().find("Bank_ID_tot"), std::string::npos);
    const std::string file = testsupport::read_file(dir / "case_BANK1.dat");
    const std::size_t lines = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n'));
    EXPECT_EQ(lines, 1u + 2u * static_cast<std::size_t>(profile().N_NODE)) << file;  // header, initial, printed
  }
}

}  // namespace bank_failure_physics

namespace bank_failure_physics {

// The run summary's sediment budget as it stands: its error and largest term [m3] and the
// banks' supply it booked.
struct SummaryBudget {
  double error = 0.0, largest = 0.0, bank = 0.0;
};
SummaryBudget summary_budget() {
  const sol::SedBudget& b = sol::sed_budget;
  std::vector<double> end(1, 0.0);
  sol::budget_load(sol::sed.sed_load, sol::mesh_view().VOL, end);
  const double terms[] = {b.load_start[0], end[0], b.inflow[0], b.outflow[0], b.addition[0], b.bank[0], b.bed_gain[0]};
  SummaryBudget s;
  s.error = terms[0] - terms[1] + terms[2] - terms[3] + terms[4] + terms[5] - terms[6];
  for (const double x : terms) s.largest = std::max(s.largest, std::abs(x));
  s.bank = b.bank[0];
  return s;
}

// Both failure-based options, on the irregular channel and on its regular grid, under the
// equilibrium model: the summary's budget closes to 1e-6 of its largest term after every
// pass. The bank cells' load takes material their exchange is then cleared of (the bank gave
// it: the banks' supply), the limit of the exchange at the scoured toe keeps in the bed what
// the load already took (the load gives it back), and after a move of the mesh (option 3) the
// load the cells held stood on their areas before it.
TEST_F(BankFailurePhysicsTest, SummaryBudgetClosesWithTheBanksSupply) {
  for (const bool irregular : {true, false})
    for (const int mode : {3, 4}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << (irregular ? " irregular" : " regular"));
      SetUp();
      ASSERT_TRUE(bankcase::start(bankcase::BankCase{.mode = mode, .irregular = irregular}, dir));
      double worst = 0.0, largest = 0.0;
      for (int k = 1; k <= budget_passes && !march_ends(); ++k) {
        pass(runtest::flow_steps);
        const SummaryBudget s = summary_budget();
        worst = std::max(worst, std::abs(s.error));
        largest = std::max(largest, s.largest);
      }
      if (march_ended) continue;
      const SummaryBudget s = summary_budget();
      EXPECT_GT(largest, 1.0) << "the toe's scour moves solids";
      EXPECT_LT(worst, 1e-6 * largest);
      EXPECT_GT(s.bank, 0.01) << "the bank cells gave the load";
    }
}

}  // namespace bank_failure_physics
