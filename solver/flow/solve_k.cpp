// solve_k and solve_e: the k and epsilon equations of one outer iteration, after the
// water-surface correction, each assembled and solved with the equation kit for the change of
// its variable: sources, face diffusivity h nu / sigma, cross diffusion, links of upwind
// convection by the face fluxes CONV plus diffusion, boundary terms, right-hand side with the
// time term, dry rows, residual, solve and update. The scratch slices carry, in turn: SCR1 face
// U, then the face diffusivity, then the diagonal; SCR2 face V, then the vertex values; SCR3
// the vertex weights, then the cross fluxes; SCR3, SCR4, SCR6 and SCR7 the velocity gradients
// where internal gates act; SCR5 the laminar viscosity.
#include <algorithm>

#include "solver/core/pool_data.hpp"
#include "solver/flow/eddy_viscosity.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/k_epsilon.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

// The equation of `code` for PHI, whose sources are in SUX and SP, from the face diffusivity
// to the updated PHI. PHI_old takes the wall values with PHI.
void diffuse_convect_solve(int code, OneBased<double> PHI, OneBased<double> PHI_old,
                           OneBased<const double> PHI_oldold) {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type), dryf = int_view(pool.is.dryf);
  const OneBased<double> SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2), SCR3 = real_view(rs.SCR3);
  const OneBased<double> SUX = real_view(rs.SUX), SP = real_view(rs.SP), ACOEF = real_view(rs.ACOEF);
  const OneBased<const double> WD = real_view(rs.WD), VIS = real_view(rs.VIS), CONV = real_view(rs.CONV);
  // the celerity of the cells is read only for water levels
  const FlowFields flow{real_view(rs.U), real_view(rs.V), WD, {}, CONV, dryf};

  face_vis2(code, m, bt, dryf, VIS, WD, SCR1);
  cell_to_vertex2(1, code, cell_type, PHI, SCR2, SCR3, m, bt, flow);
  src_crs(code, m, bt, dryf, SCR1, SCR2, SUX, SCR3);
  gen_links(3, code, m, bt, {}, ACOEF, SCR1, CONV, WD, VIS);
  bc_f(code, m, bt, cell_type, ACOEF, SUX, SP, PHI, PHI_old, CONV, real_view(rs.TK));

  std::fill_n(SCR1.first, m.NCELL, 0.0);
  gen_getrhs(code, m, SCR1, ACOEF, SUX, SP, PHI, PHI_old, PHI_oldold, water_storage(), run.DT);
  zero_dry_coef(m, cell_type, ACOEF, SUX, SCR1);
  gen_resid(code, SUX, PHI, SCR1);
  const OneBased<double> fp = real_view(rs.fp);
  gen_lineq(code, run.ITER, link_matrix(m, ACOEF), {SCR1, SUX, fp, SP, real_view(rs.AP)}, solver_work());
  gen_fcorr(code, PHI, fp);
}

// The sources of equation `mode` (1 k, 2 epsilon) into SUX and SP.
void sources(int mode, const TurbulenceOfIteration& t) {
  const RealSlices& rs = pool.rs;
  const KEpsilonCells cells{int_view(pool.is.cell_type),
                            real_view(rs.U),
                            real_view(rs.V),
                            real_view(rs.TK),
                            real_view(rs.ED),
                            real_view(rs.WD),
                            real_view(rs.N_MANN),
                            real_view(rs.VOL),
                            t.VIST,
                            t.G};
  src_ke(mode, cells, real_view(rs.SUX), real_view(rs.SP));
}

}  // namespace

TurbulenceOfIteration turbulence_of_iteration() { return {real_view(pool.rs.PCFU1), real_view(pool.rs.PCFU2)}; }

void solve_k(const TurbulenceOfIteration& t) {
  if (run.MOD_TURB < 3) return;
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(pool.is.cell_type);
  const OneBased<double> U = real_view(rs.U), V = real_view(rs.V);
  const OneBased<double> UF = real_view(rs.SCR1), VF = real_view(rs.SCR2);

  face_uv(1, m, bt, int_view(pool.is.dryf), U, V, real_view(rs.CONV), UF, VF);
  gen(1, m, bt, UF, VF, t.G, {real_view(rs.SCR3), real_view(rs.SCR4), real_view(rs.SCR6), real_view(rs.SCR7)});
  const TurbulenceCells cells{cell_type, real_view(rs.TK), real_view(rs.ED), real_view(rs.N_MANN), U, V,
                              real_view(rs.WD)};
  prop_viscosity2(3, cells, real_view(rs.SCR5), t.VIST, real_view(rs.VIS));
  wall_shear_bc(m, bt, cell_type, U, V);
  sources(1, t);
  diffuse_convect_solve(run.NVK, real_view(rs.TK), real_view(rs.TKO), real_view(rs.TKOO));
}

void solve_e(const TurbulenceOfIteration& t) {
  if (run.MOD_TURB < 3) return;
  const RealSlices& rs = pool.rs;
  sources(2, t);
  diffuse_convect_solve(run.NVE, real_view(rs.ED), real_view(rs.EDO), real_view(rs.EDOO));
}

}  // namespace sol
