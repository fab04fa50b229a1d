// Internal gates on a mesh of 2 by 2 unit squares: the rows bc_ztb1 lays out for a vertical
// gate (gate 1, the line x = 1 from south to north, west side upstream) and a horizontal one
// (gate 2, the line y = 1 from west to east, north side upstream), the Qmax tables, and
// the decisions of bc_ztb2 on given fields: type-1 closing, holding and reopening, the radial
// gates' laws by regime, the rows of dry faces, the stops, and the logs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "solver/structures/internal_gates.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

// Vertex (i, j) of the 2 by 2 grid.
int vertex_2x2(int i, int j) { return j * 3 + i + 1; }

sol::ZtbData line_gate(int TYPE, std::vector<int> nodes) {
  sol::ZtbData g;
  g.TYPE = TYPE;
  g.NP = static_cast<int>(nodes.size());
  g.Node_List = std::move(nodes);
  g.C = 0.7;
  g.W = 10.0;
  g.B = 2.0;
  g.T = 8.0;
  g.be = 0.72;
  g.te = 0.16;
  g.he = 0.62;
  g.WSE = sol::gate_closed_level;
  return g;
}

std::vector<int> vertical() { return {vertex_2x2(1, 0), vertex_2x2(1, 1), vertex_2x2(1, 2)}; }
std::vector<int> horizontal() { return {vertex_2x2(0, 1), vertex_2x2(1, 1), vertex_2x2(2, 1)}; }

struct GateTest : meshtest::MeshTest {
  std::vector<sol::ZtbData> gates;
  sol::GateFields fields;

  // The grid loaded with room for the rows of `g` and connected.
  void set_up(std::vector<sol::ZtbData> g, int extra_rows = 0) {
    gates = std::move(g);
    run.NBDF_ZTB = extra_rows;
    for (const sol::ZtbData& z : gates) run.NBDF_ZTB += 2 * (z.NP - 1);
    run.NZTB = static_cast<int>(gates.size());
    run.ITRANS = 1;
    load(meshtest::grid(2, 2, false));
    connect();
    sol::set_lbnd_ilink(m, bt);
    run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] = 1;  // the face depth is the upstream cell's
    sol::case_data.casename = "case";
    run.run_folder = dir.string();
    const sol::RealSlices& rs = sol::pool.rs;
    fields = {sol::int_view(sol::pool.is.cell_press), sol::real_view(rs.CONV), sol::real_view(rs.WD),
              sol::real_view(rs.WSE), sol::real_view(rs.TK), sol::real_view(rs.ED)};
  }
  // The gate rows, then the geometry, which reads every row, as the run driver has it.
  void setup_gates() {
    sol::bc_ztb1(m, bt, gates);
    geometry();
  }
  void step() { sol::bc_ztb2(m, bt, fields, gates); }
  int row(int k, int i, int side) const { return sol::gate_row(gates, bt.NBDF_MESH, k, i, side); }
  // Cell of the square (i, j).
  static int cell(int i, int j) { return j * 2 + i + 1; }
  // Sets the levels of the cells on the west (x < 1) and east of the vertical gate, bed 0,
  // and the flux across each of its faces from west to east.
  void levels(double west, double east, double flux) {
    const sol::OneBased<double> WD = sol::real_view(sol::pool.rs.WD), WSE = sol::real_view(sol::pool.rs.WSE);
    for (int j = 0; j < 2; ++j) {
      WSE(cell(0, j)) = WD(cell(0, j)) = west;
      WSE(cell(1, j)) = WD(cell(1, j)) = east;
    }
    for (int i = 1; i <= 2; ++i) {
      const sol::BoundaryRow r = bt.row(row(1, i, 1));
      fields_conv()(r.IFACE) = m.LOUT(r.ILINK) * flux;
    }
  }
  static sol::OneBased<double> fields_conv() { return sol::real_view(sol::pool.rs.CONV); }
  // The velocity along x that the rows of face i of gate k impose, both sides.
  std::pair<double, double> u(int k, int i) const {
    return {bt.RBND(run.NVU, row(k, i, 1)), bt.RBND(run.NVU, row(k, i, 2))};
  }
  std::vector<int> flags(int k) const {
    std::vector<int> f;
    const int n = gates[static_cast<std::size_t>(k - 1)].NP - 1;
    for (int side = 1; side <= 2; ++side)
      for (int i = 1; i <= n; ++i) f.push_back(bt.row(row(k, i, side)).BD_ID);
    return f;
  }
};

// Rows of gate 2 follow gate 1's four whatever the types; each face's twins share it, with
// the upstream cell on side 1, its slot in that cell's list and the cell negated.
TEST_F(GateTest, RowsOfEachGateFollowTheGatesBefore) {
  set_up({line_gate(sol::gate_free, vertical()), line_gate(sol::gate_qmax, horizontal())});
  setup_gates();
  struct Expect {
    int k, i, up, down;
  };
  const Expect cases[] = {{1, 1, cell(0, 0), cell(1, 0)},
                          {1, 2, cell(0, 1), cell(1, 1)},
                          {2, 1, cell(0, 1), cell(0, 0)},
                          {2, 2, cell(1, 1), cell(1, 0)}};
  for (const Expect& e : cases) {
    SCOPED_TRACE(testing::Message() << "gate " << e.k << " face " << e.i);
    const int b1 = row(e.k, e.i, 1), b2 = row(e.k, e.i, 2);
    EXPECT_EQ(b1, bt.NBDF_MESH + (e.k - 1) * 4 + e.i);
    EXPECT_EQ(b2, b1 + 2);
    const sol::BoundaryRow r1 = bt.row(b1), r2 = bt.row(b2);
    EXPECT_EQ(r1.IFACE, r2.IFACE);
    for (const auto& [r, c] : {std::pair{r1, e.up}, std::pair{r2, e.down}}) {
      EXPECT_EQ(r.ITYPE, sol::INLET_V);
      EXPECT_EQ(r.ICELL, -c);
      EXPECT_EQ(r.BD_ID, 0);
      EXPECT_EQ(m.LCLFC2(r.ILINK), r.IFACE);
      EXPECT_GE(r.ILINK, m.first_slot(c));
      EXPECT_LE(r.ILINK, m.last_slot(c));
    }
  }
}

TEST_F(GateTest, SetUpStops) {
  struct Case {
    const char* what;
    std::vector<int> nodes;
    int extra_rows, ITRANS;
    std::string message;
    long code;  // -999: the face number, not checked
  };
  const Case cases[] = {
      {"no face between the nodes", {vertex_2x2(0, 0), vertex_2x2(2, 2)}, 0, 1, "IFACE match does not found in bc_ztb1", 0},
      {"a face of the mesh edge", {vertex_2x2(0, 0), vertex_2x2(1, 0)}, 0, 1, "Stopped in bc_ztb1: gate face on the mesh boundary", -999},
      {"rows the reader did not count", vertical(), 2, 1, "Stopped in bc_ztb1 NZTB", 1},
      {"a steady run", vertical(), 0, 0, "Stopped in bc_ztb1: internal gates need an unsteady run", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    set_up({line_gate(sol::gate_free, k.nodes)}, k.extra_rows);
    run.ITRANS = k.ITRANS;
    soltest::expect_stop([&] { setup_gates(); }, k.message, k.code);
    TearDown();
  }
}

// A table after three leading lines, hours to seconds, ft3/s below -1500; a step function.
TEST_F(GateTest, QmaxTableIsAStepFunction) {
  soltest::write_file(dir / "qmax.dat", "// Qmax\n// time Q\n//\n0 35.31445483391204\n1 70.62890966782408\n2.5 0\n");
  sol::ZtbData g = line_gate(sol::gate_qmax, vertical());
  g.Qmax = -2000.0;
  g.filename = (dir / "qmax.dat").string();
  set_up({g});
  setup_gates();
  const sol::ZtbData& t = gates[0];
  ASSERT_EQ(t.table_np, 3);
  EXPECT_DOUBLE_EQ(t.table_x[2], 9000.0);
  const double cases[][2] = {{-5.0, 1.0}, {0.0, 1.0}, {3599.0, 1.0}, {3600.0, 2.0}, {3601.0, 2.0}, {9000.0, 0.0}, {1e6, 0.0}};
  for (const auto& [time, q] : cases) EXPECT_NEAR(sol::gate_table_qmax(t, time), q, 1e-12) << time;
}

TEST_F(GateTest, QmaxTableStops) {
  std::string rows201;
  for (int k = 0; k < 201; ++k) rows201 += std::to_string(k) + " 1\n";
  struct Case {
    const char* what;
    const char* file;  // nullptr: none
    std::string text, message;
    long code;
  };
  const Case cases[] = {
      {"missing", nullptr, "", "", 0},
      {"no data rows", "empty.dat", "a\nb\nc\n\n", "", 0},
      {"201 rows", "long.dat", "a\nb\nc\n" + rows201, "Stopped in bc_ztb1 MAX_J exceeded", 201},
      {"a row that is no pair", "bad.dat", "a\nb\nc\n0 1\nzero one\n", "", 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    sol::ZtbData g = line_gate(sol::gate_qmax, vertical());
    g.Qmax = -999.0;
    g.filename = (dir / (k.file ? k.file : "none.dat")).string();
    if (k.file) soltest::write_file(dir / k.file, k.text);
    set_up({g});
    EXPECT_FALSE(runs([&] { setup_gates(); }));
    if (!k.file) {
      EXPECT_EQ(stop_message, " *** ERROR: unable to open ZTB Qmax file in bc_ztb1! name: " + g.filename);
    } else if (!k.message.empty()) {
      EXPECT_EQ(stop_message, k.message);
    } else {
      EXPECT_NE(stop_message.find(g.filename), std::string::npos) << stop_message;
    }
    if (k.code != 0) {
      EXPECT_EQ(stop_code, k.code);
    }
    TearDown();
  }
}

// Qmax 1 m3/s; depth 1 m on both sides, so the wetted area is 2 m2 and Wg the west level.
TEST_F(GateTest, DischargeLimitingGateClosesHoldsAndOpens) {
  sol::ZtbData g = line_gate(sol::gate_qmax, vertical());
  g.Qmax = 1.0;
  set_up({g});
  setup_gates();
  struct Step {
    double west, flux_per_face;
    int state;
    double WSE_open;
  };
  const Step steps[] = {
      {1.0, 0.49, 0, sol::gate_closed_level},  // 0.98 below Qmax: open
      {1.0, 0.5, 1, 1.0},                      // reaches Qmax: closes at Wg
      {0.9, 0.5, 2, 1.0},                      // first acting step: stays closed whatever Wg
      {0.971, 0.5, 3, 1.0},                    // within 0.03 of WSE_open
      {0.969, 0.5, 0, sol::gate_closed_level}, // fallen more than 0.03: opens
  };
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++k);
    levels(s.west, 1.0, s.flux_per_face);
    step();
    EXPECT_EQ(gates[0].state, s.state);
    EXPECT_DOUBLE_EQ(gates[0].WSE, s.WSE_open);
    const int f = s.state > 0 ? 1 : 0;
    EXPECT_EQ(flags(1), (std::vector<int>{f, f, f, f}));
    EXPECT_EQ(run.NBDF_ZTB, 4 * f);
    if (f == 1) {
      const double v = 1.0 / (2.0 * s.west) * static_cast<double>(1.01f);  // over the area 2 Wg
      EXPECT_NEAR(u(1, 1).first, v, 1e-12);
      EXPECT_NEAR(u(1, 1).second, v, 1e-12);
    }
  }
  // a dry face carries nothing and leaves the area to the wet one
  levels(1.0, 1.0, 1.2);
  sol::real_view(sol::pool.rs.WD)(cell(0, 1)) = 0.5 * run.WD_MIN;
  sol::real_view(sol::pool.rs.WD)(cell(1, 1)) = 0.5 * run.WD_MIN;
  step();
  ASSERT_EQ(gates[0].state, 1);
  EXPECT_EQ(u(1, 2), std::make_pair(0.0, 0.0));
  EXPECT_NEAR(u(1, 1).first, 1.0 * static_cast<double>(1.01f), 1e-12);
}

// A discharge-limiting gate whose line passed more than 5 % above its Qmax in a step is
// reported on the screen and in the run summary; up to 5 % it is not.
TEST_F(GateTest, DischargeLimitingGateAboveItsLimitIsReported) {
  sol::ZtbData g = line_gate(sol::gate_qmax, vertical());
  g.Qmax = 1.0;
  set_up({g});
  setup_gates();
  open_summary();
  run.TIME = 7200.0;
  levels(1.0, 1.0, 0.52);  // 1.04 m3/s over the two faces
  sol::ztb_after_flow(m, bt, fields_conv(), gates);
  EXPECT_EQ(screen.str(), "");
  levels(1.0, 1.0, 0.53);
  sol::ztb_after_flow(m, bt, fields_conv(), gates);
  const std::string text = screen.str();
  EXPECT_NE(text.find("internal gate  1 passed 1.0600E+00 m3/s"), std::string::npos) << text;
  EXPECT_NE(text.find("5 % above its Qmax"), std::string::npos) << text;
  EXPECT_NE(summary().find("internal gate  1 passed 1.0600E+00 m3/s"), std::string::npos);
}

// The gate of C 0.7, W 10 ft, B 2 ft, T 8 ft, BE 0.72, TE 0.16, HE 0.62 on a sill at 100 m
// with the upstream level at 103 m.
TEST_F(GateTest, RadialGateLawsByRegime) {
  struct Case {
    int TYPE;
    double Wd, cfs;
  };
  const Case cases[] = {
      {sol::gate_free, 100.5, 532.545486379335},
      {sol::gate_automatic, 100.0 + 0.67 * 3.0, 532.545486379335},      // R 0.67: free
      {sol::gate_partial, 100.0 + 0.67 * 3.0, 529.2374019475071},
      {sol::gate_automatic, 100.0 + 0.8 * 3.0, 387.98102261119993},     // R 0.8: partial
      {sol::gate_full, 102.7, 111.42382376649378},                      // orifice law at 0.3 m
      {sol::gate_automatic, 102.95, 45.48858556961783},                 // full at 0.05 m
      {sol::gate_free, 103.0, 0.0},
      {sol::gate_full, 103.2, 0.0},
      {sol::gate_partial, 103.5, 0.0},
      {sol::gate_automatic, 104.0, 0.0},
  };
  for (const Case& k : cases) {
    sol::ZtbData g = line_gate(k.TYPE, {});
    EXPECT_NEAR(sol::radial_gate_cfs(g, 103.0, k.Wd, 100.0), k.cfs, 1e-9) << k.TYPE << " " << k.Wd;
  }
  EXPECT_NEAR(sol::radial_gate_cfs(line_gate(sol::gate_free, {}), 103.0, 100.0, 100.0) / sol::gate_cfs_per_cms,
              15.080099321480622, 1e-9);
}

// On the grid, bed 0: the lower edge is B/3.28 = 0.6096 m; the gate acts from 0.6196 m on
// and then imposes its law over the wetted area sum WD(side 1) AREA = 2 Wu.
TEST_F(GateTest, RadialGateActsAboveItsLowerEdge) {
  set_up({line_gate(sol::gate_free, vertical())});
  setup_gates();
  const double edge = 2.0 / sol::gate_feet_per_metre;
  struct Case {
    double west, east;
    int state;
  };
  const Case cases[] = {{edge + 0.0099, 0.0, 0}, {edge + 0.0101, 0.0, 1}, {edge + 0.0099, 5.0, 0}, {2.0, 0.2, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.west);
    levels(k.west, k.east, 0.0);
    step();
    EXPECT_EQ(gates[0].state, k.state);
    EXPECT_NEAR(gates[0].WSE, edge, 1e-12);
    EXPECT_EQ(flags(1), std::vector<int>(4, k.state));
    if (k.state == 1) {
      const double Q = sol::radial_gate_cfs(gates[0], k.west, k.east, 0.0) / sol::gate_cfs_per_cms;
      EXPECT_NEAR(gates[0].Qmax, Q, 1e-12);
      EXPECT_NEAR(u(1, 2).first, Q / (2.0 * k.west), 1e-12);
    }
  }
  // with the face depth between the two cells' depths, the velocity spreads Q over the faces'
  // flow area, not the cells': the line then passes Q
  run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] = 2;
  run.DAMP_VAR[static_cast<std::size_t>(run.NVH)] = 0.0;
  levels(2.0, 0.2, 0.0);
  step();
  ASSERT_EQ(gates[0].state, 1);
  const double Q = sol::radial_gate_cfs(gates[0], 2.0, 0.2, 0.0) / sol::gate_cfs_per_cms;
  double passed = 0.0;
  for (int i = 1; i <= 2; ++i) {
    const int f = bt.row(row(1, i, 1)).IFACE;
    const double hf = 2.0 + (0.2 - 2.0) * m.WTF(f);
    ASSERT_LT(hf, 1.9);
    passed += u(1, i).first * hf * m.AREA(f);
  }
  EXPECT_NEAR(passed / Q, 1.0, 1e-12);
}

TEST_F(GateTest, StepStops) {
  struct Case {
    const char* what;
    int TYPE;
    int pressed;  // 1 the west cells, 2 the east cells, 0 none
    int turbidity;
    std::string message;
    long code;
  };
  const Case cases[] = {
      {"type 1 in a pressure zone", sol::gate_qmax, 1, 0, "Stopped in bc_ztb2 PRESS#1", 1},
      {"radial side 1 in a pressure zone", sol::gate_free, 1, 0, "Stopped in bc_ztb2 PRESS #2", 2},
      {"radial side 2 in a pressure zone", sol::gate_free, 2, 0, "Stopped in bc_ztb2 PRESS #3", 3},
      {"turbidity current", sol::gate_free, 0, 1, "Stopped in bc_ztb2 TUBIDITY", 1},
      {"unknown type", 6, 0, 0, "Stopped in bc_ztb2 TYPE", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    run.N_PRESS = k.pressed > 0 ? 1 : 0;
    set_up({line_gate(k.TYPE, vertical())});
    setup_gates();
    levels(1.0, 1.0, 0.0);
    if (k.pressed > 0) {
      for (int j = 0; j < 2; ++j) sol::int_view(sol::pool.is.cell_press)(cell(k.pressed - 1, j)) = 1;
    }
    run.MOD_TURBIDITY = k.turbidity;
    soltest::expect_stop([&] { step(); }, k.message, k.code);
    TearDown();
  }
}

// Headers by family and unit, data lines of 12-character values (and the flag as I6), and the
// tenth gate's log name.
TEST_F(GateTest, LogsOfEachGate) {
  for (const int UNIT : {1, 2}) {
    SCOPED_TRACE(UNIT);
    SetUp();
    sol::ZtbData g1 = line_gate(sol::gate_qmax, vertical());
    g1.Qmax = 1.0;
    std::vector<sol::ZtbData> ten{g1};
    for (int k = 2; k <= 10; ++k) ten.push_back(line_gate(sol::gate_automatic, vertical()));
    set_up(ten);
    setup_gates();
    run.UNIT = UNIT;
    run.ITIME = 3;
    run.ITIME_FREQ = 1;
    run.TIME = 1800.0;
    levels(2.0, 0.0, 0.25);
    step();
    for (int k = 1; k <= 10; ++k) zan::unit_flush(sol::ztb_logs.unit_base + k);
    EXPECT_EQ(sol::ztb_log_name(10), (dir / "case_ZTB10.dat").string());
    const bool en = UNIT == 2;
    const std::string type1 = soltest::read_file(dir / "case_ZTB1.dat");
    const std::string radial = soltest::read_file(dir / "case_ZTB10.dat");
    const double fl = en ? sol::gate_feet_per_metre : 1.0, fq = en ? 35.31445483391203 : 1.0;
    const auto e = [](double v) { return zan::ffmt("(1P,E12.4)", v); };
    EXPECT_EQ(type1, std::string("//\n// Information at Internal Gate (ZTB)\n//\n") +
                         (en ? "Time(hr) Q_gate(cfs) Q_max(cfs) Q_inlet(cfs) WSE_Gate(ft) WSE_open(ft)\n"
                             : "Time(hr) Q_gate(cms) Q_max(cms) Q_inlet(cms) WSE_gate(m) WSE_open(m)\n") +
                         e(0.5) + e(0.5 * fq) + e(1.0 * fq) + e(0.0) + e(2.0 * fl) + e(-100000.0 * fl) + "\n");
    // the radial gates share the line; Q_gate is what crossed it, 0.5 m3/s, flag 1
    EXPECT_EQ(radial, std::string("//\n// Information at Internal Gate (ZTB)\n//\n") +
                          (en ? "Time(hr) Q_gate(cfs) WSE_up(ft) WSE_down(ft) Zb_Crest(ft) Pressurized?\n"
                              : "Time(hr) Q_gate(cms) WSE_up(m) WSE_down(m) Zb_Crest(m) Pressurized?\n") +
                          e(0.5) + e(0.5 * fq) + e(2.0 * fl) + e(0.0) + e(0.0) + "     1\n");
    TearDown();
  }
}

}  // namespace
