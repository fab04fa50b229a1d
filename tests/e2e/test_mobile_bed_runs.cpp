// A mobile-bed case written by the preprocessor and run by the solver as a modeller runs
// them, unsteady and quasi-unsteady: the run ends, its maps carry the bed's d50 (active layer
// and layer 2), the bed change and the concentration, the bed has moved, the rate file
// <case>_ERO.dat has its records and the monitor line its sediment columns. Values that would
// have made its first step no number (a negative diameter, a specific gravity of 1, a
// negative active-layer multiple) stop the solver before its first step naming the value,
// and no file of the run holds a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/map_table.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

struct MobileBedRunTest : ProgramFolderTest {
  // The case written by the preprocessor, with position 34 selected (and made quasi-unsteady,
  // flow events of 14.4 s of 10 flow steps each, sediment steps of 2 s), then run by the
  // solver with the monitor files written every 6 steps.
  void run_case(double hours, bool quasi) {
    exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
    testsupport::write_file(dir / "sed_SIF.dat", mobile_bed_script("sed", hours));
    ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
    std::string dat = with_second_layer_d50(testsupport::read_file(dir / "sed.DAT"));
    if (quasi) dat = quasi_unsteady(dat, "14.4", "2");
    testsupport::write_file(dir / "sed.DAT", dat);
    testsupport::write_file(dir / "sed_DIP.dat", std::string("&DATAC ITIME_FREQ = 6") + (quasi ? " NTSTEP_SED = 10" : "") + " /\n");
    ASSERT_EQ(run(ZAN2D, "sed"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
    expect_no_sanitizer_report(ZAN2D);
  }

  // The last map shows the d50 of both layers within the classes (or none), a bed that has
  // moved, and no negative concentration.
  void expect_sediment_map(const fs::path& file) const {
    ASSERT_TRUE(fs::exists(file)) << file;
    const MapTable m = read_map_table(file);
    for (const char* title : {"D50_mm", "THIK_AL_meter"})
      for (const double d : m.column(title)) EXPECT_TRUE(d == -999.0 || (d >= 0.5 && d <= 2.0)) << title << " " << d;
    const std::vector<double> change = m.column("ERO_DEP_meter"), conc = m.column("CONC_T_ppm");
    ASSERT_FALSE(change.empty());
    EXPECT_TRUE(std::any_of(change.begin(), change.end(), [](double d) { return std::abs(d) > 1e-6; }));
    for (const double c : conc) EXPECT_GE(c, 0.0);
    EXPECT_TRUE(std::any_of(conc.begin(), conc.end(), [](double c) { return c > 0.0; }));
  }

  // <case>_ERO.dat holds a header and `rates` records, the monitor line's file its sediment
  // columns in `lines` lines.
  void expect_rate_and_line_files(long rates, long lines) const {
    const std::string ero = testsupport::read_file(dir / "Output_MISC/sed_ERO.dat");
    EXPECT_EQ(std::count(ero.begin(), ero.end(), '\n'), 1 + rates) << ero;
    const std::string line = testsupport::read_file(dir / "Output_MISC/sed_LN1.dat");
    EXPECT_NE(line.find("QS_tot(m3/s)"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1 + lines) << line;
  }
};

// The columns of a monitor file (titles and values apart by blanks).
MapTable read_monitor(const fs::path& file) {
  MapTable m;
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  std::istringstream words(line);
  for (std::string w; words >> w;) m.titles.push_back(w);
  while (std::getline(in, line)) {
    std::istringstream numbers(line);
    m.rows.emplace_back();
    for (double v; numbers >> v;) m.rows.back().push_back(v);
  }
  return m;
}

// The cell (from 0) of the channel's triangles that holds the point.
std::size_t cell_holding(double x, double y) {
  const exact::Grid g = exact::grid(mobile_bed_channel());
  for (std::size_t c = 0; c < g.cells.size(); ++c) {
    double side[3];
    for (int k = 0; k < 3; ++k) {
      const std::size_t a = static_cast<std::size_t>(g.cells[c][static_cast<std::size_t>(k)] - 1),
                        b = static_cast<std::size_t>(g.cells[c][static_cast<std::size_t>((k + 1) % 3)] - 1);
      side[k] = (g.x[b] - g.x[a]) * (y - g.y[a]) - (g.y[b] - g.y[a]) * (x - g.x[a]);
    }
    if (side[0] >= 0 && side[1] >= 0 && side[2] >= 0) return c;
  }
  ADD_FAILURE() << "no cell holds the point";
  return 0;
}

// 36 steps of 1 s: a sediment step each, the files every 6th. At the end the bed change of
// the monitor point's cell is one figure, of one sign, in every file: the map's ERO_DEP, the
// sediment point file's ERO_DEP and the start bed less the bed of the flow point file (all
// positive where the bed went down).
TEST_F(MobileBedRunTest, Unsteady) {
  run_case(0.01, false);
  expect_sediment_map(dir / "sed_ZANC2.dat");
  expect_rate_and_line_files(6, 6);

  const MapTable map = read_map_table(dir / "sed_ZANC2.dat");
  const std::size_t c = cell_holding(10.5, 1.5);
  const double in_map = map.column("ERO_DEP_meter").at(c);
  const MapTable sed_point = read_monitor(dir / "Output_MISC/sed_PT1_SED.dat");
  ASSERT_EQ(sed_point.rows.size(), 6u);
  const double in_sed_point = sed_point.column("ERO_DEP(m)").back();
  EXPECT_GT(std::fabs(in_map), 1e-6);
  EXPECT_NEAR(in_sed_point, in_map, 1e-6 * std::fabs(in_map));
  const MapTable point = read_monitor(dir / "Output_MISC/sed_PT1.dat");
  ASSERT_EQ(point.rows.size(), 6u);
  const exact::Grid g = exact::grid(mobile_bed_channel());
  double start = 0.0;  // the bed is linear: its value at the centroid is its vertices' mean
  for (const int v : g.cells[c]) start += mobile_bed_channel().bed(g.x[static_cast<std::size_t>(v - 1)], 0.0) / 3;
  const double bed = point.column("Bed_Elev_meter").back();
  EXPECT_NEAR(map.column("Bed_Elev_meter").at(c), bed, 1e-6);
  EXPECT_NEAR(start - bed, in_map, 1e-6 * std::fabs(in_map) + 1e-7);
}

// Three flow events of 14.4 s, each followed by 7 sediment steps of 2.06 s: a rate record
// each; the line is written at the end of the events after the first.
TEST_F(MobileBedRunTest, QuasiUnsteady) {
  run_case(0.012, true);
  expect_rate_and_line_files(21, 2);
  expect_sediment_map(dir / "sed_ZANC2.dat");
}

// Every text file of the folder and of its Output_MISC holds no NaN (a word of its own, in any
// letter case); restart files are binary.
void expect_no_nan(const fs::path& folder) {
  const std::regex nan("(^|[^a-z])nan([^a-z]|$)", std::regex::icase);
  for (const auto& file : fs::recursive_directory_iterator(folder)) {
    if (file.is_regular_file() && file.path().filename().string().find("_RST") == std::string::npos) {
      EXPECT_FALSE(std::regex_search(testsupport::read_file(file.path()), nan)) << file.path();
    }
  }
}

TEST_F(MobileBedRunTest, ValuesThatMakeNoNumberStopBeforeTheFirstStep) {
  const struct {
    const char *what, *from, *to, *message;
  } cases[] = {
      {"negative diameter", "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n",
       "  -5.00000000E-04   1.00000000E-03   0.00000000E+00\n",
       "Stopped in nsed_read_input: the lower bound of size class 1 is not above 0: DIAM_low(1) = -0.0005 m"},
      {"specific gravity of 1", "   2.65000000E+00   0.00000000E+00", "   1.00000000E+00   0.00000000E+00",
       "Stopped in nsed_read_input: the specific gravity of the sediment is not above 1: SPEC_GRAV = 1"},
      {"negative active-layer multiple", "mod_alayer nalt: thickness=nalt or nalt*D90\n     1   5.00000000E-02\n",
       "mod_alayer nalt: thickness=nalt or nalt*D90\n     2  -1.00000000E+01\n",
       "Stopped in nsed_read_input: the active-layer multiple of d90 is not above 0: nalt = -10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
    testsupport::write_file(dir / "sed_SIF.dat", mobile_bed_script("sed", 0.01));
    ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
    edit_file("sed.DAT", c.from, c.to);
    EXPECT_NE(run(ZAN2D, "sed"), 0);
    expect_no_sanitizer_report(ZAN2D);
    const std::string summary = testsupport::read_file(dir / "sed_OUT.dat");
    EXPECT_NE(summary.find(c.message), std::string::npos) << summary;
    EXPECT_FALSE(fs::exists(dir / "sed_ZANC1.dat"));  // no step was taken
    expect_no_nan(dir);
    TearDown();
  }
}

// Mobile-bed answers typed in the wrong unit or out of range, through both programs: a dry
// bulk density in t/m3 (1.59, or 10) and Wu's critical Shields number below 0 or far above
// its range stop the preprocessor naming the value, its unit and the range; a bulk density
// of 0 (the default) or a loose one and a Shields number outside the usual 0.01 to 0.07 are
// taken with a warning on the screen and in the run summary, and the run goes on; a case
// file whose bulk density is in t/m3 stops the solver before its first step.
TEST_F(MobileBedRunTest, MistypedAnswersAreRefusedOrWarned) {
  const std::string bulk = " of size class 1 is not 0 (the default) or from 100 kg/m3 to below the grain density "
                           "SPEC_GRAV x 1000 = 2650 kg/m3";
  const std::string shields = " (dimensionless) is not above 0 and at most 0.2; Wu's critical Shields number is "
                              "usually 0.01 to 0.07";
  const struct {
    const char *what, *from, *to;
    std::string message;
    bool refused;
  } answers[] = {
      {"bulk density in t/m3", "\n0.5 1\n1 2\n", "\n0.5 1 1.59\n1 2\n", "DEN_Bulk = 1.59 kg/m3" + bulk, true},
      {"bulk density of 10", "\n0.5 1\n1 2\n", "\n0.5 1\n1 2 10\n", "DEN_Bulk = 10 kg/m3 of size class 2", true},
      {"critical Shields number below 0", "\nWU\n\n", "\nWU\n-0.03\n", "THETA_CRI = -0.03" + shields, true},
      {"critical Shields number of 0.5", "\nWU\n\n", "\nWU\n0.5\n", "THETA_CRI = 0.5" + shields, true},
      {"bulk density of 0", "\n0.5 1\n1 2\n", "\n0.5 1 0\n1 2\n",
       " *** Warning: DEN_Bulk = 0 kg/m3 of size class 1 takes the solver's default", false},
      {"critical Shields number of 0.09", "\nWU\n\n", "\nWU\n0.09\n",
       " *** Warning: THETA_CRI = 0.09 (dimensionless) is outside 0.01 to 0.07", false},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.what);
    SetUp();
    exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
    std::string script = mobile_bed_script("sed", 0.002);
    replace_record(script, a.from, a.to);
    testsupport::write_file(dir / "sed_SIF.dat", script);
    const int status = run(ZAN2D_PRE, "sed");
    const std::string screen = output(ZAN2D_PRE, ".out");
    EXPECT_NE(screen.find(a.message), std::string::npos) << screen;
    if (a.refused) {
      EXPECT_NE(status, 0);
      EXPECT_FALSE(fs::exists(dir / "sed.DAT"));
    } else {
      ASSERT_EQ(status, 0) << screen;
      EXPECT_NE(testsupport::read_file(dir / "sed_OUT.dat").find(a.message), std::string::npos);
      EXPECT_EQ(run(ZAN2D, "sed"), 0) << output(ZAN2D, ".out");
      expect_no_sanitizer_report(ZAN2D);
    }
    TearDown();
  }
  // the case file of a bulk density given in t/m3
  SetUp();
  exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
  testsupport::write_file(dir / "sed_SIF.dat", mobile_bed_script("sed", 0.002));
  ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
  edit_file("sed.DAT", "   5.00000000E-04   1.00000000E-03   0.00000000E+00\n",
            "   5.00000000E-04   1.00000000E-03   1.59000000E+00\n");
  EXPECT_NE(run(ZAN2D, "sed"), 0);
  expect_no_sanitizer_report(ZAN2D);
  const std::string summary = testsupport::read_file(dir / "sed_OUT.dat");
  EXPECT_NE(summary.find("Stopped in nsed_read_input: the dry bulk density of size class 1 is below 100 kg/m3, looser "
                         "than any deposit (a density in t/m3 is 1000 times that in kg/m3): DEN_Bulk(1) = 1.59 kg/m3"),
            std::string::npos)
      << summary;
  EXPECT_FALSE(fs::exists(dir / "sed_ZANC1.dat"));
}

}  // namespace
}  // namespace e2etest
