// Restart files on the strip, read back record by record by a reader that follows the file
// by the switches and counts it holds and checks the length of every record: an unsteady
// file with monitor history, lines, boundaries, inlets, user times and the water-quality
// record; a steady file; a temperature run; an overland run; the names by index and the index
// limit; the index file; the states the program refuses to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/unformatted.hpp"
#include "common/units.hpp"
#include "solver/restart/rwtape.hpp"
#include "tests/solver/results/monitor_fixture.hpp"

namespace {

using monitortest::MonitorTest;
using sol::case_data;
using sol::monitor;
using sol::run;

// What the tests look at in a file read back.
struct ReadBack {
  std::vector<int> counts;  // record 1
  int ITAPE = 0;
  std::vector<double> hist_time, hist_point2;
  std::vector<double> TT;                        // record 32
  std::vector<double> bed_temp_top, bed_temp_deep;  // records 34, 35
  int MOD_SOLVER = 0;            // record 36
  std::vector<int> solver_again;  // MOD_SOLVER of records 44 and 69
  std::vector<double> boundary_volumes;
  zan::URecord lines;  // record 53
  zan::URecord inlets;  // record 79
  bool water_quality = false;
  int mod_WQ = 0;
  double WQ_TIME_NEXT = 0.0;
  std::vector<double> sed_conc, sed_ero, sed_dep, vs_out, chan_sed_conc;  // records 73 to 75
  int records = 0;
};

struct Reader {
  std::ifstream in;
  std::string name;
  zan::URecord r;
  int records = 0;

  // The next record, which must hold `bytes` bytes.
  zan::URecord& next(std::size_t bytes) {
    if (!zan::read_record(in, r, bytes, name)) throw zan::Stop(zan::Stop::plain, "file ends before its record");
    ++records;
    return r;
  }
  int one_int() { return zan::take_i32(next(4)); }
  std::vector<int> ints(std::size_t n) {
    std::vector<int> v(n);
    zan::take_i32s(next(4 * n), v);
    return v;
  }
  std::vector<double> reals(std::size_t n) {
    std::vector<double> v(n);
    zan::take_f64s(next(8 * n), v);
    return v;
  }
};

// Reads the file as the program's reader would: every length from the counts and switches
// stored before it, the variable codes of the run's solver mode.
ReadBack read_back(const std::string& name) {
  Reader f{std::ifstream(name, std::ios::binary), name, {}, 0};
  ReadBack b;
  b.counts = f.ints(6);
  const std::size_t ncell = b.counts[0], nvert = b.counts[1], nface = b.counts[2], nclvt = b.counts[3],
                    nclfc = b.counts[4];
  f.reals(5);
  f.reals(6);
  b.ITAPE = f.ints(20)[0];
  f.reals(20);
  const std::vector<int> history = f.ints(2);
  if (history[0] > 0) {
    b.hist_time = f.reals(history[0]);
    f.reals(history[0]);
    if (history[1] > 1) b.hist_point2 = f.reals(history[0]);
  }
  f.ints(ncell + 1);
  f.ints(nclvt);
  for (int k = 0; k < 3; ++k) f.ints(nclfc);
  f.ints(2 * nface);
  f.ints(2 * nface);
  f.ints(nclfc);
  if (f.one_int() >= 3) f.ints(2 * nface);
  f.ints(ncell);
  f.one_int();
  for (int k = 0; k < 3; ++k) f.reals(nvert);
  f.reals(ncell);
  const std::vector<int> active = f.ints(sol::n_var_slots);
  for (int code : {run.NVH, run.NVU, run.NVV, run.NVK, run.NVE})
    if (active[sol::entry_of(code)] == 1) f.reals(ncell);
  if (active[sol::entry_of(run.NVT)] == 1) b.TT = f.reals(ncell);
  if (f.one_int() > 0) {
    b.bed_temp_top = f.reals(ncell);
    b.bed_temp_deep = f.reals(ncell);
  }
  b.MOD_SOLVER = f.one_int();
  if (b.MOD_SOLVER == 3) {
    f.reals(ncell);
    f.reals(ncell);
    f.reals(nface);
    if (f.one_int() != 2) throw zan::Stop(zan::Stop::plain, "record 40 is not 2");
    f.ints(nface);
    f.ints(ncell);
  }
  f.reals(nface);
  const std::vector<int> wall = f.ints(2);
  b.solver_again.push_back(wall[0]);
  if (wall[0] == 3) f.reals(wall[1]);
  const std::vector<int> table = f.ints(3);
  f.ints(static_cast<std::size_t>(table[1]) * table[0]);
  f.reals(static_cast<std::size_t>(table[2]) * table[0]);
  const int nbound = f.one_int();
  if (nbound > 0) {
    f.reals(nbound);
    b.boundary_volumes = f.reals(nbound);
  }
  const int nline = f.one_int();
  if (nline > 0) b.lines = f.next(nline * sol::line_record_bytes);
  if (f.ints(3)[0] != 0 || f.ints(3) != std::vector<int>{0, 0, 0} || f.ints(2) != std::vector<int>{0, 0})
    throw zan::Stop(zan::Stop::plain, "structure records in the file");
  if (f.one_int() > 0) f.reals(ncell);
  if (f.one_int() > 0) f.reals(ncell);
  const std::vector<int> modes = f.ints(3);
  b.solver_again.push_back(modes[0]);
  if (modes[0] != 3 && modes[2] > 0)
    for (int k = 0; k < 3; ++k) f.reals(ncell);
  if (modes[0] != 3 && modes[1] > 0) f.reals(ncell);
  const std::vector<int> erosion_chan = f.ints(2);
  if (erosion_chan[0] == 20) {
    const std::size_t nk = static_cast<std::size_t>(sol::sed.sed_nfract);
    for (std::vector<double>* a : {&b.sed_conc, &b.sed_ero, &b.sed_dep}) *a = f.reals(ncell * nk);
    b.vs_out = f.reals(nk);
    if (erosion_chan[1] > 0) b.chan_sed_conc = f.reals(static_cast<std::size_t>(run.CHAN_NNODET) * nk);
  }
  const int u = f.one_int();
  if (u > 0) f.ints(u);
  const int ninlet = f.one_int();
  if (ninlet > 0) b.inlets = f.next(ninlet * sol::inlet_record_bytes);
  b.water_quality = f.one_int() == 1;
  if (b.water_quality) {
    zan::URecord& wq = f.next(12);
    b.mod_WQ = zan::take_i32(wq);
    b.WQ_TIME_NEXT = zan::take_f64(wq);
  }
  if (f.one_int() == 2) throw zan::Stop(zan::Stop::plain, "mobile-bed records in the file");
  if (f.one_int() > 0) f.reals(ncell);
  if (zan::read_record(f.in, f.r, zan::any_length, name)) throw zan::Stop(zan::Stop::plain, "records after the last");
  b.records = f.records;
  return b;
}

struct RestartTest : MonitorTest {
  ReadBack back;
  // Reads `name` back; a failure names the record that did not read.
  void read(const std::string& name) {
    ASSERT_TRUE(std::filesystem::exists(name)) << name;
    ASSERT_TRUE(runs([&] { back = read_back(name); })) << stop_message;
  }
  // Two monitor points with three history entries, an exit line and a monitor line with its
  // sums, two boundaries, an inlet, two user times, the water-quality switch.
  void load_full_state() {
    run.Nbound = 2;
    run.MOD_INFIL = 1;
    load_case();
    monitortest::select_outputs({1, 2, 3, 4}, false);
    points_in({1, 2});
    monitor.monitor_hist_count = 3;
    monitor.monitor_hist_time = {0.5, 1.0, 1.5};
    monitor.monitor_hist_value = {std::vector<double>{1.5, 1.5, 1.5}, std::vector<double>{1.6, 1.7, 1.8}};
    lines_of({line(1, {4, 5}), line(0, {-2, 7, -99999999})});
    monitor.line_sums.assign(2, {});
    monitor.line_sums[1].line_q = 0.4;
    monitor.line_sums[1].line_volume = 12.5;
    case_data.bd_budget = {{0.1, -30.0}, {0.2, 45.0}};
    run.N_inletQ = 1;
    case_data.inlet_q.assign(1, {});
    case_data.inlet_q[0].ID_TS_Q = 1;
    case_data.inlet_q[0].Q_NOW = 2.5;
    case_data.inlet_q[0].reserved3 = -1.0;
    run.prt.user_for_print = 2;
    case_data.user_times = {3600.0, 7200.0};
    case_data.user_done = {1, 0};
    run.USER[14] = 1;
    case_data.mod_WQ = 1;
    run.wq_next_time = 7200.0;
    at_step(10, 3600.0);
  }
};

TEST_F(RestartTest, UnsteadyFileReadBackRecordByRecord) {
  load_full_state();
  run.ITAPE_int[0] = 3;
  sol::rwtape(2, 1);
  read("case_RST3.dat");
  EXPECT_EQ(back.counts, (std::vector<int>{run.NCELL, run.NVERT, run.NFACE, run.NCLVT, run.NCLFC, 10}));
  EXPECT_EQ(back.ITAPE, 3);
  EXPECT_EQ(back.hist_time, (std::vector<double>{0.5, 1.0, 1.5}));
  EXPECT_EQ(back.hist_point2, (std::vector<double>{1.6, 1.7, 1.8}));
  EXPECT_EQ(back.solver_again, (std::vector<int>{3, 3}));
  EXPECT_EQ(back.boundary_volumes, (std::vector<double>{-30.0, 45.0}));
  // the monitor line whole: its count, flag, faces padded to 2214 places, then its sums
  zan::URecord& lines = back.lines;
  lines.pos = sol::line_record_bytes;
  EXPECT_EQ(zan::take_i32(lines), 3);
  EXPECT_EQ(zan::take_i32(lines), 0);
  std::vector<int> faces(sol::max_monitor_line_faces);
  zan::take_i32s(lines, faces);
  EXPECT_EQ(std::vector<int>(faces.begin(), faces.begin() + 4), (std::vector<int>{-2, 7, -99999999, 0}));
  EXPECT_EQ(faces.back(), 0);
  EXPECT_EQ(zan::take_f64(lines), 0.4);
  EXPECT_EQ(zan::take_f64(lines), 12.5);
  // the inlet record: six integers, then the discharge of the step first among ten reals
  EXPECT_EQ(zan::take_i32(back.inlets), 1);
  back.inlets.pos = 24;
  EXPECT_EQ(zan::take_f64(back.inlets), 2.5);
  back.inlets.pos = 96;
  EXPECT_EQ(zan::take_f64(back.inlets), -1.0);
  EXPECT_TRUE(back.water_quality);
  EXPECT_EQ(back.mod_WQ, 1);
  EXPECT_EQ(back.WQ_TIME_NEXT, 7200.0);
  EXPECT_TRUE(std::filesystem::exists("case_TSO.dat"));
}

// A steady file is always <case>_RST.dat, rewritten at every write, with no index line; its
// water-quality switch record says that no water-quality record follows.
TEST_F(RestartTest, SteadyFileRewrittenInPlace) {
  run.ITRANS = 0;
  load_case();
  monitortest::select_outputs({1, 2, 3}, false);
  at_step(1, 0.0);
  sol::rwtape(3, 1);
  run.ITIME = 1;
  set(sol::pool.rs.WD, {0.7, 0.7, 0.7});
  sol::rwtape(3, 1);
  read("case_RST.dat");
  EXPECT_FALSE(back.water_quality);
  EXPECT_TRUE(back.hist_time.empty());
  EXPECT_FALSE(std::filesystem::exists("case_TSO.dat"));
  EXPECT_FALSE(std::filesystem::exists("case_RST1.dat"));
}

// A temperature run carries the water temperature and, after the temperature switch, the
// temperatures of the two bed layers.
TEST_F(RestartTest, TemperatureRunWithItsBedLayers) {
  run.MOD_TEMPERATURE = 2;
  load_case();
  set(sol::pool.rs.TT, {14.0, 15.0, 16.0});
  case_data.temperature.bed_temp_top = {12.0, 12.5, 13.0};
  case_data.temperature.bed_temp_deep = {10.0, 10.5, 11.0};
  run.ITAPE_int[0] = 1;
  sol::rwtape(2, 1);
  read("case_RST1.dat");
  EXPECT_EQ(back.TT, (std::vector<double>{14.0, 15.0, 16.0}));
  EXPECT_EQ(back.bed_temp_top, (std::vector<double>{12.0, 12.5, 13.0}));
  EXPECT_EQ(back.bed_temp_deep, (std::vector<double>{10.0, 10.5, 11.0}));
  EXPECT_EQ(back.MOD_SOLVER, 3);
}

// An overland run writes no records of the full 2-D solver, yet records 44 and 69 hold its
// solver mode, and its rain fields follow.
TEST_F(RestartTest, OverlandRunSkipsTheFullSolverRecords) {
  run.MOD_RAIN = 1;
  case_data.casename = "case";
  load_strip(3, -1.0, 0.0, 1);
  run.ITAPE_int[0] = 1;
  sol::rwtape(2, 1);
  read("case_RST1.dat");
  EXPECT_EQ(back.MOD_SOLVER, 1);
  EXPECT_EQ(back.solver_again, (std::vector<int>{1, 1}));
}

// Watershed erosion: after record 72 the land's suspended, eroded and deposited sediment
// (cells fastest), the sediment that has left through the outlet by class and, with a
// channel model, the channel cells' concentrations.
TEST_F(RestartTest, WatershedErosionRecords) {
  run.MOD_RAIN = 1;
  case_data.casename = "case";
  load_strip(3, -1.0, 0.0, 1);
  run.MOD_EROSION = 20;
  sol::SedimentData& s = sol::sed;
  s.ncell = run.NCELL;
  s.sed_nfract = 2;
  double v = 0.0;
  for (std::vector<double>* a : {&s.sed_conc, &s.sed_ero, &s.sed_dep}) {
    a->assign(static_cast<std::size_t>(2 * run.NCELL), 0.0);
    for (double& x : *a) x = (v += 1.0);
  }
  sol::channel_network.watershed_exit.vs_out[0] = 0.5;
  sol::channel_network.watershed_exit.vs_out[1] = 0.25;
  run.ITAPE_int[0] = 1;
  sol::rwtape(2, 1);
  read("case_RST1.dat");
  EXPECT_EQ(back.sed_conc, s.sed_conc);
  EXPECT_EQ(back.sed_ero, s.sed_ero);
  EXPECT_EQ(back.sed_dep, s.sed_dep);
  EXPECT_EQ(back.vs_out, (std::vector<double>{0.5, 0.25}));
  EXPECT_TRUE(back.chan_sed_conc.empty());
}

// Whole names from the index; an index above 99999 gets its line in the index file and a
// warning on the screen and in the run summary, but no file.
TEST_F(RestartTest, NamesByIndexAndTheIndexLimit) {
  load_case();
  open_summary();
  for (const int itape : {9, 10, 99999}) {
    run.ITAPE_int[0] = itape;
    sol::rwtape(2, 1);
  }
  for (const char* name : {"case_RST9.dat", "case_RST10.dat", "case_RST99999.dat"})
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  run.ITAPE_int[0] = 100000;
  screen.str("");
  sol::rwtape(2, 1);
  EXPECT_FALSE(std::filesystem::exists("case_RST100000.dat"));
  const std::string warning =
      "\n*** Warning:\n    Maximum number of unsteady tape dump is 99999\n"
      "    restart tape beyond 99999 is not saved!\n    Current missed tape is:100000\n";
  EXPECT_EQ(screen.str(), warning);
  EXPECT_NE(summary().find(warning), std::string::npos);
  const std::string index = soltest::read_file(dir / "case_TSO.dat");
  EXPECT_NE(index.find("     i_Index  ITIME  TIME(hour) = 100000         0      0.00\n"), std::string::npos);
  EXPECT_EQ(sol::restart_file_name(0), "case_RST.dat");
}

// Index 1 starts the index file, a later index appends, and a later index that finds no file
// starts a new one; with skipped steps the line carries the actual time too.
TEST_F(RestartTest, IndexFile) {
  load_case();
  const std::string header =
      "\n *********************************************************************\n"
      " * Time Series Output Correspondence between index i and Actual time *\n"
      " *   _RSTi.dat _ZANi.dat etc: i refers to time as shown below        *\n"
      " *********************************************************************\n\n";
  soltest::write_file(dir / "case_TSO.dat", "an earlier run\n");
  run.ITAPE_int[0] = 1;
  at_step(10, 1800.0);
  sol::write_restart_index();
  run.ITAPE_int[0] = 2;
  at_step(20, 3600.0);
  sol::write_restart_index();
  EXPECT_EQ(soltest::read_file(dir / "case_TSO.dat"),
            header +
                "     i_Index  ITIME  TIME(hour) =     1        10      0.50\n"
                "     i_Index  ITIME  TIME(hour) =     2        20      1.00\n");
  std::filesystem::remove(dir / "case_TSO.dat");
  run.ITAPE_int[0] = 5;
  run.Q_MIN_SKIP = 0.1;
  at_step(50, 9000.0);
  run.TIME_Actual = 7200.0;
  sol::write_restart_index();
  EXPECT_EQ(soltest::read_file(dir / "case_TSO.dat"),
            header + "     i_Index  ITIME  TIME(hr) TIME_Actual(hr) =     5        50      2.50      2.00\n");
}

// States whose records this program does not hold end the run before a file is made.
TEST_F(RestartTest, RefusedStates) {
  struct Case {
    const char* what;
    void (*arrange)();
    int IOP;
    std::string message;
  };
  const std::vector<Case> cases{
      {"water quality off", [] { run.USER[14] = 1; }, 3, "Stopped in rwtape WQ"},
      {"unknown operation", [] {}, 4, "Stopped in rwtape IOP"},
  };
  for (const Case& c : cases) {
    SetUp();
    load_case();
    c.arrange();
    EXPECT_FALSE(runs([&] { sol::rwtape(c.IOP, 1); })) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_FALSE(std::filesystem::exists("case_RST.dat")) << c.what;
    EXPECT_FALSE(std::filesystem::exists("case_TSO.dat")) << c.what;
  }
}

}  // namespace
