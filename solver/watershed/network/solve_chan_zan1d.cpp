// solve_chan_zan1D and chan_step: the mesh's channel cells and the one-dimensional network.
#include "solver/watershed/network/solve_chan_zan1d.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/fortran_format.hpp"
#include "common/text.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/watershed/network/channel_read.hpp"
#include "solver/watershed/network/channel_routing.hpp"
#include "solver/watershed/network/network_data.hpp"
#include "solver/watershed/network/network_reading.hpp"
#include "solver/watershed/network/write_chan_results.hpp"
#include "solver/watershed/network/xc_properties.hpp"

namespace sol {

namespace {

constexpr int all_units_si = -1;  // the unit switch with every bit set
constexpr const char* control_file = "simplechannel_input.dat";
constexpr int land_cell = 1;
constexpr double froude_depth_min = 0.01;  // [m] the shallowest section whose Froude number the summary names

// The section of channel cell c (its first place in the list), 0 when c is no channel cell.
int section_of_cell(int c) {
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].cell == c) return static_cast<int>(i) + 1;
  return 0;
}

// The section of a point on cell c that is not a land cell; a cell off the network stops.
int placed_section(const ChanNetworkFields& f, int c, const std::string& what) {
  if (c >= 1 && c <= f.cell_type.size() && f.cell_type(c) == land_cell) return 0;
  const int k = section_of_cell(c);
  if (k == 0) error_stop("Stopped in solve_chan_zan1D: " + what + " on cell " + std::to_string(c) +
                             ", neither a land cell nor a channel cell",
                         c);
  return k;
}

// A section's bed lies below the land of its channel cell: water standing in a section whose
// bed lies above the land would stand above the cell's bank top and the land beside it.
void check_beds_below_land(const ChanNetworkFields& f) {
  if (f.CELL_ELEV.empty()) return;
  const Zan1D& net = zan1d;
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  for (int i = 1; i <= net.n_xc; ++i) {
    const int c = list[entry_of(i)].cell;
    const Xc& s = net.sec(i);
    if (!(s.z_tab[0] > f.CELL_ELEV(c))) continue;
    const std::string where =
        s.bc_type == xc_interpolated ? " (inserted after the XST at line " : " (XST at line ";
    chan_stop("bed of section " + std::to_string(i) + where + std::to_string(s.line) + " of " + net.geometry_name + ")" +
                  zan::ffmt("(A,F0.3,A,I0,A,F0.3,A)", " at ", s.z_tab[0], " m lies above the land of its channel cell ", c,
                            " at ", f.CELL_ELEV(c), " m: a channel bed lies below the land beside it, at line: "),
              s.line);
  }
}

// The highest Froude number so far, of section k at time t [s], with its river and name.
void keep_froude(double froude, int k, double t) {
  const Zan1D& net = zan1d;
  ChannelNetwork& c = channel_network;
  c.froude_max = froude;
  c.froude_section = k;
  c.froude_time = t;
  c.froude_name = std::string(zan::trim(net.sec(k).name));
  for (int r = 1; r <= net.n_riv; ++r)
    if (k >= net.first_xc(r) && k <= net.last_xc(r)) c.froude_river = r;
}

double storage_depth(const ChanNetworkFields& f, int c) { return f.CELL_STORAGE.empty() ? 0.0 : f.CELL_STORAGE(c); }

}  // namespace

ChanNetworkFields chan_network_fields() {
  const RealSlices& rs = pool.rs;
  ChanNetworkFields f;
  f.cell_type = int_view(pool.is.cell_type);
  f.WD = real_view(rs.WD);
  f.VOL = real_view(rs.VOL);
  if (run.MOD_STORAGE != 0) f.CELL_STORAGE = real_view(rs.CELL_STORAGE);
  f.CELL_CHAN_DEPTH = real_view(rs.CELL_CHAN_DEPTH);
  f.CELL_ELEV = real_view(rs.CELL_ELEV);
  return f;
}

int network_substeps(double flow_dt, double dt_channel) {
  return std::max(1, static_cast<int>(std::ceil(flow_dt / dt_channel)));
}

void chan_step(int& status, int /*unit_switch*/, bool print, double flow_dt, double model_time, std::span<double> chan_z,
               std::span<double> chan_ql) {
  Zan1D& net = zan1d;
  status = 0;
  for (int i = 1; i <= net.n_xc; ++i) net.var(i).ql = chan_ql[entry_of(i)];
  const int n = network_substeps(flow_dt, net.dt_channel);
  const double dt = flow_dt / n;
  const double held = network_storage(net);
  double lateral = 0.0;
  for (int i = 1; i <= net.n_xc; ++i) lateral += net.var(i).ql * flow_dt;
  double out = 0.0, in = 0.0;
  net.q_out_peak = 0.0;
  net.froude_max = 0.0;
  net.froude_section = 0;
  for (int k = 1; k <= n; ++k) {
    channel_routing(net, model_time, dt);
    out += net.q_boundary_out * dt;
    in += net.q_boundary_in * dt;
    net.q_out_peak = std::max(net.q_out_peak, net.q_boundary_out);
    for (int i = 1; i <= net.n_xc; ++i) {
      // the film of a section wetting or drying runs at any Froude number
      const XcVar& v = net.var(i);
      if (v.dry || v.d < froude_depth_min || !(v.fr > net.froude_max)) continue;
      net.froude_max = net.var(i).fr;
      net.froude_section = i;
      net.froude_time = model_time - flow_dt + k * dt;
    }
  }
  net.vol_boundary_out = out;
  net.vol_boundary_in = in;
  channel_network.step_error = network_storage(net) - held - (lateral + in - out);
  for (int i = 1; i <= net.n_xc; ++i) {
    chan_z[entry_of(i)] = net.var(i).z;
    chan_ql[entry_of(i)] = net.var(i).ql;
  }
  if (print) write_chan_results(model_time);
}

void chan_zan1D_start(const ChanNetworkFields& f) {
  Zan1D& net = zan1d;
  if (net.coupled) return;
  const auto cells = static_cast<std::size_t>(run.CHAN_NNODET);
  net.chan_ql.assign(cells, 0.0);
  net.chan_z.assign(cells, 0.0);
  const int classes = run.MOD_EROSION < 1 ? 1 : std::max(1, run.MSED_NFRACT);
  std::string name(control_file);
  name.resize(chan_line_length, ' ');
  channel_read(all_units_si, name, run.CHAN_NNODET, classes);

  check_beds_below_land(f);
  net.hydro_section.clear();
  for (const HydroGPoint& p : case_data.HydroG) net.hydro_section.push_back(placed_section(f, p.ICELL, "hydrograph point"));
  net.exit_section = placed_section(f, channel_network.watershed_exit.exit_cell, "watershed outlet");

  NetworkSections& kept = channel_network.network_sections;
  const auto n = static_cast<std::size_t>(net.n_xc);
  // a hot start goes on from the highest Froude number of the run it continues
  const auto froude_section = static_cast<int>(run.ITAPE_real[tape_froude_section]);
  if (froude_section >= 1 && froude_section <= net.n_xc)
    keep_froude(run.ITAPE_real[tape_froude_max], froude_section, run.ITAPE_real[tape_froude_time]);
  if (!kept.at.empty()) {
    // the sections where the restart file left them
    if (kept.at.size() != n || kept.q.size() != n)
      error_stop("Stopped in solve_chan_zan1D: the restart file holds " + std::to_string(kept.at.size()) +
                     " sections of the channel network, the network has " + std::to_string(n),
                 static_cast<long>(kept.at.size()));
    for (int i = 1; i <= net.n_xc; ++i) {
      const Xc& s = net.sec(i);
      XcVar& v = net.var(i);
      v.at = kept.at[entry_of(i)];
      v.q = kept.q[entry_of(i)];
      v.dry = !section_wet(s, v.at);
      xc_properties(xc_from_area, s, v);
      section_state(net, v);
    }
  } else {
    // the water the channels hold now, at rest
    const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
    for (int i = 1; i <= net.n_xc; ++i) {
      const Xc& s = net.sec(i);
      XcVar& v = net.var(i);
      v.q = 0.0;
      v.z = s.z_tab[0] + std::max(0.0, f.CELL_CHAN_DEPTH(list[entry_of(i)].cell));
      xc_properties(xc_from_stage, s, v);
      v.dry = !section_wet(s, v.at);
      section_state(net, v);
    }
    kept.at.assign(n, 0.0);
    kept.q.assign(n, 0.0);
  }
  net.coupled = true;
}

void chan_zan1D_start() { chan_zan1D_start(chan_network_fields()); }

void solve_chan_zan1D(const ChanNetworkFields& f) {
  Zan1D& net = zan1d;
  chan_zan1D_start(f);
  const std::vector<ChannelCell>& list = channel_network.channel_cell_list;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int c = list[i].cell;
    net.chan_ql[i] = f.WD(c) * f.VOL(c) / run.DT;
  }
  const bool print = run.ITIME % 10 == 0;
  int status = 0;
  chan_step(status, all_units_si, print, run.DT, run.TIME, net.chan_z, net.chan_ql);

  // the outlet shows every water that left the network over the step, through whichever of
  // its outer river ends (an open end upstream as well as the outlet's rating curve), so that
  // its column of the hydrograph file adds up to the summary's volume out
  const double q_out = net.vol_boundary_out / run.DT;
  for (std::size_t h = 0; h < case_data.HydroG.size(); ++h) {
    const int k = net.hydro_section[h];
    if (k > 0) case_data.HydroG[h].discharge = k == net.exit_section ? q_out : net.var(k).q;
  }
  WatershedExit& e = channel_network.watershed_exit;
  e.q_out = q_out;
  if (net.q_out_peak > e.q_peak) {
    e.q_peak = net.q_out_peak;
    e.t_peak = run.TIME / 60.0;
  }
  if (net.froude_max > channel_network.froude_max) {
    keep_froude(net.froude_max, net.froude_section, net.froude_time);
    run.ITAPE_real[tape_froude_max] = net.froude_max;
    run.ITAPE_real[tape_froude_section] = net.froude_section;
    run.ITAPE_real[tape_froude_time] = net.froude_time;
  }
  e.vol_out += net.vol_boundary_out;
  e.step_out = net.vol_boundary_out;
  e.step_in = net.vol_boundary_in;
  run.ITAPE_real[tape_network_in_volume] += net.vol_boundary_in;
  NetworkSections& kept = channel_network.network_sections;
  for (int i = 1; i <= net.n_xc; ++i) {
    kept.at[entry_of(i)] = net.var(i).at;
    kept.q[entry_of(i)] = net.var(i).q;
  }

  for (std::size_t i = 0; i < list.size(); ++i) {
    const int c = list[i].cell;
    const ChanNodeProp& R = case_data.CHAN_NODE_PROP[static_cast<std::size_t>(list[i].node - 1)];
    if (storage_depth(f, c) > R.DEPTH) error_stop("Stopped in solve_chan_zan1D", run.MOD_STORAGE);
    f.WD(c) = 0.0;
    f.CELL_CHAN_DEPTH(c) = net.chan_z[i] - net.xc[i].z_tab[0];
  }
}

void solve_chan_zan1D() { solve_chan_zan1D(chan_network_fields()); }

double chan_zan1D_storage() { return zan1d.coupled ? network_storage(zan1d) : 0.0; }

}  // namespace sol
