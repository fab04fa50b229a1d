// Watershed input through both built programs: gauge files of three gauges with a column
// missing or one too many, in minutes, with times that never rise, and intensities past the
// bound of rain (each read with a warning naming the file and the rain each gauge gets, or
// refused naming the line, by both programs); the rain a run books against the hand integral
// of its gauge file at 60 s and 500 s steps, in SI and in English units, on a storm whose
// changes fall between step ends; and the example catchment answered with a reach given from
// its downstream end, an exit cell with channel cells below it and an interception depth in
// millimetres, and run with its rain after the run's end. The cases are the V-catchment of
// watershed_balance_case.hpp and examples/v_catchment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/restart_record.hpp"
#include "tests/e2e/watershed_balance_case.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

// The V-catchment's answers (the implicit solver at steps of dt for `hours`, its maps in
// `units`) with rain from 0 to `rain_end` h at the gauges `gauges` (an answer line per
// gauge) from rain.dat.
std::string gauge_script(const std::string& gauges, double dt, double hours, double rain_end,
                         const std::string& units = "TEC SI") {
  std::string script = v_catchment_script("DIFF_IM", dt, hours);
  const auto replace = [&script](const std::string& from, const std::string& to) {
    script.replace(script.find(from), from.size(), to);
  };
  const int count = static_cast<int>(std::count(gauges.begin(), gauges.end(), '\n'));
  replace("0 1.5\n// Method\nCONSTANT\n10.8\n", "0 " + std::to_string(rain_end) +
                                                     "\n// Method\nGAGES\n// Rain_Ngage Rain_Nfile\n" +
                                                     std::to_string(count) + " 1\n// gauges\n" + gauges +
                                                     "// file\nrain.dat\n");
  replace("TEC SI", units);
  return script;
}

struct RainInputTest : ProgramFolderTest {
  // The V-catchment with `script` through the preprocessor; its exit status.
  int set_up(const std::string& script) {
    testsupport::write_file(dir / "v.ras", v_catchment_raster());
    testsupport::write_file(dir / "v_SIF.dat", script);
    return run(ZAN2D_PRE, "--all-options v");
  }
  std::string shown(const std::string& program) const { return output(program, ".out") + output(program, ".err"); }
};

const std::string three_gauges = "200 100 SI\n820 100 SI\n1440 100 SI\n";

// Three gauges: a timed file written for two of them (a gauge's column missing) or with a
// column too many for the spread layout, and a timed file written in minutes, are read with
// the warning, on both programs' screens and in the solver's run summary; a timed file with a
// column too many for the timed layout, intensities past the bound of rain and times that
// never rise are refused naming the line by the preprocessor, and by the solver when the file
// is changed after the case was written. A timed file of
// two gauges read for three was read as spread: 17 times its rain at gauges 2 and 3, with
// status 0 and no word.
TEST_F(RainInputTest, GaugeFilesOfTheOtherLayoutOrNoRain) {
  const std::string refusal_bound = " mm/h is above 2500 mm/h, more than the heaviest rain recorded (about 1,900 mm/h "
                                    "over a minute)";
  const struct {
    const char* what;
    std::string file;
    bool refused;
    std::string shown;  // the refusal after "rain gauge file rain.dat", or the warning's first words
  } rows[] = {
      {"timed, a gauge's column missing", "0.0 50.8 25.4\n0.1 25.4 50.8\n0.2 0 0\n", false,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its first column never falls (0 to 0.2 over "
       "3 lines), as the times of the timed layout do: is a gauge's column missing?\n"
       "     Read as the spread layout (3 intensities in in/h a line, no time), it gives the gauges 0.02, 5.08, 5.08 in "
       "of rain over the rain period 0 to 0.2 h."},
      {"spread, a column too many", "1 2 1 3\n2 1 2 1\n", false,
       " *** WARNING: rain gauge file rain.dat may be of the other layout: its last line holds rain"},
      {"timed, a column too many", "0 10 20 30 40\n0.2 0 0 0 0\n", true,
       ", line 1: the line holds 5 values; a line of this file holds 4 values (a time and 3 intensities) or 3 "
       "(intensities alone)"},
      {"1e300 mm/h", "0 10 1e300 30\n0.2 0 0 0\n", true, ", line 1: the intensity 1e+300" + refusal_bound},
      {"5,000 mm/h", "0 10 20 30\n0.1 10 5000 30\n0.2 0 0 0\n", true, ", line 2: the intensity 5000" + refusal_bound},
      // times in minutes: the first line's rain held from 0 to 6 h (0.13 times the rain, no word)
      {"timed, in minutes", "0 10 20 30\n6 20 30 40\n20 0 0 0\n", false,
       " *** WARNING: rain gauge file rain.dat runs from 0 to 20 h, beyond the rain period 0 to 0.2 h: 99.3 % of its "
       "rain falls outside the period and is not used (are its times hours on the run's clock?)\n"
       "     Read as the timed layout (a time (h) and 3 intensities in mm/h a line), it gives the gauges 2, 4, 6 mm of "
       "rain over the rain period 0 to 0.2 h."},
      // a time column pasted down (no rain, no word)
      {"timed, its times never rising", "0 10 20 30\n0 5 5 5\n0 0 0 0\n", true,
       ", line 3: the times never rise: all 3 data lines hold the time 0 h, and a line's rain holds until the next "
       "line's time, so the file gives no rain"},
  };
  const std::string script = gauge_script(three_gauges, 100.0, 0.2, 0.2);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    testsupport::write_file(dir / "rain.dat", r.file);
    const int status = set_up(script);
    const std::string pre = shown(ZAN2D_PRE);
    if (r.refused) {
      EXPECT_EQ(status, 1) << pre;
      EXPECT_NE(pre.find("Stopped in sec_rain: rain gauge file rain.dat" + r.shown), std::string::npos) << pre;
      // the case written from a file of rain, then the file changed
      testsupport::write_file(dir / "rain.dat", "0 10 20 30\n0.2 0 0 0\n");
      ASSERT_EQ(set_up(script), 0) << shown(ZAN2D_PRE);
      testsupport::write_file(dir / "rain.dat", r.file);
      EXPECT_EQ(run(ZAN2D, "v"), 1);
      const std::string solver = shown(ZAN2D);
      EXPECT_NE(solver.find("Stopped in read_input2_exp.f90: rain gauge file rain.dat" + r.shown), std::string::npos)
          << solver;
      EXPECT_EQ(solver.find("successfully executed"), std::string::npos) << solver;
    } else {
      EXPECT_EQ(status, 0) << pre;
      EXPECT_NE(pre.find(r.shown), std::string::npos) << pre;
      EXPECT_EQ(run(ZAN2D, "v"), 0) << shown(ZAN2D);
      EXPECT_NE(shown(ZAN2D).find(r.shown), std::string::npos) << shown(ZAN2D);
      EXPECT_NE(testsupport::read_file(dir / "v_OUT.dat").find(r.shown), std::string::npos);
    }
    expect_no_sanitizer_report(ZAN2D);
  }
}

// The example catchment answered with a reach given from its downstream end, with an
// interception depth of 1 typed for 1 mm, and with an exit cell that channel cells lie below
// (in its reach, or in the reach its own drains into), each refused by the preprocessor naming
// what is wrong; the store and the exit in its case file refused by the solver. (The outlet's
// reach so given stopped the solver with "Stopped in set_chann1 exit%node"; a store of 1 m
// swallowed all the rain on the land; the cells below the exit held their water silently.)
TEST_F(RainInputTest, ExampleAnsweredWrongly) {
  const std::filesystem::path input = std::filesystem::path(ZAN_TEST_DATA) / "../../examples/v_catchment/input";
  const struct {
    const char* from;
    const char* to;
    std::string shown;
  } rows[] = {
      {"86 1 2 0.5 1 0.03 1\n", "50 1 2 0.5 1 0.03 1\n",
       "Reach 1 is given from its downstream end: its first cell 50 borders reach 2, into which it drains, its last "
       "cell 86 no later reach; give its upstream end first, cell 86"},
      {"41 1 3 0.5 1 0.03 1\n", "5 1 3 0.5 1 0.03 1\n",
       "The exit cell 5 is the first cell of reach 2: the reach is given from its downstream end; give its upstream "
       "end first, cell 41, so that it runs down to the exit"},
      {"0.03 0.001\n", "0.03 1\n",
       "INTERCEPT = 1 m is above 0.05 m: the interception depth is in metres (1 mm is 0.001 m)"},
      // channel cells below the exit held their water: it never left
      {"exit%ij\n5\n", "exit%ij\n23\n",
       "The exit cell 23 is not the last cell of reach 2: 2 channel cells (14, 5) lie below it, whose water would never "
       "leave; the exit is the reach's last cell, cell 5"},
      {"exit%ij\n5\n", "exit%ij\n50\n",
       "The exit cell 50 lies in reach 1, which is not the last: 5 channel cells (41, 32, 23, 14, 5) lie below it, "
       "whose water would never leave; the exit is the last cell of the last reach, 2, cell 5"},
  };
  const auto copy_example = [&] {
    for (const auto& f : std::filesystem::directory_iterator(input))
      std::filesystem::copy_file(f.path(), dir / f.path().filename());
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.to);
    SetUp();
    copy_example();
    edit_file("catchment_SIF.dat", r.from, r.to);
    EXPECT_EQ(run(ZAN2D_PRE, "--all-options catchment"), 1);
    EXPECT_NE(shown(ZAN2D_PRE).find(r.shown), std::string::npos) << shown(ZAN2D_PRE);
    TearDown();
  }
  // the interception store in millimetres, and an exit cell with channel cells below it, in
  // the case file
  const struct {
    const char* from;
    const char* to;
    std::string shown;
  } case_file_rows[] = {
      {"   3.0000000E-02   1.0000000E-03", "   3.0000000E-02   1.0000000E+00",
       "Stopped in read_input1.f90: land-use class 3 has INTERCEPT = 1 m (record \"// Landuse Properties: MANNING "
       "INTERCEPT CUSLE PUSLE\"), above 0.05 m: the interception depth is in metres (1 mm is 0.001 m)"},
      {"// EXIT%IJ\n         5\n", "// EXIT%IJ\n        23\n",
       "Stopped in set_chann1 EXIT_NODE: the outlet cell 23 is node 3 of link 2 (of 5 nodes, 2 links): 2 channel cells "
       "lie below it (14, 5), whose water would never leave; the outlet is the last node of the last link, cell 5"},
  };
  for (const auto& r : case_file_rows) {
    SCOPED_TRACE(r.to);
    SetUp();
    copy_example();
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options catchment"), 0) << shown(ZAN2D_PRE);
    edit_file("catchment.DAT", r.from, r.to);
    EXPECT_EQ(run(ZAN2D, "catchment"), 1);
    EXPECT_NE(shown(ZAN2D).find(r.shown), std::string::npos) << shown(ZAN2D);
    expect_no_sanitizer_report(ZAN2D);
    TearDown();
  }
}

// The example with its rain from 0.6 to 0.8 h, after the run's half hour: no water enters,
// the balance is round-off (the token depths of the dry cells) and the run ends without a
// warning. (It was warned that "the mass conservation error exceeds 1 % of the water that
// entered" for an error of -1.4e-44 m3.)
TEST_F(RainInputTest, ExampleWhoseRainFallsAfterTheRun) {
  const std::filesystem::path input = std::filesystem::path(ZAN_TEST_DATA) / "../../examples/v_catchment/input";
  for (const auto& f : std::filesystem::directory_iterator(input))
    std::filesystem::copy_file(f.path(), dir / f.path().filename());
  edit_file("catchment_SIF.dat", "hours\n0 0.2\n", "hours\n0.6 0.8\n");
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options catchment"), 0) << shown(ZAN2D_PRE);
  ASSERT_EQ(run(ZAN2D, "catchment"), 0) << shown(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "catchment_OUT.dat");
  EXPECT_EQ(value_after(summary, " Total Rainfall Volume (m3) into domain"), 0.0);
  EXPECT_LT(std::abs(value_after(summary, " Mass Conservation Error in Volume (m3)")), 1e-30) << summary;
  EXPECT_EQ(shown(ZAN2D).find("WARNING"), std::string::npos) << shown(ZAN2D);
  EXPECT_EQ(summary.find("WARNING"), std::string::npos) << summary;
  expect_no_sanitizer_report(ZAN2D);
}

// A storm whose changes fall between the step ends (at 47.16 s, 798.12 s and 1599.84 s) on
// one gauge, timed, in mm/h in an SI case and in in/h in an English one: at steps of 60 s
// and 500 s every cell books the file's rain to round-off (the restart file's rain depths),
// and the run summary its volume on the 328,000 m2. Sampled at the steps' ends, the rain
// was 30 % short at 500 s.
struct RainIntegralCaseTest : RainInputTest {};

TEST_F(RainIntegralCaseTest, RainBookedIsTheFilesIntegral) {
  const struct {
    const char* units;
    double r1, r2, r3;  // [mm/h or in/h]
    double metres;      // per mm or in
  } storms[] = {{"TEC SI", 12.7, 40, 3.3, 1e-3}, {"TEC EN", 0.5, 1.6, 0.13, 0.0254}};
  for (const auto& storm : storms) {
    const double hand = storm.r1 * 0.0131 + storm.r2 * (0.2217 - 0.0131) + storm.r3 * (0.4444 - 0.2217);
    const double depth = hand * storm.metres;  // [m]
    for (const double dt : {60.0, 500.0}) {
      SCOPED_TRACE(std::string(storm.units) + ", " + std::to_string(dt) + " s");
      SetUp();
      testsupport::write_file(dir / "rain.dat", "0 " + std::to_string(storm.r1) + "\n0.0131 " + std::to_string(storm.r2) +
                                                    "\n0.2217 " + std::to_string(storm.r3) + "\n0.4444 0\n");
      ASSERT_EQ(set_up(gauge_script("820 100 SI\n", dt, 0.5, 0.5, storm.units)), 0) << shown(ZAN2D_PRE);
      ASSERT_EQ(run(ZAN2D, "v"), 0) << shown(ZAN2D);
      expect_no_sanitizer_report(ZAN2D);
      int last = 0;
      while (std::filesystem::exists(dir / ("v_RST" + std::to_string(last + 1) + ".dat"))) ++last;
      const std::vector<double> booked = restart_record(dir / ("v_RST" + std::to_string(last) + ".dat"), 170);
      ASSERT_EQ(booked.size(), 205u);
      double worst = 0.0;
      for (const double d : booked) worst = std::max(worst, std::abs(d / depth - 1.0));
      EXPECT_LT(worst, 1e-12);
      // the summary's four decimals
      const double volume = value_after(testsupport::read_file(dir / "v_OUT.dat"), " Total Rainfall Volume (m3)");
      EXPECT_NEAR(volume, 328000.0 * depth, 5e-5 * 328000.0 * depth);
      TearDown();
    }
  }
}

}  // namespace
}  // namespace e2etest
