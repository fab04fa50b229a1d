// connect_read_mesh: the face-to-cell and cell-to-face lists of a mesh whose reader made its
// boundary-face rows (TABS, GENERIC and restart meshes), and the closing of its boundary, so
// that the wall faces around inactive cells, the final touch and the solver find every face
// of the mesh with its cells and every outer face with a row, as on a nodestring mesh. A
// flow boundary of the file along inactive cells only is refused.
#include <algorithm>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

constexpr int fix_h_depth = -1;  // FIX-H of zero depth, the outer faces' kind with the diffusive solvers

std::string num(long v) { return zan::fmt_I(v, 0); }

std::vector<int> face_cells_by_ind2d1() {
  std::vector<int> face_hits(static_cast<std::size_t>(msh.NFACET) + 1, 0);
  std::vector<int> cell_nface(static_cast<std::size_t>(msh.NCELLT) + 1, 0);
  msh.LFCCL.assign(2 * static_cast<std::size_t>(msh.NFACET) + 1, 0);
  VertexCells vc;
  vertex_cells(vc);
  for (int jf = 1; jf <= msh.NFACET; ++jf) ind2d1(jf, 2 * (jf - 1), msh.NCELLT, vc, face_hits, cell_nface);
  return cell_nface;
}

// A flow boundary of the file (any kind but SYMM and WALL) whose faces all lie on inactive
// cells (material 0 or below) could carry no flow.
void refuse_inactive_boundaries(int rows, std::string_view routine) {
  std::vector<int> state(MAXBOD + 1, 0);  // per boundary id: 1 faces on inactive cells only, 2 one on an active cell
  for (int ib = 1; ib <= rows; ++ib) {
    const BndRow& row = msh.LBND[ib];
    if (row.BD_ID < 1 || row.BD_ID > MAXBOD || row.Itype == face_type_symm || row.Itype == face_type_wall) continue;
    int& s = state[static_cast<std::size_t>(row.BD_ID)];
    s = std::max(s, msh.CELL_TYPE[row.Icell] >= 1 ? 2 : 1);
  }
  for (int id = 1; id <= MAXBOD; ++id)
    if (state[static_cast<std::size_t>(id)] == 1)
      fatal_stop("Stopped in " + std::string(routine) + ": every cell along boundary " + num(id) +
                     " of the mesh file is inactive (material id 0 or below), so the boundary could carry no flow",
                 id);
}

}  // namespace

void connect_read_mesh(FaceCellSearch search, std::string_view routine) {
  zan::say("");
  zan::say(" *** START mesh_connectivity Computation");
  msh.LCLFC1 = msh.LCLVT1;
  const std::vector<int> cell_nface =
      search == FaceCellSearch::centroid ? face_cells_by_centroid() : face_cells_by_ind2d1();

  const int nface = msh.NFACET;
  const int reader_rows = msh.NBDF;
  std::vector<int> row_of_face(static_cast<std::size_t>(nface) + 1, 0);
  for (int ib = 1; ib <= reader_rows; ++ib) {
    const int jf = msh.LBND[ib].Iface;
    if (jf < 1 || jf > nface) fatal_stop("Stopped in " + std::string(routine) + ": boundary face " + num(ib) + " names face " + num(jf) + ", which is not a face of the mesh", ib);
    if (row_of_face[jf] != 0)
      fatal_stop("Stopped in " + std::string(routine) + ": boundary faces " + num(row_of_face[jf]) + " and " + num(ib) + " are both face " + num(jf), ib);
    row_of_face[jf] = ib;
  }
  const int outer_code = pd.MOD_SOLVER == 3 ? face_type_wall : fix_h_depth;
  for (int jf = 1; jf <= nface; ++jf) {
    const int c1 = msh.LFCCL[2 * jf - 1], c2 = msh.LFCCL[2 * jf];
    const int a = msh.LFCVT2[2 * jf - 1], b = msh.LFCVT2[2 * jf];
    if (c1 == 0 && c2 == 0)
      fatal_stop("Stopped in " + std::string(routine) + ": face " + num(jf) + " from vertex " + num(a) + " to vertex " +
                     num(b) + " is a side of no cell",
                 jf);
    const int ib = row_of_face[jf];
    if (c1 != 0 && c2 != 0) {
      if (ib != 0)
        fatal_stop("Stopped in " + std::string(routine) + ": boundary face " + num(ib) + " (boundary id " +
                       num(msh.LBND[ib].BD_ID) + ", vertices " + num(a) + " " + num(b) +
                       ") lies inside the mesh, between cells " + num(c1) + " and " + num(c2),
                   jf);
      continue;
    }
    const int cell = c1 != 0 ? c1 : c2;
    msh.LFCCL[2 * jf - 1] = msh.LFCCL[2 * jf] = cell;
    if (ib != 0) {
      msh.LBND[ib].Icell = cell;
      continue;
    }
    if (msh.NBDF >= MaxBdf)
      fatal_stop("Stopped in " + std::string(routine) + ": more boundary faces than MaxBdf", MaxBdf + 1);
    msh.LBND[++msh.NBDF] = BndRow{outer_code, jf, cell, 0, 0};
  }
  check_cell_faces(cell_nface);
  refuse_inactive_boundaries(reader_rows, routine);
  msh.vertex_order.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  for (int iv = 1; iv <= msh.NVERTT; ++iv) msh.vertex_order[iv] = iv;
  if (msh.NBDF > reader_rows)
    zan::say(zan::ffmt("(A,I8,A)", " *** Outer faces on no boundary of the mesh file:", msh.NBDF - reader_rows,
                       pd.MOD_SOLVER == 3 ? " set up as WALL" : " set up as FIX-H of zero depth"));
}

}  // namespace pre
