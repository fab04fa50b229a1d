// The walls of a coastal run that lose waves. A WALL face returns what a direction takes out
// through it into the direction's mirror image in the face; where that image lies outside the
// direction sector, or the grid has a single direction, the waves leave the wave field there.
// The run says at its start which walls lose which directions, and its summary the share of
// the wave energy they took.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// At a run's first wave step: for every wall boundary (a WALL nodestring by its boundary
// number, the walls without a nodestring together) through whose faces directions leave that
// the grid cannot take back, one line to the screen and the run summary naming the wall, those
// directions and the sector, and saying that the waves are lost there. Nothing on a grid
// round the circle.
void coast_wall_sector_report(const MeshView& m, const BoundaryTable& bt);

// The wave energy the wave field holds [m2 of variance times m2]: over the wet cells and the
// bins, the action times the cell area VOL and sigma, over the bin's width in sigma and
// direction.
double wave_field_energy(std::span<const double> VOL);

// At the end of a coastal run whose walls lose waves (the report found some, or some left): a
// line to the screen and the run summary with the wave energy lost through walls outside the
// direction sector, as a share of what came in through EXIT-H faces or was held at the start
// (ITAPE_real(tape_wave_wall_loss) over ITAPE_real(tape_wave_brought_in); the wind's input is
// not counted, and the line says so when there is wind input). Then, when the frequency shift
// sent wave energy off the ends of the frequency grid (ITAPE_real(tape_wave_grid_loss),
// negative where the ends gave more than they took) of at least 0.005 % of what came in (any,
// when nothing came in), a line with that share alike.
void out_wave_wall_losses();

}  // namespace sol
