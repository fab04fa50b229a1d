// The linear-retreat bank model on a moving mesh (MOD_BANK_ERO 2), its set-up and the
// lateral erosion of its toes. A bank is a pair of vertices, a toe at the foot on the channel
// side and a top at the crest (one `bank_segment` record each); between them runs the straight
// line of mesh vertices found here. The set-up builds the vertex lists, gives VERT_BANK its
// codes (2 wall or symmetry, 3 other boundary, then 1 bank line), finds each record's line,
// its outer neighbours and bank angle, and flags the bank cells (all vertices on lines).
// Every sub-step then averages, per toe, the flow and bed change of its wet non-bank cells
// and gives the lateral retreat of the face by the record's law.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The flow of a sub-step as the bank model reads it, per cell.
struct RetreatFlow {
  OneBased<const int> wet;       // the sediment step's wet flag, > 0 wet
  OneBased<const double> WSE;    // [m] water surface
  OneBased<const double> ustar;  // [m/s] bed shear velocity
};

// A toe flag below this marks a record that takes no part in the bank move.
inline constexpr double bank_flag = -1e10, bank_flagged_below = -9.0e9;

// Set-up of the run's records (`bank`, `bank_lists`) on mesh m with its boundary table.
// Stops "Stopped in nsed_bank_erosion DD_SAVE" (9) when no outward neighbour lies ahead of a
// toe or top, "... DD_SAVE#2" (the line length) when a line does not reach its top within 50
// vertices, "... INIT IAFCE" (the record) when two line vertices share no face, and
// "... Tau_cri_L" (the record) for a law-2 record without a positive critical stress.
void bank_erosion_init(const MeshView& m, const BoundaryTable& bt);

// The bed change [m] of cell c in the sub-step, + down: the exchange of each class as a volume
// of bed, deposits at the packing of their class, erosion at that of the active layer.
double bank_cell_bed_change(int c);

// The toe values and lateral retreat of every record for a sub-step of dt [s], from the
// bed exchange of the sub-step and the active layer of the sediment module. Stops
// "SED_NFRACT>50 in nsed_bank_erosion" (sed_nfract), "Not ready in nsed_bank_erosion
// Pressure_Flow" (1) with pressure zones and "Stopped in nsed_bank_erosion lateral_method" (1)
// for an eroding toe of an unknown law.
void bank_lateral_rate(const MeshView& m, const RetreatFlow& f, double dt);

}  // namespace sol
