// mesh_connectivity. A face's cells are found among the cells of its first vertex P, visited
// in ascending cell number through a vertex-to-cell list built in two counting passes, so the
// search is linear in the mesh size. A cell owns face P->Q when exactly two of its vertex
// entries are P or Q; it is the face's first cell (LOUT +1) when its area centroid lies left
// of P->Q or on it, s = [dy (cx - xP) - dx (cy - yP)] / L <= 0, else the second (LOUT -1).
// The side follows from the centroid alone, so clockwise cells get the same signs. The slots
// of a cell stand in ascending face number; a structured cell's in the order west, east,
// south, north.
#include "solver/mesh/mesh_connectivity.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"

namespace sol {

namespace {

constexpr int max_cell_vertices = 100;

// The cells of every vertex in ascending number: cells_of[first[iv - 1] .. first[iv] - 1].
struct VertexCells {
  std::vector<int> first;     // NVERT + 1 offsets
  std::vector<int> cells_of;  // NCLVT cells
};

VertexCells vertex_cells(const MeshView& m) {
  VertexCells vc;
  vc.first.assign(static_cast<std::size_t>(m.NVERT) + 1, 0);
  const int nclvt = m.LCLVT1(m.NCELL + 1);
  for (int s = 1; s <= nclvt; ++s) ++vc.first[static_cast<std::size_t>(m.LCLVT2(s))];
  for (std::size_t iv = 1; iv < vc.first.size(); ++iv) vc.first[iv] += vc.first[iv - 1];
  vc.cells_of.assign(static_cast<std::size_t>(nclvt), 0);
  std::vector<int> next(vc.first.begin(), vc.first.end() - 1);  // next free entry of each vertex
  for (int c = 1; c <= m.NCELL; ++c)
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) vc.cells_of[static_cast<std::size_t>(next[m.LCLVT2(s) - 1]++)] = c;
  return vc;
}

// The owners of every face in LFCCL, their slots in LCLFC2 and LOUT. `matches` counts the
// owners of each face and `slots` the faces of each cell; a cell that owns more faces than it
// has vertices gets no slot for the extra ones, and the cell check refuses it.
void find_face_cells(const MeshView& m, std::vector<int>& matches, std::vector<int>& slots) {
  const VertexCells vc = vertex_cells(m);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int p = m.vertex1(f), q = m.vertex2(f);
    const double xp = m.X(p), yp = m.Y(p);
    const double dx = m.X(q) - xp, dy = m.Y(q) - yp, length = std::sqrt(dx * dx + dy * dy);
    int& owners = matches[static_cast<std::size_t>(f - 1)];
    for (int k = vc.first[static_cast<std::size_t>(p - 1)]; k < vc.first[static_cast<std::size_t>(p)] && owners < 2;
         ++k) {
      const int c = vc.cells_of[static_cast<std::size_t>(k)];
      const int n = m.vertex_count(c);
      if (n > max_cell_vertices) error_stop("Stopped in mesh_connectivity NVTX", n);
      int hits = 0;
      for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) hits += m.LCLVT2(s) == p || m.LCLVT2(s) == q;
      if (hits != 2) continue;
      const CellCentroid g = cell_centroid(m, c);
      const double side = (dy * (g.x - xp) - dx * (g.y - yp)) / length;
      const int sign = side <= 0 ? 1 : -1;
      m.LFCCL(sign > 0 ? 2 * f - 1 : 2 * f) = c;
      int& used = slots[static_cast<std::size_t>(c - 1)];
      if (used < n) {
        const int slot = m.first_slot(c) + used;
        m.LCLFC2(slot) = f;
        m.LOUT(slot) = sign;
      }
      ++used;
      ++owners;
    }
    if (owners == 0) error_stop("No cell found in mesh_connectivity 5", 5);
  }
}

// Every row of the mesh boundary names a face with one owner, or a face between an active
// and an inactive cell; the face becomes a boundary face of the remaining cell, which then
// stands in both places of LFCCL.
void close_boundary(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type,
                    std::vector<int>& matches) {
  const auto inactive = [&](int c) { return c >= 1 && cell_type(c) == 0; };
  for (int k = 1; k <= bt.NBDF_MESH; ++k) {
    const int f = bt.row(k).IFACE;
    int& owners = matches[static_cast<std::size_t>(f - 1)];
    int& c1 = m.LFCCL(2 * f - 1);
    int& c2 = m.LFCCL(2 * f);
    if (!(owners == 1 || (owners == 2 && (inactive(c1) || inactive(c2)))))
      error_stop("Wrong Boundary ID;may due to some boundary mesh points are not in NODESTRING lists in SMS", 1);
    if (c1 == 0)
      c1 = c2;
    else if (c2 == 0)
      c2 = c1;
    else if (inactive(c1))
      c1 = c2;
    else
      c2 = c1;
    owners = 2;
  }
}

void check_counts(const MeshView& m, const std::vector<int>& matches, const std::vector<int>& slots) {
  long bad_cells = 0;
  for (int c = 1; c <= m.NCELL; ++c) bad_cells += slots[static_cast<std::size_t>(c - 1)] != m.vertex_count(c);
  if (bad_cells > 0) error_stop("Inconsistent cell ID in mesh_connectivity.f90: maybe wrong nodestring", bad_cells);
  long bad_faces = 0;
  for (int owners : matches) bad_faces += owners != 2;
  if (bad_faces > 0) error_stop("Inconsistent face match in mesh_connectivity: maybe due to wrong nodestring", bad_faces);
}

// Lists given by the case file name 0 on the side of a boundary face without a cell; the
// inner cell takes that place too, as the face search leaves it. A face without any cell
// belongs to no cell's list and is refused.
void complete_given_faces(const MeshView& m) {
  long bad_faces = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    int& c1 = m.LFCCL(2 * f - 1);
    int& c2 = m.LFCCL(2 * f);
    if (c1 == 0 && c2 == 0)
      ++bad_faces;
    else if (c1 == 0)
      c1 = c2;
    else if (c2 == 0)
      c2 = c1;
  }
  if (bad_faces > 0) error_stop("Inconsistent face match in mesh_connectivity: maybe due to wrong nodestring", bad_faces);
}

// Structured meshes name the bad cell by its block and its I and J within the block.
void report_problem_cell(int c, OneBased<const int> LP1, OneBased<const int> MP1) {
  zan::say(zan::ffmt("(5X,A,I6)", "Problem cell at ", c));
  if (run.IGFORM != 1) return;
  int before = 0;  // cells of the blocks before b
  for (int b = 1; b <= LP1.size() && b <= MP1.size(); ++b) {
    const int ni = LP1(b) - 1, nj = MP1(b) - 1;
    if (before + ni * nj < c) {
      before += ni * nj;
      continue;
    }
    const int l = c - before;
    const int i = (l - 1) % ni + 1;
    const int j = ((l - i) / ni) % nj + 1;
    zan::say(zan::ffmt("(5X,A,3I4)", "Iblock I J =", b, i, j));
    return;
  }
}

// A structured cell lists its corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1); its
// slots are put in the order of its sides west, east, south, north, the order in which the
// line solver of structured meshes reads a cell's links. The face search leaves them in
// ascending face number, which is another order where a block's faces took the numbers of
// a neighbouring block's at their common edge. A cell whose faces are not its four sides is
// a bad mesh.
void order_block_slots(const MeshView& m, OneBased<const int> LP1, OneBased<const int> MP1) {
  const auto bad_cell = [&](int c) {
    report_problem_cell(c, LP1, MP1);
    error_stop("bad mesh ! Stopped in mesh_connectivity.f90", 3);
  };
  for (int c = 1; c <= m.NCELL; ++c) {
    if (m.vertex_count(c) != 4) bad_cell(c);
    const std::span<const int> v = m.cell_vertices(c);
    const std::array<std::array<int, 2>, 4> sides{{{v[0], v[3]}, {v[1], v[2]}, {v[0], v[1]}, {v[3], v[2]}}};
    std::array<int, 4> face{}, out{};
    const int first = m.first_slot(c);
    for (int s = first; s < first + 4; ++s) {
      const int f = m.LCLFC2(s), p = m.vertex1(f), q = m.vertex2(f);
      int k = 0;
      while (k < 4 && !((sides[k][0] == p && sides[k][1] == q) || (sides[k][0] == q && sides[k][1] == p))) ++k;
      if (k == 4 || face[k] != 0) bad_cell(c);
      face[k] = f;
      out[k] = m.LOUT(s);
    }
    for (int k = 0; k < 4; ++k) {
      m.LCLFC2(first + k) = face[k];
      m.LOUT(first + k) = out[k];
    }
  }
}

void neighbours(const MeshView& m, OneBased<const int> cell_type, OneBased<const int> LP1, OneBased<const int> MP1) {
  for (int c = 1; c <= m.NCELL; ++c) {
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s), c1 = m.cell1(f), c2 = m.cell2(f);
      if (c1 == c) {
        m.LCLFC3(s) = c2;
      } else if (c2 == c || (cell_type(c) == 0 && c1 == c2)) {
        m.LCLFC3(s) = c1;
      } else {
        report_problem_cell(c, LP1, MP1);
        error_stop("bad mesh ! Stopped in mesh_connectivity.f90", 3);
      }
    }
  }
}

void back_references(const MeshView& m) {
  for (int c = 1; c <= m.NCELL; ++c) {
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int n = m.LCLFC3(s), f = m.LCLFC2(s);
      int t = m.first_slot(n);
      while (t <= m.last_slot(n) && m.LCLFC2(t) != f) ++t;
      if (t > m.last_slot(n)) error_stop("Stopped in mesh_connectivity.f90", 4);
      m.LACAC(s) = t;
    }
  }
}

}  // namespace

void mesh_connectivity(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type,
                       OneBased<const int> LP1, OneBased<const int> MP1) {
  if (run.IPRT > 2) zan::say(" ==> START mesh_connectivity.f90", zan::To::summary);
  if (run.IOUTP == 1) {
    complete_given_faces(m);
  } else {
    std::vector<int> matches(static_cast<std::size_t>(m.NFACE), 0);
    std::vector<int> slots(static_cast<std::size_t>(m.NCELL), 0);
    for (int& c : m.LFCCL.all()) c = 0;
    find_face_cells(m, matches, slots);
    close_boundary(m, bt, cell_type, matches);
    check_counts(m, matches, slots);
  }
  if (run.IGFORM == 1) order_block_slots(m, LP1, MP1);
  neighbours(m, cell_type, LP1, MP1);
  back_references(m);
  if (run.IPRT > 2) {
    prt_iarray(m.LFCCL.all(), "LFCCL");
    prt_iarray(m.LOUT.all(), "LOUT");
    prt_iarray(m.LCLFC2.all(), "LCLFC2");
    prt_iarray(m.LCLFC3.all(), "LCLFC3");
    prt_iarray(m.LACAC.all(), "LACAC");
    zan::say(" ==> END mesh_connectivity.f90", zan::To::summary);
  }
}

}  // namespace sol
