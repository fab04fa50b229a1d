// output_point_data: Output_MISC/<case>_PT<n>.dat per monitor point n, the cell-centred
// values of the cell that holds the point, in output units (SI value times the factor of the
// variable's entry in the output table). Header "  Time(hours)    " (with steps skipped at
// low inlet discharge "  Time(hours)   " and " Time_Actual(hr)"), then the title of each
// column right-aligned in 15 characters and a blank; data lines "(1P,20E16.8)" (with the actual time "(1P,21E16.8)"):
// time [h], [actual time [h]], the values. Columns are the selected positions that have a
// quantity: 1-3 x, y, bed; 4 water surface; 5 depth; 6, 7 velocity; 8 speed; 9 Froude
// number; 10 bed shear; 11 temperature; 12 infiltration depth; 18-20 k, epsilon, eddy
// viscosity; 31 median diameter of the active layer [mm] (0 without sediment). Dry cells
// (WD <= WD_MIN) write -999 for the water surface and the depth and 0 for the flow
// quantities; a quantity the run does not hold, -999.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "common/units.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/results/monitor_output.hpp"
#include "solver/results/output_variables.hpp"

namespace sol {

namespace {

constexpr std::size_t title_width = 15;  // then a blank: the 16 columns of a value

const MonitorFileTexts point_texts{" *** ERROR: unable to open _PTi.dat file! name: ",
                                   " *** WARNING: unable to open _PTi.dat file! name: ",
                                   "     New _PTi.dat file is opened and used."};

// Output positions with a quantity in the point files.
bool point_quantity(int position) {
  return (position >= pos_x && position <= pos_infiltration) || (position >= pos_tk && position <= pos_vis) ||
         position == pos_d50;
}

// The columns of the selected positions with a quantity, with their headers; the m-th
// selected position takes entry m of the compact list.
std::string point_columns() {
  const OutputColumns selected = selected_columns();
  monitor.n_columns = 0;
  std::string headers;
  for (int k = 0; k < selected.n; ++k) {
    const OutputColumn& col = selected.column[static_cast<std::size_t>(k)];
    if (!point_quantity(col.position)) continue;
    if (col.entry > case_data.n_output_variables)
      error_stop("Stopped in output_point_data: more output variables selected than headers given", col.entry);
    const OutputVariable& entry = case_data.output_variable_table[entry_of(col.entry)];
    monitor.columns[entry_of(++monitor.n_columns)] = {col.position, entry.factor};
    // the title right-aligned in the 15 columns before the blank that ends its value's field
    // (the time header is 17 wide), so titles never run together
    std::string title(zan::trim(entry.header));
    if (title.size() > title_width) title.resize(title_width);
    headers += std::string(title_width - title.size(), ' ') + title + ' ';
  }
  return headers;
}

void check_points() {
  if (run.NPOINT > max_monitor_points) error_stop("Maximum of 999 points allowed in output_point_data", run.NPOINT);
  if (static_cast<int>(case_data.monitor_point.size()) < run.NPOINT)
    error_stop("Stopped in output_point_data: fewer monitor points read than NPOINT", run.NPOINT);
  if (run.IREST < 0) error_stop("Stopped in output_point_data IREST", run.IREST);
  for (int n = 1; n <= run.NPOINT; ++n) {
    const int c = case_data.monitor_point[entry_of(n)].CELL_ID;
    if (c < 1 || c > run.NCELL)
      error_stop("Stopped in output_point_data: monitor point " + std::to_string(n) + " lies in cell " +
                     std::to_string(c) + ", which the mesh does not have",
                 n);
  }
}

const PointColumn* column_at(int position) {
  for (int k = 1; k <= monitor.n_columns; ++k)
    if (monitor.columns[entry_of(k)].position == position) return &monitor.columns[entry_of(k)];
  return nullptr;
}

void open_point_files() {
  check_points();
  const std::string headers = point_columns();
  // the Froude number of a turbidity current without its concentration needs data the run
  // does not hold
  if (run.MOD_TURBIDITY != 0 && sed.conc_tot.empty()) not_ready("output_point_data turbidity current");
  const std::string time_header =
      run.Q_MIN_SKIP > 0.0 ? std::string("  Time(hours)   ") + " Time_Actual(hr)" : std::string("  Time(hours)    ");
  monitor.point_unit_base = run.next_unit;
  run.next_unit += run.NPOINT;
  for (int n = 1; n <= run.NPOINT; ++n) {
    const int unit = monitor.point_unit_base + n;
    open_monitor_file(unit, case_data.casename + "_PT" + zan::fmt_I(n, 0) + ".dat", point_texts, time_header + headers);
  }
  if (run.IREST == 0) monitor.monitor_hist_count = 0;
  monitor.monitor_hist_time.resize(monitor_history_length);
  for (std::vector<double>& v : monitor.monitor_hist_value) v.resize(monitor_history_length);
  monitor.points_open = true;
}

struct PointFields {
  OneBased<const double> CELL_X, CELL_Y, CELL_ELEV, WD, U, V, SFX, SFY, N_MANN, TT, TK, ED, VIS, CELL_INFIL_DEP;
};

PointFields point_fields() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.CELL_X), real_view(rs.CELL_Y), real_view(rs.CELL_ELEV), real_view(rs.WD),
          real_view(rs.U),      real_view(rs.V),      real_view(rs.SFX),       real_view(rs.SFY),
          real_view(rs.N_MANN), real_view(rs.TT),     real_view(rs.TK),        real_view(rs.ED),
          real_view(rs.VIS),    real_view(rs.CELL_INFIL_DEP)};
}

// The median diameter [mm] of cell c's active layer.
double active_layer_d50(int c) {
  std::array<double, max_sed_classes> p;
  return 1000.0 * sed_size_percentile(layer_fractions(c, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp);
}

// g of the Froude number of cell c: the reduced gravity of a turbidity current (densimetric),
// floored at 1e-10 m/s2.
double froude_gravity(int c) {
  return run.MOD_TURBIDITY != 0 ? std::max(sed.sed_reduced_gravity * sed.conc_tot[entry_of(c)], 1e-10) : run.GRAV;
}

// The value of cell c of a field the run may not hold, times f.
double held(OneBased<const double> field, int c, double f) { return field.empty() ? null_value : field(c) * f; }

// The velocity components of cell c in SI units: the cell velocity of the full 2-D solver,
// or the overland velocity from the water-surface slope and Manning's n.
double velocity_si(const PointFields& p, int c, int position) {
  if (run.MOD_SOLVER == 3) return position == pos_u ? p.U(c) : p.V(c);
  const double slope = position == pos_u ? p.SFX(c) : p.SFY(c);
  const double magnitude = std::pow(p.SFX(c) * p.SFX(c) + p.SFY(c) * p.SFY(c), 0.25);
  return -slope * std::pow(p.WD(c), 2.0 / 3.0) / ((magnitude + 1e-10) * p.N_MANN(c));
}

// The values of the point's columns, in order, appended to `line`.
void put_point_values(std::string& line, const PointFields& p, int c) {
  const bool dry = p.WD(c) <= run.WD_MIN;
  const PointColumn* u_column = column_at(pos_u);
  const PointColumn* v_column = column_at(pos_v);
  const bool uv_columns = u_column && v_column;
  const double u = dry || !u_column ? 0.0 : velocity_si(p, c, pos_u) * u_column->factor;
  const double v = dry || !v_column ? 0.0 : velocity_si(p, c, pos_v) * v_column->factor;
  // speed in SI units for the Froude number and the shear
  const double speed =
      uv_columns ? std::sqrt(u * u + v * v) / u_column->factor : std::sqrt(p.U(c) * p.U(c) + p.V(c) * p.V(c));
  for (int k = 1; k <= monitor.n_columns; ++k) {
    const PointColumn& col = monitor.columns[entry_of(k)];
    const double f = col.factor;
    double value = 0.0;
    switch (col.position) {
      case pos_x: value = p.CELL_X(c) * f; break;
      case pos_y: value = p.CELL_Y(c) * f; break;
      case pos_bed: value = p.CELL_ELEV(c) * f; break;
      case pos_wse: value = dry ? null_value : (p.CELL_ELEV(c) + p.WD(c)) * f; break;
      case pos_depth: value = dry ? null_value : p.WD(c) * f; break;
      case pos_u: value = u; break;
      case pos_v: value = v; break;
      case pos_speed: value = uv_columns ? std::sqrt(u * u + v * v) : speed * f; break;
      case pos_froude: value = dry ? 0.0 : speed / std::sqrt(p.WD(c) * froude_gravity(c)); break;
      case pos_shear:
        if (!dry) {
          // a turbidity current's N_MANN is its drag coefficient
          const double shear_velocity =
              run.MOD_TURBIDITY != 0
                  ? std::sqrt(p.N_MANN(c) * speed * speed)
                  : p.N_MANN(c) * std::sqrt(run.GRAV * speed * speed / std::pow(p.WD(c), 0.33333));
          value = f * 1000.0 * shear_velocity * shear_velocity;
        }
        break;
      case pos_temperature:
        if (dry) break;
        if (p.TT.empty())
          value = null_value;
        else
          // Fahrenheit: scale and offset
          value = f > fahrenheit_factor_above ? p.TT(c) * f + zan::fahrenheit_at_zero_celsius : p.TT(c);
        break;
      case pos_infiltration: value = held(p.CELL_INFIL_DEP, c, f); break;
      case pos_tk: value = dry ? 0.0 : held(p.TK, c, f); break;
      case pos_ed: value = dry ? 0.0 : held(p.ED, c, f); break;
      case pos_vis: value = dry ? 0.0 : held(p.VIS, c, f); break;
      case pos_d50: value = run.MOD_EROSION < 1 ? 0.0 : active_layer_d50(c) * f; break;
      default: error_stop("Stopped in output_point_data POSITION", col.position);
    }
    zan::put_E(line, value, 16, 8, 0, 1);
  }
}

// The history value of point 1 or 2: the bed in mobile-bed runs, else the water surface,
// with the unit factor of entry 3 or 4 of the compact list.
double history_value(const PointFields& p, int c) {
  const auto factor = [](int k) {
    return k <= case_data.n_output_variables ? case_data.output_variable_table[entry_of(k)].factor : 1.0;
  };
  if (run.MOD_EROSION == 2) return p.CELL_ELEV(c) * factor(3);
  return (p.CELL_ELEV(c) + p.WD(c)) * factor(4);
}

// Adds the time entry of the history, keeping every other entry when it is full.
void add_history_time(double hours) {
  MonitorData& d = monitor;
  if (d.monitor_hist_count + 1 > monitor_history_length) {
    int kept = 0;
    for (int k = 1; k <= d.monitor_hist_count; k += 2) {
      d.monitor_hist_time[entry_of(++kept)] = d.monitor_hist_time[entry_of(k)];
      for (std::vector<double>& values : d.monitor_hist_value) values[entry_of(kept)] = values[entry_of(k)];
    }
    d.monitor_hist_count = kept;
  }
  d.monitor_hist_time[entry_of(++d.monitor_hist_count)] = hours;
}

}  // namespace

void output_point_data() {
  if (run.NPOINT < 1) return;
  if (!monitor.points_open) open_point_files();
  const std::optional<double> hours = monitor_output_hours();
  if (!hours) return;
  const PointFields p = point_fields();
  std::string& line = monitor.text;
  for (int n = 1; n <= run.NPOINT; ++n) {
    const int c = case_data.monitor_point[entry_of(n)].CELL_ID;
    line.clear();
    zan::put_E(line, *hours, 16, 8, 0, 1);
    if (run.Q_MIN_SKIP > 0.0) zan::put_E(line, run.TIME_Actual / 3600.0, 16, 8, 0, 1);
    put_point_values(line, p, c);
    if (holds_bad_number(line)) diverged_stop("A monitor-point file would hold a value that is no number.");
    monitor_write(monitor.point_unit_base + n, line);
    if (n == 1) add_history_time(*hours);
    if (n <= 2) monitor.monitor_hist_value[entry_of(n)][entry_of(monitor.monitor_hist_count)] = history_value(p, c);
  }
}

}  // namespace sol
