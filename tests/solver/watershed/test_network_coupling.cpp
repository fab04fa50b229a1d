// The channel network coupled to the mesh: a link of three channel cells (10 m squares along
// x, cells 1 to 3, the outlet last) under a row of three land cells, its network one river of
// three trapezoids 10 m apart with no inflow upstream and a rating curve downstream. The
// sub-steps of a flow step; the cells' water handed over as lateral inflow and their channel
// depths handed back; the first call taking the channels' water from the cells; hydrograph
// points, the outlet and its volume; the result tables; the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/watershed/network/channel_routing.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/solve_chan_zan1d.hpp"
#include "solver/watershed/network/xc_properties.hpp"
#include "solver/watershed/set_chann.hpp"
#include "tests/solver/watershed/channel_case.hpp"
#include "tests/solver/watershed/network_files.hpp"

namespace coupling_tests {

using sol::run;
using sol::zan1d;

const std::string control =
    "coupled\nDIFUSSIVE\nNOSEDIMENT\nMANNING\n20\nDRY\ngeo.dat 1\n"
    "BCT 5 5 2 1\nBCF 0 0\nBCT 25 5 3 1\nBCR 0 9.98\nBCR 0.5 10.28\nBCR 2 10.58\n";
const std::string geometry =
    "RIV 1\nUJN 0\nDJN 0\n"
    "XST 5 5 0\nXSG 10 2 1 1 0.03\nXST 15 5 0\nXSG 9.99 2 1 1 0.03\nXST 25 5 0\nXSG 9.98 2 1 1 0.03\n";

struct CouplingTest : nettest::NetworkTest {
  sol::ChanNetworkFields f;
  std::vector<double> storage;

  void SetUp() override {
    nettest::NetworkTest::SetUp();
    meshtest::MeshInput input = meshtest::grid(3, 2, false, 10.0);
    for (std::size_t iv = 0; iv < input.x.size(); ++iv) input.z[iv] = 10.5 - 0.001 * input.x[iv];
    chancase::load_channel_mesh(input);
    open_summary();
    chancase::lay_network({{1, 2, 3}}, 3);
    sol::set_chann1();
    run.MOD_CHAN = 2;
    run.DT = 60.0;
    write_control(control);
    write_geometry(geometry);
    f = sol::chan_network_fields();
  }
  // One flow step as the run driver takes it.
  void step() {
    ++run.ITIME;
    run.TIME += run.DT;
    sol::solve_chan_zan1D(f);
  }
};

TEST(NetworkSubsteps, FromTheFlowStep) {
  const struct {
    double dt, dt_channel;
    int n;
  } rows[] = {{60, 20, 3}, {60, 25, 3}, {60, 100, 1}, {60, 60, 1}, {60, 59.9, 2}, {10, 3, 4}};
  for (const auto& r : rows) EXPECT_EQ(sol::network_substeps(r.dt, r.dt_channel), r.n) << r.dt << " " << r.dt_channel;
}

// The overland water of the channel cells goes into the network as WD VOL / DT and is gone
// from the cells; each cell's channel depth is its section's stage above the section's bed;
// what the network holds is the water given to it, less what left through the rating curve.
TEST_F(CouplingTest, WaterInAndDepthsOut) {
  f.WD(1) = 0.02;
  f.WD(2) = 0.01;
  f.WD(4) = 0.05;  // a land cell keeps its water
  step();
  ASSERT_TRUE(zan1d.coupled);
  EXPECT_DOUBLE_EQ(zan1d.chan_ql[0], 0.02 * 100.0 / 60.0);
  EXPECT_DOUBLE_EQ(zan1d.chan_ql[1], 0.01 * 100.0 / 60.0);
  EXPECT_EQ(zan1d.chan_ql[2], 0.0);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_EQ(f.WD(c), 0.0) << c;
    EXPECT_DOUBLE_EQ(f.CELL_CHAN_DEPTH(c), zan1d.var(c).z - zan1d.sec(c).z_tab[0]) << c;
  }
  EXPECT_EQ(f.WD(4), 0.05);
  EXPECT_GT(f.CELL_CHAN_DEPTH(1), 0.0);
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  EXPECT_NEAR(sol::chan_zan1D_storage() + e.vol_out, 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(e.q_out * run.DT, e.vol_out);  // the water that left over the step
}

// A river fed 0.5 m3/s at its upstream end and water on its cells: the network's own error of
// a step, what it holds more than it held less what came in at its ends and from its cells and
// what left, is round-off at every step, with the water of its ends in it (the run's balance
// stop reads it to tell whether the channels or the land lost the water).
TEST_F(CouplingTest, StepErrorCountsTheWaterOfItsEnds) {
  write_control(nettest::with(control, "BCF 0 0\n", "BCF 0 0.5\n"));
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  for (int s = 1; s <= 5; ++s) {
    SCOPED_TRACE(s);
    f.WD(1) = f.WD(2) = 0.01;
    step();
    EXPECT_NEAR(e.step_in, 0.5 * run.DT, 1e-9);
    EXPECT_LT(std::abs(sol::channel_network.step_error), 1e-12 * e.step_in);
  }
  EXPECT_GT(e.vol_out, 0.0);
}

// The first call sets every section from its cell's channel depth, at rest: the water the
// initial state put in the channels is the network's from the start.
TEST_F(CouplingTest, FirstCallTakesTheChannelsWater) {
  f.CELL_CHAN_DEPTH(2) = 0.3;
  sol::chan_zan1D_start(f);
  EXPECT_FALSE(zan1d.var(2).dry);
  EXPECT_TRUE(zan1d.var(1).dry);
  EXPECT_NEAR(zan1d.var(2).z, 9.99 + 0.3, 1e-12);
  EXPECT_NEAR(zan1d.var(2).at, 0.3 * (2.0 + 0.3), 1e-12);
  EXPECT_GT(zan1d.var(2).conv, 0.0);
  EXPECT_NEAR(sol::chan_zan1D_storage(), 0.69 * 10.0, 1e-12);
  // a second start changes nothing
  zan1d.var(2).q = 0.5;
  sol::chan_zan1D_start(f);
  EXPECT_EQ(zan1d.var(2).q, 0.5);
  // the flow step keeps the water: what the sections hold and what left
  zan1d.var(2).q = 0.0;
  step();
  EXPECT_NEAR(sol::chan_zan1D_storage() + sol::channel_network.watershed_exit.vol_out, 6.9, 1e-12);
}

// After a hot start the sections go on from the total areas and discharges the restart file
// carried (every flow step keeps them for it), not from the cells' depths at rest: the next
// flow step is the uninterrupted run's, bit for bit. A file of another section count stops.
TEST_F(CouplingTest, HotStartGoesOnFromTheSections) {
  for (int s = 0; s < 3; ++s) {
    f.WD(1) = 0.05;
    f.WD(2) = 0.02;
    step();
  }
  const sol::NetworkSections kept = sol::channel_network.network_sections;
  ASSERT_EQ(kept.at.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(kept.at[static_cast<std::size_t>(k - 1)], zan1d.var(k).at) << k;
    EXPECT_EQ(kept.q[static_cast<std::size_t>(k - 1)], zan1d.var(k).q) << k;
  }
  ASSERT_GT(zan1d.var(3).q, 0.0);
  const std::vector<sol::XcVar> before = zan1d.xc_var;
  step();
  const std::vector<sol::XcVar> after = zan1d.xc_var;

  zan1d = {};
  sol::channel_network.network_sections = kept;
  for (int c = 1; c <= 3; ++c) f.CELL_CHAN_DEPTH(c) = 0.0;
  sol::chan_zan1D_start(f);
  const auto same = [](const std::vector<sol::XcVar>& a, const std::vector<sol::XcVar>& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(a[k].dry, b[k].dry);
      for (auto m : {&sol::XcVar::q, &sol::XcVar::z, &sol::XcVar::a, &sol::XcVar::at, &sol::XcVar::w,
                     &sol::XcVar::conv, &sol::XcVar::rh, &sol::XcVar::v})
        EXPECT_EQ(a[k].*m, b[k].*m);
    }
  };
  same(zan1d.xc_var, before);
  --run.ITIME;
  run.TIME -= run.DT;
  step();
  same(zan1d.xc_var, after);

  zan1d = {};
  sol::channel_network.network_sections.at.resize(2);
  sol::channel_network.network_sections.q.resize(2);
  EXPECT_FALSE(runs([&] { sol::chan_zan1D_start(f); }));
  EXPECT_EQ(stop_message,
            "Stopped in solve_chan_zan1D: the restart file holds 2 sections of the channel network, the network has 3");
  EXPECT_EQ(stop_code, 2);
}

// Hydrograph points on channel cells take their section's discharge, one on a land cell keeps
// the overland solver's; the outlet's discharge is the water that left the network over the
// step, and its peak the largest outflow of a channel step. Channel steps of 2 s: at 20 s the
// rating curve would empty the 10 m outlet section in one step and leave the middle one wet
// between dry ones, at rest.
TEST_F(CouplingTest, HydrographPointsAndOutlet) {
  sol::case_data.HydroG.resize(2);
  sol::case_data.HydroG[0].ICELL = 2;
  sol::case_data.HydroG[1].ICELL = 5;
  sol::case_data.HydroG[1].discharge = 7.0;
  f.CELL_CHAN_DEPTH(1) = f.CELL_CHAN_DEPTH(2) = f.CELL_CHAN_DEPTH(3) = 0.4;
  write_control(nettest::with(control, "\n20\n", "\n2\n"));  // channel steps of 2 s
  for (int s = 0; s < 3; ++s) step();
  EXPECT_EQ(sol::case_data.HydroG[0].discharge, zan1d.var(2).q);
  EXPECT_NE(zan1d.var(2).q, 0.0);
  EXPECT_EQ(sol::case_data.HydroG[1].discharge, 7.0);
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  EXPECT_DOUBLE_EQ(e.q_out, zan1d.vol_boundary_out / run.DT);
  EXPECT_GT(e.q_peak, 0.0);
  EXPECT_GE(e.q_peak, e.q_out);
}

// Water that leaves through an open end upstream (the channel standing 0.4 m deep below the
// first section's 0.1 m, so that it runs back out there) is water out of the network: the
// outlet's hydrograph point shows all of it, step by step, and so the file's column adds up
// to the summary's volume out. (It showed the outlet section's discharge alone.)
TEST_F(CouplingTest, TheOutletShowsEveryEndsOutflow) {
  sol::case_data.HydroG.resize(1);
  sol::case_data.HydroG[0].ICELL = 3;
  f.CELL_CHAN_DEPTH(1) = 0.1;
  f.CELL_CHAN_DEPTH(2) = f.CELL_CHAN_DEPTH(3) = 0.4;
  write_control(nettest::with(nettest::with(control, "BCT 5 5 2 1\nBCF 0 0\n", "BCT 5 5 5 0\n"), "\n20\n", "\n2\n"));
  double shown = 0.0, outlet_section = 0.0;
  for (int s = 0; s < 5; ++s) {
    step();
    shown += sol::case_data.HydroG[0].discharge * run.DT;
    outlet_section += zan1d.var(3).q * run.DT;
  }
  const sol::WatershedExit& e = sol::channel_network.watershed_exit;
  EXPECT_NEAR(shown, e.vol_out, 1e-12 * e.vol_out);
  EXPECT_GT(e.vol_out - outlet_section, 0.05 * e.vol_out);  // what left upstream
}

// The result table: its header once, one table at flow steps 10 and 20.
TEST_F(CouplingTest, ResultTablesEveryTenthStep) {
  for (int s = 0; s < 20; ++s) step();
  zan::unit_flush(sol::unit_chan_results);
  const std::string text = soltest::read_file(dir / "simplechannel_input_OUT.DAT");
  std::size_t headers = 0;
  for (std::size_t at = text.find("tt,riv"); at != std::string::npos; at = text.find("tt,riv", at + 1)) ++headers;
  EXPECT_EQ(headers, 1u);
  EXPECT_EQ(text.rfind(" tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr\n", 0), 0u) << text;
  std::size_t rows = 0;
  for (char c : text) rows += c == '\n';
  EXPECT_EQ(rows, 1u + 2u * 3u);
  EXPECT_NE(text.find("\n   600.0000    ,    1, "), std::string::npos) << text;
  EXPECT_NE(text.find("\n   1200.000    ,    1, "), std::string::npos) << text;
}

// Refusals: a storage deeper than the channel; a hydrograph point or outlet on a cell that is
// neither land nor channel.
TEST_F(CouplingTest, Refusals) {
  storage.assign(6, 0.0);
  storage[1] = 0.6;  // cell 2, 0.5 m deep
  f.CELL_STORAGE = sol::OneBased<const double>(std::span<const double>(storage));
  run.MOD_STORAGE = 1;
  EXPECT_FALSE(runs([&] { step(); }));
  EXPECT_EQ(stop_message, "Stopped in solve_chan_zan1D");
  EXPECT_EQ(stop_code, 1);

  zan1d = {};
  storage[1] = 0.5;  // as deep as the channel: no stop
  run.ITIME = 0;
  EXPECT_TRUE(runs([&] { step(); })) << stop_message;

  zan1d = {};
  sol::OneBased<int>(sol::int_view(sol::pool.is.cell_type))(6) = 0;
  sol::case_data.HydroG.resize(1);
  sol::case_data.HydroG[0].ICELL = 6;
  EXPECT_FALSE(runs([&] { step(); }));
  EXPECT_EQ(stop_message, "Stopped in solve_chan_zan1D: hydrograph point on cell 6, neither a land cell nor a channel cell");
  EXPECT_EQ(stop_code, 6);
}

}  // namespace coupling_tests
