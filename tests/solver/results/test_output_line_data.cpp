// Monitor line files on the strip: golden files of an interior line and a line on the mesh
// boundary (an exit line beside them gets no file), the boundary discharge against the mass
// balance for both orientations of a boundary face, dry faces, negated faces, English units,
// the cumulative volume, the sediment of a mobile bed and of watershed erosion, and the
// stops.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/run/mass_balance.hpp"
#include "tests/solver/results/monitor_fixture.hpp"

namespace {

using monitortest::MonitorTest;
using sol::case_data;
using sol::monitor;
using sol::run;

struct LineTest : MonitorTest {
  int f12 = 0, f23 = 0;  // faces between cells 1 and 2, 2 and 3
  int left = 0;          // boundary row of the left end of cell 1

  void load_lines(bool english = false) {
    load_case();
    monitortest::select_outputs({1, 2, 3, 4, 5}, english);
    f12 = face_between(1, 2);
    f23 = face_between(2, 3);
    left = end_row(1, 0.0);
    const sol::OneBased<double> CONV = field(sol::pool.rs.CONV);
    CONV(f12) = 0.4;
    CONV(f23) = 0.7;
    CONV(bt.row(left).IFACE) = -0.25;  // into the strip
  }
  void mobile_bed(int classes);
  void sediment_call();
};

// The sediment of a mobile bed on the strip: class k of cell c carries the concentration
// 1e-4 c k; a sediment call over an interval of DT (2 s) passed through the face between
// cells 1 and 2 0.02 x 0.001 c1 [m3/s] of class 1 forwards and 0.01 x 0.002 c2 of class 2
// backwards, and through the face between cells 2 and 3 (cell 3 dry now) 1e-5 m3/s of
// class 1; the vertex bed is 2 - 0.1 x + 0.05 y, specific gravity 2.65.
void LineTest::mobile_bed(int classes) {
  sol::SedimentData& s = sol::sed;
  run.MOD_EROSION = 2;
  s = sol::SedimentData{};
  s.ncell = m.NCELL;
  s.nface = m.NFACE;
  s.sed_nfract = classes;
  s.SPEC_GRAV = 2.65;
  for (std::vector<double>* a : {&s.sed_load, &s.sed_conc}) a->assign(static_cast<std::size_t>(m.NCELL * classes), 0.0);
  const sol::Table2<double> conc = sol::cell_class(s.sed_conc);
  for (int c = 1; c <= m.NCELL; ++c)
    for (int k = 1; k <= classes; ++k) conc(c, k) = 1e-4 * c * k;
  sol::sed_budget = sol::SedBudget{};
  sol::sediment_budget_size(classes, 0, m.NFACE, m.NCELL);
  sediment_call();
  for (int v = 1; v <= m.NVERT; ++v) m.ELEV(v) = 2.0 - 0.1 * m.X(v) + 0.05 * m.Y(v);
}

// A sediment call of the fixture's fluxes over DT.
void LineTest::sediment_call() {
  sol::budget_begin_call(run.DT);
  const int classes = sol::sed.sed_nfract;
  const sol::Table2<double> passed(sol::sed_budget.face_passed.data(), m.NFACE, classes);
  passed(f12, 1) = 0.02 * 0.001 * m.cell1(f12) * run.DT;
  if (classes > 1) passed(f12, 2) = -0.01 * 0.002 * m.cell2(f12) * run.DT;
  passed(f23, 1) = 1e-5 * run.DT;
}

// Watershed erosion on the overland solver: each class's discharge through a face is the
// amount per bed area of its upwind cell times VELF, turned round by a negated face, and the
// class volumes grow by the discharge over DT.
TEST_F(LineTest, SedimentOfWatershedErosion) {
  load_lines();
  run.MOD_SOLVER = 1;
  run.MOD_EROSION = 20;
  sol::SedimentData& s = sol::sed;
  s.ncell = m.NCELL;
  s.sed_nfract = 2;
  s.SPEC_GRAV = 2.65;
  s.sed_conc.assign(static_cast<std::size_t>(2 * m.NCELL), 0.0);
  s.conc_tot.assign(static_cast<std::size_t>(m.NCELL), 1e-3);
  const sol::Table2<double> conc = sol::cell_class(s.sed_conc);
  for (int c = 1; c <= m.NCELL; ++c)
    for (int k = 1; k <= 2; ++k) conc(c, k) = 1e-4 * c * k;
  const sol::OneBased<double> VELF = field(sol::pool.rs.VELF);
  VELF(f12) = -0.5;  // from cell 2 into cell 1
  lines_of({line(0, {f12}), line(0, {-f12})});
  at_step(1, 1800.0);
  sol::output_line_data();
  const int up = m.cell2(f12);
  const double qs1 = -0.5 * 1e-4 * up, qs2 = -0.5 * 2e-4 * up;
  const std::vector<std::vector<double>> plus = rows("case_LN1.dat"), minus = rows("case_LN2.dat");
  ASSERT_EQ(plus.at(0).size(), 9u);
  EXPECT_NEAR(plus[0][2], qs1 + qs2, 1e-12);
  EXPECT_NEAR(plus[0][7], qs1, 1e-12);
  EXPECT_NEAR(plus[0][8], qs2, 1e-12);
  EXPECT_NEAR(minus[0][7], -qs1, 1e-12);
  EXPECT_NEAR(sol::line_sums_of(1).line_qs_volume[1], qs2 * run.DT, 1e-15);
}

// A mobile bed's line files: the header, each class's discharge (what the last sediment call
// passed over its interval), their total, the concentration in ppm by mass, the bed along the
// line; negated faces turn the discharges round; a dry line shows the lowest bed 1e10 but the
// solids its face passed; English units; the class volumes of two sediment calls, which a
// third line call without a sediment call leaves as they are; and the first inlet's file.
TEST_F(LineTest, SedimentOfAMobileBed) {
  for (const bool english : {false, true}) {
    SetUp();
    load_lines(english);
    mobile_bed(2);
    sol::SedimentData& s = sol::sed;
    s.qs_nbd = 1;
    s.qs_bc_state.assign(1, {});
    s.qs_bc_state[0].Q = 0.25;
    s.qs_bc_state[0].rate[0] = 1e-3;
    s.qs_bc_state[0].rate[1] = 2e-3;
    case_data.inlet_q.assign(1, {});
    case_data.inlet_q[0].Q_NOW = 0.3;
    lines_of({line(0, {f12}), line(0, {-f12}), line(0, {f23})});
    at_step(1, 1800.0);
    sol::output_line_data();
    sediment_call();
    at_step(2, 3600.0);
    sol::output_line_data();

    const std::string header = misc_file("case_LN1.dat").substr(0, misc_file("case_LN1.dat").find('\n'));
    EXPECT_EQ(header, english ? std::string("     Time(hr)   ") + "     Q(ft3/s)   " + "  QS_tot(ft3/s)  " +
                                    " Conc_tot(ppm)  " + "  WSE_Avg(ft)   " + "  Zbed_Avg(ft)  " + "  Zbed_Min(ft)   " +
                                    "  Qs_1(ft3/s)   " + "  Qs_2(ft3/s)   "
                              : std::string("      Time(hr)  ") + "     Q(m3/s)    " + "  QS_tot(m3/s)   " +
                                    " Conc_tot(ppm)  " + " WSE_Avg(meter) " + " Zbed_Avg(meter)" + " Zbed_Min(meter) " +
                                    " Qs_1(m3/s)   " + " Qs_2(m3/s)   ");
    const double L = english ? zan::feet_per_metre : 1.0, V = L * L * L;
    const int c1 = m.cell1(f12), c2 = m.cell2(f12);
    const double qs1 = 0.02 * 0.001 * c1, qs2 = -0.01 * 0.002 * c2;
    const double C = 0.4 * 3e-4 * (c1 + c2) / 2.0 / (0.4 + 1e-10);
    const double ppm = 1e6 * 2.65 * C / (1.65 * C + 1.0);
    const std::vector<std::vector<double>> plus = rows("case_LN1.dat"), minus = rows("case_LN2.dat"),
                                           dry = rows("case_LN3.dat");
    ASSERT_EQ(plus.size(), 2u);
    const std::vector<double> expected{1.0, 0.4 * V, (qs1 + qs2) * V, ppm, 1.6 * L, 1.925 * L, 1.9 * L, qs1 * V, qs2 * V};
    ASSERT_EQ(plus[1].size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(plus[1][i], expected[i], 1e-7 * std::abs(expected[i])) << english << " column " << i;
      const bool turned = i == 1 || i == 2 || i >= 7;
      EXPECT_NEAR(minus[1][i], turned ? -expected[i] : expected[i], 1e-7 * std::abs(expected[i]))
          << english << " column " << i;
    }
    const std::vector<double> none{1.0, 0.0, 1e-5 * V, 0.0, 0.0, 0.0, 1e10 * L, 1e-5 * V, 0.0};
    ASSERT_EQ(dry[1].size(), none.size());
    for (std::size_t i = 0; i < none.size(); ++i) EXPECT_NEAR(dry[1][i], none[i], 1e-8 * none[i]) << english << i;
    EXPECT_DOUBLE_EQ(sol::monitor.line_sums[0].line_qs_volume[0], 2 * qs1 * run.DT);
    EXPECT_DOUBLE_EQ(sol::monitor.line_sums[1].line_qs_volume[1], -2 * qs2 * run.DT);
    EXPECT_DOUBLE_EQ(sol::monitor.line_sums[2].line_qs_volume[0], 2e-5 * run.DT);

    EXPECT_EQ(misc_file("case_LN_InletQ1.dat"),
              std::string("// Info at Inlet_Q #1 where Qs is specified: constant or time-series or capacity\n") +
                  (english ? std::string("//    Time(hr)  ") + "   Qs_1(ft3/s)  " + "   Qs_2(ft3/s)  " + "    Q(ft3/s)    " +
                                 "Q_InletQ1(ft3/s)"
                           : std::string("//    Time(hr)  ") + "    Qs_1(m3/s)  " + "    Qs_2(m3/s)  " + "     Q(m3/s)    " +
                                 " Q_InletQ1(m3/s)") +
                  "\n" +
                  zan::fmt_E(0.5, 16, 8, 0, 1) + zan::fmt_E(1e-3 * V, 16, 8, 0, 1) +
                  zan::fmt_E(2e-3 * V, 16, 8, 0, 1) + zan::fmt_E(0.25 * V, 16, 8, 0, 1) +
                  zan::fmt_E(0.3 * V, 16, 8, 0, 1) + "\n" + zan::fmt_E(1.0, 16, 8, 0, 1) +
                  zan::fmt_E(1e-3 * V, 16, 8, 0, 1) + zan::fmt_E(2e-3 * V, 16, 8, 0, 1) +
                  zan::fmt_E(0.25 * V, 16, 8, 0, 1) + zan::fmt_E(0.3 * V, 16, 8, 0, 1) + "\n")
        << english;
    at_step(3, 3610.0);  // a flow step without a sediment call: the rate stays, the volume too
    sol::output_line_data();
    EXPECT_DOUBLE_EQ(sol::monitor.line_sums[0].line_qs[0], qs1);
    EXPECT_DOUBLE_EQ(sol::monitor.line_sums[0].line_qs_volume[0], 2 * qs1 * run.DT);
  }
}

// Line 1 an exit line (no file), line 2 across faces 1-2 and 2-3 (cell 3 dry, so only the
// first counts), line 3 the left boundary face negated: the inflow there counts positive.
TEST_F(LineTest, GoldenFilesOfAnInteriorAndABoundaryLine) {
  load_lines();
  const int right = bt.row(end_row(3, 3.0)).IFACE;
  lines_of({line(1, {right}), line(0, {f12, -f23}), line(0, {-bt.row(left).IFACE})});
  at_step(1, 1800.0);
  sol::output_line_data();
  at_step(2, 3600.0);
  sol::output_line_data();
  for (const char* name : {"case_LN1.dat", "case_LN2.dat"})
    EXPECT_EQ(misc_file(name), soltest::read_file(soltest::fixture(std::string("results/") + name))) << name;
  EXPECT_FALSE(std::filesystem::exists(misc / "case_LN3.dat"));
  EXPECT_EQ(monitor.line_unit_base, 1000);
  EXPECT_EQ(run.next_unit, 1003);  // the exit line takes its unit too
  EXPECT_DOUBLE_EQ(monitor.line_sums[1].line_volume, 2 * 0.4 * run.DT);
  EXPECT_DOUBLE_EQ(monitor.line_sums[2].line_volume, 2 * 0.25 * run.DT);
  EXPECT_EQ(monitor.line_sums[0].line_q, 0.0);  // exit lines are not measured
}

// A boundary face counts what leaves the domain, as the mass balance does, whichever of the
// face's two places its cell holds; the strip's left face is turned round for the second row.
TEST_F(LineTest, BoundaryFaceDischargeIsTheMassBalanceFlux) {
  for (const bool turned : {false, true}) {
    SetUp();
    case_data.casename = "case";
    run.ITIME_FREQ = 1;
    run.WD_MIN = 0.001;
    meshtest::MeshInput mesh = meshtest::grid(3, 1, false);
    for (std::array<int, 2>& face : mesh.faces)
      if (turned && mesh.x[sol::entry_of(face[0])] == 0.0 && mesh.x[sol::entry_of(face[1])] == 0.0)
        std::swap(face[0], face[1]);
    load(mesh);
    prepare();
    run.misc_folder = dir.string() + "/";
    monitortest::select_outputs({1, 2, 3}, false);
    for (double& h : sol::rslice(sol::pool.rs.WD)) h = 0.5;
    const int b = end_row(1, 0.0);
    const int f = bt.row(b).IFACE;
    ASSERT_EQ(m.cell1(f), m.cell2(f));
    field(sol::pool.rs.CONV)(f) = 0.3;
    lines_of({line(0, {f})});
    at_step(1, 10.0);
    sol::output_line_data();
    const double mass_balance = sol::boundary_face_discharge(b, m, bt, sol::boundary_flow());
    EXPECT_EQ(mass_balance, turned ? -0.3 : 0.3);
    EXPECT_EQ(monitor.line_sums[0].line_q, mass_balance) << turned;
  }
}

// Negating every face id changes the sign of the discharge, not the average surface; a line
// whose faces are all dry reports 0.
TEST_F(LineTest, NegatedAndDryFaces) {
  load_lines();
  lines_of({line(0, {f12}), line(0, {-f12}), line(0, {f23})});
  at_step(1, 3600.0);
  sol::output_line_data();
  const std::vector<std::vector<double>> plus = rows("case_LN1.dat"), minus = rows("case_LN2.dat"),
                                         dry = rows("case_LN3.dat");
  ASSERT_EQ(plus.size(), 1u);
  EXPECT_EQ(minus[0][1], -plus[0][1]);
  EXPECT_EQ(minus[0][2], plus[0][2]);
  EXPECT_EQ(dry[0], (std::vector<double>{1.0, 0.0, 0.0}));
}

// English output: discharge in cubic feet per second, the surface in feet, the header in feet.
TEST_F(LineTest, EnglishUnits) {
  load_lines(true);
  lines_of({line(0, {f12})});
  at_step(1, 3600.0);
  sol::output_line_data();
  EXPECT_EQ(misc_file("case_LN1.dat").substr(0, 45), "        Time(hr)      Q(ft3/s)   WSE_Avg(ft) ");
  const double L = zan::feet_per_metre;
  const std::vector<std::vector<double>> r = rows("case_LN1.dat");
  EXPECT_NEAR(r[0][1], 0.4 * L * L * L, 1e-7);
  EXPECT_NEAR(r[0][2], 1.6 * L, 1e-7);
}

// A fresh start clears the volume a line carries; a hot start adds to it.
TEST_F(LineTest, VolumeOfAHotStartContinues) {
  for (const int irest : {0, 3}) {
    SetUp();
    load_lines();
    lines_of({line(0, {f12})});
    run.IREST = irest;
    monitor.line_sums.assign(1, {});
    monitor.line_sums[0].line_volume = 100.0;
    at_step(5, 3600.0);
    sol::output_line_data();
    EXPECT_DOUBLE_EQ(monitor.line_sums[0].line_volume, (irest == 0 ? 0.0 : 100.0) + 0.4 * run.DT) << irest;
  }
}

TEST_F(LineTest, Stops) {
  struct Case {
    const char* what;
    void (*arrange)(LineTest&);
    std::string message;
    long code;
  };
  const std::vector<Case> cases{
      {"100 lines", [](LineTest&) { run.nline = 100; }, "A max of 99 Monitor Lines are allowed! output_line_data", 100},
      {"negative IREST", [](LineTest&) { run.IREST = -2; }, "Stopped in output_line_data IREST", -2},
      {"flag 2", [](LineTest&) { case_data.monitor_line[1].Flag = 2; }, "Stopped in output_line_data MONITOR LINE", 2},
      {"face 0", [](LineTest&) { case_data.monitor_line[1].Face_ID[0] = 0; },
       "Stopped in output_line_data: monitor line 2 names face 0, which the mesh does not have", 2},
      {"face beyond the mesh", [](LineTest& t) { case_data.monitor_line[0].Face_ID[0] = -(t.m.NFACE + 1); },
       "Stopped in output_line_data: monitor line 1 names face -11, which the mesh does not have", 1},
      {"too many faces",
       [](LineTest& t) {
         case_data.monitor_line[0] = line(0, std::vector<int>(sol::max_monitor_line_faces + 1, t.f12));
       },
       "Number of boundary nodes on one of the monitor lines exceeds 2214; reduce it & try again OUT_LINE_DATA", 1},
      {"skipped steps", [](LineTest&) { run.Q_MIN_SKIP = 1.0; }, "Stopped in output_line Q_MIN_SKIP cannot be used", 2},
      {"51 classes of a mobile bed",
       [](LineTest&) {
         run.MOD_EROSION = 2;
         sol::sed.sed_nfract = 51;
       },
       "Stopped in output_line_data: more size classes than a line sums", 51},
      {"28 classes with an inlet file",
       [](LineTest& t) {
         t.mobile_bed(28);
         sol::sed.qs_nbd = 1;
         sol::sed.qs_bc_state.resize(1);
       },
       "Stopped in outout_line_data NF NF", 28},
  };
  for (const Case& c : cases) {
    SetUp();
    load_lines();
    lines_of({line(0, {f12}), line(0, {-f12, f23})});
    at_step(1, 10.0);
    c.arrange(*this);
    EXPECT_FALSE(runs([] { sol::output_line_data(); })) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
  // a line of 2214 faces is measured whole
  SetUp();
  load_lines();
  lines_of({line(0, std::vector<int>(sol::max_monitor_line_faces, f12))});
  at_step(1, 10.0);
  sol::output_line_data();
  EXPECT_NEAR(monitor.line_sums[0].line_q, sol::max_monitor_line_faces * 0.4, 1e-9);
}

}  // namespace
