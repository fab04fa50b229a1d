// The sediment the banks give to the river, as a supply rate per deposition zone and size
// class (bank.deposition_supply, m3/s of solids) and its spreading over the wet cells of each
// zone as deposition in the sub-step's bed exchange. The supply is a trapezoid integral of the
// bank nodes' failed_solid along each segment's toe line; every piece goes to the zone of its
// first node. The user-supplied banks (mode 1) give rates per metre of bank and the supply is
// their integral; the failure-based banks (modes 3, 4) give eroded areas and the supply is the
// integral over the bank step's length.
#pragma once
#include <string_view>
#include <vector>

#include "solver/core/bank_data.hpp"
#include "solver/core/pool_view.hpp"

namespace sol {

// toe_dist of every bank node: 0 at the first node of its segment, then the running sum of
// the horizontal distances between consecutive toe vertices.
void bank_toe_distances(OneBased<const double> X, OneBased<const double> Y);

// Calls visit(node, a, e) for every bank node that is neither its prof_low node a nor its
// prof_high node e.
template <class F>
void for_each_node_between_banks(F visit) {
  std::vector<BankNode>& nodes = bank.bank_node;
  for (std::size_t u = 0; u < nodes.size(); ++u) {
    BankNode& node = nodes[u];
    const int self = static_cast<int>(u) + 1;
    if (self == node.prof_low || self == node.prof_high) continue;
    visit(node, nodes[entry_of(node.prof_low)], nodes[entry_of(node.prof_high)]);
  }
}

// failed_solid of every bank node that is neither its prof_low nor its prof_high node,
// interpolated linearly in toe_dist between those two; two enclosing nodes at one toe
// distance give the value of prof_low.
void bank_interpolate_failed_solid(int sed_nfract);

// deposition_supply of every zone and class: set to 0, then, for each segment and each of its
// nodes but the last, 0.5 (toe_dist(i+1) - toe_dist(i)) / period (failed_solid(i) +
// failed_solid(i+1)) added to the zone dep_zone(i). A one-node segment supplies nothing.
void bank_deposition_supply(int n_bank_deposition, int sed_nfract, double period);

// How a bank mode spreads its supply.
struct DepositionRule {
  OneBased<const int> CELL_BANK;  // bank-face cells (1) take no deposit; empty: none excluded
  OneBased<const int> nlay;       // a zone cell with nlay -1 (fixed bed) stops the run; empty: no check
  std::string_view area_stop;     // the stop of a zone with supply and no wet cell
  std::string_view fixed_bed_stop;
};

// Spreads deposition_supply over the sub-step of dt [s]: zone_area(z) = VOL summed over the
// wet (wet >= 1) cells of zone z that are not excluded; a zone of less than 1e-10 m2 with more
// than 1e-10 m3/s of supply writes the zone count with every zone's area, then the zone and
// its supply, in (I3,1P,20E12.3), and stops with rule.area_stop (code: the zone). Then, in
// cell order, a zone cell of a fixed bed stops with rule.fixed_bed_stop (code: the zone),
// wet or not; every wet, not excluded zone cell has bed_exchange(cell, c) lowered by
// dt / zone_area(z) deposition_supply(z, c).
void bank_deposition_spread(OneBased<const int> wet, OneBased<const double> VOL, double dt,
                            const DepositionRule& rule);

}  // namespace sol
