// The residual history: one row per outer iteration appended to <case>_RES.dat (flow
// equations) or per iteration of the implicit land-surface sediment solver to
// <case>_RESsed.dat. The file is opened and closed at every row, so it can be read while
// the run goes on; a restarted run appends to the file of the run before.
#pragma once

namespace sol {

inline constexpr int unit_residual = 9;
inline constexpr int residual_flow = 1, residual_sediment = 2;  // the kinds

// Written at steps 1, ITIME_FREQ + 1, 2 ITIME_FREQ + 1, ... (every step when ITIME_FREQ is 1
// or IPRT >= 1; steady runs, whose ITIME is 1, every iteration); quasi-unsteady sediment
// runs at steps 1 and NTSTEP_SED - 1 only. The first iteration of step 1 (of the first event)
// starts the file with its header "(2X,'     ITIME  ITER',A8,8A12)": the labels of
// run.res_label, or "ResSed". A later call that finds no file warns and starts it without
// header. Rows, the residuals ressum of the residual columns (or `sed_residual`) in 1PE12.4:
//   flow, unsteady, ITER 1  (1X,I11,I4,1X,...)  ITIME ITER residuals
//   flow, unsteady, ITER >1 (12X,I4,1X,...)     ITER residuals
//   flow, steady            (9X,I6,1X,...)      ITER residuals
//   sediment, iteration 1   (2X,I7,I6,1X,...)   ITIME iteration residual
//   sediment, later         (9X,I6,1X,...)      iteration residual
// `sed_residual` and `sed_iteration` are read for the sediment kind only.
void output_residual(int kind, double sed_residual, int sed_iteration);

}  // namespace sol
