// The records of a restart file, in order, and their writing; every switch and count is
// written, the records it governs only when it is on or positive, so a reader follows the
// file by what it holds.
//   1 NCELL NVERT NFACE NCLVT NCLFC ITIME; 2 TIME DT TIME_PRT_NEXT TIME_Actual RES_REF_H [s];
//   3 the six mass-balance volumes [m3]; 4 ITAPE and 19 integers (element 16: the sections
//   of record 68b; element 17: 1 when a full 2-D run's rain records 70 follow); 5 20 reals,
//   the first two the water that has entered and left through the boundaries [m3], the last
//   the rain a full 2-D run has received [m3];
//   6 history count n, NPOINT; [n > 0: 7 history times [h], 8 point 1, 9 point 2 (NPOINT > 1)];
//   10 LCLVT1 (NCELL+1); 11 LCLVT2; 12 LCLFC2; 13 LCLFC3; 14 LACAC; 15 LFCVT2; 16 LFCCL;
//   17 LOUT; 18 SCHEME_MAX; [19 LFCCL2 when SCHEME_MAX >= 3]; 20 cell_land; 21 mesh_moved;
//   22 X; 23 Y; 24 ELEV; 25 VOL; 26 ACTIVE_VAR(1..30); 27-32 WSE U V TK ED TT of the active
//   equations; 33 MOD_TEMPERATURE; [34 bed_temp_top, 35 bed_temp_deep [C] when it is above 0];
//   36 MOD_SOLVER; [full 2-D: 37 WD, 38 VIS, 39 CONV, 40 the constant 2, 41 dryf,
//   42 cell_type]; 43 VELF; 44 MOD_SOLVER, NGBD NBDF; [45 GBND];
//   46 NBDF NIBD NRBD; 47 LBND; 48 RBND; 49 Nbound; [50 Q_TDBC, 51 boundary volumes [m3]];
//   52 nline; [53 the line records]; 54 NZTB NBDF_ZTB NBDF_MESH; [55 the internal-gate
//   records]; 56 N_CULV N_HY8 N_GATE; [57 the stored discharge of each culvert [m3/s]];
//   [58 per crossing Q_Structure [m3/s] and the two levels of its last step [m]]; [59 the
//   stored discharge of each gate [m3/s]]; [59a with weirs or gates: N_WEIR, N_GATE, the
//   stored discharge of each weir [m3/s] and the law each formula gate took last, as reals
//   (files of earlier versions lack it)];
//   60 N_INTERNAL structure_internal_n_qfile; [61 the internal discharges; per lag history
//   62 its count m, 63 its m times [s], 64 its m discharges]; 65 MOD_INFIL; [66 CELL_INFIL_DEP];
//   67 MOD_CHAN; [68 CELL_CHAN_DEPTH; with a channel network 68a the outlet's discharge
//   [m3/s], the volume that has left through it [m3], its peak discharge [m3/s] and the time
//   of the peak [min]; with a network of channel model 2 whose sections element 16 of record 4
//   counts (n > 0), 68b the total area [m2] of each section, then its discharge [m3/s]];
//   69 MOD_SOLVER MOD_STORAGE MOD_RAIN; [with rain: 70 rain
//   intensity, rain depth, interception (of a full 2-D run when element 17 of record 4 is
//   1); overland: 71 CELL_STORAGE]; 72 MOD_EROSION MOD_CHAN;
//   [watershed erosion (MOD_EROSION 20): 73 sed_conc [m], sed_ero [m], sed_dep [m], each
//   (NCELL, sed_nfract); 74 vs_out, the sediment that has left through the outlet [m3];
//   with MOD_CHAN > 0: 75 chan_sed_conc (CHAN_NNODET, sed_nfract)];
//   76 user output times u; [77 their done flags]; 78 N_inletQ; [79 the inlet records];
//   80 1 when the water-quality record follows, else 0; [80a mod_WQ, WQ_TIME_NEXT [s]];
//   81 MOD_EROSION; [the mobile-bed records]; then MOD_TURBIDITY.
//   Mobile bed (MOD_EROSION 2): S1 sed_step_count; S2 CELL_ELEV; S3 the vertex bed at the
//   start of the run; S4 P_bed; S5 sed_conc; S6 sed_load; S7 nlay; S8 bed_solid_fraction;
//   S9 lay_thick; S10 thik_al; S11 ero_dep; S12 solid_fraction; S13 consol_rate;
//   S14 MOD_BANK_ERO TIME_ORDER; [moving mesh, modes 2 and 3: S15 XO, YO, VOLO, SWEPT_FLUX and
//   with TIME_ORDER 2 VOLOO]; [S16 the bank models' state; mode 2: remesh_ref_taken with
//   remesh_clock [s], x_ref, y_ref [m]; modes 3 and 4: N_PROF_MOVE sed_nfract, then
//   bstem_bank_state; modes 5 and 6: cell_bank_state]; S17 qs_nbd; [S18 the inlets'
//   qs_bc_state]; S19 quasi_uns_time_interval, the start of the flow event, dt_sed [s];
//   S20 qs_face, the face transport coefficients of the last sediment step; S21 the sediment
//   budget (sediment_budget_state: its terms, the water the bed displaced and the solids every
//   face passed in the last sediment call, which the monitor lines sum until the next one);
//   S22 the solids of each class that left through structures to the outer edge [m3]
//   (files of earlier versions end the group at S19, S20 or S21).
#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>
#include <type_traits>

#include "solver/core/bank_data.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/restart/bstem_bank_state.hpp"
#include "solver/restart/cell_bank_state.hpp"
#include "solver/restart/restart_table.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/waves/wave_state.hpp"

namespace sol {

namespace {

using C = RestartCounts;
using zan::URecord;

// A record that is one slice of the pools goes to the file from the pool itself, where the
// pool's bytes are those of the file (a little-endian machine): put_first leaves them here
// instead of copying them into the record.
std::span<const unsigned char> record_in_place;

// The first `count` values of `values`.
template <class T>
void put_first(URecord& r, std::span<const T> values, long long count, const char* what) {
  if (count < 0 || static_cast<unsigned long long>(count) > values.size())
    error_stop(std::string("Stopped in rwtape: the run holds fewer values than the record of ") + what, count);
  const std::span<const T> first = values.first(static_cast<std::size_t>(count));
  if (std::endian::native == std::endian::little && r.bytes.empty() && record_in_place.empty()) {
    record_in_place = {reinterpret_cast<const unsigned char*>(first.data()), first.size_bytes()};
    if (!record_in_place.empty()) return;
  }
  if constexpr (std::is_same_v<T, int>)
    zan::put_i32s(r, first);
  else
    zan::put_f64s(r, first);
}

void put_ints(URecord& r, std::initializer_list<int> values) {
  for (int v : values) zan::put_i32(r, v);
}
void put_reals(URecord& r, std::initializer_list<double> values) {
  for (double v : values) zan::put_f64(r, v);
}

// Values k of a count record, from its start, for the counts; the record is left unread.
int int_at(URecord& r, std::size_t k) {
  r.pos = 4 * k;
  const int v = zan::take_i32(r);
  r.pos = 0;
  return v;
}

// Q of the first n internal records [m3/s].
void put_internal_discharges(URecord& r, long long n) {
  if (static_cast<long long>(structures.link_data.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer internal records than N_INTERNAL", static_cast<int>(n));
  for (long long k = 0; k < n; ++k) zan::put_f64(r, structures.link_data[static_cast<std::size_t>(k)].Q);
}

// Per lag history: 62 its point count m, 63 its m times [s], 64 its m discharges [m3/s].
void write_lag_histories(std::ostream& out, const std::string& name, URecord& r) {
  for (const LagHistory& h : structures.lag_history) {
    const std::size_t m = static_cast<std::size_t>(h.count);
    zan::clear(r);
    zan::put_i32(r, h.count);
    zan::write_record(out, r, name);
    zan::clear(r);
    zan::put_f64s(r, std::span<const double>(h.T.data(), m));
    zan::write_record(out, r, name);
    zan::clear(r);
    zan::put_f64s(r, std::span<const double>(h.Qh.data(), m));
    zan::write_record(out, r, name);
  }
}

#define SLICE_I(name) [](URecord& r, long long n) { put_first<int>(r, islice(pool.is.name), n, #name); }
#define SLICE_R(name) [](URecord& r, long long n) { put_first<double>(r, rslice(pool.rs.name), n, #name); }

// The rain records 70 of the cells: a run of the overland solvers with rain holds them, and
// a full 2-D run's file says in record 4 whether it does (it does since it keeps the
// interception stores; files of earlier versions do not).
bool rain_records_follow() { return run.MOD_SOLVER == 3 && run.MOD_RAIN > 0; }
bool rain_records(const C& c) { return c.MOD_RAIN > 0 && (c.solver_69 != 3 || c.rain_records == 1); }

// The sections of the channel network whose state the file carries: those of a run of channel
// model 2 once its network has stepped, else none.
int network_sections_written() {
  const NetworkSections& n = channel_network.network_sections;
  return run.MOD_CHAN == 2 && n.at.size() == n.q.size() ? static_cast<int>(n.at.size()) : 0;
}

void put_network_sections(URecord& r, long long count) {
  const NetworkSections& n = channel_network.network_sections;
  if (count != 2LL * network_sections_written())
    error_stop("Stopped in rwtape: the run holds fewer values than the record of the network sections", count);
  zan::put_f64s(r, std::span<const double>(n.at));
  zan::put_f64s(r, std::span<const double>(n.q));
}

long long one(const C&) { return 1; }
long long ncell(const C& c) { return c.NCELL; }
long long nvert(const C& c) { return c.NVERT; }
long long nface(const C& c) { return c.NFACE; }
long long nclfc(const C& c) { return c.NCLFC; }
long long two_faces(const C& c) { return 2LL * c.NFACE; }
// the sediment arrays have the extents of the run's sediment block
long long cell_classes(const C& c) { return 1LL * c.NCELL * sed.sed_nfract; }
long long cell_layer_classes(const C& c) { return 1LL * c.NCELL * sed.nlay_max * sed.sed_nfract; }
long long face_classes(const C& c) { return 1LL * c.NFACE * sed.sed_nfract; }
bool mobile_bed(const C& c) { return c.MOD_EROSION == 2; }
bool watershed_erosion(const C& c) { return c.erosion_72 == 20; }
bool moving_mesh(const C& c) { return mobile_bed(c) && (c.MOD_BANK_ERO == 2 || c.MOD_BANK_ERO == 3); }
bool retreat_banks(const C& c) { return mobile_bed(c) && c.MOD_BANK_ERO == 2; }
bool failure_banks(const C& c) { return mobile_bed(c) && (c.MOD_BANK_ERO == 3 || c.MOD_BANK_ERO == 4); }

#define SED_R(name) [](URecord& r, long long n) { put_first<double>(r, std::span<const double>(sed.name), n, #name); }

// A sediment inlet's state whole: its discharge and water volume, then the rate and the
// volume of each of the 50 classes of its record.
void put_sed_inflows(URecord& r, long long n) {
  if (static_cast<long long>(sed.qs_bc_state.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer sediment inlets than qs_nbd", static_cast<int>(n));
  for (long long k = 1; k <= n; ++k) {
    const QsBcState& q = sed.qs_bc_state[entry_of(k)];
    put_reals(r, {q.Q, q.water_volume});
    zan::put_f64s(r, std::span<const double>(q.rate));
    zan::put_f64s(r, std::span<const double>(q.volume));
  }
}

// Per crossing: Q_Structure [m3/s], then the upstream and downstream levels of the last step [m].
void put_crossings(URecord& r, long long count) {
  if (count != 3LL * static_cast<long long>(structures.hy8_data.size()))
    error_stop("Stopped in rwtape: the run holds fewer values than the record of hy8_data", count);
  for (const Hy8Data& h : structures.hy8_data) put_reals(r, {h.faces.Q_Structure, h.H_up_previous, h.H_dn_previous});
}

bool active(const C& c, int code) { return c.active[entry_of(code)] == 1; }

// Line i whole: Nface, Flag, the face ids padded with zeros to 2214 places, then its sums.
void put_line_record(URecord& r, int i) {
  const MonitorLine& line = case_data.monitor_line[entry_of(i)];
  if (line.Nface < 0 || line.Nface > max_monitor_line_faces ||
      static_cast<std::size_t>(line.Nface) > line.Face_ID.size())
    error_stop("Stopped in rwtape: monitor line with more faces than its record holds", i);
  zan::put_i32(r, line.Nface);
  zan::put_i32(r, line.Flag);
  const std::span<const int> faces(line.Face_ID.data(), static_cast<std::size_t>(line.Nface));
  zan::put_i32s(r, faces);
  for (int k = line.Nface; k < max_monitor_line_faces; ++k) zan::put_i32(r, 0);
  const LineSums s = line_sums_of(i);
  for (double v : {s.line_q, s.line_volume, s.line_wse, s.line_temp, s.line_zbed_avg, s.line_zbed_min, s.line_conc})
    zan::put_f64(r, v);
  zan::put_f64s(r, s.line_qs);
  zan::put_f64s(r, s.line_qs_volume);
}

void put_lines(URecord& r, long long n) {
  if (static_cast<long long>(case_data.monitor_line.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer monitor lines than nline", static_cast<int>(n));
  for (int i = 1; i <= n; ++i) put_line_record(r, i);
}

// An inlet record whole: its six integers, then its ten reals, in declaration order.
void put_inlets(URecord& r, long long n) {
  if (static_cast<long long>(case_data.inlet_q.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer inlet records than N_inletQ", static_cast<int>(n));
  for (long long k = 1; k <= n; ++k) {
    const InletQ& q = case_data.inlet_q[entry_of(k)];
    put_ints(r, {q.ID_TS_Q, q.ID_TS_T, q.ID_FUNC, q.ID_monitor, q.v_dist, q.ID_WEIR});
    put_reals(r, {q.Q_NOW, q.T_NOW, q.Q, q.T_GIVEN, q.ZC, q.reserved1, q.LW, q.CW, q.reserved2, q.reserved3});
  }
}

// The stored discharge of the first n records of a structure kind [m3/s].
template <class Record>
void put_discharges(URecord& r, const std::vector<Record>& records, long long n, const char* what) {
  if (static_cast<long long>(records.size()) < n)
    error_stop(std::string("Stopped in rwtape: the run holds fewer records than ") + what, static_cast<int>(n));
  for (long long k = 1; k <= n; ++k) zan::put_f64(r, records[entry_of(k)].faces.Q_Structure);
}
void put_culvert_discharges(URecord& r, long long n) { put_discharges(r, structures.culv_data, n, "N_CULV"); }

// The counts of weirs and gates, then what a hot start needs to go on as the run did: the
// stored discharge of every weir, which seeds its next step, and the law every gate took last
// (gate_regime keeps it until the level has clearly passed the lip).
void put_weir_gate_state(URecord& r, long long n) {
  if (n != 2LL + static_cast<long long>(structures.weir_data.size() + structures.gate_data.size()))
    error_stop("Stopped in rwtape: the run holds another number of weirs and gates than record 59a", n);
  put_reals(r, {static_cast<double>(structures.weir_data.size()), static_cast<double>(structures.gate_data.size())});
  for (const WeirData& w : structures.weir_data) zan::put_f64(r, w.faces.Q_Structure);
  for (const GateData& g : structures.gate_data) zan::put_f64(r, static_cast<double>(g.regime));
}
void put_gate_discharges(URecord& r, long long n) { put_discharges(r, structures.gate_data, n, "N_GATE"); }
// A gate record whole: NP TYPE flag, Qmax, the 320-character table file name, WSE_open, the
// 500 places of the node list, the table count, its 200 times and 200 discharges, then C W B
// BE T TE HE. Four zero bytes after the flag and after the table count keep every real on an
// 8-byte place, as the record lies in memory: 5616 bytes.
void put_gates(URecord& r, long long n) {
  if (static_cast<long long>(case_data.ztb_data.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer internal gates than NZTB", static_cast<int>(n));
  for (long long k = 1; k <= n; ++k) {
    const ZtbData& g = case_data.ztb_data[entry_of(k)];
    if (g.NP < 0 || g.NP > max_gate_nodes || static_cast<std::size_t>(g.NP) > g.Node_List.size() ||
        g.table_np < 0 || g.table_np > max_gate_table)
      error_stop("Stopped in rwtape: internal gate larger than its record", static_cast<int>(k));
    put_ints(r, {g.NP, g.TYPE, g.state, 0});
    zan::put_f64(r, g.Qmax);
    zan::put_chars(r, g.filename, gate_file_name_length);
    zan::put_f64(r, g.WSE);
    zan::put_i32s(r, std::span<const int>(g.Node_List.data(), static_cast<std::size_t>(g.NP)));
    for (int j = g.NP; j < max_gate_nodes; ++j) zan::put_i32(r, 0);
    put_ints(r, {g.table_np, 0});
    zan::put_f64s(r, std::span<const double>(g.table_x));
    zan::put_f64s(r, std::span<const double>(g.table_y));
    put_reals(r, {g.C, g.W, g.B, g.be, g.T, g.te, g.he});
  }
}

void put_boundary_volumes(URecord& r, long long n) {
  if (static_cast<long long>(case_data.bd_budget.size()) < n)
    error_stop("Stopped in rwtape: the run holds fewer values than the record of bd_budget", static_cast<int>(n));
  for (long long id = 1; id <= n; ++id) zan::put_f64(r, case_data.bd_budget[entry_of(id)].VOL);
}

// The water-quality record follows when the run couples to the water-quality program, so a
// hot start takes up the coupling clock where the file left it.
bool water_quality_written() { return run.USER[14] > 0 || case_data.mod_WQ > 0; }

const RestartRecord table[] = {
    {1, "1 (NCELL NVERT NFACE NCLVT NCLFC ITIME)", RestartItem::i32, [](const C&) { return 6LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.NCELL, run.NVERT, run.NFACE, run.NCLVT, run.NCLFC, run.ITIME}); },
     [](C& c, URecord& r) {
       c.NCELL = int_at(r, 0);
       c.NVERT = int_at(r, 1);
       c.NFACE = int_at(r, 2);
       c.NCLVT = int_at(r, 3);
       c.NCLFC = int_at(r, 4);
       c.ITIME = int_at(r, 5);
     }},
    {2, "2 (TIME DT TIME_PRT_NEXT TIME_Actual RES_REF_H)", RestartItem::f64, [](const C&) { return 5LL; }, nullptr,
     [](URecord& r, long long) { put_reals(r, {run.TIME, run.DT, run.next_print_time, run.TIME_Actual, run.RES_REF_H}); },
     nullptr},
    {3, "3 (volumes)", RestartItem::f64, [](const C&) { return 6LL; }, nullptr,
     [](URecord& r, long long) {
       put_reals(r, {run.vol_total, run.vol_chan, run.vol_total_prev, run.vol_chan_prev, run.vol_init, run.vol_chan_init});
     },
     nullptr},
    {4, "4 (ITAPE)", RestartItem::i32, [](const C&) { return 20LL; }, nullptr,
     [](URecord& r, long long n) {
       std::array<int, 20> values = run.ITAPE_int;
       values[tape_rain_records] = rain_records_follow() ? 1 : 0;
       values[tape_network_sections] = network_sections_written();
       zan::put_i32s(r, std::span<const int>(values).first(static_cast<std::size_t>(n)));
     },
     [](C& c, URecord& r) {
       c.rain_records = int_at(r, tape_rain_records);
       c.network_sections = int_at(r, tape_network_sections);
     }},
    {5, "5 (tape values)", RestartItem::f64, [](const C&) { return 20LL; }, nullptr,
     [](URecord& r, long long n) { put_first<double>(r, run.ITAPE_real, n, "ITAPE"); }, nullptr},
    {6, "6 (monitor_hist_count NPOINT)", RestartItem::i32, [](const C&) { return 2LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {monitor.monitor_hist_count, run.NPOINT}); },
     [](C& c, URecord& r) {
       c.hist_count = int_at(r, 0);
       c.NPOINT = int_at(r, 1);
     }},
    {7, "7 (monitor_hist_time)", RestartItem::f64, [](const C& c) -> long long { return c.hist_count; },
     [](const C& c) { return c.hist_count > 0; },
     [](URecord& r, long long n) { put_first<double>(r, monitor.monitor_hist_time, n, "monitor_hist_time"); }, nullptr},
    {8, "8 (monitor_hist_value of point 1)", RestartItem::f64, [](const C& c) -> long long { return c.hist_count; },
     [](const C& c) { return c.hist_count > 0; },
     [](URecord& r, long long n) { put_first<double>(r, monitor.monitor_hist_value[0], n, "monitor_hist_value"); },
     nullptr},
    {9, "9 (monitor_hist_value of point 2)", RestartItem::f64, [](const C& c) -> long long { return c.hist_count; },
     [](const C& c) { return c.hist_count > 0 && c.NPOINT > 1; },
     [](URecord& r, long long n) { put_first<double>(r, monitor.monitor_hist_value[1], n, "monitor_hist_value"); },
     nullptr},
    {10, "10 (LCLVT1)", RestartItem::i32, [](const C& c) { return c.NCELL + 1LL; }, nullptr, SLICE_I(LCLVT1), nullptr},
    {11, "11 (LCLVT2)", RestartItem::i32, [](const C& c) -> long long { return c.NCLVT; }, nullptr, SLICE_I(LCLVT2),
     nullptr},
    {12, "12 (LCLFC2)", RestartItem::i32, nclfc, nullptr, SLICE_I(LCLFC2), nullptr},
    {13, "13 (LCLFC3)", RestartItem::i32, nclfc, nullptr, SLICE_I(LCLFC3), nullptr},
    {14, "14 (LACAC)", RestartItem::i32, nclfc, nullptr, SLICE_I(LACAC), nullptr},
    {15, "15 (LFCVT2)", RestartItem::i32, two_faces, nullptr, SLICE_I(LFCVT2), nullptr},
    {16, "16 (LFCCL)", RestartItem::i32, two_faces, nullptr, SLICE_I(LFCCL), nullptr},
    {17, "17 (LOUT)", RestartItem::i32, nclfc, nullptr, SLICE_I(LOUT), nullptr},
    {18, "18 (SCHEME_MAX)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.SCHEME_MAX}); },
     [](C& c, URecord& r) { c.SCHEME_MAX = int_at(r, 0); }},
    {19, "19 (LFCCL2)", RestartItem::i32, two_faces, [](const C& c) { return c.SCHEME_MAX >= 3; }, SLICE_I(LFCCL2),
     nullptr},
    {20, "20 (cell_land)", RestartItem::i32, ncell, nullptr, SLICE_I(cell_land), nullptr},
    {21, "21 (mesh_moved)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.mesh_moved}); },
     nullptr},
    {22, "22 (X)", RestartItem::f64, nvert, nullptr, SLICE_R(X), nullptr},
    {23, "23 (Y)", RestartItem::f64, nvert, nullptr, SLICE_R(Y), nullptr},
    {24, "24 (ELEV)", RestartItem::f64, nvert, nullptr, SLICE_R(ELEV), nullptr},
    {25, "25 (VOL)", RestartItem::f64, ncell, nullptr, SLICE_R(VOL), nullptr},
    {26, "26 (ACTIVE_VAR)", RestartItem::i32, [](const C&) -> long long { return n_var_slots; }, nullptr,
     [](URecord& r, long long n) { put_first<int>(r, std::span<const int>(run.ACTIVE_VAR).subspan(1), n, "ACTIVE_VAR"); },
     [](C& c, URecord& r) {
       for (int k = 0; k < n_var_slots; ++k) c.active[static_cast<std::size_t>(k)] = int_at(r, static_cast<std::size_t>(k));
     }},
    {27, "27 (WSE)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVH); }, SLICE_R(WSE), nullptr},
    {28, "28 (U)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVU); }, SLICE_R(U), nullptr},
    {29, "29 (V)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVV); }, SLICE_R(V), nullptr},
    {30, "30 (TK)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVK); }, SLICE_R(TK), nullptr},
    {31, "31 (ED)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVE); }, SLICE_R(ED), nullptr},
    {32, "32 (TT)", RestartItem::f64, ncell, [](const C& c) { return active(c, run.NVT); }, SLICE_R(TT), nullptr},
    {33, "33 (MOD_TEMPERATURE)", RestartItem::i32, one, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.MOD_TEMPERATURE}); },
     [](C& c, URecord& r) { c.MOD_TEMPERATURE = int_at(r, 0); }},
    {34, "34 (bed_temp_top)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_TEMPERATURE > 0; },
     [](URecord& r, long long n) { put_first<double>(r, case_data.temperature.bed_temp_top, n, "bed_temp_top"); },
     nullptr},
    {35, "35 (bed_temp_deep)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_TEMPERATURE > 0; },
     [](URecord& r, long long n) { put_first<double>(r, case_data.temperature.bed_temp_deep, n, "bed_temp_deep"); },
     nullptr},
    {36, "36 (MOD_SOLVER)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.MOD_SOLVER}); },
     [](C& c, URecord& r) { c.MOD_SOLVER = int_at(r, 0); }},
    {37, "37 (WD)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_SOLVER == 3; }, SLICE_R(WD), nullptr},
    {38, "38 (VIS)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_SOLVER == 3; }, SLICE_R(VIS), nullptr},
    {39, "39 (CONV)", RestartItem::f64, nface, [](const C& c) { return c.MOD_SOLVER == 3; }, SLICE_R(CONV), nullptr},
    {40, "40 (the constant 2)", RestartItem::i32, one, [](const C& c) { return c.MOD_SOLVER == 3; },
     [](URecord& r, long long) { put_ints(r, {2}); }, nullptr},
    {41, "41 (dryf)", RestartItem::i32, nface, [](const C& c) { return c.MOD_SOLVER == 3; }, SLICE_I(dryf), nullptr},
    {42, "42 (cell_type)", RestartItem::i32, ncell, [](const C& c) { return c.MOD_SOLVER == 3; }, SLICE_I(cell_type),
     nullptr},
    {43, "43 (VELF)", RestartItem::f64, nface, nullptr, SLICE_R(VELF), nullptr},
    {44, "44 (MOD_SOLVER NGBD*NBDF)", RestartItem::i32, [](const C&) { return 2LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.MOD_SOLVER, run.NGBD * run.NBDF}); },
     [](C& c, URecord& r) {
       c.solver_44 = int_at(r, 0);
       c.gbnd_count = int_at(r, 1);
     }},
    {45, "45 (GBND)", RestartItem::f64, [](const C& c) -> long long { return c.gbnd_count; },
     [](const C& c) { return c.solver_44 == 3; }, SLICE_R(GBND), nullptr},
    {46, "46 (NBDF NIBD NRBD)", RestartItem::i32, [](const C&) { return 3LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.NBDF, run.NIBD, run.NRBD}); },
     [](C& c, URecord& r) {
       c.NBDF = int_at(r, 0);
       c.NIBD = int_at(r, 1);
       c.NRBD = int_at(r, 2);
     }},
    {47, "47 (LBND)", RestartItem::i32, [](const C& c) { return 1LL * c.NIBD * c.NBDF; }, nullptr, SLICE_I(LBND),
     nullptr},
    {48, "48 (RBND)", RestartItem::f64, [](const C& c) { return 1LL * c.NRBD * c.NBDF; }, nullptr, SLICE_R(RBND),
     nullptr},
    {49, "49 (Nbound)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.Nbound}); },
     [](C& c, URecord& r) { c.Nbound = int_at(r, 0); }},
    {50, "50 (Q_TDBC)", RestartItem::f64, [](const C& c) -> long long { return c.Nbound; },
     [](const C& c) { return c.Nbound > 0; }, SLICE_R(Q_TDBC), nullptr},
    {51, "51 (boundary volumes)", RestartItem::f64, [](const C& c) -> long long { return c.Nbound; },
     [](const C& c) { return c.Nbound > 0; }, put_boundary_volumes, nullptr},
    {52, "52 (nline)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.nline}); },
     [](C& c, URecord& r) { c.nline = int_at(r, 0); }},
    {53, "53 (monitor line records)", RestartItem::line, [](const C& c) -> long long { return c.nline; },
     [](const C& c) { return c.nline > 0; }, put_lines, nullptr},
    {54, "54 (NZTB NBDF_ZTB NBDF_MESH)", RestartItem::i32, [](const C&) { return 3LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.NZTB, run.NBDF_ZTB, run.NBDF_MESH}); },
     [](C& c, URecord& r) {
       c.NZTB = int_at(r, 0);
       c.NBDF_ZTB = int_at(r, 1);
       c.NBDF_MESH = int_at(r, 2);
     }},
    {55, "55 (internal-gate records)", RestartItem::ztb, [](const C& c) -> long long { return c.NZTB; },
     [](const C& c) { return c.NZTB > 0; }, put_gates, nullptr},
    {56, "56 (N_CULV N_HY8 N_GATE)", RestartItem::i32, [](const C&) { return 3LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.N_CULV, run.N_HY8, run.N_GATE}); },
     [](C& c, URecord& r) {
       c.N_CULV = int_at(r, 0);
       c.N_HY8 = int_at(r, 1);
       c.N_GATE = int_at(r, 2);
     }},
    {57, "57 (culvert discharges)", RestartItem::f64, [](const C& c) -> long long { return c.N_CULV; },
     [](const C& c) { return c.N_CULV > 0; }, put_culvert_discharges, nullptr},
    {58, "58 (crossing discharges and previous levels)", RestartItem::f64,
     [](const C& c) { return 3LL * c.N_HY8; }, [](const C& c) { return c.N_HY8 > 0; }, put_crossings, nullptr},
    {59, "59 (gate discharges)", RestartItem::f64, [](const C& c) -> long long { return c.N_GATE; },
     [](const C& c) { return c.N_GATE > 0; }, put_gate_discharges, nullptr},
    {rec_weir_gate, "59a (weir discharges and gate laws)", RestartItem::f64,
     [](const C&) -> long long { return 2LL + run.N_WEIR + run.N_GATE; },
     [](const C&) { return run.N_WEIR + run.N_GATE > 0; }, put_weir_gate_state, nullptr, nullptr, true},
    {60, "60 (N_INTERNAL structure_internal_n_qfile)", RestartItem::i32, [](const C&) { return 2LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.N_INTERNAL, structures.structure_internal_n_qfile}); },
     [](C& c, URecord& r) {
       c.N_INTERNAL = int_at(r, 0);
       c.n_qfile = int_at(r, 1);
     }},
    // the lag histories, records 62-64 of each, follow record 61 (write_lag_histories)
    {61, "61 (internal discharges)", RestartItem::f64, [](const C& c) -> long long { return c.N_INTERNAL; },
     [](const C& c) { return c.N_INTERNAL > 0; }, put_internal_discharges, nullptr},
    {65, "65 (MOD_INFIL)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.MOD_INFIL}); },
     [](C& c, URecord& r) { c.MOD_INFIL = int_at(r, 0); }},
    {66, "66 (CELL_INFIL_DEP)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_INFIL > 0; },
     SLICE_R(CELL_INFIL_DEP), nullptr},
    {67, "67 (MOD_CHAN)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.MOD_CHAN}); },
     [](C& c, URecord& r) { c.MOD_CHAN = int_at(r, 0); }},
    {68, "68 (CELL_CHAN_DEPTH)", RestartItem::f64, ncell, [](const C& c) { return c.MOD_CHAN > 0; },
     SLICE_R(CELL_CHAN_DEPTH), nullptr},
    {rec_outlet, "68a (outlet: q_out vol_out q_peak t_peak)", RestartItem::f64, [](const C&) { return 4LL; },
     [](const C& c) { return c.MOD_CHAN == 1 || c.MOD_CHAN == 2; },
     [](URecord& r, long long) {
       const WatershedExit& e = channel_network.watershed_exit;
       put_reals(r, {e.q_out, e.vol_out, e.q_peak, e.t_peak});
     },
     nullptr},
    {rec_network, "68b (network sections: total areas, then discharges)", RestartItem::f64,
     [](const C& c) { return 2LL * c.network_sections; },
     [](const C& c) { return c.MOD_CHAN == 2 && c.network_sections > 0; }, put_network_sections, nullptr},
    {69, "69 (MOD_SOLVER MOD_STORAGE MOD_RAIN)", RestartItem::i32, [](const C&) { return 3LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.MOD_SOLVER, run.MOD_STORAGE, run.MOD_RAIN}); },
     [](C& c, URecord& r) {
       c.solver_69 = int_at(r, 0);
       c.MOD_STORAGE = int_at(r, 1);
       c.MOD_RAIN = int_at(r, 2);
     }},
    {70, "70 (CELL_RAIN_INT)", RestartItem::f64, ncell, rain_records, SLICE_R(CELL_RAIN_INT), nullptr},
    {170, "70 (CELL_TOTRAIN_DEP)", RestartItem::f64, ncell, rain_records, SLICE_R(CELL_TOTRAIN_DEP), nullptr},
    {270, "70 (CELL_INTERCEPT)", RestartItem::f64, ncell, rain_records, SLICE_R(CELL_INTERCEPT), nullptr},
    {71, "71 (CELL_STORAGE)", RestartItem::f64, ncell, [](const C& c) { return c.solver_69 != 3 && c.MOD_STORAGE > 0; },
     SLICE_R(CELL_STORAGE), nullptr},
    {72, "72 (MOD_EROSION MOD_CHAN)", RestartItem::i32, [](const C&) { return 2LL; }, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.MOD_EROSION, run.MOD_CHAN}); },
     [](C& c, URecord& r) {
       c.erosion_72 = int_at(r, 0);
       c.chan_72 = int_at(r, 1);
     }},
    {73, "73 (sed_conc)", RestartItem::f64, cell_classes, watershed_erosion, SED_R(sed_conc), nullptr},
    {173, "73 (sed_ero)", RestartItem::f64, cell_classes, watershed_erosion, SED_R(sed_ero), nullptr},
    {273, "73 (sed_dep)", RestartItem::f64, cell_classes, watershed_erosion, SED_R(sed_dep), nullptr},
    {74, "74 (vs_out)", RestartItem::f64, [](const C&) -> long long { return sed.sed_nfract; }, watershed_erosion,
     [](URecord& r, long long n) {
       const WatershedExit& e = channel_network.watershed_exit;
       put_first<double>(r, std::span<const double>(e.vs_out), n, "vs_out");
     },
     nullptr},
    {75, "75 (chan_sed_conc)", RestartItem::f64,
     [](const C&) { return 1LL * std::max(run.CHAN_NNODET, 0) * sed.sed_nfract; },
     [](const C& c) { return c.erosion_72 == 20 && c.chan_72 > 0; }, SED_R(chan_sed_conc), nullptr},
    {76, "76 (user output times)", RestartItem::i32, one, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.prt.user_for_print}); },
     [](C& c, URecord& r) { c.user_times = int_at(r, 0); }},
    {77, "77 (done flags of the user output times)", RestartItem::i32,
     [](const C& c) -> long long { return c.user_times; }, [](const C& c) { return c.user_times > 0; },
     [](URecord& r, long long n) { put_first<int>(r, case_data.user_done, n, "user_done"); }, nullptr},
    {78, "78 (N_inletQ)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.N_inletQ}); },
     [](C& c, URecord& r) { c.N_inletQ = int_at(r, 0); }},
    {79, "79 (inlet-discharge records)", RestartItem::inlet, [](const C& c) -> long long { return c.N_inletQ; },
     [](const C& c) { return c.N_inletQ > 0; }, put_inlets, nullptr},
    {80, "80 (water-quality switch)", RestartItem::i32, one, nullptr,
     [](URecord& r, long long) { put_ints(r, {water_quality_written() ? 1 : 0}); },
     [](C& c, URecord& r) { c.water_quality = int_at(r, 0); }},
    {rec_wq, "80a (mod_WQ WQ_TIME_NEXT)", RestartItem::wq, one, [](const C& c) { return c.water_quality == 1; },
     [](URecord& r, long long) {
       zan::put_i32(r, case_data.mod_WQ);
       zan::put_f64(r, run.wq_next_time);
     },
     nullptr},
    {81, "81 (MOD_EROSION)", RestartItem::i32, one, nullptr, [](URecord& r, long long) { put_ints(r, {run.MOD_EROSION}); },
     [](C& c, URecord& r) { c.MOD_EROSION = int_at(r, 0); }},
    // the mobile-bed records S1-S21
    {rec_mobile_bed + 1, "S1 (sed_step_count)", RestartItem::i32, one, mobile_bed,
     [](URecord& r, long long) { put_ints(r, {run.sed_step_count}); }, nullptr},
    {rec_mobile_bed + 2, "S2 (CELL_ELEV)", RestartItem::f64, ncell, mobile_bed, SLICE_R(CELL_ELEV), nullptr},
    {rec_mobile_bed + 3, "S3 (ELEV_START)", RestartItem::f64, nvert, mobile_bed, SLICE_R(ELEV_INI), nullptr},
    {rec_mobile_bed + 4, "S4 (P_bed)", RestartItem::f64, cell_layer_classes, mobile_bed, SED_R(P_bed), nullptr},
    {rec_mobile_bed + 5, "S5 (sed_conc)", RestartItem::f64, cell_classes, mobile_bed, SED_R(sed_conc), nullptr},
    {rec_mobile_bed + 6, "S6 (sed_load)", RestartItem::f64, cell_classes, mobile_bed, SED_R(sed_load), nullptr},
    {rec_mobile_bed + 7, "S7 (nlay)", RestartItem::i32, ncell, mobile_bed,
     [](URecord& r, long long n) { put_first<int>(r, sed.nlay, n, "nlay"); }, nullptr},
    {rec_mobile_bed + 8, "S8 (bed_solid_fraction)", RestartItem::f64, cell_layer_classes, mobile_bed,
     SED_R(bed_solid_fraction), nullptr},
    {rec_mobile_bed + 9, "S9 (lay_thick)", RestartItem::f64, [](const C& c) { return 1LL * c.NCELL * sed.nlay_max; },
     mobile_bed, SED_R(lay_thick), nullptr},
    {rec_mobile_bed + 10, "S10 (thik_al)", RestartItem::f64, ncell, mobile_bed, SED_R(thik_al), nullptr},
    {rec_mobile_bed + 11, "S11 (ero_dep)", RestartItem::f64, ncell, mobile_bed, SED_R(ero_dep), nullptr},
    {rec_mobile_bed + 12, "S12 (solid_fraction)", RestartItem::f64, [](const C&) -> long long { return sed.sed_nfract; },
     mobile_bed, SED_R(solid_fraction), nullptr},
    {rec_mobile_bed + 13, "S13 (consol_rate)", RestartItem::f64, one, mobile_bed,
     [](URecord& r, long long) { put_reals(r, {sed.consol_rate}); }, nullptr},
    {rec_mobile_bed + 14, "S14 (MOD_BANK_ERO TIME_ORDER)", RestartItem::i32, [](const C&) { return 2LL; }, mobile_bed,
     [](URecord& r, long long) { put_ints(r, {run.MOD_BANK_ERO, run.TIME_ORDER}); },
     [](C& c, URecord& r) {
       c.MOD_BANK_ERO = int_at(r, 0);
       c.TIME_ORDER = int_at(r, 1);
     }},
    // S15: the levels of the moving mesh: the positions and areas of the last geometry, the
    // swept fluxes, and the older areas of second-order runs
    {rec_mobile_bed + 15, "S15 (X_PREV)", RestartItem::f64, nvert, moving_mesh, SLICE_R(XO), nullptr},
    {rec_s15 + 1, "S15 (Y_PREV)", RestartItem::f64, nvert, moving_mesh, SLICE_R(YO), nullptr},
    {rec_s15 + 2, "S15 (VOL_PREV)", RestartItem::f64, ncell, moving_mesh, SLICE_R(VOLO), nullptr},
    {rec_s15 + 3, "S15 (FACE_SWEPT)", RestartItem::f64, nface, moving_mesh, SLICE_R(SWEPT_FLUX), nullptr},
    {rec_s15 + 4, "S15 (VOL_PREV2)", RestartItem::f64, ncell,
     [](const C& c) { return moving_mesh(c) && c.TIME_ORDER == 2; }, SLICE_R(VOLOO), nullptr},
    // S16 of the linear-retreat banks: the remesh reference flag and clock, the reference positions
    {rec_mobile_bed + 16, "S16 (remesh_ref_taken remesh_clock)", RestartItem::int_real, one, retreat_banks,
     [](URecord& r, long long) {
       zan::put_i32(r, bank.remesh_ref_taken);
       zan::put_f64(r, bank.remesh_clock);
     },
     nullptr},
    {rec_s16 + 1, "S16 (x_ref)", RestartItem::f64, nvert, retreat_banks,
     [](URecord& r, long long n) { put_first<double>(r, std::span<const double>(bank.x_ref), n, "x_ref"); }, nullptr},
    {rec_s16 + 2, "S16 (y_ref)", RestartItem::f64, nvert, retreat_banks,
     [](URecord& r, long long n) { put_first<double>(r, std::span<const double>(bank.y_ref), n, "y_ref"); }, nullptr},
    // S16 of the failure-based banks: the counts the run must share, then the state
    {rec_mobile_bed + 16, "S16 (N_PROF_MOVE sed_nfract)", RestartItem::i32, [](const C&) { return 2LL; },
     failure_banks, [](URecord& r, long long) { put_ints(r, {bank_profiles.N_PROF_MOVE, sed.sed_nfract}); },
     nullptr},
    {rec_s16 + 3, "S16 (failure-based bank state)", RestartItem::f64,
     [](const C&) { return bstem_bank_state_count(); }, failure_banks,
     [](URecord& r, long long) { bstem_bank_state([&r](auto& x) { zan::put_f64(r, static_cast<double>(x)); }); },
     nullptr},
    {rec_mobile_bed + 16, "S16 (cell-based bank state)", RestartItem::f64,
     [](const C&) { return cell_bank_state_count(); },
     [](const C& c) { return mobile_bed(c) && (c.MOD_BANK_ERO == 5 || c.MOD_BANK_ERO == 6); },
     [](URecord& r, long long) { cell_bank_state([&r](auto& x) { zan::put_f64(r, static_cast<double>(x)); }); },
     nullptr},
    {rec_mobile_bed + 17, "S17 (sed_inflow_count)", RestartItem::i32, one, mobile_bed,
     [](URecord& r, long long) { put_ints(r, {sed.qs_nbd}); },
     [](C& c, URecord& r) { c.sed_inflow_count = int_at(r, 0); }},
    {rec_mobile_bed + 18, "S18 (sediment inflow records)", RestartItem::sed_inflow,
     [](const C& c) -> long long { return c.sed_inflow_count; },
     [](const C& c) { return mobile_bed(c) && c.sed_inflow_count > 0; }, put_sed_inflows, nullptr},
    {rec_mobile_bed + 19, "S19 (quasi_uns_time_interval event_start_time dt_sed)", RestartItem::f64,
     [](const C&) { return 3LL; }, mobile_bed,
     [](URecord& r, long long) { put_reals(r, {run.quasi_uns_time_interval, run.event_start_time, sed.dt_sed}); },
     nullptr},
    {rec_mobile_bed + 20, "S20 (qs_face)", RestartItem::f64, face_classes, mobile_bed, SED_R(qs_face), nullptr, nullptr,
     true},
    {rec_mobile_bed + 21, "S21 (sediment budget)", RestartItem::f64,
     [](const C& c) { return sediment_budget_count(sed.sed_nfract, c.Nbound, c.NFACE); }, mobile_bed,
     [](URecord& r, long long) {
       sediment_budget_state(sed.sed_nfract, std::max(run.Nbound, 0), sed.nface, sed.ncell,
                             [&r](auto& x) { zan::put_f64(r, static_cast<double>(x)); });
     },
     nullptr, nullptr, true},
    {rec_mobile_bed + 22, "S22 (sediment through structures to the edge)", RestartItem::f64,
     [](const C&) -> long long { return sed.sed_nfract; }, mobile_bed,
     [](URecord& r, long long n) {
       sediment_budget_size(sed.sed_nfract, std::max(run.Nbound, 0), sed.nface, sed.ncell);
       put_first<double>(r, std::span<const double>(sed_budget.structure_out), n, "structure_out");
     },
     nullptr, nullptr, true},
    {rec_turbidity, "MOD_TURBIDITY", RestartItem::i32, one, nullptr,
     [](URecord& r, long long) { put_ints(r, {run.MOD_TURBIDITY}); },
     [](C& c, URecord& r) { c.MOD_TURBIDITY = int_at(r, 0); }},
    {rec_conc_tot, "conc_tot", RestartItem::f64, ncell, [](const C& c) { return c.MOD_TURBIDITY > 0; }, SED_R(conc_tot),
     nullptr},
    {rec_wave_sizes, "wave state sizes (cells directions frequencies force_cells)", RestartItem::i32,
     [](const C&) { return 4LL; }, [](const C&) { return run.MOD_MODULE == 3; },
     [](URecord& r, long long) {
       const WaveState& s = waves;
       const int cells = s.set_up ? s.ncell : 0;
       const int force = s.set_up && run.RADIATION > 0 ? static_cast<int>(rslice(pool.rs.WAVE_FORCE_X).size()) : 0;
       put_ints(r, {cells, cells > 0 ? s.n_theta : 0, cells > 0 ? s.n_sigma : 0, force});
     },
     [](C& c, URecord& r) {
       c.wave_cells = int_at(r, 0);
       c.wave_directions = int_at(r, 1);
       c.wave_frequencies = int_at(r, 2);
       c.wave_force_cells = int_at(r, 3);
     },
     nullptr, true},
    {rec_wave_action, "wave action", RestartItem::f64,
     [](const C& c) -> long long {
       return static_cast<long long>(c.wave_cells) * c.wave_directions * c.wave_frequencies;
     },
     [](const C& c) { return c.wave_cells > 0; },
     [](URecord& r, long long n) { put_first<double>(r, std::span<const double>(waves.action), n, "the wave action"); },
     nullptr},
    {rec_wave_force_x, "WAVE_FORCE_X", RestartItem::f64, [](const C& c) -> long long { return c.wave_force_cells; },
     [](const C& c) { return c.wave_force_cells > 0; }, SLICE_R(WAVE_FORCE_X), nullptr},
    {rec_wave_force_y, "WAVE_FORCE_Y", RestartItem::f64, [](const C& c) -> long long { return c.wave_force_cells; },
     [](const C& c) { return c.wave_force_cells > 0; }, SLICE_R(WAVE_FORCE_Y), nullptr},
    {rec_wave_level, "WAVE_LEVEL", RestartItem::f64, nface, [](const C& c) { return c.wave_force_cells > 0; },
     SLICE_R(WAVE_LEVEL), nullptr, nullptr, true},
    {rec_wave_vist, "WAVE_VIST", RestartItem::f64, [](const C& c) -> long long { return c.wave_force_cells; },
     [](const C& c) { return c.wave_force_cells > 0; }, SLICE_R(WAVE_VIST), nullptr, nullptr, true},
};

#undef SLICE_I
#undef SLICE_R
#undef SED_R

}  // namespace

std::size_t item_bytes(RestartItem item) {
  switch (item) {
    case RestartItem::i32: return 4;
    case RestartItem::f64: return 8;
    case RestartItem::line: return line_record_bytes;
    case RestartItem::inlet: return inlet_record_bytes;
    case RestartItem::ztb: return 5616;
    case RestartItem::sed_inflow: return 816;
    case RestartItem::wq:
    case RestartItem::int_real: return 12;
  }
  return 1;
}

std::span<const RestartRecord> restart_table() { return table; }

void write_restart_records(std::ostream& out, const std::string& name) {
  RestartCounts counts;
  URecord r;
  for (const RestartRecord& rec : table) {
    if (rec.present && !rec.present(counts)) continue;
    if (!rec.put) not_ready(rec.module);  // refused before the file is opened; kept as a guard
    const long long n = rec.count(counts);
    zan::clear(r);
    record_in_place = {};
    rec.put(r, n);
    if (!record_in_place.empty() && (!r.bytes.empty() || rec.note)) {  // more than the slice, or read back
      r.bytes.insert(r.bytes.begin(), record_in_place.begin(), record_in_place.end());
      record_in_place = {};
    }
    const std::size_t bytes = record_in_place.empty() ? r.bytes.size() : record_in_place.size();
    // the table and the values agree, or the reader could not follow the file
    if (bytes != static_cast<std::size_t>(n) * item_bytes(rec.item))
      error_stop(std::string("Stopped in rwtape: the record ") + rec.label + " does not hold its count", rec.id);
    if (rec.note) rec.note(counts, r);
    if (record_in_place.empty())
      zan::write_record(out, r, name);
    else
      zan::write_record(out, record_in_place, name);
    if (rec.id == 61) write_lag_histories(out, name, r);
  }
}

}  // namespace sol
