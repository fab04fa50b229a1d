// First pass over <case>.DAT on case files in the preprocessor's layout: records, derived
// values, the input summary, the flag checks and limits with their messages, and the
// drawdown curve files, and the time controls and viscosities refused.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "common/conversions.hpp"
#include "solver/input/read_input1.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using sol::case_data;
using sol::run;
using soltest::read_file;
using soltest::SolverTest;
using soltest::write_file;

// Every test follows the same path: put a case file in the working folder, run the first pass,
// then look at the globals run and case_data, the files written, the screen text, or stop_message
// and stop_code. The order matters, as the pass reads its files at once. The table tests call
// SetUp by hand for each row, on top of the calls GoogleTest makes around the test body, so SetUp
// and TearDown must bear being repeated within one test.
struct FirstPassTest : SolverTest {
  // Copies fixture `name` to case.DAT in the working folder, with `from` replaced by `to`.
  void case_from(const std::string& name, const std::string& from = {}, const std::string& to = {}) {
    soltest::Edits edits;
    // An empty from means no edit at all, so case_from("basic") copies the fixture as it is and to
    // is ignored.
    if (!from.empty()) edits.emplace_back(from, to);
    // The name on disk is case.DAT whatever the fixture, which is why the expected messages name
    // case.DAT and the output files looked for begin with case_.
    write_file(dir / "case.DAT", soltest::edited_fixture(name + ".DAT", edits));
  }
  // Runs the first pass; true when it ended normally.
  bool first_pass(const std::string& arg = "case") {
    // The name goes in as a list of one, like a command line with one argument. An empty list
    // takes another path, the question on the screen, which has its own test below.
    return runs([&] { sol::read_input1(std::vector<std::string>{arg}); });
  }
  // The first pass over fixture `name` edited as case_from does, next to the drawdown curve
  // files the fixtures name, must stop with `message` and `code`.
  void expect_first_pass_stop(const std::string& name, const std::string& from, const std::string& to,
                              const std::string& message, long code) {
    case_from(name, from, to);
    // The options fixture needs both files. Placing them for every fixture lets one helper serve
    // all tables and makes sure the stop comes from the edit and not from a curve file that is
    // absent.
    for (const char* file : {"storage.dat", "discharge.dat"}) copy_fixture(file);
    EXPECT_FALSE(first_pass()) << message;
    // The whole message is compared, not a part of it, so a change of wording in the reader has to
    // be made in these tables too. The checks are EXPECT, so a failing row does not keep the later
    // rows from running.
    EXPECT_EQ(stop_message, message);
    EXPECT_EQ(stop_code, code) << message;
  }
};

TEST_F(FirstPassTest, BasicCaseWritesTheWholeInputSummary) {
  case_from("basic");
  // ASSERT rather than EXPECT: after a stop the summary and the globals would be incomplete, and
  // the checks below would only add noise to the real message.
  ASSERT_TRUE(first_pass()) << stop_message;
  const std::string out = summary();
  // The comparison starts at the heading because the text before it holds the execution date,
  // which differs from run to run.
  const std::size_t from = out.find(" ************************************************************\n *          Summary");
  ASSERT_NE(from, std::string::npos);
  // The substring runs to the end of the file, so this also checks that nothing is written after
  // the closing banner.
  EXPECT_EQ(out.substr(from),
            " ************************************************************\n"
            " *          Summary of Input Parameters and Variables       *\n"
            " ************************************************************\n"
            "\n"
            " ZAN-2D MODULE USED:\n"
            "      Flow-Only Modeling\n"
            "      Temperature Module is not activated\n"
            "      Bank Erosion Module is not activated\n"
            "      Turbulence Model: Depth-averaged parabolic zero-equation model\n"
            "\n"
            " MESH SIZE INFO:\n"
            "      Total number of cells:                  2\n"
            "      Total number of mesh points:            4\n"
            "      Total number of faces:                  5\n"
            "      Total number of boundary faces:         4\n"
            "      NCLVT:                                  6\n"
            "      Number of Mesh Blocks:                  1\n"
            "      Mesh Type: Unstructured mesh - SMS-2DM format\n"
            "\n"
            " UNSTEADY SIMULATION PARAMETERS:\n"
            "      Unsteady Simulation: YES, it is unsteady\n"
            "      Initial Condition:   New run from user specified initial condition\n"
            "      Number of time steps (ntstep):                  100\n"
            "      Number of iterations within each time step:      10\n"
            "      Tstart(s) DT(s) DT_CHAN(s) Total_simu_time(hr):    0.0000E+00   2.0000E+00   1.0000E+00   2.0000E+00\n"
            "      Laminar kinematic viscosity:                       1.0000E-06\n"
            "      Turbulent Parabolic Model Constant:                7.0000E-01\n"
            "\n"
            " MISCELLENEOUS PARAMETERS:\n"
            "\n"
            " INTERMEDIATE RESULT PRINTOUT CONTROL:\n"
            "\n"
            "\n"
            " ************************************************************\n"
            " *       End of Input Parameters and Variables Summary      *\n"
            " ************************************************************\n");
  EXPECT_EQ(out.find("\n *******************************************************************\n"), 0u);  // banner first
  // Only the label of the date line can be checked, since the date itself changes.
  EXPECT_NE(out.find(" ==> Code Execution Year-Month-Date: "), std::string::npos);

  EXPECT_EQ(case_data.casename, "case");
  EXPECT_EQ(run.NCELL, 2);
  EXPECT_EQ(run.NCLFC, 6);
  EXPECT_EQ(run.MOD_TURB, 2);
  EXPECT_EQ(run.IREST, 0);
  EXPECT_DOUBLE_EQ(run.DTNEW, 2.0);
  EXPECT_DOUBLE_EQ(run.DT_TEM, 2.0);
  // The record's 7.2E+03 is kept in seconds as it stands. The summary above shows the same time in
  // hours: 7200 / 3600 = 2.
  EXPECT_DOUBLE_EQ(run.TOTAL_SIMU_TIME, 7200.0);
  ASSERT_EQ(case_data.init_zone.size(), 1u);
  EXPECT_DOUBLE_EQ(case_data.init_zone[0].WSE, 0.9);
  EXPECT_DOUBLE_EQ(case_data.init_zone[0].T, 20.0);
  EXPECT_EQ(case_data.inlet_q.size(), 1u);
  EXPECT_EQ(case_data.bd_budget.size(), 2u);
  // the unit stays open on the first line after the first-pass records
  std::string next;
  // Reading one more line from unit 1 shows that the pass took exactly its own records. One record
  // too many or too few would bring up another line here, and whatever reads on from this unit
  // would start at the wrong place.
  ASSERT_TRUE(zan::unit_read_line(1, next));
  EXPECT_EQ(next, "// LCLVT1");
}

TEST_F(FirstPassTest, FlagChecksTable) {
  // Each row spoils one flag of the basic case. The search text takes in a neighbouring label or
  // line end where the digits alone could match elsewhere. The stop code is the refused flag
  // itself for the module, turbulence and restart rows, for example MOD_TURB 5 gives 5, while the
  // mesh and initial-zone rows stop with 1.
  const struct {
    std::string from, to, message;
    long code;
  } rows[] = {
      {"   1   3   0   0   0   0\n", "   1   3   3   0   0   0\n", "Stopped in read_input1.f90 MOD_EROSION", 3},
      {"   1   3   0   0   0   0\n", "   1   3   0   0   3   0\n", "Stopped in read_input1.f90 MOD_TEMPERATURE", 3},
      {"   1   3   0   0   0   0\n", "   1   3   0   0   0   7\n", "Wrong Bank Erosion Module Selection;nsed_input.f90", 7},
      {"   0   2\n// NBLOCK", "   0   5\n// NBLOCK", "Stopped in read_input1.f90 MOD_TURB", 5},
      {" T     0   4   0", " T     0   5   0", "Stopped in read_input1.f90 MESH", 1},
      {" T     0   4   0", " T     0  -4   0", "Stopped in read_input1.f90 MESH", 1},
      {"  1     100      10  0", "  1     100      10 -2", "Stopped in read_input1.f90 IREST", -2},
      {"   0   0   1   1   0\n", "   0   0   0   1   0\n", "Stopped in read_input1.f90 INTIAL_ZONE", 1},
  };
  for (const auto& r : rows) {
    // Each row gets its own set-up and tear-down, so that neither files nor globals of one row
    // count in the next.
    SetUp();
    expect_first_pass_stop("basic", r.from, r.to, r.message, r.code);
    TearDown();
  }
}

// The time control of an unsteady run must reach an end; a run that never ends, or steps
// backwards, or asks for more steps than its counter holds, stops naming the record. The
// viscosities may not be negative.
TEST_F(FirstPassTest, TimeControlsThatNeverEndAndNegativeViscositiesAreRefused) {
  // Both strings must match basic.DAT to the blank, because the edits find the records by their
  // text. If the spacing of the fixture changes, these change with it.
  const std::string r9 = "  1     100      10  0  1  0\n", r11_values = "   0.0000000E+00   2.0000000E+00   1.0000000E+00"
                                                                       "   7.2000000E+03   1.0000000E-06   1.0000000E+00"
                                                                       "   7.0000000E-01\n";
  const std::string r9_label = "(record \"// ITRANS NTSTEP NITER IREST IGRAPH UNIT\")";
  const std::string r11_label = "(record \"// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB\")";
  // ITRANS and NTSTEP; TSTART, DT, TOTAL_SIMU_TIME, ANU and A_TURB
  const auto record = [&](int itrans, int steps, double tstart, double dt, double end, double anu = 1e-6,
                          double a_turb = 0.7) {
    // Replaces both time records at once. The values not passed in stay fixed: 10 iterations, no
    // restart, and 1.0 for DT_CHAN and GSCALE. The order of the two edits matters to the loop
    // below, which prints the second one to tell which row failed.
    return soltest::Edits{{r9, fmt::format("  {}  {}  10  0  1  0\n", itrans, steps)},
                          {r11_values, fmt::format("  {}  {}  1.0  {}  {}  1.0  {}\n", tstart, dt, end, anu, a_turb)}};
  };
  const std::string stop = "Stopped in read_input1.f90: ";
  // DT must be above 0 even in a steady run (ITRANS 2). An unsteady run then needs an end: a step
  // count above 0, an end time above 0 and after TSTART, or both. An end time above 0 but before
  // TSTART is refused even beside a step count. With DT = 1e-12 s, 7200 s makes 7200 / 1e-12 =
  // 7.2e15 steps, past the counter's 2147483647, but NTSTEP = 1 ends the run first and is
  // accepted. A viscosity or A_TURB of exactly 0 is accepted.
  const struct {
    soltest::Edits edits;
    std::string message;  // empty: accepted
  } rows[] = {
      {record(1, 100, 0, 0, -1), stop + "DT = 0 s " + r11_label + " is not above 0"},
      {record(1, -1, 0, -2, 7200), stop + "DT = -2 s " + r11_label + " is not above 0"},
      {record(2, 1, 0, -2, 7200), stop + "DT = -2 s " + r11_label + " is not above 0"},
      {record(1, -1, 0, 2, 0),
       stop + "the end time TOTAL_SIMU_TIME = 0 s " + r11_label + " is not after TSTART = 0 s and NTSTEP = -1 " +
           r9_label + " gives no step count"},
      {record(1, 0, 3600, 2, 1800),
       stop + "the end time TOTAL_SIMU_TIME = 1800 s " + r11_label + " is not after TSTART = 3600 s and NTSTEP = 0 " +
           r9_label + " gives no step count"},
      // an end time beside a step count ends the run too
      {record(1, 100, 3600, 2, 1800),
       stop + "the end time TOTAL_SIMU_TIME = 1800 s " + r11_label + " is not after TSTART = 3600 s"},
      // an end time at or below 0 is none
      {record(1, -1, -3600, 2, 0),
       stop + "the end time TOTAL_SIMU_TIME = 0 s " + r11_label + " is not above 0 and NTSTEP = -1 " + r9_label +
           " gives no step count"},
      {record(1, -1, 0, 1e-12, 7200),
       stop + "the end time TOTAL_SIMU_TIME = 7200 s " + r11_label +
           " lies 7.2e+15 steps of DT = 1e-12 s after TSTART = 0 s, more than the step counter holds (2147483647)"},
      {record(1, 1, 0, 1e-12, 7200), ""},  // the step count ends it first
      {record(1, 100, 0, 2, -1), ""},
      {record(2, -1, 0, 2, -1), ""},  // a steady run makes its one pass
      {record(1, -1, 0, 2, 2), ""},
      {record(1, 100, 0, 2, 7200, -1e-6), stop + "ANU = -1e-06 " + r11_label + " is below 0"},
      {record(1, 100, 0, 2, 7200, 1e-6, -0.7), stop + "A_TURB = -0.7 " + r11_label + " is below 0"},
      {record(1, 100, 0, 2, 7200, 0, 0), ""},
  };
  for (const auto& r : rows) {
    SetUp();
    // Written directly, not through case_from, which takes a single replacement while each row
    // here needs two.
    write_file(dir / "case.DAT", soltest::edited_fixture("basic.DAT", r.edits));
    const bool read = first_pass();
    // A row is accepted exactly when its message is empty. The edited second record is printed on
    // failure, as the rows have no names.
    EXPECT_EQ(read, r.message.empty()) << r.edits[1].second << stop_message;
    // Checked for accepted rows as well: they must leave the message empty.
    EXPECT_EQ(stop_message, r.message);
    if (!read) {
      // Every refusal in this table stops with code 1, so the table has no column for it.
      EXPECT_EQ(stop_code, 1);
    }
    TearDown();
  }
}

TEST_F(FirstPassTest, FlowOnlySwitchTurnsASedimentCaseIntoFlow) {
  // The edit asks for MOD_EROSION 2 and MOD_BANK_ERO 4, values the switch has to override. With
  // the fixture's own zeros the test would pass without the switch doing anything.
  case_from("basic", "   1   3   0   0   0   0\n", "   1   3   2   0   0   4\n");
  // The parameter list has to lie in the folder before the pass runs. Its name is built from the
  // case name, so it is case_DIP.dat here.
  write_file(dir / "case_DIP.dat", "&DATAC USER(9) = 1 /\n");
  ASSERT_TRUE(first_pass()) << stop_message;
  // Both modules must go to 0, not just the sediment one, and the summary has to report the state
  // after the switch rather than the flags as written.
  EXPECT_EQ(run.MOD_EROSION, 0);
  EXPECT_EQ(run.MOD_BANK_ERO, 0);
  const std::string out = summary();
  EXPECT_NE(out.find("      Flow-Only Modeling\n"), std::string::npos);
  EXPECT_NE(out.find("      Bank Erosion Module is not activated\n"), std::string::npos);
}

TEST_F(FirstPassTest, ParameterListRestartIndexWinsButNotItsStepCounts) {
  case_from("options");
  // Three values are given but only IREST may take effect. The file's own values are 3 for IREST,
  // -1 for NTSTEP and 1 for NITER, all different from those in the list, so each check below shows
  // which source won.
  write_file(dir / "case_DIP.dat", "&DATAC IREST = 0, NTSTEP = 77, NITER = 5 /\n");
  copy_fixture("storage.dat");
  copy_fixture("discharge.dat");
  ASSERT_TRUE(first_pass()) << stop_message;
  EXPECT_EQ(run.IREST, 0);  // the case file says 3
  // Still the case file's value: the list's 77 must not replace it, nor its 5 the NITER below.
  EXPECT_EQ(run.NTSTEP, -1);
  EXPECT_EQ(run.NITER, 1);
}

TEST_F(FirstPassTest, OptionalRecordsOfACoastalRun) {
  // This fixture fills the optional records that basic leaves at zero counts. They are read one
  // after the other, so a record misread early on shifts those behind it, and the checks below
  // follow them to the last.
  case_from("options");
  copy_fixture("storage.dat");
  copy_fixture("discharge.dat");
  ASSERT_TRUE(first_pass()) << stop_message;

  EXPECT_TRUE(run.PRT_FaceV);
  EXPECT_EQ(run.IREST, 3);
  EXPECT_EQ(run.N_PRESS, -1);
  // gate lines of 5 and 3 nodes add 8 + 4 boundary faces; the summary keeps the mesh's count
  EXPECT_EQ(run.NBDF_MESH, 4);
  // A gate line of n nodes has n - 1 segments and counts two faces for each: 2 x 4 + 2 x 2 = 12.
  // NBDF is then the mesh's 4 plus these 12, which makes 16.
  EXPECT_EQ(run.NBDF_ZTB, 12);
  EXPECT_EQ(run.NBDF, 16);
  EXPECT_NE(summary().find("      Total number of boundary faces:         4\n"), std::string::npos);
  ASSERT_EQ(case_data.ztb_data.size(), 2u);
  const sol::ZtbData& g1 = case_data.ztb_data[0];
  EXPECT_EQ(g1.TYPE, 2);
  EXPECT_DOUBLE_EQ(g1.C, 0.6);
  EXPECT_DOUBLE_EQ(g1.B, 1.5);
  EXPECT_DOUBLE_EQ(g1.he, 0.05);
  EXPECT_EQ(g1.Node_List, (std::vector<int>{11, 12, 13, 14, 15}));
  const sol::ZtbData& g2 = case_data.ztb_data[1];
  EXPECT_DOUBLE_EQ(g2.Qmax, 25.0);
  EXPECT_DOUBLE_EQ(g2.WSE, 4.5);
  EXPECT_EQ(g2.filename, "gate_table.dat");
  EXPECT_EQ(g2.Node_List, (std::vector<int>{21, 22, 23}));

  ASSERT_EQ(case_data.manning_zone.size(), 2u);
  EXPECT_EQ(case_data.manning_zone[0].Np, 5);
  // The blank belongs to the name. What follows the zone's number columns is taken whole, not cut
  // at the first blank.
  EXPECT_EQ(case_data.manning_zone[0].Fname, "mann zone1.dat");
  EXPECT_EQ(run.n_func_case, 1);
  EXPECT_EQ(run.pointer_func_case, 4);
  // The Manning zones are placed behind the case file's own functions: 1 function and 2 zones make
  // 3. The points add up likewise: 4 from the case file, then 5 and 7 for the zones, make 16 in
  // POINTER_FUNC.
  EXPECT_EQ(run.N_FUNC, 3);
  EXPECT_EQ(run.POINTER_FUNC, 16);

  EXPECT_DOUBLE_EQ(run.TC_DAMP, 0.5);
  EXPECT_DOUBLE_EQ(run.TC_THICKNESS, 2.0);
  EXPECT_DOUBLE_EQ(run.GSCALE, 3.2808333);
  EXPECT_DOUBLE_EQ(run.TIME, 3600.0);
  // The clock starts at 3600 s, not 0, and the next output time has to start with it, or output
  // would be due for times before the run.
  EXPECT_DOUBLE_EQ(run.wq_next_time, 3600.0);
  ASSERT_EQ(case_data.exit_cr.size(), 1u);
  EXPECT_DOUBLE_EQ(case_data.exit_cr[0].Slope, std::numbers::pi / 4);
  ASSERT_EQ(case_data.exit_normal.size(), 2u);
  EXPECT_EQ(case_data.exit_normal[1].Q_method, 2);
  EXPECT_DOUBLE_EQ(case_data.exit_normal[1].WSE_MIN, 0.25);
  ASSERT_EQ(case_data.init_zone.size(), 2u);
  EXPECT_DOUBLE_EQ(case_data.init_zone[1].WSE, -0.3);
  EXPECT_DOUBLE_EQ(case_data.init_zone[0].V, 0.2);
  // Another file name with a blank inside, which must come through unbroken.
  EXPECT_EQ(case_data.ic_restart_file, "old run_RST2.dat");
  EXPECT_EQ(run.NTVF, 2);
  EXPECT_EQ(run.NTVFSZ, 7);

  const sol::WaveParams& w = case_data.wave;
  EXPECT_EQ(w.n_sigma, 25);
  // The limits of the wave sector stay in degrees, unlike wind_dir further down, which is turned
  // into radians.
  EXPECT_DOUBLE_EQ(w.Ang_Max, 300.0);
  EXPECT_EQ(w.freq_type, 1);
  EXPECT_DOUBLE_EQ(w.Wave_Height, 1.5);
  EXPECT_EQ(w.spectrum_file, "");
  EXPECT_DOUBLE_EQ(w.wind_dir, std::numbers::pi / 4);  // 45 degrees in the file
  EXPECT_DOUBLE_EQ(w.WC_Del, 4.0);
  EXPECT_EQ(w.src_triad, 1);
  EXPECT_DOUBLE_EQ(w.BREAK_C2, 0.73);
  EXPECT_DOUBLE_EQ(w.FRIC_COEF, 0.067);
  // no record of coastal-term switches follows the wave block: the rain record comes next
  EXPECT_FALSE(w.coastal_terms_read);
  EXPECT_EQ(run.RADIATION, 0);

  EXPECT_DOUBLE_EQ(run.RAIN_START, 1 * zan::seconds_per_hour);  // hours in the file
  EXPECT_DOUBLE_EQ(run.RAIN_END, 3 * zan::seconds_per_hour);
  // In figures: 36 / (1000 x 3600) = 1.0E-05 m/s.
  EXPECT_DOUBLE_EQ(run.CONST_INTENSITY, 36 / (zan::millimetres_per_metre * zan::seconds_per_hour));  // 36 mm/h
  ASSERT_EQ(case_data.user_times.size(), 12u);
  // The last of the twelve times is 12 hours, 12 x 3600 = 43200 s.
  EXPECT_DOUBLE_EQ(case_data.user_times[11], 43200.0);
  EXPECT_DOUBLE_EQ(run.next_print_time, 3600.0);
  ASSERT_EQ(case_data.monitor_point.size(), 2u);
  EXPECT_DOUBLE_EQ(case_data.monitor_point[1].X, 304.8);
  ASSERT_EQ(case_data.monitor_line.size(), 2u);
  // The sign of a face number is kept; it must not be dropped on reading.
  EXPECT_EQ(case_data.monitor_line[0].Face_ID.back(), -9);
  EXPECT_EQ(case_data.monitor_line[1].Flag, 1);
  // A monitor line with Flag 1 may list no faces at all. The empty list is valid input and must
  // not take the next record for its own.
  EXPECT_TRUE(case_data.monitor_line[1].Face_ID.empty());
  ASSERT_EQ(case_data.mass_zone.size(), 2u);
  EXPECT_DOUBLE_EQ(case_data.mass_zone[1].QCMS, -0.25);

  ASSERT_EQ(case_data.drawdown.size(), 1u);
  EXPECT_EQ(case_data.drawdown[0].ID_INLET, 1);  // boundary ids until the second pass
  EXPECT_EQ(case_data.drawdown[0].ID_EXIT, 3);
  EXPECT_DOUBLE_EQ(case_data.drawdown[0].WSE_MIN, 12.5);
  // The curve has three points and gives one area for each. The middle one is the mean of its
  // neighbours, (100 + 200) / 2 = 150.
  EXPECT_EQ(case_data.sc_area, (std::vector<double>{100.0, 150.0, 200.0}));
  // Compared with a tolerance, because a converted value need not come out as exactly 2.
  EXPECT_NEAR(case_data.dc_q[1], 2.0, 1e-12);  // cubic feet per second to m3/s
  EXPECT_NEAR(case_data.dc_wse[0], 1.0, 1e-12);
  // The header may still sit in the unit's buffer. Without the flush the file read on the next
  // line could be empty.
  zan::unit_flush(492);
  EXPECT_EQ(read_file(dir / "case_DD1.dat").find("    Time(hr)    q_out_desired(cfs) q_dis_cap(cfs) wse_reserv(ft)"),
            0u);

  ASSERT_EQ(case_data.exit_special.size(), 1u);
  const sol::ExitSpecial& e = case_data.exit_special[0];
  // The stored type is not the written one: the file may say 2 or 3 only, and a written 1 is
  // refused in the limits table below.
  EXPECT_EQ(e.ITYPE, 1);  // written 3, a gated exit: the opening law alone
  EXPECT_EQ(e.ID_Q, 2);
  EXPECT_DOUBLE_EQ(e.Z_top, 12.0);
  EXPECT_DOUBLE_EQ(e.Multiplier, 1.5);
  EXPECT_DOUBLE_EQ(e.Z_min, 9.0);
  EXPECT_DOUBLE_EQ(e.Exponent, 2.0);
  std::string next;
  // The end position is the same label as in the basic case, so the optional records were all
  // consumed, however many there are.
  ASSERT_TRUE(zan::unit_read_line(1, next));
  EXPECT_EQ(next, "// LCLVT1");
}

TEST_F(FirstPassTest, WatershedRecords) {
  case_from("watershed");
  ASSERT_TRUE(first_pass()) << stop_message;
  EXPECT_EQ(run.MSED_NFRACT, 3);
  EXPECT_EQ(run.MOD_TURB, 9);  // not checked in a watershed-erosion run
  EXPECT_EQ(run.CHAN_NNODET, 5);
  EXPECT_EQ(case_data.watershed_exit_cell, 2);
  ASSERT_EQ(case_data.init_zone.size(), 3u);
  EXPECT_DOUBLE_EQ(case_data.init_zone[2].WSE, 0.02);
  // With rain gauges in the case the constant intensity stays at 0.
  EXPECT_DOUBLE_EQ(run.CONST_INTENSITY, 0.0);
  ASSERT_EQ(case_data.rain_gauge.size(), 3u);
  EXPECT_DOUBLE_EQ(case_data.rain_gauge[2].X, 0.5);
  EXPECT_EQ(case_data.rain_gauge[1].file, "gauge 2.dat");
  ASSERT_EQ(case_data.landuse_class.size(), 2u);
  // The interception depth is taken as written, in metres: 5.0E-03 in the file is 5 mm.
  EXPECT_DOUBLE_EQ(case_data.landuse_class[1].INTERCEPT, 0.005);
  ASSERT_EQ(case_data.soil_type.size(), 2u);
  // The file holds 3.6, in centimetres per hour: 3.6 / (100 x 3600) = 1.0E-05 m/s.
  EXPECT_DOUBLE_EQ(case_data.soil_type[0].H_COND, 1.0e-5);
  // Centimetres in the file as well: 20 cm becomes 0.2 m.
  EXPECT_DOUBLE_EQ(case_data.soil_type[1].S_HEAD, 0.2);
  EXPECT_EQ(case_data.soil_type[1].cap_formula, 4);
  EXPECT_DOUBLE_EQ(case_data.soil_type[1].KUSLE, 0.4);
  ASSERT_EQ(case_data.HydroG.size(), 2u);
  EXPECT_DOUBLE_EQ(case_data.HydroG[1].AREA, 250.0);
  // Both files have to exist by the end of the first pass.
  EXPECT_TRUE(fs::exists(dir / "case_QW.dat"));
  EXPECT_TRUE(fs::exists(dir / "case_QS.dat"));
  const std::string out = summary();
  // The two blocks are searched for as one string, so their order and the lack of anything between
  // them are checked along with the numbers.
  EXPECT_NE(out.find("\n TOTAL NUMEBR OF CHANNEL NODES/CELLS:\n      Total number of channel cells:              5\n"
                     "\n MISCELLENEOUS PARAMETERS:\n      Watershed Exit Cell ID:         2\n"),
            std::string::npos);
  // The unchecked MOD_TURB of 9 stands for no model the summary could name, so the line must be
  // missing altogether.
  EXPECT_EQ(out.find("Turbulence Model"), std::string::npos);
}

TEST_F(FirstPassTest, LimitsAndCountChecksTable) {
  // Unlike the flag table, the rows choose their fixture, since most of these records exist in one
  // of them only. Several rows sit just past their limit, so a limit that moves by one is noticed:
  // 501 nodes against 500, 101 output times against 100, 2215 faces against 2214, 51 classes
  // against 50.
  const struct {
    // The search text often runs on into the next label, as in "3   2" followed by the rain gauge
    // label, so that a short run of digits matches at the intended record.
    std::string fixture, from, to, message;
    // What the code means depends on the check. A count out of range gives the count itself, a bad
    // class or zone gives its number, and a value that is not an integer or not finite gives the
    // line in the case file that the message names. The huge counts stay below 2147483647, so they
    // are read as valid integers and it is the bound by file size that refuses them. For the mass
    // sources the sum is held: 99999 and the other zone's 3 make 100002.
    long code;
  } rows[] = {
      {"watershed", "   1   1   2   0   1\n", "   1   2   2   0   1\n", "Not ready in read_input1.f90 mod_coup", 2},
      {"watershed", "   3   3\n// Rain Gage Info: (X", "   3   2\n// Rain Gage Info: (X",
       "number of rain gauge files should be 1 or ngauge", 2},
      {"watershed", "   3   3\n// Rain Gage Info: (X", "   0   1\n// Rain Gage Info: (X",
       "number of rain gauges less than 1", 0},
      {"watershed", "prt%nhydrog\n     2", "prt%nhydrog\n    10", "prt%hydrog exceeds maximum allowed in read_input1.f90",
       10},
      // an interception store and Green-Ampt values that hold no water, named with the class or zone
      {"watershed", "   5.0000000E-02   5.0000000E-03", "   5.0000000E-02  -5.0000000E-03",
       "Stopped in read_input1.f90: land-use class 2 has INTERCEPT = -0.005 (record \"// Landuse Properties: MANNING "
       "INTERCEPT CUSLE PUSLE\"), below 0",
       2},
      // millimetres where metres are asked: 2 mm of interception typed as 2
      {"watershed", "   5.0000000E-02   5.0000000E-03", "   5.0000000E-02   2.0000000E+00",
       "Stopped in read_input1.f90: land-use class 2 has INTERCEPT = 2 m (record \"// Landuse Properties: MANNING "
       "INTERCEPT CUSLE PUSLE\"), above 0.05 m: the interception depth is in metres (2 mm is 0.002 m)",
       2},
      // a constant rain past the bound of rain, or below 0
      {"options", "   1.0000000E+00   3.0000000E+00   3.6000000E+01", "   1.0000000E+00   3.0000000E+00   5.0000000E+03",
       "Stopped in read_input1.f90: CONST_INTENSITY = 5000 mm/h (record \"// Rainfall: RAIN_START RAIN_END "
       "CONST_INTENSITY\") is above 2500 mm/h, more than the heaviest rain recorded (about 1,900 mm/h over a minute)",
       1},
      {"options", "   1.0000000E+00   3.0000000E+00   3.6000000E+01", "   1.0000000E+00   3.0000000E+00  -1.0000000E+00",
       "Stopped in read_input1.f90: CONST_INTENSITY = -1 mm/h (record \"// Rainfall: RAIN_START RAIN_END "
       "CONST_INTENSITY\") is below 0",
       1},
      {"watershed", "   3.6000000E-01   2.0000000E+01", "  -3.6000000E-01   2.0000000E+01",
       "Stopped in read_input1.f90: soil type (zone) 2 has H_COND = -0.36 (record \"// Infiltration Parameters: H_COND "
       "S_HEAD M_DEFICIT T_END(hour)\"); the conductivity is 0 or more",
       2},
      {"watershed", "   3.6000000E+00   1.0000000E+01", "   3.6000000E+00  -1.0000000E+01",
       "Stopped in read_input1.f90: soil type (zone) 1 has S_HEAD = -10 (record \"// Infiltration Parameters: H_COND "
       "S_HEAD M_DEFICIT T_END(hour)\"); the suction head is 0 or more",
       1},
      {"watershed", "   2.0000000E+01   2.0000000E-01", "   2.0000000E+01   1.2000000E+00",
       "Stopped in read_input1.f90: soil type (zone) 2 has M_DEFICIT = 1.2 (record \"// Infiltration Parameters: "
       "H_COND S_HEAD M_DEFICIT T_END(hour)\"); the moisture deficit lies in 0 .. 1",
       2},
      {"options", "       5   6.0", "     501   6.0",
       "Stopped in read_input1.f90 ZTB: gate line with more than 500 nodes (or fewer than 0)", 501},
      {"options", "  12\n// Intermediate Result: User", " 101\n// Intermediate Result: User",
       "Stopped in read_input1.f90: more than 100 user output times", 101},
      {"options", "       9       0\n", "    2215       0\n",
       "Stopped in read_input1.f90: more than 2214 faces (or fewer than 0) on a monitor line", 2215},
      {"options", "     1     1\n       2", "     2     1\n       2", "n_drawdown=1 is required at present READ_INPUT1.f90",
       2},
      {"options", "   3   2  1.00000000E+01", "   1   2  1.00000000E+01",
       "Stopped in read_input1.f90: special exit type 1 (2 EXIT-Q-SPECIAL or 3 EXIT-Q-GATE expected)", 1},
      // the three-dimensional layout has its mesh block where the modes stand
      {"basic", "\n T     0   4", "\n F     0   4", "Stopped in read_input1.f90 TWOD: a case file of the three-dimensional layout",
       1},
      {"basic", "   0   0   0   0\n// ITRANS", "   0   0   0   x\n// ITRANS",
       "Stopped in read_input1.f90: value \"x\" is not an integer in case.DAT at line 19 after label "
       "// NZTB N_OVERBANK MOD_MANNING MOD_Manning_Veg",
       19},
      // numbers that are not finite
      {"basic", "   0.0000000E+00   2.0000000E+00", "   0.0000000E+00   nan",
       "Stopped in read_input1.f90: value \"nan\" is not a finite number in case.DAT at line 25 after label "
       "// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB",
       25},
      {"basic", "   9.0000000E-01   0.0000000E+00", "   1e400   0.0000000E+00",
       "Stopped in read_input1.f90: value \"1e400\" is not a finite number in case.DAT at line 29 after label "
       "// Initial Condition Field: WSE U V TK ED Temperature [Conci]",
       29},
      // the class count widens every boundary-face row of the second pass
      {"watershed", "   1   1   2   0   1\n   3\n", "   1   1   2   0   1\n  -5\n",
       "Stopped in read_input1.f90: MSED_NFRACT outside 0 to 50", -5},
      {"watershed", "   1   1   2   0   1\n   3\n", "   1   1   2   0   1\n  51\n",
       "Stopped in read_input1.f90: MSED_NFRACT outside 0 to 50", 51},
      {"basic", "           2           4           5", "          -2           4           5",
       "Stopped in read_input1.f90: negative mesh count NCELLT", -2},
      {"basic", "         1         0         0\n", "         1        -1         0\n",
       "Stopped in read_input1.f90: negative mesh count NVPL3D", -1},
      {"options", "       2       7  mann2.dat", "       2      -7  mann2.dat",
       "Stopped in read_input1.f90: bad Manning zone line        2      -7  mann2.dat", 32},
      // the zone's fixed columns: a count that is not a number, or none at all
      {"options", "       2       7  mann2.dat", "       2      7x  mann2.dat",
       "Stopped in read_input1.f90: bad Manning zone line        2      7x  mann2.dat", 32},
      {"options", "       2       7  mann2.dat", "       2          mann2.dat",
       "Stopped in read_input1.f90: bad Manning zone line        2          mann2.dat", 32},
      // the Manning tables are placed after the functions of the case file
      {"options", "// N_FUNC POINTER_FUNC\n       1       4", "// N_FUNC POINTER_FUNC\n      -3       4",
       "Stopped in read_input1.f90: negative N_FUNC", -3},
      {"options", "// N_FUNC POINTER_FUNC\n       1       4", "// N_FUNC POINTER_FUNC\n       1      -4",
       "Stopped in read_input1.f90: negative POINTER_FUNC", -4},
      // a count no case file can hold stops before anything is allocated for it
      {"basic", "   0   0   0   0\n// ITRANS", "2000000000   0   0   0\n// ITRANS",
       "Stopped in read_input1.f90: NZTB = 2000000000 is more than case.DAT can hold", 2000000000},
      {"basic", "        2        1        1   0", "        2 2000000000        1   0",
       "Stopped in read_input1.f90: N_inletQ = 2000000000 is more than case.DAT can hold", 2000000000},
      {"basic", "NPOINT=number of points\n   0\n", "NPOINT=number of points\n2000000000\n",
       "Stopped in read_input1.f90: NPOINT = 2000000000 is more than case.DAT can hold", 2000000000},
      // counts that size the work pools: a few thousand bytes never describe millions of cells
      {"basic", "           2           4           5", "     5000000           4           5",
       "Stopped in read_input1.f90: NCELLT = 5000000 is more than case.DAT can hold", 5000000},
      {"basic", "         1         0         0\n", "         1  90000000         0\n",
       "Stopped in read_input1.f90: NVPL3D = 90000000 is more than case.DAT can hold", 90000000},
      {"basic", "        2        1        1   0   0   1   1   0", "        2        1 50000000   0   0   1   1   0",
       "Stopped in read_input1.f90: N_Qbdf = 50000000 is more than case.DAT can hold", 50000000},
      {"basic", "       0       0       1\n// N_FUNC", "       0       0 400000000\n// N_FUNC",
       "Stopped in read_input1.f90: NTVFSZ = 400000000 is more than case.DAT can hold", 400000000},
      {"options", "   1  -2.5000000E-01", "99999  -2.5000000E-01",
       "Stopped in read_input1.f90: NCELL of the mass sources = 100002 is more than case.DAT can hold", 100002},
  };
  for (const auto& r : rows) {
    SetUp();
    // The fixture is copied afresh for each row, so the edits never add up.
    expect_first_pass_stop(r.fixture, r.from, r.to, r.message, r.code);
    TearDown();
  }
}

// The zone's points are placed in the function tables before its file is read, so the count
// is held against the file when it is there.
TEST_F(FirstPassTest, AManningZoneCountItsFileCannotHoldStops) {
  const std::string zone_line = "       2       7  mann2.dat";
  // The same zone file is used twice: once with the fixture's count of 7, which it can hold, and
  // once with a count it cannot. The first run shows that the check does not refuse a correct
  // case.
  for (const bool held : {true, false}) {
    SetUp();
    // Seven pairs of depth and n behind a comment line, matching the fixture's count. The file has
    // to be written before the pass, because the count can only be held against a file that is
    // there. The other zone's file is left out on purpose of neither run: its absence does not
    // stop the first pass.
    write_file(dir / "mann2.dat", "! depth n\n0 .1 1 .09 2 .08 3 .07 4 .06 5 .05 6 .04\n");
    if (held) {
      case_from("options");
      for (const char* file : {"storage.dat", "discharge.dat"}) copy_fixture(file);
      EXPECT_TRUE(first_pass()) << stop_message;
    } else {
      // Zone and count stand in fixed columns of eight characters, so "       299999999" is zone 2
      // followed by 99999999, the largest count that fits. Read as free text it would be a single
      // number.
      expect_first_pass_stop("options", zone_line, "       299999999  mann2.dat",
                             "Stopped in read_input1.f90: Np = 99999999 is more than mann2.dat can hold", 99999999);
    }
    TearDown();
  }
}

TEST_F(FirstPassTest, DrawdownCurveFilesTable) {
  const struct {
    std::string storage;  // empty: no file
    std::string message;  // fatal message, or the text on the screen of a plain stop
    // Code 0 marks the plain stop, which is checked by its screen text instead of stop_message and
    // stop_code.
    long code;
  } rows[] = {
      {"", "\n *** ERROR: unable to open Storage-Capacity-Curve file! name: storage.dat", 0},
      {"0 0\n100 1\n", "Mismatch in the number of data in the file", 2},
      {"0 0\n100 1\n300 2\n400 3\n", "Mismatch in the number of data in the file", 4},
      {"0 0\n100 1\n100 1\n", "Stopped in read_input1.f90: equal consecutive levels in Storage-Capacity-Curve file", 3},
      {"0 0\n100 1\n300\n",
       "Stopped in read_input1.f90: bad data line in Storage-Capacity-Curve file storage.dat (line 3 of storage.dat): "
       "a value is left out",
       3},
      {"0 0\n// a note\n100 inf\n",
       "Stopped in read_input1.f90: bad data line in Storage-Capacity-Curve file storage.dat (line 3 of storage.dat): "
       "\"inf\" is not a finite number",
       2},
  };
  for (const auto& r : rows) {
    SetUp();
    case_from("options");
    // The row without text leaves the file out altogether; an empty file would be a different
    // case.
    if (!r.storage.empty()) write_file(dir / "storage.dat", r.storage);
    // The discharge curve is in order, so the stop can only come from the storage curve.
    copy_fixture("discharge.dat");
    EXPECT_FALSE(first_pass());
    if (r.code == 0) {
      EXPECT_NE(screen.str().find(r.message + "\n"), std::string::npos) << r.message;
      EXPECT_FALSE(fs::exists(dir / "storage.dat"));  // never created by the reader
    } else {
      EXPECT_EQ(stop_message, r.message);
      EXPECT_EQ(stop_code, r.code) << r.message;
    }
    TearDown();
  }
  SetUp();
  // The announced count goes down to 1 together with the file. With the fixture's 3 the mismatch
  // would be reported first and the lower limit of 2 points never reached.
  case_from("options", "       1       3\ndischarge.dat", "       1       1\ndischarge.dat");
  write_file(dir / "storage.dat", "5 1\n");
  EXPECT_FALSE(first_pass());
  EXPECT_EQ(stop_message, "Stopped in read_input1.f90: fewer than 2 points in Storage-Capacity-Curve file");
  TearDown();
  // a point count far beyond the file is found out by reading, not by allocating it first
  SetUp();
  case_from("options", "       1       3\ndischarge.dat", "       1  2000000000\ndischarge.dat");
  // The fixture's curve has three points, so reading ends there and the stop code below is 3, not
  // the announced 2000000000. The set-up just before has no tear-down by hand: the one GoogleTest
  // makes after the body closes it.
  copy_fixture("storage.dat");
  EXPECT_FALSE(first_pass());
  EXPECT_EQ(stop_message, "Mismatch in the number of data in the file");
  EXPECT_EQ(stop_code, 3);
}

TEST_F(FirstPassTest, CaseFileNamesTable) {
  // The rows cover how a name is resolved: the extension may be left out, upper and lower case
  // extensions are both found, only the last dot starts the extension (run.v2.dat gives run.v2),
  // and blanks around the name are dropped.
  const struct {
    std::string arg, file_on_disk, case_name;
  } rows[] = {
      {"basic", "basic.DAT", "basic"},
      {"basic", "basic.dat", "basic"},
      {"basic.DAT", "basic.DAT", "basic"},
      {"run.v2.dat", "run.v2.dat", "run.v2"},
      {"  spaced  ", "spaced.DAT", "spaced"},
  };
  for (const auto& r : rows) {
    SetUp();
    write_file(dir / r.file_on_disk, read_file(soltest::fixture("basic.DAT")));
    // ASSERT leaves the whole test at the first bad row; the argument is printed to tell which one
    // it was.
    ASSERT_TRUE(first_pass(r.arg)) << r.arg << ": " << stop_message;
    EXPECT_EQ(case_data.casename, r.case_name);
    EXPECT_TRUE(fs::exists(dir / (r.case_name + "_OUT.dat")));
    // No parameter list was put in the folder here, so the pass itself has to create this file
    // when it is missing.
    EXPECT_TRUE(fs::exists(dir / (r.case_name + "_DIP.dat")));
    TearDown();
  }
}

TEST_F(FirstPassTest, MissingCaseFileAndLongNames) {
  // Without an extension the message names the .dat form, although basic.DAT is found in the same
  // way in the table above.
  EXPECT_FALSE(first_pass("nothing"));
  EXPECT_EQ(screen.str(), "\n *** ERROR: input file does not exist! name: nothing.dat\n");
  // The stop code is the length of the name, 41 letters.
  EXPECT_FALSE(first_pass(std::string(41, 'c')));
  EXPECT_EQ(stop_code, 41);
}

TEST_F(FirstPassTest, WithoutArgumentsTheNameIsAskedFor) {
  write_file(dir / "basic.DAT", read_file(soltest::fixture("basic.DAT")));
  // The answer has to be waiting before the pass starts, as the pass asks and reads in one go.
  type("basic\n");
  ASSERT_TRUE(runs([] { sol::read_input1({}); })) << stop_message;
  // The whole screen is compared, so an ordinary pass must print nothing beyond the question.
  EXPECT_EQ(screen.str(),
            "\n ==> Enter Input File Name:\n     Format: casename or casename.EXTENSION\n\n"
            "     casename.dat is assumed if EXTENSION is not specified\n"
            "     Note: casename is used for all output files, e.g., casename_OUT.dat, casename_RSTi.dat ...\n");
  EXPECT_EQ(case_data.casename, "basic");
}

// The wave records of a coastal case: the values the wave model cannot start from are
// refused naming record and value, and the coastal-term record that may follow them is read
// (CORIOLIS and A_PRESSURE, which the flow does not have, refused). Maps of a format other
// than Tecplot's are told that the wave fields go to the Tecplot maps alone.
TEST_F(FirstPassTest, WaveRecordsRefused) {
  const std::string params = "(record \"// Wave Module Parameters: dt_wave n_theta n_sigma ...\")";
  const std::string sources =
      "(record \"// Wave Module Sources: Wind; White-Capping; Quadruplet; Triad; Breaking; Friction\")";
  // In order: dt_wave, n_theta, n_sigma. This and the strings below are pieces of options.DAT and
  // must match it to the blank.
  const std::string counts = "    6.00000000E+01    36    25\n";
  // The last three are Ang_Min, Ang_Max and S_Para; the rows below change these and leave the
  // first alone, except where the sector itself moves.
  const std::string angles = "    2.70000000E+02    2.40000000E+02    3.00000000E+02    1.00000000E+01\n";
  // In order: Freq_Peak, Freq_Min, Freq_Max. The peak comes first, which is easy to miss when
  // editing the rows.
  const std::string freqs = "    1.00000000E-01    5.00000000E-02    5.00000000E-01\n";
  const std::string types = "   1   1\n    2.00";
  // Freq_STD, then Wave_Height.
  const std::string spread = "    2.00000000E-02    1.50000000E+00\n";
  // The switch and FRIC_COEF, the last record of the wave block. The coastal-term record is
  // therefore added by replacing this text with itself plus the new lines.
  const std::string friction = "   1    6.70000000E-02\n";
  const std::string terms = "// COASTAL-TERMS-ON-or-OFF-Selection: Wind_Shear Coriolis Atmospheric_Pressure Radiation\n";
  // A refused integer is its own stop code, so n_theta = 0 stops with 0 and still carries a
  // message; refused real values stop with 1. Some rows need two edits, because the fault lies in
  // a combination: a peak frequency of 0 matters without a spectrum only when n_sigma is 1, and
  // four-wave exchange fails only with fewer than 4 frequencies. The sector from -90 to 450
  // degrees spans 540, more than the 360 of a circle.
  const struct {
    soltest::Edits edits;
    std::string message;
    long code;
  } rows[] = {
      {{{counts, "    0.00000000E+00    36    25\n"}}, "dt_wave = 0 s " + params + " is not above 0", 1},
      {{{counts, "    6.00000000E+01     0    25\n"}}, "n_theta = 0 " + params + " is below 1", 0},
      {{{counts, "    6.00000000E+01    36    -1\n"}}, "n_sigma = -1 " + params + " is below 1", -1},
      {{{angles, "    2.70000000E+02    3.00000000E+02    3.00000000E+02    1.00000000E+01\n"}},
       "Ang_Min = 300 deg " + params + " is not below Ang_Max = 300 deg", 1},
      {{{freqs, "    1.00000000E-01    0.00000000E+00    5.00000000E-01\n"}},
       "Freq_Min = 0 Hz " + params + " is not above 0", 1},
      {{{freqs, "    1.00000000E-01    5.00000000E-01    5.00000000E-02\n"}},
       "Freq_Min = 0.5 Hz " + params + " is not below Freq_Max = 0.05 Hz", 1},
      {{{freqs, "    0.00000000E+00    5.00000000E-02    5.00000000E-01\n"}},
       "Freq_Peak = 0 Hz " + params + " is not above 0", 1},
      // no spectrum uses the peak frequency, but a single frequency is the peak frequency
      {{{freqs, "    0.00000000E+00    5.00000000E-02    5.00000000E-01\n"}, {types, "   0   1\n    2.00"},
        {counts, "    6.00000000E+01    36     1\n"}},
       "Freq_Peak = 0 Hz " + params + " is not above 0", 1},
      {{{spread, "    0.00000000E+00    1.50000000E+00\n"}}, "Freq_STD = 0 Hz " + params + " is not above 0", 1},
      {{{spread, "    2.00000000E-02   -1.50000000E+00\n"}}, "Wave_Height = -1.5 m " + params + " is negative", 1},
      {{{spread, "    2.00000000E-02    1.50000000E+02\n"}},
       "Wave_Height = 150 m " + params + " is above the 100 m no sea holds", 1},
      {{{angles, "    1.80000000E+02   -9.00000000E+01    4.50000000E+02    1.00000000E+01\n"}},
       "Ang_Max = 450 deg " + params + " lies more than the whole circle above Ang_Min = -90 deg", 1},
      {{{angles, "    2.70000000E+02    2.40000000E+02    3.00000000E+02   -1.00000000E+01\n"}},
       "S_Para = -10 " + params + " is negative", 1},
      {{{"   1    1.00000000E+01    4.50000000E+01\n", "   1   -1.00000000E+01    4.50000000E+01\n"}},
       "U10 = -10 m/s " + sources + " is negative", 1},
      {{{"   1    2.36000000E-05", "   1   -2.36000000E-05"}}, "WC_COEF = -2.36e-05 " + sources + " is negative", 1},
      {{{"   1    1.00000000E+00    7.30000000E-01\n", "   1    1.00000000E+00   -7.30000000E-01\n"}},
       "BREAK_C2 = -0.73 " + sources + " is negative", 1},
      {{{friction, "   1   -6.70000000E-02\n"}}, "FRIC_COEF = -0.067 m2/s3 " + sources + " is negative", 1},
      {{{"   0   1\n   1    1.00000000E+00", "   1   1\n   1    1.00000000E+00"},
        {counts, "    6.00000000E+01    36     3\n"}},
       "src_quad = 1 " + sources + " needs 4 or more frequencies: n_sigma = 3", 3},
      {{{counts, "    6.00000000E+01     1    25\n"}},
       "src_triad = 1 " + sources + " needs 2 or more directions: n_theta = 1", 1},
      {{{friction, friction + terms + "   0   1   0   0\n"}}, "Stopped in src_uv.f90 Coriolis Term is not ready", 1},
      {{{friction, friction + terms + "   0   0   1   0\n"}},
       "Stopped in src_uv.f90 Atmospheric Pressure Gradient Term is not ready", 1},
  };
  // There is no tear-down between rows; the next SetUp starts over by itself.
  for (const auto& r : rows) {
    SetUp();
    write_file(dir / "case.DAT", soltest::edited_fixture("options.DAT", r.edits));
    for (const char* file : {"storage.dat", "discharge.dat"}) copy_fixture(file);
    EXPECT_FALSE(first_pass()) << r.message;
    // Most rows leave out the common prefix. The two refused coastal terms carry another source
    // name in their message and are given in full.
    const std::string message =
        r.message.starts_with("Stopped") ? r.message : "Stopped in read_input1.f90: " + r.message;
    EXPECT_EQ(stop_message, message);
    EXPECT_EQ(stop_code, r.code) << r.message;
  }

  // the coastal terms read: the wave model gives the flow its radiation force
  SetUp();
  // Wind shear and radiation on, the two refused terms off: the combination that the reader
  // accepts.
  write_file(dir / "case.DAT", soltest::edited_fixture("options.DAT", {{friction, friction + terms + "   1   0   0   1\n"}}));
  for (const char* file : {"storage.dat", "discharge.dat"}) copy_fixture(file);
  ASSERT_TRUE(first_pass()) << stop_message;
  EXPECT_TRUE(case_data.wave.coastal_terms_read);
  EXPECT_EQ(case_data.wave.coastal_wind_shear, 1);
  // The same fixture without this record leaves RADIATION at 0, as the test of the optional
  // records checks.
  EXPECT_EQ(run.RADIATION, 1);
  EXPECT_DOUBLE_EQ(run.RAIN_START, 1 * zan::seconds_per_hour);  // the records after it in place
  // the maps of this case (XMDFC) hold no wave field; Tecplot maps do
  const std::string warning = "\n *** WARNING: the wave fields (WAVE_H, WAVE_Ang, WAVE_Fr) go only to the Tecplot "
                              "maps (TEC);\n     the XMDFC maps of this coastal case hold the flow alone\n";
  EXPECT_TRUE(shown(warning)) << screen.str();
  // Closing the summary unit puts its buffered text on disk before the file is read directly.
  zan::unit_close(zan::unit_summary);
  EXPECT_NE(read_file(dir / "case_OUT.dat").find(warning), std::string::npos);
  SetUp();
  // Only the fifth value changes, IGRAPH from 5 (XMDFC maps) to 2 (Tecplot maps); the wave records
  // stay as they are.
  write_file(dir / "case.DAT", soltest::edited_fixture("options.DAT", {{"  1      -1       1  3  5  2", "  1      -1       1  3  2  2"}}));
  for (const char* file : {"storage.dat", "discharge.dat"}) copy_fixture(file);
  ASSERT_TRUE(first_pass()) << stop_message;
  // This relies on SetUp having emptied the screen text, as the run before printed the very
  // warning that must be missing here.
  EXPECT_FALSE(shown("WARNING: the wave fields")) << screen.str();
}

}  // namespace
