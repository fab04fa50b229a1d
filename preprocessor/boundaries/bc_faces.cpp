// make_boundary_faces: every segment of a flow-boundary nodestring becomes a face of its own,
// directed along the nodestring, and a row of the boundary-face table (face-type code, face,
// inner cell, boundary number) with its default values: the water surface W [m] and, with
// the dynamic-wave solver, zero velocities and small turbulence. So the boundary faces are
// faces 1..NBDF in nodestring order, which the face builder keeps. A flow boundary whose
// segments all lie on inactive cells is refused before its values are asked.
#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/fatal.hpp"
#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/bound_2dm.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"

namespace pre {

namespace {

// The first cell (in cell order) that holds both nodes of a segment, 0 when none does.
int inner_cell(int p, int q, const VertexCells& vc) {
  for (const int ic : cells_around(vc, p))
    if (cell_has_vertices(ic, p, q)) return ic;
  return 0;
}

[[noreturn]] void stop_on_missing_nodes(int m) {
  const std::vector<int>& nodes = msh.nodesInString[m];
  zan::say("");
  zan::say(zan::ffmt("(A,I2)", " Error: Stop due to Wrong NodeString list bound_2DM; Boundary-ID=", m));
  zan::say(" This happens if at least one boundary node is not in the NodeString list");
  zan::say(
      zan::ffmt("(A,2I10)", " Nodes are missing between these two nodes:", nodes[1], nodes[msh.numNodesInString[m]]));
  throw zan::Stop(zan::Stop::plain, " Solution: go to SMS, delete the problem nodestring; reset it");
}

}  // namespace

void make_boundary_faces(int m, int code, double W, const VertexCells& vc) {
  const std::vector<int>& nodes = msh.nodesInString[m];
  const int capacity = (static_cast<int>(msh.LFCVT2.size()) - 1) / 2;
  for (int j = 1; j < msh.numNodesInString[m]; ++j) {
    const int p = nodes[j], q = nodes[j + 1];
    const int ic = inner_cell(p, q, vc);
    if (ic == 0) stop_on_missing_nodes(m);
    if (msh.NFACET == capacity) fatal_stop("Stopped in bound_2dm: more boundary faces than the face list holds", m);
    const int jf = ++msh.NFACET;
    msh.LFCVT2[2 * jf - 1] = p;
    msh.LFCVT2[2 * jf] = q;
    const BndRow row{code, jf, ic, bnd.BD_ID, 0};
    if (pd.MOD_SOLVER == 3)
      add_boundary_row(row, {W, 0.0, 0.0, 1.0e-5, 1.0e-7}, "bound_2dm");
    else
      add_boundary_row(row, {W}, "bound_2dm");
  }
}

void refuse_inactive_boundary(int m, std::string_view type, const VertexCells& vc) {
  const std::vector<int>& nodes = msh.nodesInString[m];
  bool on_cells = false;
  for (int j = 1; j < msh.numNodesInString[m]; ++j) {
    const int ic = inner_cell(nodes[j], nodes[j + 1], vc);
    if (ic == 0) continue;
    if (msh.CELL_TYPE[ic] >= 1) return;
    on_cells = true;
  }
  if (on_cells)
    fatal_stop("Stopped in bound_2dm: every cell along nodestring " + zan::fmt_I(m, 0) + " (" + std::string(type) +
                   ") is inactive (material id 0 or below), so the boundary could carry no flow",
               m);
}

}  // namespace pre
