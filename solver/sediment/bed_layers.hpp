// The layer stack of every cell and the bed change of the mesh, after the active-layer update
// of a sediment sub-step: mergestation thins, drops and shifts the subsurface layers under
// erosion and merges what leaves the bottom of the active layer into layer 2 under
// deposition; node_bed_change turns each cell's bed change into vertex and cell elevations,
// keeping the water surface of a wet cell where it was. The layer arrays are those of the
// sediment module (`sed`): layer 1 the active layer, a rock layer (first class entry of
// P_bed negative, minus the rock type) directly below the last sediment layer.
//
// merge_two_layers takes its layers as arguments and reads no module data, so that the bank
// models can use it; if they need it, it moves down to core/ with the bed data.
#pragma once
#include <array>
#include <span>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double merge_floor = 1.000000013351432e-10;  // [m] smallest merged thickness
inline constexpr double min_sublayer = 0.001;                 // [m] thinnest subsurface layer kept
inline constexpr double deposit_weight = 0.99;                // share of the active layer now in a deposit
inline constexpr double deposit_weight_old = 0.010000000000000009;  // 1 - 0.99: share of its start

// Merges layer 1 (thickness t1 [m], class fractions f1, solid fractions s1) into layer 2,
// which takes the result: thickness t1 + t2, fractions weighted by thickness, solid fractions
// weighted by the class volumes (the mean of the two for a merged fraction below 1e-6).
// A merge of at most merge_floor writes "exit  MERGESTATION---1" and changes nothing (false).
// The spans hold one entry per class.
bool merge_two_layers(double t1, std::span<const double> f1, std::span<const double> s1, double& t2,
                      std::span<double> f2, std::span<double> s2);

// The layer stack of every cell with cell_wet non-zero, |dz_bed| >= 1e-15 sed_substep_dt and
// at least one subsurface layer (nlay >= 2), after the sub-step's bed change dz_bed [m of
// solids, + erosion]. Erosion thins layer 2 by dz_bed converted with layer 2's packing; a
// remainder below min_sublayer is dropped, the layers below move up, nlay falls by one and a
// rock layer below them follows. Deposition merges the material that leaves the bottom of
// the active layer (dz_bed converted with the active layer's packing, composed 0.99 of the
// active layer and 0.01 of its start) into layer 2.
void mergestation(OneBased<const int> cell_wet, double sed_substep_dt);

// The per-cell and vertex fields node_bed_change works on besides the mesh.
struct BedChangeFields {
  OneBased<int> cell_wet;              // >= 1 wet
  bool dry_buried = false;             // a wet cell the bed's rise left shallower than WD_MIN is set dry
  OneBased<double> WD;                 // cell depth [m]
  OneBased<double> SCR1, SCR2, SCR3;   // vertex work arrays; SCR1 carries the vertex bed lowering out
  OneBased<const int> bank_cell_flag;  // 1 for the bank models' cells; empty: none
};

// The views of the pool slices (bank_cell_flag empty).
BedChangeFields bed_change_fields();

// What node_bed_change applied: the solids of each class the bed gave up (its exchange as
// applied, erosion positive) [m3], the water the wet cells' depths gained [m3] (the wet
// cells' bed lowering c times their areas), and the wet cells it dried (dry_buried).
struct BedChangeApplied {
  std::array<double, max_sed_classes> solids{};
  double water = 0.0;
  int dried = 0;
};

// Moves the vertices and cells by the sub-step's bed change. A cell lowers its bed by
// e = sum over classes of bed_exchange / packing (the active layer's for erosion, the class's
// own for deposit), plus the rock loss dz_bed - sum bed_exchange without pores when the case
// has erodible rock; a cell that has dried lays down the load it held so. e goes to ero_dep,
// and to the cell's vertices weighted by the inverse distance from the cell centre (vertices
// above the cell's water surface get none, unless sediment is added somewhere). Vertices of
// fixed cells (nlay -1) and of cells that take no part in the flow (cell_wet 0: a
// structure's zone, a cut-away cell) do not move, so that a floor where no flow is computed
// stays where it is: what is laid on a fixed bed goes to its ero_dep (and to the solids
// applied) but not to its level. Each cell then
// drops by the mean of its vertices' change c, and a wet cell's depth grows by c, its water
// surface kept: a cell whose bed rose above its film is left shallower than WD_MIN (below 0:
// water owed), which the flow's next step finds dry; with dry_buried it is set dry at once.
// Each cell's share of the vertex changes is scaled so that the cells' beds, c times VOL
// summed over the mesh, move by just the volume e VOL of the exchange (the scale is 1 on
// squares with no vertex left out). A cell whose vertices under its water are all pinned,
// while its free ones stand above it, lowers its own level by e (its depth and water as
// above) and moves no vertex; one whose every vertex is pinned shows its change nowhere in
// the mesh (the maps add it). With MOD_BANK_ERO 2 the bank change in SCR1 is kept and added
// to, and a bank cell (CELL_BANK) shows its e itself: its vertices' bank drops show the most
// of it, the rest (the load a dried bank cell laid) it takes at once, and it passes none of
// it to its vertices; with bank_cell_flag, bank cells of MOD_BANK_ERO 2, 3 or 4 contribute
// nothing themselves and add c to ero_dep (MOD_BANK_ERO 2). SCR2 and SCR3 are work arrays.
BedChangeApplied node_bed_change(const MeshView& m, const BedChangeFields& f);

}  // namespace sol
