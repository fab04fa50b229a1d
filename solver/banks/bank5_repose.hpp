// The angle-of-repose step of the cell-based banks (modes 5 and 6): the sweep of every strip
// that lowers what stands steeper than the angle of repose, the new vertex and cell bed
// elevations, the bed layers of every lowered cell, the solids each strip lost; and the
// release of those solids, over the next bank period, as deposition in the strip's wet cells.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The flow of the sub-step the bank steps read.
struct BankFlow {
  OneBased<const double> WSE, WD;  // water surface, depth [m]
  OneBased<const int> wet;         // > 0 a wet cell
  OneBased<const double> ustar;    // shear velocity [m/s]
};

// The sweep of every strip from the beginning line: where face i+1 stands above face i (less
// the drop already given to face i) by more than tan(angle) times their distance, face i+1
// drops by the excess; where it stands below, face i drops. Mode 6 takes the wet angle in a
// cell deeper than WD_MIN, else the dry one; mode 5 sweeps only below the toe, with the wet
// angle, and adds to the toe drop of the linear retreat only what exceeds it. A vertex drops
// by the mean of its faces' drops weighted by 2 / face length; a cell by the mean drop of its
// vertices, which lowers its active layer (a cell without layers below loses the solids; one
// with layers takes them from layer 2, which goes when thinner than 1 mm and lets the layers
// below move up). eroded_volume of a strip: the area times the drop times P_bed
// bed_solid_fraction of the active layer of its cells and of the cells of no strip that fall
// first with its vertices, the linear retreat's drop at the toe face (mode 5) included: the
// ground the bank step took. Stops: more
// than 30 classes ("Stopped in nsed_bank_type5 NF>30"), a lowered fixed-elevation cell or
// any lowering with erodible rock ("... Fixed-Elevation cell is eroded as bank cell", the
// cell), cohesive types ("... cohesive sediment is not ready", their number).
void nsed_bank_type5(const MeshView& m, OneBased<const double> WD, double dt);

// Hands back, in a sub-step of dt, dt / bank_dt of what the strip's bank period releases, in
// shares of VOL WD over its cells wet and at least WD_MIN deep, as deposition (bed_exchange
// down by the share per bed area). A strip without such a cell keeps its share for the next
// sub-steps; what a bank period has not handed back goes into the next one.
void bank5_volume_release(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, double dt);

// Starts a bank period: what the strips eroded in this bank step, with what the last period
// did not hand back, is what the new period releases.
void bank5_start_release();

}  // namespace sol
