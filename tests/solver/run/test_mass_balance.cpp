// Volumes and mass balance on a strip of three unit cells: a through-flow (an inlet and an
// exit, boundary ids 0 or beyond the count ignored, a dry exit cell left out of the step's
// sums), a closed basin, the cells' sources, rain and infiltration, and the columns of the
// progress line; the water of channel cells and of a watershed's outlet.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/input/read_input2.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/flow/strip_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace {

using sol::case_data;
using sol::run;

struct MassBalanceTest : meshtest::StripTest {
  void SetUp() override {
    StripTest::SetUp();
    load_strip(3);
    run.DT = 10.0;
    run.ITIME = 100;
    run.TIME = run.TIME_Actual = 3600.0;
    case_data.bd_budget.assign(2, {});
    ASSERT_TRUE(zan::unit_open(sol::unit_inf, dir / "case_INF.dat", zan::FileStatus::unknown));
  }
  // Storage from 2 m3 (depths 1 1 0) to 2.5 m3 (1.5 1 0); cell 3 dry.
  void fill_step() {
    sol::int_view(sol::pool.is.cell_type)(3) = -2;
    set(sol::pool.rs.WD, {1, 1, 0});
    total();
    run.vol_init = run.vol_total;
    set(sol::pool.rs.WD, {1.5, 1, 0});
    total();
  }
  void total() { sol::total_volume_chan(sol::int_view(sol::pool.is.cell_type), field(sol::pool.rs.WD), m.VOL, {}); }
  void flux(int row, double q) { field(sol::pool.rs.CONV)(bt.row(row).IFACE) = q; }
  // The pass's balance, with its progress line.
  sol::StepFlux balance(const sol::SourceRates& sources = {}) {
    const sol::BoundaryFlow flow = sol::boundary_flow();
    sol::uti_total_volume(m, bt, flow, sources);
    const sol::StepFlux s = sol::boundary_flux_sum(m, bt, flow, sol::int_view(sol::pool.is.cell_type), sources);
    sol::mass_budget_terms(m.VOL, {}, {});
    sol::write_progress_line(s, sol::int_view(sol::pool.is.cell_type));
    return s;
  }
  std::string progress() {
    zan::unit_flush(sol::unit_inf);
    return soltest::read_file(dir / "case_INF.dat");
  }
};

TEST_F(MassBalanceTest, ThroughFlow) {
  flux(set_end(1, 0.0, sol::INLET_V, 1), -2.0);  // 2 m3/s in
  flux(set_end(3, 3.0, sol::EXIT_H, 2), 1.5);    // 1.5 m3/s out of the dry cell 3
  int walls = 0;
  for (int b = 1; b <= bt.NBDF; ++b) {  // walls of cell 3 with fluxes but ids 0 and 5
    if (bt.row(b).cell() != 3 || bt.row(b).ITYPE != sol::WALL) continue;
    bt.row(b).BD_ID = walls++ == 0 ? 0 : 5;
    flux(b, 7.0);
  }
  ASSERT_EQ(walls, 2);
  fill_step();
  const sol::StepFlux s = balance();
  EXPECT_EQ(case_data.bd_budget[0].Q, -2.0);
  EXPECT_EQ(case_data.bd_budget[0].VOL, -20.0);
  EXPECT_EQ(case_data.bd_budget[1].Q, 1.5);
  EXPECT_EQ(case_data.bd_budget[1].VOL, 15.0);
  EXPECT_EQ(s.net, -2.0);  // the exit's cell is dry
  EXPECT_EQ(s.inflow, 2.0);
  EXPECT_EQ(s.outflow, 0.0);
  EXPECT_DOUBLE_EQ(s.imbalance, 0.05 - 2.0);
  EXPECT_EQ(run.q_scale, 2.0);
  EXPECT_DOUBLE_EQ(run.mass_err, (2.0 - (15.0 - 20.0) - 2.5) / (20.0 + 2.5));
  EXPECT_EQ(progress(), "       100      1.0000E+00     -1.0000E+00      9.7500E-01      2.0000E-01           2\n");
}

TEST_F(MassBalanceTest, ClosedBasin) {
  run.Q_MIN_SKIP = 0.1;  // steps may be skipped: the solved time is shown too
  run.TIME_Actual = 1800.0;
  fill_step();
  const sol::StepFlux s = balance();
  EXPECT_EQ(s.net, 0.0);
  EXPECT_DOUBLE_EQ(s.imbalance, 0.05);  // the storage change rate
  EXPECT_EQ(run.q_scale, 1.0);          // a quiet step
  EXPECT_DOUBLE_EQ(run.mass_err, 0.5 / 2.5);
  EXPECT_EQ(progress(),
            "       100      1.0000E+00      5.0000E-01      0.0000E+00      5.0000E-02      2.0000E-01           2\n");
}

// The cells' sources as the step's continuity takes them, S_MASS VOL over the cells that take
// part in the flow (an inactive cell gives nothing), by sign; the rain's share of S_MASS is
// the rain volume's, unless a turbidity current's entrainment has taken the place of it.
TEST_F(MassBalanceTest, SourceRatesOfTheCells) {
  const std::vector<int> cell_type{1, -1, 0};
  const std::vector<double> S_MASS{0.003, -0.001, 0.5}, rain{0.001, 0.001, 0.001};
  const struct {
    int solver, NMASS, turbidity, rain;
    double in, out;  // [m3/s]
  } rows[] = {
      {3, 1, 0, 0, 0.003, 0.001},  // a zone's source and a sink
      {3, 1, 0, 1, 0.002, 0.002},  // the rain left to the rain volume
      {3, 0, 1, 1, 0.003, 0.001},  // the entrainment alone
      {3, 0, 0, 0, 0.0, 0.0},      // no sources in the run
      {1, 1, 0, 0, 0.0, 0.0},      // the overland solvers' continuity has none
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.solver << " " << r.NMASS << " " << r.turbidity << " " << r.rain);
    run.MOD_SOLVER = r.solver;
    run.NMASS = r.NMASS;
    run.MOD_TURBIDITY = r.turbidity;
    run.MOD_RAIN = r.rain;
    const sol::SourceRates q = sol::source_rates(
        {std::span<const int>(cell_type), std::span<const double>(S_MASS), m.VOL, std::span<const double>(rain), {}});
    EXPECT_NEAR(q.in, r.in, 1e-18);
    EXPECT_NEAR(q.out, r.out, 1e-18);
  }
}

// A closed basin whose storage grows by 0.05 m3/s, all of it from the cells' sources (0.06 in,
// 0.01 out): the step balances, the run keeps its water, and the sources count with the
// water that entered and left.
TEST_F(MassBalanceTest, SourcesCloseTheBalance) {
  fill_step();
  const sol::StepFlux s = balance({0.06, 0.01});
  EXPECT_DOUBLE_EQ(s.net, -0.05);
  EXPECT_EQ(s.inflow, 0.06);
  EXPECT_EQ(s.outflow, 0.01);
  EXPECT_NEAR(s.imbalance, 0.0, 1e-15);
  EXPECT_EQ(run.q_scale, 0.06);
  EXPECT_NEAR(run.mass_err, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(run.ITAPE_real[sol::tape_source_volume], 0.5);
  EXPECT_DOUBLE_EQ(run.ITAPE_real[sol::tape_in_volume], 0.6);
  EXPECT_DOUBLE_EQ(run.ITAPE_real[sol::tape_out_volume], 0.1);
  const sol::MassError e = sol::run_mass_error(m.VOL, {}, {});
  EXPECT_NEAR(e.error, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(e.reference, 2.0 + 0.6);
}

// A watershed step: storage grows by 0.05 m3/s while 0.02 m3/s of rain falls, the soils take
// 0.01, the network's outer ends bring in 0.3 and its outlet lets out 0.26 (the outlet
// record's water of the step over DT 10 s): the step balances, its inflow is the rain and the
// network's, its outflow the outlet's and the soils'. The run's error measures itself against
// the water the network's ends brought in too. And the rain and the soils' share as the
// cells give them: CELL_RAIN_INT VOL and CELL_INFIL_RATE VOL, the rain of a full 2-D run only
// where a turbidity current's entrainment has not taken its place in S_MASS.
TEST_F(MassBalanceTest, WatershedTermsOfTheStep) {
  fill_step();
  run.MOD_SOLVER = 1;
  run.MOD_CHAN = 2;
  sol::WatershedExit& e = sol::channel_network.watershed_exit;
  e.step_out = 2.6;
  e.step_in = 3.0;
  sol::SourceRates sources;
  sources.rain = 0.02;
  sources.infiltration = 0.01;
  const sol::StepFlux s = balance(sources);
  EXPECT_NEAR(s.net, 0.26 - 0.3 - 0.02 + 0.01, 1e-15);
  EXPECT_NEAR(s.inflow, 0.32, 1e-15);
  EXPECT_NEAR(s.outflow, 0.27, 1e-15);
  EXPECT_NEAR(s.imbalance, 0.0, 1e-15);
  EXPECT_NEAR(run.q_scale, 0.32, 1e-15);
  run.ITAPE_real[sol::tape_network_in_volume] = 30.0;
  e.vol_out = 26.0;
  EXPECT_DOUBLE_EQ(sol::run_mass_error(m.VOL, {}, {}).reference, 2.0 + 30.0);
  EXPECT_NEAR(sol::run_mass_error(m.VOL, {}, {}).balance, 2.0 + 30.0 - 26.0 - 2.5, 1e-12);

  const std::vector<int> cell_type{1, 1, 0};
  const std::vector<double> rain{0.001, 0.002, 0.5}, rate{0.0005, 0.0, 0.0};
  run.MOD_RAIN = run.MOD_INFIL = 1;
  const struct {
    int solver, turbidity;
    double rain;
  } rows[] = {{1, 0, 0.003}, {3, 0, 0.003}, {3, 1, 0.0}};
  for (const auto& r : rows) {
    run.MOD_SOLVER = r.solver;
    run.MOD_TURBIDITY = r.turbidity;
    const sol::SourceRates q = sol::source_rates({std::span<const int>(cell_type), {}, m.VOL,
                                                  std::span<const double>(rain), std::span<const double>(rate)});
    EXPECT_NEAR(q.rain, r.rain, 1e-18) << r.solver << " " << r.turbidity;
    EXPECT_NEAR(q.infiltration, 0.0005, 1e-18);
  }
}

// The rain of an overland run is what its cells' rain depths hold; a full 2-D run's is the
// volume it books step by step, whose restart files keep no rain depths.
TEST_F(MassBalanceTest, RainCountsInTheScaleInfiltrationDoesNot) {
  fill_step();
  run.MOD_RAIN = run.MOD_INFIL = 1;
  const std::vector<double> rain{1, 1, 1}, infiltration{0.5, 0, 0};
  const double expected = (2.0 + 3.0 - 0.5 - 2.5) / (3.0 + 2.5);
  run.MOD_SOLVER = 1;
  run.ITAPE_real[sol::tape_rain_volume] = 7.0;  // not the rain of an overland run
  sol::mass_budget_terms(m.VOL, std::span<const double>(rain), std::span<const double>(infiltration));
  EXPECT_DOUBLE_EQ(run.mass_err, expected);
  run.MOD_SOLVER = 3;
  run.ITAPE_real[sol::tape_rain_volume] = 3.0;
  sol::mass_budget_terms(m.VOL, std::span<const double>(std::vector<double>{0, 0, 0}),
                         std::span<const double>(infiltration));
  EXPECT_DOUBLE_EQ(run.mass_err, expected);
  EXPECT_NEAR(sol::run_mass_error(m.VOL, {}, std::span<const double>(infiltration)).error, 2.0, 1e-15);
}

// The overland solvers leave in CONV the discharge their depths took at every face, as the
// full 2-D solver does: a boundary row books LOUT CONV whatever its type (FIX-H, EXIT-EX,
// INLET-Q and WALL alike), and a type the overland solvers do not run stops.
TEST_F(MassBalanceTest, OverlandBoundaryDischargeIsTheStepsFaceDischarge) {
  load_strip(1, -1.0, 0.0, 2);
  case_data.bd_budget.assign(1, {});
  run.MOD_SOLVER = 1;
  set(sol::pool.rs.WD, {0.4});
  const auto discharge = [&](int type, double q) {
    const int b = set_end(1, 1.0, type, 1);
    flux(b, q);
    return sol::boundary_face_discharge(b, m, bt, sol::boundary_flow()) * m.LOUT(bt.row(b).ILINK);
  };
  for (const int type : {sol::FIX_H, sol::EXIT_EX, sol::INLET_Q, sol::WALL, sol::SYMM}) {
    EXPECT_DOUBLE_EQ(discharge(type, 1.25), 1.25) << type;
    EXPECT_DOUBLE_EQ(discharge(type, -0.5), -0.5) << type;
  }
  soltest::expect_stop([&] { discharge(sol::EXIT_H, 3.0); }, "Stopped in uti_total_volume.f90 ITYPE", sol::EXIT_H);
}

// Three channel cells of 10 m (bottom 2 m, bank-full 0.5 m, side slope 1) at 0.3, 0.5 and
// 0.8 m hold 6.9, 12.5 and 12.5 + 0.3 x 3 x 10 m3: above bank-full the channel's rectangle of
// its top width, as the channel solver fills it, not the whole cell. Their overland water and
// what left through the outlet (an overland run's) close the balance with the rain.
struct ChannelVolumeTest : soltest::SolverTest {};

TEST_F(ChannelVolumeTest, AsTheChannelHoldsThem) {
  meshtest::MeshInput mesh = meshtest::grid(3, 1, false, 10.0);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = 100.0 - 0.01 * mesh.x[iv];
  const sol::MeshView m = chancase::load_channel_mesh(mesh);
  open_summary();
  chancase::lay_network({{1, 2, 3}}, 3);
  sol::set_chann1();
  const sol::OneBased<double> depth = sol::real_view(sol::pool.rs.CELL_CHAN_DEPTH), WD = sol::real_view(sol::pool.rs.WD);
  depth(1) = 0.3;
  depth(2) = 0.5;
  depth(3) = 0.8;
  WD(2) = 0.01;
  run.vol_chan = 7.0;
  sol::total_volume_chan(sol::int_view(sol::pool.is.cell_type), WD, m.VOL, depth);
  EXPECT_NEAR(run.vol_chan, 6.9 + 12.5 + 21.5, 1e-12);
  EXPECT_EQ(run.vol_chan_prev, 7.0);
  EXPECT_NEAR(run.vol_total, 1.0, 1e-12);
  // rain of 0.2 m on the 300 m2, what is not held out through the outlet
  run.MOD_RAIN = 1;
  const std::vector<double> rain(3, 0.2);
  sol::channel_network.watershed_exit.vol_out = 60.0 - 1.0 - 40.9;
  sol::mass_budget_terms(m.VOL, std::span<const double>(rain), {});
  EXPECT_NEAR(run.mass_err, 0.0, 1e-14);
  EXPECT_NEAR(sol::run_mass_error(m.VOL, std::span<const double>(rain), {}).error, 0.0, 1e-12);
}

}  // namespace
