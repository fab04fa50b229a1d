// Damaged wave inputs of a coastal case, each run through the program that must refuse it:
// the answers zan2d_pre refuses (a spectrum file whose frequencies do not increase, whose line
// is not two numbers, whose peak misses the frequency grid or whose waves no sea holds, a peak
// frequency outside the frequency grid, a direction half-width above 180 degrees, a breaker
// index of 0, a negative coefficient, a negative drag, a wind file missing, of one row or
// with a negative speed, a negative constant wind), and what zan2d refuses in the case file
// and the files it names (the same values, records of the wrong length, coastal switches
// other than 0 and 1, a wave step of a microsecond, a missing wind file, the test currents on
// a beach with walls). Each ends with a message naming the record, line, value, term or file
// and a non-zero exit status. A coastal case with maps other than Tecplot's is warned by
// both programs that the wave fields go to the Tecplot maps alone, and runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/beach_script.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/program_runs.hpp"

namespace e2etest {
namespace {

// A plane beach 100 m long and 10 m wide (triangles of 5 m) from 2 m deep at a wall to 4 m
// at the sea, an EXIT-H nodestring; 9 directions, a JONSWAP spectrum of 0.5 m on 8 bins,
// breaking, the wind-shear term of the flow from a wind file of two rows, the radiation force.
std::string damaged_beach_script() {
  std::string script = beach_script();
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"Waves on a plane beach\"", "\"Damaged wave inputs\""},
                                 {"JONSWAP 0.1 0.05 0.3 8 1.0\n", "JONSWAP 0.1 0.05 0.3 8 0.5\n"},
                                 {"Wave Breaking: OPTION C1 C2\nINACTIVE\n", "Wave Breaking: OPTION C1 C2\nACTIVE 0.73 1.0\n"},
                                 {"TSTART DT T_SIMU [FLAG]\n0 5 0.05\n", "TSTART DT T_SIMU [FLAG]\n0 5 0.01\n"},
                                 {"Radiation\nOFF OFF OFF ON\n",
                                  "Radiation\nON OFF OFF ON\n"
                                  "// Wind shear term parameters in Flow/Current Eqn: CD Speed Angle OR CD FileName\n0.0013 wind.dat\n"},
                                 {"EMPTY means the end\n0.025\n", "EMPTY means the end\n0.01\n"}}) {
    const std::size_t at = script.find(from);
    if (at == std::string::npos) throw std::logic_error("the beach script has no answer " + from);
    script.replace(at, from.size(), to);
  }
  return script;
}

const std::string good_wind = "// time speed angle\n0 10 0\n3600 12 30\n";
const std::string good_spectrum = "// f E\n0.05 0.1\n0.1 1.0\n0.2 0.3\n";
const std::string user_spectrum = "USER spectrum.dat 0.05 0.3 8\n";  // in place of the JONSWAP answer
const std::string jonswap = "JONSWAP 0.1 0.05 0.3 8 0.5\n";

struct WaveFileEdit {
  std::string file;      // the answer script, the case file or a file it names
  std::string from, to;  // its first `from` becomes `to`; an empty `from` makes `to` the whole file
  bool after_pre = false;  // made after the preprocessor wrote the case file (the case file's own always)
  bool remove = false;     // the file is removed instead
};

struct DamagedWaveInput {
  const char* what;
  std::vector<WaveFileEdit> edits;
  bool solver;        // the solver refuses it; the preprocessor writes the case file first
  std::string shown;  // the message, or a part of it
};

const std::string params = "(record \"// Wave Module Parameters: dt_wave n_theta n_sigma ...\")";
const std::string sources = "(record \"// Wave Module Sources: Wind; White-Capping; Quadruplet; Triad; Breaking; Friction\")";
const std::string terms_record =
    "(record \"// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation\")";
const std::string switches = "Atmospheric_Pressure Radiation\n   1   0   0   1\n";
const std::string beach_dat = "beach.DAT";

const DamagedWaveInput damaged_wave_inputs[] = {
    // the answers
    {"spectrum frequencies decrease",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", "0.2 1\n0.1 2\n"}},
     false,
     "The frequencies of the wave spectrum file must increase: 0.1 Hz after 0.2 Hz at line 2!"},
    {"peak outside the frequency grid",
     {{"beach_SIF.dat", jonswap, "JONSWAP 2 0.05 0.3 8 0.5\n"}},
     false,
     "Freq_Peak must lie between Freq_Min and Freq_Max!"},
    {"breaker index 0", {{"beach_SIF.dat", "ACTIVE 0.73 1.0", "ACTIVE 0 1.0"}}, false,
     "BREAK_C1 must be above 0: INACTIVE turns breaking off!"},
    {"negative drag", {{"beach_SIF.dat", "0.0013 wind.dat", "-0.0013 wind.dat"}}, false, "CD must not be negative!"},
    {"negative constant wind", {{"beach_SIF.dat", "0.0013 wind.dat", "0.0013 -5 0"}}, false,
     "SPEED must not be negative!"},
    {"wind file of one row", {{"wind.dat", "", "// time speed angle\n0 10 0\n"}}, false,
     "The wind data file needs at least 2 data rows of increasing time!"},
    {"wind file of one time twice", {{"wind.dat", "", "0 10 0\n0 12 0\n"}}, false,
     "The wind data file needs at least 2 data rows of increasing time!"},
    {"negative speed in the wind file", {{"wind.dat", "3600 12 30", "3600 -5 30"}}, false,
     "The wind data file holds a negative wind speed, -5 m/s at line 3!"},
    {"missing wind file", {{"wind.dat", "", "", false, true}}, false,
     "*    Time_Series data file does not exist!\n*    File name: wind.dat\n"},
    {"spectrum line of a word",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", "// f E\n0.05 0.1\n0.1 high\n"}},
     false,
     "*    A data line of the wave spectrum file is not a frequency and a density!\n"
     "*    spectrum.dat line 3: \"high\" is not a finite number\n"},
    {"spectrum that misses the frequency grid",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", "0.5 0.2\n0.6 1.0\n0.8 0.1\n"}},
     false,
     "*    The peak of the wave spectrum file must lie between Freq_Min and Freq_Max!\n"
     "*    spectrum.dat peaks at 0.6 Hz, its frequencies run from 0.5 to 0.8 Hz; Freq_Min 0.05 Hz, Freq_Max 0.3 Hz\n"},
    {"spectrum density of 1e300",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", "// f E\n0.05 0.1\n0.1 1e300\n0.2 0.3\n"}},
     false,
     "*    The wave spectrum file holds waves of 1.095e+150 m: no sea holds waves above 100 m!\n"
     "*    spectrum.dat line 3: a density of 1e+300 m2/Hz at 0.1 Hz\n"},
    {"direction half-width of 270 degrees", {{"beach_SIF.dat", "COS2S 180 40 9 60", "COS2S 180 270 9 60"}}, false,
     "*    Ang_Half must not be above 180: the angle domain is at most the whole circle!\n*    Ang_Half = 270 deg\n"},
    {"negative coefficient", {{"beach_SIF.dat", "ACTIVE 0.73 1.0", "ACTIVE 0.73 -1.0"}}, false,
     "*    The coefficients of the term must not be negative!\n"
     "*    BREAK_C2 = -1 (BREAKING-WAVE-DISSIPATION-TERM)\n"},
    // the case file and the files it names
    {"spectrum file that decreases when the solver reads it",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", good_spectrum},
      {"spectrum.dat", "0.2 0.3", "0.08 0.3", true}},
     true,
     "Stopped in coast_wave_solver: energy spectrum file spectrum.dat does not increase in frequency at line 4: 0.08 Hz "
     "after 0.1 Hz"},
    {"spectrum that misses the frequency grid when the solver reads it",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", good_spectrum},
      {"spectrum.dat", "", "0.5 0.2\n0.6 1.0\n0.8 0.1\n", true}},
     true,
     "Stopped in coast_wave_solver: energy spectrum file spectrum.dat peaks at 0.6 Hz (line 2), outside the frequency "
     "grid Freq_Min = 0.05 Hz to Freq_Max = 0.3 Hz; its frequencies run from 0.5 to 0.8 Hz"},
    {"spectrum density of 1e300 when the solver reads it",
     {{"beach_SIF.dat", jonswap, user_spectrum}, {"spectrum.dat", "", good_spectrum},
      {"spectrum.dat", "0.1 1.0", "0.1 1e300", true}},
     true,
     "Stopped in coast_wave_solver: energy spectrum file spectrum.dat holds waves of 1.095e+150 m, above the 100 m no "
     "sea holds: a density of 1e+300 m2/Hz at 0.1 Hz, line 3"},
    {"direction grid wider than the circle in the case file",
     {{beach_dat, "    1.80000000E+02    1.40000000E+02    2.20000000E+02",
       "    1.80000000E+02   -9.00000000E+01    4.50000000E+02"}},
     true,
     "Stopped in read_input1.f90: Ang_Max = 450 deg " + params + " lies more than the whole circle above Ang_Min = -90 deg"},
    {"coastal-term record of three values",
     {{beach_dat, switches, "Atmospheric_Pressure Radiation\n   1   0   0\n"}},
     true,
     "holds fewer than 4 values where the record after label // COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis "
     "Atmospheric_Pressure Radiation needs WIND_SHEAR CORIOLIS A_PRESSURE RADIATION"},
    {"wave record of one value too many",
     {{beach_dat, "3.00000000E-01\n   2   1\n", "3.00000000E-01\n   2   1   0\n"}},
     true,
     "holds more than 2 values (0 is one too many) where the record after label // Wave Module Parameters: dt_wave "
     "n_theta n_sigma ... needs freq_type angle_type"},
    {"peak outside the frequency grid in the case file",
     {{beach_dat, "    1.00000000E-01    5.00000000E-02    3.00000000E-01",
       "    2.00000000E+00    5.00000000E-02    3.00000000E-01"}},
     true,
     "Stopped in read_input1.f90: Freq_Peak = 2 Hz " + params +
         " lies outside the frequency grid Freq_Min = 0.05 Hz to Freq_Max = 0.3 Hz"},
    {"breaker index 0 in the case file",
     {{beach_dat, "   1    7.30000000E-01    1.00000000E+00", "   1    0.00000000E+00    1.00000000E+00"}},
     true,
     "Stopped in read_input1.f90: BREAK_C1 = 0 " + sources + " is not above 0"},
    {"negative drag in the case file",
     {{beach_dat, "       2    1.30000000E-03", "       2   -1.30000000E-03"}},
     true,
     "Stopped in read_input2.f90: CD = -0.0013 (record \"// Coastal extra Flow/Current Wind_Shear parameters: NP CD "
     "WSpeed Angle File_Name\") is negative"},
    {"RADIATION 2", {{beach_dat, switches, "Atmospheric_Pressure Radiation\n   1   0   0   2\n"}}, true,
     "Stopped in read_input1.f90: RADIATION = 2 " + terms_record + " is neither 0 (OFF) nor 1 (ON)"},
    {"RADIATION -1", {{beach_dat, switches, "Atmospheric_Pressure Radiation\n   1   0   0  -1\n"}}, true,
     "Stopped in read_input1.f90: RADIATION = -1 " + terms_record + " is neither 0 (OFF) nor 1 (ON)"},
    {"wave step of a microsecond",
     {{beach_dat, "    5.00000000E+00     9     8", "    1.00000000E-06     9     8"}},
     true,
     "Stopped in read_input1.f90: dt_wave = 1e-06 s " + params +
         " is below DT/999999 = 5.000005"},
    {"missing wind file", {{"wind.dat", "", "", true, true}}, true,
     "Data file does not exist: in coast_wind_shear get_tvf_from_datafile3: wind.dat"},
    {"wind file of one row when the solver reads it", {{"wind.dat", "", "0 10 0\n", true}}, true,
     "Stopped in coast_wind_shear: wind data file wind.dat needs at least two data lines of increasing time"},
    {"negative speed when the solver reads the wind file", {{"wind.dat", "3600 12 30", "3600 -5 30", true}}, true,
     "Wind speed < 0 is detected in the wind data file wind.dat: -5 m/s at 3600 s"},
    {"test currents on a beach with walls", {{"beach_DIP.dat", "", "&DATAC USER(4) = 1 /\n", true}}, true,
     "Stopped in coast_wave_solver coast_temporary_use: the test currents of USER(4) = 1 need boundaries of the types "
     "INLET-V, EXIT-H or SYMM, but boundary face"},
};

struct WaveInputTest : ProgramFolderTest {
  // The beach: its mesh, answers and wind file.
  void prepare_beach() const {
    exact::Rectangle r = exact::rectangle(0, 100, 10, 5, 0);
    r.bed = [](double x, double) { return -2.0 - 0.02 * x; };
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings[0].push_back({r.nx, j});
    exact::write_2dm(dir / "beach.2dm", r);
    testsupport::write_file(dir / "beach_SIF.dat", damaged_beach_script());
    testsupport::write_file(dir / "wind.dat", good_wind);
  }
  void make(const WaveFileEdit& e) const {
    if (e.remove)
      fs::remove(dir / e.file);
    else
      edit_file(e.file, e.from, e.to);
  }
};

TEST_F(WaveInputTest, DamagedInputsRefusedWithANamedStop) {
  for (const DamagedWaveInput& r : damaged_wave_inputs) {
    SCOPED_TRACE(r.what);
    SetUp();
    prepare_beach();
    for (const WaveFileEdit& e : r.edits)
      if (!e.after_pre && e.file != beach_dat) make(e);
    std::string program = ZAN2D_PRE;
    std::string args = "--all-options beach";
    if (r.solver) {
      ASSERT_EQ(run(ZAN2D_PRE, args), 0) << output(ZAN2D_PRE, ".out");
      for (const WaveFileEdit& e : r.edits)
        if (e.after_pre || e.file == beach_dat) make(e);
      program = ZAN2D;
      args = "beach";
    }
    const int status = run(program, args);
    const std::string shown = output(program, ".out") + output(program, ".err");
    EXPECT_EQ(status, 1) << shown;
    EXPECT_NE(shown.find(r.shown), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string(44, '*')), std::string::npos) << shown;
    EXPECT_EQ(shown.find("successfully executed"), std::string::npos) << shown;
    expect_no_sanitizer_report(program);
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest

namespace e2etest {
namespace {

// ZANC maps for the beach: both programs warn at set-up that the wave fields go only to the
// Tecplot maps, and the run goes on to its end.
TEST_F(WaveInputTest, MapsWithoutWaveFieldsAreWarned) {
  prepare_beach();
  edit_file("beach_SIF.dat", "\nTEC SI\n", "\nZANC SI\n");
  const std::string warning = " *** WARNING: the wave fields (WAVE_H, WAVE_Ang, WAVE_Fr) go only to the Tecplot maps "
                              "(TEC);\n     the ZANC maps of this coastal case hold the flow alone\n";
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
  EXPECT_NE(output(ZAN2D_PRE, ".out").find(warning), std::string::npos) << output(ZAN2D_PRE, ".out");
  ASSERT_EQ(run(ZAN2D, "beach"), 0) << output(ZAN2D, ".out") << output(ZAN2D, ".err");
  expect_no_sanitizer_report(ZAN2D);
  EXPECT_NE(output(ZAN2D, ".out").find(warning), std::string::npos) << output(ZAN2D, ".out");
  EXPECT_NE(testsupport::read_file(dir / "beach_OUT.dat").find(warning), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "beach_ZANC1.dat"));
}

// An empty wave-step answer takes the flow's step of 60 s, and with the wind term ACTIVE (10
// m/s, frequencies up to 1 Hz) the step at which the wind growth stays stable, 45.74 s.
TEST_F(WaveInputTest, EmptyWaveStepAnswerKeepsTheWindGrowthStable) {
  for (const bool wind : {false, true}) {
    SCOPED_TRACE(wind ? "wind" : "no wind");
    SetUp();
    prepare_beach();
    edit_file("beach_SIF.dat", "in second\n5\n", "in second\n\n");
    edit_file("beach_SIF.dat", jonswap, "JONSWAP 0.1 0.05 1.0 8 0.5\n");
    edit_file("beach_SIF.dat", "TSTART DT T_SIMU [FLAG]\n0 5 0.01", "TSTART DT T_SIMU [FLAG]\n0 60 0.1");
    edit_file("beach_SIF.dat", "EMPTY means the end\n0.01", "EMPTY means the end\n0.1");
    if (wind) edit_file("beach_SIF.dat", "SPEED DIRECTION\nINACTIVE", "SPEED DIRECTION\nACTIVE 10 0");
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options beach"), 0) << output(ZAN2D_PRE, ".out");
    const std::string dat = testsupport::read_file(dir / "beach.DAT");
    const std::string label = "// Wave Module Parameters: dt_wave n_theta n_sigma ...\n";
    const std::size_t at = dat.find(label);
    ASSERT_NE(at, std::string::npos);
    const double dt_wave = std::stod(dat.substr(at + label.size(), 18));
    EXPECT_NEAR(dt_wave, wind ? 45.74 : 60.0, 0.01);
    TearDown();
  }
}

}  // namespace
}  // namespace e2etest
