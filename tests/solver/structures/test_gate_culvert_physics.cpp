// Gates and culverts marched in process on the channel of 40 by 10 squares of 1 m cut by the
// one-cell structure zone between x = 20 and 21: free and submerged flow under a gate at the
// levels the sluice law gives, a culvert in outlet and in inlet control at the levels of its
// barrel laws, and water kept: what the withdrawal faces give the receiving faces take, and
// the domain's volume balances.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/mass_balance.hpp"
#include "solver/structures/structures.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"
#include "tests/solver/structures/grid_fixture.hpp"
#include "tests/solver/structures/structure_physics.hpp"
#include "tests/support/work_folder.hpp"

namespace {

using sol::run;

using gridtest::column;
using gridtest::nx;
using gridtest::ny;
using physicstest::water_volume;
constexpr double g = sol::structure_gravity;

template <class Record>
void strings(Record& r) {
  r.nodes.Number_of_Nodes_Upstream = r.nodes.Number_of_Nodes_Downstream = ny + 1;
  r.nodes.Node_List_Up = column(20);
  r.nodes.Node_List_Dn = column(21);
  r.ZD = -999.0;
}

// The gate and the culvert across the zone.
sol::GateData sluice_gate() {
  sol::GateData gt = physicstest::sluice_gate();
  strings(gt);
  return gt;
}

sol::CulvData box_culvert(double ZI) {
  sol::CulvData c = physicstest::box_culvert(ZI);
  strings(c);
  return c;
}

struct GateCheck {
  double worst = 0.0;   // largest relative miss between what one chain gives and the other takes [-]
  double passed = 0.0;  // volume the structure passed [m3]
} gate_check;

// What the faces of the one structure of the case moved in the last solution.
physicstest::ChainFluxes the_chains() {
  if (!sol::structures.gate_data.empty())
    return physicstest::chain_fluxes(sol::structures.gate_data[0].nodes, sol::structures.gate_data[0].faces);
  return physicstest::chain_fluxes(sol::structures.culv_data.at(0).nodes, sol::structures.culv_data.at(0).faces);
}

struct GateCulvertPhysicsTest : soltest::SolverTest {
  flowcase::Channel channel(std::function<void()> structure) {
    flowcase::Channel c;
    c.nx = nx;
    c.ny = ny;
    c.dx = c.dy = 1.0;
    c.triangles = false;
    c.manning = 0.02;
    c.inlet = c.exit = true;
    c.DT = 1.0;
    c.NITER = 40;
    c.EPS = 1e-8;
    c.zone = {20.0, 21.0};
    c.structures = [structure] {
      structure();
      sol::structure_init();
    };
    return c;
  }
  flowcase::Channel gate_channel(const sol::GateData& gt) {
    return channel([gt] {
      run.N_GATE = 1;
      sol::structures.gate_data = {gt};
    });
  }
  flowcase::Channel culvert_channel(const sol::CulvData& cv) {
    return channel([cv] {
      run.N_CULV = 1;
      sol::structures.culv_data = {cv};
    });
  }
  void start(const flowcase::Channel& c) {
    gate_check = {};
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    run.ITIME_FREQ = 10;
  }
  void march(int passes) {
    for (int k = 0; k < passes; ++k) {
      ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at pass " << k;
      const physicstest::ChainFluxes q = the_chains();
      gate_check.passed += q.out * run.DT;
      if (q.out > 0.0) gate_check.worst = std::max(gate_check.worst, std::abs(q.out - q.in) / q.out);
    }
  }
  // The words of the last line of a log.
  std::vector<std::string> last_log_line(const std::string& name, int unit) {
    return physicstest::last_log_words(dir / "Output_MISC" / name, unit);
  }
  std::vector<double> gate_log() {
    std::vector<double> v;
    for (const std::string& w : last_log_line("case_GATE1.dat", sol::gate_logs.unit_base + 1)) v.push_back(std::stod(w));
    return v;
  }
  // The volume balance of the domain relative to the volume the structure passed.
  void expect_water_kept(double before) {
    EXPECT_LT(gate_check.worst, 1e-12);
    const double in = -sol::case_data.bd_budget[0].VOL, out = sol::case_data.bd_budget[1].VOL;
    EXPECT_LT(std::abs(before + in - out - water_volume()) / gate_check.passed, 1e-6);
    const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
    EXPECT_LT(e.error / gate_check.passed, 1e-6);
  }
};

// The sluice law of the gate: Q at head h over the sill.
double sluice(const sol::GateData& gt, double h) {
  return gt.Cgc * gt.LW * gt.ZH * std::sqrt(2.0 * g * h) / std::sqrt(1.0 + gt.Cgc * gt.ZH / h);
}

TEST_F(GateCulvertPhysicsTest, FreeSluiceFlowHoldsTheHeadOfTheLaw) {
  const sol::GateData gt = sluice_gate();
  flowcase::Channel c = gate_channel(gt);
  c.Q = 10.0;
  c.initial = 2.5;
  c.exit_level = 0.5;
  start(c);
  march(400);
  const std::vector<double> log = gate_log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NEAR(log[1] / 10.0, 1.0, 0.01);
  double lo = 0.6, hi = 10.0;  // the head that passes 10 m3/s
  for (int k = 0; k < 100; ++k) (sluice(gt, 0.5 * (lo + hi)) < 10.0 ? lo : hi) = 0.5 * (lo + hi);
  EXPECT_NEAR(lo, 2.534, 5e-4);
  EXPECT_NEAR(log[2] / lo, 1.0, 0.02);
  EXPECT_LT(log[3], 0.5 * log[2]);
  EXPECT_EQ(log[4], 0.0);
}

TEST_F(GateCulvertPhysicsTest, SubmergedGateFollowsTheWeirFactor) {
  const sol::GateData gt = sluice_gate();
  flowcase::Channel c = gate_channel(gt);
  c.Q = 10.0;
  c.initial = 3.0;
  c.exit_level = 2.4;
  start(c);
  march(240);
  const std::vector<double> log = gate_log();
  ASSERT_EQ(log.size(), 5u);
  const double h = log[2], r = log[3] / h;
  EXPECT_GT(r, 0.7);  // deep in the submerged range
  const double f = std::pow(1.0 - std::pow(r, gt.a), gt.b);
  EXPECT_LT(f, 0.97);
  EXPECT_NEAR(log[1] / (f * sluice(gt, h)), 1.0, 0.01);
  EXPECT_NEAR(log[1] / 10.0, 1.0, 0.01);
}

TEST_F(GateCulvertPhysicsTest, TailwaterAtTheUpstreamLevelPassesNothing) {
  flowcase::Channel c = gate_channel(sluice_gate());
  c.inlet = false;
  c.initial = 2.0;
  c.exit_level = 2.0;
  start(c);
  march(20);
  EXPECT_EQ(gate_check.passed, 0.0);
  const std::vector<double> log = gate_log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_NEAR(log[2], 2.0, 1e-9);
  EXPECT_NEAR(log[3], 2.0, 1e-9);
}

TEST_F(GateCulvertPhysicsTest, CulvertInOutletControlLosesKTimesTheVelocityHead) {
  const sol::CulvData cv = box_culvert(0.0);
  flowcase::Channel c = culvert_channel(cv);
  c.Q = 5.0;
  c.initial = 2.6;
  c.exit_level = 2.0;
  start(c);
  march(400);
  const std::vector<std::string> log = last_log_line("case_CULV1.dat", sol::culv_logs.unit_base + 1);
  ASSERT_EQ(log.size(), 7u);
  const double Q = std::stod(log[1]), dH = std::stod(log[2]) - std::stod(log[3]);
  EXPECT_NEAR(Q / 5.0, 1.0, 0.01);
  const double V = Q / (cv.Nc * cv.Ac);
  EXPECT_NEAR(dH / (sol::culvert_loss_sum(cv) * V * V / (2.0 * g)), 1.0, 0.02);
  EXPECT_EQ(log[5], "F");  // no overtopping weir
  EXPECT_EQ(log[6], "F");  // outlet control
}

TEST_F(GateCulvertPhysicsTest, CulvertInInletControlHoldsTheInletHead) {
  const sol::CulvData cv = box_culvert(1.0);
  flowcase::Channel c = culvert_channel(cv);
  c.Q = 5.0;
  c.initial = 1.45;
  c.exit_level = 0.3;
  start(c);
  march(160);
  const std::vector<std::string> log = last_log_line("case_CULV1.dat", sol::culv_logs.unit_base + 1);
  ASSERT_EQ(log.size(), 7u);
  const double Q = std::stod(log[1]), HW = std::stod(log[2]) - cv.ZI;
  EXPECT_LT(std::stod(log[3]), cv.ZI);  // the tailwater lies below the barrel
  EXPECT_NEAR(Q / 5.0, 1.0, 0.01);
  const double q = Q / (cv.Nc * cv.Ac * std::sqrt(g * cv.Dc));
  const double unsubmerged = cv.K_p * std::pow(q, cv.M), submerged = cv.C_p * q * q + cv.Y + cv.m_in * cv.Slp;
  // the form in force is the one that needs the larger head for Q
  EXPECT_NEAR(HW / cv.Dc / std::max(unsubmerged, HW / cv.Dc < cv.Y ? 0.0 : submerged), 1.0, 0.02);
  EXPECT_EQ(log[6], "T");
}

TEST_F(GateCulvertPhysicsTest, FacesCarryTheDischargeAndNoWaterIsLost) {
  {
    SCOPED_TRACE("gate");
    flowcase::Channel c = gate_channel(sluice_gate());
    c.Q = 10.0;
    c.initial = 2.5;
    c.exit_level = 0.5;
    start(c);
    const double before = water_volume();
    march(120);
    EXPECT_GT(gate_check.passed, 500.0);
    expect_water_kept(before);
  }
  TearDown();
  SetUp();
  {
    SCOPED_TRACE("culvert with its overtopping weir");
    sol::CulvData cv = box_culvert(0.0);
    cv.crest.NP_CREST = 1;
    cv.Ztop = 1.5;
    cv.LW = 10.0;
    cv.CW = 0.544;
    cv.a = 7.25;
    cv.b = 0.5;
    flowcase::Channel c = culvert_channel(cv);
    c.Q = 15.0;
    c.initial = 2.0;
    c.exit_level = 0.5;
    start(c);
    const double before = water_volume();
    march(120);
    EXPECT_GT(gate_check.passed, 500.0);
    expect_water_kept(before);
    const std::vector<std::string> log = last_log_line("case_CULV1.dat", sol::culv_logs.unit_base + 1);
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[5], "T");  // the water stands over the deck
  }
}

// A rating gate reads its curve at the upstream level whatever the water downstream, and
// passes nothing from a dry upstream side.
TEST_F(GateCulvertPhysicsTest, RatingGateTakesItsCurve) {
  sol::GateData rating = sluice_gate();
  rating.ID_FUNC = 1;
  flowcase::Channel c = gate_channel(rating);
  c.inlet = false;
  c.initial = 1.5;
  c.exit_level = 1.5;
  c.boundaries = [] {
    run.N_FUNC = 1;
    sol::pool.LFUNC = {1, 3, 1};  // linear between the points
    sol::pool.XFUNC = {0.0, 1.0, 2.0};
    sol::pool.YFUNC = {0.0, 4.0, 10.0};
    sol::pool.YFUNC2 = {0.0, 0.0, 0.0};
  };
  start(c);
  const auto law = [] {
    sol::GateData& g = sol::structures.gate_data.at(0);
    const sol::StructureLevels lv =
        sol::structure_levels(sol::mesh_view(), sol::boundary_table(), sol::structure_cells(), sol::structure_ref(g));
    return sol::gate_law(g, lv, lv.up.level, 5.0);
  };
  EXPECT_DOUBLE_EQ(law(), 7.0);
  const sol::OneBased<int> type = sol::int_view(sol::pool.is.cell_type);
  for (int j = 0; j < ny; ++j) {
    const int cell = j * nx + 19 + 1;
    sol::real_view(sol::pool.rs.WD)(cell) = 0.0;
    sol::real_view(sol::pool.rs.WSE)(cell) = 0.0;
    type(cell) = sol::cell_dry;
  }
  EXPECT_EQ(law(), 0.0);
}

// The strings of a structure across the last column of cells, from vertex row j0 to j1: its
// downstream string lies on the mesh edge, where its water leaves the mesh at level ZD.
template <class Record>
Record on_the_edge(Record r, int j0, int j1, double ZD) {
  r.nodes.Number_of_Nodes_Upstream = r.nodes.Number_of_Nodes_Downstream = j1 - j0 + 1;
  r.nodes.Node_List_Up.clear();
  r.nodes.Node_List_Dn.clear();
  for (int j = j0; j <= j1; ++j) {
    r.nodes.Node_List_Up.push_back(gridtest::vertex(nx - 1, j));
    r.nodes.Node_List_Dn.push_back(gridtest::vertex(nx, j));
  }
  r.ZD = ZD;
  return r;
}

// The discharges of every data line of a log (its second column) [m3/s].
std::vector<double> logged_discharges(const std::filesystem::path& file, int unit) {
  zan::unit_flush(unit);
  std::istringstream in(testsupport::read_file(file));
  std::vector<double> q;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    double time = 0.0, Q = 0.0;
    if (words >> time >> Q) q.push_back(Q);
  }
  return q;
}

// A gate, a culvert and a weir whose water leaves the mesh, each alone and all three side by
// side on triangles at the default three outer iterations: what the run books as leaving the
// domain is what their faces passed, step by step as their logs show it, and the volume
// balance closes.
TEST_F(GateCulvertPhysicsTest, OutflowOutOfTheMeshIsBookedForEveryKind) {
  sol::WeirData weir;
  weir.Zc = 1.0;
  weir.Cw = 0.544;
  weir.a = 7.25;
  weir.b = 0.5;
  const struct {
    const char* what;
    bool gate, culvert, weir;
  } cases[] = {{"gate alone", true, false, false},
               {"culvert alone", false, true, false},
               {"weir alone", false, false, true},
               {"all three", true, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    const bool all = k.gate && k.culvert && k.weir;
    flowcase::Channel c = channel([&] {
      // all three share the column: the weir over rows 0..3, the gate 3..6, the culvert 6..10
      if (k.weir) {
        run.N_WEIR = 1;
        sol::structures.weir_data = {on_the_edge(weir, 0, all ? 3 : ny, 0.5)};
      }
      if (k.gate) {
        run.N_GATE = 1;
        sol::GateData gt = on_the_edge(sluice_gate(), all ? 3 : 0, all ? 6 : ny, -1.0);
        gt.LW = all ? 3.0 : 5.0;
        sol::structures.gate_data = {gt};
      }
      if (k.culvert) {
        run.N_CULV = 1;
        sol::structures.culv_data = {on_the_edge(box_culvert(0.0), all ? 6 : 0, ny, 0.3)};
      }
    });
    c.triangles = true;
    c.NITER = 3;
    c.zone = {39.0, 40.0};
    c.exit = false;
    c.Q = 5.0;
    c.initial = 1.3;
    start(c);
    run.ITIME_FREQ = 1;
    double passed = 0.0;
    for (int step = 1; step <= 120; ++step) {
      ASSERT_TRUE(runs([] { sol::time_loop_pass(runtest::flow_steps); })) << stop_message << " at step " << step;
      sol::for_each_in_stream([&](const sol::StructureNodes& nodes, const sol::StructureFaces& faces) {
        EXPECT_EQ(faces.DN_EXTERNAL, 1);
        passed += physicstest::chain_fluxes(nodes, faces).out * run.DT;
      });
    }
    EXPECT_GT(passed, 200.0);
    EXPECT_NEAR(sol::structures.external_volume / passed, 1.0, 1e-9);
    double logged = 0.0;
    const auto add_log = [&](const char* name, int unit) {
      const std::vector<double> q = logged_discharges(dir / "Output_MISC" / name, unit);
      EXPECT_EQ(q.size(), 120u) << name;
      for (const double v : q) logged += v * run.DT;
    };
    if (k.weir) add_log("case_WEIR1.dat", sol::weir_logs.unit_base + 1);
    if (k.gate) add_log("case_GATE1.dat", sol::gate_logs.unit_base + 1);
    if (k.culvert) add_log("case_CULV1.dat", sol::culv_logs.unit_base + 1);
    EXPECT_NEAR(logged / passed, 1.0, 1e-7);  // the logs keep eight digits
    const sol::MassError e = sol::run_mass_error(sol::real_view(sol::pool.rs.VOL), {}, {});
    EXPECT_LT(e.error / e.reference, 1e-9);
    TearDown();
  }
}

// Values that would make a law no number, or a structure that cannot be built, stop at
// set-up with the structure's number.
TEST_F(GateCulvertPhysicsTest, SetUpRefusesValuesThatMakeTheLawsNoNumber) {
  const std::string culvert_stop = "Stopped in structure_init: culvert Nc, Ac, Dc, Lc, Rc, K_p, M and C_p must be above 0";
  const auto culvert_with = [](double sol::CulvData::*field, double value) {
    sol::CulvData c = box_culvert(0.0);
    c.*field = value;
    return c;
  };
  for (double sol::CulvData::*field : {&sol::CulvData::Nc, &sol::CulvData::Ac, &sol::CulvData::Dc, &sol::CulvData::Lc,
                                      &sol::CulvData::Rc, &sol::CulvData::K_p, &sol::CulvData::M, &sol::CulvData::C_p}) {
    SetUp();
    soltest::expect_stop([&] { flowcase::start_channel(culvert_channel(culvert_with(field, 0.0)), dir); }, culvert_stop,
                         1);
    TearDown();
  }
  SetUp();
  sol::CulvData deck = box_culvert(0.0);
  deck.crest.NP_CREST = 1;
  deck.a = 0.0;
  deck.b = 0.5;
  soltest::expect_stop([&] { flowcase::start_channel(culvert_channel(deck), dir); },
                       "Stopped in structure_init: culvert overtopping exponents a and b must be above 0", 1);
  TearDown();
  SetUp();
  sol::GateData rating = sluice_gate();
  rating.ID_FUNC = 1;  // the case has no general function
  soltest::expect_stop([&] { flowcase::start_channel(gate_channel(rating), dir); },
                       "Stopped in structure_init: the rating curve of a gate is no general function of the case", 1);
  TearDown();
  SetUp();
  sol::GateData user = sluice_gate();
  user.b = 0.0;
  soltest::expect_stop([&] { flowcase::start_channel(gate_channel(user), dir); },
                       "Stopped in structure_init: gate exponents a and b must be above 0", 1);
  TearDown();

  // structures that cannot be built: a gate without a lip above its sill, a width or a
  // contraction, a deck below the barrels' top (ZI + Dc = 1 m)
  const struct {
    double sol::GateData::*field;
    std::string values;
  } gates[] = {{&sol::GateData::ZH, "ZH 0 m, the width LW 5 m and the contraction coefficient Cgc 0.6"},
               {&sol::GateData::LW, "ZH 0.5 m, the width LW 0 m and the contraction coefficient Cgc 0.6"},
               {&sol::GateData::Cgc, "ZH 0.5 m, the width LW 5 m and the contraction coefficient Cgc 0"}};
  for (const auto& g : gates) {
    SetUp();
    sol::GateData gate = sluice_gate();
    gate.*g.field = 0.0;
    soltest::expect_stop([&] { flowcase::start_channel(gate_channel(gate), dir); },
                         "Stopped in structure_init: gate 1 has the lip height " + g.values +
                             "; each must be above 0 (the lip above the sill)",
                         1);
    TearDown();
  }
  for (const int points : {1, 3}) {
    SetUp();
    sol::CulvData low = box_culvert(0.0);
    low.crest.NP_CREST = points;
    low.Ztop = 0.7;
    low.crest.d = {0.0, 5.0, 10.0};
    low.crest.Zcrest = {1.2, 0.7, 1.2};
    low.a = 7.25;
    low.b = 0.5;
    soltest::expect_stop([&] { flowcase::start_channel(culvert_channel(low), dir); },
                         "Stopped in structure_init: the deck crest 0.7 m of culvert 1 lies below its barrel top ZI + "
                         "Dc = 1 m; it must be at or above it",
                         1);
    TearDown();
  }
}

}  // namespace
