// The explicit channel-cell solver of channel model 1: each flow step in n sub-steps of
// DT / n, each a flux phase (Manning discharges from every channel cell to its downstream
// cell by the slope of the channel water surfaces between their centres, and the outlet's
// discharge down the channel bed slope), then a volume balance per channel cell on its
// trapezoidal section with the overland water on the cell drawn in over the step; after the
// last sub-step the cells' overland water is 0. In watershed-erosion runs each sub-step
// ends with the channel sediment sub-step, and the cells' overland sediment is 0 after the
// last. Depths in m above the channel bed,
// discharges in m3/s, volumes in m3, times in s.
#pragma once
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
// no wetted perimeter), V = sqrt(|S|) R^(2/3) / n, Q = dir V A. A discharge above what the
// upwind reach holds, A L sin / dt (dt the sub-step), writes two lines on the screen and
// stops ("Stopped in chan_flux_manning FLUX>water available").
ChannelFlow chan_flux_manning(double h, double hs, double B, double D, double m, double sin, double n, double S,
                              double dir, double L, double T, double dt);

// The depth that holds V in a channel Lc long: above bank-full
// D + (V - Vbf) / (Lc (B + 2 D m)), Vbf = (D m + B) D Lc; below it the root of
// h (m h + B) Lc = V written as (2 V / Lc) / (B + sqrt(B^2 + 4 m V / Lc)), which holds for a
// bottom width of 0 too, or V / (B Lc) with vertical walls (m 0). A volume below 0 gives the
// depth of its magnitude, negated.
double chan_depth_from_volume(double V, double B, double D, double m, double Lc);

// chan_flux_exp: the flux phase of a sub-step of length dt and the outlet's discharge: into
// CELL_CHAN_NETQ, the node records' q_down ... a_down, the outlet's q_out, vol_out, q_peak
// and t_peak [min], and the hydrograph points on channel cells; the Courant line when a
// Courant number exceeds 1. Stops with a discharge above 1e10 or one that is no number
// ("1D Channel Solver diverged! Reduce channel time step").
void chan_flux_exp(const ChannelStepFields& f, double dt);

// chan_solver_1: the new sub-step depth of every channel cell from its volume, its net
// inflow over dt and its share dt / DT of the overland water on the cell above the storage
// threshold max(hs - D, 0) (or of a depth below 0, which the land drew from the channel);
// a depth below 0 becomes 0 and is reported.
void chan_solver_1(const ChannelStepFields& f, double dt);

// solve_chan_exp: the sub-steps of a flow step, the step line on the first step, then the
// channel cells' overland water set to 0 and their depths kept in CELL_CHAN_DEPTH. A channel
// cell whose storage depth exceeds its bank-full depth stops ("Stopped in solve_chan_exp",
// MOD_STORAGE).
void solve_chan_exp(const ChannelStepFields& f);
void solve_chan_exp();

}  // namespace sol
