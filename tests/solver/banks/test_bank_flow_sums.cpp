// The flow at a profile toe summed over the sediment sub-steps: weights of the inverse
// distance, dry and bank cells left out, the bed change of a sub-step; the bank step filled
// by the first inlet's volume with its skipped steps and its end, and the stops of both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/case_data.hpp"
#include "tests/solver/banks/bank_profile_fixture.hpp"

namespace {

using banktest::GridMesh;
using sol::bank;
using sol::bank_profiles;

// One RETREAT bank whose toe is vertex (1, 1) of a 2 x 2 grid; the four cells around it.
struct BankFlowSumsTest : banktest::BankProfileTest {
  GridMesh g{2, 2};
  std::vector<int> wet = std::vector<int>(4, 1);
  std::vector<double> U = std::vector<double>(4, 0.0), V = U, WSE = U, PCFU1 = U, N_MANN = U, SUY = U;

  void SetUp() override {
    BankProfileTest::SetUp();
    sol::bank_vertex_lists(g.m, sol::bank_lists);
    bank.bank_node.assign(1, sol::BankNode{});
    bank.bank_node[0].toe_node = g.vertex(1, 1);
    bank.bank_node[0].top_node = g.vertex(0, 1);
    bank.NODE_OF_BANK = {1, 1, 1};
    bank.CELL_BANK.assign(4, 0);
    bank_profiles.N_PROF = 3;
    bank_profiles.N_PROF_MOVE = 1;
    bank_profiles.BANK_OF_PROF = {2};
    bank_profiles.profile.assign(1, sol::BankProfile{});
    sol::sed.ncell = 4;
    sol::sed.nlay_max = 1;
    sol::sed.sed_nfract = 2;
    sol::sed.bed_exchange.assign(8, 0.0);
    sol::sed.bed_solid_fraction.assign(8, 0.5);
    sol::sed.solid_fraction = {0.6, 0.8};
  }
  sol::BankToeFlow flow() const {
    return {std::span<const int>(wet),   std::span<const double>(U),      std::span<const double>(V),
            std::span<const double>(WSE), std::span<const double>(PCFU1), std::span<const double>(N_MANN),
            std::span<const double>(SUY)};
  }
  static const sol::BankProfile& sums() { return bank_profiles.profile[0]; }
  // Cell c's centre at distance d from the toe (1, 1).
  void centre_at(int c, double d) {
    g.CELL_X[static_cast<std::size_t>(c - 1)] = 1.0 + d;
    g.CELL_Y[static_cast<std::size_t>(c - 1)] = 1.0;
  }
};

// Two wet cells at 1 m and 3 m weigh 3 : 1; a dry cell and a bank cell are left out.
TEST_F(BankFlowSumsTest, InverseDistanceMeansOverWetCells) {
  centre_at(1, 1.0);
  centre_at(2, 3.0);
  wet[2] = 0;                 // cell 3 dry
  bank.CELL_BANK[3] = 1;      // cell 4 a bank cell
  WSE = {10.0, 20.0, 500.0, 700.0};
  PCFU1 = {0.1, 0.2, 9.0, 9.0};
  U = {3.0, 0.0, 9.0, 9.0};
  V = {4.0, 1.0, 9.0, 9.0};
  N_MANN = {0.02, 0.06, 9.0, 9.0};
  SUY = {1.0, 5.0, 9.0, 9.0};
  // cell 1 erodes class 1 and deposits class 2; cell 2 deposits class 1
  sol::sed.bed_exchange = {0.06, -0.3, 0.0, 0.0, -0.08, 0.0, 0.0, 0.0};
  sol::bstem_flow_to_profiles(g.m, flow(), 2.0);
  const sol::BankProfile& s = sums();
  EXPECT_DOUBLE_EQ(s.TIME_BANK, 2.0);
  EXPECT_DOUBLE_EQ(s.WSE_BANK, 2.0 * (3 * 10.0 + 20.0) / 4);
  EXPECT_DOUBLE_EQ(s.TAU_BANK, 2.0 * 1000.0 * (3 * 0.01 + 0.04) / 4);
  EXPECT_DOUBLE_EQ(s.VEL_BANK, 2.0 * (3 * 5.0 + 1.0) / 4);
  EXPECT_DOUBLE_EQ(s.MANN_BANK, 2.0 * (3 * 0.02 + 0.06) / 4);
  EXPECT_DOUBLE_EQ(s.AUX_BANK, 2.0 * (3 * 1.0 + 5.0) / 4);
  // erosion over the bed's packing, deposition over the class's; not times the step
  EXPECT_DOUBLE_EQ(s.DZ_BANK, (3 * (0.06 / 0.5 - 0.08 / 0.8) + (-0.3 / 0.6)) / 4);
  // a second sub-step adds to the sums
  sol::bstem_flow_to_profiles(g.m, flow(), 3.0);
  EXPECT_DOUBLE_EQ(sums().TIME_BANK, 5.0);
  EXPECT_DOUBLE_EQ(sums().WSE_BANK, 5.0 * 12.5);
  sol::clear_bank_flow_sums();
  EXPECT_EQ(sums().TIME_BANK, 0.0);
  EXPECT_EQ(sums().DZ_BANK, 0.0);
}

// A toe among dry or bank cells adds nothing, not even its time.
TEST_F(BankFlowSumsTest, DryToeAddsNothing) {
  wet = {0, 0, 1, 0};
  bank.CELL_BANK[2] = 1;
  WSE.assign(4, 4.0);
  sol::bstem_flow_to_profiles(g.m, flow(), 2.0);
  EXPECT_EQ(sums().TIME_BANK, 0.0);
  EXPECT_EQ(sums().WSE_BANK, 0.0);
  sol::run.N_PRESS = 1;
  const zan::Stop stop = testsupport::stop_of([&] { sol::bstem_flow_to_profiles(g.m, flow(), 2.0); });
  EXPECT_STREQ(stop.what(), "Not ready in nsed_bstem Pressure_Flow");
  EXPECT_EQ(stop.code, 1);
}

TEST_F(BankFlowSumsTest, BankStepByInflowVolume) {
  const struct {
    const char* what;
    double Q_MIN_SKIP, t_end;
    double (*Q)(double);
    bool found;
    double bank_dt, next_time;
  } cases[] = {
      {"100 m3/s for 10 s steps: 5000 m3 in 50 s", 0.0, 1000.0, [](double) { return 100.0; }, true, 50.0, 150.0},
      {"steps at or below the threshold pass uncounted", 50.0, 1000.0, [](double t) { return t <= 120.0 ? 50.0 : 100.0; },
       true, 50.0, 170.0},
      {"a volume reached in the last step", 0.0, 150.0, [](double) { return 100.0; }, true, 50.0, 150.0},
      {"never above the threshold", 100.0, 1000.0, [](double) { return 100.0; }, false, 0.0, 1000.0},
      {"the run ends first", 0.0, 140.0, [](double) { return 100.0; }, false, 40.0, 140.0},
  };
  for (const auto& c : cases) {
    const sol::BankVolumeStep s = sol::bank_step_by_volume(100.0, 10.0, 5000.0, c.Q_MIN_SKIP, c.t_end, c.Q);
    EXPECT_EQ(s.found, c.found) << c.what;
    EXPECT_DOUBLE_EQ(s.bank_dt, c.bank_dt) << c.what;
    EXPECT_DOUBLE_EQ(s.next_time, c.next_time) << c.what;
  }
}

// The run's end bounds the look-ahead: no further bank step, and a warning naming the volume.
TEST_F(BankFlowSumsTest, VolumeNeverDelivered) {
  sol::run.DT = 10.0;
  sol::run.TOTAL_SIMU_TIME = 3600.0;
  sol::run.Q_MIN_SKIP = 100.0;
  sol::sed.bank_dt_multiple = 5000.0;
  double bank_dt = 0.0, next = 0.0;
  sol::set_bank_step_by_volume(bank_dt, next, 0.0, [](double) { return 100.0; });
  EXPECT_EQ(next, sol::never_bank_time);
  EXPECT_EQ(bank_dt, sol::never_bank_time);
  EXPECT_EQ(screen.str(), " *** Warning: the first inlet does not deliver the bank-step volume of   5.0000E+03 m3 "
                          "before the end of the run: no further bank step\n");
  sol::run.Q_MIN_SKIP = 0.0;
  sol::set_bank_step_by_volume(bank_dt, next, 0.0, [](double) { return 100.0; });
  EXPECT_EQ(bank_dt, 50.0);
  EXPECT_EQ(next, 50.0);
}

TEST_F(BankFlowSumsTest, VolumeRuleStops) {
  const auto check = [] {
    double bank_dt = 0.0, next = 0.0;
    sol::nsed_solver_bstem_check(bank_dt, next, 0.0);
  };
  sol::run.USER[18] = 2;
  zan::Stop stop = testsupport::stop_of(check);
  EXPECT_STREQ(stop.what(), "Limited to constant DT for BSTEM QDT Option nsed_solver");
  EXPECT_EQ(stop.code, 2);
  sol::run.USER[18] = 0;
  stop = testsupport::stop_of(check);
  EXPECT_STREQ(stop.what(), "Stopped in nsed_solver MDOT");
  EXPECT_EQ(stop.code, 0);
  sol::run.N_inletQ = 1;
  sol::case_data.inlet_q.assign(1, sol::InletQ{});
  sol::case_data.inlet_q[0].Q = 100.0;  // a constant discharge
  stop = testsupport::stop_of(check);
  EXPECT_STREQ(stop.what(), "Only Time Series Q input is requred at Inlet_Q#1 for BSTEM Option");
  EXPECT_EQ(stop.code, 0);
  sol::case_data.inlet_q.clear();
}

}  // namespace
