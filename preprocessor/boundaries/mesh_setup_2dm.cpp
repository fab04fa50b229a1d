// mesh_setup_2dm: the set-up route of a 2DM model template. It takes the run options of the
// template (dynamic-wave solver, still water at 20 deg C, a mesh in feet unless a card says
// otherwise), reads the mesh and the template in the file's layout, builds the faces and the
// connectivity with their default boundaries as the boundary section would, and completes
// the monitor points, the line faces and the discharge-face list.
#include <vector>

#include "common/conversions.hpp"
#include "preprocessor/boundaries/boundaries.hpp"
#include "preprocessor/boundaries/boundary_data.hpp"
#include "preprocessor/boundaries/sms_template.hpp"
#include "preprocessor/core/pre_data.hpp"
#include "preprocessor/dialogue/initial_conditions.hpp"
#include "preprocessor/mesh/mesh_data.hpp"
#include "preprocessor/mesh/mesh_topology.hpp"
#include "preprocessor/mesh/rd_sms_2dm.hpp"
#include "preprocessor/modules/bed_zone_list.hpp"

namespace pre {

void mesh_setup_2dm() {
  bnd.prt_line.assign(1, PrtLine{});
  pd.MOD_SOLVER = 3;
  pd.ITRANS = 1;
  pd.MOD_VIS = 1;
  pd.ANU = 1.0e-6;
  pd.nvar_bd = pd.nvar_flow = 5;
  pd.RBND.assign(static_cast<std::size_t>(pd.nvar_bd) * MaxBdf, 0.0);
  IcZone& still = icd.ic_zone[1];
  still.U = still.V = still.HH = 0.0;
  still.TK = still.ED = 1.0e-10;
  still.T = 20.0;
  pd.IREST = 0;
  icd.init_nzone = 1;
  pd.GSCALE = zan::feet_per_metre;
  pd.IGFORM = 4;
  allocate_single_block();
  soil.soil_ntype = 1;
  soil.bed_zone_list.assign(2, BedZone{});
  pd.prt.interval = -1;
  pd.prt.time_int = -1.0;

  rd_sms_first_pass();
  if (msh.mesh_version == sms_layout_10p1)
    rd_sms_v10p1_5();
  else
    rd_sms_v11_5();

  mesh_lfcvt();
  mesh_connectivity_pre();
  msh.vertex_order.assign(static_cast<std::size_t>(msh.NVERTT) + 1, 0);
  for (int iv = 1; iv <= msh.NVERTT; ++iv) msh.vertex_order[iv] = iv;
  allocate_zone_and_face_marks();
  final_touch();
  bc_mdot(1, bnd.N_inletQ, bnd.N_Qbdf, bnd.LQBDF, max_discharge_faces);
}

}  // namespace pre
