// pass_schedule: the time counted in steps of the current size from the time they began;
// second-order coefficients c = (1 - TIME_DAMP) DT, tcoef1 = c/(DT + DTold) + 1,
// tcoef2 = c/DTold + 1, tcoef3 = tcoef2 - tcoef1 (1.5, 2, 0.5 for a constant step); the end
// flag from the step count and the end time (a quasi-unsteady run counts the steps of an
// event and the time since TSTART); the output flag from the step interval, the print
// interval, one user time per pass and the first XMDF step.
#include "solver/run/pass_schedule.hpp"

namespace sol {

namespace {

const double tiny = static_cast<double>(1e-10f);

void time_order(const PassClock& k, PassSchedule& s) {
  s.TIME_ORDER_NOW = 1;
  if (k.TIME_ORDER != 2 || k.ITIME == 1) return;
  s.TIME_ORDER_NOW = 2;
  const double c = (1.0 - k.TIME_DAMP) * k.DT;
  s.tcoef1 = c / (k.DT + k.DTold) + 1.0;
  s.tcoef2 = c / k.DTold + 1.0;
  s.tcoef3 = s.tcoef2 - s.tcoef1;
}

// The time after this pass: origin + n DT with n counted, not DT added pass after pass, whose
// roundings add up over thousands of steps. A count goes on while the step keeps its size and
// the time is the count's own (a time set otherwise, a new run or event, starts a count).
void advance_time(const PassClock& k, PassSchedule& s) {
  const bool counted = k.origin_steps > 0 && k.origin_dt == k.DT &&
                       k.time_origin + static_cast<double>(k.origin_steps) * k.origin_dt == k.TIME;
  s.time_origin = counted ? k.time_origin : k.TIME;
  s.origin_steps = (counted ? k.origin_steps : 0) + 1;
  s.origin_dt = k.DT;
  s.TIME = s.time_origin + static_cast<double>(s.origin_steps) * k.DT;
}

// An end time met to within a millionth of a step is met: the one rounding of the time
// must not add a step past the end.
int end_flag(const PassClock& k, bool quasi, double time) {
  const double slack = 1e-6 * k.DT;
  int end = k.one_step ? 1 : 0;
  if (quasi) {
    if (k.ITIME >= k.NTSTEP_SED) end = 2;
    if (k.TOTAL_SIMU_TIME > 0.0 && time - k.TSTART >= k.TOTAL_SIMU_TIME - slack) end = 3;
  } else {
    if (k.NTSTEP > 0 && k.ITIME >= k.NTSTEP) end = 2;
    if (k.TOTAL_SIMU_TIME > 0.0 && time >= k.TOTAL_SIMU_TIME - slack) end = 3;
  }
  return end;
}

bool bank_printing(const PassClock& k) { return k.MOD_BANK_ERO == 3 || k.MOD_BANK_ERO == 4; }

void output_flag(const PassClock& k, PassSchedule& s) {
  int v = 0;
  if (k.interval > 0) v = k.ITIME % k.interval == 0 ? 1 : 0;
  if (k.time_int > 0.0 && k.TIME_Actual + k.DT > s.next_print_time - 0.0001) {
    v = s.next_print_time >= k.TSTART + tiny ? 2 : 0;
    s.next_print_time += k.time_int;
  }
  for (std::size_t i = 0; i < k.user_times.size(); ++i) {
    if (k.user_done[i] != 0 || k.TIME_Actual < k.user_times[i]) continue;
    v = 3;
    s.user_time = static_cast<int>(i) + 1;
    break;
  }
  if (k.IGRAPH == 4 && k.ITIME == 1) v = 4;
  s.IOUT = s.end_flag > 0 ? 5 : v;
  s.bank_print = bank_printing(k) && (s.IOUT == 5 || (v >= 1 && v <= 3));
}

void quasi_output_flag(const PassClock& k, PassSchedule& s) {
  s.IOUT = 0;
  if (k.time_int > 0.0 && k.event_start_time >= s.next_print_time) {
    s.IOUT = s.next_print_time >= tiny ? 2 : 0;
    s.next_print_time += k.time_int;
    s.bank_print = bank_printing(k) && s.IOUT == 2;
  }
}

}  // namespace

PassSchedule pass_schedule(const PassClock& k) {
  PassSchedule s;
  s.ITIME = k.ITIME;
  s.tcoef1 = k.tcoef1;
  s.tcoef2 = k.tcoef2;
  s.tcoef3 = k.tcoef3;
  s.next_print_time = k.next_print_time;
  s.event_start_time = k.event_start_time;
  time_order(k, s);
  advance_time(k, s);
  s.RDT = 1.0 / k.DT;
  const bool quasi = k.quasi_uns_time_interval >= tiny;
  s.end_flag = end_flag(k, quasi, s.TIME);
  if (!quasi) {
    output_flag(k, s);
    return s;
  }
  quasi_output_flag(k, s);
  if (s.end_flag > 0) {  // the event is complete: the next one starts
    s.ITIME = 0;
    s.event_start_time += k.quasi_uns_time_interval;
    s.TIME = s.event_start_time;
    s.origin_steps = 0;
    s.updates = false;
  } else {
    s.updates = k.ITIME == 1;
  }
  return s;
}

bool step_skipped(int N_inletQ, double first_inlet_discharge, double Q_MIN_SKIP) {
  return N_inletQ > 0 && first_inlet_discharge <= Q_MIN_SKIP;
}

}  // namespace sol
