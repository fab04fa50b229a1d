// Cell gradients by the Green-Gauss rule, dphi/dx = (1/VOL) sum over the cell's faces of
// LOUT AREA UNX phi_f (likewise y), from face values formed three ways, and the
// interpolation of a cell field to the vertices with the boundary values imposed there; the
// sums of a least-squares plane through a cell's neighbours. None keeps state; every array is
// a pool slice the caller passes.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Green-Gauss gradients of every cell from the face values PHIF.
void gradt(const MeshView& m, OneBased<const double> PHIF, OneBased<double> DFDX, OneBased<double> DFDY);

// Gradient of the water surface (NV = NVH) or of its correction (NVHH) with the face values
// PHIF of the full 2-D solver: interpolated inside, the wet cell's value at closed wet-dry
// faces, by boundary type at boundary faces, the cell's own value at faces whose bed stands
// above both cells; internal-gate faces add their contribution to their cell. NV = -1: the
// interpolated values alone, in any solver. Other codes stop the run.
void gradient_nv(int NV, OneBased<const double> PHI, OneBased<double> PHIF, OneBased<double> DFDX,
                 OneBased<double> DFDY, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow);

// Gradient of a face-interpolated surface. MODE -1 first sets PHIF to the mean bed of the
// face's vertices (raster meshes: of its cells) plus D(f); MODE 1 takes PHIF as given. Then
// RINV = 1/(sqrt(max(|gradient|, 1e-8)) N_MANN) per cell, and every hydrograph point whose
// cell has cell_type 1 keeps n sqrt(Sf) = 1/RINV of its cell.
void gradient(int MODE, const MeshView& m, OneBased<const int> cell_type, OneBased<double> RINV,
              OneBased<double> DFDX, OneBased<double> DFDY, OneBased<const double> D,
              OneBased<const double> N_MANN, OneBased<double> PHIF);

// Vertex values PHIV of the cell field PHI. IGO: 1 the cells with ICELL > 0, 4 all cells,
// both with weight 1; 2 the wet cells (WD > WD_MIN, ICELL > 0) with WTFV, a vertex that no
// wet cell touches taking its other cells; 3 as 2, with EXIT-EX faces extrapolated for NVH.
// NV: a variable code imposes the boundary values at boundary vertices (not for NVVIS) and
// the dry-face rules; -1 the cell part alone; -2 the plain mean of the cells holding a value
// (not the -999 mark). In the overland solvers the two vertices of every channel-land
// interface face (channel_network) take for NVWD and NVH the mean of the channel's value
// (max(level - face bed, 0), max(level, face bed)) and PHI of the land cell, with the
// weight of a boundary value. WSUM is a per-vertex work array.
void cell_to_vertex2(int IGO, int NV, OneBased<const int> ICELL, OneBased<const double> PHI, OneBased<double> PHIV,
                     OneBased<double> WSUM, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow);

// The Green-Gauss sums of every cell for which taken(c) holds, sum over its faces of
// LOUT AREA n value_of(c, f), handed to store(c, sum_x, sum_y).
template <class Taken, class FaceValue, class Store>
void green_gauss_sums_of(const MeshView& m, Taken taken, FaceValue value_of, Store store) {
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!taken(c)) continue;
    double sx = 0, sy = 0;
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      const double flux = m.LOUT(s) * m.AREA(f) * value_of(c, f);
      sx += flux * m.UNX(f);
      sy += flux * m.UNY(f);
    }
    store(c, sx, sy);
  }
}

// The same sums of every cell.
template <class FaceValue, class Store>
void green_gauss_sums(const MeshView& m, FaceValue value_of, Store store) {
  green_gauss_sums_of(m, [](int) { return true; }, value_of, store);
}

// The gradients themselves: the sums over VOL.
template <class FaceValue>
void green_gauss(const MeshView& m, OneBased<double> DFDX, OneBased<double> DFDY, FaceValue value_of) {
  green_gauss_sums(m, value_of, [&](int c, double sx, double sy) {
    DFDX(c) = sx / m.VOL(c);
    DFDY(c) = sy / m.VOL(c);
  });
}

// The sums of the least-squares plane through a cell's value and points offset (dx, dy) from
// its centre with values ds above the cell's, each weighted by the inverse square of its
// distance: exact for a field linear in x and y. The caller judges by det() whether the
// points lie off one line before taking the slope.
struct PlaneFit {
  double xx = 0.0, xy = 0.0, yy = 0.0, xs = 0.0, ys = 0.0;
  int points = 0;
  void add(double dx, double dy, double ds) {
    const double w = 1.0 / (dx * dx + dy * dy);
    xx += w * dx * dx;
    xy += w * dx * dy;
    yy += w * dy * dy;
    xs += w * dx * ds;
    ys += w * dy * ds;
    ++points;
  }
  // Cell c's mirror image in its boundary face f, with the cell's own value.
  void add_mirror_image(const MeshView& m, int c, int f) {
    const double across =
        2.0 * (m.UNX(f) * (m.face_mid_x(f) - m.CELL_X(c)) + m.UNY(f) * (m.face_mid_y(f) - m.CELL_Y(c)));
    if (across != 0.0) add(across * m.UNX(f), across * m.UNY(f), 0.0);
  }
  double det() const { return xx * yy - xy * xy; }
  double slope_x() const { return (yy * xs - xy * ys) / det(); }
  double slope_y() const { return (xx * ys - xy * xs) / det(); }
};

}  // namespace sol
