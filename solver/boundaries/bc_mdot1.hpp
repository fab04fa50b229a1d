// Boundary discharges of a time step: every discharge record of inlet_q takes its Q_NOW from
// a constant, a time-value function, a step table, an exit rating curve of the exit's water
// level or an exit weir formula, the exits relaxed from step to step and logged to
// Output_MISC/<case>_EXITQ_RC<i>.dat and <case>_EXITQ_WEIR<i>.dat; the inflow temperatures;
// the discharge of the first record at a given time. m, s, m3/s.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/case_data.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The tables the discharges are taken from.
struct DischargeSources {
  // time-value functions: per function first point, point count and type; period [s]; points
  std::span<const int> LTVF;
  std::span<const double> TVF_PERI, TVFT, TVFY, TVFY2;
  // general functions of the rating curves: per function first point, point count and fit;
  // levels [m], discharges [m3/s] with the sign of Q_NOW, spline second derivatives
  std::span<const int> LFUNC;
  std::span<const double> XFUNC, YFUNC, YFUNC2;
  std::span<const MonitorLine> monitor_line;
};

// The tables of the run.
DischargeSources discharge_sources();

// The cell state the exit levels are taken from.
struct ExitCells {
  OneBased<const int> cell_type;
  OneBased<const double> WSE, WD;  // [m]
};

// General function f (1-based) of the sources at x, by its fit code (linear held constant
// outside the table, or its cubic spline).
double general_function(int f, double x, const DischargeSources& s);

// Mode 1 (each time step, t = TIME): Q_NOW of every record. A rating-curve exit (ID_FUNC > 0)
// takes the function's discharge at the length-weighted mean water surface of its wet faces
// (cell wet and WD >= 1.15 WD_MIN) or of its monitor line, 0 without wet faces; a weir exit
// (ID_WEIR not 0) minus CW sqrt(g) LW H^1.5 with H the level above the crest ZC, 0 at or below
// ZC + WD_MIN. Both are relaxed (0.9 new, 0.1 old) except in the first step of an unsteady run,
// and log a line at their first step and every ITIME_FREQ steps. Any other record: the
// time-value function ID_TS_Q (periodic ones wrapped into their period), the step table
// -ID_TS_Q, or the constant Q.
// Mode 2 (temperature steps): T_NOW of every record, and RBND(NVT) of its faces in the full
// 2-D solver. Mode 3: Q_out = the discharge of record 1 at t, nothing else changed. Other modes
// do nothing.
void bc_mdot1(int mode, double t, double& Q_out, const MeshView& m, const BoundaryTable& bt, const InletTable& inlets,
              const DischargeSources& sources, const ExitCells& cells);

// The same on the tables and fields of the run.
void bc_mdot1(int mode, double t, double& Q_out);

}  // namespace sol
