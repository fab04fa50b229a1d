// The suspended sediment of the channel cells in watershed-erosion runs: at the end of every
// sub-step of the explicit channel solver each size class is carried down the channel cells
// with the sub-step's discharges, takes up over the flow step the sediment of the overland
// water that drains into the channel, and settles toward the Engelund-Hansen capacity of the
// cell's section. Only deposition is modelled. Concentrations by volume, bed changes in m of
// deposit over the channel's plan area at its top width, volumes in m3, times in s.
#pragma once
#include <span>
#include <vector>

#include "solver/watershed/chan_exp.hpp"

namespace sol {

// Work of the channel sediment step, one entry per channel cell in list order: the sediment
// a cell sends out in a sub-step [m3/s] and the share of it the cell can pay.
struct ChannelSedimentWork {
  std::vector<double> out, share;
};

inline ChannelSedimentWork channel_sediment_work;

// Sizes the work of the channel sediment step for the channel network (once, before the
// time loop).
void chan_sed_setup();

// chan_capacity_eh: the Engelund-Hansen capacity concentration of class k in a channel
// section of friction slope S, hydraulic radius R [m], velocity V [m/s], top width T [m] and
// flow area A [m2]: theta = |S| R / (d (G - 1)), C* = 0.05 V T sqrt(d) theta^1.5 /
// (A sqrt((G - 1) g) + 1e-30), the transport rate per unit width times the top width over
// the discharge, with d DIAM_medium(k), G SPEC_GRAV and g 9.808. The user's capacity codes
// are left as they are.
double chan_capacity_eh(int k, double S, double R, double V, double T, double A);

// The settling velocity [m/s] of class k in the channel.
double chan_settling_velocity(int k);

// chan_sed_solver: the sediment sub-step of length dt after the flow sub-step, for every
// class: the upwind-weighted sediment discharge of every channel cell to its downstream cell
// (the outlet's into qs_out, added to vs_out over dt; the hydrograph points on the cell keep
// it), each cell's outflow scaled down to what it holds so that none goes below empty; the
// mixed concentration of the cell's new water with its share dt / DT of the overland
// sediment on the cell; then C' = C* - (C* - C) exp(-w dt / h) above capacity (C* when the
// exponent exceeds 50; 0 with a storage depth above 1e-10 m), the difference laid on the bed
// in sed_dep. A cell that runs dry lays down all it held. The depths in CELL_CHAN_DEPTH are
// those at the start of the sub-step; CELL_CHAN_NETQ is its work array.
void chan_sed_solver(const ChannelStepFields& f, double dt);

}  // namespace sol
