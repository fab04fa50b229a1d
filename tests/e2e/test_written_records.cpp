// The round trip of the records that no script can reach yet (the dialogue does not offer
// them, or their sections are not built): the preprocessor's module data filled as those
// sections leave it, the discharge-face list and <case>.DAT written as the output driver
// writes them, and the solver's start-up on that file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/dialogue/watershed_data.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "solver/input/case_data.hpp"
#include "solver/run/pool_data.hpp"
#include "solver/run/run_data.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/preprocessor/casefile/casefile_fixture.hpp"

namespace e2etest {
namespace {

using pre::bnd;
using pre::msh;
using pre::pd;
using sol::case_data;

// Module data of the two-cell case (an inlet on face 1, walls elsewhere) of the case-file
// tests, and the solver's data at their start-up values too.
struct WrittenRecordsTest : casefiletest::CaseFileTest {
  const char* folder_prefix() const override { return "e2e_"; }
  void reset_module_data() override { reset_both_programs(); }

  // The discharge-face list, <case>.DAT, then the solver on it: it must read both passes.
  void round_trip() {
    pre::bc_mdot(1, bnd.N_inletQ, bnd.N_Qbdf, bnd.LQBDF, pre::max_discharge_faces);
    write_case();
    EXPECT_EQ(run_solver("case", *this), 1);
    EXPECT_NE(screen.str().find("Not ready in"), std::string::npos) << screen.str();
    EXPECT_TRUE(fs::exists(dir / "case_INF.dat")) << screen.str();
    expect_same_case();
  }
};

// A discharge record of boundary `id`: inflow positive, exits negative.
void discharge_boundary(int id, double Q) {
  pre::InletQ q;
  q.Q = Q;
  bnd.INLET_Q.push_back(q);
  bnd.N_inletQ = static_cast<int>(bnd.INLET_Q.size()) - 1;
  bnd.inlet_of_id[id] = bnd.N_inletQ;
}

// Boundaries 2 (a special exit) and 3 (a gated exit) as exits of known discharge, 4 a
// normal-depth exit of a boundary line; the reservoir drawdown through the gated exit;
// two infiltration zones, a mass source, an overbank cell, wall roughness, water quality
// and a constant wind.
TEST_F(WrittenRecordsTest, RiverRunExitsDrawdownAndSpecialOptions) {
  msh.Nbound = 4;
  msh.LBND[3] = {-4, 4, 1, 2, 0};
  msh.LBND[4] = {12, 5, 2, 4, 0};
  msh.LBND[5] = {-4, 6, 2, 3, 0};
  discharge_boundary(1, 5.0);
  discharge_boundary(2, -2.0);
  discharge_boundary(3, -1.0);
  bnd.n_exitQ_special = 2;
  bnd.exitQ_special.push_back({2, 2, 0, 10.0, 12.0, 9.0, 11.0, 1.5, 2.0, 0.0, 0.0});
  bnd.exitQ_special.push_back({3, 3, 0, 5.0, 6.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  bnd.n_EXIT_NORMAL = 1;
  bnd.exit_normal.push_back({4, -1, 0.001, -1.0});
  bnd.Nrough = 1;
  pd.AROUGH[1] = 0.05;
  pre::spo.n_Drawdown = 1;
  pre::spo.drawdown_list.push_back({2, 1, 3, 1, 3, 2, 2, 12.5, "storage.dat", "discharge.dat"});
  fs::copy_file(data_file("solver/storage.dat"), dir / "storage.dat");
  fs::copy_file(data_file("solver/discharge.dat"), dir / "discharge.dat");
  pd.MOD_INFIL = 2;
  msh.CELL_INFIL = {0, 2, 1};
  pre::soil.bed_zone_list.resize(3);
  pre::soil.bed_zone_list[1] = {1e-6, 0.1, 0.3, 24.0, 0, 0.0, 0, {}};
  pre::soil.bed_zone_list[2] = {2.5e-5, 0.05, 0.2, 12.0, 0, 0.0, 0, {}};
  pre::spo.NMASS = 1;
  pre::spo.mass_sources.push_back({2, 0.5});
  pre::spo.Lmass = {0, 2, 1};
  pre::spo.N_OVERBANK = 1;
  pre::spo.overbank = {0, 2};
  pd.mod_WQ = 1;
  pre::wq.wq_time_duration = 0.5;
  pre::spo.WIND_SHEAR = 1;
  pre::spo.CD = 1.3e-3;
  pre::spo.WSpeed = 10.0;
  pre::spo.Angle = 90.0;
  round_trip();

  // the exits of known discharge read as discharge faces, the line's EXIT-ND as a level exit
  const std::span<const int> lbnd = sol::islice(sol::pool.is.LBND);
  EXPECT_EQ((std::vector<int>{lbnd[10], lbnd[15], lbnd[20]}), (std::vector<int>{4, 7, 4}));
  // the drawdown names boundaries 1 and 3, which are discharge records 1 and 3
  EXPECT_EQ(case_data.drawdown[0].ID_INLET, 1);
  EXPECT_EQ(case_data.drawdown[0].ID_EXIT, 3);
  EXPECT_EQ(case_data.exit_special[0].ITYPE, 2);
  EXPECT_EQ(case_data.exit_special[1].ITYPE, 1);
}

// An implicit diffusive watershed run with erosion (written as watershed erosion, with the
// size-class count after the channel switches): channels, constant rain, land use, two soil
// zones with infiltration and capacity records, a gauge and storage; once as it is and once
// turned into a flow-only run by the parameter list, which must not put the reading out of step.
TEST_F(WrittenRecordsTest, WatershedRun) {
  for (const bool flow_only : {false, true}) {
    SetUp();
    SCOPED_TRACE(flow_only ? "flow only" : "watershed erosion");
    if (flow_only) testsupport::write_file(dir / "case_DIP.dat", "&DATAC USER(9) = 1 /\n");
    pd.MOD_MODULE = 2;
    pd.MOD_SOLVER = 2;
    pd.MOD_EROSION = 2;
    pd.sed_nfract = 1;
    pd.nvar_bd = 2;
    pd.MOD_CHAN = pd.MOD_COUP = 1;
    pd.MOD_RAIN = 1;
    pre::rain.RAIN_START = 1.0;
    pre::rain.RAIN_END = 3.0;
    pre::rain.CONST_INTENSITY = 36.0;
    pd.MOD_STORAGE = pd.MOD_INFIL = 1;
    pre::rough.NCLASS = 2;
    pre::rough.landuse_prop.push_back({0.03, 0.001, 0.5, 1.0});
    pre::rough.landuse_prop.push_back({0.05, 0.002, 0.2, 0.8});
    pre::soil.soil_ntype = 2;
    pre::soil.bed_zone_list.resize(3);
    pre::soil.bed_zone_list[1] = {1e-6, 0.1, 0.3, 24.0, 3, 0.2, 0, {}};
    pre::soil.bed_zone_list[2] = {2e-6, 0.2, 0.25, 12.0, 4, 0.3, 0, {}};
    pd.prt = {-1, 3600.0, 0, 1, 2, 0};
    pd.gauge_info = {{2, 0, 0, 1.5}};
    pre::chan.CHAN_NLINK = 2;
    pre::chan.chan_link.push_back({2, 0});
    pre::chan.chan_link.push_back({0, 2});
    pre::chan.CHAN_NODE_PROP.push_back({1, 1, 2.0, 0.5, 1.5, 0.035, 1.1, -9999.0});
    pre::chan.CHAN_NODE_PROP.push_back({2, 1, 3.0, 0.6, 2.0, 0.04, 1.2, 10.5});
    pre::chan.cell_chan_link = {0, 1, 1};
    pre::chan.cell_chan_node = {0, 1, 2};
    bnd.exit.ij = 2;
    msh.CELL_SOIL = {0, 2, 1};
    msh.CELL_LAND = {0, 2, 1};
    msh.CELL_STORAGE = {0, 0.1, 0.0};
    round_trip();
    EXPECT_EQ(case_data.written_erosion, 20);
    EXPECT_EQ(sol::run.MOD_EROSION, flow_only ? 0 : 20);
    EXPECT_EQ(sol::run.MSED_NFRACT, 1);
    TearDown();
  }
}

// A watershed run of the dynamic-wave solver with a mobile bed (written as 2) and channels
// solved in two dimensions: the soil zones end with the channel zone, which has no cells in
// a soil-code list, and the capacity records are read.
TEST_F(WrittenRecordsTest, WatershedMobileBedWithTwoDimensionalChannels) {
  pd.MOD_MODULE = 2;
  pd.MOD_EROSION = 2;
  pd.sed_nfract = 1;
  pd.MOD_CHAN = 3;
  pd.MOD_COUP = 1;
  pd.MOD_INFIL = 1;
  pre::soil.soil_ntype = 1;
  pre::soil.bed_zone_list.resize(3);
  pre::soil.bed_zone_list[1] = {1e-6, 0.1, 0.3, 24.0, 3, 0.2, 0, {}};
  pre::soil.bed_zone_list[2] = {0.0, 0.0, 0.0, 0.0, 5, 0.0, 0, {}};
  round_trip();
  EXPECT_EQ(sol::run.soil_ntype, 2);
  EXPECT_EQ(case_data.soil_type[1].cap_formula, 5);
}

// A coastal run: the wave parameters and source terms, then the rain record directly; the
// wind-shear term comes with the wind record near the end of the file.
TEST_F(WrittenRecordsTest, CoastalRun) {
  pd.MOD_MODULE = 3;
  pre::WaveData& w = pre::wave;
  w.dt_wave = 60.0;
  w.n_theta = 36;
  w.n_sigma = 25;
  w.Ang_mean = 270.0;
  w.Ang_low = 240.0;
  w.Ang_high = 300.0;
  w.S_Para = 10.0;
  w.spectrum_kind = 10;
  w.spread_switch = 1;
  w.F_peak = 0.1;
  w.F_min = 0.05;
  w.F_max = 0.5;
  w.F_std = 0.02;
  w.Wave_Height = 1.5;
  w.spectrum_file = "user spectrum.dat";
  w.wind_option = 1;
  w.wind_speed = 10.0;
  w.wind_direction = 45.0;
  w.white_capping_option = 1;
  w.white_capping = {2.36e-5, 4.0, 1.0, 0.0};
  w.triad_option = 1;
  w.breaking_option = 1;
  w.C1 = 1.0;
  w.C2 = 0.73;
  w.friction_option = 1;
  w.Friction_Coef = 0.067;
  pre::spo.WIND_SHEAR = 1;
  pre::spo.CD = 1.5e-3;
  pre::spo.WSpeed = 8.0;
  pre::spo.Angle = 45.0;
  round_trip();
  EXPECT_EQ(sol::run.WIND_SHEAR, 1);
  EXPECT_EQ(case_data.wave.spectrum_file, "user spectrum.dat");
}

}  // namespace
}  // namespace e2etest
