// Sediment entering the model: the inlets' loads spread over their faces by each condition,
// the capacity inlet, the rating-curve history files, the stops of bc_inlet_qs; the addition
// zones' deposit over their windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/sediment/sediment_sources.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

// Three boundary rows: face f on cell f, rows 1 and 2 of type INLET-V (an INLET-Q after the
// set-up), row 3 INLET-SC; cell 2 dry unless a test wets it. Two classes, the first
// cohesive only where a test says so. Inlet 1 holds rows 1 and 2.
struct InletTest : soltest::SolverTest {
  std::vector<int> LBND, cell_wet;
  std::vector<double> WD{0.5, 0.0, 1.0}, U{1.0, 0.0, 0.6}, V{0.0, 0.0, 0.8};
  std::vector<double> AREA{2.0, 3.0, 4.0}, CONV;

  void SetUp() override {
    SolverTest::SetUp();
    sol::case_data.casename = "case";
    LBND = {sol::INLET_V, 1, 0, 1, 1, -sol::INLET_V, 2, 0, 1, 2, sol::INLET_SC, 3, 0, 2, 3};
    cell_wet = {1, 0, 1};
    CONV = {-6.0, 1.0, 2.0};
    classes(2);
    inlets(1, {{1, 1}, {2, 1}});
    run.itime_freq_sed = 100;
    run.sed_step_count = 1;
  }
  void classes(int nk) {
    sedtest::size_bed(3, 1, nk);
    sed.nbdf = 3;
    sed.sed_capacity.assign(3 * static_cast<std::size_t>(nk), 0.0);
    sed.sed_load.assign(sed.sed_capacity.size(), 0.0);
    sed.bdf_sed.assign(3 * static_cast<std::size_t>(nk), -7.0);
    for (int c = 1; c <= 3; ++c)
      for (int k = 1; k <= nk; ++k) P(c, k) = 1.0 / nk;
  }
  void inlets(int n, std::vector<sol::QsBdf> faces) {
    sed.qs_nbd = n;
    sed.qs_bc.assign(static_cast<std::size_t>(n), sol::QsBc{});
    sed.qs_bc_state.assign(static_cast<std::size_t>(n), sol::QsBcState{});
    sed.qs_bdf = std::move(faces);
    sed.qs_nbdf = static_cast<int>(sed.qs_bdf.size());
  }
  // `bc` a rating curve through (1, 1e-3) and (10, 1e-2) m3/s, function 1 for every class.
  void rating_curve(sol::QsBc& bc, int function = 1) {
    bc.type = 3;
    bc.function.fill(function);
    sed.LFUNC = {1, 2, 1};
    sed.XFUNC = {1.0, 10.0};
    sed.YFUNC = {1e-3, 1e-2};
  }
  double& P(int c, int k) { return sol::cell_layer_class(sed.P_bed)(c, 1, k); }
  double& cap(int c, int k) { return sol::cell_class(sed.sed_capacity)(c, k); }
  double bdf(int k, int row) const { return sed.bdf_sed[static_cast<std::size_t>(k - 1 + sed.sed_nfract * (row - 1))]; }
  sol::InletFlow flow() const {
    return {LBND, std::span<const int>(cell_wet), std::span<const double>(WD), std::span<const double>(U),
            std::span<const double>(V), std::span<const double>(AREA), std::span<const double>(CONV), {}};
  }
  void step(double time = 7200.0, double dt = 10.0) { sol::bc_inlet_qs(flow(), time, dt); }
  std::string file(const std::string& name) {
    for (auto& [unit, f] : zan::units.files) zan::unit_flush(unit);
    return soltest::read_file(dir / name);
  }
};

// A constant inlet's rates spread over faces 1 (wet, |CONV| 6) and 2 (dry, or wet with |CONV| 1).
TEST_F(InletTest, ConstantAndTimeSeriesSpreading) {
  const struct {
    const char* what;
    bool second_wet;
    int turbidity;
    double cap2_class2;  // capacity of class 2 on the second face's cell
    std::vector<double> bdf_row1, bdf_row2;
  } rows[] = {
      {"one wet and one dry face", false, 0, 0.0, {1e-3, 2e-3}, {0.0, 0.0}},
      // class 1 by capacity share: cap A p = 0.1 2 0.5 and 0.3 3 0.5; class 2 has no
      // capacity anywhere, so by discharge share 6 : 1
      {"capacity share, and discharge share without capacity", true, 0, 0.0, {1e-3 * 0.1 / 0.55, 2e-3 * 6 / 7},
       {1e-3 * 0.45 / 0.55, 2e-3 / 7}},
      {"discharge share under a turbidity current", true, 1, 0.0, {1e-3 * 6 / 7, 2e-3 * 6 / 7},
       {1e-3 / 7, 2e-3 / 7}},
      {"capacity of 1e-10 or less goes by discharge", true, 0, 0.5e-10 / 1.5, {1e-3 * 0.1 / 0.55, 2e-3 * 6 / 7},
       {1e-3 * 0.45 / 0.55, 2e-3 / 7}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    cell_wet[1] = r.second_wet ? 1 : 0;
    run.MOD_TURBIDITY = r.turbidity;
    cap(1, 1) = 0.1;
    cap(2, 1) = 0.3;
    cap(2, 2) = r.cap2_class2;
    sed.qs_bc[0].rate = {1e-3, 2e-3};
    step();
    for (int k = 1; k <= 2; ++k) {
      EXPECT_NEAR(bdf(k, 1), r.bdf_row1[k - 1], 1e-18) << k;
      EXPECT_NEAR(bdf(k, 2), r.bdf_row2[k - 1], 1e-18) << k;
    }
    EXPECT_EQ(bdf(1, 3), -7.0);  // a face of no inlet is left alone
    EXPECT_EQ(sed.qs_bc_state[0].rate[1], 2e-3);
    EXPECT_EQ(sed.qs_bc_state[0].Q, r.second_wet ? 7.0 : 6.0);
  }

  // a time series: the rates at sed_time, kept in the record, and the running volumes
  SetUp();
  sed.qs_bc[0].type = -2;
  sed.qs_bc[0].function = {2, 1};
  sed.LTVF = {1, 2, 1, 3, 2, 1};
  sed.TVFT = {0, 3600, 0, 3600};
  sed.TVFY = {0, 4e-3, 1e-3, 1e-3};
  step(1800.0, 10.0);
  step(3600.0, 20.0);
  EXPECT_EQ(sed.qs_bc[0].rate[0], 1e-3);
  EXPECT_EQ(sed.qs_bc[0].rate[1], 4e-3);
  EXPECT_NEAR(bdf(2, 1), 4e-3, 1e-18);
  EXPECT_DOUBLE_EQ(sed.qs_bc_state[0].water_volume, 6.0 * 30.0);
  EXPECT_DOUBLE_EQ(sed.qs_bc_state[0].volume[0], 1e-3 * 30.0);
  EXPECT_DOUBLE_EQ(sed.qs_bc_state[0].volume[1], 2e-3 * 10.0 + 4e-3 * 20.0);
}

TEST_F(InletTest, UniformSpreadingGivesEveryFaceTheWholeRate) {
  inlets(2, {{1, 2}, {2, 1}, {3, 2}});
  sed.qs_bc[0].rate = {1e-3, 2e-3};
  sed.qs_bc[1].rate = {3e-3, 4e-3};
  sol::bc_inlet_qs_uniform();
  EXPECT_EQ(sed.bdf_sed, (std::vector<double>{3e-3, 4e-3, 1e-3, 2e-3, 3e-3, 4e-3}));
}

// Faces 1 and 3 on the capacity inlet: minus the capacity inflow, the cells at the capacity
// concentration; class 1 cohesive, by the equilibrium concentration where it erodes.
TEST_F(InletTest, CapacityInlet) {
  const struct {
    const char* what;
    double factor, Ve1;
    int wet1;
  } rows[] = {{"RUSER(11) 1", 1.0, 1e-4, 1}, {"RUSER(11) 2 doubles the inflow", 2.0, 1e-4, 1},
              {"no cohesive inflow where it deposits", 1.0, 0.0, 1}, {"a dry face brings nothing", 1.0, 1e-4, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    inlets(1, {{1, 1}, {3, 1}});
    cell_wet[0] = r.wet1;
    sed.qs_bc[0].type = 1;
    sed.ncls_cohesive = 1;
    sed.cohesive_type.assign(3 * sol::max_bed_layers, 0);
    sed.cohesive_type[0] = 1;  // cell 1, layer 1
    sed.cohesive_type[2] = 2;  // cell 3
    sed.cohesive_prop.assign(2, sol::CohesiveProp{});
    sed.cohesive_prop[0].conc_eql = 1e-4;
    sed.cohesive_prop[1].conc_eql = 3e-4;
    sol::cell_class(sed.Ve)(1, 1) = r.Ve1;
    sol::cell_class(sed.Ve)(3, 1) = 1e-4;
    run.RUSER[11] = r.factor;
    cap(1, 2) = 2e-3;  // cell 1: h 0.5, |V| 1: C = 2e-3 f 0.5 / (0.5 1 0.5)
    cap(3, 2) = 4.0;   // cell 3: far above 0.9
    sol::cell_class(sed.sed_vel_ratio)(1, 2) = 0.5;
    sol::cell_class(sed.sed_vel_ratio)(3, 2) = 1.0;
    step();
    const double wet = r.wet1;
    const double C1 = 2e-3 * r.factor * wet * 0.5 / 0.25;
    EXPECT_DOUBLE_EQ(sol::cell_class(sed.sed_conc)(1, 2), C1);
    EXPECT_DOUBLE_EQ(sol::cell_class(sed.sed_load)(1, 2), C1 * 0.5);
    EXPECT_EQ(sol::cell_class(sed.sed_conc)(3, 2), 0.9);
    EXPECT_EQ(sol::cell_class(sed.sed_load)(3, 2), 0.9);
    const double v12 = -2.0 * wet * r.factor * 2e-3 * 0.5, v32 = -4.0 * r.factor * 4.0 * 0.5;
    const double v11 = r.Ve1 > 0 && wet > 0 ? -0.5 * 6.0 * 1e-4 : 0.0, v31 = -0.5 * 2.0 * 3e-4;
    EXPECT_DOUBLE_EQ(bdf(2, 1), v12);
    EXPECT_DOUBLE_EQ(bdf(2, 3), v32);
    EXPECT_DOUBLE_EQ(bdf(1, 1), v11);
    EXPECT_DOUBLE_EQ(bdf(1, 3), v31);
    EXPECT_DOUBLE_EQ(sed.qs_bc_state[0].rate[0], -(v11 + v31));
    EXPECT_DOUBLE_EQ(sed.qs_bc_state[0].rate[1], -(v12 + v32));
    EXPECT_EQ(sed.qs_bc_state[0].rate[2], 0.0);
  }
}

// Qs = 1e-4 Q^1.5 given at Q = 1, 10 and 100: the power law between the points.
TEST_F(InletTest, RatingCurveFollowsThePowerLawBetweenItsPoints) {
  sed.qs_bc[0].type = 3;
  sed.qs_bc[0].function = {1, 1};
  sed.LFUNC = {1, 3, 1};
  sed.XFUNC = {1.0, 10.0, 100.0};
  sed.YFUNC = {1e-4, 1e-4 * std::pow(10.0, 1.5), 1e-4 * 1000.0};
  for (const double Q : {1.0, 3.7, 10.0, 42.0, 99.0}) {
    CONV[0] = Q;
    step();
    EXPECT_NEAR(sed.qs_bc[0].rate[0], 1e-4 * std::pow(Q, 1.5), 1e-12 * 1e-4 * std::pow(Q, 1.5)) << Q;
    EXPECT_DOUBLE_EQ(bdf(1, 1), sed.qs_bc[0].rate[0]);  // all of it through the one wet face
  }
  // a wet inlet that carries no water carries no sediment (the log of Q = 0 is no number)
  CONV[0] = 0.0;
  step();
  EXPECT_EQ(sed.qs_bc[0].rate[0], 0.0);
  EXPECT_EQ(bdf(1, 1), 0.0);
}

// Rating-curve inlet 10 of ten: its file, header, records at sub-steps 1, 101, 201, and 23
// values to a line.
TEST_F(InletTest, HistoryFile) {
  const auto rating = [&](int n, int nk) {
    classes(nk);
    std::vector<sol::QsBdf> faces;
    for (int i = 1; i <= n; ++i) faces.push_back({1, i});
    inlets(n, faces);
    rating_curve(sed.qs_bc[static_cast<std::size_t>(n - 1)]);
  };
  // a label over every column: time, discharge, the total and each class's rate
  const std::string header = " Time(hours)   Discharge(cms)  Qs_tot(cms) Qs1(cms) Qs2(cms)\n";
  const struct {
    int freq;
    std::vector<int> written;
  } rows[] = {{100, {1, 101, 201}}, {1, {1, 2, 3, 4, 5}}};
  for (const auto& r : rows) {
    SetUp();
    rating(10, 2);
    run.itime_freq_sed = r.freq;
    std::string expected = header;
    for (int count = 1; count <= 201; ++count) {
      run.sed_step_count = count;
      step(3600.0 * count, 10.0);
      if (std::find(r.written.begin(), r.written.end(), count) != r.written.end())
        expected += zan::ffmt("(1P,23E16.8)", static_cast<double>(count), 6.0, 2 * 6e-3, 6e-3, 6e-3) + "\n";
      if (r.freq == 1 && count == 5) break;
    }
    EXPECT_EQ(file("case_QS10.dat"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "case_QS1.dat"));  // constant inlets keep none
  }

  // 21 classes: the record goes on on a second line
  SetUp();
  rating(1, 21);
  step(1800.0);
  std::vector<double> values{0.5, 6.0, 21 * 6e-3};
  values.insert(values.end(), 21, 6e-3);
  std::string record;
  zan::fortran_write_list(record, zan::cached_format("(1P,23E16.8)"), values);
  EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1);
  std::string labels = " Time(hours)   Discharge(cms)  Qs_tot(cms)";
  for (int k = 1; k <= 21; ++k) labels += " Qs" + std::to_string(k) + "(cms)";
  EXPECT_EQ(file("case_QS1.dat"), labels + "\n" + record + "\n");
}

// A hot start appends to the file it finds, starts a missing one without a header, and stops
// when it cannot write one.
TEST_F(InletTest, HistoryFileOfAHotStart) {
  rating_curve(sed.qs_bc[0]);
  run.IREST = 1;
  run.sed_step_count = 251;
  sed.sed_step_count_rst = 250;
  run.itime_freq_sed = 50;
  const std::string record = zan::ffmt("(1P,23E16.8)", 2.0, 6.0, 12e-3, 6e-3, 6e-3) + "\n";
  soltest::write_file(dir / "case_QS1.dat", "earlier lines\n");
  step();
  EXPECT_EQ(file("case_QS1.dat"), "earlier lines\n" + record);

  SetUp();
  rating_curve(sed.qs_bc[0]);
  run.IREST = 1;
  run.sed_step_count = 1;
  step();
  EXPECT_EQ(file("case_QS1.dat"), record);
  EXPECT_TRUE(shown("\n *** WARNING: unable to open _QSi.dat file! name: case_QS1.dat\n"
                    "     A new _QSi.dat file is opened and used.\n"));

  zan::units_reset();
  zan::units.screen = &screen;
  sed.qs_unit_base = 0;
  std::filesystem::remove(dir / "case_QS1.dat");
  std::filesystem::create_directory(dir / "case_QS1.dat");
  soltest::expect_stop([&] { step(); }, "Stopped in bc_inlet_qs: unable to open case_QS1.dat", 1);
  EXPECT_TRUE(shown("\n *** ERROR: unable to open _QSi.dat file! name: case_QS1.dat\n"));
}

TEST_F(InletTest, Stops) {
  const struct {
    const char* what;
    int type, function, face_type, inlet;
    bool dry;
    std::string message;
    long code;
  } rows[] = {
      {"a face of another type", 0, 1, sol::EXIT_H, 1, false, "Stopped in nsed_solver ITYPE", 7},
      {"a dried-out inlet", 0, 1, sol::INLET_V, 2, true, "Stopped in bc_inlet_qs QH_SUM", 2},
      {"an unknown condition", -4, 1, sol::INLET_V, 1, false, "Stopped in nsed_solver Btype", 4},
      {"a time series without its function", 2, 0, sol::INLET_V, 1, false, "Stopped in nsed_solver BC_QS1", 1},
      {"a rating curve without its function", 3, -3, sol::INLET_V, 1, false, "Stopped in nsed_solver QS Rating Curve",
       -3},
      {"inlet 1000's history file", 3, 1, sol::INLET_V, 1000, false,
       "Stopped in bc_inlet_qs Number of _QSi.dat files>999 occurred!", 1000},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    std::vector<sol::QsBdf> faces;
    for (int i = 1; i <= r.inlet; ++i) faces.push_back({1, i});
    if (r.dry) faces.back() = {2, r.inlet};
    inlets(r.inlet, faces);
    LBND[0] = r.face_type;
    sol::QsBc& bc = sed.qs_bc.back();
    rating_curve(bc, r.function);
    bc.type = r.type;
    soltest::expect_stop([&] { step(5400.0); }, r.message, r.code);
  }
  // what the dried-out inlet wrote before its stop: wet sums, then all faces and the time
  SetUp();
  inlets(1, {{2, 1}, {2, 1}});
  soltest::expect_stop([&] { step(5400.0); }, "Stopped in bc_inlet_qs QH_SUM", 1);
  EXPECT_TRUE(shown("\n\n*** Error: INLET dried out completely! Wetted Width&Q =    0.000E+00   0.000E+00\n"
                    "    This may occur due to blowup of the model run; reduce time step may help.\n\n\n"
                    "*** Computed_Q & Width including dry cells & TIME (HR) =    2.000E+00   6.000E+00   1.500E+00\n"));
}

// Two zones of cells (1, 2) and (3), their series 1 h to 2 h and 0 h to 1 h; cell areas 2,
// 3 and 5 m2; class shares 0.25 and 0.75, solid fraction 0.6.
struct AdditionTest : soltest::SolverTest {
  std::vector<double> VOL{2.0, 3.0, 5.0};
  void SetUp() override {
    SolverTest::SetUp();
    sedtest::size_bed(3, 1, 2);
    sed.n_sediment_addition = 2;
    sed.sed_add_cells = {1, 2, 3};
    sed.sed_add_zone.assign(2, sol::SedAddZone{});
    sed.LTVF = {1, 2, 1, 3, 2, 1};
    sed.TVFT = {3600, 7200, 0, 3600};
    sed.TVFY = {1e-3, 3e-3, 5e-3, 5e-3};
    for (int z = 0; z < 2; ++z) {
      sol::SedAddZone& zone = sed.sed_add_zone[static_cast<std::size_t>(z)];
      zone.ID_TVF = z + 1;
      zone.time_begin = sed.TVFT[2 * z];
      zone.time_end = sed.TVFT[2 * z + 1];
      zone.frac[0] = 0.25;
      zone.frac[1] = 0.75;
    }
    sed.sed_add_zone[0].n_cells = 2;
    sed.sed_add_zone[1].n_cells = 1;
    std::fill(sed.bed_exchange.begin(), sed.bed_exchange.end(), 1e-6);
  }
  void step(double t, double dt = 10.0) { sol::nsed_sediment_addition(std::span<const double>(VOL), t, dt); }
  double exchange(int c, int k) { return sol::cell_class(sed.bed_exchange)(c, k); }
};

TEST_F(AdditionTest, ZonesActiveInTheirWindows) {
  const struct {
    double t;
    double zone1_rate, zone2_rate;  // [m3/s], 0 for an inactive zone
  } rows[] = {
      {3600.0, 0.0, 5e-3},    // zone 1 starts after its first point; zone 2 ends with its last
      {5400.0, 2e-3, 0.0},    // zone 1 halfway; zone 2 over
      {7200.0, 3e-3, 0.0},    // zone 1 at its last point
      {7200.5, 0.0, 0.0},
      {0.0, 0.0, 0.0},        // zone 2 not yet: its first point
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.t);
    SetUp();
    step(r.t, 10.0);
    for (int k = 1; k <= 2; ++k) {
      const double share = k == 1 ? 0.25 : 0.75;
      const double d1 = share * r.zone1_rate * 10.0 / 5.0 * 0.6, d2 = share * r.zone2_rate * 10.0 / 5.0 * 0.6;
      EXPECT_NEAR(exchange(1, k), 1e-6 - d1, 1e-17) << k;
      EXPECT_NEAR(exchange(2, k), 1e-6 - d1, 1e-17) << k;
      EXPECT_NEAR(exchange(3, k), 1e-6 - d2, 1e-17) << k;
    }
  }
}

TEST_F(AdditionTest, Stops) {
  // a fixed-bed cell stops the run only while its zone is active
  sed.nlay[1] = -1;
  step(1800.0);
  soltest::expect_stop([&] { step(5400.0); }, "Sediment is droped into cells that are specified as FIXED BED", 2);
  SetUp();
  sed.sed_add_zone[1].ID_TVF = 0;
  step(5400.0);
  soltest::expect_stop([&] { step(1800.0); }, "Stopped in nsed_sediment_addition ID_TVF", 2);
}

}  // namespace
