// Restart files read back: the hot start restores what the writer wrote (fields, the water
// and bed temperatures, history, line sums, boundary volumes, inlets, user times, tape
// volumes, coupling clock); every count the run must share and every record length is
// checked, naming the record; a file of another mesh, a missing file, another solver mode.
// The initial condition (overland file, cut-away fill, bed warning), ZEROing on a fixture
// file, and the water-quality coupling files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/unformatted.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/restart/bstem_bank_state.hpp"
#include "solver/restart/cell_bank_state.hpp"
#include "solver/restart/restart_table.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/restart/rwtape_read.hpp"
#include "solver/results/sediment_budget.hpp"
#include "tests/solver/results/monitor_fixture.hpp"

namespace {

using monitortest::MonitorTest;
using sol::case_data;
using sol::monitor;
using sol::pool;
using sol::run;

struct ReadTest : MonitorTest {
  void SetUp() override {
    MonitorTest::SetUp();
    sol::restart_read = {};
    sol::wq_coupling = {};
  }

  // The strip with two monitor points and their history, an exit line and a monitor line
  // with its sums, two boundaries on rating curves, an inlet, two user times and the
  // water-quality coupling, at step 10, 1 h.
  void load_full_state() {
    run.Nbound = 2;
    load_case();
    monitortest::select_outputs({1, 2, 3, 4}, false);
    points_in({1, 2});
    monitor.monitor_hist_count = 3;
    monitor.monitor_hist_time = {0.5, 1.0, 1.5};
    monitor.monitor_hist_value = {std::vector<double>{1.5, 1.5, 1.5}, std::vector<double>{1.6, 1.7, 1.8}};
    lines_of({line(1, {4, 5}), line(0, {-2, 7})});
    monitor.line_sums.assign(2, {});
    monitor.line_sums[1].line_volume = 12.5;
    case_data.bd_budget = {{0.1, -30.0}, {0.2, 45.0}};
    set(pool.rs.Q_TDBC, {3.25, 4.5});
    run.N_inletQ = 1;
    case_data.inlet_q.assign(1, {});
    case_data.inlet_q[0].Q_NOW = 2.5;
    run.prt.user_for_print = 2;
    case_data.user_times = {3600.0, 7200.0};
    case_data.user_done = {1, 0};
    case_data.mod_WQ = 1;
    case_data.wq_time_duration = 1.0;
    run.wq_next_time = 7200.0;
    run.ITAPE_real[sol::tape_in_volume] = 500.0;
    run.ITAPE_real[sol::tape_out_volume] = 400.0;
    // four steps that did not converge, the worst step 7 at 0.7 h
    run.ITAPE_int[sol::tape_unconverged] = 4;
    run.ITAPE_int[sol::tape_worst_step] = 7;
    run.ITAPE_real[sol::tape_worst_time] = 2520.0;
    run.ITAPE_real[sol::tape_worst_res + 1] = 0.6;
    run.vol_init = 12.0;
    at_step(10, 3600.0);
    run.DT = 2.0;
  }

  // Writes case_RST<itape>.dat of the state.
  static void write(int itape) {
    run.ITAPE_int[0] = itape;
    sol::rwtape(2, 1);
  }

  // What a continued run holds before its reading: the case values, not the file's.
  static void forget_state() {
    set(pool.rs.WSE, {0.0, 0.0, 0.0});
    set(pool.rs.U, {0.0, 0.0, 0.0});
    set(pool.rs.Q_TDBC, {0.0, 0.0});
    monitor.monitor_hist_count = 0;
    monitor.line_sums.assign(2, {});
    case_data.bd_budget[0].VOL = case_data.bd_budget[1].VOL = 0.0;
    case_data.inlet_q[0].Q_NOW = 0.0;
    case_data.user_done = {0, 0};
    run.wq_next_time = 0.0;
    run.ITAPE_int = {};
    run.ITAPE_real = {};
    run.vol_init = 0.0;
    at_step(0, 0.0);
  }

  bool hot_start(int irest) {
    run.IREST = irest;
    return runs([] {
      sol::rwtape(1, 1);
      sol::rwtape(1, 2);
    });
  }

  // Replaces the 4-byte integer at byte `at` of file `name`.
  static void patch_int(const std::string& name, std::streamoff at, int value) {
    std::fstream f(name, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    f.write(reinterpret_cast<const char*>(b), 4);
  }
};

TEST_F(ReadTest, HotStartRestoresTheState) {
  load_full_state();
  open_summary();
  set(pool.rs.U, {0.3, 0.6, 0.1});
  write(3);
  forget_state();
  run.DT = run.DTNEW = 5.0;  // the case file's step: the file's run had changed it to 2 s
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(run.ITIME, 10);
  EXPECT_EQ(run.TIME, 3600.0);
  EXPECT_EQ(run.DT, 2.0);
  EXPECT_EQ(run.DTNEW, 2.0);
  EXPECT_EQ(sol::restart_read.itime_restart, 10);
  EXPECT_EQ(run.ITAPE_int[0], 3);  // the next output is index 4
  EXPECT_EQ(run.ITAPE_real[sol::tape_in_volume], 500.0);
  EXPECT_EQ(run.ITAPE_real[sol::tape_out_volume], 400.0);
  EXPECT_EQ(run.ITAPE_int[sol::tape_unconverged], 4);  // the steps that did not converge go on counting
  EXPECT_EQ(run.ITAPE_int[sol::tape_worst_step], 7);
  EXPECT_EQ(run.ITAPE_real[sol::tape_worst_time], 2520.0);
  EXPECT_EQ(run.ITAPE_real[sol::tape_worst_res + 1], 0.6);
  EXPECT_EQ(run.vol_init, 12.0);
  EXPECT_EQ(reals(pool.rs.WSE), (std::vector<double>{1.5, 1.7, 0.5005}));
  EXPECT_EQ(reals(pool.rs.U), (std::vector<double>{0.3, 0.6, 0.1}));
  EXPECT_EQ(reals(pool.rs.Q_TDBC), (std::vector<double>{3.25, 4.5}));
  EXPECT_EQ(monitor.monitor_hist_count, 3);
  EXPECT_EQ(monitor.monitor_hist_value[1][2], 1.8);
  EXPECT_EQ(monitor.line_sums[1].line_volume, 12.5);
  EXPECT_EQ(case_data.monitor_line[1].Face_ID, (std::vector<int>{-2, 7}));
  EXPECT_EQ(case_data.bd_budget[1].VOL, 45.0);
  EXPECT_EQ(case_data.inlet_q[0].Q_NOW, 2.5);
  EXPECT_EQ(case_data.user_done, (std::vector<int>{1, 0}));
  EXPECT_EQ(run.wq_next_time, 7200.0);  // so the coupling files already written stay
  EXPECT_NE(summary().find(" ==> Start Reading Restart File"), std::string::npos);
  EXPECT_TRUE(shown("     Time(Hours) of the _RSTi File:    1.000E+00"));
}

// A full 2-D run with rain keeps the rain depths and the interception stores of its cells
// (record 4 says they follow record 69), and a hot start takes them back. A file of an
// earlier version, with neither the mark nor the records, is read whole and the run keeps its
// own values; a continued run without rain passes them by.
TEST_F(ReadTest, FullSolverRunKeepsItsInterceptionStores) {
  run.MOD_RAIN = 1;
  load_full_state();
  const std::vector<double> total{0.004, 0.005, 0.006}, store{0.003, 0.0, 0.001}, own{0.008, 0.008, 0.008};
  set(pool.rs.CELL_TOTRAIN_DEP, total);
  set(pool.rs.CELL_INTERCEPT, store);
  write(3);
  const std::string file = soltest::read_file(dir / "case_RST3.dat");
  const auto forget_rain = [&] {
    forget_state();
    set(pool.rs.CELL_TOTRAIN_DEP, {0.0, 0.0, 0.0});
    set(pool.rs.CELL_INTERCEPT, own);
  };
  forget_rain();
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(reals(pool.rs.CELL_TOTRAIN_DEP), total);
  EXPECT_EQ(reals(pool.rs.CELL_INTERCEPT), store);
  EXPECT_EQ(run.ITAPE_int[sol::tape_rain_records], 1);

  // the earlier version: element 17 of record 4 is 0 and no rain records follow record 69
  std::string earlier;
  std::size_t at = 0;
  int record = 0, drop = 0;
  while (at < file.size()) {
    std::size_t n = 0;
    for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<unsigned char>(file[at + static_cast<std::size_t>(k)]);
    std::string whole = file.substr(at, n + 8);
    at += n + 8;
    ++record;
    if (record == 4) whole.replace(4 + 4 * sol::tape_rain_records, 4, std::string(4, '\0'));
    if (drop > 0) {
      --drop;
      continue;
    }
    // record 69: MOD_SOLVER 3, MOD_STORAGE 0, MOD_RAIN 1
    if (n == 12 && whole.substr(4, 12) == std::string("\3\0\0\0\0\0\0\0\1\0\0\0", 12)) drop = 3;
    earlier += whole;
  }
  ASSERT_EQ(earlier.size(), file.size() - 3 * (8 + 8 * 3));
  soltest::write_file(dir / "case_RST3.dat", earlier);
  forget_rain();
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(reals(pool.rs.CELL_INTERCEPT), own);
  EXPECT_EQ(reals(pool.rs.CELL_TOTRAIN_DEP), (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(case_data.inlet_q[0].Q_NOW, 2.5);  // the records after them read in their places

  soltest::write_file(dir / "case_RST3.dat", file);
  forget_rain();
  run.MOD_RAIN = 0;
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(reals(pool.rs.CELL_INTERCEPT), own);
  EXPECT_EQ(case_data.user_done, (std::vector<int>{1, 0}));
}

// Watershed erosion with a channel network goes on from the file's land sediment, the
// outlet's sediment volumes and the channel cells' concentrations.
TEST_F(ReadTest, HotStartRestoresTheWatershedSediment) {
  run.MOD_EROSION = 20;
  run.MOD_CHAN = 1;
  run.MOD_COUP = 1;
  load_full_state();
  open_summary();
  run.CHAN_NNODET = 2;
  sol::SedimentData& s = sol::sed;
  s.ncell = run.NCELL;
  s.sed_nfract = 2;
  double v = 0.125;
  for (std::vector<double>* a : {&s.sed_conc, &s.sed_ero, &s.sed_dep}) a->assign(static_cast<std::size_t>(2 * run.NCELL), 0.0);
  s.chan_sed_conc.assign(4, 0.0);
  for (std::vector<double>* a : {&s.sed_conc, &s.sed_ero, &s.sed_dep, &s.chan_sed_conc})
    for (double& x : *a) x = (v += 0.25);
  sol::WatershedExit& e = sol::channel_network.watershed_exit;
  e.vs_out[0] = 3.5;
  e.vs_out[1] = 4.5;
  write(3);
  const sol::SedimentData kept = s;
  forget_state();
  for (std::vector<double>* a : {&s.sed_conc, &s.sed_ero, &s.sed_dep, &s.chan_sed_conc}) std::fill(a->begin(), a->end(), 0.0);
  e.vs_out.fill(0.0);
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(s.sed_conc, kept.sed_conc);
  EXPECT_EQ(s.sed_ero, kept.sed_ero);
  EXPECT_EQ(s.sed_dep, kept.sed_dep);
  EXPECT_EQ(s.chan_sed_conc, kept.chan_sed_conc);
  EXPECT_EQ(e.vs_out[0], 3.5);
  EXPECT_EQ(e.vs_out[1], 4.5);
}

// A run of channel model 2 keeps the total area and discharge of its network's sections
// after the outlet record (record 4 counts them), and a hot start takes them back for the
// network's first step. A file of an earlier version, with neither the count nor the record,
// is read whole and leaves the sections to start at rest; so does a file written before the
// network's first step; a run continued with another channel model passes them by.
TEST_F(ReadTest, NetworkSectionsGoOnFromTheFile) {
  run.MOD_CHAN = 2;
  run.MOD_COUP = 1;
  load_full_state();
  sol::NetworkSections& n = sol::channel_network.network_sections;
  const std::vector<double> at{0.75, 0.5, 1e-7}, q{1.25, 0.625, 0.0};
  n.at = at;
  n.q = q;
  write(3);
  const std::string file = soltest::read_file(dir / "case_RST3.dat");
  forget_state();
  n = {};
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(n.at, at);
  EXPECT_EQ(n.q, q);
  EXPECT_EQ(run.ITAPE_int[sol::tape_network_sections], 3);
  EXPECT_EQ(case_data.inlet_q[0].Q_NOW, 2.5);

  // the earlier version: element 16 of record 4 is 0 and no record follows the outlet's
  std::string record_68b(4, '\0');
  record_68b[0] = 48;
  for (const std::vector<double>* values : {&at, &q})
    for (double x : *values) record_68b += std::string(reinterpret_cast<const char*>(&x), 8);
  record_68b += record_68b.substr(0, 4);
  std::string earlier;
  std::size_t from = 0;
  int record = 0;
  while (from < file.size()) {
    std::size_t bytes = 0;
    for (int k = 3; k >= 0; --k) bytes = bytes << 8 | static_cast<unsigned char>(file[from + static_cast<std::size_t>(k)]);
    std::string whole = file.substr(from, bytes + 8);
    from += bytes + 8;
    ++record;
    if (record == 4) whole.replace(4 + 4 * sol::tape_network_sections, 4, std::string(4, '\0'));
    if (whole != record_68b) earlier += whole;
  }
  ASSERT_EQ(earlier.size(), file.size() - record_68b.size());
  soltest::write_file(dir / "case_RST3.dat", earlier);
  forget_state();
  n = {};
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_TRUE(n.at.empty());
  EXPECT_TRUE(n.q.empty());
  EXPECT_EQ(case_data.inlet_q[0].Q_NOW, 2.5);  // the records after it read in their places

  // before the network's first step the run writes the earlier layout
  load_full_state();
  write(3);
  EXPECT_TRUE(soltest::read_file(dir / "case_RST3.dat") == earlier);

  soltest::write_file(dir / "case_RST3.dat", file);
  forget_state();
  run.MOD_CHAN = 1;
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_TRUE(n.at.empty());
  EXPECT_EQ(case_data.user_done, (std::vector<int>{1, 0}));
}

// A temperature run goes on from the file's water temperature and both bed layers.
TEST_F(ReadTest, HotStartRestoresTheWaterTemperature) {
  run.MOD_TEMPERATURE = 2;
  load_full_state();
  open_summary();
  set(pool.rs.TT, {14.0, 15.0, 16.0});
  case_data.temperature.bed_temp_top = {12.0, 12.5, 13.0};
  case_data.temperature.bed_temp_deep = {10.0, 10.5, 11.0};
  write(3);
  forget_state();
  set(pool.rs.TT, {0.0, 0.0, 0.0});
  case_data.temperature.bed_temp_top = case_data.temperature.bed_temp_deep = {0.0, 0.0, 0.0};
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(reals(pool.rs.TT), (std::vector<double>{14.0, 15.0, 16.0}));
  EXPECT_EQ(case_data.temperature.bed_temp_top, (std::vector<double>{12.0, 12.5, 13.0}));
  EXPECT_EQ(case_data.temperature.bed_temp_deep, (std::vector<double>{10.0, 10.5, 11.0}));
}

// A gate's acting flag, Qmax, WSE_open and Qmax table go on from the file, in a record of
// 5616 bytes; a file of another gate line stops.
TEST_F(ReadTest, InternalGatesGoOnFromTheFile) {
  load_full_state();
  open_summary();
  write(1);
  const auto without = std::filesystem::file_size("case_RST1.dat");
  sol::ZtbData g;
  g.NP = 3;
  g.TYPE = 1;
  g.Node_List = {1, 2, 3};
  g.state = 4;
  g.Qmax = 2.5;
  g.WSE = 10.25;
  g.filename = "qmax.dat";
  g.table_np = 2;
  g.table_x[1] = 3600.0;
  g.table_y[0] = 0.5;
  g.table_y[1] = 1.5;
  run.NZTB = 1;
  case_data.ztb_data = {g};
  write(2);
  EXPECT_EQ(std::filesystem::file_size("case_RST2.dat"), without + 5616 + 8);
  for (const bool other_line : {false, true}) {
    SCOPED_TRACE(other_line ? "another line" : "the same line");
    forget_state();
    sol::ZtbData& h = case_data.ztb_data[0];
    h.state = 0;
    h.Qmax = -999.0;
    h.WSE = -100000.0;
    h.table_np = 0;
    h.table_x = {};
    h.table_y = {};
    if (other_line) h.Node_List = {1, 2, 4};
    if (other_line) {
      EXPECT_FALSE(hot_start(2));
      EXPECT_EQ(stop_message, "Stopped in rwtape ZTB");
      continue;
    }
    ASSERT_TRUE(hot_start(2)) << stop_message;
    EXPECT_EQ(h.state, 4);
    EXPECT_EQ(h.Qmax, 2.5);
    EXPECT_EQ(h.WSE, 10.25);
    EXPECT_EQ(h.table_np, 2);
    EXPECT_EQ(h.table_x[1], 3600.0);
    EXPECT_EQ(h.table_y[0], 0.5);
    EXPECT_EQ(h.table_y[1], 1.5);
  }
}

// The internal records' discharges and the lag histories come back, so that a lag goes on.
TEST_F(ReadTest, HotStartKeepsInternalDischargesAndLagHistories) {
  load_full_state();
  run.N_INTERNAL = 2;
  sol::structures.link_data.assign(2, {});
  sol::structures.link_data[0].Q = 1.5;
  sol::structures.link_data[1].Q = -1.25;
  sol::structures.structure_internal_n_qfile = 1;
  sol::structures.lag_history = {{3, {10.0, 20.0, 30.0}, {1.0, 2.0, 3.0}}};
  write(2);
  forget_state();
  sol::structures.link_data[0].Q = sol::structures.link_data[1].Q = 0.0;
  sol::structures.structure_internal_n_qfile = 0;
  sol::structures.lag_history.clear();
  ASSERT_TRUE(hot_start(2)) << stop_message;
  EXPECT_EQ(sol::structures.link_data[0].Q, 1.5);
  EXPECT_EQ(sol::structures.link_data[1].Q, -1.25);
  ASSERT_EQ(sol::structures.structure_internal_n_qfile, 1);
  ASSERT_EQ(sol::structures.lag_history.size(), 1u);
  const sol::LagHistory& h = sol::structures.lag_history[0];
  EXPECT_EQ(h.count, 3);
  EXPECT_EQ(std::vector<double>(h.T.begin(), h.T.begin() + 3), (std::vector<double>{10.0, 20.0, 30.0}));
  EXPECT_EQ(std::vector<double>(h.Qh.begin(), h.Qh.begin() + 3), (std::vector<double>{1.0, 2.0, 3.0}));
  EXPECT_EQ(case_data.bd_budget[1].VOL, 45.0);  // the records after them read in their places
  EXPECT_EQ(run.wq_next_time, 7200.0);
}

// Each count the continued run must share, and a damaged length, stop naming the record and
// both values; the checks of the layout keep their own messages.
TEST_F(ReadTest, MismatchesStopNamingTheRecord) {
  struct Case {
    const char* what;
    void (*change)();
    std::string message;
    long code;
  };
  const std::vector<Case> cases{
      {"line count",
       [] {
         run.nline = 1;
         case_data.monitor_line.resize(1);
       },
       "Stopped in rwtape: record 52 (nline) of the restart file holds nline = 2, the run has 1", 2},
      {"inlet count",
       [] {
         run.N_inletQ = 2;
         case_data.inlet_q.resize(2);
       },
       "Stopped in rwtape: record 78 (N_inletQ) of the restart file holds N_inletQ = 1, the run has 2", 1},
      {"boundary ids", [] { run.Nbound = 3; }, "Stopped in rwtape nbound", 2},
      {"boundary table", [] { run.NRBD = 8; }, "Stopped in rwtape NBDF NIBD NRBD", 1},
      {"user times", [] { run.prt.user_for_print = 1; }, "User Times for Printout cannot be changed for HotStart run",
       2},
      {"solver mode", [] { run.MOD_SOLVER = 2; },
       "Stopped in rwtape: the restart file is of MOD_SOLVER = 3, the run of MOD_SOLVER = 2", 1},
      {"coupling", [] { case_data.mod_WQ = 2; }, "Stopped in rwtape WQ#1", 1},
      {"sediment model", [] { run.MOD_EROSION = 1; },
       "Mismatch of Sediment Model bwteen inputfile and RST file MOD_EROSION", 0},
      {"history length", [] { patch_int("case_RST1.dat", 396, 4); },
       "Stopped in rwtape: record 7 (monitor_hist_time) of the restart file holds 24 bytes where its counts make 32",
       7},
      // records 1 to 10 of the strip take 528 bytes
      {"cut file", [] { std::filesystem::resize_file("case_RST1.dat", 528); },
       "Stopped in rwtape: the restart file case_RST1.dat ends before record 11 (LCLVT2)", 11},
  };
  for (const Case& c : cases) {
    SetUp();
    load_full_state();
    write(1);
    c.change();
    EXPECT_FALSE(hot_start(1)) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
}

// The stored discharges of the culverts (record 57) and gates (record 59) come back on a hot
// start, in record order; another number of either kind stops the run.
TEST_F(ReadTest, StructureDischargesComeBack) {
  const auto structures_of = [](int culverts, int gates) {
    run.N_CULV = culverts;
    run.N_GATE = gates;
    sol::structures.culv_data.assign(static_cast<std::size_t>(culverts), {});
    sol::structures.gate_data.assign(static_cast<std::size_t>(gates), {});
  };
  load_full_state();
  structures_of(2, 1);
  sol::structures.culv_data[0].faces.Q_Structure = 1.25;
  sol::structures.culv_data[1].faces.Q_Structure = 2.5;
  sol::structures.gate_data[0].faces.Q_Structure = 7.75;
  write(2);
  forget_state();
  structures_of(2, 1);
  ASSERT_TRUE(hot_start(2)) << stop_message;
  EXPECT_EQ(sol::structures.culv_data[0].faces.Q_Structure, 1.25);
  EXPECT_EQ(sol::structures.culv_data[1].faces.Q_Structure, 2.5);
  EXPECT_EQ(sol::structures.gate_data[0].faces.Q_Structure, 7.75);

  for (const auto& [culverts, gates] : {std::pair{1, 1}, std::pair{2, 0}}) {
    SetUp();
    load_full_state();
    structures_of(2, 1);
    write(2);
    structures_of(culverts, gates);
    EXPECT_FALSE(hot_start(2));
    EXPECT_EQ(stop_message, "Stopped in rwtape In-Stream Structure");
  }
}

// Record 58: each crossing's discharge and the two levels of its last step come back; a case
// with another number of crossings stops.
TEST_F(ReadTest, CrossingsKeepTheirDischargeAndLevels) {
  const auto crossings = [](std::vector<std::array<double, 3>> v) {
    run.N_HY8 = static_cast<int>(v.size());
    sol::structures.hy8_data.assign(v.size(), {});
    for (std::size_t k = 0; k < v.size(); ++k) {
      sol::structures.hy8_data[k].faces.Q_Structure = v[k][0];
      sol::structures.hy8_data[k].H_up_previous = v[k][1];
      sol::structures.hy8_data[k].H_dn_previous = v[k][2];
    }
  };
  load_full_state();
  crossings({{2.5, 101.25, 100.5}, {0.0, -99999.0, 99.75}});
  write(2);
  forget_state();
  crossings({{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}});
  ASSERT_TRUE(hot_start(2)) << stop_message;
  const auto& h = sol::structures.hy8_data;
  EXPECT_EQ(h[0].faces.Q_Structure, 2.5);
  EXPECT_EQ(h[0].H_up_previous, 101.25);
  EXPECT_EQ(h[0].H_dn_previous, 100.5);
  EXPECT_EQ(h[1].faces.Q_Structure, 0.0);
  EXPECT_EQ(h[1].H_up_previous, -99999.0);
  EXPECT_EQ(h[1].H_dn_previous, 99.75);

  SetUp();
  load_full_state();
  crossings({{2.5, 101.25, 100.5}});
  write(2);
  crossings({{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}});
  EXPECT_FALSE(hot_start(2));
  EXPECT_EQ(stop_message, "Stopped in rwtape In-Stream Structure");
  EXPECT_EQ(stop_code, 1);
}

TEST_F(ReadTest, MeshMismatchAndMissingFile) {
  load_full_state();
  open_summary();
  write(1);
  ++run.NCLFC;
  EXPECT_FALSE(hot_start(1));
  EXPECT_TRUE(shown("*  NcellT NvertT NfaceT Nclfc Nclvt in RST file are:\n"
                    "                3        8       10       12       12\n"
                    "*  But in input file, they are:\n"
                    "                3        8       10       13       12\n"))
      << screen.str();
  EXPECT_TRUE(shown("*** Mesh topology has to be the same for irest>=1, init_method=3, or ZEROing"));
  EXPECT_NE(summary().find("*** Mesh topology has to be the same for irest>=1 or init_method=3"), std::string::npos);
  screen.str("");
  EXPECT_FALSE(hot_start(7));
  EXPECT_TRUE(shown("\n *** ERROR: RESTART file does not exist! Use irest=i if _RSTi.dat is used. Name: case_RST7.dat"));
}

// ---- initial condition ----

struct InitialConditionTest : ReadTest {
  // The strip's restart file with the cells of `active` (1 or 0) active, read as the initial
  // condition of a run where every cell is active; true when it ends without a stop.
  bool initial_condition(const std::vector<int>& active) {
    load_full_state();
    const sol::OneBased<int> cell_type = sol::int_view(pool.is.cell_type);
    for (int c = 1; c <= 3; ++c) cell_type(c) = active[sol::entry_of(c)];
    set(pool.rs.WSE, {1.5, 1.7, 1.9});
    write(1);
    for (int c = 1; c <= 3; ++c) cell_type(c) = 1;
    set(pool.rs.WSE, {0.0, 0.0, 0.0});
    run.ITAPE_int = {};
    return read_initial_condition();
  }
  bool read_initial_condition() {
    for (int& z : sol::islice(pool.is.cell_init)) z = 1;
    case_data.init_zone.assign(1, {});
    case_data.init_zone[0].WSE = -0.25;  // a depth of 0.25 m
    case_data.ic_restart_file = "case_RST1.dat";
    run.init_method = 3;
    return runs([] {
      sol::rwtape(1, 3);
      sol::rwtape(1, 4);
    });
  }
};

TEST_F(InitialConditionTest, CutAwayCellsFilledPassByPass) {
  struct Case {
    std::vector<int> active;
    std::vector<double> WSE;
    const char* line;
  };
  const std::vector<Case> cases{
      {{1, 1, 1}, {1.5, 1.7, 1.9}, nullptr},
      {{1, 0, 0}, {1.5, 1.5, 1.5}, " *** Number of iterations in rwtape for Cut-Away WSE initilization =   1"},
      // cell 1 comes first in the list but waits for cell 2, filled later in the first pass
      {{0, 0, 1}, {1.9, 1.9, 1.9}, " *** Number of iterations in rwtape for Cut-Away WSE initilization =   2"},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(initial_condition(c.active)) << stop_message;
    EXPECT_EQ(reals(pool.rs.WSE), c.WSE);
    if (c.line)
      EXPECT_TRUE(shown(c.line)) << screen.str();
    else
      EXPECT_FALSE(shown("Cut-Away")) << screen.str();
  }
  EXPECT_EQ(run.ITIME, 0);
  EXPECT_EQ(run.ITAPE_int[0], 0);  // the new run numbers its outputs from 1
}

TEST_F(InitialConditionTest, UnfillableRegionStops) {
  EXPECT_FALSE(initial_condition({0, 0, 0}));
  EXPECT_EQ(stop_message,
            "Stopped in rwtape Cut-Away: 3 cut-away cells have no neighbour chain to a cell active in the restart file");
}

// An overland file holds depths: the full 2-D run adds the bed. A bed that differs from the
// run's is warned of and the run keeps its own.
TEST_F(InitialConditionTest, OverlandFileAndBedWarning) {
  case_data.casename = "case";
  load_strip(3, -1.0, 0.0, 1);
  set(pool.rs.WD, {0.2, 0.3, 0.0});
  const sol::OneBased<double> elev = sol::real_view(pool.rs.ELEV);
  for (int v = 1; v <= elev.size(); ++v) elev(v) = 0.5;
  run.ITAPE_int[0] = 1;
  sol::rwtape(2, 1);
  const std::string file = soltest::read_file(dir / "case_RST1.dat");
  SetUp();
  soltest::write_file(dir / "case_RST1.dat", file);
  load_case();  // full 2-D, beds 1.0 0.8 0.5, vertex beds 0
  ASSERT_TRUE(read_initial_condition()) << stop_message << screen.str();
  EXPECT_EQ(reals(pool.rs.WSE), (std::vector<double>{1.2, 1.1, 0.5}));
  EXPECT_TRUE(shown("*** Warning: Bed Elevation in the initial condition RST file is not"));
  EXPECT_TRUE(shown("    The largest difference is    5.000E-01"));
  EXPECT_EQ(sol::real_view(pool.rs.ELEV)(1), 0.0);
}

// ---- mobile bed ----

// A mobile-bed state on the strip: two layers and two classes, one sediment inlet, at
// sub-step 250 of a quasi-unsteady run; every value distinct.
struct MobileBedTest : ReadTest {
  void load_mobile_bed(int bank_mode = 1) {
    run.MOD_EROSION = 2;
    run.MOD_BANK_ERO = bank_mode;
    run.TIME_ORDER = 1;
    load_full_state();
    sol::nsed_allocate(run.NCELL, run.NFACE, run.NBDF, 2, 2, 1, 1, 0, 0, 0, 0);
    double v = 0.125;
    for (const std::span<double> a : std::initializer_list<std::span<double>>{
             sol::sed.P_bed, sol::sed.sed_conc, sol::sed.sed_load, sol::sed.bed_solid_fraction, sol::sed.lay_thick,
             sol::sed.thik_al, sol::sed.ero_dep, sol::sed.solid_fraction, sol::sed.qs_face})
      for (double& x : a) x = (v += 0.25);
    sol::sed.nlay = {2, -1, 1};
    sol::sed.consol_rate = 0.75;
    sol::sed.dt_sed = 900.0;
    sol::QsBcState& q = sol::sed.qs_bc_state[0];
    q.Q = 2.5;
    q.water_volume = 9000.0;
    q.rate[1] = 0.01;
    q.volume[49] = 36.0;
    run.sed_step_count = 250;
    run.quasi_uns_time_interval = 3600.0;
    run.event_start_time = 7200.0;
    set(pool.rs.CELL_ELEV, {0.9, 0.7, 0.4});
    set(pool.rs.ELEV_INI, std::vector<double>(static_cast<std::size_t>(run.NVERT), 1.25));
    sol::sed_budget = sol::SedBudget{};
    sol::sediment_budget_state(2, std::max(run.Nbound, 0), run.NFACE, run.NCELL,
                               [&v](auto& x) { x = static_cast<std::remove_reference_t<decltype(x)>>(v += 0.5); });
    sol::sed_budget.started_flag = 1;
  }
  // The budget's values in file order.
  static std::vector<double> budget_state() {
    std::vector<double> all;
    sol::sediment_budget_state(2, std::max(run.Nbound, 0), run.NFACE, run.NCELL,
                               [&all](auto& x) { all.push_back(static_cast<double>(x)); });
    return all;
  }
  // Every value the file carries, as the run holds it.
  static std::vector<double> bed_state() {
    const sol::SedimentData& s = sol::sed;
    std::vector<double> all = reals(pool.rs.CELL_ELEV);
    for (double x : reals(pool.rs.ELEV_INI)) all.push_back(x);
    for (const std::span<const double> a : std::initializer_list<std::span<const double>>{
             s.P_bed, s.sed_conc, s.sed_load, s.bed_solid_fraction, s.lay_thick, s.thik_al, s.ero_dep, s.solid_fraction,
             s.qs_face})
      all.insert(all.end(), a.begin(), a.end());
    for (int n : s.nlay) all.push_back(n);
    const sol::QsBcState& q = s.qs_bc_state[0];
    all.insert(all.end(), {s.consol_rate, s.dt_sed, q.Q, q.water_volume, run.event_start_time,
                           static_cast<double>(run.sed_step_count)});
    all.insert(all.end(), q.rate.begin(), q.rate.end());
    all.insert(all.end(), q.volume.begin(), q.volume.end());
    return all;
  }
  static void forget_bed() {
    sol::SedimentData& s = sol::sed;
    for (const std::span<double> a : std::initializer_list<std::span<double>>{
             s.P_bed, s.sed_conc, s.sed_load, s.bed_solid_fraction, s.lay_thick, s.thik_al, s.ero_dep, s.solid_fraction,
             s.qs_face})
      std::fill(a.begin(), a.end(), 0.0);
    std::fill(s.nlay.begin(), s.nlay.end(), 0);
    s.consol_rate = s.dt_sed = 0.0;
    s.qs_bc_state.assign(1, {});
    run.sed_step_count = -1;
    run.event_start_time = 0.0;
    set(pool.rs.CELL_ELEV, {0.0, 0.0, 0.0});
    for (double& z : sol::rslice(pool.rs.ELEV_INI)) z = 0.0;
    sol::sed_budget = sol::SedBudget{};
  }
};

TEST_F(MobileBedTest, HotStartRestoresTheBed) {
  load_mobile_bed();
  open_summary();
  write(3);
  const std::vector<double> written = bed_state(), budget = budget_state();
  forget_state();
  forget_bed();
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(bed_state(), written);
  EXPECT_EQ(budget_state(), budget);  // the sediment budget goes on from the file's
  EXPECT_EQ(sol::sed.sed_step_count_rst, 250);  // the sediment files append from here
}

// Files of earlier versions, whose mobile-bed records end without the solids that left
// through structures to the outer edge, without them and the sediment budget, or without
// these and the face coefficients of the last sediment step, are read whole; the run keeps
// its own coefficients, its budget starts again where the file has none, and what left
// through structures starts again from 0.
TEST_F(MobileBedTest, FileWithoutTheFaceCoefficientsIsRead) {
  for (const int lacking : {1, 2, 3}) {
    SCOPED_TRACE(lacking);
    SetUp();
    load_mobile_bed();
    sol::sediment_budget_size(2, std::max(run.Nbound, 0), run.NFACE, run.NCELL);
    sol::sed_budget.structure_out = {0.5, 0.25};
    write(3);
    const std::vector<double> written = bed_state(), coefficients = sol::sed.qs_face;
    const std::string file = soltest::read_file(dir / "case_RST3.dat");
    // the coefficients' record (NFACE x 2 classes), the budget's and the structures' (2
    // classes), each framed, before the turbidity switch (12 bytes)
    const std::size_t switch_at = file.size() - 12;
    const std::size_t structures = 8 + 8 * 2;
    const std::size_t budget =
        8 + 8 * static_cast<std::size_t>(sol::sediment_budget_count(2, std::max(run.Nbound, 0),
                                                                    run.NFACE));
    const std::size_t cut = structures + (lacking >= 2 ? budget : 0) +
                            (lacking == 3 ? 8 + 16 * static_cast<std::size_t>(run.NFACE) : 0);
    ASSERT_GT(switch_at, cut);
    soltest::write_file(dir / "case_RST3.dat", file.substr(0, switch_at - cut) + file.substr(switch_at));
    forget_state();
    forget_bed();
    const std::vector<double> own(coefficients.size(), -1.5);
    if (lacking == 3) sol::sed.qs_face = own;
    ASSERT_TRUE(hot_start(3)) << stop_message;
    EXPECT_EQ(sol::sed.qs_face, lacking == 3 ? own : coefficients);
    sol::sed.qs_face = coefficients;
    EXPECT_EQ(bed_state(), written);  // everything else from the file
    EXPECT_EQ(sol::sed_budget.started_flag, lacking >= 2 ? 0 : 1);
    for (const double v : sol::sed_budget.structure_out) EXPECT_EQ(v, 0.0);
  }
}

// The solids that left through structures to the outer edge go on from the file.
TEST_F(MobileBedTest, SedimentThroughStructuresGoesOn) {
  load_mobile_bed();
  sol::sediment_budget_size(2, std::max(run.Nbound, 0), run.NFACE, run.NCELL);
  sol::sed_budget.structure_out = {0.5, 0.25};
  write(3);
  forget_state();
  forget_bed();
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(sol::sed_budget.structure_out, (std::vector<double>{0.5, 0.25}));
}

// A turbidity current carries its total concentration; RI and its companions start again
// from 0, and the file must be of the same current.
TEST_F(MobileBedTest, TurbidityCurrentCarriesItsConcentration) {
  for (const int mode : {1, 2}) {
    SetUp();
    run.MOD_TURBIDITY = mode;
    load_mobile_bed();
    sol::sed.conc_tot = {0.01, 0.02, 0.04};
    write(3);
    forget_state();
    forget_bed();
    sol::sed.conc_tot.assign(3, 0.0);
    ASSERT_TRUE(hot_start(3)) << stop_message;
    EXPECT_EQ(sol::sed.conc_tot, (std::vector<double>{0.01, 0.02, 0.04})) << mode;
    write(4);
    forget_state();
    run.MOD_TURBIDITY = 3 - mode;
    EXPECT_FALSE(hot_start(4));
    EXPECT_EQ(stop_message, "Mismatch of MOD_Turbidity bwteen inputfile and RST file");
    EXPECT_EQ(stop_code, mode);
  }
}

// The linear-retreat banks carry the moving mesh's levels and their remesh clock: a
// continued run goes on from the file's reference positions and clock.
TEST_F(MobileBedTest, HotStartContinuesTheRemeshClock) {
  load_mobile_bed(2);  // the moving-mesh slices of the pools planned
  const sol::OneBased<double> XO = sol::real_view(pool.rs.XO), swept = sol::real_view(pool.rs.SWEPT_FLUX);
  ASSERT_NE(XO.first, sol::real_view(pool.rs.X).first);
  for (int v = 1; v <= XO.size(); ++v) XO(v) = 0.5 * v;
  for (int f = 1; f <= swept.size(); ++f) swept(f) = -0.25 * f;
  const std::vector<double> XO_written = reals(pool.rs.XO), swept_written = reals(pool.rs.SWEPT_FLUX);
  const std::size_t nvert = static_cast<std::size_t>(run.NVERT);
  sol::bank.remesh_ref_taken = 1;
  sol::bank.remesh_clock = 5400.0;
  sol::bank.x_ref.assign(nvert, 0.0);
  sol::bank.y_ref.assign(nvert, 0.0);
  for (std::size_t v = 0; v < nvert; ++v) {
    sol::bank.x_ref[v] = 10.0 + static_cast<double>(v);
    sol::bank.y_ref[v] = -2.0 * static_cast<double>(v);
  }
  const sol::BankData written = sol::bank;
  open_summary();
  write(3);
  forget_state();
  forget_bed();
  sol::bank.remesh_ref_taken = 0;
  sol::bank.remesh_clock = -1e10;
  std::fill(sol::bank.x_ref.begin(), sol::bank.x_ref.end(), 0.0);
  std::fill(sol::bank.y_ref.begin(), sol::bank.y_ref.end(), 0.0);
  for (double& x : sol::rslice(pool.rs.XO)) x = 0.0;
  for (double& x : sol::rslice(pool.rs.SWEPT_FLUX)) x = 0.0;
  ASSERT_TRUE(hot_start(3)) << stop_message;
  EXPECT_EQ(reals(pool.rs.XO), XO_written);
  EXPECT_EQ(reals(pool.rs.SWEPT_FLUX), swept_written);
  EXPECT_EQ(sol::bank.remesh_ref_taken, 1);
  EXPECT_EQ(sol::bank.remesh_clock, 5400.0);
  EXPECT_EQ(sol::bank.x_ref, written.x_ref);
  EXPECT_EQ(sol::bank.y_ref, written.y_ref);
}

// What the continued run must share with the file, and what this program does not carry.
TEST_F(MobileBedTest, MismatchesAndBankStates) {
  struct Case {
    const char* what;
    void (*change)();
    std::string message;
    long code;
  };
  const std::vector<Case> cases{
      {"another bank model", [] { run.MOD_BANK_ERO = 6; }, "Mismatch in RWTAPE MOD_BANK_ERO", 1},
      {"another time order", [] { run.TIME_ORDER = 2; }, "Mismatch in RWTAPE MOD_BANK_ERO", 1},
      {"another count of sediment inlets", [] { sol::sed.qs_nbd = 2; }, "Stopped in rwtape QS_NBD", 1},
      {"another quasi-unsteady interval", [] { run.quasi_uns_time_interval = 3600.001; },
       "Stopped in rwtape QUASI_UNS", 1},
      {"another size-class count", [] { sol::sed.sed_nfract = 3; },
       "Stopped in rwtape: record S4 (P_bed) of the restart file holds 96 bytes where its counts make 144", 304},
      {"a flow-only run", [] { run.MOD_EROSION = 0; },
       "Mismatch of Sediment Model bwteen inputfile and RST file MOD_EROSION", 2},
  };
  for (const Case& c : cases) {
    SetUp();
    load_mobile_bed();
    write(3);
    forget_state();
    c.change();
    EXPECT_FALSE(hot_start(3)) << c.what;
    EXPECT_EQ(stop_message, c.message) << c.what;
    EXPECT_EQ(stop_code, c.code) << c.what;
  }
}

// The failure-based banks (mode 3 on its moving mesh, mode 4 on the fixed one) carry the bank
// clock, the print flag, every profile's sums, points and toe deposit, every bank node's
// vertices, path, retreats and sums, the bank cells, the zones and the supply; a run with
// another count of profiles stops on the counts, before the state.
TEST_F(MobileBedTest, HotStartRestoresTheFailureBasedBanks) {
  const auto load_banks = [](int profiles) {
    sol::bank_profiles = {};
    sol::bank_profiles.N_PROF_MOVE = profiles;
    sol::bank_profiles.profile.assign(static_cast<std::size_t>(profiles), sol::BankProfile{});
    sol::bank = {};
    sol::bank.bank_node.assign(3, sol::BankNode{});
    sol::bank.bank_node[0].failed_solid.assign(2, 0.0);  // the others before their first bank step
    sol::bank.CELL_BANK = {0, 1, 1};
    sol::bank.Cell_Bank_Depositon = {1, 0, 0};
    sol::bank.deposition_supply = {0.0, 0.0};
    sol::bank.VERT_BANK.assign(8, 0);
  };
  for (int mode : {3, 4}) {
    SetUp();
    load_mobile_bed(mode);
    load_banks(2);
    std::vector<double> written;
    double v = 0.5;
    sol::bstem_bank_state([&](auto& x) {
      x = static_cast<std::remove_reference_t<decltype(x)>>(v += 1.0);
      written.push_back(static_cast<double>(x));
    });
    open_summary();
    write(3);
    sol::bstem_bank_state([](auto& x) { x = 0; });
    forget_state();
    forget_bed();
    ASSERT_TRUE(hot_start(3)) << mode << ": " << stop_message;
    std::vector<double> read;
    sol::bstem_bank_state([&](auto& x) { read.push_back(static_cast<double>(x)); });
    EXPECT_EQ(read, written) << mode;
    // clock and flag; per profile 7 sums, 3 positions, 600 points, 2 classes; per node 5
    // vertices, 50 path vertices, 6 distances and retreats, the toe before, 2 classes; cells
    EXPECT_EQ(written.size(), 3 + 2 * (7 + 3 + 600 + 2) + 3 * (5 + 50 + 6 + 1 + 2) + 3 + 3 + 2 + 8) << mode;

    load_banks(3);
    EXPECT_FALSE(hot_start(3)) << mode;
    EXPECT_EQ(stop_message, "Mismatch in BANK_INPUT.dat and RST File intNumberofBankProfile") << mode;
    EXPECT_EQ(stop_code, 2) << mode;
  }
}

// The cell-based banks (mode 5 with its bank cells, mode 6 without) carry the bank clock and
// every strip's positions, angle, retreats, sums, accumulators and volumes.
TEST_F(MobileBedTest, HotStartRestoresTheCellBasedBanks) {
  for (int mode : {5, 6}) {
    SetUp();
    load_mobile_bed();
    run.MOD_BANK_ERO = mode;
    sol::bank.bank5_zone.assign(2, sol::Bank5Zone{});
    if (mode == 5) sol::bank.CELL_BANK = {0, 1, 1};
    std::vector<double> written;
    double v = 0.5;
    sol::cell_bank_state([&](auto& x) {
      x = static_cast<std::remove_reference_t<decltype(x)>>(v += 1.0);
      written.push_back(static_cast<double>(x));
    });
    open_summary();
    write(3);
    sol::cell_bank_state([](auto& x) { x = 0; });
    forget_state();
    forget_bed();
    ASSERT_TRUE(hot_start(3)) << mode << ": " << stop_message;
    std::vector<double> read;
    sol::cell_bank_state([&](auto& x) { read.push_back(static_cast<double>(x)); });
    EXPECT_EQ(read, written) << mode;
    EXPECT_EQ(written.size(), 2 + 2 * (12 + 3 * 30) + (mode == 5 ? 3u : 0u)) << mode;
    EXPECT_EQ(sol::bank.CELL_BANK.size(), mode == 5 ? 3u : 0u);
  }
}

// ---- ZEROing ----

TEST_F(ReadTest, ZeroingRefusesAFlowFile) {
  load_case();
  write(1);
  case_data.zero_file = "case_RST1.dat";
  EXPECT_FALSE(runs([] { sol::rwtape(1, 7); }));
  EXPECT_EQ(stop_message, "Stopped in rwtaoe: The ZEROing RST file is not a sediment run!");
  EXPECT_EQ(stop_code, 0);
  EXPECT_TRUE(shown(" ==> Start Reading RST File for Bed Layer Gradation and Elevation ZEROing"));
}

// A mobile-bed file gives its active-layer gradation to the bed set-up, and with MODE 7 its
// vertex bed; MODE 5 leaves the bed.
TEST_F(MobileBedTest, ZeroingTakesTheBedGradation) {
  load_mobile_bed();
  const sol::OneBased<double> elev = sol::real_view(pool.rs.ELEV);
  for (int v = 1; v <= elev.size(); ++v) elev(v) = 0.25 * v;
  write(1);
  const std::vector<double> file_bed = reals(pool.rs.ELEV), file_P(sol::sed.P_bed.begin(), sol::sed.P_bed.end());
  case_data.zero_file = "case_RST1.dat";
  for (int mode : {5, 7}) {
    for (double& z : sol::rslice(pool.rs.ELEV)) z = 0.0;
    std::fill(sol::sed.P_bed_old.begin(), sol::sed.P_bed_old.end(), 0.0);
    ASSERT_TRUE(runs([=] { sol::rwtape(1, mode); })) << stop_message;
    EXPECT_EQ(sol::sed.P_bed_old, file_P) << mode;
    EXPECT_EQ(reals(pool.rs.ELEV), mode == 7 ? file_bed : std::vector<double>(file_bed.size(), 0.0)) << mode;
  }
  // a file of another bed (twice the layers) names the record and both sizes
  sol::sed.P_bed_old.assign(2 * file_P.size(), 0.0);
  EXPECT_FALSE(runs([] { sol::rwtape(1, 5); }));
  EXPECT_EQ(stop_message, "Stopped in rwtape: record S4 (P_bed) of the restart file holds " +
                              std::to_string(8 * file_P.size()) + " bytes where the run's counts make " +
                              std::to_string(16 * file_P.size()));
}

// ---- water-quality coupling files ----

// The records of a coupling file: the byte count of each.
std::vector<std::size_t> record_sizes(const std::filesystem::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<std::size_t> sizes;
  zan::URecord r;
  while (zan::read_record(in, r, zan::any_length, name.string())) sizes.push_back(r.bytes.size());
  return sizes;
}

std::vector<double> last_reals(const std::filesystem::path& name, int from_end) {
  std::ifstream in(name, std::ios::binary);
  std::vector<zan::URecord> records;
  zan::URecord r;
  while (zan::read_record(in, r, zan::any_length, name.string())) records.push_back(r);
  zan::URecord& last = records[records.size() - static_cast<std::size_t>(from_end)];
  std::vector<double> v(last.bytes.size() / 8);
  zan::take_f64s(last, v);
  return v;
}

TEST_F(ReadTest, CouplingFiles) {
  load_case();
  run.run_folder = dir.string();
  case_data.mod_WQ = 1;
  case_data.wq_time_duration = 1.0;
  run.TSTART = 600.0;
  struct Index {
    double next;
    long long i;
  };
  for (const Index& k : {Index{600.0, 0}, Index{4199.85, 0}, Index{4199.95, 1}, Index{7800.0, 2}}) {
    run.wq_next_time = k.next;
    EXPECT_EQ(sol::wq_index(), k.i) << k.next;
  }
  run.wq_next_time = 600.0;
  sol::ratape_part();
  EXPECT_FALSE(std::filesystem::exists(dir / "Output_WQ_RST"));
  const std::filesystem::path folder = dir / "Output_WQ_RST";
  run.wq_next_time = 4200.0;
  sol::ratape_part();
  run.wq_next_time = 7800.0;
  sol::ratape_part();
  const std::vector<std::size_t> first = record_sizes(folder / "case_WQF1.dat");
  ASSERT_EQ(first.size(), 26u);  // two, the 17 mesh records, the seven of the state
  EXPECT_EQ(first[0], 28u);
  EXPECT_EQ(first[2], 4u * (run.NCELL + 1));
  EXPECT_EQ(record_sizes(folder / "case_WQF2.dat").size(), 9u);
  // cell 3 is dry: no speed, no shear velocity
  const std::vector<double> speed = last_reals(folder / "case_WQF2.dat", 2);
  EXPECT_DOUBLE_EQ(speed[0], 0.5);
  EXPECT_EQ(speed[2], 0.0);
  EXPECT_EQ(last_reals(folder / "case_WQF2.dat", 1)[2], 0.0);
  EXPECT_GT(last_reals(folder / "case_WQF2.dat", 1)[0], 0.0);
  const std::string made = " ==> Output_MISC directory is new and created";
  EXPECT_EQ(screen.str().find(made), screen.str().rfind(made));
  EXPECT_NE(screen.str().find(made), std::string::npos);
}

}  // namespace
