// Inputs that describe what cannot be, each run through the program that must refuse it: an
// output interval shorter than the time step and a maxima window that ends before it starts,
// in the answers and in the case file; the case file's outer iterations, mesh scale and cell
// types; an inlet series that withdraws more than the inlet holds; a raster, land-use grid,
// land-use class or rain-gauge file that is no such thing; Green-Ampt values, an
// interception store below 0 or in millimetres, channel cross-sections that hold no water,
// two channel nodes on one cell and a channel of one cell. Each ends with a framed message
// naming the file or record, the value and what was expected, and a non-zero exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/scripts.hpp"

namespace e2etest {
namespace {

// The cases the inputs start from: the simple channel (with a maxima window of half an hour
// to an hour in `channel_max`), the example reach, the watershed case on its raster.
enum class StartCase { channel, channel_max, example, watershed };

struct FileEdit {
  std::string file;      // edited before the program that refuses it runs (a case file: after the preprocessor)
  std::string from, to;  // its first `from` becomes `to`; an empty `from` makes `to` the whole file
};

struct Impossible {
  const char* what;
  StartCase kind;
  std::vector<FileEdit> edits;
  bool solver;        // the solver refuses it; the preprocessor writes the case file first
  std::string shown;  // the message, or its beginning
};

const std::string interval_record = "      -1   1.8000000E+03   0";  // prt%interval prt%time_int prt%user_for_print
const std::string ws_rain = "1 1\n// Rain Gage Location Info: (x y) UNIT\n15 10 SI\n"
                            "// Rainfall Time Series File Name (data at all rain gages):\nrain.dat\n";

const std::string channel_dat = "channel.DAT";
const std::string r9_record = "  1      -1       3  0";  // ITRANS NTSTEP NITER IREST of channel.DAT

const Impossible impossible_inputs[] = {
    // the answers
    {"output interval below the step",
     StartCase::channel,
     {{"channel_SIF.dat", "Control\n0.5", "Control\n1e-9"}},
     false,
     "INTERVAL 1e-09 h is below the time step DT = 5 s"},
    {"maxima window backwards",
     StartCase::channel,
     {{"channel_SIF.dat", "requested?\n\n", "requested?\n1 0.5\n"}},
     false,
     "Time_End must not be before Time_Start. Try again!"},
    // the case file
    {"no outer iteration",
     StartCase::channel,
     {{channel_dat, r9_record, "  1      -1       0  0"}},
     true,
     "Stopped in read_input1.f90: NITER = 0 (record \"// ITRANS NTSTEP NITER IREST IGRAPH UNIT\") is below 1"},
    {"negative outer iterations",
     StartCase::channel,
     {{channel_dat, r9_record, "  1      -1      -5  0"}},
     true,
     "Stopped in read_input1.f90: NITER = -5 (record \"// ITRANS NTSTEP NITER IREST IGRAPH UNIT\") is below 1"},
    {"mesh scale 0",
     StartCase::channel,
     {{channel_dat, "1.0000000E-06   1.0000000E+00   7.0000000E-01", "1.0000000E-06   0.0000000E+00   7.0000000E-01"}},
     true,
     "Stopped in read_input1.f90: GSCALE = 0 (record \"// TSTART(s) DT(s) DT_CHAN(s) TOTAL_SIMU_TIME(hr) GSCALE "
     "A_TURB\") is not above 0"},
    {"cell type",
     StartCase::channel,
     {{channel_dat, "// CELL_TYPE\n       1", "// CELL_TYPE\n   99999"}},
     true,
     "Stopped in read_input2.f90: cell 1 has the CELL_TYPE = 99999 (record \"// CELL_TYPE\"); a cell is inactive (0 or "
     "less) or its material id (1 to 9999)"},
    {"output interval of 1e-9 s",
     StartCase::channel,
     {{channel_dat, interval_record, "      -1   1.0000000E-09   0"}},
     true,
     "Stopped in read_input1.f90: prt%time_int = 1e-09 s (record \"// Intermediate Result Output Control: "
     "prt%interval prt%time_int(s) prt%user_for_print\") is below the time step DT = 5 s"},
    {"maxima window backwards in the case file",
     StartCase::channel_max,
     {{channel_dat, "    5.00000000E-01    1.00000000E+00", "    1.00000000E+00    5.00000000E-01"}},
     true,
     "Stopped in read_input2.f90: the maxima window ends before it starts: Time_end = 0.5 h (record \"// Maximum "
     "Variable Value file _MAX.DAT parameters: Time_start Time_end\") is before Time_start = 1 h"},
    // an inlet that withdraws more than its cells hold: the example reach holds 1,500 m3
    {"withdrawal",
     StartCase::example,
     {{"river_reach_inflow.dat", "0.5   60.0", "0.5  -60.0"}},
     true,
     "Stopped in bc_mdot2.f90: discharge boundary 1 (boundary id 1) cannot withdraw "},
    // the watershed case's files
    {"short raster",
     StartCase::watershed,
     {{"ws.ras", "3 2 1 100.4\n", ""}},
     false,
     "Error in reading RASTER mesh file: ws.ras ends at line 7 where the record of raster cell 6 of 6 (NX 3 by NY 2) "
     "should follow"},
    {"land-use grid a row short",
     StartCase::watershed,
     {{"land.asc", "1 2 2\n1 1 2\n", "1 2 2\n"}},
     false,
     "EOF encountered prematurely in LAND_USE file: land.asc ends at line 7 before its 6 classes (NX 3 by NY 2, a "
     "row of NX per raster row)"},
    {"land-use class out of range",
     StartCase::watershed,
     {{"land.asc", "1 1 2\n", "1 9 2\n"}},
     false,
     "LAND USE file data out of range: the value 9 of row 2, column 2 (line 8 of land.asc) is neither the no-data "
     "value -9999 nor a class from 1 to 2"},
    {"land-use Manning n", StartCase::watershed, {{"ws_SIF.dat", "0.03 0.001\n", "-0.03 0.001\n"}}, false,
     "MANNING must be above 0"},
    // the fixture's rain file holds a time (h) and an intensity (mm/h) a line
    {"negative rain", StartCase::watershed, {{"rain.dat", "1 5\n", "1 -5\n"}}, false,
     "Stopped in sec_rain: rain gauge file rain.dat, line 2: the intensity -5 is below 0"},
    {"rain that is no number", StartCase::watershed, {{"rain.dat", "1 5\n", "nan 5\n"}}, false,
     "Stopped in sec_rain: rain gauge file rain.dat, line 2: \"nan\" is not a finite number"},
    {"empty rain file", StartCase::watershed, {{"rain.dat", "", ""}}, false,
     "Stopped in sec_rain: rain gauge file rain.dat: the file holds no data line"},
    {"rain line of neither layout", StartCase::watershed, {{"rain.dat", "1 5\n", "1 5 7\n"}}, false,
     "Stopped in sec_rain: rain gauge file rain.dat, line 2: the line holds 3 values, the file's first data line 2 (a "
     "line of this file holds 2 values (a time and 1 intensity) or 1 (intensity alone))"},
    {"rain times going back", StartCase::watershed, {{"rain.dat", "2 0\n", "0.5 0\n"}}, false,
     "Stopped in sec_rain: rain gauge file rain.dat, line 3: the time 0.5 h goes back from 1 h on the line before"},
    {"rain times going back in a file per gauge",
     StartCase::watershed,
     {{"ws_SIF.dat", ws_rain,
       "2 2\n// Rain Gage Location Info: (x y) UNIT\n15 10 SI\n25 10 SI\n"
       "// Rainfall Time Series File Name (data at all rain gages):\nrain.dat\nrain.dat\n"},
      {"rain.dat", "2 0\n", "0.5 0\n"}},
     false,
     "Stopped in sec_rain: rain gauge file rain.dat, line 3: the time 0.5 h goes back from 1 h on the line before"},
    // soils, interception and channel cells
    {"negative conductivity", StartCase::watershed, {{"ws_SIF.dat", "\n1 10 0.3\n", "\n-1 10 0.3\n"}}, false,
     "H_COND >= 0 is needed (0 keeps the zone dry)"},
    {"negative suction", StartCase::watershed, {{"ws_SIF.dat", "\n1 10 0.3\n", "\n1 -10 0.3\n"}}, false,
     "S_HEAD >= 0 is needed"},
    {"moisture deficit above 1", StartCase::watershed, {{"ws_SIF.dat", "\n1 10 0.3\n", "\n1 10 1.3\n"}}, false,
     "M_DEFICIT from 0 to 1 is needed"},
    {"negative interception", StartCase::watershed, {{"ws_SIF.dat", "0.03 0.001\n", "0.03 -0.001\n"}}, false,
     "INTERCEPT must not be below 0"},
    // millimetres typed where metres are asked: the store would swallow the storm
    {"interception in millimetres", StartCase::watershed, {{"ws_SIF.dat", "0.03 0.001\n", "0.03 2\n"}}, false,
     "INTERCEPT = 2 m is above 0.05 m: the interception depth is in metres (2 mm is 0.002 m)"},
    {"negative channel width", StartCase::watershed,
     {{"ws_SIF.dat", "2 1 2.0 0.5 1 0.03 1.05\n", "2 1 -2.0 0.5 1 0.03 1.05\n"}}, false, "WIDTH >= 0 is needed"},
    {"two nodes on one cell", StartCase::watershed,
     {{"ws_SIF.dat", "2 1 2.0 0.5 1 0.03 1.05\n", "1 1 2.0 0.5 1 0.03 1.05\n"}}, false,
     "ICELL       1 carries the channel node     1 already; one node per cell"},
    {"one channel cell", StartCase::watershed,
     {{"ws_SIF.dat", "network:\n2\n", "network:\n1\n"}}, false,
     "chan_nnode>1 is needed: the outlet's slope is taken from the cell upstream of it"},
};

struct ImpossibleInputTest : ProgramFolderTest {
  void copy_folder(const fs::path& from) const {
    for (const auto& f : fs::directory_iterator(from))
      if (f.is_regular_file() && f.path().extension() != ".md") fs::copy_file(f.path(), dir / f.path().filename());
  }
  // The files of the row's case; the preprocessor's arguments (those of the channel and the
  // example, the case name, are the solver's too).
  std::string prepare(StartCase kind) const {
    switch (kind) {
      case StartCase::channel:
      case StartCase::channel_max: {
        for (const std::string& f : channel_inputs)
          fs::copy_file(fs::path(ZAN_TEST_DATA) / f, dir / fs::path(f).filename());
        std::string script = channel_script();
        if (kind == StartCase::channel_max) script.replace(script.find("requested?\n\n"), 12, "requested?\n0.5 1\n");
        testsupport::write_file(dir / "channel_SIF.dat", script);
        return "channel";
      }
      case StartCase::example:
        copy_folder(fs::path(ZAN_TEST_DATA) / "../../examples/river_reach/input");
        return "river_reach";
      case StartCase::watershed:
        copy_folder(fs::path(ZAN_TEST_DATA) / "watershed");
        return "--all-options ws";
    }
    return "";
  }
};

TEST_F(ImpossibleInputTest, RefusedWithANamedStop) {
  // the files of each case with the case file the preprocessor writes of them, which the rows
  // that damage only the case file start from
  std::map<StartCase, std::vector<std::pair<fs::path, std::string>>> written;
  for (const Impossible& r : impossible_inputs) {
    SCOPED_TRACE(r.what);
    SetUp();
    const bool case_file_only =
        r.solver && std::all_of(r.edits.begin(), r.edits.end(), [](const FileEdit& e) { return e.file.ends_with(".DAT"); });
    const auto kept = written.find(r.kind);
    const bool reuse = case_file_only && kept != written.end();
    const std::string args = prepare(r.kind);
    if (reuse)
      for (const auto& [name, text] : kept->second) testsupport::write_file(dir / name, text);
    for (const FileEdit& e : r.edits)
      if (!e.file.ends_with(".DAT")) edit_file(e.file, e.from, e.to);
    std::string program = ZAN2D_PRE;
    if (r.solver) {
      if (!reuse) {
        ASSERT_EQ(run(ZAN2D_PRE, args), 0) << output(ZAN2D_PRE, ".out");
        if (case_file_only)
          for (const auto& f : fs::directory_iterator(dir))
            if (f.is_regular_file()) written[r.kind].emplace_back(f.path().filename(), testsupport::read_file(f.path()));
      }
      for (const FileEdit& e : r.edits)
        if (e.file.ends_with(".DAT")) edit_file(e.file, e.from, e.to);
      program = ZAN2D;
    }
    const int status = run(program, args);  // the solver impossible_inputs' cases are named by their one argument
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
