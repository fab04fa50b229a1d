// The round trip of the records that no script reaches (the dialogue does not offer them,
// or their sections stop with "Not ready in"): the preprocessor's module data filled as those
// sections leave it, the discharge-face list and <case>.DAT written as the output driver
// writes them, and the solver's start-up on that file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/dialogue/roughness.hpp"
#include "preprocessor/dialogue/special_options.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"
#include "preprocessor/modules/sediment_data.hpp"
#include "preprocessor/modules/watershed_data.hpp"
#include "preprocessor/modules/wave_data.hpp"
#include "preprocessor/modules/wq_data.hpp"
#include "preprocessor/structures/structure_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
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

  // The discharge-face list, <case>.DAT, then the solver's start-up on it: it must read both
  // passes.
  void round_trip() {
    pd.TOTAL_SIMU_TIME = 3600.0;  // the time question's answer: the solver refuses a run without an end
    pre::bc_mdot(1, bnd.N_inletQ, bnd.N_Qbdf, bnd.LQBDF, pre::max_discharge_faces);
    pre::out_form();
    if (pd.MOD_EROSION >= 2) pre::out_nsed_solver();
    zan::units_close_all();
    zan::units_reset();
    expect_case_read("case", *this);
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
  pre::row_roughness(2) = 0.05;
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
  pre::wq.TIME_PERIOD = 0.5;
  pre::spo.WIND_SHEAR = 1;
  pre::spo.CD = 1.3e-3;
  pre::spo.WSpeed = 10.0;
  pre::spo.Angle = 90.0;
  round_trip();

  // the exits of known discharge read as discharge faces, which the full 2-D solver then
  // gives a velocity; the line's EXIT-ND reads as a level exit
  const std::span<const int> lbnd = sol::islice(sol::pool.is.LBND);
  EXPECT_EQ((std::vector<int>{lbnd[10], lbnd[15], lbnd[20]}), (std::vector<int>{6, 7, 6}));
  // the drawdown names boundaries 1 and 3, which are discharge records 1 and 3
  EXPECT_EQ(case_data.drawdown[0].ID_INLET, 1);
  EXPECT_EQ(case_data.drawdown[0].ID_EXIT, 3);
  EXPECT_EQ(case_data.exit_special[0].ITYPE, 2);
  EXPECT_EQ(case_data.exit_special[1].ITYPE, 1);
}

// The one size class of the watershed runs, 0.5 to 1 mm.
void one_size_class() {
  pre::sed.DIAM_low[1] = 0.5;
  pre::sed.DIAM_upp[1] = 1.0;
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
    casefiletest::watershed_run();
    one_size_class();
    pd.MOD_RAIN = 1;
    pre::rain.CONST_INTENSITY = 36.0;
    round_trip();
    EXPECT_EQ(case_data.written_erosion, 20);
    EXPECT_EQ(sol::run.MOD_EROSION, flow_only ? 0 : 20);
    EXPECT_EQ(sol::run.MSED_NFRACT, 1);
    TearDown();
  }
}

// A watershed run of the dynamic-wave solver with a mobile bed (written as 2) and channels
// solved in two dimensions: the soil zones end with the channel zone, one soil zone and the
// channel zone give the zone of every cell, and the capacity records are read.
TEST_F(WrittenRecordsTest, WatershedMobileBedWithTwoDimensionalChannels) {
  pd.MOD_MODULE = 2;
  pd.MOD_EROSION = 2;
  pd.sed_nfract = 1;
  one_size_class();
  pre::sed.alphad = 0.25;
  pre::sed.alphas = 1.0;
  pre::sed.mod_alayer = 1;
  pre::sed.nalt = 0.05;
  pd.MOD_CHAN = 3;
  pd.MOD_COUP = 1;
  pd.MOD_INFIL = 1;
  pre::soil.soil_ntype = 1;
  pre::soil.bed_zone_list.resize(3);
  pre::soil.bed_zone_list[1] = {1e-6, 0.1, 0.3, 24.0, 3, 0.2, 0, {}};
  pre::soil.bed_zone_list[2] = {0.0, 0.0, 0.0, 0.0, 5, 0.0, 0, {}};
  pre::msh.CELL_SOIL = {0, 2, 1};
  round_trip();
  EXPECT_EQ(sol::run.soil_ntype, 2);
  EXPECT_EQ(case_data.soil_type[1].cap_formula, 5);
  // the sediment block counts the channel zone and gives the zone of every cell
  EXPECT_EQ(sol::sed.bed_zone.size(), 2u);
  EXPECT_EQ(sol::sed.CELL_SOIL, (std::vector<int>{2, 1}));
}

// A coastal run: the wave parameters and source terms, then the rain record directly; the
// wind-shear term comes with the wind record near the end of the file.
TEST_F(WrittenRecordsTest, CoastalRun) {
  pd.MOD_MODULE = 3;
  casefiletest::coastal_wave_parameters();
  pre::wave_param.freq_type = 10;  // the spectrum of a user file
  pre::wave_param.spectrum_file = "user spectrum.dat";
  pre::spo.WIND_SHEAR = 1;
  pre::spo.CD = 1.5e-3;
  pre::spo.WSpeed = 8.0;
  pre::spo.Angle = 45.0;
  round_trip();
  EXPECT_EQ(sol::run.WIND_SHEAR, 1);
  EXPECT_EQ(case_data.wave.spectrum_file, "user spectrum.dat");
}

// Entries 1..n of a list kept from entry 1.
template <class T>
std::vector<T> from_one(const std::vector<T>& list, int n) {
  return std::vector<T>(list.begin() + 1, list.begin() + 1 + n);
}

void expect_same_nodes(const sol::StructureNodes& read, const pre::StructurePair& stored, const std::string& what) {
  EXPECT_EQ(read.Node_List_Up, from_one(stored.nodes_up, stored.Number_of_Nodes_Upstream)) << what;
  EXPECT_EQ(read.Node_List_Dn, from_one(stored.nodes_dn, stored.Number_of_Nodes_Downstream)) << what;
}
void expect_same_bcdata(const sol::Bcdata& read, const pre::BcDataLists& stored, const std::string& what) {
  EXPECT_EQ(read.BCDATA_Up, from_one(stored.up, stored.N_Up)) << what;
  EXPECT_EQ(read.BCDATA_Dn, from_one(stored.dn, stored.N_Dn)) << what;
}
// The crest lists are read from the kind's threshold of points on.
void expect_same_crest(const sol::CrestProfile& read, const pre::CrestProfile& stored, int threshold,
                       const std::string& what) {
  EXPECT_EQ(read.NP_CREST, stored.n) << what;
  EXPECT_EQ(read.d, stored.n >= threshold ? from_one(stored.d, stored.n) : std::vector<double>{}) << what;
  EXPECT_EQ(read.Zcrest, stored.n >= threshold ? from_one(stored.Zcrest, stored.n) : std::vector<double>{}) << what;
}

// A structure of every kind, a weir link and an HY-8 link merged into the internal
// structures as the output driver merges them; every field read back.
TEST_F(WrittenRecordsTest, StructureRecords) {
  casefiletest::every_structure_kind();
  const pre::StructureData& st = pre::struc;
  pre::PressRecord& press = pre::struc.press_list[1];
  press.pair = structuretest::structure_pair({1, 2}, {4});
  press.crest = {2, {0, 0.0, 5.0}, {0, 12.5, 12.75}};
  pre::struc.hy8_folder = "C:/HY-8";
  pre::out_struct_internal();
  round_trip();

  const sol::StructureRecords& read = sol::structures;
  ASSERT_EQ(read.press_data.size(), 1u);
  const sol::PressData& p = read.press_data[0];
  EXPECT_EQ((std::vector<int>{p.TYPE, p.ID_Monitor, p.HEAD}), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ((std::vector<double>{p.ZC1, p.ZC2, p.Manning, p.Ztop, p.LW, p.CW, p.a, p.b, p.VX}),
            (std::vector<double>{press.ZC1, press.ZC2, press.Manning, press.Ztop, press.LW, press.CW, press.a,
                                 press.b, press.VX}));
  expect_same_nodes(p.nodes, press.pair, "pressure zone");
  expect_same_crest(p.crest, press.crest, 2, "pressure zone");

  // two internal records per link, two more for the zone's overflow weir
  ASSERT_EQ(sol::run.N_INTERNAL, 4);
  ASSERT_EQ(read.link_data.size(), 6u);
  for (int k = 1; k <= 4; ++k) {
    const pre::InternalStructure& s = bnd.internal_list[k];
    const sol::LinkData& l = read.link_data[k - 1];
    const std::string what = "internal structure " + std::to_string(k);
    EXPECT_EQ((std::vector<int>{l.Npoint, l.ITVF, l.IB_ID, l.HEAD, l.ID_FUNC, l.ID_monitor}),
              (std::vector<int>{s.Npoint, s.ITVF, s.IB_ID, s.HEAD, s.ID_FUNC, s.ID_monitor}))
        << what;
    EXPECT_EQ((std::vector<double>{l.Q, l.Time_lag, l.Multiplier, l.VX, l.VY}),
              (std::vector<double>{s.Q, s.Time_lag, s.Multiplier, s.VX, s.VY}))
        << what;
    if (s.ITVF == -10) {
      EXPECT_EQ((std::vector<double>{l.ZC, l.LW, l.CW, l.a, l.b}), (std::vector<double>{s.ZC, s.LW, s.CW, s.a, s.b}));
    }
    if (s.ITVF == -30) {
      EXPECT_EQ(l.CROSSING_NAME.find("MAIN ST"), 0u) << what;  // the quoted name with its blank, upper case
    }
    EXPECT_EQ(l.Node_List, from_one(s.nodes, s.Npoint)) << what;
    expect_same_bcdata(l.bcdata, s.bcdata, what);
    expect_same_crest(l.crest, s.crest, 2, what);
  }
  const sol::WeirData& w = read.weir_data.at(0);
  const pre::WeirRecord& weir = st.weir_list[1];
  EXPECT_EQ((std::vector<double>{w.Zc, w.Lw, w.Cw, w.a, w.b, w.ZD, w.VX}),
            (std::vector<double>{weir.Zc, weir.Lw, weir.Cw, weir.a, weir.b, weir.ZD, weir.VX}));
  expect_same_nodes(w.nodes, weir.pair, "weir");
  expect_same_crest(w.crest, weir.crest, 1, "weir");
  const sol::GateData& g = read.gate_data.at(0);
  const pre::GateRecord& gate = st.gate_list[1];
  EXPECT_EQ((std::vector<int>{g.HEAD, g.ID_FUNC}), (std::vector<int>{gate.HEAD, gate.ID_FUNC}));
  EXPECT_EQ((std::vector<double>{g.ZC, g.ZH, g.Cgc, g.CW, g.LW}),
            (std::vector<double>{gate.ZC, gate.ZH, gate.Cgc, gate.CW, gate.LW}));
  expect_same_nodes(g.nodes, gate.pair, "gate");
  expect_same_bcdata(g.bcdata, gate.bcdata, "gate");
  const sol::CulvData& c = read.culv_data.at(0);
  const pre::CulvertRecord& culvert = st.culvert_list[1];
  EXPECT_EQ((std::vector<double>{c.Nc, c.Ac, c.ZI, c.Dc, c.Slp, c.Ke, c.nc, c.Lc, c.Rc, c.Ztop}),
            (std::vector<double>{culvert.Nc, culvert.Ac, culvert.ZI, culvert.Dc, culvert.Slp, culvert.Ke, culvert.nc,
                                 culvert.Lc, culvert.Rc, culvert.Ztop}));
  expect_same_nodes(c.nodes, culvert.pair, "culvert");
  expect_same_crest(c.crest, culvert.crest, 2, "culvert");
  const sol::Hy8Data& h = read.hy8_data.at(0);
  EXPECT_EQ(h.WSE_DN, st.hy8_list[1].WSE_DN);
  EXPECT_EQ(h.UNIT, st.hy8_list[1].UNIT);
  EXPECT_EQ(h.CROSSING_ID.find("CULVERT A"), 0u);
  EXPECT_EQ(read.hy8_table_file, "\"tables.table\"");
  EXPECT_EQ(read.hy8_exe, "\"C:/HY-8\"");
  ASSERT_EQ(read.obstr_data.size(), 2u);
  const sol::ObstrData& o = read.obstr_data[0];
  const pre::ObstructionRecord& cylinder = st.obstr_list[1];
  EXPECT_EQ((std::vector<double>{o.POROSITY, o.Xc, o.Yc, o.Radius, o.Height, o.CD}),
            (std::vector<double>{cylinder.POROSITY, cylinder.Xc, cylinder.Yc, cylinder.Radius, cylinder.Height,
                                 cylinder.CD}));
  EXPECT_EQ((std::vector<double>{read.obstr_data[1].X1, read.obstr_data[1].Y4}),
            (std::vector<double>{st.obstr_list[2].X1, st.obstr_list[2].Y4}));
}

}  // namespace
}  // namespace e2etest
