// The hot start, bit for bit: a run and a run of its first half followed by a hot start from
// the restart file of its end (IREST = 2 in the parameter list) give the same restart file at
// the end, the same maps at every output time, the same index file, the same monitor-point,
// monitor-line and exit-log files, and the same water balance of the final summary, with a
// mobile bed's sediment budget (the maxima file covers each run's own part and is left out).
// Cases: a generated flood over a dry plain, also with the step changed before the restart
// file was written; a flood under rain of a watershed case, with and without interception; a
// watershed with its channel cells, also with watershed erosion; the example reach with a
// rating-curve exit and k-epsilon turbulence, and with the temperature module; a small
// mobile-bed channel, also quasi-unsteady, stopped at the end of a flow event; a basin whose
// bank falls to its angle of repose (bank option 6) and one whose strips retreat (option 5).
// A channel with a weir, a gate and a culvert killed after a restart file and hot-started
// from the one before ends with the structures' logs of the uninterrupted run.
// A mobile bed killed twice and hot-started each time from the last restart file whole
// before the kill ends with monitor files equal to the uninterrupted run's; a hot start from
// the restart file of a run's end writes nothing.
// Both runs take first-order time steps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/cell_bank_case.hpp"
#include "tests/e2e/exact_cases.hpp"
#include "tests/e2e/mobile_bed_case.hpp"
#include "tests/e2e/program_runs.hpp"
#include "tests/e2e/round_trip.hpp"
#include "tests/e2e/temperature_case.hpp"
#include "tests/e2e/watershed_balance_case.hpp"
#include "tests/e2e/watershed_case.hpp"

namespace e2etest {
namespace {

struct HotStartTest : ProgramFolderTest {
  // Runs `program` on `name` in `folder`; its screen output in <program>.out there.
  static int run_in(const fs::path& folder, const std::string& program, const std::string& name) {
    const std::string base = (folder / fs::path(program).filename()).string();
    const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + name + " < /dev/null > '" +
                                base + ".out' 2> '" + base + ".err'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static std::string screen(const fs::path& folder) { return testsupport::read_file(folder / "zan2d.out"); }

  // The watershed fixture's hour of 360 steps run whole in `whole`, and in `parts` stopped at
  // step `first` and hot-started from its restart file to the end.
  static void split_watershed_hour(const fs::path& whole, const fs::path& parts, int first) {
    solver_run(whole, "ws", "ITIME_FREQ = 10 NTSTEP = 360");
    solver_run(parts, "ws", "ITIME_FREQ = 10 NTSTEP = " + std::to_string(first));
    solver_run(parts, "ws", "ITIME_FREQ = 10 NTSTEP = 360 IREST = 1");
    EXPECT_NE(screen(parts).find(" ==> Start Reading Restart File"), std::string::npos) << screen(parts);
  }

  // The outlet's lines of the run summary of a watershed case in `folder` of dir.
  std::string outlet_lines(const char* folder) const {
    const std::string text = testsupport::read_file(dir / folder / "ws_OUT.dat");
    const std::size_t at = text.find(" Peak Discharge at Exit(m3/s)");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("\n\n", at) - at);
  }

  // A folder holding the case files of `dir` (everything but folders).
  fs::path case_copy(const std::string& sub) const {
    const fs::path folder = dir / sub;
    fs::create_directories(folder);
    for (const auto& file : fs::directory_iterator(dir))
      if (file.is_regular_file()) fs::copy_file(file.path(), folder / file.path().filename());
    return folder;
  }

  static void solver_run(const fs::path& folder, const std::string& name, const std::string& dip) {
    testsupport::write_file(folder / (name + "_DIP.dat"), "&DATAC " + dip + " /\n");
    ASSERT_EQ(run_in(folder, ZAN2D, name), 0) << screen(folder) << testsupport::read_file(folder / "zan2d.err");
    const std::string err = testsupport::read_file(folder / "zan2d.err");
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
  }

  // The water balance of the final summary in the run summary, and a mobile bed's sediment
  // budget (its blocks to the error of all classes).
  static std::string final_balance(const fs::path& folder, const std::string& name) {
    const std::string summary = testsupport::read_file(folder / (name + "_OUT.dat"));
    const std::size_t from = summary.find(" **         SUMMARY OF FINAL RESULT OUTPUT");
    const std::size_t to = summary.find(" [errors are due to", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    std::string balance = summary.substr(from, to - from);
    const std::size_t sediment = summary.find(" = Sediment Volume Analysis", to);
    const std::size_t all = summary.find(" All size classes", sediment);
    const std::size_t share = summary.find("relative to the Largest Term", all);
    const std::size_t end = summary.find('\n', share);
    if (sediment != std::string::npos) {
      if (all == std::string::npos || share == std::string::npos || end == std::string::npos) return {};
      balance += summary.substr(sediment, end - sediment);
    }
    return balance;
  }

  // The whole run in `steps` steps against the run of the first `split` steps continued from
  // its restart file `index`; `last` is the index of the end. The index file, the last restart
  // file, every map and every text file of Output_MISC must be the same byte for byte, and the
  // final water balance. The
  // continued run takes the parameter list `continued` when one is given, else `dip`.
  void expect_same_continuation(const std::string& name, const std::string& dip, int steps, int split, int index,
                                int last, const std::optional<std::string>& continued = std::nullopt) {
    const fs::path whole = case_copy("whole"), parts = case_copy("parts");
    solver_run(whole, name, dip + " NTSTEP = " + std::to_string(steps));
    solver_run(parts, name, dip + " NTSTEP = " + std::to_string(split));
    ASSERT_TRUE(fs::exists(parts / (name + "_RST" + std::to_string(index) + ".dat")));
    solver_run(parts, name,
               continued.value_or(dip) + " NTSTEP = " + std::to_string(steps) + " IREST = " + std::to_string(index));
    EXPECT_NE(screen(parts).find(" ==> Start Reading Restart File"), std::string::npos) << screen(parts);

    std::vector<std::string> files{name + "_TSO.dat", name + "_RST" + std::to_string(last) + ".dat"};
    for (int i = 1; i <= last; ++i) files.push_back(name + "_ZANC" + std::to_string(i) + ".dat");
    expect_same_files(whole, parts, name, files);
  }

  // The `files` of both folders, the progress lines of <name>_INF.dat, every text file of
  // Output_MISC and the water balance of the final summary the same byte for byte.
  static void expect_same_files(const fs::path& whole, const fs::path& parts, const std::string& name,
                                std::vector<std::string> files) {
    files.push_back(name + "_INF.dat");
    for (const auto& file : fs::directory_iterator(whole / "Output_MISC"))
      if (file.path().extension() == ".dat") files.push_back("Output_MISC/" + file.path().filename().string());
    for (const std::string& file : files) {
      ASSERT_TRUE(fs::exists(whole / file)) << file;
      ASSERT_TRUE(fs::exists(parts / file)) << file;
      EXPECT_TRUE(testsupport::read_file(whole / file) == testsupport::read_file(parts / file)) << file;
    }
    const std::string balance = final_balance(whole, name);
    EXPECT_FALSE(balance.empty());
    EXPECT_EQ(balance, final_balance(parts, name));
  }

  void expect_quasi_unsteady_continuation(bool rating_curve);
};

// The text `from` of `text` replaced by `to`; throws when it is missing.
std::string replaced_or_throw(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + from);
  return text.replace(at, from.size(), to);
}

// The example reach with its exit on a rating curve (the exit log and the relaxed level
// Q_TDBC go on) and k-epsilon turbulence, over the first 24 min of its rising flood, a map
// every 6 min.
TEST_F(HotStartTest, ExampleWithRatingCurveAndKEpsilon) {
  const fs::path input = example_input();
  for (const char* file : {"river_reach.2dm", "river_reach_inflow.dat"}) fs::copy_file(input / file, dir / file);
  std::string script = testsupport::read_file(input / "river_reach_SIF.dat");
  script = replaced_or_throw(script, "PARA\n// A_TURB for the PARA Model (0.05 to 1.0)\n0.7\n", "KE\n");
  script = replaced_or_throw(script, "\n0 0 10.2 SI\n", "\n0 0 10.2 SI 0.001 0.0001\n");
  script = replaced_or_throw(script, "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n10.2 SI\n",
                    "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\nreach_rating.dat SI\n");
  testsupport::write_file(dir / "river_reach_SIF.dat", script);
  testsupport::write_file(dir / "reach_rating.dat",
                          "RATING_CURVE\n// discharge (m3/s)  water surface (m)\n0 9.85\n20 10.45\n60 10.9\n200 11.8\n");
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".out");
  expect_same_continuation("river_reach", "ITIME_FREQ = 10 TIME_INTERVAL = 0.1", 720, 360, 2, 4);
  EXPECT_TRUE(fs::exists(dir / "whole/Output_MISC/river_reach_EXITH_RC1.dat"));
}

// A generated case: a flood through a breach over a dry, tilted plain on a jittered mesh, so
// that the wet and dry state of the cells and faces goes on from the file (and its front
// goes on moving as the uninterrupted run's).
void write_flood_over_a_dry_plain(const fs::path& dir) {
  exact::Rectangle r;
  r.LX = r.LY = 100;
  r.nx = r.ny = 10;
  r.jitter = 0.2;
  r.bed = [](double x, double y) { return 0.001 * (x + y); };
  r.strings.emplace_back();
  for (int i = 4; i <= 6; ++i) r.strings[0].push_back({i, 0});
  exact::write_2dm(dir / "plain.2dm", r);
  testsupport::write_file(dir / "plain_inflow.dat", "// time (hours) and discharge (m3/s)\n0 0\n0.05 4\n0.4 1\n");
  exact::Case c;
  c.name = "plain";
  c.mesh = "plain.2dm";
  c.dt = 2;
  c.hours = 0.4;
  c.manning = 0.05;
  c.interval = 0.1;
  c.points = {{50, 20}, {30, 60}};
  c.boundaries = {{"INLET-Q", "plain_inflow.dat SI"}};
  testsupport::write_file(dir / "plain_SIF.dat", exact::script(c));
}

TEST_F(HotStartTest, GeneratedFloodOverADryPlain) {
  write_flood_over_a_dry_plain(dir);
  ASSERT_EQ(run(ZAN2D_PRE, "plain"), 0) << output(ZAN2D_PRE, ".out");
  expect_same_continuation("plain", "ITIME_FREQ = 10", 720, 360, 2, 4);
}

// The first run changes the case file's step of 2 s to 1 s through its parameter list; the
// continued run, whose list no longer says so, goes on in the restart file's steps of 1 s.
TEST_F(HotStartTest, StepChangedBeforeTheRestartFileWasWritten) {
  write_flood_over_a_dry_plain(dir);
  ASSERT_EQ(run(ZAN2D_PRE, "plain"), 0) << output(ZAN2D_PRE, ".out");
  expect_same_continuation("plain", "ITIME_FREQ = 10 DTNEW = 1", 720, 360, 1, 2, "ITIME_FREQ = 10");
  // 720 steps of 1 s: 0.2 h, two outputs of 0.1 h
  EXPECT_FALSE(fs::exists(dir / "whole/plain_RST3.dat"));
}

// A watershed case of the full 2-D solver: a flood down the simple channel under 50 mm/h of
// rain for 0.2 h, split after 0.1 h. The rain the cells have received rides in the restart
// file's rain volume and with the rain depths of the cells, so that the continued run's
// balance books the rain of the whole run; without interception 10 mm reach the ground, with
// stores of 8 mm only the last 2 mm: after 5 mm of rain the file holds 3 mm in every store,
// which the continued run fills before the ground gets any.
TEST_F(HotStartTest, FloodUnderRain) {
  const struct {
    const char *intercept, *rain;  // [m]; rain volume of the final summary [m3]
  } cases[] = {{"0", "1.0000E+00"}, {"0.008", "2.0000E-01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intercept);
    SetUp();
    for (const char* file : {"mesh-fixtures/SimpleChannel_active.2dm", "boundary-fixtures/channel_inflow.dat"})
      fs::copy_file(fs::path(ZAN_TEST_DATA) / file, dir / fs::path(file).filename());
    testsupport::write_file(
        dir / "ch_SIF.dat",
        "\"flood under rain\"\nWATERSHED\nDYNAMIC\n0\nUNSTEADY\n0 2 0.2\nPARA\n0.7\nMETER\n"
        "SimpleChannel_active.2dm SMS\n// rain period [h], constant intensity [mm/h]\n0 0.2\nCONSTANT\n50\nDRY\n0\n"
        "ZERO\n// one land use: Manning n, interception [m]\n1\n0.03 " +
            std::string(c.intercept) +
            "\n\nNOUSE\nINLET-Q\nchannel_inflow.dat SI\nEXIT-H\n0.35 SI\n\n\n\nZANC SI\n0.1\n");
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options ch"), 0) << output(ZAN2D_PRE, ".out");
    expect_same_continuation("ch", "ITIME_FREQ = 10", 360, 180, 1, 2);
    const std::string summary = testsupport::read_file(dir / "parts/ch_OUT.dat");
    EXPECT_NE(summary.find(" Total Rainfall Volume (m3) into domain .......................... =   " +
                           std::string(c.rain)),
              std::string::npos)
        << final_balance(dir / "parts", "ch");
    TearDown();
  }
}

// The watershed fixture with its channel cells, split at 0.5 h: the channel depths and the
// outlet's volume, peak and its time go on from the file, so that the VTK maps, the restart
// file and the balance with the outlet's lines are the uninterrupted run's.
TEST_F(HotStartTest, WatershedChannel) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", watershed_script(diffusive_channel, "PARA SI"));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  split_watershed_hour(whole, parts, 180);
  expect_same_files(whole, parts, "ws", {"ws_TSO.dat", "ws_RST2.dat", "ws_ascii1.vtk", "ws_ascii2.vtk"});
  EXPECT_FALSE(outlet_lines("whole").empty());
  EXPECT_EQ(outlet_lines("whole"), outlet_lines("parts"));
}

// The watershed fixture with its dynamic-wave channel network, hot-started at 0.5 h from a
// run that went on for 20 steps past its restart file: the sections' water and discharges go
// on from the file, so that the network's tables (the stopped run's last two cut), the VTK
// maps, the restart file of the end and the balance with the outlet's lines are the
// uninterrupted run's (the index file keeps the line of the stopped run's end).
TEST_F(HotStartTest, WatershedNetwork) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", watershed_script(dynamic_channel, "PARA SI"));
  testsupport::write_file(dir / "simplechannel_input.dat", network_control);
  testsupport::write_file(dir / "channel_geo.dat", network_geometry);
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  split_watershed_hour(whole, parts, 200);
  expect_same_files(whole, parts, "ws",
                    {"ws_RST2.dat", "ws_ascii1.vtk", "ws_ascii2.vtk", "simplechannel_input_OUT.DAT"});
  EXPECT_FALSE(outlet_lines("whole").empty());
  EXPECT_EQ(outlet_lines("whole"), outlet_lines("parts"));
}

// The watershed fixture as a watershed-erosion case, split at 0.5 h: the land's suspended,
// deposited and eroded sediment, the channel cells' concentrations and the outlet's sediment
// volumes go on from the file, so that the restart file of the end and the final summary's
// sediment block are the uninterrupted run's.
TEST_F(HotStartTest, WatershedErosion) {
  copy_watershed_fixture(dir);
  testsupport::write_file(dir / "ws_SIF.dat", erosion_script(diffusive_channel));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options ws"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  split_watershed_hour(whole, parts, 180);
  expect_same_files(whole, parts, "ws", {"ws_TSO.dat", "ws_RST2.dat"});
  const auto sediment_block = [&](const char* folder) {
    const std::string text = testsupport::read_file(dir / folder / "ws_OUT.dat");
    const std::size_t at = text.find(" = SEDIMENT VOLUME OUTPUT");
    return at == std::string::npos ? std::string() : text.substr(at, text.find("%\n", at) - at);
  };
  EXPECT_FALSE(sediment_block("whole").empty());
  EXPECT_EQ(sediment_block("whole"), sediment_block("parts"));
}

// The V-catchment under its implicit overland solver with the rain series at its outlet's
// hydrograph point (USER(11) = 1), 3 h stopped at 1.5 h and hot-started from the restart file
// of that time from a run that went on past it: the hydrograph, rain and progress series go
// on from the file's step (cut, no second header), equal to the uninterrupted run's (a hot
// start opened them anew: _QW.dat held 109 of its 217 lines, without its header).
TEST_F(HotStartTest, VCatchmentHydrographSeries) {
  testsupport::write_file(dir / "v.ras", v_catchment_raster());
  testsupport::write_file(dir / "v_SIF.dat", v_catchment_script("DIFF_IM", 50.0));
  ASSERT_EQ(run(ZAN2D_PRE, "--all-options v"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  solver_run(whole, "v", "ITIME_FREQ = 10 USER(11) = 1");
  solver_run(parts, "v", "ITIME_FREQ = 10 USER(11) = 1 NTSTEP = 120");
  solver_run(parts, "v", "ITIME_FREQ = 10 USER(11) = 1 IREST = 3");
  EXPECT_NE(screen(parts).find(" ==> Start Reading Restart File"), std::string::npos) << screen(parts);
  expect_same_files(whole, parts, "v", {"v_QW.dat", "v_RAIN.dat", "v_RST6.dat"});
  const std::string series = testsupport::read_file(parts / "v_QW.dat");
  EXPECT_EQ(std::count(series.begin(), series.end(), '\n'), 217);
}

// The example with water temperature: the water and both bed layers go on from the file
// (24 min, a map every 6 min).
TEST_F(HotStartTest, ExampleWithWaterTemperature) {
  for (const auto& file : fs::directory_iterator(example_input()))
    fs::copy_file(file.path(), dir / file.path().filename());
  ASSERT_EQ(run(ZAN2D_PRE, "river_reach"), 0) << output(ZAN2D_PRE, ".err");
  testsupport::write_file(dir / "river_reach.DAT",
                          example_with_temperature(testsupport::read_file(dir / "river_reach.DAT")));
  expect_same_continuation("river_reach", "TIME_INTERVAL = 0.1", 720, 360, 2, 4);
}

// A mobile bed: the bed, its layers and the load in the water go on from the file, so that
// the maps of the bed change, the d50 of both layers and the concentration, the monitor
// line's sediment columns and the end's restart file are those of the uninterrupted run.
TEST_F(HotStartTest, MobileBed) {
  exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
  testsupport::write_file(dir / "sed_SIF.dat", mobile_bed_script("sed", 0.01));
  ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "sed.DAT", with_second_layer_d50(testsupport::read_file(dir / "sed.DAT")));
  expect_same_continuation("sed", "ITIME_FREQ = 6", 36, 18, 1, 2);
}

// Cell-based banks, the run split in the middle of a bank period (bank steps every 10 s, the
// restart file at 18 s): the bank clock, the strips' toes, sums and the solids they still
// hold for the period go on from the file, so that the fallen bank and the deposits of the
// release in the maps are those of the uninterrupted run.
TEST_F(HotStartTest, CellBanks) {
  const struct {
    const char *option, *segment;
  } cases[] = {{"6 10", "30 20"}, {"5 10", "1e-5 2 3 5 10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    SetUp();
    exact::write_quads_2dm(dir / "bank.2dm", cell_bank_basin(0.1));
    testsupport::write_file(dir / "bank_SIF.dat", cell_bank_script("bank", 0.01, 0.005, c.option, c.segment));
    ASSERT_EQ(run(ZAN2D_PRE, "--all-options bank"), 0) << output(ZAN2D_PRE, ".out");
    expect_same_continuation("bank", "ITIME_FREQ = 6", 36, 18, 1, 2);
    TearDown();
  }
}

// A quasi-unsteady mobile bed, flow events of 14.4 s (10 flow steps of 1 s) each followed by
// the sediment step, outputs every 14.4 s, stopped at the end of its second event and
// continued from the restart file written there: the later maps and restart files, the
// monitor files (the line's sediment discharge of the first event after the restart among
// them) and the balance are those of the uninterrupted run. The stopped run's last output
// stands for the print time it reached, so the index lists each output once and numbers the
// later ones as the uninterrupted run does.
TEST_F(HotStartTest, QuasiUnsteadyMobileBed) {
  for (const bool rating_curve : {false, true}) {
    SCOPED_TRACE(rating_curve ? "the exit on a rating curve" : "a constant exit level");
    SetUp();
    expect_quasi_unsteady_continuation(rating_curve);
  }
}

void HotStartTest::expect_quasi_unsteady_continuation(bool rating_curve) {
  exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
  std::string script = mobile_bed_script("sed", 0.016);
  if (rating_curve) {
    script = replaced_or_throw(script, "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\n0.5 SI\n",
                               "EXIT-H\n// Boundary Values (Q W QS TEM H_rough etc)\nsed_rating.dat SI\n");
    testsupport::write_file(dir / "sed_rating.dat",
                            "RATING_CURVE\n// discharge (m3/s)  water surface (m)\n0 0.2\n2 0.5\n4 0.65\n");
  }
  testsupport::write_file(dir / "sed_SIF.dat", script);
  ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
  testsupport::write_file(dir / "sed.DAT",
                          quasi_unsteady(with_second_layer_d50(testsupport::read_file(dir / "sed.DAT")), "14.4", "2"));
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  const std::string dip = "NTSTEP_SED = 10 TIME_INTERVAL = 0.004";
  solver_run(whole, "sed", dip);
  solver_run(parts, "sed", dip + " TOTAL_SIMULATION_TIME = 0.008");
  solver_run(parts, "sed", dip + " IREST = 2");
  EXPECT_NE(screen(parts).find(" ==> Start Reading Restart File"), std::string::npos) << screen(parts);

  // outputs 1 to 4 at 15.4, 29.8, 44.2 and 57.6 s; the stopped run's second at 28.8 s
  std::vector<std::string> files{"sed_RST1.dat", "sed_ZANC1.dat"};
  for (int i = 3; i <= 4; ++i)
    for (const char* kind : {"_RST", "_ZANC"}) files.push_back("sed" + std::string(kind) + std::to_string(i) + ".dat");
  expect_same_files(whole, parts, "sed", files);
  EXPECT_FALSE(fs::exists(parts / "sed_RST5.dat"));

  // the index: the lines of both runs alike but the second, ITIME 0 at the stop
  const auto index_lines = [](const fs::path& folder) {
    std::vector<std::string> lines;
    std::istringstream in(testsupport::read_file(folder / "sed_TSO.dat"));
    for (std::string line; std::getline(in, line);)
      if (line.find("i_Index") != std::string::npos) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> whole_index = index_lines(whole), parts_index = index_lines(parts);
  ASSERT_EQ(whole_index.size(), 4u);
  ASSERT_EQ(parts_index.size(), 4u);
  for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(whole_index[i], parts_index[i]);
  EXPECT_EQ(parts_index[1], "     i_Index  ITIME  TIME(hour) =     2         0      0.01");

  // every event after the first moves sediment through the monitor line
  std::istringstream line(testsupport::read_file(parts / "Output_MISC/sed_LN1.dat"));
  std::string text;
  std::getline(line, text);
  int records = 0;
  for (double hours, q, qs; line >> hours >> q >> qs; ++records) {
    EXPECT_GT(qs, 1e-4) << hours;
    std::getline(line, text);
  }
  EXPECT_EQ(records, 3);
}

// Starts the solver on `name` in `folder` (its output in zan2d.out and zan2d.err there), waits
// until the restart file `index` is whole and kills it. False when the run ended before.
bool killed_after_restart_file(const fs::path& folder, const std::string& name, int index) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("zan2d.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("zan2d.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(ZAN2D, ZAN2D, name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // a restart file takes its name when it is whole
  const fs::path file = folder / (name + "_RST" + std::to_string(index) + ".dat");
  int status = 0;
  while (!fs::exists(file)) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// Every line of a text file is whole: it ends with its end of line.
void expect_whole_lines(const fs::path& file) {
  const std::string text = testsupport::read_file(file);
  EXPECT_FALSE(text.empty()) << file;
  EXPECT_TRUE(text.empty() || text.back() == '\n') << file;
}

// A sand channel of 40 m by 4 m (the mobile bed's squares and slope, twice as long) with a
// weir, a gate and a culvert in series, 108 steps with a restart file every 18, killed just
// after its 3rd and hot started from its 2nd: the structures' logs, which the killed run wrote
// past the restart file, end as the uninterrupted run's, line for line, and so do the monitors,
// the maps, the last restart file and the balance: the weir's stored discharge, which seeds
// its next step, and the gate's law go on from the file.
TEST_F(HotStartTest, StructuresOfAMobileBedKilledAndContinued) {
  exact::Rectangle r = mobile_bed_channel();
  r.LX = 40;
  r.nx = 20;
  r.bed = [](double x, double) { return 0.01 * (40 - x); };
  r.strings.clear();
  for (const int i : {0, 20, 4, 5, 9, 10, 14, 15, 12}) {
    r.strings.emplace_back();
    for (int j = 0; j <= r.ny; ++j) r.strings.back().push_back({i, j});
  }
  exact::write_2dm(dir / "str.2dm", r);
  exact::Case c;
  c.name = "str";
  c.mesh = "str.2dm";
  c.hours = 0.03;
  c.zone_levels = {0.5};
  c.manning = 0.03;
  c.interval = 0.005;
  c.boundaries = {{"INLET-Q", "2 CAPACITY SI"}, {"EXIT-H", "0.5 SI"}, {"WEIR", ""},    {"WEIR", ""}, {"GATE", ""},
                  {"GATE", ""},                 {"CULVERT", ""},      {"CULVERT", ""}, {"MONITORING", ""}};
  testsupport::write_file(
      dir / "str_SIF.dat",
      exact::with_structures(
          mobile_bed_answers(c),
          "// Number of In-Stream WEIRs:\n1\n// Structure WEIR: BD String IDs & BCDATA for each Weir: UP_ID DN_ID\n3 4\n"
          "// Structure: Weir Parameters ZC ZD LW Vx Vy UNIT TYPE [Cw] [a] [b]\n0.4 -999 4 DEF DEF SI BROAD\n"
          "// Number of In-Stream GATEs:\n1\n"
          "// Structure GATE: BD String IDs & BCDATA for each Gate: UP_ID DN_ID [UP_WSE DN_WSE]\n5 6\n"
          "// Structure Gate Parameters: ZC ZD Hg Wg Vx Vy UNIT Cgc TYPE [CW a b] [HEAD]\n"
          "0.2 -999 0.3 4 DEF DEF SI 0.6 BROAD\n"
          "// Number of InStream CULVERTs/Bridges:\n1\n"
          "// Structure BRIDGE/CULVERT: BD String IDs and Optional BCDATA: UP_ID DN_ID [UP_WSE DN_WSE]\n7 8\n"
          "// Structure CULVERT Parameters: ZI ZD Dc Lc Ac Rc Slp VX VY UNIT Nc m_in K_p M C_p Y Ke nc [HEAD]\n"
          "0.1 -999 0.4 2 0.4 0.1 0 DEF DEF SI 4 -0.5 0.5 0.667 1.0 0.7 0.5 0.013\n"
          "// Structure Bridge/Culvert: Weir Parameters if Culvert Overtop is Simulation: Ztop LW TYPE [Cw a b] "
          "(empty=NO_OverTop)\n\n"));
  ASSERT_EQ(run(ZAN2D_PRE, "str"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  const std::string dip = "ITIME_FREQ = 3";
  solver_run(whole, "str", dip);
  const std::vector<std::string> logs = {"str_WEIR1.dat", "str_GATE1.dat", "str_CULV1.dat"};
  for (const std::string& file : logs) ASSERT_TRUE(fs::exists(whole / "Output_MISC" / file)) << file;

  testsupport::write_file(parts / "str_DIP.dat", "&DATAC " + dip + " /\n");
  ASSERT_TRUE(killed_after_restart_file(parts, "str", 3)) << screen(parts);
  for (const std::string& file : logs) expect_whole_lines(parts / "Output_MISC" / file);
  testsupport::write_file(parts / "str_DIP.dat", "&DATAC " + dip + " IREST = 2 /\n");
  ASSERT_EQ(run_in(parts, ZAN2D, "str"), 0) << screen(parts);
  std::vector<std::string> files{"str_RST6.dat"};
  for (int i = 1; i <= 6; ++i) files.push_back("str_ZANC" + std::to_string(i) + ".dat");
  expect_same_files(whole, parts, "str", files);
}

// A mobile bed of 216 steps with a restart file every 18, killed just after its 3rd and, hot
// started from the 2nd, after its 6th, then hot started from the 5th to its end: the
// killed runs wrote monitor lines past the restart file they are continued from, and the
// sediment and flow monitors end as the uninterrupted run's, line for line. A hot start from
// the last restart file then has nothing left to run and changes no file.
TEST_F(HotStartTest, KilledTwiceAndContinued) {
  exact::write_2dm(dir / "sed.2dm", mobile_bed_channel());
  testsupport::write_file(dir / "sed_SIF.dat", mobile_bed_script("sed", 0.06));
  ASSERT_EQ(run(ZAN2D_PRE, "sed"), 0) << output(ZAN2D_PRE, ".out");
  const fs::path whole = case_copy("whole"), parts = case_copy("parts");
  const std::string dip = "ITIME_FREQ = 3 NTSTEP = 216";
  solver_run(whole, "sed", dip);
  const std::vector<std::string> monitors = {"sed_PT1_SED.dat", "sed_ERO.dat", "sed_LN_InletQ1.dat", "sed_PT1.dat",
                                             "sed_LN1.dat"};
  for (const std::string& file : monitors) ASSERT_TRUE(fs::exists(whole / "Output_MISC" / file)) << file;

  const auto parameters = [&parts, &dip](const std::string& more) {
    testsupport::write_file(parts / "sed_DIP.dat", "&DATAC " + dip + more + " /\n");
  };
  parameters("");
  ASSERT_TRUE(killed_after_restart_file(parts, "sed", 3)) << screen(parts);
  // the monitors of the killed run hold whole lines, and more than the restart file 2 holds
  for (const std::string& file : monitors) expect_whole_lines(parts / "Output_MISC" / file);
  const std::string whole_ero = testsupport::read_file(whole / "Output_MISC/sed_ERO.dat");
  const std::string killed_ero = testsupport::read_file(parts / "Output_MISC/sed_ERO.dat");
  EXPECT_TRUE(whole_ero.starts_with(killed_ero));
  EXPECT_GT(std::count(killed_ero.begin(), killed_ero.end(), '\n'), 1 + 2 * 18 / 3);

  parameters(" IREST = 2");
  ASSERT_TRUE(killed_after_restart_file(parts, "sed", 6)) << screen(parts);
  parameters(" IREST = 5");
  ASSERT_EQ(run_in(parts, ZAN2D, "sed"), 0) << screen(parts);
  for (const std::string& file : monitors)
    EXPECT_TRUE(testsupport::read_file(whole / "Output_MISC" / file) == testsupport::read_file(parts / "Output_MISC" / file))
        << file;
  // and so do its progress lines, which the killed runs wrote past their restart files too
  EXPECT_TRUE(testsupport::read_file(whole / "sed_INF.dat") == testsupport::read_file(parts / "sed_INF.dat"));

  // the restart file of the end: nothing is run, nothing written
  int last = 1;
  while (fs::exists(parts / ("sed_RST" + std::to_string(last + 1) + ".dat"))) ++last;
  std::map<fs::path, std::string> before;
  for (const auto& file : fs::recursive_directory_iterator(parts))
    if (file.is_regular_file()) before[file.path()] = testsupport::read_file(file.path());
  parameters(" IREST = " + std::to_string(last));
  ASSERT_EQ(run_in(parts, ZAN2D, "sed"), 0) << screen(parts);
  EXPECT_NE(screen(parts).find(" ==> Nothing left to run"), std::string::npos) << screen(parts);
  std::size_t files = 0;
  for (const auto& file : fs::recursive_directory_iterator(parts)) {
    if (!file.is_regular_file()) continue;
    ++files;
    const std::string name = file.path().filename().string();
    // the run summary, the progress file and the screen tell of the run itself
    if (name == "sed_OUT.dat" || name == "sed_INF.dat" || name.starts_with("zan2d.") || name == "sed_DIP.dat")
      continue;
    ASSERT_TRUE(before.contains(file.path())) << file.path();
    EXPECT_TRUE(before[file.path()] == testsupport::read_file(file.path())) << file.path();
  }
  EXPECT_EQ(files, before.size());
}

}  // namespace
}  // namespace e2etest
