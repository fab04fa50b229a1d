// channel_routing: one implicit step of the whole channel network. The unknown is the change
// of discharge dq of every section; the change of total area follows from continuity over
// each section's control volume, so one dense system of n_xc rows couples all rivers,
// junctions and boundaries and is solved once per step (no inner iterations).
//
// Faces: each section has an east face towards the next section (the last section's is the
// section with itself) and a west face (the east face of the section before; the first
// section's is its own east face, but at a junction the river takes in the junction's water
// there: the discharges of the rivers ending at it where the river is the only one leaving,
// else its own discharge). Both forms take the upwind discharge, DYNAMIC with the upwind area
// and the momentum flux beta v q, DIFUSSIVE without momentum flux; the face next to a river
// end at a junction carries the mean discharge of its sides where the end's own discharge
// crosses the junction (upwind, the end would pass the junction's water straight through and
// its stage would not move). The slope of an ordinary row is weighted by the Courant number
// towards the downstream section, centred from 1/2 up in a flowing section. The new level is
// weighted by chan_theta, 1 (fully implicit): with 0 the continuity coefficients and the stage
// rows of junctions vanish.
//
// Rows by the section's boundary type: an ordinary section the momentum equation with its area
// changes replaced through continuity; a flow series (2) takes the series at the model time
// plus the lateral inflow through its west face and the local momentum row; a rating curve (3)
// sets the curve's discharge at the stage the step ends with (clamped outside the curve) and
// lets it out through the section's east face; an open end (5) the local momentum row towards
// its inner neighbour (at a river's first section, and at a confluence's outlet, the stages of
// that row move with the step's area changes); a junction (0) has one reference member whose
// stage stands for the junction's level: where a single river leaves the junction, that
// river's first section, which takes in the others' discharges through its west face and keeps
// the local momentum row (the junction's level then follows the outgoing river); where several
// leave, the member of lowest bed (of equal beds, the lowest section number), with a mass row
// (discharges in equal discharges out). Every other member's row refers to the reference
// alone, whatever the order of the list: a stage row levelling the two, relaxed by the Courant
// number of the celerity of the deeper; over its brink at the critical discharge of its depth
// where the junction's water lies below its bed; discharge 0 where its own water lies below
// the reference's bed, or it is dry and the junction's water not above it. A dry section keeps
// q 0. After the solve a section whose total area falls below 1e-6 max(1, bed width) is dry
// with q 0 (its area max(0, A), its stage near the bed): water that the step took from it
// beyond what it held is not taken from elsewhere, and the run's balance shows it (the
// coupling counts it as the network's own error of the step).
// Failures stop through terminate: "rating curve cannot be applied at upstream node",
// "reservoir boundary condition not available", "could not find river index at junction",
// "no such flow solver", and the dense solver's own; a river end that carries no boundary
// or junction record is refused at the first step.
#pragma once
#include "solver/watershed/network/network_data.hpp"

namespace sol {

// Advances every section of `net` by dt [s]; the boundary series are read at model_time [s].
// The first call sizes the work arrays (kept for the run). net.q_boundary_out and
// net.q_boundary_in receive the discharge out of and into the network through its river ends
// that are not junction ends, each end counted by the way its water went.
void channel_routing(Zan1D& net, double model_time, double dt);

// The first half of channel_routing: the state copied as the old level, the face quantities,
// continuity and every row of the system in aa_array and bb_array, not solved.
void network_rows(Zan1D& net, double model_time, double dt);

// The water the network holds, the sum of total area times control length [m3].
double network_storage(const Zan1D& net);

// Whether a section with total area `at` and table `s` carries water.
bool section_wet(const Xc& s, double at);

// The derived hydraulics of a wet section (velocity, depths, conveyance, slopes, Froude
// number), zero for a dry one; beta and alpha 1.
void section_state(const Zan1D& net, XcVar& v);

}  // namespace sol
