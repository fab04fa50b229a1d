// The coupling of the mesh to the one-dimensional channel network (channel model 2). Channel
// cell i of channel_cell_list is network section i. Each flow step the whole water of every
// channel cell, WD VOL, enters its section as the lateral inflow WD VOL / DT; the network is
// routed over DT in ceil(DT / dt_channel) equal sub-steps (every sub-step reads the boundary
// series at the flow step's time); hydrograph points on channel cells and the outlet take
// their section's discharge; the channel cells' overland water becomes 0 and their
// CELL_CHAN_DEPTH the stage above the section's bed. The network's result table gets the
// state of every section at flow steps 10, 20, ...
//
// The first call reads "simplechannel_input.dat" and the geometry file it names, refuses a
// hydrograph point or an outlet that lies neither on a land cell nor on a channel cell
// (naming the cell) and a section whose bed lies above the land of its channel cell (the cell's
// bed, the channel's bank top: naming the section, its line and both levels), and sets each
// section from its cell's channel depth (at rest; wet when
// its area reaches the wet threshold of the routing), so that water the initial state put in
// the channels stays there. After a hot start whose restart file carries the sections' total
// areas and discharges (channel_network.network_sections, which every flow step updates for
// the restart files) the sections go on from those instead; a file of another network's
// section count stops the run. A file without them starts the sections at rest.
//
// The outlet record's volume counts the water that leaves the network through its outer
// river ends, ITAPE_real(tape_network_in_volume) the water that enters through them (a flow
// series, or an end that water runs into backwards), each end by the way its water went;
// with the network's storage they close the run's balance. The outlet's step_out and step_in
// hold the two of the last flow step; its discharge and peak are those of the outlet cell's
// section.
#pragma once
#include <span>

#include "solver/core/pool_view.hpp"

namespace sol {

// What the coupling reads and writes of the cells.
struct ChanNetworkFields {
  OneBased<const int> cell_type;        // 1 land, 2 channel
  OneBased<double> WD;                  // overland depth [m]
  OneBased<const double> VOL;           // cell area [m2]
  OneBased<const double> CELL_STORAGE;  // storage depth [m]; empty without storage
  OneBased<double> CELL_CHAN_DEPTH;     // channel depth above the section's bed [m]
  OneBased<const double> CELL_ELEV;     // bed of the cell, a channel cell's bank top [m]
};

// The fields of the pools.
ChanNetworkFields chan_network_fields();

// Sub-steps of a flow step: the smallest whole number not below flow_dt / dt_channel, at
// least 1.
int network_substeps(double flow_dt, double dt_channel);

// One flow step of the network: chan_ql [m3/s] into the sections' lateral inflows, the
// sub-steps at model_time, then every section's stage into chan_z and the lateral inflows
// back into chan_ql; the result table appended when `print`. status receives 0. unit_switch
// is the network's (bit 0 set: SI); the units were set when the files were read.
void chan_step(int& status, int unit_switch, bool print, double flow_dt, double model_time, std::span<double> chan_z,
               std::span<double> chan_ql);

// The first call's work: the files read, the points and the outlet placed on sections, the
// sections set from the restart file's state or the cells' channel depths. Nothing when done
// already.
void chan_zan1D_start(const ChanNetworkFields& f);
void chan_zan1D_start();

// One flow step of the coupled network. A channel cell whose storage depth exceeds its
// bank-full depth stops the run ("Stopped in solve_chan_zan1D", MOD_STORAGE).
void solve_chan_zan1D(const ChanNetworkFields& f);
void solve_chan_zan1D();

// The water the network holds [m3]: its sections' total areas times their control lengths;
// 0 before the first call.
double chan_zan1D_storage();

}  // namespace sol
