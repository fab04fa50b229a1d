// The time steps whose outer iterations did not converge. A step is counted when its last
// outer iteration leaves the convergence measure (the largest of ResH, ResU, ResV) above EPS
// and no lower than half of what its first iteration left: the iterations have stalled, as
// at a step far longer than the flow can follow. A step that stops short of EPS but is still
// falling fast is not counted: at three outer iterations a step rarely reaches EPS. The
// count, the worst step (the largest measure) with its time and residuals go into the tape
// values of the restart files (tape_unconverged ...), so a hot start continues them. The
// water is kept either way: the run goes on, and says so at its progress lines (on the
// screen) and at its end (the screen and the run summary).
#pragma once

namespace sol {

// After the outer iterations of a time-accurate step: `first` and `last` the convergence
// measure after its first and after its last outer iteration, the residuals in run.ressum.
void note_step_convergence(double first, double last);

// At a progress line: a warning on the screen when steps did not converge since the last one.
void unconverged_progress_notice();

// At the end of a time-accurate run, to the screen and the run summary: the count of the
// steps that did not converge, or none; the worst with its residuals and the advice.
void out_unconverged_steps();

}  // namespace sol
