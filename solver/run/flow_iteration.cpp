// flow_iteration: one outer iteration of the full 2-D solver, a segregated cycle on U, V and
// WSE in a fixed order, each step reading what the earlier ones left in the pools: inlet
// discharges, viscosity (with the radiation force, the breaking waves' mixing added) and wall
// shear, the momentum predictor (U correction in fp, V correction in SUX), the linear face
// velocity of the uncorrected cells (SCR6), the corrected cells, the water-surface gradient
// (SUX, SUY; with the radiation force the slope of the wave level added), the face velocity by
// momentum interpolation, the face depth (SCR1) and flux, and the water-surface correction.
// SCR7 holds the celerity of the EXIT-AD cells from the predictor to the face depth. The
// two-equation turbulence models close the iteration with k and epsilon, PCFU1 and PCFU2
// carrying nu_t and the production from one to the other.
#include "solver/run/flow_iteration.hpp"

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/flow/eddy_viscosity.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/k_epsilon.hpp"
#include "solver/flow/momentum.hpp"
#include "solver/flow/speed.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/gradients.hpp"
#include "solver/sediment/turbidity_current.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/structures/structure_internal.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

void viscosity_and_wall_shear(const MeshView& m, const BoundaryTable& bt) {
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  TurbulenceCells cells{cell_type,       real_view(rs.TK), real_view(rs.ED), real_view(rs.N_MANN),
                        real_view(rs.U), real_view(rs.V),  real_view(rs.WD)};
  if (run.RADIATION > 0) cells.VIST_WAVES = real_view(rs.WAVE_VIST);
  prop_viscosity2(2, cells, real_view(rs.SCR1), real_view(rs.SCR2), real_view(rs.VIS));
  wall_shear_bc(m, bt, cell_type, real_view(rs.U), real_view(rs.V));
}

}  // namespace

void flow_iteration() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<double> U = real_view(rs.U), V = real_view(rs.V), WSE = real_view(rs.WSE);
  const OneBased<double> SUX = real_view(rs.SUX), SUY = real_view(rs.SUY), SCR1 = real_view(rs.SCR1);
  const OneBased<double> VELF = real_view(rs.VELF), CONV = real_view(rs.CONV);

  if (run.N_Qbdf > 0) bc_mdot2();
  if (run.N_WEIR > 0 || run.N_GATE > 0 || run.N_CULV > 0 || run.N_HY8 > 0) structure_flux();
  if (run.NBDF_ZTB > 0) ztb_flux();
  if (run.N_INTERNAL > 0 && run.ITRANS == 1) link_flux();
  viscosity_and_wall_shear(m, bt);
  if (run.MOD_TURBIDITY > 0)  // Ri goes to SCR1, which the predictor takes over next
    turbidity_entrainment(m, turbidity_fields({}, {}), SCR1, real_view(rs.S_MASS));
  solve_uv();

  const FlowFields flow = flow_fields(rs.SCR7);
  if (run.exit_ad_flag == 1) speed(1, bt, real_view(rs.WD), real_view(rs.SCR7));
  velf1(3, m, bt, flow, {}, {}, real_view(rs.SCR6), face_components());
  gen_fcorr(run.NVU, U, real_view(rs.fp));
  gen_fcorr(run.NVV, V, SUX);
  gradient_nv(run.NVH, WSE, SCR1, SUX, SUY, m, bt, flow);
  const OneBased<const double> Z = run.RADIATION > 0 ? real_view(rs.WAVE_LEVEL) : OneBased<double>{};
  if (!Z.empty()) add_wave_level_slope(m, Z, SUX, SUY);
  velf1(1, m, bt, flow, {WSE, SUX, SUY, real_view(rs.PCFU1), Z}, real_view(rs.SCR6), VELF, face_components());
  const PressureZones zones = pressure_zones();
  face_wd(m, bt, flow, WSE, VELF, real_view(rs.SWEPT_FLUX), zones, SCR1, CONV);
  convec(m, SCR1, water_storage(), WSE, zones, CONV);
  solve_wse_corr();
  const TurbulenceOfIteration turbulence = turbulence_of_iteration();
  solve_k(turbulence);
  solve_e(turbulence);
}

}  // namespace sol
