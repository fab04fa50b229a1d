// run_progress: the progress line of a time-accurate run on standard error (the shared line
// of common/progress.hpp): the simulated time in hours with the run's end time, the step
// with the step count, the share of the run, the wall time and the time left. The share is
// the larger of the simulated time's share of the end time and the step's share of the step
// count, whichever the case gives; the last pass is the whole run. A hot start begins at the
// share of its restart file. A steady run, one pass of its iterations, shows none.
#pragma once
#include <string>

namespace sol {

// The share of the run (0 to 1) that the time and step of the run data stand at, and the
// line's own words for them.
double run_share();
std::string run_progress_words();

void run_progress_begin();
// After each pass of the time loop; `last` the pass that ended the run.
void run_progress_pass(bool last);
void run_progress_end();

}  // namespace sol
