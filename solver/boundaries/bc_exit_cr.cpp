// bc_exit_cr: the level of the critical-depth exits for the step.
// Logs, kept open for the run: "//", the title, "//", the column line; then per line TIME [h],
// Q [m3/s or ft3/s], the relaxed critical level and z_min [m or ft] in 1P,4E16.8.
#include <algorithm>
#include <cmath>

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

constexpr double gravity = 9.808;                     // [m/s2] of the critical-flow condition
constexpr double no_flow = 1e-8;                      // [m3/s] a smaller discharge leaves the exit at its lowest level
constexpr int max_passes = 100;                       // Newton passes
constexpr double converged = 0.0010000000474974513;  // Newton step relative to the first one
constexpr double least_slope = 1e-10;
constexpr double relaxation = 0.2;  // of the new level taken in each step

BoundaryLogTexts log_texts() {
  const char* columns = run.UNIT == 2 ? " Time(hours)   Discharge(cfs)  Water-Elevation(feet)"
                                      : " Time(hours)   Discharge(cms)  Water-Elevation(meter)";
  const char* error = " *** ERROR: unable to open _CRi.dat file! name: ";
  return {"Stopped in bc_exit_cr.f90 IREST",
          {"//", "// Output at the EXIT_CR boundary", "//", columns},
          {columns},
          " *** WARNING: unable to open _CRi.dat file! name: ",
          "     New _RCi.dat file is opened and used.",
          "     New _CRi.dat file is opened and used.",
          error,
          error};
}

// The level where A^1.5 / sqrt(B) = c [m]: Newton's method from `z`, the section extended by
// vertical walls above its table; a level at or below z_min ends it.
double critical_level(double z, double c, const ExitSection& s) {
  const LevelValues top = table_lookup3(s.z_top, s);
  double first = 0.0;
  for (int pass = 1; pass <= max_passes && z > s.z_min; ++pass) {
    LevelValues v = top;
    if (z < s.z_top) {
      v = table_lookup3(z, s);
    } else {
      v.A = top.A + top.B * (z - s.z_top);
      v.dB = 0.0;
    }
    const double F = v.A * std::sqrt(v.A) / std::sqrt(v.B) - c;
    const double ratio = v.A / v.B;
    const double slope = std::max(1.5 * std::sqrt(v.A * v.B) - 0.5 * ratio * std::sqrt(ratio) * v.dB, least_slope);
    const double delta = F / slope;
    z -= delta;
    if (pass == 1) first = std::abs(delta);
    if (delta == 0.0 || std::abs(delta) / first < converged) break;
  }
  return z;
}

}  // namespace

void bc_exit_cr(const MeshView& m, const BoundaryTable& bt, std::span<ExitCr> exits, const ExitFlow& f,
                double elev_max) {
  DepthExits& d = critical_exits;
  if (!d.ready) {
    std::vector<int> ids;
    for (const ExitCr& e : exits) ids.push_back(e.IDBD);
    start_depth_exits(d, bt, ids, "_CriticalD",
                      "Stopped in bc_exit_cr1.f90 Number of Critical Depth exits>999 occurred!", log_texts());
  }
  const bool build = tables_due(d);
  const bool first_steps = run.ITIME <= 1 || (run.IREST > 0 && d.calls < 2);
  const bool unrelaxed = run.IREST == 0 && run.ITIME < 2;
  const bool log_due = run.ITIME == 1 || (run.ITIME > 0 && run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0);
  const double G = run.UNIT == 2 ? zan::feet_per_metre : 1.0;
  for (int i = 1; i <= static_cast<int>(exits.size()); ++i) {
    ExitCr& e = exits[entry_of(i)];
    ExitSection& s = d.section[entry_of(i)];
    if (build && !build_exit_section(m, bt, d.pairs, i, elev_max, s)) error_stop("Stopped in bc_exit_cr.f90 NP", 1);
    double Q = 0.0;
    for (const std::array<int, 2>& p : d.pairs)
      if (p[1] == i) Q += row_outflow(m, bt, f, p[0]);
    e.Q_EXIT = Q;
    const double z_low = 1.1 * run.WD_MIN + s.z_min;
    double level = z_low;
    if (Q >= no_flow) {
      const double c = Q / std::sqrt(gravity * std::cos(e.Slope) / e.H_Loss);
      // From just above the bottom of the table the first step overshoots by orders of
      // magnitude and the relative test then ends the iteration far above the answer; a start
      // from the middle of the table comes down to it.
      const double start = first_steps || e.WSE_EXIT <= z_low ? 0.5 * (s.z_min + s.z_top) : e.WSE_EXIT;
      level = std::max(critical_level(start, c, s), z_low);
    }
    e.WSE_EXIT = unrelaxed ? level : relaxation * level + (1.0 - relaxation) * e.WSE_EXIT;
    if (log_due)
      zan::unit_write(d.unit_base + i, zan::ffmt("(1P,4E16.8)", run.TIME / zan::seconds_per_hour, Q * G * G * G,
                                                 e.WSE_EXIT * G, s.z_min * G));
  }
  for (const std::array<int, 2>& p : d.pairs) bt.RBND(run.NVH, p[0]) = exits[entry_of(p[1])].WSE_EXIT;
  ++d.calls;
}

void bc_exit_cr() {
  bc_exit_cr(mesh_view(), boundary_table(), case_data.exit_cr, exit_flow(), mesh_data.elev_max);
}

}  // namespace sol
