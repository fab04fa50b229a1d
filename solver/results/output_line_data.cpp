// output_line_data: Output_MISC/<case>_LN<k>.dat per monitor line k (exit lines are left
// out). Header "        Time(hr)  ", "    Q(m3/s)   ", "WSE_Avg(meter)" (English, when the
// factor of the x coordinate exceeds 1.5: "    Q(ft3/s)  ", " WSE_Avg(ft) "), and
// " Temperature(C)" with the temperature module; data lines "(1P,3E16.8)" or "(1P,4E16.8)":
// time [h], discharge (m3/s, or ft3/s with English output), the discharge-weighted water
// surface (m or ft) and temperature [C] over the faces whose two cells are wet. A face with a
// negative id counts its flux from its second cell to its first; a face on the mesh boundary
// (the same cell on both sides) counts the flux out of the domain, as the mass balance does.
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/results/monitor_output.hpp"

namespace sol {

namespace {

constexpr int monitor_flag = 0, exit_flag = 1;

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
  // the sediment columns and the sediment inlet file need the sediment data
  if (run.MOD_EROSION >= 2) not_ready("output_line_data sediment");
}

std::string line_header() {
  if (run.Q_MIN_SKIP > 0.0) error_stop("Stopped in output_line Q_MIN_SKIP cannot be used", 2);
  const std::vector<OutputVariable>& table = case_data.output_variable_table;
  const bool english = !table.empty() && table.front().factor > 1.5;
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
    if (run.IREST == 0) monitor.line_sums[entry_of(i)].line_volume = 0.0;
    const int unit = monitor.line_unit_base + i;
    if (open_monitor_file(unit, case_data.casename + "_LN" + zan::fmt_I(++k, 0) + ".dat", line_texts))
      zan::unit_write(unit, line_header());
  }
  monitor.lines_open = true;
}

struct LineFields {
  OneBased<const double> CONV, VELF, WD, WSE, CELL_ELEV, TT;
};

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

void sum_line(const MeshView& m, const LineFields& p, const MonitorLine& line, LineSums& s) {
  s.line_q = s.line_wse = s.line_temp = 0.0;
  const bool temperature = run.MOD_TEMPERATURE > 0 && !p.TT.empty();
  double weight = 0.0;
  for (int k = 1; k <= line.Nface; ++k) {
    const int id = line.Face_ID[entry_of(k)];
    if (id == no_line_face) continue;
    const int f = std::abs(id);
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (p.WD(c1) <= run.WD_MIN || p.WD(c2) <= run.WD_MIN) continue;
    const double q = (id < 0 ? -1.0 : 1.0) * face_discharge(m, p, f);
    s.line_q += q;
    weight += std::abs(q);
    s.line_wse += std::abs(q) * (surface(p, c1) + surface(p, c2)) / 2.0;
    if (temperature) s.line_temp += std::abs(q) * (p.TT(c1) + p.TT(c2)) / 2.0;
  }
  weight += 1e-10;
  s.line_wse /= weight;
  if (temperature) s.line_temp /= weight;
  s.line_volume += s.line_q * run.DT;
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
  for (int i = 1; i <= run.nline; ++i) {
    const MonitorLine& line = case_data.monitor_line[entry_of(i)];
    if (line.Flag != exit_flag) sum_line(m, p, line, monitor.line_sums[entry_of(i)]);
  }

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
    zan::put_E(text, *hours, 16, 8, 0, 1);
    zan::put_E(text, V * s.line_q, 16, 8, 0, 1);
    zan::put_E(text, L * s.line_wse, 16, 8, 0, 1);
    if (run.MOD_TEMPERATURE > 0) zan::put_E(text, s.line_temp, 16, 8, 0, 1);
    if (holds_bad_number(text)) diverged_stop("A monitor-line file would hold a value that is no number.");
    zan::unit_write(monitor.line_unit_base + i, text);
  }
}

}  // namespace sol
