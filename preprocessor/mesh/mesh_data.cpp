// Allocation of the preprocessor's mesh data: start-up state, the single-block arrays of
// unstructured meshes, the nodestring-mesh arrays and the per-cell and per-face marks that
// the mesh section leaves for every mesh kind; rows appended to the boundary-face table.
#include "preprocessor/mesh/mesh_data.hpp"

#include <algorithm>
#include <string>

#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"

namespace pre {

namespace {

std::size_t entries(int n) { return static_cast<std::size_t>(n) + 1; }  // n entries and the unused 0

}  // namespace

void set_mesh_defaults() {
  msh = MeshData{};
  msh.LBND.assign(entries(MaxBdf), BndRow{});
}

void allocate_single_block() {
  msh.NBLOCK = 1;
  for (std::vector<int>* a : {&msh.LP1, &msh.MP1, &msh.blk_vert_ofs, &msh.blk_face_ofs, &msh.blk_cell_ofs})
    a->assign(entries(2), 0);
}

void allocate_nodestring_mesh() {
  msh.X.assign(entries(msh.NVERTT), 0.0);
  msh.Y.assign(entries(msh.NVERTT), 0.0);
  msh.ELEV.assign(entries(msh.NVERTT), 0.0);
  msh.NCLFC = msh.NCLVT;
  msh.LCLVT1.assign(entries(msh.NCELLT + 1), 0);
  msh.LCLVT2.assign(entries(msh.NCLVT), 0);
  msh.LCLFC1.assign(entries(msh.NCELLT + 1), 0);
  msh.LCLFC2.assign(entries(msh.NCLFC), 0);
  msh.LOUT.assign(entries(msh.NCLFC), 0);
  msh.MANNING.assign(entries(msh.NCELLT), 0.0);
  msh.CELL_STORAGE.assign(entries(msh.NCELLT), 0.0);
  for (std::vector<int>* a : {&msh.CELL_TYPE, &msh.CELL_SOIL, &msh.CELL_LAND})
    a->assign(entries(msh.NCELLT), 0);
  msh.Lfcvt1.assign(entries(msh.NCLFC + 1), 0);
  msh.LFCVT2.assign(entries(2 * msh.NCLFC), 0);
}

int add_boundary_row(const BndRow& row, std::initializer_list<double> values, std::string_view routine) {
  if (msh.NBDF >= MaxBdf)
    fatal_stop("Stopped in " + std::string(routine) + ": more boundary faces than MaxBdf", MaxBdf + 1);
  const int ib = ++msh.NBDF;
  msh.LBND[ib] = row;
  const std::size_t nvar = static_cast<std::size_t>(pd.nvar_bd);
  if (static_cast<std::size_t>(ib) * nvar > pd.RBND.size())
    fatal_stop("Stopped in " + std::string(routine) + ": boundary values not allocated", ib);
  std::copy_n(values.begin(), std::min(nvar, values.size()), row_values(ib).begin());
  return ib;
}

void allocate_zone_and_face_marks() {
  msh.cell_init.assign(entries(msh.NCELLT), 1);
  msh.cell_init[0] = 0;
  msh.face_bdf.assign(entries(msh.NFACET), msh.NFACET + 10);
  msh.face_bdf[0] = 0;
}

}  // namespace pre
