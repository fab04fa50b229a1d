// output_line_data: Output_MISC/<case>_LN<k>.dat per monitor line k (exit lines are left
// out). Header "        Time(hr)  ", "    Q(m3/s)   ", "WSE_Avg(meter)" (English, when the
// factor of the x coordinate exceeds 1.5: "    Q(ft3/s)  ", " WSE_Avg(ft) "), and
// " Temperature(C)" with the temperature module; data lines "(1P,3E16.8)" or "(1P,4E16.8)":
// time [h], discharge (m3/s, or ft3/s with English output), the discharge-weighted water
// surface (m or ft) and temperature [C] over the faces whose two cells are wet. A face with a
// negative id counts its flux from its second cell to its first; a face on the mesh boundary
// (the same cell on both sides) counts the flux out of the domain, as the mass balance does.
// A mobile bed writes time, [actual time,] discharge, total sediment discharge, the mean
// concentration (ppm by mass), the discharge-weighted water surface and bed, the lowest bed
// (1e10 without a wet face) and the sediment discharge of every class: the solids the last
// sediment call's transport passed through the line's faces over that call's interval, so that
// a line's volumes agree with the sediment budget; with sediment inlets also
// <case>_LN_InletQ1.dat, the rates and discharge of the first inlet and the discharge of the
// first discharge boundary.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/sediment_budget.hpp"

namespace sol {

namespace {

constexpr int monitor_flag = 0, exit_flag = 1;
constexpr double no_line_bed = 1e10;  // [m] lowest bed of a line without a wet face

bool mobile_bed() { return run.MOD_EROSION == 2; }
bool watershed_erosion() { return run.MOD_EROSION == 20; }
bool sediment_columns() { return mobile_bed() || watershed_erosion(); }

constexpr int unit_inlet_line = 300;  // <case>_LN_InletQ1.dat
constexpr int max_inlet_classes = 27;  // classes of a line of the inlet file
const MonitorFileTexts inlet_texts{" *** ERROR: unable to open _LN_InletQ1.dat file! name: ",
                                   " *** WARNING: unable to open _LN_InletQ1.dat file! name: ",
                                   "     A new _LN_InletQ1.dat file is opened and used."};

const MonitorFileTexts line_texts{" *** ERROR: unable to open _LNi.dat file! name: ",
                                  " *** WARNING: unable to open _LNi.dat file! name: ",
                                  "     A new _LNi.dat file is opened and used."};

void check_lines(const MeshView& m) {
  if (run.nline > max_monitor_lines) error_stop("A max of 99 Monitor Lines are allowed! output_line_data", run.nline);
  if (run.IREST < 0) error_stop("Stopped in output_line_data IREST", run.IREST);
  if (static_cast<int>(case_data.monitor_line.size()) < run.nline)
    error_stop("Stopped in output_line_data: fewer monitor lines read than nline", run.nline);
  for (int i = 1; i <= run.nline; ++i) {
    const MonitorLine& line = case_data.monitor_line[entry_of(i)];
    if (line.Flag == exit_flag) continue;
    if (line.Flag != monitor_flag) error_stop("Stopped in output_line_data MONITOR LINE", line.Flag);
    if (line.Nface > max_monitor_line_faces || line.Nface > static_cast<int>(line.Face_ID.size()))
      error_stop(
          "Number of boundary nodes on one of the monitor lines exceeds 2214; reduce it & try again OUT_LINE_DATA", i);
    for (int k = 1; k <= line.Nface; ++k) {
      const int id = line.Face_ID[entry_of(k)];
      if (id != no_line_face && (id == 0 || std::abs(id) > m.NFACE))
        error_stop("Stopped in output_line_data: monitor line " + std::to_string(i) + " names face " +
                       std::to_string(id) + ", which the mesh does not have",
                   i);
    }
  }
  if (sediment_columns() && sed.sed_nfract > max_line_classes)
    error_stop("Stopped in output_line_data: more size classes than a line sums", sed.sed_nfract);
}

bool english_labels() {
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  return !table.empty() && table.front().factor > 1.5;
}

// The label of every class's sediment discharge: `lead`, "Qs_", the class number, the unit,
// then `pad` after a number of one digit or a blank after one of two.
void add_class_labels(std::string& header, std::string_view lead, std::string_view pad) {
  const std::string_view unit = english_labels() ? "(ft3/s)" : "(m3/s)";
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    header += lead;
    header += "Qs_" + std::to_string(k);
    header += unit;
    header += k <= 9 ? pad : std::string_view(" ");
  }
}

// The header of a mobile-bed run: time, [actual time,] discharge, total sediment discharge,
// concentration, mean water surface, mean and lowest bed, then the discharge of each class.
std::string sediment_line_header() {
  const bool english = english_labels();
  const int classes = sed.sed_nfract;
  std::string header = english ? "     Time(hr)   " : "      Time(hr)  ";
  if (run.Q_MIN_SKIP > 0.0) header += english && classes <= 9 ? " Time_actual(hr)" : " Time_Actual(hr)";
  header += english ? "     Q(ft3/s)   " : "     Q(m3/s)    ";
  header += english ? "  QS_tot(ft3/s)  " : "  QS_tot(m3/s)   ";
  header += run.MOD_TURBIDITY != 0 ? " Conc_tot(m3/m3)" : " Conc_tot(ppm)  ";
  header += english ? "  WSE_Avg(ft)   " : " WSE_Avg(meter) ";
  header += english ? "  Zbed_Avg(ft)  " : " Zbed_Avg(meter)";
  header += english ? "  Zbed_Min(ft)   " : " Zbed_Min(meter) ";
  add_class_labels(header, english ? "  " : " ", "   ");
  return header;
}

// A mobile bed with sediment inlets writes the inflow of its first inlet beside the lines.
bool inlet_file() { return mobile_bed() && sed.qs_nbd > 0; }

// The two header lines of the inlet file, a label over every column: time, the rate of each
// class, the water over the inlet's faces and the discharge of the first discharge boundary.
std::string inlet_header() {
  const bool english = english_labels();
  const int classes = sed.sed_nfract;
  std::string header = "// Info at Inlet_Q #1 where Qs is specified: constant or time-series or capacity\n//    Time(hr)  ";
  add_class_labels(header, english ? "   " : "    ", "  ");
  if (english)
    header += classes > 9 ? "     Q(ft3/s)   " : "    Q(ft3/s)    ";
  else
    header += "     Q(m3/s)    ";
  header += english ? "Q_InletQ1(ft3/s)" : " Q_InletQ1(m3/s)";
  return header;
}

// The inflow of the first sediment inlet: time, each class's rate, the water discharge over
// its faces and the discharge of the first discharge boundary, volumes times V.
void write_inlet_line(double hours, double V) {
  const int classes = sed.sed_nfract;
  if (classes > max_inlet_classes) error_stop("Stopped in outout_line_data NF NF", classes);
  const QsBcState& inlet = sed.qs_bc_state.front();
  std::string& text = monitor.text;
  text.clear();
  zan::put_E(text, hours, 16, 8, 0, 1);
  for (int k = 1; k <= classes; ++k) zan::put_E(text, V * inlet.rate[entry_of(k)], 16, 8, 0, 1);
  zan::put_E(text, V * inlet.Q, 16, 8, 0, 1);
  const double boundary_q = case_data.inlet_q.empty() ? 0.0 : case_data.inlet_q.front().Q_NOW;
  zan::put_E(text, V * boundary_q, 16, 8, 0, 1);
  if (holds_bad_number(text)) diverged_stop("The sediment inlet file would hold a value that is no number.");
  monitor_write(unit_inlet_line, text);
}

std::string line_header() {
  if (run.MOD_EROSION >= 2) return sediment_line_header();
  if (run.Q_MIN_SKIP > 0.0) error_stop("Stopped in output_line Q_MIN_SKIP cannot be used", 2);
  const bool english = english_labels();
  std::string header = "        Time(hr)  ";
  header += english ? "    Q(ft3/s)  " : "    Q(m3/s)   ";
  header += english ? " WSE_Avg(ft) " : "WSE_Avg(meter)";
  if (run.MOD_TEMPERATURE > 0) header += " Temperature(C)";
  return header;
}

void open_line_files(const MeshView& m) {
  check_lines(m);
  monitor.line_unit_base = run.next_unit;
  run.next_unit += run.nline;
  if (static_cast<int>(monitor.line_sums.size()) != run.nline)
    monitor.line_sums.assign(static_cast<std::size_t>(run.nline), {});
  int k = 0;  // monitor-line number
  for (int i = 1; i <= run.nline; ++i) {
    if (case_data.monitor_line[entry_of(i)].Flag == exit_flag) continue;
    if (run.IREST == 0) {
      LineSums& s = monitor.line_sums[entry_of(i)];
      s.line_volume = 0.0;
      s.line_qs_volume.fill(0.0);
    }
    const int unit = monitor.line_unit_base + i;
    open_monitor_file(unit, case_data.casename + "_LN" + zan::fmt_I(++k, 0) + ".dat", line_texts, line_header());
  }
  if (inlet_file())
    open_monitor_file(unit_inlet_line, case_data.casename + "_LN_InletQ1.dat", inlet_texts, inlet_header());
  monitor.lines_open = true;
}

struct LineFields {
  OneBased<const double> CONV, VELF, WD, WSE, CELL_ELEV, TT;
};

// What a mobile bed adds to a line: the solids every face passed in the last sediment call
// [m3] (first cell to second; out of the domain at a boundary face) and the call's interval,
// and the volumetric concentration of every cell and class.
struct LineSediment {
  Table2<const double> passed, conc;
  double interval = 0.0;  // [s]
  OneBased<const double> conc_tot;  // watershed erosion: the total concentration of every cell
};

LineSediment line_sediment(const MeshView& m) {
  if (watershed_erosion()) {
    LineSediment sd;
    sd.conc = cell_class(std::as_const(sed.sed_conc));
    sd.conc_tot = std::span<const double>(sed.conc_tot);
    return sd;
  }
  if (!mobile_bed()) return {};
  const int classes = sed.sed_nfract;
  const bool passed = sed_budget.face_passed.size() == static_cast<std::size_t>(m.NFACE) * classes;
  return {Table2<const double>(passed ? sed_budget.face_passed.data() : nullptr, m.NFACE, passed ? classes : 0),
          cell_class(std::as_const(sed.sed_conc)), sed_budget.passed_interval, {}};
}

// +1 when the flux of face f counts out of cell c (c is the face's first cell), else -1.
int side_sign(const MeshView& m, int f, int c) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
    if (m.LCLFC2(s) == f) return m.LOUT(s);
  return 1;
}

// Flux of face f from its first cell to its second [m3/s]; at a face on the mesh boundary
// the flux out of the domain.
double face_discharge(const MeshView& m, const LineFields& p, int f) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  double q = 0.0;
  if (run.MOD_SOLVER == 3) {
    q = p.CONV(f);
  } else {
    const bool forward = p.VELF(f) >= 0.0;
    const double h_up = p.WD(forward ? c1 : c2), h_down = p.WD(forward ? c2 : c1);
    q = p.VELF(f) * ((1.0 + run.DAMP_OV) / 2.0 * h_up + (1.0 - run.DAMP_OV) / 2.0 * h_down);
  }
  return c1 == c2 ? side_sign(m, f, c1) * q : q;
}

// The water-surface elevation of cell c [m].
double surface(const LineFields& p, int c) { return run.MOD_SOLVER == 3 ? p.WSE(c) : p.WD(c) + p.CELL_ELEV(c); }

double class_sum(Table2<const double> conc, int c) {
  double sum = 0.0;
  for (int k = 1; k <= conc.n2; ++k) sum += conc(c, k);
  return sum;
}

// The solids face f passed in the last sediment call into the line's sediment discharge
// (a rate over the call's interval) and, when the lines have not yet counted that call
// (`count`), into its volumes; with the sign `sign` of its id.
void sum_face_solids(const LineSediment& sd, int f, double sign, bool count, LineSums& s) {
  for (int k = 1; k <= sd.passed.n2; ++k) {
    const double v = sign * sd.passed(f, k);
    if (sd.interval > 0.0) s.line_qs[entry_of(k)] += v / sd.interval;
    if (count) s.line_qs_volume[entry_of(k)] += v;
  }
}

// The land-surface sediment face f carries with the overland flow into the line's sediment
// discharge [m3/s]: each class's amount per bed area of the upwind cell times VELF, with the
// sign `sign` of its id.
void sum_face_land_sediment(const LineFields& p, const LineSediment& sd, int f, int c1, int c2, double sign,
                            LineSums& s) {
  const int c = p.VELF(f) > 0.0 ? c1 : c2;
  for (int k = 1; k <= sd.conc.n2; ++k) s.line_qs[entry_of(k)] += sd.conc(c, k) * sign * p.VELF(f);
}

// The concentration and bed of face f into the line's sums, with the weight |q| of its
// discharge: the mean concentration of the two cells and the bed at the face's ends.
void sum_face_sediment(const MeshView& m, const LineSediment& sd, int f, double weight, LineSums& s) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  if (watershed_erosion())
    s.line_conc += weight * (sd.conc_tot(c1) + sd.conc_tot(c2)) / 2.0;
  else
    s.line_conc += weight * (class_sum(sd.conc, c1) + class_sum(sd.conc, c2)) / 2.0;
  const double a = m.ELEV(m.vertex1(f)), b = m.ELEV(m.vertex2(f));
  s.line_zbed_avg += weight * (a + b) / 2.0;
  s.line_zbed_min = std::min({s.line_zbed_min, a, b});
}

void sum_line(const MeshView& m, const LineFields& p, const LineSediment& sd, const MonitorLine& line,
              bool count_solids, LineSums& s) {
  s.line_q = s.line_wse = s.line_temp = 0.0;
  const bool sediment = sediment_columns();
  if (sediment) {
    s.line_zbed_avg = s.line_conc = 0.0;
    s.line_zbed_min = no_line_bed;
    s.line_qs.fill(0.0);
  }
  const bool temperature = run.MOD_TEMPERATURE > 0 && !p.TT.empty();
  double weight = 0.0;
  for (int k = 1; k <= line.Nface; ++k) {
    const int id = line.Face_ID[entry_of(k)];
    if (id == no_line_face) continue;
    const int f = std::abs(id);
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    const double sign = id < 0 ? -1.0 : 1.0;
    // the solids a face passed count whatever its cells hold now
    if (mobile_bed()) sum_face_solids(sd, f, sign, count_solids, s);
    if (p.WD(c1) <= run.WD_MIN || p.WD(c2) <= run.WD_MIN) continue;
    const double q = sign * face_discharge(m, p, f);
    s.line_q += q;
    weight += std::abs(q);
    s.line_wse += std::abs(q) * (surface(p, c1) + surface(p, c2)) / 2.0;
    if (temperature) s.line_temp += std::abs(q) * (p.TT(c1) + p.TT(c2)) / 2.0;
    if (watershed_erosion()) sum_face_land_sediment(p, sd, f, c1, c2, sign, s);
    if (sediment) sum_face_sediment(m, sd, f, std::abs(q), s);
  }
  weight += 1e-10;
  s.line_wse /= weight;
  if (temperature) s.line_temp /= weight;
  s.line_volume += s.line_q * run.DT;
  if (!sediment) return;
  s.line_conc /= weight;
  s.line_zbed_avg /= weight;
  if (watershed_erosion())
    for (int k = 1; k <= sed.sed_nfract; ++k) s.line_qs_volume[entry_of(k)] += s.line_qs[entry_of(k)] * run.DT;
}

// The data line of a mobile-bed run: time, [actual time,] discharge, total sediment
// discharge, concentration (ppm by mass; a turbidity current's m3/m3), mean water surface,
// mean and lowest bed, each class's sediment discharge.
void put_sediment_line(std::string& text, double hours, const LineSums& s, double L, double V) {
  const int classes = sed.sed_nfract;
  zan::put_E(text, hours, 16, 8, 0, 1);
  if (run.Q_MIN_SKIP > 0.0) zan::put_E(text, run.TIME_Actual / 3600.0, 16, 8, 0, 1);
  zan::put_E(text, V * s.line_q, 16, 8, 0, 1);
  double total = 0.0;
  for (int k = 1; k <= classes; ++k) total += s.line_qs[entry_of(k)];
  zan::put_E(text, V * total, 16, 8, 0, 1);
  const double C = s.line_conc, S = sed.SPEC_GRAV;
  zan::put_E(text, run.MOD_TURBIDITY != 0 ? C : 1e6 * S * C / ((S - 1.0) * C + 1.0), 16, 8, 0, 1);
  zan::put_E(text, L * s.line_wse, 16, 8, 0, 1);
  zan::put_E(text, L * s.line_zbed_avg, 16, 8, 0, 1);
  zan::put_E(text, L * s.line_zbed_min, 16, 8, 0, 1);
  for (int k = 1; k <= classes; ++k) zan::put_E(text, V * s.line_qs[entry_of(k)], 16, 8, 0, 1);
}

}  // namespace

LineSums line_sums_of(int i) {
  return i >= 1 && i <= static_cast<int>(monitor.line_sums.size()) ? monitor.line_sums[entry_of(i)] : LineSums{};
}

void output_line_data() {
  if (run.nline < 1) return;
  const MeshView m = mesh_view();
  if (!monitor.lines_open) open_line_files(m);
  const RealSlices& rs = pool.rs;
  const LineFields p{real_view(rs.CONV), real_view(rs.VELF),      real_view(rs.WD),
                     real_view(rs.WSE),  real_view(rs.CELL_ELEV), real_view(rs.TT)};
  const LineSediment sd = line_sediment(m);
  const bool count_solids = mobile_bed() && sed_budget.passed_pending;
  for (int i = 1; i <= run.nline; ++i) {
    const MonitorLine& line = case_data.monitor_line[entry_of(i)];
    if (line.Flag != exit_flag) sum_line(m, p, sd, line, count_solids, monitor.line_sums[entry_of(i)]);
  }
  if (count_solids) sed_budget.passed_pending = false;

  const std::optional<double> hours = monitor_output_hours();
  if (!hours || (quasi_unsteady() && *hours < 1e-10)) return;
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  const double L = run.UNIT == 2 && !table.empty() ? table.front().factor : 1.0;  // length factor
  const double V = L * L * L;                                                       // volume factor
  std::string& text = monitor.text;
  for (int i = 1; i <= run.nline; ++i) {
    if (case_data.monitor_line[entry_of(i)].Flag == exit_flag) continue;
    const LineSums& s = monitor.line_sums[entry_of(i)];
    text.clear();
    if (sediment_columns()) {
      put_sediment_line(text, *hours, s, L, V);
    } else {
      zan::put_E(text, *hours, 16, 8, 0, 1);
      zan::put_E(text, V * s.line_q, 16, 8, 0, 1);
      zan::put_E(text, L * s.line_wse, 16, 8, 0, 1);
      if (run.MOD_TEMPERATURE > 0) zan::put_E(text, s.line_temp, 16, 8, 0, 1);
    }
    if (holds_bad_number(text)) diverged_stop("A monitor-line file would hold a value that is no number.");
    monitor_write(monitor.line_unit_base + i, text);
  }
  if (inlet_file()) write_inlet_line(*hours, V);
}

}  // namespace sol
