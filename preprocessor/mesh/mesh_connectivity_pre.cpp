// mesh_connectivity_pre: the two cells of every face and the faces of every cell of a
// nodestring mesh, then the closing of its boundary. A face's cells are searched among the
// cells around its first vertex; a cell lies on the left of the face (LFCCL first entry,
// LOUT +1) when its area centroid c satisfies (b-a) x (c-a) >= 0 for the face a->b, else on
// the right (second entry, LOUT -1). Every outer edge that no boundary nodestring covers
// becomes a default boundary row. The face search serves the meshes whose readers make the
// boundary rows as well (connect_read_mesh).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/core/question.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

constexpr int max_cell_vertices = 100;  // vertices of one cell the search handles
constexpr double zero_area = 1.0e-12;   // cell area, relative to its squared extent, taken as none

std::string num(long v) { return zan::fmt_I(v, 0); }

// Area centroids of all cells, taken relative to the vertex mean; a cell of zero area
// (its vertices on one line) stops the run.
void cell_centroids(std::vector<double>& cx, std::vector<double>& cy) {
  cx.assign(static_cast<std::size_t>(msh.NCELLT) + 1, 0.0);
  cy.assign(cx.size(), 0.0);
  for (int ic = 1; ic <= msh.NCELLT; ++ic) {
    const std::span<const int> corners = cell_vertices(ic);
    const std::size_t n = corners.size();
    double xm = 0, ym = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const int iv = corners[k];
      xm += msh.X[iv];
      ym += msh.Y[iv];
      xmin = k == 0 ? msh.X[iv] : std::min(xmin, msh.X[iv]);
      xmax = k == 0 ? msh.X[iv] : std::max(xmax, msh.X[iv]);
      ymin = k == 0 ? msh.Y[iv] : std::min(ymin, msh.Y[iv]);
      ymax = k == 0 ? msh.Y[iv] : std::max(ymax, msh.Y[iv]);
    }
    xm /= static_cast<double>(n);
    ym /= static_cast<double>(n);
    double area = 0, sx = 0, sy = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const int iv = corners[k], jv = corners[(k + 1) % n];
      const double xk = msh.X[iv] - xm, yk = msh.Y[iv] - ym, xk1 = msh.X[jv] - xm, yk1 = msh.Y[jv] - ym;
      const double ck = xk * yk1 - yk * xk1;
      area += ck;
      sx += (xk + xk1) * ck;
      sy += (yk + yk1) * ck;
    }
    area *= 0.5;
    const double extent2 = (xmax - xmin) * (xmax - xmin) + (ymax - ymin) * (ymax - ymin);
    if (!(std::abs(area) > zero_area * extent2))
      fatal_stop("Stopped in mesh_connectivity: cell " + num(ic) + " has no area", ic);
    cx[ic] = xm + sx / (6 * area);
    cy[ic] = ym + sy / (6 * area);
  }
}

}  // namespace

[[noreturn]] void stop_zero_length(int jf, int a, int b) {
  fatal_stop("Stopped in mesh_connectivity: face " + num(jf) + " from vertex " + num(a) + " to vertex " + num(b) +
                 " has zero length",
             jf);
}

void add_face_cell(int jf, int ic, bool left, std::vector<int>& cell_nface) {
  int& slot = msh.LFCCL[left ? 2 * jf - 1 : 2 * jf];
  if (slot != 0)
    fatal_stop("Stopped in mesh_connectivity: cells " + num(slot) + " and " + num(ic) +
                   " lie on the same side of face " + num(jf) + " (overlapping cells)",
               jf);
  slot = ic;
  const int first = msh.LCLVT1[ic];
  const int k = ++cell_nface[ic];
  if (k > msh.LCLVT1[ic + 1] - first)
    fatal_stop("Stopped in mesh_connectivity: cell " + num(ic) + " has more faces than vertices (duplicate faces)", ic);
  msh.LCLFC2[first + k] = jf;
  msh.LOUT[first + k] = left ? 1 : -1;
}

std::vector<int> face_cells_by_centroid() {
  const int nface = msh.NFACET;
  std::vector<int> cell_nface(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  msh.LFCCL.assign(2 * static_cast<std::size_t>(nface) + 1, 0);
  VertexCells vc;
  vertex_cells(vc);
  std::vector<double> cx, cy;
  cell_centroids(cx, cy);

  for (int jf = 1; jf <= nface; ++jf) {
    const int a = msh.LFCVT2[2 * jf - 1], b = msh.LFCVT2[2 * jf];
    if (a < 1 || a > msh.NVERTT || b < 1 || b > msh.NVERTT) fatal_stop("No cell found in mesh_connectivity 5", 5);
    const double dx = msh.X[b] - msh.X[a], dy = msh.Y[b] - msh.Y[a];
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) stop_zero_length(jf, a, b);
    int found = 0;  // cells of the face found so far
    for (const int ic : cells_around(vc, a)) {
      const int n = msh.LCLVT1[ic + 1] - msh.LCLVT1[ic];
      if (n > max_cell_vertices) fatal_stop("Stopped in mesh_connectivity NVTA", 2);
      if (!cell_has_vertices(ic, a, b)) continue;
      const double side = (dy / length) * (cx[ic] - msh.X[a]) - (dx / length) * (cy[ic] - msh.Y[a]);
      add_face_cell(jf, ic, side <= 0, cell_nface);
      if (++found == 2) break;
    }
    if (found == 0) fatal_stop("No cell found in mesh_connectivity 5", 5);
  }
  return cell_nface;
}

void check_cell_faces(const std::vector<int>& cell_nface) {
  for (int ic = 1; ic <= msh.NCELLT; ++ic)
    if (cell_nface[ic] != msh.LCLVT1[ic + 1] - msh.LCLVT1[ic])
      fatal_stop("Stopped in mesh_connectivity: an edge of cell " + num(ic) + " is shared by more than two cells", ic);
}

void mesh_connectivity_pre() {
  zan::say("");
  zan::say(" *** START mesh_connectivity Computation");
  const int nface = msh.NFACET;
  const std::vector<int> cell_nface = face_cells_by_centroid();

  // Close the boundary: nodestring faces must be outer edges; other outer edges get a default row.
  const int nodestring_faces = msh.NBDF;
  for (int jf = 1; jf <= nface; ++jf) {
    const int cells = (msh.LFCCL[2 * jf - 1] != 0) + (msh.LFCCL[2 * jf] != 0);
    if (jf <= nodestring_faces && cells != 1) {
      show({"", " *** ERROR Message:", " * At least one of your boundary nodestrings is inside the mesh!    *",
            " * Check your nodstring using SMS, correct the error, and run again *",
            " * (only monitor lines are allowed to be inside the mesh)", ""});
      fatal_stop("node number", jf);
    }
    if (cells == 2) continue;
    const int cell = std::max(msh.LFCCL[2 * jf - 1], msh.LFCCL[2 * jf]);
    // default rows: still water and small turbulence with the dynamic-wave solver, zero
    // water surface otherwise
    if (jf > nodestring_faces)
      add_boundary_row(BndRow{pd.MOD_SOLVER == 3 ? face_type_wall : face_type_symm, jf, cell, 0, 0},
                       {0.0, 0.0, 0.0, 1.0e-5, 1.0e-7}, "mesh_connectivity");
    msh.LFCCL[2 * jf - 1] = msh.LFCCL[2 * jf] = cell;
  }
  check_cell_faces(cell_nface);
}

}  // namespace pre
