// Views of the pool slices that the face routines and the momentum equations of the full
// 2-D solver take together: the flow of the cells and faces, the water stored in the cells
// at three time levels, the pressure zones and the face velocity components.
#include "solver/core/pool_data.hpp"
#include "solver/flow/face_fluxes.hpp"

namespace sol {

FlowFields flow_fields(const Slice& CEL) {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.U), real_view(rs.V),    real_view(rs.WD),
          real_view(CEL),  real_view(rs.CONV), int_view(pool.is.dryf)};
}

WaterStorage water_storage() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.WD),  real_view(rs.WDO),  real_view(rs.WDOO),
          real_view(rs.VOL), real_view(rs.VOLO), real_view(rs.VOLOO)};
}

PressureZones pressure_zones() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_press), real_view(rs.cell_ceiling), real_view(rs.cell_press_area), real_view(rs.WSEO)};
}

FaceComponents face_components() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.UFACE), real_view(rs.VFACE), real_view(rs.UFACE2), real_view(rs.VFACE2)};
}

}  // namespace sol
