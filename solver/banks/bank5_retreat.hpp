// The linear retreat of the cell-based banks (mode 5): the flow at each strip's toe gathered
// at every sub-step, the toe and top retreat of a bank step by the excess shear at the toe,
// and the move of toe and top by whole cells with the regrading of the bank face.
#pragma once
#include "solver/banks/bank5_repose.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Adds, for every strip whose toe (the mean water surface of the toe cell, cell toe - 1, and
// the cell below it) stands more than WD_MIN above the toe cell's bed, dt times: the toe
// water surface, the shear 1000 u*^2 of the two cells' mean, the bed lowering of each cell
// from bed_exchange (over the layer's packing, or the class's for a deposit); and dt to the
// wet time. Stops: more than 30 classes ("Stopped in nsed_bank_type5 NF>30 toe_erosion"),
// pressure-flow zones ("Not ready in nsed_bank_erosion Pressure_Flow").
void bank5_toe_erosion(const BankFlow& flow, OneBased<const double> CELL_ELEV, double dt);

// The bank step of a strip whose toe was wet for T > 0 with a mean depth D above WD_MIN and
// whose top is inside the strip: the toe erodes R = erodibility T max(tau / Tau_cri - 1, 0),
// the toe and top retreat by the bank's shape (angle_dry, height F between the top and toe
// faces; a bank lower than FLAT_BANK_HEIGHT keeps no top retreat of its own) and the toe face
// drops (the sweep that follows counts the ground the drop takes in eroded_volume). Other
// strips keep no retreat; every strip's eroded_volume starts at 0.
void bank5_linear_retreat(const MeshView& m);

// After the bed of a sub-step with a bank step: the retreats add to their sums; a toe sum of
// 0.6 times the first bank cell's width moves the toe one cell (the face above takes the toe
// face's elevations, the cell the toe's, and leaves the bank), a top sum of 0.6 times the
// width of the cell beyond the top moves the top (the cell joins the bank); then the faces
// between are regraded to the straight line from toe to top, never raised. What the moves and
// the grading take from the cells' ground (or give it) joins what the strips release in the
// current bank period. Stops on a lowered fixed-elevation cell or with erodible rock
// ("Stopped in nsed_bank_fixed_mesh Fixed-Elevation cell is eroded as bank cell", the cell).
void bank_fixed_mesh_update(const MeshView& m);

// The bank step of modes 5 and 6 at a sub-step of dt: the linear retreat (mode 5), the
// angle-of-repose sweep, the toe accumulators cleared (mode 5) and a new bank period of the
// release.
void cell_bank_step(const MeshView& m, OneBased<const double> WD, double dt);

}  // namespace sol
