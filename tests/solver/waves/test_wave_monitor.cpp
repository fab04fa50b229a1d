// The wave monitor: which sub-steps print and with what step number, the header of
// <case>_Monitor.dat and its three layouts against lines written by hand, the screen line of a
// case without a monitor point (and no file), the peak of two equal bins, the refusal of a
// layout that would divide by a wind speed of 0, and a hot start that goes on from the file of
// its case (or from the unnamed Monitor.dat of a run before the file took the case's name).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_wave_monitor.hpp"
#include "solver/waves/coast_wave_setup.hpp"
#include "tests/solver/waves/wave_fixture.hpp"
#include "tests/solver/waves/wave_mesh.hpp"

namespace {

using sol::run;
using sol::waves;
using wavetest::pi;

TEST(WaveMonitorSteps, FirstSubStepOfEveryIntervalOrSubStepsOfASingleStep) {
  struct Case {
    int itime, istep, NTSTEP, freq, printed;
  };
  const std::vector<Case> cases{
      {100, 1, 500, 100, 100}, {200, 1, 500, 100, 200}, {100, 2, 500, 100, 0}, {150, 1, 500, 100, 0},
      {1, 100, 1, 100, 100},   {1, 200, 1, 100, 200},   {1, 150, 1, 100, 0},   {7, 1, 500, 1, 7},
      {3, 2, 500, 1, 0},       {5, 1, 500, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sol::monitor_print_step(c.itime, c.istep, c.NTSTEP, c.freq), c.printed)
        << c.itime << " " << c.istep << " " << c.NTSTEP << " " << c.freq;
}

struct WaveMonitorTest : wavetest::WaveMeshTest {
  // Two cells; 3 directions, 4 frequencies; the monitor point in cell 2 unless `point` is
  // false; m0 0.0625 (Hs 1 m), mean frequency 0.12 Hz; the most energetic bin at 0.2 Hz.
  void state(bool point = true) {
    wavetest::Rectangle r;
    r.nx = 2;
    r.ny = 1;
    load_rectangle(r);
    w.n_theta = 3;
    w.Ang_Min = -30.0;
    w.Ang_Max = 30.0;
    w.n_sigma = 4;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.4;
    w.freq_type = 2;
    waves.n_theta_inner = 1;
    sol::coast_wave_setup(w, 2, m.NFACE, bt.NBDF);
    if (point) sol::case_data.monitor_point.assign(1, {2, 5.0, 5.0});
    sol::case_data.casename = "beach";
    waves.action.assign(waves.action.size(), 0.0);
    waves.action[waves.at(2, 2, 3)] = 1.0;  // 0.2 Hz
    waves.m0 = {0.0, 0.0625};
    waves.sigma_bar = {0.0, 2.0 * pi * 0.12};
    run.ITIME_FREQ = 10;
    run.NTSTEP = 100;
  }
  void print(int itime, int istep) {
    run.ITIME = itime;
    waves.ISTEP_WAVE = istep;
    sol::coast_wave_monitor();
  }
  std::string file() {
    zan::unit_flush(sol::unit_wave_monitor);
    return testsupport::read_file(dir / "beach_Monitor.dat");
  }
};

TEST_F(WaveMonitorTest, DimensionalLayout) {
  state();
  print(10, 1);
  print(10, 2);  // not due
  print(20, 1);
  EXPECT_EQ(file(),
            "   Itime      Hsig(m)       Freq_Peak(Hz) Freq_Mean(Hz)\n"
            "      10      1.0000E+00    2.0000E-01    1.2000E-01\n"
            "      20      1.0000E+00    2.0000E-01    1.2000E-01\n");
  EXPECT_TRUE(shown("\n --> Print at monitor point#1 itime =      10\n"));
  EXPECT_FALSE(shown("itime =       2\n"));
}

// U = U10 = 10 m/s for the depth-type layout (WD 4 m), the friction velocity 0.5 m/s for the
// fetch-type one (CELL_X 5 m); their step is the larger of the flow step and the sub-step.
TEST_F(WaveMonitorTest, DimensionlessLayouts) {
  state();
  w.U10 = 10.0;
  waves.u_star = 0.5;
  sol::real_view(sol::pool.rs.WD)(2) = 4.0;
  sol::real_view(sol::pool.rs.CELL_X)(2) = 5.0;
  run.USER[6] = 1;
  print(10, 1);
  run.USER[6] = 2;
  run.NTSTEP = 1;
  print(1, 30);
  // g = 9.808: 0.0625 g^2/1e4 = 6.0123e-4, 0.2 10/g = 0.20392, 4 g/100 = 0.39232;
  // 0.0625 g^2/0.0625 = 96.197, 0.2 0.5/g = 1.0196e-2, 5 g/0.25 = 196.16
  EXPECT_EQ(file(),
            "   Itime      Hsig(m)       Freq_Peak(Hz) Freq_Mean(Hz)\n"
            " --> Itime Enon Fpeak WDnon H_sig =    10      6.0123E-04    2.0392E-01    3.9232E-01    1.0000E+00\n"
            " --> Itime Enon Fpeak Fetch Uref0 =    30      9.6197E+01    1.0196E-02    1.9616E+02    5.0000E-01\n");
  EXPECT_TRUE(shown("\n --> Print at monitor point#1 itime =      30\n"));
}

// Without a monitor point the screen line comes all the same, and no file.
TEST_F(WaveMonitorTest, NoMonitorPointNoFile) {
  state(false);
  print(10, 1);
  EXPECT_TRUE(shown("\n --> Print at monitor point#1 itime =      10\n"));
  EXPECT_FALSE(std::filesystem::exists(dir / "beach_Monitor.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Monitor.dat"));
}

// Two cases of one folder keep their own monitor files.
TEST_F(WaveMonitorTest, EachCaseItsOwnFile) {
  state();
  print(10, 1);
  zan::unit_close(sol::unit_wave_monitor);
  sol::case_data.casename = "reef";
  waves.m0 = {0.0, 0.25};
  print(10, 1);
  zan::unit_close(sol::unit_wave_monitor);
  EXPECT_NE(testsupport::read_file(dir / "beach_Monitor.dat").find("      10      1.0000E+00"), std::string::npos);
  EXPECT_NE(testsupport::read_file(dir / "reef_Monitor.dat").find("      10      2.0000E+00"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "Monitor.dat"));
}

// Bins of the same energy: the higher frequency is the peak, so a cell without waves
// reports the highest.
TEST_F(WaveMonitorTest, TieGivesTheHigherFrequency) {
  state();
  waves.action.assign(waves.action.size(), 0.0);
  waves.m0 = {0.0, 0.0};
  print(10, 1);
  EXPECT_NE(file().find("      10      0.0000E+00    4.0000E-01    1.2000E-01\n"), std::string::npos) << file();
}

// A dimensionless layout with a monitor point needs its wind speed: U10 for USER(6) 1, the
// wind input's friction velocity for USER(6) 2. Without a monitor point nothing is written.
TEST_F(WaveMonitorTest, LayoutWithoutWindRefused) {
  struct Case {
    int user6;
    bool point;
    int src_wind;
    double U10;
    std::string stop;
  };
  const std::string no_u10 = "USER(6)>0 scales beach_Monitor.dat by the wind speed U10, and U10 is 0";
  const std::string no_wind =
      "USER(6)=2 scales beach_Monitor.dat by the friction velocity of the wind input, and the case has no wind input";
  const std::vector<Case> cases{{1, true, 0, 0.0, no_u10},   {3, true, 1, 0.0, no_u10}, {2, true, 0, 8.0, no_wind},
                                {2, true, 1, 0.0, no_wind},  {1, false, 0, 0.0, ""},     {0, true, 0, 0.0, ""},
                                {1, true, 0, 8.0, ""},       {2, true, 1, 8.0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user6) + (c.point ? " point" : " no point"));
    SetUp();
    state(c.point);
    run.USER[6] = c.user6;
    w.src_wind = c.src_wind;
    w.U10 = c.U10;
    if (c.stop.empty())
      EXPECT_TRUE(runs([] { sol::coast_wave_monitor_check(); }));
    else
      soltest::expect_stop([] { sol::coast_wave_monitor_check(); }, c.stop, c.user6);
  }
}

// A hot start cuts the monitor file after the lines of the restart file's step and goes on
// below them: with a restart on a print step (20) its line stays, with one between prints (25)
// the lines up to it; the same for the dimensionless layout, whose step stands after its '='.
// A run stopped before the file took the case's name left Monitor.dat: its lines go on in
// beach_Monitor.dat the same way, and Monitor.dat stays as it was.
TEST_F(WaveMonitorTest, HotStartCutsAfterTheRestartStep) {
  struct Case {
    int user6, restart;
    std::vector<int> kept;
    bool unnamed = false;  // the stopped run wrote Monitor.dat
  };
  for (const Case& c : {Case{0, 20, {10, 20}}, Case{0, 25, {10, 20}}, Case{0, 19, {10}}, Case{1, 20, {10, 20}},
                        Case{0, 20, {10, 20}, true}}) {
    SCOPED_TRACE(testing::Message() << "USER(6) " << c.user6 << ", restart at step " << c.restart
                                    << (c.unnamed ? ", from Monitor.dat" : ""));
    SetUp();
    state();
    w.U10 = 10.0;
    run.USER[6] = c.user6;
    for (const int step : {10, 20, 30}) print(step, 1);
    const std::string whole = file();
    zan::unit_close(sol::unit_wave_monitor);  // the run that wrote the restart file ends
    if (c.unnamed) std::filesystem::rename(dir / "beach_Monitor.dat", dir / "Monitor.dat");
    sol::continue_wave_monitor(c.restart);
    if (c.unnamed) {
      EXPECT_EQ(testsupport::read_file(dir / "Monitor.dat"), whole);
      EXPECT_TRUE(shown(" ==> The wave monitor lines of Monitor.dat go on in beach_Monitor.dat\n"));
    }
    for (const int step : {30, 40}) print(step, 1);
    std::vector<std::string> lines;
    std::istringstream in(file());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::istringstream first(whole);
    std::vector<std::string> before;
    for (std::string l; std::getline(first, l);) before.push_back(l);
    EXPECT_EQ(lines.size(), c.kept.size() + 3) << file();
    if (lines.size() != c.kept.size() + 3) continue;
    EXPECT_EQ(lines[0], before[0]);
    for (std::size_t k = 0; k < c.kept.size(); ++k)
      EXPECT_EQ(lines[k + 1], before[static_cast<std::size_t>(c.kept[k] / 10)]);
    EXPECT_EQ(lines[c.kept.size() + 1], before[3]);  // step 30 again, as the whole run wrote it
    EXPECT_NE(lines.back().find("    40  "), std::string::npos) << lines.back();
  }
}

}  // namespace
