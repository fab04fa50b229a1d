// The sediment rate file and the monitor-point files: their headers, record layout and
// values, the step intervals, a hot start that continues them, and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/cell_results.hpp"
#include "solver/sediment/sed_outputs.hpp"
#include "tests/solver/sediment/bed_fixture.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

// Splits at each newline. A closing newline adds no empty last entry, so size() on a finished file
// is the header plus its records; an unterminated tail still counts as a line, and empty text
// gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t e = text.find('\n', p);
    out.push_back(text.substr(p, e - p));
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return out;
}

// Three cells, points at cells 1 and 3, `nk` classes.
struct SedOutputTest : soltest::SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    // The solver's state is global and outlives a test, so files noted as open by an earlier test
    // must be forgotten before this one writes.
    sol::sed_output_files = {};
    sol::restart_read = {};
    sol::case_data.casename = "case";
    run.misc_folder = (dir / "Output_MISC").string() + "/";
    std::filesystem::create_directories(dir / "Output_MISC");
    run.ITIME_FREQ = 100;
    run.MOD_EROSION = 2;
    classes(2);
  }
  void classes(int nk) {
    sedtest::size_bed(3, 2, nk);
    sed.SPEC_GRAV = 2.65;
    sed.prt_npoint = 2;
    sed.prt_point = {1, 3};
    // Equal shares in layer 1 of cell 3, the cell of point 2: two classes give the 5.0E-01 columns
    // that Records expects.
    for (int k = 1; k <= nk; ++k) sol::cell_layer_class(sed.P_bed)(3, 1, k) = 1.0 / nk;
  }
  // the cells' bed at the start and now, as the maps take them
  std::vector<double> bed_start = std::vector<double>(3, 10.0), bed_now = std::vector<double>(3, 10.0);
  // Drives both writers for one step, with the time in seconds as ten times the step number: step
  // 100 is 1000 s, printed as 0.277777778 h.
  void step(int itime, int count) {
    sol::sed_erosion_rate_output(itime, count, itime * 10.0, 1e-3, 2e-3, 3e-3, 4e-3);
    sol::CellResultFields bed;
    bed.CELL_ELEV = std::span<const double>(bed_now);
    bed.CELL_ELEV_START = std::span<const double>(bed_start);
    sol::sed_point_output(itime, count, itime * 10.0, bed);
  }
  std::vector<std::string> file(const std::string& name) {
    // The units are still open here, so their buffered text must reach the disk before the file is
    // read back.
    for (auto& [unit, f] : zan::units.files) zan::unit_flush(unit);
    return lines_of(soltest::read_file(dir / "Output_MISC" / name));
  }
};

TEST_F(SedOutputTest, Headers) {
  classes(12);
  sed.sed_out_unit = 2;
  step(1, 1);
  EXPECT_EQ(file("case_ERO.dat").at(0),
            "    Time(hour)   Avg_Ero_R(mm/s) Avg_Dep_R(mm/s) Max_Ero_R(mm/s) Max_Dep_R(mm/s)");
  std::string h = "     Time(hour)   Conc_tot(ppm)     ERO_DEP(ft)  ";
  // Each class label fills 16 characters, the width of a value; two-digit numbers give up one
  // trailing blank to keep it.
  for (int k = 1; k <= 9; ++k) h += "     Pbed_" + std::to_string(k) + "     ";
  h += "     Pbed_10         Pbed_11         Pbed_12    ";
  EXPECT_EQ(file("case_PT1_SED.dat").at(0), h);
  EXPECT_EQ(file("case_PT2_SED.dat").at(0), h);
  EXPECT_EQ(file("case_PT1_SED.dat").size(), 1u);  // step 1 is no multiple of 100
  sed.sed_out_unit = 1;
  sol::sed_output_files = {};
  step(1, 1);
  // The time label takes 17 characters and the concentration 16, so the third label starts at
  // offset 33.
  EXPECT_EQ(file("case_PT1_SED.dat").at(0).substr(33, 16), "    ERO_DEP(m)  ");
}

TEST_F(SedOutputTest, Records) {
  const sol::Table2<double> conc = sol::cell_class(sed.sed_conc);
  conc(3, 1) = 0.0004;
  conc(3, 2) = 0.0006;
  // the bed change the maps show, the start less now (0.1 m lower), not the cell's own
  // exchange, which laid 0.3 m down: its vertices took its neighbours' scour as well
  sed.ero_dep = {0.0, 0.0, -0.3};
  bed_now[2] = 9.9;
  step(100, 1);
  const std::vector<std::string> point = file("case_PT2_SED.dat");
  ASSERT_EQ(point.size(), 2u);
  EXPECT_EQ(point[1], "  2.77777778E-01  2.64563470E+03  1.00000000E-01  5.00000000E-01  5.00000000E-01");
  // Volume fraction to ppm by mass: the classes sum to 0.001, the sediment weighs 2.65 times
  // water, and the mixture weighs 1 + 1.65 * 0.001 = 1.00165.
  EXPECT_NEAR(1e6 * 2.65 * 0.001 / 1.00165, 2645.6, 0.05);
  EXPECT_EQ(file("case_ERO.dat").at(1), "  2.77777778E-01  1.00000000E-03  2.00000000E-03  3.00000000E-03  4.00000000E-03");

  // English units: the bed change alone is in feet
  sed.sed_out_unit = 2;
  // 0.1 m becomes 0.328083333 ft, a factor of 39.37 / 12; dividing by 0.3048 would print
  // 3.28083990E-01 and fail the comparison.
  step(200, 2);
  EXPECT_EQ(file("case_PT2_SED.dat").at(2),
            "  5.55555556E-01  2.64563470E+03  3.28083333E-01  5.00000000E-01  5.00000000E-01");
}

TEST_F(SedOutputTest, EighteenClassesWrapAfterTwentyValues) {
  // Time, concentration and bed change come before the shares, so 17 classes make 20 values, one
  // full line of 20 * 16 = 320 characters. The 18th class leaves one value of 16 characters on a
  // second line.
  for (const int nk : {17, 18}) {
    sol::sed_output_files = {};
    classes(nk);
    step(100, 1);
    const std::vector<std::string> point = file("case_PT2_SED.dat");
    ASSERT_EQ(point.size(), nk == 17 ? 2u : 3u) << nk;
    EXPECT_EQ(point[1].size(), 320u) << nk;
    if (nk == 18) {
      EXPECT_EQ(point[2].size(), 16u);
    }
  }
}

TEST_F(SedOutputTest, Intervals) {
  for (int t = 1; t <= 250; ++t) step(t, t);
  EXPECT_EQ(file("case_ERO.dat").size(), 3u);  // header, steps 100 and 200
  EXPECT_EQ(file("case_PT1_SED.dat").size(), 3u);

  // The second half acts as a new run: the old files are forgotten, the units reset, and the
  // fixture's streams attached again.
  sol::sed_output_files = {};
  zan::units_reset();
  zan::units.screen = &screen;
  zan::units.error = &error;
  run.ITIME_FREQ = run.itime_freq_sed = 1;
  for (int t = 1; t <= 5; ++t) step(t, t);
  EXPECT_EQ(file("case_ERO.dat").size(), 6u);
  EXPECT_EQ(file("case_PT2_SED.dat").size(), 6u);
}

TEST_F(SedOutputTest, HotStartAppends) {
  run.ITIME_FREQ = run.itime_freq_sed = 1;
  for (int t = 1; t <= 3; ++t) step(t, t);
  // Ends the first run, leaving a header and three records in each file.
  zan::units_reset();
  zan::units.screen = &screen;
  zan::units.error = &error;
  std::filesystem::remove(dir / "Output_MISC" / "case_PT2_SED.dat");

  // the next run: a hot start from step 3
  sol::sed_output_files = {};
  // A new process would count its units from the start again, so the counter goes back as well.
  run.next_unit = 1000;
  run.IREST = 1;
  sol::restart_read.itime_restart = 3;
  step(4, 4);
  step(5, 5);
  const std::vector<std::string> ero = file("case_ERO.dat"), p1 = file("case_PT1_SED.dat"), p2 = file("case_PT2_SED.dat");
  // One header, three records from the first run and two from the second.
  EXPECT_EQ(ero.size(), 6u);
  ASSERT_EQ(p1.size(), 6u);
  EXPECT_EQ(p1[0].substr(0, 17), "     Time(hour)  ");
  // Entry 4 is the first record after the restart; a record opens with two blanks and a digit, a
  // header with five blanks.
  EXPECT_NE(p1[4].substr(0, 5), "     ");  // no second header
  ASSERT_EQ(p2.size(), 3u);  // started again, with its header
  EXPECT_EQ(p2[0].substr(0, 17), "     Time(hour)  ");
}

TEST_F(SedOutputTest, NoMonitorPointsTakeNoUnit) {
  sed.prt_npoint = 0;
  step(100, 1);
  EXPECT_EQ(run.next_unit, 1000);
  EXPECT_FALSE(std::filesystem::exists(dir / "Output_MISC" / "case_PT1_SED.dat"));
  sed.prt_npoint = 2;
  step(200, 2);
  // The counter holds the last unit handed out, so two points move it from 1000 to 1002 and own
  // units 1001 and 1002. They are opened at the first call that has points, not only at the first
  // step.
  EXPECT_EQ(run.next_unit, 1002);
  EXPECT_TRUE(zan::unit_is_open(1001) && zan::unit_is_open(1002));
}

TEST_F(SedOutputTest, Stops) {
  // Neither a cold start (0) nor a hot start (1); the stop code carries the value itself.
  run.IREST = -2;
  EXPECT_FALSE(runs([&] { sol::sed_point_output(1, 1, 0.0); }));
  EXPECT_EQ(stop_message, "Stopped in nsed_output POINT_SED");
  EXPECT_EQ(stop_code, -2);
  EXPECT_FALSE(runs([&] { sol::sed_erosion_rate_output(1, 1, 0.0, 0, 0, 0, 0); }));
  EXPECT_EQ(stop_message, "Stopped in nsed_output ERO");
  EXPECT_EQ(stop_code, -2);

  run.IREST = 0;
  // One more than the largest count accepted; the cell list grows with it so that every point has
  // a cell.
  sed.prt_npoint = 1000;
  sed.prt_point.assign(1000, 1);
  EXPECT_FALSE(runs([&] { sol::sed_point_output(1, 1, 0.0); }));
  EXPECT_EQ(stop_message, "Stopped in nsed_output Number of monitor points>999 occurred!");
  EXPECT_EQ(stop_code, 1000);

  // no Output_MISC folder: the file cannot be made
  std::filesystem::remove_all(dir / "Output_MISC");
  EXPECT_FALSE(runs([&] { sol::sed_erosion_rate_output(1, 1, 0.0, 0, 0, 0, 0); }));
  EXPECT_TRUE(shown(" *** ERROR: unable to open _ERO.dat file! name: " + run.misc_folder + "case_ERO.dat"))
      << stop_message << "\n" << screen.str();
  EXPECT_NE(stop_code, 0);
  // Back to two points, or the count check would stop the run before any file is opened.
  sed.prt_npoint = 2;
  EXPECT_FALSE(runs([&] { sol::sed_point_output(1, 1, 0.0); }));
  EXPECT_TRUE(shown(" *** ERROR: unable to open _PTi_SED.dat file! name: " + run.misc_folder + "case_PT1_SED.dat"))
      << stop_message << "\n" << screen.str();
}

TEST_F(SedOutputTest, NumberThatIsNoNumberStops) {
  // Cell 1 is the first monitor point, and step 100 is one that writes a record, so the value
  // reaches the output.
  sol::cell_class(sed.sed_conc)(1, 1) = std::nan("");
  EXPECT_FALSE(runs([&] { step(100, 1); }));
  EXPECT_NE(stop_code, 0);
}

}  // namespace
