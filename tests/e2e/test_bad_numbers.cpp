// Single numbers damaged in the inputs of the built programs, as a modeller might damage
// them: a word that is not a whole, finite number of its kind, in a mesh or table file, an
// answer or a case or parameter file, ends the run with a framed message naming it and a
// non-zero exit status, and nothing of the run passes for a success. Numbers written in any
// of their forms, and empty answers that mean a default, still pass.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/scripts.hpp"

namespace e2etest {
namespace {

// How a row runs: the preprocessor on the case's script, or the solver on the case file
// (written by the preprocessor for the channel, a fixture of tests/data/solver otherwise).
enum class Run { script, solver };

struct Row {
  const char* what;
  Run run;
  std::string case_name;  // channel, geom (its ZANGEOM form), or a solver fixture
  std::string file;       // the file edited: its first `from` becomes `to`; an empty `from`
  std::string from, to;   // writes `to` as the whole file
  std::string shown;      // a refusal: its message; a row that passes: empty
};

const std::string frame(44, '*');
// The run summary's line after the solver's second pass over the case file.
const std::string end_of_input = " *       End of Input Parameters and Variables Summary      *";

// The answers of the ZANGEOM form of the channel: its material file, no monitor point.
std::string geom_script() {
  return general_answers("0\n") + "channel.zangeom ZANGEOM\n" + dry_constant_n + "INLET-Q\n2.5 SI\nEXIT-H\n0.35 SI\n" +
         closing_answers("TEC SI");
}

const std::string sif = "channel_SIF.dat";
const std::string mesh = "SimpleChannel_active.2dm";
const std::string dat = "channel.DAT";
const std::string dip = "channel_DIP.dat";
const std::string time_record = "   0.0000000E+00   5.0000000E+00";  // TSTART DT of channel.DAT

const Row rows[] = {
    // the mesh: elevations, coordinates, materials, nodestrings
    {"elevation", Run::script, "channel", mesh, "ND       1  0.000000  0.000000  0.000000",
     "ND       1  0.000000  0.000000  9x.85",
     "Stopped in rd_sms_2dm2: \"9x.85\" is not a finite number (line 79 of SimpleChannel_active.2dm)"},
    {"material", Run::script, "channel", mesh, "E3T       1      30       4      31       1",
     "E3T       1      30       4      31       1x",
     "Stopped in rd_sms_2dm2: \"1x\" is not an integer (line 2 of SimpleChannel_active.2dm)"},
    {"a sign alone", Run::script, "channel", mesh, "ND       2 20.000000", "ND       2 +",
     "Stopped in rd_sms_2dm2: \"+\" is not a finite number (line 80 of SimpleChannel_active.2dm)"},
    {"a repeat count", Run::script, "channel", mesh, "ND       2 20.000000", "ND       2 3*",
     "Stopped in rd_sms_2dm2: \"3*\" is not a finite number (line 80 of SimpleChannel_active.2dm)"},
    {"infinity", Run::script, "channel", mesh, "ND       2 20.000000", "ND       2 inf",
     "Stopped in rd_sms_2dm2: \"inf\" is not a finite number (line 80 of SimpleChannel_active.2dm)"},
    {"open nodestring", Run::script, "channel", mesh, "NS 2 52 47 -3 outflow_boundary", "NS 2 52 47 3",
     "Stopped in rd_sms_v10p1_1: nodestring 2 has no end node (a negated node id) before the end of the file "
     "(line 134 of SimpleChannel_active.2dm)"},
    {"numbers in all their forms", Run::script, "channel", mesh, "ND       2 20.000000  0.000000  0.000000",
     "ND       2 2.0E1  -0  1.5d-1", ""},
    {"ZANGEOM elevation", Run::script, "geom", "channel.zangeom", "NODE 1 0.000000 0.000000 0.000000",
     "NODE 1 0.000000 0.000000 1.5x",
     "Stopped in rd_zan_geom: \"1.5x\" is not a finite number (line 80 of channel.zangeom)"},
    {"ZANMAT cell", Run::script, "geom", "channel.zanmat", "8 9", "8 nine",
     "Stopped in rd_zanmat: \"nine\" is not an integer (line 7 of channel.zanmat)"},
    // tables and answers
    {"inflow series", Run::script, "channel", "channel_inflow.dat", "0.0  1.0", "0.0  1e400",
     "Error in reading the numbers of channel_inflow.dat (line 3): \"1e400\" is not a finite number"},
    {"inflow series numbers", Run::script, "channel", "channel_inflow.dat", "0.0  1.0\n0.5  3.0", "0  +1\n5d-1 3.", ""},
    {"output interval", Run::script, "channel", sif, "Control\n0.5", "Control\n0.5x", "Wrong entry for INTERVAL!"},
    {"time step", Run::script, "channel", sif, "0 5 2", "0 nan 2", "Wrong entry for Tstart and DT!"},
    {"answers in all their forms", Run::script, "channel", sif, "0 5 2", "-0 5.D0 +2", ""},
    // the case file and the parameter list
    {"case-file NaN", Run::solver, "channel", dat, time_record, "   0.0000000E+00   nan",
     "Stopped in read_input1.f90: value \"nan\" is not a finite number in channel.DAT at line 25 after label "
     "// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE A_TURB"},
    {"case-file overflow", Run::solver, "channel", dat, time_record, "   0.0000000E+00   1e400",
     "Stopped in read_input1.f90: value \"1e400\" is not a finite number in channel.DAT at line 25"},
    {"case-file numbers", Run::solver, "channel", dat, time_record, "   -0   5.D0", ""},
    {"value after an item", Run::solver, "channel", dip, "", "&DATAC IPRT = 2 GRAVITY_EFFECT 'bad' /\n",
     "Wrong parameters in *_DIP file: IPRT"},
    {"values beyond an array", Run::solver, "channel", dip, "", "&DATAC USER(30) = 1, 2, 3 /\n",
     "Wrong parameters in *_DIP file: USER(30)"},
    {"parameter overflow", Run::solver, "channel", dip, "", "&DATAC EPS = 1e400 /\n",
     "Wrong parameters in *_DIP file: EPS"},
    {"parameters in all their forms", Run::solver, "channel", dip, "",
     "&DATAC EPS = 1.5E-6, USER(29) = +2, -0, RUSER(1) = 1.5d3, IPRT = , /\n", ""},
    // auxiliary files the case file names
    {"HY-8 table", Run::solver, "structures", "hy8 tables.table", "10.0 10.5 11.0", "10.0 NaN 11.0",
     "Stopped in read_input2.f90: row 2 of the forward table of crossing 1 does not read in hy8 tables.table (line 9 "
     "of hy8 tables.table): \"NaN\" is not a finite number"},
    {"HY-8 table numbers", Run::solver, "structures", "hy8 tables.table", "10.0 10.5 11.0", "1.0E1 +10.5 11.D0", ""},
    {"drawdown curve", Run::solver, "options", "storage.dat", " 100.0  1.0", " 100.0  -inf",
     "Stopped in read_input1.f90: bad data line in Storage-Capacity-Curve file storage.dat (line 5 of storage.dat): "
     "\"-inf\" is not a finite number"},
};

struct BadNumbersTest : ProgramFolderTest {
  void copy(const std::string& data) const {
    const fs::path from = fs::path(ZAN_TEST_DATA) / data;
    fs::copy_file(from, dir / from.filename());
  }
  // The case files of the row, before its edit.
  void prepare(const Row& r) const {
    if (r.case_name == "channel") {
      for (const std::string& f : channel_inputs) copy(f);
      testsupport::write_file(dir / sif, channel_script());
    } else if (r.case_name == "geom") {
      copy("mesh-fixtures/channel.zangeom");
      copy("mesh-fixtures/channel.zanmat");
      testsupport::write_file(dir / (r.case_name + "_SIF.dat"), geom_script());
    } else {
      for (const auto& f : fs::directory_iterator(fs::path(ZAN_TEST_DATA) / "solver"))
        if (f.is_regular_file() && f.path().extension() != ".md") fs::copy_file(f.path(), dir / f.path().filename());
    }
  }
  // Runs the row; returns its exit status and what it showed.
  int run_row(const Row& r, std::string& shown) const {
    const std::string program = r.run == Run::solver ? ZAN2D : ZAN2D_PRE;
    const int status = run(program, r.case_name);
    shown = output(program, ".out") + output(program, ".err");
    expect_no_sanitizer_report(program);
    return status;
  }
};

TEST_F(BadNumbersTest, RefusedWithANamedStopOrPassed) {
  // the channel's files with the case file the preprocessor writes of them, which the rows
  // that damage the solver's inputs start from
  std::vector<std::pair<fs::path, std::string>> channel_case;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    const bool solver_channel = r.run == Run::solver && r.case_name == "channel";
    if (solver_channel && !channel_case.empty()) {
      for (const auto& [name, text] : channel_case) testsupport::write_file(dir / name, text);
    } else {
      prepare(r);
    }
    if (solver_channel && channel_case.empty()) {
      ASSERT_EQ(run(ZAN2D_PRE, r.case_name), 0);
      for (const auto& f : fs::directory_iterator(dir))
        if (f.is_regular_file()) channel_case.emplace_back(f.path().filename(), testsupport::read_file(f.path()));
    }
    edit_file(r.file, r.from, r.to);
    std::string shown;
    const int status = run_row(r, shown);
    if (!r.shown.empty()) {
      EXPECT_NE(status, 0) << shown;
      EXPECT_NE(shown.find(r.shown), std::string::npos) << shown;
      EXPECT_NE(shown.find(frame), std::string::npos) << shown;
      EXPECT_EQ(shown.find("successfully executed"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("Not ready in"), std::string::npos) << shown;
    } else if (r.run == Run::solver) {  // through both passes over the case file and the files it names
      const std::string summary = testsupport::read_file(dir / (r.case_name + "_OUT.dat"));
      EXPECT_NE(summary.find(end_of_input), std::string::npos) << shown;
      EXPECT_EQ(shown.find("Wrong parameters"), std::string::npos) << shown;
    } else {
      EXPECT_EQ(status, 0) << shown;
      EXPECT_NE(shown.find("successfully executed"), std::string::npos) << shown;
    }
    TearDown();
  }
}

// A bad number typed on the keyboard is asked again, the complaint naming the word, and only
// the accepted answer reaches the answer echo.
TEST_F(BadNumbersTest, TheKeyboardIsAskedAgain) {
  for (const std::string& f : channel_inputs) copy(f);
  std::string keys = "channel\n" + channel_script();
  keys.replace(keys.find("Control\n0.5"), 11, "Control\n0.5x\n0.5");
  testsupport::write_file(dir / "keys.txt", keys);
  EXPECT_EQ(run(ZAN2D_PRE, "2 1", "keys.txt"), 0);
  EXPECT_NE(output(ZAN2D_PRE, ".out").find(" *** Wrong entry for INTERVAL!    \"0.5x\" is not a finite number Try Again!"),
            std::string::npos);
  const std::string echo = testsupport::read_file(dir / "channel_SOF.dat");
  EXPECT_NE(echo.find("EMPTY means the end\n0.5\n"), std::string::npos) << echo;
  EXPECT_EQ(echo.find("0.5x"), std::string::npos) << echo;
}

}  // namespace
}  // namespace e2etest
