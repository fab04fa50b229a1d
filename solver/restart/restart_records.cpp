// The records of a restart file, in order; every switch and count is written, the records
// it governs only when it is on or positive, so a reader follows the file by what it holds.
//   1 NCELL NVERT NFACE NCLVT NCLFC ITIME; 2 TIME DT TIME_PRT_NEXT TIME_Actual RES_REF_H [s];
//   3 the six mass-balance volumes [m3]; 4 ITAPE and 19 spare integers; 5 20 spare reals;
//   6 history count n, NPOINT; [n > 0: 7 history times [h], 8 point 1, 9 point 2 (NPOINT > 1)];
//   10 LCLVT1 (NCELL+1); 11 LCLVT2; 12 LCLFC2; 13 LCLFC3; 14 LACAC; 15 LFCVT2; 16 LFCCL;
//   17 LOUT; 18 SCHEME_MAX; [19 LFCCL2 when SCHEME_MAX >= 3]; 20 cell_land; 21 mesh_moved;
//   22 X; 23 Y; 24 ELEV; 25 VOL; 26 ACTIVE_VAR(1..30); 27-32 WSE U V TK ED TT of the active
//   equations; 33 MOD_TEMPERATURE; [34 bed_temp_top, 35 bed_temp_deep [C] when it is above 0];
//   36 MOD_SOLVER; [full 2-D: 37 WD, 38 VIS, 39 CONV, 40 the constant 2, 41 dryf,
//   42 cell_type]; 43 VELF; 44 MOD_SOLVER, NGBD NBDF; [45 GBND];
//   46 NBDF NIBD NRBD; 47 LBND; 48 RBND; 49 Nbound; [50 Q_TDBC, 51 boundary volumes [m3]];
//   52 nline; [53 the line records]; 54 NZTB NBDF_ZTB NBDF_MESH; 56 N_CULV N_HY8 N_GATE;
//   60 N_INTERNAL and the links with a discharge history; 65 MOD_INFIL; [66 CELL_INFIL_DEP];
//   67 MOD_CHAN; [68 CELL_CHAN_DEPTH]; 69 MOD_SOLVER MOD_STORAGE MOD_RAIN; [overland: 70 rain
//   intensity, rain depth, interception; 71 CELL_STORAGE]; 72 MOD_EROSION MOD_CHAN;
//   76 user output times u; [77 their done flags]; 78 N_inletQ; [79 the inlet records];
//   80 1 when the water-quality record follows, else 0; [80a mod_WQ, WQ_TIME_NEXT [s]];
//   81 MOD_EROSION; then MOD_TURBIDITY.
// Records 55, 57-59, 61-64, 73-75, the mobile-bed records and the turbidity field
// belong to modules whose runs stop before they write a restart file (rwtape refuses them).
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>

#include "common/unformatted.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/restart/rwtape.hpp"
#include "solver/results/monitor_output.hpp"

namespace sol {

namespace {

struct RecordWriter {
  std::ostream& out;
  const std::string& name;
  zan::URecord r;
};

void end_record(RecordWriter& w) {
  zan::write_record(w.out, w.r, w.name);
  zan::clear(w.r);
}

void ints(RecordWriter& w, std::initializer_list<int> values) {
  for (int v : values) zan::put_i32(w.r, v);
  end_record(w);
}

void reals(RecordWriter& w, std::initializer_list<double> values) {
  for (double v : values) zan::put_f64(w.r, v);
  end_record(w);
}

// The first `count` values of `values` as one record.
template <class T>
void values_record(RecordWriter& w, std::span<const T> values, long long count, const char* what) {
  if (count < 0 || static_cast<unsigned long long>(count) > values.size())
    error_stop(std::string("Stopped in rwtape: the run holds fewer values than the record of ") + what, count);
  const std::span<const T> first = values.first(static_cast<std::size_t>(count));
  if constexpr (std::is_same_v<T, int>)
    zan::put_i32s(w.r, first);
  else
    zan::put_f64s(w.r, first);
  end_record(w);
}

void int_slice(RecordWriter& w, const Slice& s, long long count, const char* what) {
  values_record<int>(w, islice(s), count, what);
}
void real_slice(RecordWriter& w, const Slice& s, long long count, const char* what) {
  values_record<double>(w, rslice(s), count, what);
}

void monitor_history(RecordWriter& w) {
  const int n = monitor.monitor_hist_count;
  ints(w, {n, run.NPOINT});
  if (n <= 0) return;
  values_record<double>(w, monitor.monitor_hist_time, n, "monitor_hist_time");
  values_record<double>(w, monitor.monitor_hist_value[0], n, "monitor_hist_value");
  if (run.NPOINT > 1) values_record<double>(w, monitor.monitor_hist_value[1], n, "monitor_hist_value");
}

void mesh_lists(RecordWriter& w) {
  const IntSlices& is = pool.is;
  const long long ncell = run.NCELL, nclfc = run.NCLFC, nface2 = 2LL * run.NFACE;
  int_slice(w, is.LCLVT1, ncell + 1, "LCLVT1");
  int_slice(w, is.LCLVT2, run.NCLVT, "LCLVT2");
  int_slice(w, is.LCLFC2, nclfc, "LCLFC2");
  int_slice(w, is.LCLFC3, nclfc, "LCLFC3");
  int_slice(w, is.LACAC, nclfc, "LACAC");
  int_slice(w, is.LFCVT2, nface2, "LFCVT2");
  int_slice(w, is.LFCCL, nface2, "LFCCL");
  int_slice(w, is.LOUT, nclfc, "LOUT");
  ints(w, {run.SCHEME_MAX});
  if (run.SCHEME_MAX >= 3) int_slice(w, is.LFCCL2, nface2, "LFCCL2");
  int_slice(w, is.cell_land, ncell, "cell_land");
  ints(w, {run.mesh_moved});
  const RealSlices& rs = pool.rs;
  real_slice(w, rs.X, run.NVERT, "X");
  real_slice(w, rs.Y, run.NVERT, "Y");
  real_slice(w, rs.ELEV, run.NVERT, "ELEV");
  real_slice(w, rs.VOL, ncell, "VOL");
}

void flow_fields(RecordWriter& w) {
  const RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL;
  values_record<int>(w, std::span<const int>(run.ACTIVE_VAR).subspan(1), n_var_slots, "ACTIVE_VAR");
  const auto active = [](int code) { return run.ACTIVE_VAR[static_cast<std::size_t>(code)] == 1; };
  if (active(run.NVH)) real_slice(w, rs.WSE, ncell, "WSE");
  if (active(run.NVU)) real_slice(w, rs.U, ncell, "U");
  if (active(run.NVV)) real_slice(w, rs.V, ncell, "V");
  if (active(run.NVK)) real_slice(w, rs.TK, ncell, "TK");
  if (active(run.NVE)) real_slice(w, rs.ED, ncell, "ED");
  if (active(run.NVT)) real_slice(w, rs.TT, ncell, "TT");
  ints(w, {run.MOD_TEMPERATURE});
  if (run.MOD_TEMPERATURE > 0) {
    const TemperatureBlock& tb = case_data.temperature;
    values_record<double>(w, tb.bed_temp_top, ncell, "bed_temp_top");
    values_record<double>(w, tb.bed_temp_deep, ncell, "bed_temp_deep");
  }
  ints(w, {run.MOD_SOLVER});
  if (run.MOD_SOLVER == 3) {
    real_slice(w, rs.WD, ncell, "WD");
    real_slice(w, rs.VIS, ncell, "VIS");
    real_slice(w, rs.CONV, run.NFACE, "CONV");
    ints(w, {2});
    int_slice(w, pool.is.dryf, run.NFACE, "dryf");
    int_slice(w, pool.is.cell_type, ncell, "cell_type");
  }
  real_slice(w, rs.VELF, run.NFACE, "VELF");
}

void boundary_table_records(RecordWriter& w) {
  const long long nbdf = run.NBDF;
  ints(w, {run.MOD_SOLVER, run.NGBD * run.NBDF});
  if (run.MOD_SOLVER == 3) real_slice(w, pool.rs.GBND, run.NGBD * nbdf, "GBND");
  ints(w, {run.NBDF, run.NIBD, run.NRBD});
  int_slice(w, pool.is.LBND, run.NIBD * nbdf, "LBND");
  real_slice(w, pool.rs.RBND, run.NRBD * nbdf, "RBND");
  ints(w, {run.Nbound});
  if (run.Nbound <= 0) return;
  real_slice(w, pool.rs.Q_TDBC, run.Nbound, "Q_TDBC");
  if (static_cast<int>(case_data.bd_budget.size()) < run.Nbound)
    error_stop("Stopped in rwtape: the run holds fewer values than the record of bd_budget", run.Nbound);
  for (int id = 1; id <= run.Nbound; ++id) zan::put_f64(w.r, case_data.bd_budget[entry_of(id)].VOL);
  end_record(w);
}

// Line i whole: Nface, Flag, the face ids padded with zeros to 2214 places, then its sums.
void put_line_record(zan::URecord& r, int i) {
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

// An inlet record whole: its six integers, then its ten reals, in declaration order.
void put_inlet_record(zan::URecord& r, const InletQ& q) {
  for (int v : {q.ID_TS_Q, q.ID_TS_T, q.ID_FUNC, q.ID_monitor, q.v_dist, q.ID_WEIR}) zan::put_i32(r, v);
  for (double v : {q.Q_NOW, q.T_NOW, q.Q, q.T_GIVEN, q.ZC, q.reserved1, q.LW, q.CW, q.reserved2, q.reserved3})
    zan::put_f64(r, v);
}

void object_records(RecordWriter& w) {
  ints(w, {run.nline});
  if (run.nline > 0) {
    if (static_cast<int>(case_data.monitor_line.size()) < run.nline)
      error_stop("Stopped in rwtape: the run holds fewer monitor lines than nline", run.nline);
    for (int i = 1; i <= run.nline; ++i) put_line_record(w.r, i);
    end_record(w);
  }
  ints(w, {run.NZTB, run.NBDF_ZTB, run.NBDF_MESH});
  ints(w, {run.N_CULV, run.N_HY8, run.N_GATE});
  ints(w, {run.N_INTERNAL, 0});  // no internal link without its set-up, so none keeps a history
}

void overland_records(RecordWriter& w) {
  const RealSlices& rs = pool.rs;
  const long long ncell = run.NCELL;
  ints(w, {run.MOD_INFIL});
  if (run.MOD_INFIL > 0) real_slice(w, rs.CELL_INFIL_DEP, ncell, "CELL_INFIL_DEP");
  ints(w, {run.MOD_CHAN});
  if (run.MOD_CHAN > 0) real_slice(w, rs.CELL_CHAN_DEPTH, ncell, "CELL_CHAN_DEPTH");
  ints(w, {run.MOD_SOLVER, run.MOD_STORAGE, run.MOD_RAIN});
  if (run.MOD_SOLVER != 3 && run.MOD_RAIN > 0) {
    real_slice(w, rs.CELL_RAIN_INT, ncell, "CELL_RAIN_INT");
    real_slice(w, rs.CELL_TOTRAIN_DEP, ncell, "CELL_TOTRAIN_DEP");
    real_slice(w, rs.CELL_INTERCEPT, ncell, "CELL_INTERCEPT");
  }
  if (run.MOD_SOLVER != 3 && run.MOD_STORAGE > 0) real_slice(w, rs.CELL_STORAGE, ncell, "CELL_STORAGE");
  ints(w, {run.MOD_EROSION, run.MOD_CHAN});
}

void run_control_records(RecordWriter& w) {
  const int u = run.prt.user_for_print;
  ints(w, {u});
  if (u > 0) values_record<int>(w, case_data.user_done, u, "user_done");
  ints(w, {run.N_inletQ});
  if (run.N_inletQ > 0) {
    if (static_cast<int>(case_data.inlet_q.size()) < run.N_inletQ)
      error_stop("Stopped in rwtape: the run holds fewer inlet records than N_inletQ", run.N_inletQ);
    for (int k = 1; k <= run.N_inletQ; ++k) put_inlet_record(w.r, case_data.inlet_q[entry_of(k)]);
    end_record(w);
  }
  // the file itself says whether the water-quality record follows
  const bool water_quality = run.USER[14] > 0;
  ints(w, {water_quality ? 1 : 0});
  if (water_quality) {
    zan::put_i32(w.r, case_data.mod_WQ);
    zan::put_f64(w.r, run.wq_next_time);
    end_record(w);
  }
  ints(w, {run.MOD_EROSION});
  ints(w, {run.MOD_TURBIDITY});
}

}  // namespace

void write_restart_records(std::ostream& out, const std::string& name) {
  RecordWriter w{out, name, {}};
  ints(w, {run.NCELL, run.NVERT, run.NFACE, run.NCLVT, run.NCLFC, run.ITIME});
  reals(w, {run.TIME, run.DT, run.next_print_time, run.TIME_Actual, run.RES_REF_H});
  reals(w, {run.vol_total, run.vol_chan, run.vol_total_prev, run.vol_chan_prev, run.vol_init, run.vol_chan_init});
  values_record<int>(w, run.ITAPE_int, static_cast<long long>(run.ITAPE_int.size()), "ITAPE");
  values_record<double>(w, run.ITAPE_real, static_cast<long long>(run.ITAPE_real.size()), "ITAPE");
  monitor_history(w);
  mesh_lists(w);
  flow_fields(w);
  boundary_table_records(w);
  object_records(w);
  overland_records(w);
  run_control_records(w);
}

}  // namespace sol
