// src_crs: the cross diffusion of non-orthogonal faces, the part of the diffusive flux that
// runs along the face: F = DIFF DCRS (phi(v2) - phi(v1)) from the vertex values, none across
// closed faces, walls and symmetry lines; each cell's SU gains sum LOUT F over its faces.
#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/equation_kit.hpp"

namespace sol {

void src_crs(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf,
             OneBased<const double> DIFF, OneBased<const double> PHIV, OneBased<double> SU, OneBased<double> FCROSS,
             OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of SRC_CRS", zan::To::summary);
  }
  const bool marks = run.MOD_SOLVER == 3;
  for (int jf = 1; jf <= m.NFACE; ++jf)
    FCROSS(jf) = marks && closed_to_diffusion(code, dryf(jf))
                     ? 0.0
                     : DIFF(jf) * m.DCRS(jf) * (PHIV(m.vertex2(jf)) - PHIV(m.vertex1(jf)));
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.live() && (row.type() == WALL || row.type() == SYMM)) FCROSS(row.IFACE) = 0.0;
  }
  const bool all_rows = wet_only.empty();
  for (int c = 1; c <= m.NCELL; ++c)
    if (all_rows || wet_only(c) >= 1) SU(c) += net_outflow(m, c, FCROSS);
  if (run.IPRT > 8) {
    prt_array(FCROSS.all().first(static_cast<std::size_t>(m.NFACE)), " Face-Cross-Dif in SRC_CRS");
    prt_array(SU.all().first(static_cast<std::size_t>(m.NCELL)), " SU in SRC_CRS");
  }
  if (run.IPRT > 2) zan::say("END of SRC_CRS", zan::To::summary);
}

}  // namespace sol
