// solve_chan_exp, chan_flux_exp, chan_solver_1, chan_flux_manning and chan_depth_from_volume:
// the explicit routing of the channel cells, sub-step by sub-step.
#include "solver/watershed/chan_exp.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/watershed/chan_sediment.hpp"

namespace sol {

namespace {

constexpr double two_thirds = 0.6666666666666667;  // the power of the hydraulic radius in Manning's law
constexpr double courant_factor = 1.6666666666666667;  // the kinematic wave runs at 5/3 V
constexpr double largest_discharge = 1e10;            // [m3/s]
constexpr double quiet_discharge = 1e-10;             // [m3/s] a hydrograph point shows 0 below it

void log(const std::string& text) { zan::say(text, zan::To::summary); }

ChanNodeProp& node_of_cell(const ChannelStepFields& f, int c) {
  return case_data.CHAN_NODE_PROP[static_cast<std::size_t>(
      node_record(case_data.CHAN_NLINK, f.cell_link(c), f.cell_node(c)) - 1)];
}

double storage_depth(const ChannelStepFields& f, int c) { return f.CELL_STORAGE.empty() ? 0.0 : f.CELL_STORAGE(c); }

// Hydrograph points on cell c show the discharge q.
void hydrograph_points(int c, double q) {
  for (HydroGPoint& p : case_data.HydroG)
    if (p.ICELL == c) p.discharge = std::abs(q) < quiet_discharge ? 0.0 : q;
}

void keep_flow(ChanNodeProp& R, const ChannelFlow& flow, double S) {
  R.q_down = flow.Q;
  R.v_down = flow.V;
  R.s_down = S;
  R.r_down = flow.R;
  R.a_down = flow.A;
}

// The discharge of the outlet down the channel bed slope.
void outlet_discharge(const ChannelStepFields& f, double dt) {
  WatershedExit& e = channel_network.watershed_exit;
  const int E = e.exit_cell;
  ChanNodeProp& RE = node_of_cell(f, E);
  const double hs = storage_depth(f, E);
  ChannelFlow flow;
  if (f.depth(E) > hs)
    flow = chan_flux_manning(f.depth(E), hs, e.WIDTH, e.DEPTH, e.SLOPE, e.SINUO, e.MANNING, e.slope_chan, 1.0,
                             RE.down_dist, RE.top_width, dt);
  e.q_out = flow.Q;
  keep_flow(RE, flow, e.slope_chan);
  f.CELL_CHAN_NETQ(E) -= flow.Q;
  e.vol_out += flow.Q * dt;
  e.step_out += flow.Q * dt;
  if (flow.Q > e.q_peak) {
    e.q_peak = flow.Q;
    e.t_peak = run.TIME / 60.0;
  }
  hydrograph_points(E, flow.Q);
  if (run.IPRT > 2) {
    prt_array(f.CELL_CHAN_NETQ.all(), "CELL_CHAN_NETQ in chan_flux_exp");
    log("");
    log(" ==> Watershed Exit Water Routing Info:");
    log(zan::ffmt("(A,1PE13.4)", "     Discharge through exit channel(cms) : ", flow.Q));
    log(zan::ffmt("(A,1PE13.4)", "     cell_chan_netq at exit = ", f.CELL_CHAN_NETQ(E)));
  }
}

}  // namespace

ChannelStepFields channel_step_fields() {
  const RealSlices& rs = pool.rs;
  ChannelStepFields f;
  f.cell_link = int_view(pool.is.cell_link);
  f.cell_node = int_view(pool.is.cell_node);
  f.CELL_CHAN_DEPTH = real_view(rs.CELL_CHAN_DEPTH);
  f.CELL_CHAN_NETQ = real_view(rs.CELL_CHAN_NETQ);
  f.WD = real_view(rs.WD);
  f.VOL = real_view(rs.VOL);
  f.CELL_ELEV = real_view(rs.CELL_ELEV);
  if (run.MOD_STORAGE >= 1) f.CELL_STORAGE = real_view(rs.CELL_STORAGE);
  f.depth = real_view(rs.SCR4);
  return f;
}

int channel_substeps(double DT, double DT_CHAN) {
  const double x = DT / (DT_CHAN - 1e-8);
  double whole = std::floor(x);
  if (x - whole > 0.5) whole += 1.0;
  return whole < 1.0 ? 1 : static_cast<int>(whole);
}

ChannelFlow chan_flux_manning(double h, double hs, double B, double D, double m, double sin, double n, double S,
                              double dir, double L, double T, double dt) {
  double A = 0.0, P = 1.0;
  if (h >= hs) {
    const double d = h - hs, k = std::sqrt(m * m + 1.0);
    if (h <= D) {
      P = 2.0 * (d * k + hs * m) + B;
      A = ((h + hs) * m + B) * d;
    } else if (hs < D) {
      P = 2.0 * ((h - D) + (k - m) * (D - hs)) + T;
      A = T * (h - D) + ((hs + D) * m + B) * (D - hs);
    } else {
      P = 2.0 * d + T;
      A = T * d;
    }
  }
  ChannelFlow flow;
  flow.A = A;
  flow.R = P > 0.0 ? A / P : 0.0;  // a dry section of no wetted perimeter (a V at its tip)
  flow.V = std::sqrt(std::abs(S)) * std::pow(flow.R, two_thirds) / n;
  flow.Q = dir * flow.V * A;
  if (std::abs(flow.Q) > A * L * sin / dt) {
    zan::say("");
    zan::say(" ===> Error Message:");
    zan::say("      time step of the Explicit 1D Channel solver should be reduced!");
    error_stop("Stopped in chan_flux_manning FLUX>water available", 1);
  }
  return flow;
}

double chan_depth_from_volume(double V, double B, double D, double m, double Lc) {
  if (V < 0.0) return -chan_depth_from_volume(-V, B, D, m, Lc);
  const double full = (D * m + B) * D * Lc;
  if (V > full) return D + (V - full) / (Lc * (B + 2.0 * D * m));
  if (m > 0.0) return (2.0 * V / Lc) / (B + std::sqrt(B * B + 4.0 * m * V / Lc));
  return V / (B * Lc);
}

void chan_flux_exp(const ChannelStepFields& f, double dt) {
  const double w1 = 0.5 * (1.0 + run.DAMP_CH), w2 = 0.5 * (1.0 - run.DAMP_CH);
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  for (const ChannelCell& entry : list) f.CELL_CHAN_NETQ(entry.cell) = 0.0;
  const int E = channel_network.watershed_exit.exit_cell;
  double courant = 0.0;
  for (const ChannelCell& entry : list) {
    const int c1 = entry.cell, c2 = entry.down_cell;
    if (c1 == E) break;  // the outlet and the entries after it pass nothing here
    ChanNodeProp& R1 = node_of_cell(f, c1);
    const ChanNodeProp& R2 = node_of_cell(f, c2);
    const double h1 = f.depth(c1), h2 = f.depth(c2), L1 = R1.down_dist;
    double s = ((f.CELL_ELEV(c1) - R1.DEPTH + h1) - (f.CELL_ELEV(c2) - R2.DEPTH + h2)) / L1;
    if (std::abs(s) < 1e-30) s = 0.0;
    const double dir = s >= 0.0 ? 1.0 : -1.0;
    const double a = s >= 0.0 ? w1 : w2, b = s >= 0.0 ? w2 : w1;  // weights of cells 1 and 2
    const auto mean = [a, b](double v1, double v2) { return a * v1 + b * v2; };
    const double sin = mean(R1.SINUO, R2.SINUO);
    const ChannelFlow flow = chan_flux_manning(
        mean(h1, h2), mean(storage_depth(f, c1), storage_depth(f, c2)), mean(R1.WIDTH, R2.WIDTH),
        mean(R1.DEPTH, R2.DEPTH), mean(R1.SLOPE, R2.SLOPE), sin, mean(R1.MANNING, R2.MANNING), s / sin, dir, L1,
        R1.top_width, dt);
    if (!(std::abs(flow.Q) <= largest_discharge)) error_stop("1D Channel Solver diverged! Reduce channel time step", 1);
    f.CELL_CHAN_NETQ(c1) -= flow.Q;
    f.CELL_CHAN_NETQ(c2) += flow.Q;
    keep_flow(R1, flow, s / sin);
    hydrograph_points(c1, flow.Q);
    courant = std::max(courant, dt * courant_factor * flow.V / L1);
  }
  if (courant > 1.0)
    log(zan::ffmt("(A,I8,2X,1PE13.4)", " *** CFL in Channel exceeds 1.0; Itime CFL = ", run.ITIME, courant));
  outlet_discharge(f, dt);
}

void chan_solver_1(const ChannelStepFields& f, double dt) {
  const double share = dt * run.RDT;  // of the overland water on a cell, per sub-step
  int clipped = 0;
  double deepest = 0.0;
  for (const ChannelCell& entry : channel_network.channel_cell_list) {
    const int c = entry.cell;
    ChanNodeProp& R = node_of_cell(f, c);
    const double B = R.WIDTH, D = R.DEPTH, m = R.SLOPE, Lc = R.cell_len * R.SINUO;
    const double threshold = std::max(storage_depth(f, c) - D, 0.0);
    const double w = f.WD(c);
    double lateral = 0.0;  // [m3] over the sub-step
    if (w > threshold)
      lateral = share * f.VOL(c) * (w - threshold);
    else if (w < 0.0)
      lateral = share * f.VOL(c) * w;  // what the land drew from the channel
    const double before = channel_volume(R, f.depth(c), Lc);
    double after = dt * f.CELL_CHAN_NETQ(c) + lateral + before;
    double h = chan_depth_from_volume(after, B, D, m, Lc);
    if (h < 0.0) {
      ++clipped;
      deepest = std::max(deepest, -h);
      channel_network.step_error -= after;  // the water the clip made
      h = 0.0;
      after = 0.0;
    }
    R.vol_old = before;
    R.vol_new = after;
    f.depth(c) = h;
  }
  if (clipped > 0) {
    log("");
    log(zan::ffmt("(A,2I8,1PE12.3)", " Negative WD in 1D Channel occured in solve_chan_exp: ITIME COUNT Hmax=",
                  run.ITIME, clipped, deepest));
  }
  if (run.IPRT > 2) prt_array(f.depth.all(), "CELL_CHAN_DEPTH in chan_solver_1");
}

void solve_chan_exp(const ChannelStepFields& f) {
  // the channel step as read: a short flow step leaves the later steps their sub-steps
  const int n = channel_substeps(run.DT, run.DT_CHAN);
  const double dt = run.DT / n;
  if (run.ITIME <= 1) {
    log("");
    log(zan::ffmt("(A,1PE13.4,2X,I4)", " ==> Channel Time Step & dt/dt_chan = ", dt, n));
  }
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  channel_network.watershed_exit.step_out = channel_network.watershed_exit.step_in = 0.0;
  channel_network.step_error = 0.0;
  for (const ChannelCell& entry : list) f.depth(entry.cell) = f.CELL_CHAN_DEPTH(entry.cell);
  for (int k = 1; k <= n; ++k) {
    chan_flux_exp(f, dt);
    chan_solver_1(f, dt);
    if (run.MOD_EROSION == 20) chan_sed_solver(f, dt);
    for (const ChannelCell& entry : list) f.CELL_CHAN_DEPTH(entry.cell) = f.depth(entry.cell);
  }
  for (const ChannelCell& entry : list) {
    const int c = entry.cell;
    if (!f.CELL_STORAGE.empty() && f.CELL_STORAGE(c) > node_of_cell(f, c).DEPTH)
      error_stop("Stopped in solve_chan_exp", run.MOD_STORAGE);
    f.WD(c) = 0.0;  // all overland water of a channel cell has gone into the channel
    if (run.MOD_EROSION == 20)  // and so has its sediment
      for (int k = 1; k <= sed.sed_nfract; ++k) cell_class(sed.sed_conc)(c, k) = 0.0;
  }
  if (run.IPRT <= 2) return;
  log("");
  log(" ==> cell_chan_depth array:");
  for (const ChannelCell& entry : list)
    log(zan::ffmt("(5X,A,2I4,1PE13.4)", "LINK NODE cell_chan_depth = ", f.cell_link(entry.cell),
                  f.cell_node(entry.cell), f.CELL_CHAN_DEPTH(entry.cell)));
  log("");
  log(" ==> WD array:");
  for (const ChannelCell& entry : list)
    log(zan::ffmt("(5X,A,2I4,1PE13.4)", "LINK NODE wd = ", f.cell_link(entry.cell), f.cell_node(entry.cell),
                  f.WD(entry.cell)));
  prt_array(f.CELL_CHAN_DEPTH.all(), "CELL_CHAN_DEPTH");
  prt_array(f.WD.all(), "WD");
}

void solve_chan_exp() { solve_chan_exp(channel_step_fields()); }

}  // namespace sol
