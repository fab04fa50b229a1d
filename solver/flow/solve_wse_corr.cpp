// solve_wse_corr: the water-surface correction of one outer iteration, in a fixed order of
// steps over the pool slices. The slices change roles as it goes: SCR1 brings the face depth,
// is then lent to the linear solver and to the gradient, holds the face differences of the
// correction and last the new face depth; SCR2 holds the face flux of linkp and then the
// celerity of the EXIT-AD cells; SUX is the right-hand side, then with SUY the right-hand
// side and the solution of each weir's second solve, and then the gradient of the
// correction, which fp holds. ISCR lists the wet rows for the linear solve.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/speed.hpp"
#include "solver/flow/structure_faces.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wse_correction.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

void pcoef(const MeshView& m, OneBased<const int> dryf, OneBased<const double> PCFU2, OneBased<double> COEFP) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of PCOEF", zan::To::summary);
  }
  for (int f = 1; f <= m.NFACE; ++f) COEFP(f) = dryf(f) > 0 ? 0.0 : interpolated(m, PCFU2, f) * m.RDISP(f);
  if (run.IPRT > 2) {
    if (run.IPRT > 8) prt_array(COEFP.all().first(static_cast<std::size_t>(m.NFACE)), " COEFP in PCOEF");
    zan::say("END of PCOEF", zan::To::summary);
  }
}

double resid_pcorr(OneBased<const double> SU, double moved) {
  double S = 0;
  for (int i = 1; i <= run.NCELL; ++i) S += std::abs(SU(i));
  const bool reference_fixed = run.ITRANS != 1 && run.IREST != 0;
  if (run.ITER <= run.resid_ref_iters && !reference_fixed) run.RES_REF_H = std::max(run.RES_REF_H, S);
  // measured against the water the faces move too: in a settled flow the step's first
  // residuals are round-off, and against them alone the residual never falls below EPS
  const double r = S / (std::max(run.RES_REF_H, moved) + 1e-20);
  run.ressum[static_cast<std::size_t>(run.NVH)] = r;
  return r;
}

namespace {

// The Courant number of a step's start (step_courant) up to which the outer iterations settle
// the levels of a bed wet all over by themselves: the surf zone started at 30 s steps
// (60 to 85) needs the passes of every iteration to damp its start, at 10 s (20 to 28) it
// asks for none; a wet-bed dam break at 2.4 gains nothing by them.
constexpr double iterations_settle_courant = 10.0;

// A cell wetted in this outer iteration had no momentum row, so no response PCFU2 to a
// level gradient, and the faces beyond it no conductance: it takes the response of the cell
// that spilled into it, so that the next pass carries the water on across it.
void share_response(const MeshView& m, OneBased<const int> dryf, OneBased<const int> cell_type,
                    OneBased<double> PCFU2) {
  for (int f = 1; f <= m.NFACE; ++f) {
    if (dryf(f) >= 0) continue;
    const int from = -dryf(f), c = m.cell1(f) == from ? m.cell2(f) : m.cell1(f);
    if (cell_type(c) > 0 && PCFU2(c) == 0.0) PCFU2(c) = PCFU2(from);
  }
}

}  // namespace

void solve_wse_corr() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const OneBased<const int> cell_type = int_view(is.cell_type);
  const OneBased<double> WSE = real_view(rs.WSE), WD = real_view(rs.WD), U = real_view(rs.U), V = real_view(rs.V);
  const OneBased<double> CONV = real_view(rs.CONV), VELF = real_view(rs.VELF), COEFP = real_view(rs.COEFP);
  const OneBased<double> SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2), fp = real_view(rs.fp);
  const OneBased<double> SUX = real_view(rs.SUX), SUY = real_view(rs.SUY);
  const CorrectionRows rows{real_view(rs.ACOEF), real_view(rs.SP), SUX};
  const FlowFields flow = flow_fields(rs.SCR2);
  const PressureZones zones = pressure_zones();
  const WaterStorage storage = water_storage();
  const OneBased<const double> S_MASS = real_view(rs.S_MASS);
  const bool exit_ad = run.exit_ad_flag == 1;
  // a time-accurate step holds every cell to the water it can hold and receive
  const bool bounded = run.ITRANS == 1 && run.N_PRESS == 0;

  // The correction is linear in the face depths. Where a pass wets cells, or leaves a wet
  // cell whose level is more than WD_MIN off the water its fluxes bring (the depths it
  // changed moved the fluxes), or turns a face flux in the step's last outer iteration (the
  // face's depth changed cell), the correction is solved again from the fluxes it left: a front
  // crosses a row of cells a pass, and the levels of a large step settle before the next
  // momentum predictor sees them. The level error asks for passes in every outer iteration in
  // a flow with a wet/dry edge, where cells wet and run dry, and in a step whose gravity waves
  // cross many cells (Courant number above iterations_settle_courant), where three outer
  // iterations alone leave its levels far from settled. On a bed wet all over at smaller steps
  // the next outer iteration corrects the levels from a new predictor anyway and passes before
  // it cost whole solves for nothing (the wet-bed dam break at Courant 1.7 keeps its figures),
  // so there the levels settle by passes in the step's last outer iteration only.
  // Structure faces pass the discharge of their law at each pass's levels (and a limiting
  // internal gate its target); what the outflow limit leaves of it carries into the next pass.
  // Weir and crossing links take and give the discharge of their law at the same levels.
  // A weir's discharge follows the difference of two levels that the correction moves, and
  // a small change of it moves the discharge much: in the last outer iteration of a step the
  // passes go on until the weirs pass their laws at the levels the step will close with.
  const bool structure_faces = imposed_faces();
  const bool weirs_decide = structure_faces && bounded && run.N_WEIR > 0 && run.ITER >= run.NITER;
  const bool links = run.N_INTERNAL > 0 && coupled_links();
  if (structure_faces) impose_structure_fluxes(m, bt, WSE, SCR1, CONV, VELF);
  if (links) link_discharges(m, cell_type, WD, WSE);
  // The rows of dry cells become identity rows (zero_dry_coef) before anything reads them:
  // their links and diagonals are not assembled, unless the structures or internal records,
  // which add to the rows of their own cells, take part, or the summary prints the rows.
  const OneBased<const int> wet_only =
      structure_faces || run.N_INTERNAL > 0 || run.IPRT > 2 ? OneBased<const int>{} : cell_type;
  run.cells_wetted = 0;
  const bool large_step = bounded && run.ITER < run.NITER && run.wet_dry_faces == 0 &&
                          step_courant() > iterations_settle_courant;
  for (int pass = 1;; ++pass) {
    pcoef(m, flow.dryf, real_view(rs.PCFU2), COEFP);
    linkp(m, bt, COEFP, SCR1, CONV, SCR2, rows, wet_only);
    if (structure_faces) structure_rows(m, bt, SCR2, COEFP, rows);
    if (exit_ad) speed(1, bt, WD, SCR2);
    bcp(m, bt, flow, COEFP, rows);
    if (run.N_INTERNAL > 0) internal_mass_src(m, cell_type, WD, rows.SU);
    if (links) link_rows(rows);
    rhsp(m, storage, S_MASS, WSE, zones, CONV, rows, wet_only);
    zero_dry_coef(m, cell_type, rows.ACOEF, rows.SU, rows.SP);
    if (pass == 1) {
      double moved = 0;  // [m3/s]
      for (int f = 1; f <= m.NFACE; ++f) moved += std::abs(CONV(f));
      resid_pcorr(rows.SU, moved);
    }
    LinkMatrix A = link_matrix(m, rows.ACOEF);
    A.rows = wet_rows(m.NCELL, cell_type, int_view(is.ISCR));
    const LineqSlices solve{rows.SP, rows.SU, fp, SCR1, real_view(rs.AP)};
    gen_lineq(run.NVH, run.ITER, A, solve, solver_work());
    if (structure_faces) solve_structure_couplings(m, bt, A, solve, SUX, SUY, WSE, cell_type);
    if (bounded) bound_correction(m, storage, S_MASS, flow, WSE, CONV, fp);

    if (exit_ad) speed(1, bt, WD, SCR2);
    gradient_nv(run.NVHH, fp, SCR1, SUX, SUY, m, bt, flow);
    const int turned = pcorr(m, bt, cell_type, fp, SUX, SUY, COEFP, real_view(rs.PCFU2), flow, SCR1, WSE, U, V, VELF);
    if (run.USER[10] > 0 && run.NITER > 1) {
      if (run.USER[10] > 1) uti_remove_anomaly(m, cell_type, flow.dryf, int_view(is.ISCR), WSE, U, V);
      limit_velocity_wet(m, cell_type, WD, U, V);
    }
    const int wetted = prop_wse_wd(m, bt, wet_dry_fields());
    run.cells_wetted += wetted;
    if (wetted > 0) share_response(m, flow.dryf, cell_type, real_view(rs.PCFU2));
    face_wd(m, bt, flow, WSE, VELF, real_view(rs.SWEPT_FLUX), zones, SCR1, CONV);
    if (run.N_Qbdf > 0) bc_mdot3(SCR1, CONV);
    convec(m, SCR1, storage, WSE, zones, CONV);
    if (structure_faces) impose_structure_fluxes(m, bt, WSE, SCR1, CONV, VELF);
    if (links) {
      link_discharges(m, cell_type, WD, WSE);
      internal_shares(m, cell_type, WD);
    }
    // the level error decides only after a pass that wetted nothing, and not after the last
    const bool levels_settle = run.ITER >= run.NITER || run.wet_dry_faces > 0 || large_step;
    const bool decides = wetted == 0 && pass < correction_passes && levels_settle;
    const OutflowLimit left =
        bounded ? limit_outflow(m, bt, flow, storage, S_MASS, cell_type, CONV, VELF, decides) : OutflowLimit{};
    if (pass >= correction_passes) break;
    // The step closes with the levels its last fluxes give. A face the correction turned
    // takes its depth from the other cell, which the correction was not solved for: in the
    // last outer iteration that pass is solved again. Over a sloping bed the round-off
    // fluxes of water at rest turn at random; left to the closing, each depth jump becomes a
    // level error that the next step's predictor turns into faster round-off, which the outer
    // iterations of a flow with an eddy viscosity do not take out: it doubles each step.
    const bool sides_turned = bounded && turned > 0 && run.ITER >= run.NITER;
    if (wetted == 0 && !sides_turned && left.level_error <= run.WD_MIN &&
        (!weirs_decide || coupled_laws_held(m, storage, S_MASS, CONV)))
      break;
  }
}

}  // namespace sol
