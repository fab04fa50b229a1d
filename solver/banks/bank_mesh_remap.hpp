// The relaxation of a moving mesh after its bank vertices moved, and the remap of its bed.
// Every face is a spring of weight 1 / L^4 (L its length at the reference positions); the
// free vertices (VERT_BANK 0, and 3 on inlet and exit faces) take, sweep after sweep in
// increasing number, 0.05 of their own displacement from the reference and 0.95 of the
// weighted mean of their neighbours', until the sweep residual falls below 0.01 of the
// first (at most 1000 sweeps; none after a first sweep that found nothing to move). A vertex
// of an inlet or exit keeps to its boundary: it takes the part of that displacement along
// the straight line of its two boundary faces (its residual likewise), and at a corner it
// keeps its place, so that the mesh's edge and area stay. Every
// other vertex keeps its displacement. The free interior vertices (code 0) then take the bed
// elevation found at their new position in their old cells (the mesh at XO, YO; a vertex of
// one cell with the margin 0.001), or keep theirs when none holds it; every cell's bed moves by
// the mean change of its vertices, bank cells too, so that the cells' beds and the vertices'
// elevations describe the same ground (what that takes or gives is the banks' supply, measured
// by the bank models). One routine for both moving-mesh bank models.
#pragma once
#include <span>
#include <vector>

#include "solver/banks/bank_vertex_lists.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the relaxation reads and fills besides the mesh (X, Y, ELEV and CELL_ELEV of m change).
struct RemapFields {
  const BankVertexLists* lists = nullptr;
  std::span<const int> VERT_BANK;  // (NVERT)
  std::span<const int> CELL_BANK;  // (NCELL)
  OneBased<const double> XO, YO;   // positions of the mesh the bed is found in
  OneBased<const double> xr, yr;   // reference positions the displacements are taken from
  OneBased<double> SCR2, SCR3;     // (NVERT) work: the displacements, then the new elevations
  std::vector<double>* face_stiffness = nullptr;  // (NFACE)
};

// Relaxes and remaps; the number of sweeps made. Stops "Stopped in nsed_bank _erosion NCELL"
// (the vertex count) at a cell of neither 3 nor 4 vertices.
int bank_mesh_remap(const MeshView& m, const RemapFields& f);

// The same on the run's records: mode 3 after its bank profiles moved, with XO, YO as the
// reference.
int bank_mesh_remap(const MeshView& m);

}  // namespace sol
