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

// The cells of the measure in hand, their beds when it started and what they lost since.
struct BankGround {
  std::vector<int> cells;          // the cells measured
  std::vector<int> stamp;          // (NCELL) the measure a cell last joined
  int stamp_now = 0;
  std::vector<double> area, bed;   // per measured cell [m2], [m]
  std::vector<double> lost;        // per measured cell: the bulk it lost [m3] (ground_measure)
  std::vector<int> owner;          // (NCELL) the moving mesh's bank record a cell belongs to, 0 none
  std::vector<double> record_solids;  // (bank records, sed_nfract) [m3] what each record's move took
  std::vector<double> zone_solids; // (n_bank_deposition, sed_nfract) [m3] waiting for its zone, class fastest
  std::vector<double> elev;        // (NVERT, moving mesh of the failure-based banks) the vertices' elevations before a move
};
inline BankGround bank_ground;

// False when the banks move over a fixed bed (CHANNEL_METHOD FIXED-BED): the ground they move
// then reaches no sediment.
bool ground_is_booked();

// Sizes the work of a run of ncell cells, nzone deposition zones, nk classes and nrecord bank
// records (nodes or toe records of a moving mesh), and nvert vertices' elevations.
void bank_ground_size(int ncell, int nzone, int nk, int nrecord = 0, int nvert = 0);

// The measure of every cell (ground_measure) shared among nrecord bank records as the solids
// [m3 per class] each took, in record_solids (of record r, from 1): a cell of owner r is r's,
// the cells of no record are shared by the records that `shares` admits (all without it) in
// the shares of what they took of their own, alike when none took any. The record of every
// cell is in owner.
void ground_share_records(int nrecord, bool (*shares)(int r) = nullptr);
std::span<double> record_solids(int r);

// Starts a measure without cells; ground_add_cells_of adds the cells of a vertex (each cell
// once), ground_add_all every cell of the mesh in their order.
void ground_begin();
void ground_add_cells_of(int vertex);
void ground_add_all(const MeshView& m);

// The area (from the vertices' positions) and bed elevation of every measured cell now.
void ground_snapshot(const MeshView& m);

// A measure of every cell of the mesh started (ground_add_all, ground_snapshot); the lowest
// bed [m], the datum to measure the ground above, so that the shares of the records barely
// depend on how the cells' areas pass from one to the other.
double ground_snapshot_all(const MeshView& m);

// bank_ground.lost: the bulk [m3] every measured cell lost since the snapshot (gained: below
// 0), its area times its bed above `datum` [m] before less after, so that where a cell's area
// changed the ground that came in or left stands at the datum. With the positions XO, YO of
// the snapshot (a measure of every cell), the ground the mesh's edge took in or gave up as its
// boundary faces moved (the area each swept, at its elevation) is left out of the cell inside
// it: no bank supplied it, and the sum over the mesh no longer depends on the datum.
void ground_measure(const MeshView& m, double datum, OneBased<const double> XO = {}, OneBased<const double> YO = {});

// The solids [m3] of each class in `bulk` [m3] of cell c's active layer, added to `solids`.
void ground_cell_solids(int c, double bulk, std::span<double> solids);

// The solids [m3] of each class that the measured cells lost (ground_measure at datum 0), added
// to `solids`.
void ground_taken(const MeshView& m, std::span<double> solids);

// What bank node `id` (of the failure-based banks) took from the ground, `solids` [m3 per
// class], goes to its deposition zone (that of its toe line to the next node; the last node of
// a segment that of the node before it), or without one to the cells at its toe (at its
// previous toe when the toe's cells are all bank cells or of a fixed bed). A node whose toe has
// no such cell stops the run ("Stopped in nsed_bstem: the toe of bank node ..."). wet is the
// cells' wet flag.
void ground_to_node(const MeshView& m, OneBased<const int> wet, int id, std::span<const double> solids);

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
