// solve_uv: the momentum predictor of one outer iteration. With the face fluxes CONV of the
// iteration before frozen, it assembles the U and V equations for the change of the velocity
// and solves U first, then V. The scratch slices carry, in turn: SCR2 the celerity of the
// EXIT-AD cells, then face V and vertex values; SCR3 the face water surface, then vertex
// weights; SCR4 the face concentration of a turbidity current, the obstruction drag of each
// cell, then the face diffusivity; SCR5, SCR6 the concentration gradient; SCR1 face U, face work, then the relaxed diagonal;
// ISCR the wet rows for the two solves.
#include <algorithm>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/flow/face_values.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/momentum.hpp"
#include "solver/flow/obstruction_drag.hpp"
#include "solver/flow/speed.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

// Vertex values of the velocity component PHI (code NV) into SCR2, and its cross diffusion
// with the face diffusivity DIFF into SU.
void cross_diffusion(int NV, const MeshView& m, const BoundaryTable& bt, const FlowFields& flow,
                     OneBased<const double> PHI, OneBased<const double> DIFF, OneBased<double> SU,
                     OneBased<const int> wet_only) {
  const RealSlices& rs = pool.rs;
  const OneBased<double> PHIV = real_view(rs.SCR2);
  cell_to_vertex2(1, NV, int_view(pool.is.cell_type), PHI, PHIV, real_view(rs.SCR3), m, bt, flow);
  src_crs(NV, m, bt, flow.dryf, DIFF, PHIV, SU, real_view(rs.SCR1), wet_only);
}

}  // namespace

MomentumRows momentum_rows() {
  const RealSlices& rs = pool.rs;
  return {real_view(rs.ACOEF), real_view(rs.SP), real_view(rs.SUX), real_view(rs.SUY), real_view(rs.SCR1)};
}

void solve_uv() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const MomentumRows rows = momentum_rows();
  const OneBased<int> cell_type = int_view(is.cell_type);
  const OneBased<double> U = real_view(rs.U), V = real_view(rs.V), WD = real_view(rs.WD), WSE = real_view(rs.WSE);
  const OneBased<double> VIS = real_view(rs.VIS), CONV = real_view(rs.CONV);
  const OneBased<double> SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2), SCR3 = real_view(rs.SCR3),
                         SCR4 = real_view(rs.SCR4);
  const FlowFields flow = flow_fields(rs.SCR2);

  std::fill_n(rows.SUX.first, m.NCELL, 0.0);
  std::fill_n(rows.SUY.first, m.NCELL, 0.0);
  if (run.exit_ad_flag == 1) speed(1, bt, WD, SCR2);
  if (run.NBDF_ZTB < 1)
    gen_face_all(run.NVH, WSE, SCR3, m, bt, flow);
  else
    face_wse(1, run.NVH, WSE, SCR3, rows.SUX, rows.SUY, m, bt, flow);
  const bool turbidity = run.MOD_TURBIDITY > 0;
  const OneBased<const double> conc_tot = turbidity_gravity().conc_tot;
  if (turbidity) {  // the current's concentration gradient
    gen_face_all(-1, conc_tot, SCR4, m, bt, flow);
    gradt(m, SCR4, real_view(rs.SCR5), real_view(rs.SCR6));
  }
  if (run.N_OBSTR > 0)
    structure_obstruction_source(m, int_view(is.cell_obstr), SCR4, WSE, U, V);
  const MomentumCells cells{U,
                            V,
                            WD,
                            WSE,
                            real_view(rs.N_MANN),
                            real_view(rs.SLP_BEDX),
                            real_view(rs.SLP_BEDY),
                            flow.dryf,
                            int_view(is.cell_press),
                            real_view(rs.WAVE_FORCE_X),
                            real_view(rs.WAVE_FORCE_Y),
                            SCR4,
                            conc_tot,
                            real_view(rs.SCR5),
                            real_view(rs.SCR6),
                            real_view(rs.S_U),
                            real_view(rs.S_V),
                            real_view(rs.WAVE_LEVEL)};
  // The rows of dry cells become identity rows below (zero_dry_uv) before anything reads them:
  // their forces and residual are not formed, unless the summary prints the rows, a turbidity
  // current keeps its sources or internal records add to their cells' rows.
  const OneBased<const int> wet_only =
      run.IPRT > 2 || run.MOD_TURBIDITY != 0 || run.N_INTERNAL > 0 ? OneBased<const int>{} : OneBased<const int>{cell_type};
  src_uv(m, cells, SCR3, rows, wet_only);

  face_vis2(run.NVU, m, bt, flow.dryf, VIS, WD, SCR4);
  if (run.ANU > 1e-20) {
    face_uv(1, m, bt, flow.dryf, U, V, CONV, SCR1, SCR2);
    src_df2(m, bt, SCR4, SCR1, SCR2, WD, VIS,
            {SCR3, real_view(rs.SCR5), real_view(rs.SCR6), real_view(rs.SCR7), real_view(rs.fp), real_view(rs.AP)},
            rows.SUX, rows.SUY, wet_only);
    cross_diffusion(run.NVU, m, bt, flow, U, SCR4, rows.SUX, wet_only);
    cross_diffusion(run.NVV, m, bt, flow, V, SCR4, rows.SUY, wet_only);
  }
  if (run.SCHEME_VAR[static_cast<std::size_t>(run.NVU)] > 1)
    srchod(m, bt, flow.dryf, SCR1, SCR2, rows.SUX, rows.SUY, U, V, CONV, wet_only);
  gen_links(3, run.NVU, m, bt, {}, rows.ACOEF, SCR4, CONV, WD, VIS, wet_only);
  if (run.exit_ad_flag == 1) speed(1, bt, WD, SCR2);
  bc_uv(m, bt, flow, rows);
  if (run.N_INTERNAL > 0) structure_internal_2(m, internal_cells(), rows);

  const VelocityLevels levels{U, V, real_view(rs.UO), real_view(rs.VO), real_view(rs.UOO), real_view(rs.VOO)};
  const WaterStorage storage = water_storage();
  rhs_uv(m, levels, storage, real_view(rs.S_MASS), pressure_zones(), rows, wet_only);
  src_fill(m, levels, storage, real_view(rs.S_MASS), CONV, cell_type, rows);
  zero_dry_uv(m, cell_type, U, V, rows);
  final(m, cell_type, U, V, storage, rows, real_view(rs.PCFU1), real_view(rs.PCFU2));

  LinkMatrix A = link_matrix(m, rows.ACOEF);
  A.rows = wet_rows(m.NCELL, cell_type, int_view(is.ISCR));
  const OneBased<double> SP = rows.SP, AP = real_view(rs.AP);
  gen_lineq(run.NVU, run.ITER, A, {rows.DIAG, rows.SUX, real_view(rs.fp), SP, AP}, solver_work());
  gen_lineq(run.NVV, run.ITER, A, {rows.DIAG, rows.SUY, rows.SUX, SP, AP, true}, solver_work());
}

}  // namespace sol
