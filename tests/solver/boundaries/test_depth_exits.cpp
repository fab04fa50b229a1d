// Normal-depth and critical-depth exits on a rectangular channel: the levels against
// Manning's formula and the critical-flow condition over tables of discharge, roughness,
// width and slope; the discharge from the exit's faces, a monitor line or the first inlet; the
// composite roughness; no outflow; the floors, the relaxation of the face levels and of the
// critical level; the level tables; the logs and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "tests/solver/boundaries/exit_fixture.hpp"

namespace {

using sol::run;

constexpr double z0 = 2.0;  // bed of the channel [m]

struct DepthExitTest : exittest::ExitTest {
  std::vector<sol::ExitNormal> normal;
  std::vector<sol::ExitCr> critical;
  std::vector<sol::InletQ> inlet_q;
  std::vector<sol::MonitorLine> lines;

  // A flat channel 10 m long and b wide of ny cells across, n on every cell, water 1 m deep.
  void flat(double b, int ny = 4, double n = 0.03) {
    channel(2, ny, 5.0, b / ny, [](double, double) { return z0; }, n);
    set_level(z0 + 1.0);
    normal.clear();
    critical.clear();
    inlet_q.assign(1, sol::InletQ{});
    lines.clear();
  }
  void add_normal(int Q_method, double slope, double WSE_MIN = 0.0, int IDBD = 1) {
    sol::ExitNormal e;
    e.IDBD = IDBD;
    e.Q_method = Q_method;
    e.BED_SLOPE = slope;
    e.WSE_MIN = WSE_MIN;
    normal.push_back(e);
  }
  void add_critical(double H_Loss = 1.0, double slope = 0.0) {
    sol::ExitCr e;
    e.IDBD = 1;
    e.H_Loss = H_Loss;
    e.Slope = std::atan(slope);
    critical.push_back(e);
  }
  void call_normal() { sol::bc_exit_normal(m, bt, normal, inlet_q, lines, sol::exit_flow(), z0); }
  void call_critical() { sol::bc_exit_cr(m, bt, critical, sol::exit_flow(), z0); }
};

// Depth of the conveyance n Q / sqrt(S) in a rectangle of width b whose walls start to count
// `walls` above the bed: bisection of (b h)^(5/3) / (b + 2 max(h - walls, 0))^(2/3).
double manning_depth(double Q, double n, double b, double S, double walls) {
  const double K = n * Q / std::sqrt(S);
  double low = 0.0, high = 100.0;
  for (int k = 0; k < 200; ++k) {
    const double h = 0.5 * (low + high);
    const double P = b + 2.0 * std::max(h - walls, 0.0);
    (std::pow(b * h, 5.0 / 3.0) / std::pow(P, 2.0 / 3.0) < K ? low : high) = h;
  }
  return 0.5 * (low + high);
}

// Wide rectangles: h = (n Q / (b sqrt(S)))^(3/5), from 9 cm to 2.3 m; the last discharge
// fills the channel above the table's top (10.1 m), where its walls count.
TEST_F(DepthExitTest, NormalDepthOfARectangleByManningsFormula) {
  const struct {
    double Q, n, b, S;
  } rows[] = {{2.0, 0.03, 10.0, 0.001}, {50.0, 0.035, 20.0, 0.0005}, {0.5, 0.015, 4.0, 0.01},
              {8.0, 0.06, 3.0, 0.02},   {1000.0, 0.05, 30.0, 0.0002}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "Q " << r.Q << " n " << r.n << " b " << r.b << " S " << r.S);
    SetUp();
    flat(r.b, 4, r.n);
    add_normal(0, r.S);
    inlet_q[0].Q_NOW = r.Q;
    call_normal();
    const double wide = std::pow(r.n * r.Q / (r.b * std::sqrt(r.S)), 0.6);
    const double h = wide < 10.1 ? wide : manning_depth(r.Q, r.n, r.b, r.S, 10.1);
    EXPECT_NEAR(normal[0].WSE_EXIT - z0, h, 1e-4 * h);
    EXPECT_EQ(normal[0].Q_EXIT, r.Q);
    for (int b : exit_rows) {  // the first steps take the level at once
      EXPECT_EQ(level(b), normal[0].WSE_EXIT);
      EXPECT_EQ(saved_level(b), normal[0].WSE_EXIT);
    }
  }
}

// 2 m3/s leaving through the exit faces, through a monitor line or at the first inlet give
// the same level; only faces whose cell is at least WD_MIN deep count, and an inflow leaves
// the exit at its lowest level.
TEST_F(DepthExitTest, NormalDepthDischargeFromFacesLineOrInlet) {
  const double expected = z0 + std::pow(0.03 * 2.0 / (10.0 * std::sqrt(0.001)), 0.6);
  const struct {
    int Q_method;
    double Q;
    bool one_face_shallow;
    double level;
  } rows[] = {{-1, 2.0, false, expected}, {1, 2.0, false, expected},         {0, 2.0, false, expected},
              {-1, 2.0, true, 0.0},       {-1, -2.0, false, z0 + 0.0011},     {1, -2.0, false, z0 + 0.0011},
              {0, -2.0, false, z0 + 0.0011}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "Q_method " << r.Q_method << " Q " << r.Q << " shallow " << r.one_face_shallow);
    SetUp();
    flat(10.0, 4);
    add_normal(r.Q_method, 0.001);
    if (r.Q_method < 0) outflow(exit_rows, r.Q / 4);
    if (r.Q_method > 0) lines.push_back(line_across(5.0, r.Q / 4));
    inlet_q[0].Q_NOW = r.Q;
    double Q = r.Q;
    if (r.one_face_shallow) {  // 0.5 m3/s of the 2 leaves through a cell below WD_MIN
      sol::real_view(sol::pool.rs.WD)(bt.row(exit_rows[0]).cell()) = 0.99 * run.WD_MIN;
      Q = 1.5;
    }
    call_normal();
    EXPECT_DOUBLE_EQ(normal[0].Q_EXIT, r.Q_method == 0 ? std::max(Q, 0.0) : Q);
    const double level = r.one_face_shallow ? z0 + std::pow(0.03 * 1.5 / (10.0 * std::sqrt(0.001)), 0.6) : r.level;
    EXPECT_NEAR(normal[0].WSE_EXIT, level, 1e-4);
  }
}

// The cells of the four exit faces: Manning n 0.02, 0.02, 0.04, 0.04. Wet, the composite n
// is the mean of n^1.5 over the faces raised to 2/3; dry faces do not count; all dry, the
// plain mean.
TEST_F(DepthExitTest, CompositeRoughnessOfTheWetFaces) {
  const double n15 = (2 * std::pow(0.02, 1.5) + 2 * std::pow(0.04, 1.5)) / 4;
  const struct {
    int dry;  // exit faces (from the first) whose cell is dry
    double n;
  } rows[] = {{0, std::pow(n15, 2.0 / 3.0)}, {2, 0.04}, {4, 0.03}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.dry);
    SetUp();
    flat(10.0, 4);
    add_normal(0, 0.001);
    inlet_q[0].Q_NOW = 2.0;
    for (std::size_t k = 0; k < exit_rows.size(); ++k) {
      const int c = bt.row(exit_rows[k]).cell();
      sol::real_view(sol::pool.rs.N_MANN)(c) = k < 2 ? 0.02 : 0.04;
      if (static_cast<int>(k) < r.dry) sol::real_view(sol::pool.rs.WD)(c) = run.WD_MIN;
    }
    call_normal();
    EXPECT_NEAR(normal[0].WSE_EXIT - z0, std::pow(r.n * 2.0 / (10.0 * std::sqrt(0.001)), 0.6), 1e-4);
  }
}

// After the first steps a face level moves 1 % of the way to the normal-depth level per step,
// never below z_min + 2 WD_MIN nor a positive WSE_MIN; a negative boundary id only raises the
// given level. Each row: ITIME, IDBD, WSE_MIN, Q, the face level before and after.
TEST_F(DepthExitTest, FaceLevelsRelaxedAndFloored) {
  const double eta = z0 + std::pow(0.03 * 2.0 / (10.0 * std::sqrt(0.001)), 0.6);
  const struct {
    int ITIME, IDBD;
    double WSE_MIN, Q, before, after;
  } rows[] = {
      {1, 1, 0.0, 2.0, z0 + 1.0, eta},                              // at once
      {2, 1, 0.0, 2.0, z0 + 1.0, 0.01 * eta + 0.99 * (z0 + 1.0)},   // 1 %
      {1, 1, z0 + 5.0, 2.0, z0 + 1.0, z0 + 5.0},                    // WSE_MIN
      {1, 1, 0.0, 0.0, z0 + 1.0, z0 + 2 * 0.001},                   // no flow: z_min + 1.1 WD_MIN, raised
      {2, -1, 0.0, 2.0, z0 + 1.0, z0 + 1.0},                        // raised only
      {2, -1, 0.0, 2.0, z0 + 0.1, eta},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "ITIME " << r.ITIME << " IDBD " << r.IDBD << " WSE_MIN " << r.WSE_MIN << " Q "
                                    << r.Q << " before " << r.before);
    SetUp();
    flat(10.0, 4);
    add_normal(0, 0.001, r.WSE_MIN, r.IDBD);
    inlet_q[0].Q_NOW = r.Q;
    run.ITIME = r.ITIME;
    normal[0].WSE_EXIT = eta;  // the level of the step before, where the next Newton start begins
    for (int b : exit_rows) bt.RBND(run.NVH, b) = bt.RBND(run.NVHB, b) = r.before;
    call_normal();
    for (int b : exit_rows) {
      EXPECT_NEAR(level(b), r.after, 1e-6);
      EXPECT_EQ(saved_level(b), level(b));
    }
  }
}

// The section of a trapezoid: vertices across the exit at 2.5, 1.5, 1, 1.5, 2.5 m, so face
// beds 2, 1.25, 1.25, 2 m, plan lengths 2.5 m. The table runs from z_min = 1.25 to 10.1 m
// above it in 505 steps of 0.02 m; width and perimeter count the faces below a level, the
// area adds width times step from the bottom. A bank 60 m high lifts the top to 0.1 m above
// it, in 999 steps.
TEST_F(DepthExitTest, LevelTablesOfACrossSection) {
  const auto bed = [](double, double y) { return y == 0 || y == 10 ? 2.5 : y == 2.5 || y == 7.5 ? 1.5 : 1.0; };
  channel(2, 4, 5.0, 2.5, bed);
  std::vector<std::array<int, 2>> pairs;
  for (int b : exit_rows) pairs.push_back({b, 1});
  sol::ExitSection s;
  ASSERT_TRUE(sol::build_exit_section(m, bt, pairs, 1, 2.5, s));
  EXPECT_EQ(s.z_min, 1.25);
  EXPECT_DOUBLE_EQ(s.z_top, 11.35);
  ASSERT_EQ(s.Z.size(), 507u);  // trunc(10.1 / 0.02 + 1) steps: 505 or 506 as 10.1 rounds; here 506
  EXPECT_DOUBLE_EQ(s.dz, 10.1 / 506);
  const double side = std::sqrt(2.5 * 2.5 + 1.0), middle = std::sqrt(2.5 * 2.5 + 0.25);  // slant lengths
  std::size_t join = 0;  // the first row above the banks' faces
  while (s.Z[join] <= 2.0) ++join;
  for (std::size_t j = 1; j < s.Z.size(); ++j) {
    EXPECT_NEAR(s.Z[j], 1.25 + j * s.dz, 1e-12) << j;
    EXPECT_EQ(s.B[j], j < join ? 5.0 : 10.0) << j;
    EXPECT_NEAR(s.P[j], j < join ? 2 * middle : 2 * middle + 2 * side, 1e-12) << j;
    EXPECT_NEAR(s.A[j] - s.A[j - 1], s.B[j] * s.dz, 1e-12) << j;
  }
  const struct {
    double z, A, B, P, dB, dP;
  } rows[] = {
      {1.5, 1.25, 5.0, 2 * middle, 0.0, 0.0},
      {0.5 * (s.Z[join - 1] + s.Z[join]), 0.5 * (s.A[join - 1] + s.A[join]), 7.5, 2 * middle + side, 5.0 / s.dz,
       2 * side / s.dz},  // halfway across the row where the banks join
      {s.z_top + 1.0, s.A.back() + 10.0, 10.0, 2 * middle + 2 * side, 0.0, 0.0},  // above the table
  };
  for (const auto& r : rows) {
    const sol::LevelValues v = sol::table_lookup3(r.z, s);
    EXPECT_NEAR(v.A, r.A, 1e-9) << r.z;
    EXPECT_NEAR(v.B, r.B, 1e-9) << r.z;
    EXPECT_NEAR(v.P, r.P, 1e-9) << r.z;
    EXPECT_NEAR(v.dB, r.dB, 1e-6) << r.z;
    EXPECT_NEAR(v.dP, r.dP, 1e-6) << r.z;
  }
  EXPECT_FALSE(sol::build_exit_section(m, bt, pairs, 2, 2.5, s));  // an exit without faces

  SetUp();
  channel(2, 4, 5.0, 2.5, [](double, double y) { return y == 0 ? 60.0 : 0.0; });
  pairs.clear();
  for (int b : exit_rows) pairs.push_back({b, 1});
  ASSERT_TRUE(sol::build_exit_section(m, bt, pairs, 1, 60.0, s));
  EXPECT_EQ(s.z_min, 0.0);
  EXPECT_DOUBLE_EQ(s.z_top, 60.1);
  EXPECT_EQ(s.Z.size(), 1000u);
  EXPECT_DOUBLE_EQ(s.dz, 60.1 / 999);
}

// Rectangles: h_c = (Q^2 H_Loss / (9.808 cos(theta) b^2))^(1/3) above the bed, taken at once
// in the first steps of a cold start; no outflow gives z_min + 1.1 WD_MIN.
TEST_F(DepthExitTest, CriticalDepthOfARectangle) {
  const struct {
    double Q, b, H_Loss, slope;
  } rows[] = {{2.0, 10.0, 1.0, 0.0},  {50.0, 20.0, 1.0, 0.0},  {0.5, 4.0, 1.0, 0.0},
              {8.0, 3.0, 1.5, 0.1},   {300.0, 10.0, 2.0, 0.0}, {0.0, 10.0, 1.0, 0.0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "Q " << r.Q << " b " << r.b << " H_Loss " << r.H_Loss << " slope " << r.slope);
    SetUp();
    flat(r.b, 4);
    add_critical(r.H_Loss, r.slope);
    outflow(exit_rows, r.Q / 4);
    call_critical();
    const double g = 9.808 * std::cos(std::atan(r.slope)) / r.H_Loss;
    const double h = r.Q > 0.0 ? std::cbrt(r.Q * r.Q / (g * r.b * r.b)) : 1.1 * run.WD_MIN;
    EXPECT_NEAR(critical[0].WSE_EXIT - z0, h, 1e-4 * h);
    EXPECT_DOUBLE_EQ(critical[0].Q_EXIT, r.Q);
    for (int b : exit_rows) EXPECT_EQ(level(b), critical[0].WSE_EXIT);
  }
}

// Later steps, and every step of a hot start, take 0.2 of the new level, found from the
// level before or, when that was the lowest (no outflow), from the middle of the table.
TEST_F(DepthExitTest, CriticalLevelRelaxed) {
  const double hc = std::cbrt(2.0 * 2.0 / (9.808 * 100.0)), lowest = z0 + 1.1 * 0.001;
  const struct {
    int ITIME, IREST;
    double before;
  } rows[] = {{2, 0, z0 + 1.0}, {1, 1, z0 + 1.0}, {5, 0, lowest}, {5, 0, z0 + 0.1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "ITIME " << r.ITIME << " IREST " << r.IREST << " before " << r.before);
    SetUp();
    flat(10.0, 4);
    add_critical();
    outflow(exit_rows, 0.5);
    run.ITIME = r.ITIME;
    run.IREST = r.IREST;
    critical[0].WSE_EXIT = r.before;
    call_critical();
    EXPECT_NEAR(critical[0].WSE_EXIT, 0.2 * (z0 + hc) + 0.8 * r.before, 1e-5);
  }
}

// The logs: created with their header at the first call, a line at step 1 and at multiples
// of ITIME_FREQ (none at ITIME 0), English units in feet and cubic feet.
TEST_F(DepthExitTest, LogsOfBothExitKinds) {
  for (const int unit : {1, 2}) {
    SCOPED_TRACE(unit);
    SetUp();
    flat(10.0, 4);
    run.UNIT = unit;
    add_normal(0, 0.001);
    add_critical();
    inlet_q[0].Q_NOW = 2.0;
    outflow(exit_rows, 0.5);
    const double G = unit == 2 ? zan::feet_per_metre : 1.0, G3 = G * G * G;
    std::string normal_log = "//\n// Output at the EXIT_NORMAL boundary\n//\n";
    normal_log += unit == 2 ? " Time(hours)   Discharge(cfs)  Water-Elevation(ft) Z_MIN(ft) Z_MAX(ft)\n"
                            : " Time(hours)   Discharge(cms)  Water-Elevation(m) Z_MIN(m) Z_MAX(m)\n";
    std::string critical_log = "//\n// Output at the EXIT_CR boundary\n//\n";
    critical_log += unit == 2 ? " Time(hours)   Discharge(cfs)  Water-Elevation(feet)\n"
                              : " Time(hours)   Discharge(cms)  Water-Elevation(meter)\n";
    for (const int itime : {0, 1, 5, 10}) {
      run.ITIME = itime;
      run.TIME = 360.0 * itime;
      call_normal();
      call_critical();
      if (itime != 1 && itime != 10) continue;
      normal_log += zan::ffmt("(1P,5E16.8)", run.TIME / 3600, 2.0 * G3, normal[0].WSE_EXIT * G, z0 * G,
                              (z0 + 10.1) * G) + "\n";
      critical_log += zan::ffmt("(1P,4E16.8)", run.TIME / 3600, 2.0 * G3, critical[0].WSE_EXIT * G, z0 * G) + "\n";
    }
    EXPECT_EQ(log("case_NormalD1.dat", sol::normal_exits.unit_base + 1), normal_log);
    EXPECT_EQ(log("case_CriticalD1.dat", sol::critical_exits.unit_base + 1), critical_log);
  }
}

TEST_F(DepthExitTest, Stops) {
  const struct {
    int kind;  // 1 normal, 2 critical
    int IDBD, Q_method, IREST;
    bool inlet;
    std::string message;
    long code;
  } rows[] = {
      {1, 5, 0, 0, true, "Stopped in bc_exit_normal.f90 NP", 1},
      {1, 1, 0, 0, false, "Stopped in bc_exit_normal.f90 MDOT", 0},
      {1, 1, 0, -1, true, "Stopped in bc_exit_normal.f90 IREST", -1},
      {1, 1, 2, 0, true, "Stopped in bc_exit_normal.f90 Q_method", 2},
      {2, 1, 0, -1, true, "Stopped in bc_exit_cr.f90 IREST", -1},
      {2, 5, 0, 0, true, "Stopped in bc_exit_cr.f90 NP", 1},
  };
  for (const auto& r : rows) {
    SetUp();
    flat(10.0, 4);
    run.IREST = r.IREST;
    if (!r.inlet) inlet_q.clear();
    run.N_inletQ = static_cast<int>(inlet_q.size());
    add_normal(r.Q_method, 0.001, 0.0, r.IDBD);
    add_critical();
    critical[0].IDBD = r.IDBD;
    EXPECT_FALSE(runs([&] {
      if (r.kind == 1)
        call_normal();
      else
        call_critical();
    })) << r.message;
    EXPECT_EQ(stop_message, r.message);
    EXPECT_EQ(stop_code, r.code) << r.message;
  }
}

}  // namespace
