// bc_tdbc: the water levels of the time-dependent boundaries for the step.
// Rating-curve logs, kept open for the run: "//", the title, "//", the column line; then per
// line TIME [h], Q [m3/s or ft3/s] and the relaxed level [m or ft] in 1P,3E16.8.
#include "solver/boundaries/bc_tdbc.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/input/spline.hpp"

namespace sol {

namespace {

constexpr int max_log_index = 999;         // the log names hold three digits
constexpr double unset_below = -9998.0;    // a level below this is unset [m]
constexpr double least_change = 1.0e-4;    // relative change of a level that a one-iteration step takes
constexpr double floor_depths = 1.1;       // the level stays this many WD_MIN above the face bed

struct Record {
  int IDBD, IVAR, ID_TVF;
};

Record record(const TdbcTables& t, int j) {
  const std::size_t r = 3 * entry_of(j);
  return {t.LTDBC[r], t.LTDBC[r + 1], t.LTDBC[r + 2]};
}

int records(const TdbcTables& t) { return static_cast<int>(t.LTDBC.size() / 3); }

bool rating_curve(const Record& r) { return r.IVAR != tdbc_series; }

std::string log_name(int i) {
  if (run.habitat_mode == 1) return "habitat_RC" + std::to_string(i % 10) + ".dat";
  return case_data.casename + "_EXITH_RC" + zan::ffmt("(I0)", i) + ".dat";
}

BoundaryLogTexts log_texts() {
  return {"Stopped in bc_tdbc IREST",
          {"//", "// Output at the exit boundary where Rating Curve is given as boundary condition", "//",
           run.UNIT == 2 ? " Time(hours)   Discharge(cfs)  Water-Elevation(feet)"
                         : " Time(hours)   Discharge(cms)  Water-Elevation(meter)"},
          {},
          " *** WARNING: unable to open _EXITH_RCi.dat file! name: ",
          "     New _EXITH_RCi.dat file is opened and used.",
          "     New _EXITH_RCi.dat file is opened and used.",
          " *** ERROR: unable to open _EXITH_RCi.dat file! name: ",
          " *** ERROR: unable to open _EXITH_RCi.dat file! name: "};
}

// The face entries, the units and the rating-curve logs.
void first_call(const BoundaryTable& bt, const TdbcTables& t) {
  TdbcFaces& d = tdbc_faces;
  d.unit_base = run.next_unit;
  run.next_unit += records(t);
  d.tdbc_face.clear();
  d.first_entry.clear();
  for (int j = 1; j <= records(t); ++j) {
    const Record r = record(t, j);
    d.first_entry.push_back(static_cast<int>(d.tdbc_face.size() / 3));
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).BD_ID == r.IDBD) d.tdbc_face.insert(d.tdbc_face.end(), {b, run.NVH, rating_curve(r) ? -r.IDBD : r.ID_TVF});
  }
  d.first_entry.push_back(static_cast<int>(d.tdbc_face.size() / 3));
  int i = 0;
  for (int j = 1; j <= records(t); ++j) {
    if (record(t, j).IVAR < -1) continue;
    if (++i > max_log_index) error_stop("Stopped in bc_tdbc Number of EXITH_RC>999 occurred!", i);
    open_boundary_log(d.unit_base + i, run.misc_folder + log_name(i), log_texts());
  }
  d.ready = true;
}

// The discharge of rating-curve record j leaving the domain [m3/s], not below 0.
double exit_discharge(const MeshView& m, const BoundaryTable& bt, std::span<const InletQ> inlet_q,
                      const DischargeSources& s, const ExitFlow& f, const Record& r, int j) {
  double Q = 0.0;
  if (r.IVAR == -1) {
    const TdbcFaces& d = tdbc_faces;
    for (int e = d.first_entry[entry_of(j)]; e < d.first_entry[entry_of(j + 1)]; ++e) {
      const int b = d.tdbc_face[3 * static_cast<std::size_t>(e)];
      if (bt.row(b).ICELL > 0 && bt.row(b).BD_ID == r.IDBD) Q += row_outflow(m, bt, f, b);
    }
  } else if (r.IVAR == 0 && !inlet_q.empty()) {
    Q = inlet_q.front().Q_NOW;
  } else if (r.IVAR >= 1 && r.IVAR <= static_cast<int>(s.monitor_line.size())) {
    Q = line_discharge(m, s.monitor_line[entry_of(r.IVAR)], f);
  } else {
    error_stop("Stopped in bc_tdbc IVAR", 1);
  }
  return std::max(Q, 0.0);
}

// Q_TDBC of the record's boundary moved towards the curve's level h.
void relax(double& q, double h, const Record& r) {
  const bool one_iteration = run.NITER <= 1;
  const double w = one_iteration ? 0.01 : r.IVAR == -1 ? 0.1 : 0.25;
  // the first step of a run takes the curve's level as it is; a quasi-unsteady run does so at
  // the start of every event, continued from a restart file or not
  if (r.IVAR == 0 || ((run.IREST == 0 || quasi_unsteady()) && run.ITIME <= 1)) {
    q = h;
  } else if (!(one_iteration && std::abs(h - q) < least_change * std::abs(h))) {
    q = (1.0 - w) * q + w * h;
  }
}

void rating_curves(const MeshView& m, const BoundaryTable& bt, std::span<const InletQ> inlet_q,
                   const DischargeSources& s, const ExitFlow& f, const TdbcTables& t) {
  const bool log_due = run.ITIME == 1 || (run.ITIME > 0 && run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0);
  const double G = run.UNIT == 2 ? zan::feet_per_metre : 1.0;
  int i = 0;
  for (int j = 1; j <= records(t); ++j) {
    const Record r = record(t, j);
    if (!rating_curve(r)) continue;
    ++i;
    const double Q = exit_discharge(m, bt, inlet_q, s, f, r, j);
    const double h = general_function(r.ID_TVF, Q, s);
    double& q = t.Q_TDBC[entry_of(r.IDBD)];
    relax(q, h, r);
    if (log_due)
      zan::unit_write(tdbc_faces.unit_base + i,
                      zan::ffmt("(1P,3E16.8)", run.TIME / zan::seconds_per_hour, Q * G * G * G, q * G));
  }
}

// A face of a dry start whose level is unset stays closed while the level stands above its
// cell's water, and opens otherwise.
void dry_start_state(const BoundaryTable& bt, const ExitFlow& f, int b, double& v) {
  const BoundaryRow row = bt.row(b);
  if (row.ITYPE != EXIT_H && row.ITYPE != closed_exit) error_stop("Stopped in bc_tdbc ITYPE error", row.ITYPE);
  const int c = row.cell();
  if (run.N_PRESS != 0 && f.cell_press(c) > 0) error_stop("Stopped in bc_tdbc PRESS #1", 1);
  if (v > f.WSE(c)) {
    row.ITYPE = closed_exit;
    v = free_exit_level;
  } else {
    row.ITYPE = EXIT_H;
  }
}

void face_levels(const BoundaryTable& bt, const DischargeSources& s, const ExitFlow& f, const TdbcTables& t) {
  const bool dry_start = run.init_method == 1 && run.USER[7] == 1;
  const std::vector<int>& e = tdbc_faces.tdbc_face;
  for (std::size_t k = 0; k + 2 < e.size(); k += 3) {
    const int b = e[k], var = e[k + 1], source = e[k + 2];
    if (var != run.NVH) error_stop("Stopped in bc_tdbc NVH", run.NVH);
    double v = 0.0;
    if (source >= 1)
      v = tvf_value(run.TIME, source, s.LTVF, s.TVFT, s.TVFY, s.TVFY2);
    else if (source < 0)
      v = t.Q_TDBC[entry_of(-source)];
    else
      error_stop("Stopped in bc_tdbc ID_TVF", 1);
    v = std::max(v, bt.RBND(run.NVZB, b) + floor_depths * run.WD_MIN);
    bt.RBND(run.NVHB, b) = v;
    if (dry_start && bt.RBND(run.NVH, b) < unset_below) dry_start_state(bt, f, b, v);
    bt.RBND(run.NVH, b) = v;
  }
}

}  // namespace

void bc_tdbc(const MeshView& m, const BoundaryTable& bt, std::span<const InletQ> inlet_q, const DischargeSources& s,
             const ExitFlow& f, const TdbcTables& t) {
  if (!tdbc_faces.ready) first_call(bt, t);
  rating_curves(m, bt, inlet_q, s, f, t);
  face_levels(bt, s, f, t);
}

void bc_tdbc() {
  bc_tdbc(mesh_view(), boundary_table(), case_data.inlet_q, discharge_sources(), exit_flow(),
          {islice(pool.is.LTDBC), rslice(pool.rs.Q_TDBC)});
}

}  // namespace sol
