// Time step by inlet discharge (USER(18) > 0): time_step.dat lists pairs of a discharge and
// the time step to use at it; the step follows the first inlet's discharge and is halved
// while the discharge changes fast over it.
#pragma once
#include <functional>
#include <vector>

namespace sol {

inline constexpr int unit_time_step = 71;
inline constexpr int max_time_step_points = 100;

// The pairs of time_step.dat, read on the first pass that uses them.
struct TimeStepTable {
  bool read = false;
  std::vector<double> q;   // discharge [m3/s], ascending
  std::vector<double> dt;  // time step at that discharge [s]
};

inline TimeStepTable time_step_table;

// Reads time_step.dat of the run folder: comment lines ("//", "!") first, then the unit flag
// (1: discharges in cfs, else m3/s), then one pair q dt a record to the end of the file (at
// most 100 pairs); writes the count and the end points to the screen.
void read_time_step_table();

// The step for inlet discharge Q: dt(1) at or below q(1), dt(np) at or above q(np), linear
// between, DT_old kept when no pair brackets Q; at most DTNEW. With a halving tolerance
// above 1e-10 and Q > 1e-10 the step is halved (at most 6 times) while the discharge at the
// end of the step, discharge_at(DT), differs from Q by more than the tolerance and is above
// 1e-20.
double time_step_by_inlet(const TimeStepTable& table, double Q, double DT_old, double DTNEW, double tolerance,
                          const std::function<double(double dt)>& discharge_at);

}  // namespace sol
