// chan_sed_solver and chan_capacity_eh: the channel cells' suspended sediment, sub-step by
// sub-step of the explicit channel solver.
#include "solver/watershed/chan_sediment.hpp"

#include <algorithm>
#include <cmath>

#include "solver/capacity/fall_velocity.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"

namespace sol {

namespace {

constexpr double channel_gravity = 9.808;        // [m/s2] of the channel capacity
constexpr double quiet_discharge = 1e-10;        // [m3/s] a hydrograph point shows 0 below it
constexpr double storage_capacity_off = static_cast<double>(1e-10f);  // [m] a storing cell carries nothing
constexpr double settled_at_once = 50.0;         // exponent beyond which the cell is at capacity

ChanNodeProp& node_of_entry(const ChannelCell& entry) {
  return case_data.CHAN_NODE_PROP[static_cast<std::size_t>(entry.node - 1)];
}

double& chan_conc(int pos, int k) {
  return sed.chan_sed_conc[static_cast<std::size_t>(pos - 1) +
                           static_cast<std::size_t>(run.CHAN_NNODET) * static_cast<std::size_t>(k - 1)];
}

// The sediment discharge of class k from the entry at `pos` to its downstream cell [m3/s],
// upwind-weighted by DAMP_CH.
double entry_flux(const ChannelCell& entry, int pos, int k, double w1, double w2) {
  const double Q = node_of_entry(entry).q_down;
  const double Cc = chan_conc(pos, k), Cd = entry.down_pos > 0 ? chan_conc(entry.down_pos, k) : 0.0;
  return Q >= 0.0 ? Q * (w1 * Cc + w2 * Cd) : Q * (w2 * Cc + w1 * Cd);
}

// The sediment class k of a cell can pay out over dt: the share of each cell's outflow that
// what it held at the start of the sub-step covers, 1 when it covers it all.
void outflow_shares(int k, double dt, double w1, double w2) {
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  std::vector<double>& out = channel_sediment_work.out;
  std::vector<double>& share = channel_sediment_work.share;
  std::fill(out.begin(), out.end(), 0.0);
  const int E = channel_network.watershed_exit.exit_cell;
  for (int pos = 1; pos <= static_cast<int>(list.size()); ++pos) {
    const ChannelCell& entry = list[static_cast<std::size_t>(pos - 1)];
    const double F = entry_flux(entry, pos, k, w1, w2);
    if (F > 0.0)
      out[static_cast<std::size_t>(pos - 1)] += F;
    else if (F < 0.0 && entry.cell != E && entry.down_pos > 0)
      out[static_cast<std::size_t>(entry.down_pos - 1)] -= F;
  }
  for (int pos = 1; pos <= static_cast<int>(list.size()); ++pos) {
    const std::size_t i = static_cast<std::size_t>(pos - 1);
    const double held = std::max(chan_conc(pos, k), 0.0) * node_of_entry(list[i]).vol_old;
    const double sent = out[i] * dt;
    share[i] = sent > held ? held / sent : 1.0;
  }
}

}  // namespace

void chan_sed_setup() {
  const std::size_t n = channel_network.channel_cell_list.size();
  if (n != static_cast<std::size_t>(std::max(run.CHAN_NNODET, 0)))
    error_stop("Stopped in chan_sed_solver: the channel list does not hold CHAN_NNODET cells", run.CHAN_NNODET);
  channel_sediment_work.out.assign(n, 0.0);
  channel_sediment_work.share.assign(n, 1.0);
  if (sed.chan_sed_conc.size() < n * static_cast<std::size_t>(std::max(sed.sed_nfract, 0)))
    sed.chan_sed_conc.assign(n * static_cast<std::size_t>(std::max(sed.sed_nfract, 0)), 0.0);
}

double chan_capacity_eh(int k, double S, double R, double V, double T, double A) {
  const double d = sed.DIAM_medium[entry_of(k)], G = sed.SPEC_GRAV;
  const double theta = std::abs(S) * R / (d * (G - 1.0));
  return 0.05 * V * T * std::sqrt(d) * std::pow(theta, 1.5) / (A * std::sqrt((G - 1.0) * channel_gravity) + 1e-30);
}

double chan_settling_velocity(int k) {
  return fall_velocity(sed.DIAM_medium[entry_of(k)], sed.sed_water_temp);
}

void chan_sed_solver(const ChannelStepFields& f, double dt) {
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  if (channel_sediment_work.out.size() != list.size()) error_stop("Stopped in chan_sed_solver: no work arrays", 1);
  const double w1 = 0.5 * (1.0 + run.DAMP_CH), w2 = 0.5 * (1.0 - run.DAMP_CH);
  const double share_of_step = dt * run.RDT;  // of the overland sediment on a cell
  WatershedExit& e = channel_network.watershed_exit;
  const int E = e.exit_cell;
  const Table2<double> sed_conc = cell_class(sed.sed_conc), sed_dep = cell_class(sed.sed_dep),
                       sed_ero = cell_class(sed.sed_ero);
  const std::vector<double>& share = channel_sediment_work.share;
  for (int k = 1; k <= sed.sed_nfract; ++k) {
    const std::size_t kk = entry_of(k);
    // 1. net inflow of every cell, no cell sending more than it holds
    outflow_shares(k, dt, w1, w2);
    for (const ChannelCell& entry : list) f.CELL_CHAN_NETQ(entry.cell) = 0.0;
    for (int pos = 1; pos <= static_cast<int>(list.size()); ++pos) {
      const ChannelCell& entry = list[static_cast<std::size_t>(pos - 1)];
      const int c = entry.cell;
      double F = entry_flux(entry, pos, k, w1, w2);
      if (F > 0.0)
        F *= share[static_cast<std::size_t>(pos - 1)];
      else if (F < 0.0 && c != E && entry.down_pos > 0)
        F *= share[static_cast<std::size_t>(entry.down_pos - 1)];
      f.CELL_CHAN_NETQ(c) -= F;
      if (c == E)
        e.qs_out[kk] = F;
      else if (entry.down_cell >= 1)
        f.CELL_CHAN_NETQ(entry.down_cell) += F;
      for (HydroGPoint& p : case_data.HydroG)
        if (p.ICELL == c && kk < p.sed_discharge.size()) p.sed_discharge[kk] = std::abs(F) < quiet_discharge ? 0.0 : F;
    }
    // 2. what has left through the outlet
    e.vs_out[kk] += dt * e.qs_out[kk];
    // 3. mixing, settling and the bed
    const double w = chan_settling_velocity(k);
    for (int pos = 1; pos <= static_cast<int>(list.size()); ++pos) {
      const ChannelCell& entry = list[static_cast<std::size_t>(pos - 1)];
      const int c = entry.cell;
      const ChanNodeProp& R = node_of_entry(entry);
      const double h = f.CELL_CHAN_DEPTH(c);
      double& Cc = chan_conc(pos, k);
      // the sediment the cell's water holds at the end of the sub-step before settling [m3]
      const double held = dt * f.CELL_CHAN_NETQ(c) + share_of_step * sed_conc(c, k) * f.VOL(c) + Cc * R.vol_old;
      const double bed_area = (R.WIDTH + 2.0 * R.DEPTH * R.SLOPE) * R.cell_len;
      double settled = 0.0, C_new = 0.0;  // [m3] laid on the bed, and the concentration left
      if (R.vol_new > 0.0) {
        const double C = std::max(held, 0.0) / (1e-30 + R.vol_new);
        double capacity = 0.0;
        if (f.CELL_STORAGE.empty() || !(f.CELL_STORAGE(c) > storage_capacity_off)) {
          const double Tw = h > R.DEPTH ? R.top_width : R.WIDTH + 2.0 * h * R.SLOPE;
          capacity = chan_capacity_eh(k, R.s_down, R.r_down, R.v_down, Tw, R.a_down) * R.bed_frac[kk];
        }
        C_new = C;  // below capacity it only mixes (kept exact: no capacity to cancel)
        if (C > capacity) {
          const double ex = w * dt / (h + 1e-30);
          const double keep = ex > settled_at_once ? 0.0 : std::exp(-ex);
          C_new = capacity - (capacity - C) * keep;
        }
        settled = (C - C_new) * R.vol_new;
      } else {
        settled = std::max(held, 0.0);  // a cell run dry lays down what it held
      }
      const double dz = settled / bed_area;
      if (dz < 0.0) {  // only through rounding
        const double x = sed_dep(c, k) + dz;
        sed_ero(c, k) += std::max(-x, 0.0);
        sed_dep(c, k) = std::max(x, 0.0);
      } else {
        sed_dep(c, k) += dz;
      }
      Cc = C_new;
    }
  }
}

}  // namespace sol
