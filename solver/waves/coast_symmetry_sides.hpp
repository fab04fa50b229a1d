// The SYMM sides of a coastal run that block the current oblique waves drive. The flow passes
// no water through a SYMM face: waves arriving at an angle to a strip's SYMM sides push the
// water along the coast, and between such sides it cannot run on; the level tilts along the
// coast instead of a longshore current. The run says so at its start.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The angle [degrees] at which a spectrum of direction weights `energy` (one per direction of
// the grid, the directions waves.theta) meets a face of outward unit normal (nx, ny): the
// angle phi of the one direction whose sin(phi) cos(phi) is the spectrum's mean of the product
// of its directions' parts along the face and across it; 0 when the waves run along the face
// or straight at it, and when the spectrum is symmetric about either.
double spectrum_angle_to_face(std::span<const double> energy, double nx, double ny);

// At a run's first wave step, when the radiation force is on: for every SYMM boundary (by its
// boundary number) whose faces next to wet cells the boundary spectrum meets at more than half
// a degree, one line to the screen and the run summary with that angle, saying that the
// boundary passes no water and blocks the current the waves drive along the coast.
void coast_symmetry_side_report(const MeshView& m, const BoundaryTable& bt);

}  // namespace sol
