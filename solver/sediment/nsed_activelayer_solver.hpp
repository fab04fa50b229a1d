// The composition of the active layer (layer 1) of every cell after the bed exchange of a
// sediment sub-step, from the start-of-sub-step copies P_bed_old and bed_solid_fraction_old,
// the exchange bed_exchange and its sum dz_bed (solids per bed area [m], + erosion). The
// thickness of the layers below is mergestation's.
#pragma once

namespace sol {

// Cells with nlay -1 or |dz_bed| < 1e-15 dt [s] are left as they are. A cell without a layer
// below (nlay < 2) is a store: G_k = max(F0_k thik_al - E_k, 0), thik_al = sum G and the
// fractions G / max(sum G, 1e-10) (an emptied layer keeps its fractions). A cell with layers
// below keeps its content La = thik_al while its bottom follows the bed: under net erosion
// layer 2 enters, F = F0 - (E - P2 dz) / La; under net deposition the new mix leaves, F =
// (F0 - E / La) / (1 - dz / La); the fractions are clipped to 0..1 and scaled to sum 1 (with
// La <= 0, or nothing left after the clip, the cell keeps its fractions). Every class keeps
// its packing except the cohesive ones, which mix their packing with that of what enters
// (layer 2's, or a fresh deposit's solid_fraction). A cohesive packing below 0.01 stops the
// run (framed, code 1: "*** Error Stop ***" and three lines on the porosity).
void nsed_activelayer_solver(double dt);

}  // namespace sol
