// The channel cells' sediment: the Engelund-Hansen capacity of the trapezoid (B 2 m, m 1,
// n 0.03, S 0.001) at 0.3 m by hand; one sediment sub-step on three channel cells of 10 m
// with the flow fields set by hand (mixing below capacity, the exponential settling above
// it, a storing cell, a cell run dry, the outlet's discharge and volume, a cell asked for
// more than it holds); the channel budget of a run of flow steps closing per class; and the
// bed a watershed-erosion run starts from (fractions, median diameters and their stops).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/watershed_sediment_volumes.hpp"
#include "solver/watershed/chan_exp.hpp"
#include "solver/watershed/chan_sediment.hpp"
#include "solver/watershed/set_chann.hpp"
#include "solver/watershed/watershed_sediment_state.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/watershed/channel_case.hpp"

namespace chan_sediment_tests {

using sol::run;
using sol::sed;

constexpr double B = 2.0, D = 0.5, m = 1.0, n = 0.03, S = 0.001;

// The sediment module of a watershed erosion run with classes of the given bounds [m].
void sediment_classes(const std::vector<std::pair<double, double>>& bounds, int ncell) {
  run.MOD_EROSION = 20;
  sed.ncell = ncell;
  sed.sed_nfract = static_cast<int>(bounds.size());
  sed.nlay_max = 1;
  sed.SPEC_GRAV = 2.65;
  sed.sed_water_temp = 20.0;
  sed.DIAM_low.clear();
  sed.DIAM_upp.clear();
  sed.DIAM_medium.clear();
  for (const auto& [low, upp] : bounds) {
    sed.DIAM_low.push_back(low);
    sed.DIAM_upp.push_back(upp);
    sed.DIAM_medium.push_back(std::sqrt(low * upp));
  }
  const std::size_t cells = static_cast<std::size_t>(ncell) * bounds.size();
  for (std::vector<double>* v : {&sed.sed_conc, &sed.sed_dep, &sed.sed_ero}) v->assign(cells, 0.0);
  sed.P_bed.assign(cells, 0.0);
  sed.cell_d50.assign(static_cast<std::size_t>(ncell), 0.0);
  sed.chan_sed_conc.assign(static_cast<std::size_t>(run.CHAN_NNODET) * bounds.size(), 0.0);
  sed.mod_sed_cap.assign(bounds.size(), 3);
}

TEST(ChannelCapacity, EngelundHansenOfTheTrapezoid) {
  soltest::fresh_module_data();
  sediment_classes({{0.0005, 0.0005}}, 1);
  const sol::ChannelFlow flow = sol::chan_flux_manning(0.3, 0.0, B, D, m, n, S, 1.0, B + 2 * D * m);
  EXPECT_NEAR(flow.R, 0.242230, 1e-6);
  EXPECT_NEAR(flow.V, 0.409604, 1e-6);
  // theta = 0.001 R / (0.0005 1.65) = 0.293613
  const double C = sol::chan_capacity_eh(1, S, flow.R, flow.V, B + 2 * 0.3 * m, flow.A);
  EXPECT_NEAR(C, 6.82454e-5, 5e-11);
  EXPECT_NEAR(sol::chan_capacity_eh(1, -S, flow.R, flow.V, 2.6, flow.A), C, 1e-20);  // |S|
  EXPECT_EQ(sol::chan_capacity_eh(1, 0.0, flow.R, flow.V, 2.6, flow.A), 0.0);
  EXPECT_EQ(sed.mod_sed_cap[0], 3);  // the user's formula code stays
}

struct ChannelSedimentTest : soltest::SolverTest {
  sol::ChannelStepFields f;
  std::vector<double> storage;

  // Three squares of 10 m along x, the bed falling `fall` per metre, one link with its outlet
  // at the last cell; `classes` size classes.
  void make(double fall, const std::vector<std::pair<double, double>>& classes) {
    meshtest::MeshInput input = meshtest::grid(3, 1, false, 10.0);
    for (std::size_t iv = 0; iv < input.x.size(); ++iv) input.z[iv] = 100.0 - fall * input.x[iv];
    chancase::load_channel_mesh(input);
    open_summary();
    chancase::lay_network({{1, 2, 3}}, 3);
    sol::set_chann1();
    f = sol::channel_step_fields();
    sediment_classes(classes, 3);
    run.DAMP_CH = 1.0;
    for (sol::ChanNodeProp& p : sol::case_data.CHAN_NODE_PROP) p.bed_frac.fill(1.0);
    sol::chan_sed_setup();
  }
  sol::ChanNodeProp& node(int j) { return const_cast<sol::ChanNodeProp&>(chancase::node(1, j)); }
  double& conc(int pos, int k) { return sed.chan_sed_conc[static_cast<std::size_t>(pos - 1 + 3 * (k - 1))]; }
  double& dep(int c, int k) { return sed.sed_dep[static_cast<std::size_t>(c - 1 + 3 * (k - 1))]; }
  double bed_area(int j) { return (B + 2 * D * m) * node(j).cell_len; }
  // Every cell still at depth h with the flow of the trapezoid at 0.3 m kept as its own
  // (the capacity of the sediment step) and no discharge.
  void still_cells(double h) {
    const sol::ChannelFlow flow = sol::chan_flux_manning(0.3, 0.0, B, D, m, n, S, 1.0, 3.0);
    for (int j = 1; j <= 3; ++j) {
      sol::ChanNodeProp& p = node(j);
      p.q_down = 0.0;
      p.v_down = flow.V;
      p.r_down = flow.R;
      p.a_down = flow.A;
      p.s_down = S;
      p.vol_old = p.vol_new = sol::channel_volume(p, h, p.cell_len);
      f.CELL_CHAN_DEPTH(j) = h;
    }
  }
};

// Below capacity the concentration only mixes in the overland sediment; above it, and in a
// storing cell at any concentration, it settles by exp(-w dt / h), the settled volume going
// to sed_dep over the channel's plan area; far beyond (w dt / h > 50) it is at capacity; a
// cell run dry lays down all it held.
TEST_F(ChannelSedimentTest, MixingAndSettling) {
  make(0.0, {{0.0001, 0.0002}});
  still_cells(0.3);
  run.DT = 10.0;
  run.RDT = 0.1;
  const double dt = 2.0, h = 0.3;
  const double capacity = sol::chan_capacity_eh(1, S, node(1).r_down, node(1).v_down, B + 2 * h * m, node(1).a_down);
  const double w = sol::chan_settling_velocity(1);
  ASSERT_GT(capacity, 0.0);
  ASSERT_GT(w, 0.0);
  const double V = node(1).vol_new, VOL1 = sol::real_view(sol::pool.rs.VOL)(1);
  conc(1, 1) = 0.5 * capacity;
  sed.sed_conc[0] = 1e-6;  // overland sediment on cell 1 [m]
  conc(2, 1) = 0.5 * capacity;
  storage.assign(3, 0.0);
  storage[1] = 0.2;  // cell 2 stores
  f.CELL_STORAGE = std::span<const double>(storage);
  conc(3, 1) = 3.0 * capacity;
  sol::chan_sed_solver(f, dt);

  const double mixed = (0.5 * capacity * V + dt / run.DT * 1e-6 * VOL1) / V;
  ASSERT_LT(mixed, capacity);
  EXPECT_NEAR(conc(1, 1), mixed, 1e-15 * mixed);
  EXPECT_EQ(dep(1, 1), 0.0);
  const double keep = std::exp(-w * dt / h);
  EXPECT_NEAR(conc(2, 1), 0.5 * capacity * keep, 1e-14 * capacity);
  EXPECT_NEAR(dep(2, 1), 0.5 * capacity * (1 - keep) * V / bed_area(2), 1e-14 * capacity);
  EXPECT_NEAR(conc(3, 1), capacity + 2.0 * capacity * keep, 1e-14 * capacity);
  EXPECT_NEAR(dep(3, 1) * bed_area(3), 2.0 * capacity * (1 - keep) * V, 1e-14 * capacity * V);

  // a shallow cell settles to capacity at once; an emptied one lays all it held down
  f.CELL_STORAGE = {};
  still_cells(1e-7);
  conc(1, 1) = 3.0 * capacity;
  const double held = conc(2, 1) * node(2).vol_old;
  node(2).vol_new = 0.0;
  const double dep2 = dep(2, 1);
  sed.sed_conc[0] = 0.0;
  sol::chan_sed_solver(f, 1.0);
  const double shallow = sol::chan_capacity_eh(1, S, node(1).r_down, node(1).v_down, B + 2e-7 * m, node(1).a_down);
  EXPECT_NEAR(conc(1, 1), shallow, 1e-15 * shallow);
  EXPECT_EQ(conc(2, 1), 0.0);
  EXPECT_NEAR(dep(2, 1) * bed_area(2), dep2 * bed_area(2) + held, 1e-15 * dep2 * bed_area(2));
  EXPECT_TRUE(std::isfinite(dep(2, 1)));
}

// The outlet's discharge leaves as qs_out, adds dt qs_out to vs_out and shows at the
// hydrograph point on the outlet; a cell asked for more than it holds sends what it holds.
TEST_F(ChannelSedimentTest, OutletAndTheOutflowOfACell) {
  make(0.0, {{0.0001, 0.0002}, {0.0002, 0.0004}});
  still_cells(0.3);
  run.DT = 1.0;
  run.RDT = 1.0;
  for (sol::ChanNodeProp& p : sol::case_data.CHAN_NODE_PROP) p.bed_frac.fill(1e6);  // nothing settles
  sol::HydroGPoint point;
  point.ICELL = 3;
  sol::case_data.HydroG = {point};
  const double V = node(1).vol_old;
  conc(3, 1) = 1e-4;
  conc(3, 2) = 2e-4;
  node(3).q_down = 0.5;
  conc(1, 2) = 1e-3;
  node(1).q_down = 10.0 * V;  // ten times the cell's water in a second
  sol::chan_sed_solver(f, 1.0);
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  EXPECT_NEAR(e.qs_out[0], 0.5 * 1e-4, 1e-18);
  EXPECT_NEAR(e.qs_out[1], 0.5 * 2e-4, 1e-18);
  EXPECT_NEAR(e.vs_out[1], 0.5 * 2e-4, 1e-18);
  EXPECT_NEAR(sol::case_data.HydroG[0].sed_discharge[1], 0.5 * 2e-4, 1e-18);
  EXPECT_EQ(conc(1, 2), 0.0);
  EXPECT_NEAR(conc(2, 2) * V, 1e-3 * V, 1e-17);
  sol::chan_sed_solver(f, 2.0);
  EXPECT_NEAR(e.vs_out[0], 0.5 * 1e-4 + 2.0 * e.qs_out[0], 1e-18);
  EXPECT_GE(conc(3, 1), 0.0);
}

// Flow steps on a sloping channel with overland water and sediment drawn in: the sediment
// that was in the channel and came in is, per class and after every step, in the channel
// water, on the channel bed or out through the outlet.
TEST_F(ChannelSedimentTest, ChannelBudgetClosesPerClass) {
  make(0.01, {{0.00004, 0.00006}, {0.0004, 0.0008}});
  const sol::OneBased<double> VOL = sol::real_view(sol::pool.rs.VOL);
  const sol::OneBased<const int> cell_type = sol::int_view(sol::pool.is.cell_type);
  for (sol::ChanNodeProp& p : sol::case_data.CHAN_NODE_PROP) p.bed_frac.fill(0.5);
  std::array<double, 2> given{};
  for (int j = 1; j <= 3; ++j) {
    f.CELL_CHAN_DEPTH(j) = 0.3 - 0.05 * j;
    for (int k = 1; k <= 2; ++k) {
      conc(j, k) = 2e-4 * k;
      given[static_cast<std::size_t>(k - 1)] +=
          conc(j, k) * sol::channel_volume(node(j), f.CELL_CHAN_DEPTH(j), node(j).cell_len);
    }
  }
  for (int step = 1; step <= 12; ++step) {
    run.ITIME = step;
    f.WD(1) = 0.004;
    f.WD(2) = 0.002;
    for (int k = 1; k <= 2; ++k) {
      sed.sed_conc[static_cast<std::size_t>(3 * (k - 1))] = 1e-5 * k;
      given[static_cast<std::size_t>(k - 1)] += 1e-5 * k * VOL(1);
    }
    run.DT = 2.0;
    run.RDT = 0.5;
    run.DT_CHAN = 0.5;
    sol::solve_chan_exp(f);
    EXPECT_EQ(sed.sed_conc[0], 0.0);
    const sol::WatershedSedimentVolumes v = sol::watershed_sediment_volumes(cell_type, VOL);
    for (int k = 0; k < 2; ++k) {
      const double in_channel = v.channel_suspended[k] + v.channel_deposited[k] + v.out[k];
      EXPECT_NEAR(in_channel, given[k], 1e-12 * given[k]) << step << " " << k;
    }
    if (step == 12) {
      EXPECT_GT(v.out[0], 0.0);
      EXPECT_GT(v.channel_deposited[1], 0.0);
    }
  }
}

// Zone 1 holds 0.3/0.4/0.3 over 0.1-0.2, 0.2-0.4 and 0.4-0.8 mm: D50 = (0.2 0.4 + 0.2 0.2) /
// 0.4 = 0.3 mm; zone 2 holds 0.5 in class 1: D50 = DIAM_upp(1). The active layer and the
// channel nodes take the zone's fractions; a zone not of two layers and fractions that never
// reach 0.5 stop with the cell. A cold start clears the moving sediment.
TEST_F(ChannelSedimentTest, StartingBed) {
  make(0.0, {{0.0001, 0.0002}, {0.0002, 0.0004}, {0.0004, 0.0008}});
  sed.bed_zone.assign(2, sol::BedZone{});
  for (sol::BedZone& z : sed.bed_zone) z.nlay = 2;
  sed.bed_zone[0].composition[1] = {0.3, 0.4, 0.3};
  sed.bed_zone[1].composition[1] = {0.5, 0.2, 0.3};
  sed.CELL_SOIL = {1, 2, 1};
  sol::watershed_bed_state();
  EXPECT_NEAR(sed.cell_d50[0], 0.0003, 1e-18);
  EXPECT_NEAR(sed.cell_d50[1], 0.0002, 1e-18);
  EXPECT_NEAR(sed.cell_d50[2], 0.0003, 1e-18);
  const sol::Table3<const double> P_bed = sol::cell_layer_class(std::as_const(sed.P_bed));
  EXPECT_EQ(P_bed(2, 1, 1), 0.5);
  EXPECT_EQ(P_bed(3, 1, 2), 0.4);
  EXPECT_EQ(node(2).bed_frac[0], 0.5);
  EXPECT_EQ(node(2).bed_frac[2], 0.3);
  EXPECT_EQ(node(3).bed_frac[1], 0.4);

  sed.sed_conc.assign(sed.sed_conc.size(), 1.0);
  sed.sed_dep.assign(sed.sed_dep.size(), 1.0);
  sed.chan_sed_conc.assign(sed.chan_sed_conc.size(), 1.0);
  sol::channel_network.watershed_exit.vs_out[2] = 1.0;
  sol::clear_watershed_sediment();
  for (const std::vector<double>* v : {&sed.sed_conc, &sed.sed_dep, &sed.chan_sed_conc})
    for (double x : *v) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(sol::channel_network.watershed_exit.vs_out[2], 0.0);

  sed.bed_zone[1].nlay = 3;
  soltest::expect_stop([] { sol::watershed_bed_state(); }, "Stopped in init_set.f90 NLAY Error", 2);
  sed.bed_zone[1].nlay = 2;
  sed.bed_zone[0].composition[1] = {0.1, 0.2, 0.1};
  soltest::expect_stop([] { sol::watershed_bed_state(); }, "Stopped in nsed_init.f90 SedFraction Error", 1);
}

}  // namespace chan_sediment_tests
