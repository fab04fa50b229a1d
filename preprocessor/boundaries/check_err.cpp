// check_err and bc_mdot: the last consistency checks of the boundaries before anything is
// written (gauge cells active, every row typed, every INLET-Q row with a discharge, no FIX-H
// row for the dynamic-wave solver),
// and the lists of inflow boundary-face rows (two integers per face): the row and the
// INLET_Q record of its boundary for the case file, or the row and the water-quality
// boundary number for the water-quality input file.
#include <cstdlib>
#include <vector>

#include "common/fortran_format.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

void check_err() {
  for (int k = 1; k <= pd.prt.nhydrog; ++k) {
    const GaugeInfo& gauge = pd.gauge_info[entry_of(k)];
    const int ic = pd.IGFORM == 0 ? gauge.I + msh.blk_im * (gauge.J - 1) : gauge.ICELL;
    if (ic < 1 || ic > msh.NCELLT)
      fatal_stop("Stopped in check_err: gauge " + zan::fmt_I(k, 0) + " names cell " + zan::fmt_I(ic, 0) +
                     ", which is not a cell of the mesh",
                 k);
    if (msh.CELL_TYPE[ic] < 1) fatal_stop("one gage cell is INACTIVE! check_err", 1);
  }
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const BndRow& row = msh.LBND[ib];
    if (row.Itype == 0) fatal_stop("There are BDFaces not defined by BOUNDARY check_err", 1);
    // a discharge boundary that was never given its discharge (an INLET-Q patch of a restart
    // mesh left as the file types it) would carry none and pass for a wall
    if (std::abs(row.Itype) == 4 &&
        (row.BD_ID < 1 || row.BD_ID > MAXBOD || bnd.inlet_of_id[static_cast<std::size_t>(row.BD_ID)] == 0))
      fatal_stop("Stopped in check_err: boundary id " + zan::fmt_I(row.BD_ID, 0) +
                     " is a discharge boundary (INLET-Q) without a discharge; give it one with a boundary line "
                     "ID INLET-Q Q UNIT",
                 row.BD_ID);
    // a FIX-H row left by a mesh file (TABS, restart meshes) which the dynamic-wave solver cannot take
    if (pd.MOD_SOLVER == 3 && std::abs(row.Itype) == 1)
      fatal_stop("FIX-H is for diffusive wave solver only! Use EXIT-H instead; boundary id " + zan::fmt_I(row.BD_ID, 0) +
                     " of the mesh is FIX-H in check_err",
                 row.BD_ID);
  }
}

void bc_mdot(int mode, int count, int& N_faces, std::vector<int>& list, int capacity) {
  N_faces = 0;
  list.clear();
  if (count <= 0) return;
  for (int ib = 1; ib <= msh.NBDF; ++ib) {
    const int code = mode == 1 ? std::abs(msh.LBND[ib].Itype) : msh.LBND[ib].Itype;
    if (code != 4 && code != 5) continue;
    const int id = msh.LBND[ib].BD_ID;
    if (id < 0 || id > MAXBOD) continue;
    const int inlet = bnd.inlet_of_id[static_cast<std::size_t>(id)];
    // an INLET-SC line without a discharge has its faces' velocities from its values
    if (mode != 2 && inlet == 0) continue;
    if (2 * (N_faces + 1) > capacity) fatal_stop("Stopped in bc_mdot MAX_MDOT", 1);
    ++N_faces;
    list.push_back(ib);
    list.push_back(mode == 2 ? bnd.wq_boundary_of_id[static_cast<std::size_t>(id)] : inlet);
  }
}

}  // namespace pre
