// out_driver: the last step of a preprocessor run. Runs the final checks, the two steps that
// still change module data (the discharge-face list and the merge of internal links), then
// the writers in their fixed order: STL view, channel geometry file, <case>.DAT, the
// temperature or sediment block appended to it, and the water-quality input file.
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/casefile/out_form.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/mesh/tecplt_pre.hpp"

namespace pre {

void out_driver() {
  check_err();
  if (pd.stl_flag == 1) out_stl();
  bc_mdot(1, bnd.N_inletQ, bnd.N_Qbdf, bnd.LQBDF, max_discharge_faces);
  if (pd.MOD_CHAN == 2) out_ZAN1D_geo();
  out_struct_internal();
  out_form();
  if (pd.MOD_TEMPERATURE > 0) out_tem_param();
  if (pd.MOD_EROSION >= 2) out_nsed_solver();
  if (pd.mod_WQ > 0) out_wq_input();
}

}  // namespace pre
