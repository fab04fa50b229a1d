// User-supplied bank sediment (bank mode 1): the modeller gives, at a few banks along the bank
// lines, a time series of the sediment rate of every size class [m3/s of solids per metre of
// bank]. The rates are interpolated along the toe lines between the banks, integrated into a
// supply per deposition zone and class, and deposited on the wet cells of each zone in every
// sediment sub-step.
#pragma once

#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Set-up, once after the mesh connectivity: the vertex lists of the bank models (bank_lists);
// with deposition zones, the zone of every bank node but a segment's last, from a cell beside
// the mesh face that joins its toe vertex to the next node's (the first cell's zone, else the
// second's); the bank node nearest to each user bank's toe point (NODE_OF_BANK), with a
// warning block when it lies farther than 1 mm; and the two user banks that enclose every
// node along its segment (prof_low, prof_high). Every segment begins at a bank; the banks are
// listed in the direction of the bank lines and each segment takes the banks after those of
// the segment before. Sizes the nodes' rates and the zones' supply and area.
// Stops: "Stopped in nsed_bstem IFACE2" (no face joins two consecutive toe vertices; code the
// first), "Stopped in nsed_bstem IFACE1" (more than one; code the first face), "Bank line
// should be the border of deposition zone which is violated; bank_type_one" (neither cell of
// the face in a zone; code the node), "Stopped in bank_type_one BANK_TOTAL" (fewer than two
// banks; code their number), "Stopped in bank_type_one BANK_TOTAL I" (a node before its
// interval: the banks run against the line; code the node), "Stopped in bank_type_one
// BANK_TOTAL KK" (a segment beyond the last bank; code the bank that is missing), and a stop
// naming the missing bank segments when the banks have no bank node to lie on, and one naming
// the banks when the case has no deposition zone to take their sediment.
void bank_type_one_init(const MeshView& m);

// One sub-step of t_s [s] (the sub-step's end) and length dt_s [s]: every bank's rates at
// t_s on its node, the rates of the other nodes interpolated along the toe line, the supply of
// every zone, and its deposit on the zone's wet cells (bank-face cells included) in
// bed_exchange. Stops: "Stopped in bank_type_one AREA_DEP" (a zone with supply and no wet
// cell, after its two lines) and "Bank sediment is added to cells that are specified as FIXED
// BED by the user BANK_TYPE_ONE" (a zone cell of a fixed bed, wet or not; code the zone).
void bank_type_one(OneBased<const int> wet, OneBased<const double> X, OneBased<const double> Y,
                   OneBased<const double> VOL, double t_s, double dt_s);

}  // namespace sol
