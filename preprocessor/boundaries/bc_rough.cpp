// bc_rough: the effective roughness height of a wall boundary. Answer: the height ks in
// millimetres (word 1); every boundary-face row of the boundary gets ks/1000 metres in
// AROUGH. Only meshes whose rows carry boundary numbers (nodestring, GENERIC and restart
// meshes).
#include "common/conversions.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/core/fatal_stop.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/mesh_data.hpp"

namespace pre {

void bc_rough(const WordBuf& wb, int IDBD) {
  int err = 0;
  const double ks = word_to_real(wb.words[0], err);
  if (err != 0) fatal_stop("Stopped in bc_rough READ1", 1);
  switch (pd.IGFORM) {
    case 2:
    case 4:
    case 6:
      for (int ib = 1; ib <= msh.NBDF; ++ib)
        if (msh.LBND[ib].BD_ID == IDBD) row_roughness(ib) = ks * zan::metres_per_millimetre;
      return;
    case 1:
    case -1:
      fatal_stop("Stopped in bc_rough Not Ready", 1);
    default:
      fatal_stop("Stopped in bc_rough ASSIGN", 4);
  }
}

}  // namespace pre
