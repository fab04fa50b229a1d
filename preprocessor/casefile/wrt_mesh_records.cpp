// wrt_mesh_block, wrt_boundary_faces, wrt_block_numbering: the mesh of <case>.DAT (record
// 45, or record 3 in the three-dimensional layout), the boundary-face table (46) and the
// numbering of structured blocks (70). Coordinates are divided by GSCALE into metres.
//   [three-dimensional] (1P,E16.6) Cluster_3D; (40I4) vertical cells of every cell (at least 1)
//   (20I4)  vertices of every cell; (8I10) LCLVT2, the vertices of every cell in turn,
//           counter-clockwise; (8I10) LFCVT2, the two vertices of every face in turn
//   RASTER: per vertex (1X,I9,1P,3E24.16) number, X, Y [m]; per cell (1X,I9,1P,3E24.16)
//           number, bed elevation at its centre [m]
//   other meshes: per vertex (1X,I9,1P,3E24.16) number, X, Y, bed elevation [m]
//   [three-dimensional, NBDF > 0] (1X,8I10) the face of every boundary face
//   [NBDF > 0] per boundary face (1X,4I10) Itype (-4 written as 4), Iface, Icell, BD_ID;
//           per boundary face (1X,1P,21E16.7) its nvar_bd values (WSE [m], U V [m/s], K, E
//           or one per size class); [Nrough > 0] (1X,1P,10E16.7) AROUGH [m] of every face
//   [|IGFORM| = 1] (2X,15I5) LP1 MP1 of every block; (1X,10I8) LVERTF, LFACEF, LCELLF
#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/casefile/record_writer.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

namespace {

constexpr int exit_discharge_code = -4;  // rows of the exits with a known discharge
constexpr int inlet_discharge_code = 4;  // what the solver reads for them

void wrt_vertical_cells() {
  wrt_label("// Cluster_3D and N_vtcell() array");
  wrt("(1P,E16.6)", pd.Cluster_3D);
  const std::vector<int> n_vtcell(static_cast<std::size_t>(std::max(msh.NCELLT, 0)), std::max(pd.N_VTCELL, 1));
  wrt_list("(40I4)", n_vtcell);
}

void wrt_lists() {
  check_records(msh.LCLVT1.size(), msh.NCELLT + 1, "NCELLT");
  // per-cell vertex counts, computed here so that LCLVT1 keeps its offsets
  std::vector<int> counts;
  counts.reserve(static_cast<std::size_t>(std::max(msh.NCELLT, 0)));
  for (int ic = 1; ic <= msh.NCELLT; ++ic) counts.push_back(msh.LCLVT1[ic + 1] - msh.LCLVT1[ic]);
  wrt_label("// LCLVT1");
  wrt_list("(20I4)", counts);
  wrt_label("// LCLVT2");
  wrt_list("(8I10)", entries(msh.LCLVT2, msh.NCLVT));
  wrt_label("// LFCVT2");
  wrt_list("(8I10)", entries(msh.LFCVT2, 2 * msh.NFACET));
}

void wrt_coordinates() {
  static const zan::FFormat line = zan::parse_fortran_format("(1X,I9,1P,3E24.16)");
  const double g = pd.GSCALE;
  if (pd.IGFORM == 0) {
    wrt_label("// MESH: X Y at each vertex for Raster Mesh");
    check_records(msh.X.size(), msh.NVERTT, "NVERTT");
    for (int i = 1; i <= msh.NVERTT; ++i) {
      const zan::FArg items[] = {zan::farg(i), zan::farg(msh.X[i] / g), zan::farg(msh.Y[i] / g)};
      wrt_items(line, items);
    }
    wrt_label("// MESH: Bed_Elev at each cell center for Raster Mesh");
    int ic = 0;
    for (const int r : entries(msh.raster_index, msh.NCELLT)) {  // the raster cell of cell 1, 2, ...
      ++ic;
      if (r < 1 || r >= static_cast<int>(msh.raster_bed_elev.size()))
        fatal_stop("Stopped in out_form: a cell has no raster cell", ic);
      const zan::FArg items[] = {zan::farg(ic), zan::farg(msh.raster_bed_elev[r] / g)};
      wrt_items(line, items);
    }
    return;
  }
  wrt_label("// MESH: X Y Bed_Elev from non-raster mesh");
  const std::span<const int> order = entries(msh.vertex_order, msh.NVERTT);
  // on a multi-block structured mesh vertex_order names points of the blocks, of which
  // there are NVPL3D (more than NVERTT where blocks are joined)
  const int points = msh.NVPL3D > 0 ? msh.NVPL3D : msh.NVERTT;
  check_records(msh.X.size(), points, "NVERTT");
  int i = 0;
  for (const int v : order) {  // the vertex written i-th
    ++i;
    if (v < 1 || v > points) fatal_stop("Stopped in out_form: vertex_order names no vertex", i);
    const zan::FArg items[] = {zan::farg(i), zan::farg(msh.X[v] / g), zan::farg(msh.Y[v] / g),
                               zan::farg(msh.ELEV[v] / g)};
    wrt_items(line, items);
  }
}

}  // namespace

void wrt_mesh_block() {
  const bool two_d = pd.TWOD != 0;
  if (!two_d) wrt_vertical_cells();
  wrt_lists();
  wrt_coordinates();
  if (!two_d && msh.NBDF > 0) {
    wrt_label("// FACE_ID list of all boundary faces");
    std::vector<int> faces;
    for (int ib = 1; ib <= msh.NBDF; ++ib) faces.push_back(msh.LBND[ib].Iface);
    wrt_list("(1X,8I10)", faces);
  }
}

void wrt_boundary_faces() {
  if (msh.NBDF <= 0) return;
  check_records(msh.LBND.size(), msh.NBDF, "NBDF");
  wrt_label("// LBND : Itype Iface Icell BD_ID");
  std::vector<int> rows;
  rows.reserve(4 * static_cast<std::size_t>(msh.NBDF));
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const BndRow& r = msh.LBND[ib];
    rows.insert(rows.end(),
                {r.Itype == exit_discharge_code ? inlet_discharge_code : r.Itype, r.Iface, r.Icell, r.BD_ID});
  }
  wrt_list("(1X,4I10)", rows);

  wrt_label("// RBND: WSE U V K E ...");
  static const zan::FFormat values = zan::parse_fortran_format("(1X,1P,21E16.7)");
  const std::size_t nvar = static_cast<std::size_t>(std::max(pd.nvar_bd, 0));
  if (pd.RBND.size() < nvar * static_cast<std::size_t>(msh.NBDF))
    fatal_stop("Stopped in out_form: NBDF exceeds the boundary values", msh.NBDF);
  std::vector<zan::FArg> items(nvar);
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const std::span<const double> row = row_values(ib);
    for (std::size_t k = 0; k < nvar; ++k) items[k] = zan::farg(row[k]);
    wrt_items(values, items);  // one list per face
  }
  if (bnd.Nrough > 0) {
    // the roughness of every boundary face, wall or not
    if (pd.AROUGH.size() < static_cast<std::size_t>(msh.NBDF))
      fatal_stop("Stopped in out_form: NBDF exceeds the wall roughness table", msh.NBDF);
    wrt_label("// AROUGH (meter):");
    wrt_list("(1X,1P,10E16.7)", std::span<const double>(pd.AROUGH).first(static_cast<std::size_t>(msh.NBDF)));
  }
}

void wrt_block_numbering() {
  wrt_label("// LP1 MP1");
  check_records(msh.LP1.size(), msh.NBLOCK, "NBLOCK");
  check_records(msh.MP1.size(), msh.NBLOCK, "NBLOCK");
  std::vector<int> points;
  for (int b = 1; b <= msh.NBLOCK; ++b) points.insert(points.end(), {msh.LP1[b], msh.MP1[b]});
  wrt_list("(2X,15I5)", points);
  wrt_label("// LVERTF");
  wrt_list("(1X,10I8)", entries(msh.LVERTF, msh.NVPL3D));
  wrt_label("// LFACEF");
  wrt_list("(1X,10I8)", entries(msh.LFACEF, msh.NFPL3D));
  wrt_label("// LCELLF");
  wrt_list("(1X,10I8)", entries(msh.LCELLF, msh.NCELLT));
}

}  // namespace pre
