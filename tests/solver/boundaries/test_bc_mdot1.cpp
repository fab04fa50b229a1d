// Boundary discharges of a step: constants, time series with their period, step tables, the
// first record's discharge at a given time; exit rating curves (first unsteady step unrelaxed,
// then 0.9/0.1, a cubic function through its spline, dry exits, monitor lines) and exit weirs
// (the weir law, the 0.1-per-step decay); the exit logs (names by kind, headers, data lines in
// SI and English units, the steps that write, a restart appending); inflow temperatures; stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/boundaries/bc_mdot1.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::run;
using soltest::read_file;
using soltest::write_file;

// Four unit squares, cells 1 2 in the lower row and 3 4 above, bed 0; exits on the east faces
// of cells 2 and 4. Time-value functions: 1 the time itself over (0, 3600) s, repeating every
// hour; 2 the points (0, 1) (10, 2) (20, 3). General functions through the levels 0 1 2 m and
// the discharges 0 -10 -40 m3/s: 1 linear, 2 cubic (natural spline, second derivatives 0 -30 0).
struct DischargeTest : meshtest::MeshTest {
  std::vector<int> LTVF{1, 2, 1, 3, 3, 1};
  std::vector<double> TVF_PERI{3600.0, 0.0}, TVFT{0, 3600, 0, 10, 20}, TVFY{0, 3600, 1, 2, 3};
  std::vector<double> TVFY2 = std::vector<double>(5, 0.0);
  std::vector<int> LFUNC{1, 3, 1, 1, 3, 2};
  std::vector<double> XFUNC{0, 1, 2}, YFUNC{0, -10, -40}, YFUNC2{0, -30, 0};
  std::vector<sol::MonitorLine> lines;
  std::vector<sol::InletQ> inlet_q;
  std::vector<int> lmdot;
  std::vector<double> profile;

  void SetUp() override {
    MeshTest::SetUp();
    load(meshtest::grid(2, 2, false));
    prepare();
    sol::case_data.casename = "case";
    run.misc_folder = (dir / "Output_MISC").string() + "/";
    fs::create_directories(run.misc_folder);
    run.ITIME = 1;
    run.ITIME_FREQ = 10;
    set_levels({1.0, 1.0, 1.0, 1.0});
    inlet_q.clear();
    lmdot.clear();
    profile.clear();
  }
  // A record on the east faces of `cells` (2, 4 or both).
  void add(const sol::InletQ& q, const std::vector<int>& cells = {2, 4}) {
    inlet_q.push_back(q);
    for (int c : cells) {
      lmdot.insert(lmdot.end(), {east_row(c), static_cast<int>(inlet_q.size())});
      profile.push_back(0.0);
    }
  }
  int east_row(int c) const {
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      if (bt.row(b).cell() == c && m.X(m.vertex1(f)) == 2.0 && m.X(m.vertex2(f)) == 2.0) return b;
    }
    return 0;
  }
  int face_between(int a, int b) const {
    for (int f = 1; f <= m.NFACE; ++f)
      if ((m.cell1(f) == a && m.cell2(f) == b) || (m.cell1(f) == b && m.cell2(f) == a)) return f;
    return 0;
  }
  // Water surface of the four cells, their depth the same (bed 0), all wet.
  void set_levels(const std::vector<double>& wse) {
    for (int c = 1; c <= 4; ++c) {
      sol::real_view(sol::pool.rs.WSE)(c) = sol::real_view(sol::pool.rs.WD)(c) = wse[static_cast<std::size_t>(c - 1)];
      cell_type()(c) = 1;
    }
  }
  double call(int mode, double t) {
    double Q_out = -123.0;
    const sol::DischargeSources sources{LTVF, TVF_PERI, TVFT, TVFY, TVFY2, LFUNC, XFUNC, YFUNC, YFUNC2, lines};
    sol::bc_mdot1(mode, t, Q_out, m, bt, {inlet_q, std::span<const int>(lmdot), std::span<const double>(profile)},
                  sources, {cell_type(), sol::real_view(sol::pool.rs.WSE), sol::real_view(sol::pool.rs.WD)});
    return Q_out;
  }
  // Mode 1 at step `itime`.
  void step(int itime, double t = 1800.0) {
    run.ITIME = itime;
    call(1, t);
  }
  std::string log(const std::string& name) const { return read_file(fs::path(run.misc_folder) / name); }
};

sol::InletQ given(int ID_TS_Q, double Q = 0.0) {
  sol::InletQ q;
  q.ID_TS_Q = ID_TS_Q;
  q.Q = Q;
  return q;
}

sol::InletQ rating_curve(int function, int line = 0) {
  sol::InletQ q;
  q.ID_FUNC = function;
  q.ID_monitor = line;
  return q;
}

sol::InletQ weir(double ZC, double LW, double CW) {
  sol::InletQ q;
  q.ID_WEIR = 1;
  q.ZC = ZC;
  q.LW = LW;
  q.CW = CW;
  return q;
}

const std::string rc_header =
    "//\n// Output at the EXIT-Q boundary with Rating Curve Option\n//\n"
    "  Time(hours)     Water_Elev(m)   Discharge(CMS)\n";

// Mode 1 sets Q_NOW; mode 3 returns the same value for record 1 and leaves Q_NOW alone.
TEST_F(DischargeTest, ConstantsTimeSeriesPeriodsAndStepTables) {
  const struct {
    int ID_TS_Q;
    double Q, t, expected;
  } rows[] = {
      {0, 2.5, 100.0, 2.5},                                                      // constant
      {1, 0.0, 1800.0, 1800.0},   {1, 0.0, 5400.0, 1800.0},                      // one period on
      {1, 0.0, -1800.0, 1800.0},  {1, 0.0, -7200.0, 0.0},                        // before the start
      {-2, 0.0, 0.0, 1.0},        {-2, 0.0, 10.0, 1.0},    {-2, 0.0, 15.0, 2.0},  // steps
      {-2, 0.0, 20.0, 2.0},       {-2, 0.0, 30.0, 3.0},    {-2, 0.0, -5.0, 1.0},
  };
  for (const auto& r : rows) {
    inlet_q.clear();
    lmdot.clear();
    add(given(r.ID_TS_Q, r.Q));
    call(1, r.t);
    EXPECT_DOUBLE_EQ(inlet_q[0].Q_NOW, r.expected) << r.ID_TS_Q << " at " << r.t;
    inlet_q[0].Q_NOW = -1.0;
    EXPECT_DOUBLE_EQ(call(3, r.t), r.expected) << r.ID_TS_Q << " at " << r.t;
    EXPECT_EQ(inlet_q[0].Q_NOW, -1.0);
  }
  EXPECT_TRUE(fs::is_empty(run.misc_folder));  // records that are no exits write no log
}

// Mean level 0.75 of the two exit faces: -7.5 unrelaxed in the first unsteady step; the next
// step at 1.5 (-25) relaxed 0.9/0.1; a steady run relaxes its first step too.
TEST_F(DischargeTest, RatingCurveRelaxedAfterTheFirstUnsteadyStep) {
  add(rating_curve(1));
  set_levels({0.0, 1.0, 0.0, 0.5});
  step(1);
  EXPECT_DOUBLE_EQ(inlet_q[0].Q_NOW, -7.5);
  set_levels({0.0, 1.5, 0.0, 1.5});
  step(2);
  EXPECT_DOUBLE_EQ(inlet_q[0].Q_NOW, 0.9 * -25.0 + 0.1 * -7.5);

  inlet_q[0].Q_NOW = 0.0;
  run.ITRANS = 2;
  set_levels({0.0, 1.0, 0.0, 0.5});
  step(1);
  EXPECT_DOUBLE_EQ(inlet_q[0].Q_NOW, 0.9 * -7.5);
}

// The cubic function at 0.5 through its second derivatives: -5 + 0.375 * 30 / 6.
TEST_F(DischargeTest, CubicRatingCurveThroughItsSpline) {
  add(rating_curve(2));
  set_levels({0.0, 0.5, 0.0, 0.5});
  step(1);
  EXPECT_DOUBLE_EQ(inlet_q[0].Q_NOW, -3.125);
}

// An exit without a face whose cell is wet and 1.15 WD_MIN deep has no discharge at once and
// logs the lowest water surface of its cells.
TEST_F(DischargeTest, DryRatingCurveExit) {
  add(rating_curve(1));
  inlet_q[0].Q_NOW = -5.0;
  set_levels({1.0, 0.2, 1.0, 1.1 * run.WD_MIN});
  cell_type()(2) = -2;
  step(2);
  EXPECT_EQ(inlet_q[0].Q_NOW, 0.0);
  EXPECT_EQ(log("case_EXITQ_RC1.dat"), rc_header + "  5.00000000E-01  1.10000000E-03  0.00000000E+00\n");
}

// The level of monitor line 1 (the two faces between the columns, and a segment without a
// face): length-weighted means of the two cells of each face whose cells are both wet; no
// such face gives no discharge and logs the exit's own level.
TEST_F(DischargeTest, RatingCurveOnAMonitorLine) {
  lines.push_back({3, 0, {-face_between(1, 2), sol::no_line_face, -face_between(3, 4)}});
  add(rating_curve(1, 1));
  const struct {
    std::vector<double> wse;
    double Q;
  } rows[] = {{{1.2, 1.0, 0.8, 0.6}, -9.0},                  // level (1.1 + 0.7) / 2
              {{1.2, 1.0, run.WD_MIN, 0.6}, -13.0},           // cell 3 too shallow: 1.1
              {{run.WD_MIN, 1.0, run.WD_MIN, 0.6}, 0.0}};     // no discharge, logs 0.8
  run.ITIME_FREQ = 1;
  for (const auto& r : rows) {
    set_levels(r.wse);
    inlet_q[0].Q_NOW = 0.0;
    step(1);
    EXPECT_NEAR(inlet_q[0].Q_NOW, r.Q, 1e-12);
  }
  EXPECT_EQ(log("case_EXITQ_RC1.dat"), rc_header +
                                           "  5.00000000E-01  9.00000000E-01 -9.00000000E+00\n"
                                           "  5.00000000E-01  1.10000000E+00 -1.30000000E+01\n"
                                           "  5.00000000E-01  8.00000000E-01  0.00000000E+00\n");
}

// H = 0.5 above the crest: Q = CW sqrt(9.808) LW H^1.5 out, unrelaxed in the first unsteady
// step; at ZC + WD_MIN nothing flows over and the outflow falls by 0.1 per step.
TEST_F(DischargeTest, WeirLawAndItsDecay) {
  add(weir(1.0, 2.0, 0.5));
  set_levels({0.0, 1.5, 0.0, 1.5});
  step(1);
  const double Q = 0.5 * std::sqrt(9.808) * 2.0 * std::pow(0.5, 1.5);
  EXPECT_NEAR(inlet_q[0].Q_NOW, -Q, 1e-14);
  set_levels({0.0, 1.0 + run.WD_MIN, 0.0, 1.0 + run.WD_MIN});
  step(2);
  EXPECT_NEAR(inlet_q[0].Q_NOW, -0.1 * Q, 1e-14);
  step(3);
  EXPECT_NEAR(inlet_q[0].Q_NOW, -0.01 * Q, 1e-15);
  set_levels({0.0, 1.5, 0.0, 1.5});
  step(4);
  EXPECT_NEAR(inlet_q[0].Q_NOW, -0.001 * Q - 0.9 * Q, 1e-14);
}

// Exits numbered by kind in record order; a line at each exit's first step and at the steps
// that are multiples of ITIME_FREQ; SI and English units.
TEST_F(DischargeTest, ExitLogsByKindWithHeadersAndDataLines) {
  add(rating_curve(1), {2});
  add(weir(0.5, 1.0, 1.0), {4});
  add(given(0, 3.0));
  add(rating_curve(1), {4});
  run.ITIME_FREQ = 2;
  for (int itime = 1; itime <= 3; ++itime) step(itime, 3600.0 * itime);
  EXPECT_EQ(log("case_EXITQ_RC1.dat"), rc_header +
                                           "  1.00000000E+00  1.00000000E+00 -1.00000000E+01\n"
                                           "  2.00000000E+00  1.00000000E+00 -1.00000000E+01\n");
  EXPECT_EQ(log("case_EXITQ_RC2.dat").substr(0, rc_header.size()), rc_header);
  // the weir law at 0.5 above the crest: 1.0 sqrt(9.808) 1.0 0.5^1.5 = 1.10724884 m3/s
  EXPECT_EQ(log("case_EXITQ_WEIR1.dat"), "//\n// Output at the EXIT-Q boundary with WEIR Option\n//\n"
                                         "  Time(hours)     Water_Elev(m)   Discharge(CMS)\n"
                                         "  1.00000000E+00  1.00000000E+00 -1.10724884E+00\n"
                                         "  2.00000000E+00  1.00000000E+00 -1.10724884E+00\n");
  EXPECT_FALSE(fs::exists(fs::path(run.misc_folder) / "case_EXITQ_RC3.dat"));

  SetUp();
  run.UNIT = 2;
  add(rating_curve(1), {2});
  step(1);
  EXPECT_EQ(log("case_EXITQ_RC1.dat"),
            "//\n// Output at the EXIT-Q boundary with Rating Curve Option\n//\n"
            "  Time(hours)     Water_Elev(ft)  Discharge(CFS)\n"
            "  5.00000000E-01  3.28083333E+00 -3.53144548E+02\n");
}

// A restart appends to the logs that exist, without header lines, and starts the others
// (step 41 of the run: relaxed from 0). A log that cannot be created stops the run.
TEST_F(DischargeTest, RestartAppendsToExistingLogs) {
  run.IREST = 3;
  write_file(fs::path(run.misc_folder) / "case_EXITQ_RC1.dat", "earlier lines\n");
  add(rating_curve(1), {2});
  add(rating_curve(1), {4});
  step(41);
  const std::string line = "  5.00000000E-01  1.00000000E+00 -9.00000000E+00\n";
  EXPECT_EQ(log("case_EXITQ_RC1.dat"), "earlier lines\n" + line);
  EXPECT_EQ(log("case_EXITQ_RC2.dat"), rc_header + line);

  const struct {
    int IREST;
    bool folder;
    std::string message;
    long code;
  } rows[] = {{-1, true, "Stopped in bc_mdot1.f90 IREST", -1},
              {0, false,
               " *** ERROR: unable to open _EXITQ_RCi.dat file in bc_msot1.f90! name: " + run.misc_folder +
                   "case_EXITQ_RC1.dat",
               -999}};  // a plain stop: no code to check
  for (const auto& r : rows) {
    run.IREST = r.IREST;
    if (!r.folder) fs::remove_all(run.misc_folder);
    inlet_q[0].log_opened = 0;
    soltest::expect_stop([&] { step(42); }, r.message, r.code);
  }
  EXPECT_TRUE(shown(" *** ERROR: unable to open _EXITQ_RCi.dat file in bc_msot1.f90! name: "));
}

// Mode 2: the given temperature or the function's value, and on the faces.
TEST_F(DischargeTest, InflowTemperatures) {
  run.MOD_TEMPERATURE = 1;
  load(meshtest::grid(2, 2, false));
  prepare();
  sol::InletQ a, b;
  a.T_GIVEN = 12.0;
  b.ID_TS_T = 1;
  add(a, {2});
  add(b, {4});
  call(2, 5400.0);
  EXPECT_EQ(inlet_q[0].T_NOW, 12.0);
  EXPECT_DOUBLE_EQ(inlet_q[1].T_NOW, 1800.0);
  EXPECT_EQ(bt.RBND(run.NVT, east_row(2)), 12.0);
  EXPECT_DOUBLE_EQ(bt.RBND(run.NVT, east_row(4)), 1800.0);
}

TEST_F(DischargeTest, Stops) {
  soltest::expect_stop([&] { call(3, 0.0); }, "Stopped in bc_mdot1.f90 MDOT", 0);
  add(rating_curve(1));
  soltest::expect_stop([&] { call(3, 0.0); }, "Stopped in bc_mdot1.f90 RATING", 2);
  run.N_PRESS = 1;
  soltest::expect_stop([&] { call(1, 0.0); }, "Not ready in bv_mdot1.f90 PRESS#1", 1);
  inlet_q[0] = weir(0.0, 1.0, 1.0);
  soltest::expect_stop([&] { call(1, 0.0); }, "Not ready in bv_mdot1.f90 PRESS#2", 2);
}

}  // namespace
