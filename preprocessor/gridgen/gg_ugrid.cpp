// ugrid_gen: the whole unstructured generation of a UGRID-GENERATION command, from the
// boundary lines to the files of the mesh. Nothing is written before the mesh is complete.
#include <string>

#include "common/console.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/gridgen/gg_data.hpp"
#include "preprocessor/gridgen/gg_gen.hpp"
#include "preprocessor/gridgen/gg_ugrid.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"

namespace pre {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// What generation needs before it starts: an unstructured mesh kind, boundary lines and a
// size, and no mesh made by an earlier UGRID-GENERATION.
void check_input() {
  if (pd.IGFORM != 2) fatal_stop("UGRID-GENERATION needs MESH-TYPE UNSTRUCTURED", 1);
  if (gg.ugrid_done) fatal_stop("UGRID-GENERATION given twice: a command file makes one unstructured mesh", 2);
  if (gg.NBLSEG < 1) fatal_stop("UGRID-GENERATION needs BD-LINE commands: no boundary is given", 1);
  if (gg.IUNIF != 1 && gg.NBKEL < 1)
    fatal_stop("UGRID-GENERATION needs a size: UNIFORM-ELEMENT, or background points and BKG-ELEMENTs", 1);
}

}  // namespace

void ugrid_work_made() {
  UgridWork& w = ugw;
  w = UgridWork{};
  w.FRVT.assign(at(max_front) + 1, 0);
  w.FRVT_POS.assign(at(max_gen_vertices) + 1, 0);
  w.FRVT_EXTRA.assign(at(max_gen_vertices) + 1, 0);
  w.FRHEAP.assign(at(max_front) + 1, 0);
  w.FRHEAP_POS.assign(at(max_gen_faces) + 1, 0);
  w.FACE_LEN.assign(at(max_gen_faces) + 1, 0.0);
  w.GEN_LFCVT1.assign(at(max_gen_faces) + 2, 0);
  w.GEN_LFCVT2.assign(at(2 * max_gen_faces) + 1, 0);
  w.GEN_LCLVT1.assign(at(max_gen_faces) + 2, 0);
  w.GEN_LCLVT2.assign(at(3 * max_gen_faces) + 1, 0);
  w.bdp_vertex.assign(at(MAXBDP) + 1, 0);
  w.vertex_bdp.assign(at(max_gen_vertices) + 1, 0);
  w.perm.assign(at(max_step_candidates) + 1, 0);
  w.key.assign(at(max_step_candidates) + 1, 0.0);
  w.near.assign(at(max_front) + 1, 0);
}

void ugrid_gen() {
  check_input();
  gg.ugrid_done = true;
  ugrid_work_made();
  msh.NVERTT = msh.NFACET = msh.NCELLT = 0;
  ifront();
  ugw.NBV = ugw.Nfrvt;
  check_outline();
  find_close_lines();
  // one boundary-face row per face, in face order, carrying the id of its line
  if (msh.LBND.size() < at(MaxBdf) + 1) msh.LBND.resize(at(MaxBdf) + 1);
  msh.NBDF = 0;
  for (int i = 1; i <= gg.NBLSEG; ++i)
    for (int f = gg.BDLINE_PTR[at(i - 1)] + 1; f <= gg.BDLINE_PTR[at(i)]; ++f) {
      BndRow& row = msh.LBND[at(++msh.NBDF)];
      row.Itype = 1;
      row.Iface = f;
      row.Icell = i;
      row.BD_ID = i;
    }
  triang();
  diag_swap();
  zan::say(" *** Spring-Analogy Smoothing ");
  smooth_vertices();
  if (gg.NBKEL > 0) vertex_elevations();
  const std::vector<int> cl1(ugw.GEN_LCLVT1.begin(), ugw.GEN_LCLVT1.begin() + msh.NCELLT + 2);
  const std::vector<int> cl2(ugw.GEN_LCLVT2.begin(), ugw.GEN_LCLVT2.begin() + 3 * msh.NCELLT + 1);
  out_generic(cl1, cl2, ugw.GEN_LFCVT1, ugw.GEN_LFCVT2);
  tecplt_pre(tecplot_mesh_only, cl1, cl2, {}, "MESH");
  report_close_lines();
  zan::say("");
  zan::say(" *** Grid Generation is successfully completed");
  zan::say("");
}

}  // namespace pre
