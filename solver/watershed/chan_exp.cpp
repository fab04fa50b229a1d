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
// a sub-step lets a discharge take at most this share of the water of its reach: the cell may
// lose water on two sides
constexpr double water_share = 0.5;
// sub-steps shorter than this share of the case's own stop the run: the channel has gone wrong
constexpr double least_substep_share = 1e-3;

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

void keep_limit(ChannelLimit& limit, double dt, int c) {
  if (dt < limit.water_dt) {
    limit.water_dt = dt;
    limit.water_cell = c;
  }
}

// The width of the water surface of a section at depth h: the trapezoid's below bank-full,
// the walls' above.
double surface_width(double h, double B, double D, double m, double T) { return h <= D ? B + 2.0 * m * h : T; }

// What a rise of the section's depth adds to a discharge: (5/3) |Q| T / A.
double section_growth(const ChannelFlow& flow, double T) {
  return flow.A > 0.0 ? courant_factor * std::abs(flow.Q) * T / flow.A : 0.0;
}

// The longest sub-step in which no channel cell's water overshoots, from the growths of the
// flux phase (channel_network.outflow_growth).
void keep_settling(const ChannelStepFields& f, ChannelLimit& limit) {
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  const std::vector<double>& growth = channel_network.outflow_growth;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (!(growth[k] > 0.0)) continue;
    const int c = list[k].cell;
    const ChanNodeProp& R = node_of_cell(f, c);
    const double surface = surface_width(f.depth(c), R.WIDTH, R.DEPTH, R.SLOPE, R.top_width) * R.cell_len * R.SINUO;
    if (!(surface > 0.0)) continue;  // a dry V-section: its depth rises by the root of its water
    const double dt = surface / growth[k];
    if (dt < limit.settle_dt) {
      limit.settle_dt = dt;
      limit.settle_cell = c;
    }
  }
}

// The discharge of the outlet down the channel bed slope, into the outlet record and the
// outlet's net inflow; the longest sub-step the outlet's water allows is kept in `limit`, what
// a rise of its depth adds to the discharge in `outlet_growth`.
void outlet_discharge(const ChannelStepFields& f, ChannelLimit& limit, double& outlet_growth) {
  WatershedExit& e = channel_network.watershed_exit;
  const int E = e.exit_cell;
  ChanNodeProp& RE = node_of_cell(f, E);
  const double hs = storage_depth(f, E);
  ChannelFlow flow;
  if (f.depth(E) > hs)
    flow = chan_flux_manning(f.depth(E), hs, e.WIDTH, e.DEPTH, e.SLOPE, e.MANNING, e.slope_chan, 1.0, RE.top_width);
  keep_limit(limit, water_available_step(flow, RE.down_dist, e.SINUO), E);
  outlet_growth += section_growth(flow, surface_width(f.depth(E), e.WIDTH, e.DEPTH, e.SLOPE, RE.top_width));
  e.q_out = flow.Q;
  keep_flow(RE, flow, e.slope_chan);
  f.CELL_CHAN_NETQ(E) -= flow.Q;
  hydrograph_points(E, flow.Q);
  if (run.IPRT > 2) {
    prt_array(f.CELL_CHAN_NETQ.all(), "CELL_CHAN_NETQ in chan_flux_exp");
    log("");
    log(" ==> Watershed Exit Water Routing Info:");
    log(zan::ffmt("(A,1PE13.4)", "     Discharge through exit channel(cms) : ", flow.Q));
    log(zan::ffmt("(A,1PE13.4)", "     cell_chan_netq at exit = ", f.CELL_CHAN_NETQ(E)));
  }
}

// The outlet's discharge of a sub-step of dt booked: the water out and the peak.
void book_outlet(double dt) {
  WatershedExit& e = channel_network.watershed_exit;
  e.vol_out += e.q_out * dt;
  e.step_out += e.q_out * dt;
  if (e.q_out > e.q_peak) {
    e.q_peak = e.q_out;
    e.t_peak = run.TIME / 60.0;
  }
}

// "channel cell 571 (link 3, node 5)"
std::string channel_cell_name(const ChannelStepFields& f, int c) {
  return "channel cell " + std::to_string(c) + " (link " + std::to_string(f.cell_link(c)) + ", node " +
         std::to_string(f.cell_node(c)) + ")";
}

// The rest of the flow step (`left` s) in sub-steps in which every channel cell can pass its
// water: their number. Sub-steps shorter than least_substep_share of the case's own (`own`)
// stop the run.
int shortened_substeps(const ChannelStepFields& f, const ChannelLimit& limit, double own, double left) {
  const double allowed = passing_substep(limit);
  if (!(allowed >= least_substep_share * own)) {
    // a DT_CHAN that divides DT into sub-steps of `allowed` at most, as channel_substeps rounds
    const double holds = run.DT / std::ceil(run.DT / allowed);
    zan::say("");
    zan::say(" ===> Error Message:");
    zan::say("      time step of the Explicit 1D Channel solver should be reduced!");
    error_stop("Stopped in chan_flux_manning FLUX>water available: " + channel_cell_name(f, passing_cell(limit)) +
                   zan::ffmt("(A,1PE10.3,A,1PE10.3,A,1PE10.3,A)", " cannot pass its water in a sub-step above", allowed,
                             " s, a thousandth of the channel step DT_CHAN (", own, " s) or less; a DT_CHAN of", holds,
                             " s holds this step"),
               1);
  }
  return static_cast<int>(std::ceil(left / allowed));
}

// The flow step whose sub-steps were shortened to `sub` [s] (from the case's `own`), `limit`
// what asked for the shortest: the first is told on the screen and in the run summary, the
// rest only counted (a storm can shorten a thousand steps), with the run's shortest sub-step
// for the final summary.
void note_shortened(const ChannelStepFields& f, const ChannelLimit& limit, double own, double sub) {
  ShortenedSubsteps& s = channel_network.shortened;
  const int c = passing_cell(limit);
  if (s.flow_steps == 0)
    zan::say(
        zan::ffmt("(A,I0,A)", " *** Channel sub-steps shortened at ITIME=", run.ITIME, ": ") + channel_cell_name(f, c) +
            zan::ffmt("(A,1PE10.3,A,1PE10.3,A)", " cannot pass its water in a sub-step above", passing_substep(limit),
                      " s (DT_CHAN gives", own,
                      " s: its discharge would take more than half its reach holds, or its water") +
            zan::ffmt("(A,1PE10.3,A)",
                      " swing from sub-step to sub-step);\n     the rest of the flow step ran in sub-steps of", sub,
                      " s."),
        zan::To::both);
  ++s.flow_steps;
  if (s.cell == 0 || sub < s.shortest) {
    s.shortest = sub;
    s.cell = c;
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

ChannelFlow chan_flux_manning(double h, double hs, double B, double D, double m, double n, double S, double dir,
                              double T) {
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
  return flow;
}

double passing_substep(const ChannelLimit& limit) { return std::min(water_share * limit.water_dt, limit.settle_dt); }

int passing_cell(const ChannelLimit& limit) {
  return limit.settle_dt < water_share * limit.water_dt ? limit.settle_cell : limit.water_cell;
}

double water_available_step(const ChannelFlow& flow, double L, double sin) {
  const double q = std::abs(flow.Q);
  return q > 0.0 ? flow.A * L * sin / q : HUGE_VAL;
}

double chan_depth_from_volume(double V, double B, double D, double m, double Lc) {
  if (V < 0.0) return -chan_depth_from_volume(-V, B, D, m, Lc);
  const double full = (D * m + B) * D * Lc;
  if (V > full) return D + (V - full) / (Lc * (B + 2.0 * D * m));
  if (m > 0.0) return (2.0 * V / Lc) / (B + std::sqrt(B * B + 4.0 * m * V / Lc));
  return V / (B * Lc);
}

ChannelLimit chan_flux_exp(const ChannelStepFields& f) {
  const double w1 = 0.5 * (1.0 + run.DAMP_CH), w2 = 0.5 * (1.0 - run.DAMP_CH);
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  std::vector<double>& growth = channel_network.outflow_growth;
  if (growth.size() != list.size()) growth.assign(list.size(), 0.0);  // once
  std::fill(growth.begin(), growth.end(), 0.0);
  for (const ChannelCell& entry : list) f.CELL_CHAN_NETQ(entry.cell) = 0.0;
  const int E = channel_network.watershed_exit.exit_cell;
  ChannelLimit limit;
  std::size_t k = 0;  // the entry
  for (; k < list.size(); ++k) {
    const ChannelCell& entry = list[k];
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
    const double sin = mean(R1.SINUO, R2.SINUO), h = mean(h1, h2), D = mean(R1.DEPTH, R2.DEPTH);
    const double B = mean(R1.WIDTH, R2.WIDTH), m = mean(R1.SLOPE, R2.SLOPE);
    const ChannelFlow flow = chan_flux_manning(h, mean(storage_depth(f, c1), storage_depth(f, c2)), B, D, m,
                                               mean(R1.MANNING, R2.MANNING), s / sin, dir, R1.top_width);
    if (!(std::abs(flow.Q) <= largest_discharge)) error_stop("1D Channel Solver diverged! Reduce channel time step", 1);
    keep_limit(limit, water_available_step(flow, L1, sin), c1);
    // what a rise of either depth adds to the discharge: by the section, by the slope
    const double by_section = section_growth(flow, surface_width(h, B, D, m, R1.top_width));
    const double by_slope = s != 0.0 ? std::abs(flow.Q) / (2.0 * std::abs(s) * L1) : 0.0;
    growth[k] += a * by_section + by_slope;
    if (entry.down_pos > 0) growth[static_cast<std::size_t>(entry.down_pos - 1)] += b * by_section + by_slope;
    f.CELL_CHAN_NETQ(c1) -= flow.Q;
    f.CELL_CHAN_NETQ(c2) += flow.Q;
    keep_flow(R1, flow, s / sin);
    hydrograph_points(c1, flow.Q);
    limit.courant_rate = std::max(limit.courant_rate, courant_factor * flow.V / L1);
  }
  double outlet_growth = 0.0;
  outlet_discharge(f, limit, outlet_growth);
  if (k < list.size()) growth[k] += outlet_growth;
  keep_settling(f, limit);
  return limit;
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
  // a channel cell that cannot pass its water in the sub-step shortens the sub-steps of the
  // rest of the flow step; the fluxes of the state do not depend on the sub-step
  double sub = dt, left = run.DT;  // the sub-step, and the time left of the flow step [s]
  int remaining = n;
  ChannelLimit tightest;  // what asked for the shortest sub-step, `shortest` [s] (0: none)
  double shortest = 0.0;
  while (remaining > 0) {
    const ChannelLimit limit = chan_flux_exp(f);
    const double courant = sub * limit.courant_rate;
    if (courant > 1.0)
      log(zan::ffmt("(A,I8,2X,1PE13.4)", " *** CFL in Channel exceeds 1.0; Itime CFL = ", run.ITIME, courant));
    if (sub > passing_substep(limit)) {
      remaining = shortened_substeps(f, limit, dt, left);
      sub = left / remaining;
      if (shortest == 0.0 || sub < shortest) {
        shortest = sub;
        tightest = limit;
      }
    }
    book_outlet(sub);
    chan_solver_1(f, sub);
    if (run.MOD_EROSION == 20) chan_sed_solver(f, sub);
    for (const ChannelCell& entry : list) f.CELL_CHAN_DEPTH(entry.cell) = f.depth(entry.cell);
    left -= sub;
    --remaining;
  }
  if (shortest > 0.0) note_shortened(f, tightest, dt, shortest);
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
