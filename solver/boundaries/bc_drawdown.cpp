// bc_drawdown: the outflow of a reservoir drawn down at a prescribed rate.
// <case>_DD1.dat lines: TIME [h], q_req, q_cap [m3/s or ft3/s], the reservoir level [m or ft],
// q_in [m3/s or ft3/s] and the lowering rate [m/day or ft/day] in 1P,6E15.5.
#include <algorithm>
#include <span>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/boundaries/discharge_exits.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr double seconds_per_day = 86400.0;
// [s ft/(m day)]: a rate in feet per day divided by it is a rate in metres per second
constexpr double feet_per_day_per_metre_per_second = zan::feet_per_metre * seconds_per_day;

// The curve's value at z, linear between the first level at or above z and the one before;
// z lies within the curve.
double curve_value(double z, std::span<const double> level, std::span<const double> value) {
  std::size_t j = 1;
  while (j + 1 < level.size() && z > level[j]) ++j;
  return value[j - 1] + (z - level[j - 1]) / (level[j] - level[j - 1]) * (value[j] - value[j - 1]);
}

bool outside(double z, std::span<const double> level) { return z < level.front() || z > level.back(); }

void report_outside(const char* label, double z, std::span<const double> level) {
  zan::say(zan::ffmt("(A,1P,3E12.3)", label, z, level.front(), level.back()));
}

}  // namespace

void bc_drawdown(const DrawdownCurves& c, std::span<InletQ> inlet_q, const ExitFlow& f) {
  if (c.drawdown.size() != 1) error_stop("Stopped in bc_drawdown.f90", static_cast<long>(c.drawdown.size()));
  if (inlet_q.empty()) error_stop("Stopped in bc_drawdown.f90 MDOT", 0);
  const Drawdown& d = c.drawdown.front();
  if (run.N_PRESS != 0 && f.cell_press(d.WSE_CELL_ID) > 0) error_stop("Stopped in bc_drawdown.f90 PRESS", 1);
  const double z = f.WSE(d.WSE_CELL_ID);
  const double q_in = inlet_q[entry_of(d.ID_INLET)].Q_NOW;
  InletQ& outlet = inlet_q[entry_of(d.ID_EXIT)];
  const double r = -outlet.Q_NOW / feet_per_day_per_metre_per_second;  // lowering rate [m/s]
  if (outside(z, c.sc_wse)) {
    zan::say("");
    zan::say("");
    report_outside("WSE LOW HIGH = ", z, c.sc_wse);
    error_stop("WSE outside Storage_Capacity-Curve limit in bc_drawdown.f90", static_cast<long>(c.sc_wse.size()));
  }
  const double q_req = curve_value(z, c.sc_wse, c.sc_area) * r + q_in;
  if (outside(z, c.dc_wse)) {
    zan::say("");
    report_outside("WSE Low High = ", z, c.dc_wse);
    error_stop("WSE outside Discharge_Capacity limit in bc_drawdown.f90", 2);
  }
  const double q_cap = curve_value(z, c.dc_wse, c.dc_q);
  if (run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0) {
    const double G = run.UNIT == 2 ? zan::feet_per_metre : 1.0, G3 = G * G * G;
    zan::unit_write(unit_drawdown_log, zan::ffmt("(1P,6E15.5)", run.TIME / zan::seconds_per_hour, q_req * G3,
                                                 q_cap * G3, z * G, q_in * G3, r * seconds_per_day * G));
  }
  double q_out = std::min(q_cap, q_req);
  if (z < d.WSE_MIN) q_out = std::min(q_out, q_in);
  outlet.Q_NOW = -q_out;
}

void bc_drawdown() {
  const CaseData& cd = case_data;
  bc_drawdown({cd.drawdown, cd.sc_wse, cd.sc_area, cd.dc_wse, cd.dc_q}, case_data.inlet_q, exit_flow());
}

}  // namespace sol
