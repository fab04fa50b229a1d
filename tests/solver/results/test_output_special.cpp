// The hydrograph series of the overland solvers on three cells: a land cell 0.512 m deep
// (n 0.04, friction term n sqrt(0.0004)), a land cell 0.612 m deep over 0.1 m of storage (the
// same 0.512 m above it), and a channel cell whose discharge the channel solvers stored. The
// headers, the rows in SI and English units, the sediment and the rain series, and the stops.
#include <gtest/gtest.h>

#include <string>

#include "solver/core/case_data.hpp"
#include "solver/input/read_input1.hpp"
#include "solver/results/hydrograph_plot.hpp"
#include "solver/results/output_special.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::case_data;
using sol::run;
using soltest::read_file;

struct SpecialTest : meshtest::MeshTest {
  // Three points on cells 1 2 3 (cell 3 a channel cell); `qunit` 1 SI, 2 English. With
  // `storage` and `rain` the run keeps storage depths and rain intensities.
  void load_points(int qunit, bool storage = true, bool rain = false, int erosion = 0) {
    run.MOD_STORAGE = storage ? 1 : 0;
    run.MOD_RAIN = rain ? 1 : 0;
    run.MOD_EROSION = erosion;
    load(meshtest::grid(3, 1, false), 1);
    case_data.casename = "case";
    sol::hydrograph_plot_data = {};  // the series' picture starts with these points
    run.prt.nhydrog = 3;
    run.prt.qunit = qunit;
    case_data.HydroG = {{1, 1.0, 0.04 * 0.02}, {2, 1.0, 0.04 * 0.02}, {3, 1.0, 0.0, 12.5}};
    cell_type()(3) = 2;
    const sol::RealSlices& rs = sol::pool.rs;
    const double depths[] = {0.512, 0.612, 2.0};
    for (int c = 1; c <= 3; ++c) {
      sol::real_view(rs.WD)(c) = depths[c - 1];
      sol::real_view(rs.N_MANN)(c) = 0.04;
      if (storage) sol::real_view(rs.CELL_STORAGE)(c) = c == 2 ? 0.1 : 0.0;
      if (rain) sol::real_view(rs.CELL_RAIN_INT)(c) = c * 1e-6;  // 3.6 mm/h per cell number
    }
    ASSERT_TRUE(zan::unit_open(sol::unit_qw, dir / "case_QW.dat", zan::FileStatus::unknown));
    if (erosion == 20) {
      ASSERT_TRUE(zan::unit_open(sol::unit_qs, dir / "case_QS.dat", zan::FileStatus::unknown));
    }
  }
  void step(int ITIME, double TIME) {
    run.ITIME = ITIME;
    run.TIME = TIME;
    sol::output_special();
  }
  std::string file(const char* name) {
    zan::units_close_all();
    return read_file(dir / name);
  }
  static std::string header(const std::string& labels) {
    return " Time(hour)  " + labels + std::string(299 - labels.size(), ' ') + "\n";
  }
};

TEST_F(SpecialTest, DischargesInSIAndEnglishUnits) {
  const struct {
    const char* what;
    int qunit;
    bool storage;
    const char* labels;
    const char* rows;
  } cases[] = {
      {"SI", 1, true, "Q1(m2/s)  Q2(m2/s)  Q3(cms)  ",
       "   5.0000E-01   1.6384E-01   1.6384E-01   1.2500E+01\n"
       "   7.5000E-01   1.6384E-01   1.6384E-01   1.2500E+01\n"},
      // per unit width in square feet, a channel's discharge in cubic feet; time in hours
      {"English", 2, true, "Q1(ft2/s)  Q2(ft2/s)  Q3(cfs)  ",
       "   5.0000E-01   1.7636E+00   1.7636E+00   4.4143E+02\n"
       "   7.5000E-01   1.7636E+00   1.7636E+00   4.4143E+02\n"},
      // without storage the whole depth of cell 2 flows: 0.612^(5/3) 0.02/0.04
      {"SI, no storage", 1, false, "Q1(m2/s)  Q2(m2/s)  Q3(cms)  ",
       "   5.0000E-01   1.6384E-01   2.2057E-01   1.2500E+01\n"
       "   7.5000E-01   1.6384E-01   2.2057E-01   1.2500E+01\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    load_points(c.qunit, c.storage);
    step(1, 1800.0);
    step(2, 2700.0);
    const std::string text = file("case_QW.dat");
    EXPECT_EQ(text, header(c.labels) + c.rows);
    EXPECT_EQ(text.find('\n'), 312u);
    EXPECT_FALSE(std::filesystem::exists(dir / "case_RAIN.dat"));
  }
}

TEST_F(SpecialTest, ALandCellFlowsOnlyAboveItsStorage) {
  load_points(1);
  sol::real_view(sol::pool.rs.WD)(2) = 0.1;  // at its storage depth
  sol::real_view(sol::pool.rs.WD)(1) = 0.0;
  step(1, 3600.0);
  EXPECT_EQ(file("case_QW.dat"), header("Q1(m2/s)  Q2(m2/s)  Q3(cms)  ") +
                                     "   1.0000E+00   0.0000E+00   0.0000E+00   1.2500E+01\n");
}

// The sediment discharge of a point is its classes summed (two classes in this run), scaled
// like a channel's discharge.
TEST_F(SpecialTest, SedimentSeriesOfAWatershedErosionRun) {
  for (int qunit : {1, 2}) {
    SCOPED_TRACE(qunit);
    SetUp();
    load_points(qunit, true, false, 20);
    run.MSED_NFRACT = 2;
    case_data.HydroG[2].sed_discharge = {0.25, 0.5, 7.0};
    step(1, 900.0);
    const std::string labels = qunit == 1 ? "QS1(cms)  QS2(cms)  QS3(cms)  " : "QS1(cfs)  QS2(cfs)  QS3(cfs)  ";
    const std::string row = qunit == 1 ? "   2.5000E-01   0.0000E+00   0.0000E+00   7.5000E-01\n"
                                       : "   2.5000E-01   0.0000E+00   0.0000E+00   2.6486E+01\n";
    EXPECT_EQ(file("case_QS.dat"), header(labels) + row);
  }
}

// Minutes and mm/h, in a file of its own with its header; a run without rain shows 0.
TEST_F(SpecialTest, RainSeriesOnRequest) {
  for (bool rain : {true, false}) {
    SCOPED_TRACE(rain);
    SetUp();
    load_points(1, true, rain);
    run.USER[11] = 1;
    step(1, 600.0);
    step(2, 1200.0);
    const std::string rows = rain ? "   1.0000E+01   3.6000E+00   7.2000E+00   1.0800E+01\n"
                                    "   2.0000E+01   3.6000E+00   7.2000E+00   1.0800E+01\n"
                                  : "   1.0000E+01   0.0000E+00   0.0000E+00   0.0000E+00\n"
                                    "   2.0000E+01   0.0000E+00   0.0000E+00   0.0000E+00\n";
    EXPECT_EQ(file("case_RAIN.dat"),
              " Rainfall Intensity (mm/hr) at user-selected cells\n"
              " Following cells are printed:\n"
              "          Cell_IJ =        1\n"
              "          Cell_IJ =        2\n"
              "          Cell_IJ =        3\n"
              " Format: Time(min) I1 I2 ...\n" +
                  rows);
  }
}

TEST_F(SpecialTest, NothingWithoutPointsAndAStopForAWrongUnit) {
  load_points(1);
  run.prt.nhydrog = 0;
  run.USER[11] = 1;
  step(1, 60.0);
  EXPECT_EQ(file("case_QW.dat"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "case_RAIN.dat"));

  for (int itime : {1, 5}) {
    SetUp();
    load_points(3);
    run.ITIME = itime;
    soltest::expect_stop([] { sol::output_special(); }, "Stopped in output_special UNIT", 1);
  }
}

}  // namespace
