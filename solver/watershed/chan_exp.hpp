// The explicit channel-cell solver of channel model 1: each flow step in n sub-steps of
// DT / n (shorter where a channel cell cannot pass its water in them), each a flux phase (Manning discharges from every channel cell to its downstream
// cell by the slope of the channel water surfaces between their centres, and the outlet's
// discharge down the channel bed slope), then a volume balance per channel cell on its
// trapezoidal section with the overland water on the cell drawn in over the step; after the
// last sub-step the cells' overland water is 0. In watershed-erosion runs each sub-step
// ends with the channel sediment sub-step, and the cells' overland sediment is 0 after the
// last. Depths in m above the channel bed,
// discharges in m3/s, volumes in m3, times in s.
#pragma once
#include <cmath>

#include "solver/core/pool_view.hpp"

namespace sol {

// One Manning discharge of a channel section.
struct ChannelFlow {
  double Q = 0.0;  // discharge, signed by the direction [m3/s]
  double V = 0.0;  // velocity [m/s]
  double R = 0.0;  // hydraulic radius [m]
  double A = 0.0;  // flow area [m2]
};

// What the channel step reads and writes of the cells.
struct ChannelStepFields {
  OneBased<const int> cell_link, cell_node;
  OneBased<double> CELL_CHAN_DEPTH;     // channel depth [m]
  OneBased<double> CELL_CHAN_NETQ;      // net inflow of a sub-step [m3/s]
  OneBased<double> WD;                  // overland depth [m]
  OneBased<const double> VOL;           // cell area [m2]
  OneBased<const double> CELL_ELEV;     // bed of the cell, the channel's bank top [m]
  OneBased<const double> CELL_STORAGE;  // storage depth [m]; empty without storage
  OneBased<double> depth;               // work: the sub-step depths
};

// The fields of the pools, the sub-step depths in SCR4.
ChannelStepFields channel_step_fields();

// The number of sub-steps: x = DT / (DT_CHAN - 1e-8), its whole part, one more when the rest
// is above 0.5, at least 1.
int channel_substeps(double DT, double DT_CHAN);

// chan_flux_manning: the section below the storage depth hs does not flow; with d = h - hs,
// k = sqrt(m^2 + 1): h <= D: P = 2 (d k + hs m) + B, A = ((h + hs) m + B) d; h > D and
// hs < D: P = 2 ((h - D) + (k - m)(D - hs)) + T, A = T (h - D) + ((hs + D) m + B)(D - hs);
// hs >= D: P = 2 d + T, A = T d; below hs A = 0, P = 1. R = A / P (0 for a dry section of
// no wetted perimeter), V = sqrt(|S|) R^(2/3) / n, Q = dir V A.
ChannelFlow chan_flux_manning(double h, double hs, double B, double D, double m, double n, double S, double dir,
                              double T);

// The longest sub-step [s] in which the discharge of `flow` takes no more than the water
// A L sin of the reach it leaves (L the distance to the next cell, sin the sinuosity):
// A L sin / |Q|, without limit when no water moves.
double water_available_step(const ChannelFlow& flow, double L, double sin);

// What a flux phase leaves for the sub-step. The longest sub-step the water of every reach
// allows (water_available_step, the least over the discharges) and the cell whose discharge
// sets it. The longest sub-step in which no channel cell's water overshoots where it would
// settle: the least over the cells of T Lc / g, T Lc the cell's water surface (its width T at
// its depth, Lc = cell_len SINUO) and g the growth of its net outflow with its depth, summed
// over its discharges: (5/3) |Q| T / A by the section on the upwind side (times its weight),
// |Q| / (2 |s| L) by the surface slope s on both sides. The largest 5/3 V / L, the Courant
// number per second of sub-step.
struct ChannelLimit {
  double water_dt = HUGE_VAL;   // [s]
  int water_cell = 0;           // 0: no water moves
  double settle_dt = HUGE_VAL;  // [s]
  int settle_cell = 0;          // 0: no water moves
  double courant_rate = 0.0;    // [1/s]
};

// The longest sub-step in which every channel cell can pass its water [s]: no discharge takes
// more than half the water of its reach, and no cell's water overshoots.
double passing_substep(const ChannelLimit& limit);

// The cell that sets passing_substep (0 when no water moves).
int passing_cell(const ChannelLimit& limit);

// The depth that holds V in a channel Lc long: above bank-full
// D + (V - Vbf) / (Lc (B + 2 D m)), Vbf = (D m + B) D Lc; below it the root of
// h (m h + B) Lc = V written as (2 V / Lc) / (B + sqrt(B^2 + 4 m V / Lc)), which holds for a
// bottom width of 0 too, or V / (B Lc) with vertical walls (m 0). A volume below 0 gives the
// depth of its magnitude, negated.
double chan_depth_from_volume(double V, double B, double D, double m, double Lc);

// chan_flux_exp: the flux phase at the sub-step depths and the outlet's discharge: into
// CELL_CHAN_NETQ, the node records' q_down ... a_down, the outlet's q_out, and the hydrograph
// points on channel cells; what the sub-step may be. The fluxes do not depend on the sub-step:
// its outflow is booked by the step (the outlet's vol_out, q_peak, t_peak [min]). Stops with
// a discharge above 1e10 or one that is no number ("1D Channel Solver diverged! Reduce
// channel time step").
ChannelLimit chan_flux_exp(const ChannelStepFields& f);

// chan_solver_1: the new sub-step depth of every channel cell from its volume, its net
// inflow over dt and its share dt / DT of the overland water on the cell above the storage
// threshold max(hs - D, 0) (or of a depth below 0, which the land drew from the channel);
// a depth below 0 becomes 0 and is reported.
void chan_solver_1(const ChannelStepFields& f, double dt);

// solve_chan_exp: the sub-steps of a flow step, the step line on the first step, then the
// channel cells' overland water set to 0 and their depths kept in CELL_CHAN_DEPTH. The
// Courant line is written for every sub-step whose Courant number exceeds 1. A sub-step
// longer than passing_substep (a channel cell cannot pass its water in it: a discharge would
// take more than its reach holds, or a cell's water would overshoot and swing from sub-step
// to sub-step) is not taken: the rest of the flow step runs in sub-steps of passing_substep
// at most, the run summary gets a line (the screen too, the first time) naming the cell, and
// channel_network.shortened counts it for the final summary. Sub-steps a thousand times
// shorter than DT_CHAN would need stop the run naming the cell, its link and node, and a
// DT_CHAN that holds the step ("Stopped in chan_flux_manning FLUX>water available"). A
// channel cell whose storage depth exceeds its bank-full depth stops ("Stopped in
// solve_chan_exp", MOD_STORAGE).
void solve_chan_exp(const ChannelStepFields& f);
void solve_chan_exp();

}  // namespace sol
