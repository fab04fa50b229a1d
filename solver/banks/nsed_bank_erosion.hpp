// The moves of the linear-retreat bank model in a sub-step: the toe's exchange spread over
// the submerged bank cells, the toe, top and line vertices moved by the eroded (or
// deposited) bank section, the vertical drops of the bank vertices turned into the bed
// exchange of the bank cells, and at each remesh interval the relaxation of the rest of the
// mesh. The sediment sub-step calls bank_retreat_rates after the limit of its exchange and
// bank_retreat_moves after its load update.
#pragma once
#include "solver/banks/bank_erosion_init.hpp"

namespace sol {

// The displacements of one record's toe (eT, along the line, m) and top (eP), and the drops
// of the toe (dT, m, + down) and top (dP).
struct RetreatMove {
  double eT = 0, eP = 0, dT = 0, dP = 0;
};

// What one record's section does: zT, zP its toe and top elevations, hw the water depth at
// the toe, v its bed change, L its lateral retreat, theta its angle, Dc the horizontal
// distance from the toe to its channel-side neighbour, g the ground slope beyond the top (the
// top on the mesh boundary: top_on_boundary), vc the channel-side bed change averaged over
// the wet cells of that neighbour, used when it lies below the toe (channel_below).
struct RetreatSection {
  double zT = 0, zP = 0, hw = 0, v = 0, L = 0, theta = 0, Dc = 0;
  bool top_on_boundary = true;
  double g = 0;
  bool channel_below = false;
  double vc = 0;
};
RetreatMove bank_section_move(const RetreatSection& s);

// Clears the exchange of the bank cells along wet-toe lines and spreads each toe's exchange
// over the wet bank cells of its submerged line vertices, shared among the lines that touch
// them; SCR1 (NCELL) counts them. Stops "Stopped in nsed_bank_erosion IVTX_DRY" (0) when a
// wet toe lies at or above its water surface.
void bank_toe_exchange_spread(const MeshView& m, OneBased<const int> wet, OneBased<double> SCR1);

// Moves the lines of the wet-toe records from the positions XO, YO that it takes first,
// leaves each vertex's drop in SCR1 (NVERT), sets run.mesh_moved, and at TIME checks the
// remesh clock: the first call starts it (and every call after a remesh takes the reference
// positions x_ref, y_ref); when whole intervals have passed it advances by them, relaxes and
// remaps once (mesh_moved 1). An interval of 0 or less never remeshes. SCR2, SCR3 (NVERT)
// are work. When the set-up has sized the ground's measure (bank_ground.hpp), what the moves
// and the remesh took from the cells' ground (each cell's area times its bed, before less
// after; what the mesh's edge takes in or gives up left out) is each moving record's, in
// record_solids: a cell at a vertex of a moving record's line is the first such record's, the
// other cells' change is shared by the moving records; when none moved, the cells a remesh
// changed take back what it took from them as deposition, booked as the banks' supply. Stops
// "Stopped in nsed_bank_erosion MOD_BANK_ERO" (the mode) unless 2 or 3.
void nsed_bank_erosion(const MeshView& m, OneBased<const int> wet, OneBased<double> XO, OneBased<double> YO,
                       OneBased<double> SCR1, OneBased<double> SCR2, OneBased<double> SCR3, double TIME);

// The bed exchange of every bank cell: the mean drop of its vertices, shared among the
// classes of its active layer as volumes of solids.
void bank_cell_exchange_update(const MeshView& m, OneBased<const double> SCR1);

// The bank's material into the load, after the move: the solids each moving record's move
// took from the ground (record_solids, booked as the banks' supply) and the solids of the dry
// bank cells at its line (shared among the records there) go to the load of the wet cells at
// the submerged part of its line, by their water volume; a growing bank takes from that load,
// and from the bed below where the load falls short. A wet bank cell's load takes the change of its own exchange since the load
// took it (exchange_held), a dry one keeps in its exchange the load it laid. WD [m] the
// water depth.
void bank_material_to_load(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD);

// The model's share of sub-step `pass` (from 1) of a sediment call of sub-steps dt [s].
// Before the load update: the toe rates and the spread.
void bank_retreat_rates(const MeshView& m, OneBased<const int> wet, double dt);
// After it: the moves, the bank cells' exchange and the bank's material into the load. The pool's XO, YO keep the positions at
// the start of the call, which the swept fluxes of the next flow step need, and mesh_moved
// stays 1 once a sub-step of the call has moved the mesh.
void bank_retreat_moves(const MeshView& m, OneBased<const int> wet, int pass);

}  // namespace sol
