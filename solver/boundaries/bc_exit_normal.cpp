// bc_exit_normal: the level of the normal-depth exits for the step.
// Logs, kept open for the run: "//", the title, "//", the column line; then per line TIME [h],
// Q [m3/s or ft3/s], the normal-depth level, z_min and z_top [m or ft] in 1P,5E16.8.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/boundaries/depth_exits.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/mesh_data.hpp"

namespace sol {

namespace {

constexpr double no_flow = 1e-8;          // [m3/s] a smaller discharge leaves the exit at its lowest level
constexpr int max_passes = 100;           // Newton passes
constexpr double converged = 0.001;       // Newton step relative to the first one
constexpr double least_slope = 1e-10;     // of the conveyance against the level
constexpr double start_rise = 0.01;       // of the table height, added to the previous level to start from
constexpr double relaxation = 0.01;       // of the way to the normal-depth level a face level moves per step

BoundaryLogTexts log_texts() {
  const char* error = " *** ERROR: unable to open _NMi.dat file! name: ";
  return {"Stopped in bc_exit_normal.f90 IREST",
          {"//", "// Output at the EXIT_NORMAL boundary", "//",
           run.UNIT == 2 ? " Time(hours)   Discharge(cfs)  Water-Elevation(ft) Z_MIN(ft) Z_MAX(ft)"
                         : " Time(hours)   Discharge(cms)  Water-Elevation(m) Z_MIN(m) Z_MAX(m)"},
          {},
          " *** WARNING: unable to open _NMi.dat file! name: ",
          "     New _NMi.dat file is opened and used.",
          "     New _NMi.dat file is opened and used.",
          error,
          error};
}

double exit_discharge(const MeshView& m, const BoundaryTable& bt, const ExitNormal& e, int exit,
                      std::span<const InletQ> inlet_q, std::span<const MonitorLine> lines, const ExitFlow& f) {
  if (e.Q_method < 0) {
    double Q = 0.0;
    for (const std::array<int, 2>& p : normal_exits.pairs)
      if (p[1] == exit) Q += row_outflow(m, bt, f, p[0]);
    return Q;
  }
  if (e.Q_method > 0) {
    if (e.Q_method > static_cast<int>(lines.size())) error_stop("Stopped in bc_exit_normal.f90 Q_method", e.Q_method);
    return line_discharge(m, lines[entry_of(e.Q_method)], f);
  }
  if (inlet_q.empty()) error_stop("Stopped in bc_exit_normal.f90 MDOT", run.N_inletQ);
  return std::max(inlet_q.front().Q_NOW, 0.0);
}

// Composite Manning n of the exit's faces with a wet cell, weighted by their slant length;
// the mean n of the exit's cells when none is wet.
double composite_manning(const BoundaryTable& bt, const ExitSection& s, int exit, const ExitFlow& f) {
  double weighted = 0.0, length = 0.0, sum = 0.0;
  int cells = 0, k = 0;
  for (const std::array<int, 2>& p : normal_exits.pairs) {
    if (p[1] != exit) continue;
    const int c = bt.row(p[0]).cell();
    const double n = f.N_MANN(c), l = s.slant[static_cast<std::size_t>(k++)];
    sum += n;
    ++cells;
    if (f.WD(c) <= run.WD_MIN) continue;
    weighted += std::sqrt(n) * n * l;
    length += l;
  }
  if (length > 0.0) return std::pow(weighted / length, 2.0 / 3.0);
  return cells > 0 ? sum / cells : 0.0;
}

// The level whose conveyance A^(5/3)/P^(2/3) is K [m]: Newton's method from `z`, the section
// extended by vertical walls above its table; a level at or below z_min ends it.
double normal_level(double z, double K, const ExitSection& s) {
  const LevelValues top = table_lookup3(s.z_top, s);
  double first = 0.0;
  for (int pass = 1; pass <= max_passes && z > s.z_min; ++pass) {
    LevelValues v = top;
    if (z < s.z_top) {
      v = table_lookup3(z, s);
    } else {
      v.A = top.A + top.B * (z - s.z_top);
      v.P = top.P + 2.0 * (z - s.z_top);
      v.dP = 2.0;
    }
    const double R = v.A / v.P;
    const double conveyance = std::pow(v.A, 5.0 / 3.0) / std::pow(v.P, 2.0 / 3.0);
    const double slope = std::max(std::pow(R, 2.0 / 3.0) * (5.0 * v.B - 2.0 * R * v.dP) / 3.0, least_slope);
    const double delta = (conveyance - K) / slope;
    z -= delta;
    if (pass == 1) first = delta;
    if (delta == 0.0 || std::abs(delta / first) < converged) break;
  }
  return z;
}

void face_levels(const BoundaryTable& bt, std::span<const ExitNormal> exits) {
  const double w = run.ITIME < 2 ? 1.0 : relaxation;
  for (const std::array<int, 2>& p : normal_exits.pairs) {
    const int b = p[0];
    const ExitNormal& e = exits[entry_of(p[1])];
    const double eta = e.WSE_EXIT;
    double v = e.IDBD < 1 ? std::max(bt.RBND(run.NVH, b), eta) : w * eta + (1.0 - w) * bt.RBND(run.NVHB, b);
    v = std::max(v, 2.0 * run.WD_MIN + normal_exits.section[entry_of(p[1])].z_min);
    if (e.WSE_MIN > 0.0) v = std::max(v, e.WSE_MIN);
    bt.RBND(run.NVHB, b) = bt.RBND(run.NVH, b) = v;
  }
}

}  // namespace

void bc_exit_normal(const MeshView& m, const BoundaryTable& bt, std::span<ExitNormal> exits,
                    std::span<const InletQ> inlet_q, std::span<const MonitorLine> lines, const ExitFlow& f,
                    double elev_max) {
  DepthExits& d = normal_exits;
  if (!d.ready) {
    std::vector<int> ids;
    for (const ExitNormal& e : exits) ids.push_back(std::abs(e.IDBD));
    start_depth_exits(d, bt, ids, "_NormalD",
                      "Stopped in bc_exit_normal.f90 Number of Exit Normal Depth boundaries>999 occurred!",
                      log_texts());
  }
  const bool build = tables_due(d);
  const bool first_steps = run.ITIME <= 1 || (run.IREST > 0 && d.calls < 2);
  const bool log_due = run.ITIME == 1 || (run.ITIME > 0 && run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0);
  const double G = run.UNIT == 2 ? zan::feet_per_metre : 1.0;
  for (int i = 1; i <= static_cast<int>(exits.size()); ++i) {
    ExitNormal& e = exits[entry_of(i)];
    ExitSection& s = d.section[entry_of(i)];
    if (build && !build_exit_section(m, bt, d.pairs, i, elev_max, s)) error_stop("Stopped in bc_exit_normal.f90 NP", 1);
    const double Q = exit_discharge(m, bt, e, i, inlet_q, lines, f);
    e.Q_EXIT = Q;
    const double z_low = 1.1 * run.WD_MIN + s.z_min;
    if (Q < no_flow) {
      e.WSE_EXIT = z_low;
    } else {
      const double K = composite_manning(bt, s, i, f) * Q / std::sqrt(e.BED_SLOPE);
      const double start = first_steps ? 0.5 * (s.z_min + s.z_top) : e.WSE_EXIT + start_rise * (s.z_top - s.z_min);
      e.WSE_EXIT = std::max(normal_level(std::max(start, z_low), K, s), z_low);
    }
    if (log_due)
      zan::unit_write(d.unit_base + i, zan::ffmt("(1P,5E16.8)", run.TIME / zan::seconds_per_hour, Q * G * G * G,
                                                 e.WSE_EXIT * G, s.z_min * G, s.z_top * G));
  }
  face_levels(bt, exits);
  ++d.calls;
}

void bc_exit_normal() {
  bc_exit_normal(mesh_view(), boundary_table(), case_data.exit_normal, case_data.inlet_q, case_data.monitor_line,
                 exit_flow(), mesh_data.elev_max);
}

}  // namespace sol
