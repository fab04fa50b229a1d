// The ground the bank models move on the mesh. A bank step that sets vertex and cell
// elevations itself, or moves vertices, changes the ground under the flow by a volume the
// sediment exchange never carried: that volume is what the banks supply. It is measured on
// the cells' beds as the maps show them (each cell's area times its bed elevation, before and
// after the move) and handed back in the same sub-step as deposition (the bed exchange of the
// receiving cells), booked in the sediment budget as the banks' supply, so that the ground's
// change is always the bed's gain less the banks' supply. A zone of the deposition-zone file
// receives it on its wet cells (on all its cells when none is wet); without a zone the cells at
// the bank's toe receive it.
#pragma once
#include <span>
#include <vector>

#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The cells of the measure in hand and their beds when it started.
struct BankGround {
  std::vector<int> cells;          // the cells measured
  std::vector<int> stamp;          // (NCELL) the measure a cell last joined
  int stamp_now = 0;
  std::vector<double> area, bed;   // per measured cell [m2], [m]
  std::vector<double> zone_solids; // (n_bank_deposition, sed_nfract) [m3] waiting for its zone, class fastest
};
inline BankGround bank_ground;

// Sizes the work of a run of ncell cells, nzone deposition zones and nk classes.
void bank_ground_size(int ncell, int nzone, int nk);

// Starts a measure without cells; ground_add adds the cells of a vertex (each cell once).
void ground_begin();
void ground_add_cells_of(int vertex);
void ground_add_all(const MeshView& m);

// The area (from the vertices' positions) and bed elevation of every measured cell now.
void ground_snapshot(const MeshView& m);

// The solids [m3] of each class that the measured cells' ground lost since the snapshot
// (gained: below 0), in the mix of each cell's active layer, added to `solids`: the ground is
// area times (bed - datum) [m], so that where the area of the measured cells changed the ground
// that came in or left stands at the datum.
void ground_taken(const MeshView& m, double datum, std::span<double> solids);

// `solids` [m3 per class] for zone z (from 1), placed by ground_spread_zones.
void ground_to_zone(int z, std::span<const double> solids);

// Every zone's waiting solids as deposition on its wet cells that are neither bank cells nor
// of a fixed bed, in shares of their areas (on all such cells when none is wet), booked as the
// banks' supply; the waiting solids are cleared. A zone with solids and no such cell stops the
// run ("Stopped in nsed_bstem AREA_DEP", the zone).
void ground_spread_zones(const MeshView& m, OneBased<const int> wet);

// `solids` as deposition on the cells around `vertex` (a bank toe) that are neither bank
// cells nor of a fixed bed, the wet ones if any, in shares of their areas, booked as the banks'
// supply; false when there is no such cell.
bool ground_to_toe(const MeshView& m, OneBased<const int> wet, int vertex, std::span<const double> solids);

}  // namespace sol
