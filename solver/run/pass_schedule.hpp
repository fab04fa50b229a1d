// The schedule of an unsteady pass of the time loop, worked out from the clock alone: the
// time-order coefficients, the new time (counted in steps), whether the pass is the last
// (end flag), whether it writes results (IOUT), the user output time it honours, the
// quasi-unsteady flow events, and whether a step at low inlet discharge is skipped. No module data is read or written,
// so that the schedule can be checked pass by pass.
#pragma once
#include <span>

namespace sol {

// Settings and run state a pass starts from (ITIME already counted for this pass).
struct PassClock {
  int ITIME = 1;
  double TIME = 0.0;                           // model time before this pass [s]
  // The steps of the current size counted since the time they began, so that the time is
  // worked out from the count: origin_steps steps of origin_dt since time_origin (no count
  // when origin_steps is 0, DT has changed since, or TIME is not the count's).
  double time_origin = 0.0, origin_dt = 0.0;
  long origin_steps = 0;
  double TIME_Actual = 0.0;                    // time of the steps solved before this pass [s]
  double DT = 0.0;                             // step of this pass [s]
  double DTold = 0.0;                          // step of the pass before [s]
  double TSTART = 0.0, TOTAL_SIMU_TIME = 0.0;  // [s]; TOTAL_SIMU_TIME <= 0: no end time
  int NTSTEP = 0;                              // <= 0: no step count
  bool one_step = false;  // a fixed-bed mobile-bed run (MOD_EROSION 2, FIXED_BED > 0) ends after one step
  int TIME_ORDER = 1;     // 2 only when the run holds the older time level
  double TIME_DAMP = 0.0;
  double tcoef1 = 1.5, tcoef2 = 2.0, tcoef3 = 0.5;  // coefficients in force
  double quasi_uns_time_interval = 0.0;             // [s]; at least 1e-10 makes the run quasi-unsteady
  int NTSTEP_SED = 0;                               // flow steps of a quasi-unsteady event
  double event_start_time = 0.0;                    // [s]
  int interval = 0;                                 // prt%interval: output every that many steps
  double time_int = 0.0;                            // prt%time_int: output interval [s]
  double next_print_time = 0.0;                     // [s]
  std::span<const double> user_times;               // user output times [s]
  std::span<const int> user_done;                   // 1 once written
  int IGRAPH = 0, MOD_BANK_ERO = 0;
};

struct PassSchedule {
  int ITIME = 1;      // 0 when a quasi-unsteady event is complete
  double TIME = 0.0;  // [s]
  double time_origin = 0.0, origin_dt = 0.0;  // the count of the next pass's clock
  long origin_steps = 0;
  double RDT = 0.0;   // 1/DT
  int TIME_ORDER_NOW = 1;
  double tcoef1 = 1.5, tcoef2 = 2.0, tcoef3 = 0.5;
  int end_flag = 0;         // 1 fixed-bed run, 2 step count, 3 end time; above 0 the pass is the last
  int IOUT = 0;             // 0 none, 1 step interval, 2 print time, 3 user time, 4 first XMDF step, 5 last pass
  bool bank_print = false;  // the bank model prints its profiles
  double next_print_time = 0.0;
  int user_time = 0;  // the user output time (1-based) this pass writes; 0 none
  double event_start_time = 0.0;
  bool updates = true;  // the inlet, boundary, structure and rain updates run in this pass
};

PassSchedule pass_schedule(const PassClock& clock);

// A step whose first inlet discharge is at or below Q_MIN_SKIP is skipped.
bool step_skipped(int N_inletQ, double first_inlet_discharge, double Q_MIN_SKIP);

}  // namespace sol
