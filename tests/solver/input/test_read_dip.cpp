// The parameter list <case>_DIP.dat: a table of entries with their effects, the items
// reset at every reading, and the messages of the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solver/core/set_parameter.hpp"
#include "solver/input/read_dip.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

using sol::run;
namespace fs = std::filesystem;
using soltest::SolverTest;
using soltest::write_file;

// The tests put a parameter list into the fixture's directory, let read_dip read it under the case
// name and then look at the global run. set_parameter must come before the reading, because
// read_dip changes items that already hold values, and the tests check both what a group changes
// and what it leaves. Values set on run between SetUp and read_dip stand for what was there before
// the list was read. The two tables call SetUp and TearDown for each row, so that the entry of one
// row cannot act on the next.
struct DipTest : SolverTest {
  void SetUp() override {
    SolverTest::SetUp();
    // read_dip builds the file name from casename, so this must agree with the name that dip()
    // writes.
    sol::case_data.casename = "case";
    run.MOD_SOLVER = 3;
    run.NITER = 10;
    sol::set_parameter();
  }
  void dip(const std::string& text) { write_file(dir / "case_DIP.dat", text); }
};

TEST_F(DipTest, MissingFileIsCreatedEmptyAndChangesOnlyTheSedimentFrequency) {
  // The copy shows that USER, SCHEME_VAR and VERTEX stay as they were. NTSTEP_SED is set to 7
  // after it and comes back as 100: a value from before does not survive a reading that does not
  // name the item.
  const sol::RunData before = run;
  run.NTSTEP_SED = 7;
  sol::read_dip();
  EXPECT_TRUE(fs::exists(dir / "case_DIP.dat"));
  EXPECT_EQ(soltest::read_file(dir / "case_DIP.dat"), "");
  EXPECT_EQ(run.NTSTEP_SED, 100);
  EXPECT_EQ(run.USER, before.USER);
  EXPECT_EQ(run.SCHEME_VAR, before.SCHEME_VAR);
  EXPECT_EQ(run.VERTEX, before.VERTEX);

  dip("just some text, no group\n");
  // The file now exists but holds no group, which is no stop either. The 0 is set by hand so that
  // a reading that put back another value would show.
  run.VERTEX = 0;
  sol::read_dip();
  EXPECT_EQ(run.VERTEX, 0);
}

TEST_F(DipTest, EntriesAndTheirEffects) {
  // Each entry is the inside of one group, and its check runs after the reading. The checks need
  // no captures because they look only at the global run.
  const struct {
    std::string entry;
    std::function<void()> check;
  } rows[] = {
      {"IPRT = 3", [] { EXPECT_EQ(run.IPRT, 3); }},
      {"user(9) = 1, RUSER(10)=50.", [] { EXPECT_EQ(run.USER[9], 1); EXPECT_DOUBLE_EQ(run.RUSER[10], 50.0); }},
      {"USER = 5 6 3*7", [] {
         // Values without an index fill the array from element 1: 5 and 6 go to elements 1 and 2,
         // and 3*7 repeats 7 in elements 3 to 5. Element 6 is the first one not reached and keeps
         // its 0.
         EXPECT_EQ(run.USER[1], 5); EXPECT_EQ(run.USER[2], 6); EXPECT_EQ(run.USER[5], 7); EXPECT_EQ(run.USER[6], 0);
       }},
      // the values that end an array exactly, null values and the signs and exponents of numbers
      {"USER(29) = 1, 2,, RUSER(1) = 1.5d3 -0 +2", [] {
         // Starting at element 29, the values 1 and 2 fill the last two places; the null value
         // after them is no overflow. The exponent letter d is read like e, so 1.5d3 is 1500.
         EXPECT_EQ(run.USER[29], 1); EXPECT_EQ(run.USER[30], 2); EXPECT_DOUBLE_EQ(run.RUSER[1], 1500.0);
         // A comparison of doubles takes -0 and 0 as equal, so only the sign bit can show that the
         // minus was kept.
         EXPECT_TRUE(std::signbit(run.RUSER[2])); EXPECT_DOUBLE_EQ(run.RUSER[3], 2.0);
       }},
      {"EPS = , IPRT = 2", [] { EXPECT_DOUBLE_EQ(run.EPS, 1.0e-6); EXPECT_EQ(run.IPRT, 2); }},
      {"ISCHEME = 3", [] {
         // One entry sets the scheme of several variables, NVT among them, but NVK stays at 1.
         // SCHEME_MAX follows the highest scheme in use, as the rows below show with 2 and 5.
         EXPECT_EQ(run.SCHEME_VAR[1], 3); EXPECT_EQ(run.SCHEME_VAR[3], 3); EXPECT_EQ(run.SCHEME_VAR[run.NVT], 3);
         EXPECT_EQ(run.SCHEME_VAR[run.NVK], 1); EXPECT_EQ(run.SCHEME_MAX, 3);
       }},
      {"ISCHEME = 9", [] { EXPECT_EQ(run.SCHEME_VAR[1], 2); EXPECT_EQ(run.SCHEME_MAX, 2); }},
      {"ISCHEME = 0", [] { EXPECT_EQ(run.SCHEME_VAR[1], 2); }},
      {"ISCH_T = 5", [] { EXPECT_EQ(run.SCHEME_VAR[run.NVT], 5); EXPECT_EQ(run.SCHEME_MAX, 5); }},
      {"ISOLVEUV = 2", [] {
         // The sweep limit goes with the chosen solver: 2 for the velocities gives 100 sweeps,
         // also for variable 30, while NVH keeps 200. The next two rows show that NVH has its own
         // pair, 100 sweeps with solver 9 and 200 with solver 1.
         EXPECT_EQ(run.SOLVER_VAR[run.NVU], 2); EXPECT_EQ(run.MAXSWEEP_VAR[run.NVU], 100);
         EXPECT_EQ(run.MAXSWEEP_VAR[30], 100); EXPECT_EQ(run.MAXSWEEP_VAR[run.NVH], 200);
       }},
      {"ISOLVEH = 9", [] { EXPECT_EQ(run.SOLVER_VAR[run.NVH], 9); EXPECT_EQ(run.MAXSWEEP_VAR[run.NVH], 100); }},
      {"ISOLVEH = 1", [] { EXPECT_EQ(run.SOLVER_VAR[run.NVH], 1); EXPECT_EQ(run.MAXSWEEP_VAR[run.NVH], 200); }},
      {"DAMP = 5", [] { EXPECT_DOUBLE_EQ(run.DAMP_VAR[1], 1.0); EXPECT_DOUBLE_EQ(run.DAMP_VAR[30], 1.0); }},
      {"DAMP = 0.001", [] { EXPECT_DOUBLE_EQ(run.DAMP_VAR[7], 0.01); }},
      {"DAMP = 0", [] { EXPECT_DOUBLE_EQ(run.DAMP_VAR[7], 0.999); }},
      {"DAMP = 0.5, DAMP_T = 3", [] {
         // DAMP sets the general value and DAMP_T overrides it for NVT alone. The limits hold for
         // both: 3 is cut to 1.0 here, as 5 is above, while 0.001 is raised to 0.01.
         EXPECT_DOUBLE_EQ(run.DAMP_VAR[1], 0.5); EXPECT_DOUBLE_EQ(run.DAMP_VAR[run.NVT], 1.0);
       }},
      {"RELAX_H=0.3 RELAX_VIS=0.4 RELAX_UV=0.6 RELAX_TURB=0.7", [] {
         // The four items go to two arrays, the first two to RLX_VAR and the last two to URF_VAR.
         // Blanks alone are enough to separate the items.
         EXPECT_DOUBLE_EQ(run.RLX_VAR[run.NVH], 0.3); EXPECT_DOUBLE_EQ(run.RLX_VAR[run.NVVIS], 0.4);
         EXPECT_DOUBLE_EQ(run.URF_VAR[run.NVV], 0.6); EXPECT_DOUBLE_EQ(run.URF_VAR[run.NVE], 0.7);
       }},
      // a value not above 1e-20 leaves the unrelaxed level of a time-accurate run
      {"RELAX_H = -1", [] { EXPECT_DOUBLE_EQ(run.RLX_VAR[run.NVH], 1.0); }},
      {"ITIME_FREQ = 7", [] { EXPECT_EQ(run.ITIME_FREQ, 7); EXPECT_EQ(run.itime_freq_sed, 7); }},
      {"NTSTEP_SED = 3, VERTEX = 0", [] { EXPECT_EQ(run.NTSTEP_SED, 3); EXPECT_EQ(run.VERTEX, 0); }},
      {"NTSTEP = 100", [] { EXPECT_EQ(run.NTSTEP, 100); EXPECT_DOUBLE_EQ(run.TOTAL_SIMU_TIME, -1.0); }},
      {"NTSTEP = -1, TOTAL_SIMULATION_TIME = 2", [] { EXPECT_DOUBLE_EQ(run.TOTAL_SIMU_TIME, 7200.0); }},
      {"TIME_INTERVAL = 0.5", [] {
         // The interval is given in hours, so 0.5 becomes 1800 s. With TIME at 4000 s the
         // multiples 1800 and 3600 are past, and 5400 is the next print time.
         EXPECT_DOUBLE_EQ(run.prt.time_int, 1800.0); EXPECT_DOUBLE_EQ(run.next_print_time, 5400.0);
       }},
      {"GRAVITY_EFFECT = 'wu'", [] { EXPECT_EQ(run.mod_gravity_effect, 2); }},
      {"SED_VELOCITY = \"nous\"", [] { EXPECT_EQ(run.mod_sed_velocity, 0); }},
      {"ST_MODE = 'mix'", [] { EXPECT_EQ(run.mod_transport_mode, 0); }},
      {"ST_MODE = 'suspended'", [] { EXPECT_EQ(run.mod_transport_mode, 2); }},
      {"EPS = 1e-4 ! a comment, IPRT = 9\n  WD_MIN = 0.01", [] {
         // The exclamation mark hides the rest of its line only: IPRT = 9 is not read, but WD_MIN
         // on the following line is.
         EXPECT_DOUBLE_EQ(run.EPS, 1e-4); EXPECT_EQ(run.IPRT, 0); EXPECT_DOUBLE_EQ(run.WD_MIN, 0.01);
       }},
      {"", [] {  // the text items of a group that does not name them
         // The loop sets mod_sed_velocity to 3 and mod_transport_mode to 4 beforehand. An empty
         // group takes the first back to 0 but leaves the second, so the text items do not all
         // behave alike.
         EXPECT_EQ(run.mod_secondary_flow, 1); EXPECT_EQ(run.mod_gravity_effect, 1); EXPECT_EQ(run.mod_sed_velocity, 0);
         EXPECT_EQ(run.mod_transport_mode, 4);
       }},
  };
  for (const auto& r : rows) {
    SetUp();
    // TIME decides the next print time in the TIME_INTERVAL row. The 9000 s below let the NTSTEP =
    // 100 row show that a positive step count replaces the total time by -1.
    run.TIME = 4000.0;
    run.TOTAL_SIMU_TIME = 9000.0;
    run.mod_transport_mode = 4;
    run.mod_sed_velocity = 3;
    // The text in front has to be skipped, and the group name is accepted in small letters here
    // and in capitals elsewhere. The slash stands on a line of its own, where a comment in an
    // entry cannot hide it.
    dip("text before the group\n &datac\n " + r.entry + "\n /\n");
    sol::read_dip();
    SCOPED_TRACE(r.entry);
    r.check();
    TearDown();
  }
}

// A group that gives every item, some by element, over lines with comments.
TEST_F(DipTest, AFullGroupSetsEveryItem) {
  // The fixture file is copied under the case's name, since read_dip takes no file name.
  write_file(dir / "case_DIP.dat", soltest::read_file(soltest::fixture("full_DIP.dat")));
  run.TIME = 4000.0;
  sol::read_dip();
  EXPECT_EQ(run.IPRT, 1);
  EXPECT_EQ(run.NITER, 12);
  EXPECT_EQ(run.TIME_ORDER, 2);
  EXPECT_EQ(run.NTSTEP_SED, 20);
  EXPECT_DOUBLE_EQ(run.DT_CHAN, 1.0);
  EXPECT_DOUBLE_EQ(run.EPS, 1.0e-5);
  EXPECT_DOUBLE_EQ(run.Q_MIN_SKIP, -1.0e20);
  // Simulation time and print interval are given in hours and kept in seconds.
  EXPECT_DOUBLE_EQ(run.TOTAL_SIMU_TIME, 6.0 * 3600.0);
  EXPECT_DOUBLE_EQ(run.prt.time_int, 900.0);
  EXPECT_EQ(run.SCHEME_VAR[1], 3);
  EXPECT_EQ(run.SOLVER_VAR[run.NVH], 9);
  EXPECT_DOUBLE_EQ(run.DAMP_VAR[1], 0.8);
  EXPECT_DOUBLE_EQ(run.DAMP_VAR[run.NVT], 0.9);
  EXPECT_EQ(run.USER[5], 0);
  // Elements 5 and 6 together show that an indexed entry starts at its own element and leaves the
  // one before it alone.
  EXPECT_EQ(run.USER[6], 1);
  EXPECT_EQ(run.USER[9], 1);
  EXPECT_EQ(run.USER[10], 2);
  EXPECT_DOUBLE_EQ(run.RUSER[3], 0.25);
  EXPECT_EQ(run.mod_transport_mode, 0);
  EXPECT_EQ(run.mod_secondary_flow, 1);
  EXPECT_EQ(run.mod_gravity_effect, 2);
  EXPECT_DOUBLE_EQ(run.FLAT_BANK_HEIGHT, 0.3048);
}

TEST_F(DipTest, IntervalReplacesATimeInterval) {
  // An interval of 600 s is already in force, as if from the main input. INTERVAL, which counts
  // steps, wins over it: time_int must drop to 0, and the user is warned instead of stopped.
  run.prt.time_int = 600.0;
  dip("&DATAC INTERVAL = 10 /");
  sol::read_dip();
  EXPECT_EQ(run.prt.interval, 10);
  EXPECT_DOUBLE_EQ(run.prt.time_int, 0.0);
  EXPECT_EQ(screen.str(),
            "\n*** Warning\n    time_interval was also setup in input or _DIP.dat. It is ignored as INTERVAL is used in "
            "_DIP.dat\n");
}

TEST_F(DipTest, StopsTable) {
  // Each group is wrapped in &DATAC and a slash, and the row gives the message and the code of its
  // stop. Where an item is at fault the message names it as it was addressed, with its index but
  // in capitals: user(31) is reported as USER(31).
  const struct {
    std::string group;
    std::string message;
    long code;
  } rows[] = {
      {"INTERVAL = 10, TIME_INTERVAL = 1", "TIME_INTERVAL should not be used as INTERVAL has been setup already", 2},
      {"NTSTEP = 100, TOTAL_SIMULATION_TIME = 2", "NTSTEP<0 is needed if Total_Simulation_Time is used in _DIP.dat", 3},
      {"GRAVITY_EFFECT = 'w'", "Wrong Gravity_Effect setup in *_DIP file", 1},
      {"ST_MODE = 'mi'", "Wrong ST_Mode setup in *_DIP file", 1},
      {"SECONDARY_FLOW = 'maybe'", "Wrong Secondary_Flow setup in *_DIP file", 1},
      {"SED_VELOCITY = 'n'", "Wrong Sed_Velocity setup in *_DIP file", 1},
      // the item named: unknown, beyond its array, given values that do not fit it or that are
      // no whole, finite number of its type
      {"NO_SUCH_ITEM = 1", "Wrong parameters in *_DIP file: NO_SUCH_ITEM", 1},
      {"IPRT = 2.5", "Wrong parameters in *_DIP file: IPRT", 1},
      {"user(31) = 1", "Wrong parameters in *_DIP file: USER(31)", 1},
      {"USER(30) = 1, 2, 3", "Wrong parameters in *_DIP file: USER(30)", 1},
      {"RUSER = 21*1.0", "Wrong parameters in *_DIP file: RUSER", 1},
      {"IPRT = 2 GRAVITY_EFFECT 'bad'", "Wrong parameters in *_DIP file: IPRT", 1},
      {"EPS = 1e400", "Wrong parameters in *_DIP file: EPS", 1},
      {"DTNEW = inf", "Wrong parameters in *_DIP file: DTNEW", 1},
      {"RUSER(3) = NaN", "Wrong parameters in *_DIP file: RUSER(3)", 1},
      // hours beyond the range of a double once they are seconds
      {"TIME_INTERVAL = 1e305", "Wrong parameters in *_DIP file: TIME_INTERVAL", 1},
      {"NTSTEP = -1, TOTAL_SIMULATION_TIME = 1e306", "Wrong parameters in *_DIP file: TOTAL_SIMULATION_TIME", 1},
      // a negative eddy viscosity makes the momentum equations anti-diffusive
      {"ANUT = -0.01", "Wrong parameters in *_DIP file: ANUT = -0.01 is below 0", 1},
      {"A_TURB = -0.7", "Wrong parameters in *_DIP file: A_TURB = -0.7 is below 0", 1},
      {"IPRT = 1 = 2", "Wrong parameters in *_DIP file: IPRT", 1},
      {"= 2", "Wrong parameters in *_DIP file: =", 1},
  };
  for (const auto& r : rows) {
    SetUp();
    dip("&DATAC " + r.group + " /\n");
    SCOPED_TRACE(r.group);
    soltest::expect_stop([] { sol::read_dip(); }, r.message, r.code);
    TearDown();
  }
  // The last row has ended with TearDown, so the two cases outside the table need a new SetUp. The
  // first has no closing slash, which the table's loop would add.
  SetUp();
  dip("&DATAC EPS = 1e-5\n");
  soltest::expect_stop([] { sol::read_dip(); }, "Wrong parameters in *_DIP file: no \"/\" ends the group", 1);
  SetUp();
  // With print times given by the user an interval has no meaning; the stop carries the 3 set here
  // as its code.
  run.prt.user_for_print = 3;
  dip("&DATAC TIME_INTERVAL = 1 /\n");
  soltest::expect_stop([] { sol::read_dip(); },
                       "TIME_INTERVAL should not be used as User-Specified-Times option is used in the input", 3);
}

TEST_F(DipTest, ReadErrorIsReportedOnTheSummaryAndTheScreen) {
  ASSERT_TRUE(zan::unit_open(zan::unit_summary, dir / "case_OUT.dat", zan::FileStatus::unknown));
  dip("&DATAC IPRT = x /\n");
  EXPECT_THROW(sol::read_dip(), zan::Stop);
  // The unit is closed before the file is read back, so that what was written to it is on disk.
  zan::unit_close(zan::unit_summary);
  EXPECT_EQ(screen.str(), "\n *** Error detected in casename_DIP.dat file\n");
  EXPECT_EQ(soltest::read_file(dir / "case_OUT.dat"), "\n *** Error detected in casename_DIP.dat file\n");
}

// Far into a run the print times stand on single-precision multiples of the interval, many
// whole numbers apart; the next one is still the first of them after TIME, found at once.
TEST_F(DipTest, TimeIntervalFarIntoTheRun) {
  // The interval is 0.0036 s, so TIME lies about 2.8e16 intervals into the run. Neighbouring
  // floats are 2^31 apart there, and a search that added 1 to a float count would never move.
  run.TIME = 1.0e14;
  dip("&DATAC TIME_INTERVAL = 1e-6 /");
  sol::read_dip();
  const double c = run.prt.time_int;
  const float n = static_cast<float>(run.next_print_time / c);
  // Exact equality is meant: the print time must be a single-precision count times the interval,
  // not merely close to one.
  EXPECT_EQ(static_cast<double>(n) * c, run.next_print_time);
  EXPECT_GT(run.next_print_time - 0.001, run.TIME);
  // The next smaller float gives the print time before this one. It must not lie after TIME,
  // otherwise the reading would have skipped a print.
  EXPECT_LE(static_cast<double>(std::nextafter(n, 0.0f)) * c - 0.001, run.TIME);
}

TEST_F(DipTest, TimeIntervalUnchangedKeepsTheNextPrintTime) {
  run.prt.time_int = 1800.0;
  // 0.5 hours equal the 1800 s already set. 123 is no multiple of the interval, so a print time
  // worked out anew would show.
  run.next_print_time = 123.0;
  dip("&DATAC TIME_INTERVAL = 0.5 /");
  sol::read_dip();
  EXPECT_DOUBLE_EQ(run.next_print_time, 123.0);
}

}  // namespace
