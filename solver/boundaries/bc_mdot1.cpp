// bc_mdot1: the discharge Q_NOW [m3/s] of every discharge boundary for the coming step, the
// inflow temperatures, and the first boundary's discharge at a given time.
// Exit weir: Q = CW sqrt(9.808) LW H^1.5, H = level - ZC [m]. Exit logs, one per exit in
// Output_MISC, opened and closed around each line:
//   "//", the title, "//", the column line; then per line TIME [h], level [m or ft] and
//   Q_NOW [m3/s or ft3/s] in 1P,3E16.8.
// A restart appends to an existing log without new header lines.
#include "solver/boundaries/bc_mdot1.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr double sqrt_gravity = 3.1317726609701415;  // sqrt(9.808) [m^0.5/s] of the weir law
constexpr double no_dry_level = 1e10;                // [m] lowest dry level of an exit without dry faces
constexpr double no_length = 1e-10;                  // [m] a wetted length at or below it: no wet face
constexpr double least_period = 1e-10;               // [s] a function with a longer period repeats
constexpr int max_log_index = 999;                   // the log names hold three digits

// What distinguishes the logs of the two exit kinds.
struct ExitLogKind {
  int family;  // entry of run.first_object_unit
  const char* suffix;
  const char* title;
  const char* index_stop;
  const char* warning;
  const char* notice;
  const char* first_error;
  const char* error;
};

const ExitLogKind rating_curve_logs{8,
                                    "_EXITQ_RC",
                                    "// Output at the EXIT-Q boundary with Rating Curve Option",
                                    "Stopped in bc_mdot1.f90 Number of EXIT-Q with Rating Curve>999!",
                                    " *** WARNING: unable to open _EXITQ_RCi.dat file! name: ",
                                    "     New _EXITQ_RCi.dat file is opened and used.",
                                    " *** ERROR: unable to open _EXITQ_RCi.dat file in bc_msot1.f90! name: ",
                                    " *** ERROR: unable to open _EXITQ_RCi.dat file! name: "};

const ExitLogKind weir_logs{9,
                            "_EXITQ_WEIR",
                            "// Output at the EXIT-Q boundary with WEIR Option",
                            "Stopped in bc_mdot1.f90 Number of EXITQ_WEIR>999 occurred!",
                            " *** WARNING: unable to open _EXITQ_WEIRi.dat file! name: ",
                            "     New _EXITQ_WEIRi.dat file is opened and used.",
                            " *** ERROR: unable to open _EXITQ_WEIRi.dat file in bc_msot1.f90! name: ",
                            " *** ERROR: unable to open _EXITQ_WEIRi.dat file! name: "};

BoundaryLogTexts log_texts(const ExitLogKind& kind) {
  return {"Stopped in bc_mdot1.f90 IREST",
          {"//", kind.title, "//",
           run.UNIT == 2 ? "  Time(hours)     Water_Elev(ft)  Discharge(CFS)"
                         : "  Time(hours)     Water_Elev(m)   Discharge(CMS)"},
          {},
          kind.warning,
          kind.notice,
          kind.notice,
          kind.first_error,
          kind.error};
}

// An exit's log gets a line at the exit's first step and whenever ITIME is a positive
// multiple of ITIME_FREQ.
bool log_due(InletQ& q) {
  const bool first = q.log_opened == 0;
  q.log_opened = 1;
  return first || (run.ITIME > 0 && run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0);
}

void write_exit_log(const ExitLogKind& kind, int index, bool first, double t, double level, double Q,
                    int records) {
  if (index > max_log_index) error_stop(kind.index_stop, index);
  int& base = run.first_object_unit[static_cast<std::size_t>(kind.family)];
  if (base == 0) {
    base = run.next_unit;
    run.next_unit += records;
  }
  const int unit = base + index;
  const std::string path =
      run.misc_folder + case_data.casename + kind.suffix + zan::ffmt("(I0)", index) + ".dat";
  if (first)
    open_boundary_log(unit, path, log_texts(kind));
  else
    reopen_boundary_log(unit, path, log_texts(kind));
  const bool english = run.UNIT == 2;
  zan::unit_write(unit, zan::ffmt("(1P,3E16.8)", t / zan::seconds_per_hour,
                                  english ? level * zan::feet_per_metre : level,
                                  english ? Q * zan::cubic_feet_per_cubic_metre : Q));
  zan::unit_close(unit);
}

// The water level at an exit: length-weighted mean water surface of the faces whose cell is
// wet and at least 1.15 WD_MIN deep, and the lowest water surface of the cells of the others.
struct ExitLevel {
  double length = 0.0;       // wetted length [m]
  double mean = 0.0;         // [m], when length > 0
  double dry = no_dry_level;  // [m]
};

ExitLevel exit_level(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, const ExitCells& cells,
                     int record) {
  ExitLevel e;
  double sum = 0.0;
  for (int i = 1; i <= inlets.pairs(); ++i) {
    if (inlets.record_of(i) != record) continue;
    const BoundaryRow row = bt.row(inlets.row(i));
    const int c = row.cell();
    if (cells.cell_type(c) > 0 && cells.WD(c) >= 1.15 * run.WD_MIN) {
      e.length += m.AREA(row.IFACE);
      sum += cells.WSE(c) * m.AREA(row.IFACE);
    } else {
      e.dry = std::min(e.dry, cells.WSE(c));
    }
  }
  if (e.length > 0.0) e.mean = sum / e.length;
  return e;
}

// Mean water surface over the faces of a monitor line whose two cells are both wet and
// deeper than WD_MIN, each face weighted by its length and taking the mean of its cells;
// false when the line has no such face.
bool line_level(const MeshView& m, const MonitorLine& line, const ExitCells& cells, double& level) {
  double length = 0.0, sum = 0.0;
  for (int id : line.Face_ID) {
    if (id == no_line_face) continue;
    const int f = std::abs(id), c1 = m.cell1(f), c2 = m.cell2(f);
    if (cells.cell_type(c1) <= 0 || cells.cell_type(c2) <= 0 || cells.WD(c1) <= run.WD_MIN ||
        cells.WD(c2) <= run.WD_MIN)
      continue;
    length += m.AREA(f);
    sum += m.AREA(f) * 0.5 * (cells.WSE(c1) + cells.WSE(c2));
  }
  if (length <= no_length) return false;
  level = sum / length;
  return true;
}

// t within the period of time-value function f (1-based) when it repeats.
double periodic_time(double t, int f, const DischargeSources& s) {
  const double period = s.TVF_PERI[entry_of(f)];
  if (period <= least_period) return t;
  const double wrapped = t - period * std::floor(t / period);
  if (wrapped < 0.0 || wrapped > period) error_stop("Stopped in bc_mdot1.f", 1);
  return wrapped;
}

double function_value(double t, int f, const DischargeSources& s) {
  return tvf_value(periodic_time(t, f, s), f, s.LTVF, s.TVFT, s.TVFY, s.TVFY2);
}

// Table f read as steps: the value of the point before the first point at or after t (the
// first point's value up to it), the last point's value after the table.
double step_value(double t, int f, const DischargeSources& s) {
  t = periodic_time(t, f, s);
  const std::size_t row = 3 * entry_of(f);
  const std::size_t first = entry_of(s.LTVF[row]), n = static_cast<std::size_t>(s.LTVF[row + 1]);
  if (n == 0) error_stop("Stopped in bc_mdot1.f90: step table without points", f);
  for (std::size_t j = 0; j < n; ++j)
    if (s.TVFT[first + j] >= t) return s.TVFY[first + (j > 0 ? j - 1 : 0)];
  return s.TVFY[first + n - 1];
}

// Discharge of a record that is no exit: function, step table or constant.
double given_discharge(const InletQ& q, double t, const DischargeSources& s) {
  if (q.ID_TS_Q > 0) return function_value(t, q.ID_TS_Q, s);
  if (q.ID_TS_Q < 0) return step_value(t, -q.ID_TS_Q, s);
  return q.Q;
}

void discharges(double t, const MeshView& m, const BoundaryTable& bt, const InletTable& inlets,
                const DischargeSources& sources, const ExitCells& cells) {
  const bool unrelaxed = run.ITRANS == 1 && run.ITIME <= 1;
  const int records = static_cast<int>(inlets.inlet_q.size());
  int rating_curves = 0, weirs = 0;
  for (int k = 1; k <= records; ++k) {
    InletQ& q = inlets.inlet_q[entry_of(k)];
    if (q.ID_FUNC > 0) {
      if (run.N_PRESS != 0) error_stop("Not ready in bv_mdot1.f90 PRESS#1", 1);
      ++rating_curves;
      const bool first = q.log_opened == 0, due = log_due(q);
      const ExitLevel e = exit_level(m, bt, inlets, cells, k);
      double level = e.dry;
      if (e.length < no_length) {
        q.Q_NOW = 0.0;
      } else {
        level = e.mean;
        const bool line_wet = q.ID_monitor <= 0 ||
                              line_level(m, sources.monitor_line[entry_of(q.ID_monitor)], cells, level);
        if (!line_wet) {
          q.Q_NOW = 0.0;
        } else {
          const double Q_new = general_function(q.ID_FUNC, level, sources);
          q.Q_NOW = unrelaxed ? Q_new : 0.9 * Q_new + 0.1 * q.Q_NOW;
        }
      }
      if (due) write_exit_log(rating_curve_logs, rating_curves, first, t, level, q.Q_NOW, records);
    } else if (q.ID_WEIR != 0) {
      if (run.N_PRESS != 0) error_stop("Not ready in bv_mdot1.f90 PRESS#2", 2);
      ++weirs;
      const bool first = q.log_opened == 0, due = log_due(q);
      const ExitLevel e = exit_level(m, bt, inlets, cells, k);
      const bool wet = e.length > no_length;
      const double level = wet ? e.mean : e.dry;
      double Q_new = 0.0;
      if (wet && level > q.ZC + run.WD_MIN) {
        const double H = level - q.ZC;
        Q_new = q.CW * sqrt_gravity * q.LW * std::sqrt(H) * H;
      }
      q.Q_NOW = unrelaxed ? -Q_new : 0.1 * q.Q_NOW - 0.9 * Q_new;
      if (due) write_exit_log(weir_logs, weirs, first, t, level, q.Q_NOW, records);
    } else {
      q.Q_NOW = given_discharge(q, t, sources);
    }
  }
}

void temperatures(double t, const BoundaryTable& bt, const InletTable& inlets, const DischargeSources& sources) {
  for (InletQ& q : inlets.inlet_q) q.T_NOW = q.ID_TS_T <= 0 ? q.T_GIVEN : function_value(t, q.ID_TS_T, sources);
  if (run.MOD_SOLVER != 3) return;
  for (int i = 1; i <= inlets.pairs(); ++i) bt.RBND(run.NVT, inlets.row(i)) = inlets.record(i).T_NOW;
}

}  // namespace

double general_function(int f, double x, const DischargeSources& s) {
  const std::size_t row = 3 * entry_of(f);
  const std::size_t first = entry_of(s.LFUNC[row]), n = static_cast<std::size_t>(s.LFUNC[row + 1]);
  return function_g(1, x, s.XFUNC.subspan(first, n), s.YFUNC.subspan(first, n), s.YFUNC2.subspan(first, n),
                    s.LFUNC[row + 2]);
}

void bc_mdot1(int mode, double t, double& Q_out, const MeshView& m, const BoundaryTable& bt, const InletTable& inlets,
              const DischargeSources& sources, const ExitCells& cells) {
  switch (mode) {
    case 1:
      discharges(t, m, bt, inlets, sources, cells);
      break;
    case 2:
      temperatures(t, bt, inlets, sources);
      break;
    case 3: {
      const int records = static_cast<int>(inlets.inlet_q.size());
      if (records < 1) error_stop("Stopped in bc_mdot1.f90 MDOT", records);
      const InletQ& first = inlets.inlet_q.front();
      if (first.ID_FUNC > 0) error_stop("Stopped in bc_mdot1.f90 RATING", 2);
      Q_out = given_discharge(first, t, sources);
      break;
    }
    default:
      break;
  }
}

DischargeSources discharge_sources() {
  const RealSlices& rs = pool.rs;
  return {islice(pool.is.LTVF), rslice(rs.TVF_PERI), rslice(rs.TVFT), rslice(rs.TVFY),
          rslice(rs.TVFY2),     pool.LFUNC,          pool.XFUNC,      pool.YFUNC,
          pool.YFUNC2,          case_data.monitor_line};
}

void bc_mdot1(int mode, double t, double& Q_out) {
  const RealSlices& rs = pool.rs;
  bc_mdot1(mode, t, Q_out, mesh_view(), boundary_table(), inlet_table(), discharge_sources(),
           {int_view(pool.is.cell_type), real_view(rs.WSE), real_view(rs.WD)});
}

}  // namespace sol
