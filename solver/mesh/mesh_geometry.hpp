// Mesh geometry and interpolation weights: mesh_process (cell centroids and areas, face
// lengths, normals, weights and non-orthogonality factors, wall distances, the mesh report)
// and weight, both repeatable after the vertices move; inter_poly and inter_TRIA, the plane
// interpolation inside a cell; indhod and set_block_lines, run once before the run driver.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Work slices of mesh_process: the face midpoints (SCR1, SCR2) and the centre-to-centre
// vector D of every face (SCR3, SCR4) stay in them after it returns, until they are reused.
struct FaceScratch {
  OneBased<double> XF, YF;  // face midpoint [m]
  OneBased<double> DX, DY;  // D [m]: centroid(c2) - centroid(c1); at a boundary face twice the centre-to-face vector, along the normal
};

// Fills VOL, CELL_X, CELL_Y, CELL_ELEV (on raster meshes, IGFORM 0, ELEV from CELL_ELEV
// instead), AREA, UNX, UNY, WTF, RDISP, SALP, DCRS, HDC1 .. HDF2 (highest scheme 3 or more),
// cell_press_area (pressure zones with USER(21) > 0), GBND(1, ·) (full 2-D solver) and
// mesh_data.elev_min, elev_max; writes the mesh report to the run summary while ITIME <= 0.
// Returns only for a usable mesh.
void mesh_process(const MeshView& m, const BoundaryTable& bt, const FaceScratch& scratch,
                  OneBased<double> cell_press_area);

// z at (x, y) from the plane of the first fan triangle (V1, Vk, Vk+1) of the polygon
// `vertices` (of cell `cell`) that holds the point; no such triangle stops the run naming
// the cell, its vertices and whether they run clockwise.
double inter_poly(double x, double y, OneBased<const double> X, OneBased<const double> Y, OneBased<const double> Z,
                  std::span<const int> vertices, int cell);
// The value at (x, y) of the plane through the three corners, counter-clockwise.
double inter_TRIA(double x, double y, double x1, double x2, double x3, double y1, double y2, double y3, double z1,
                  double z2, double z3);

// Per-vertex accumulators of the pseudo-Laplacian weights (SCR1, SCR2, SCR3, SCR4, SCR7).
struct WeightWork {
  OneBased<double> Rx, Ry, Ixx, Iyy, Ixy;
};

// Cell-to-vertex weights WTFV by vertex_interp_mode: 1 inverse distance, 2 pseudo-Laplacian,
// 3 equal. Not normalised: the interpolation divides by their sum at each vertex.
void weight(const MeshView& m, const WeightWork& work);

// LFCCL2: the cell beyond each cell of a face, across the cell's face opposite it; every
// cell next to an interior face must be a quadrilateral.
void indhod(const MeshView& m);

// mesh_data.block_starts from the point counts LP1, MP1 of the NBLOCK structured blocks.
void set_block_lines(OneBased<const int> LP1, OneBased<const int> MP1);

}  // namespace sol
