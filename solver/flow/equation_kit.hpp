// The generic transport-equation kit. Every transported quantity is solved for its change in
// the iteration: d_P dphi_P - sum_s ACOEF(s) dphi(LCLFC3(s)) = SU_P over the cells, with
// ACOEF(s) >= 0 and the implicit source SP <= 0 on the diagonal (SP <= -5e19 holds a cell
// fixed). An equation calls, in this order: its sources, srchof/srchod, face_vis2, src_crs,
// gen_links, its boundary terms (gen_bcf), gen_getrhs, zero_dry_coef, gen_resid, gen_lineq
// and gen_fcorr. Each step takes views of the slices its caller chooses for it; none assumes
// two read-only views apart (the old time levels are the current slices in steady runs).
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// Water depth and cell area of the current, the previous and the second-previous time level;
// the older levels are the current slices where the run keeps none.
struct WaterStorage {
  OneBased<const double> WD, WDO, WDOO;     // depth [m]
  OneBased<const double> VOL, VOLO, VOLOO;  // cell area [m2]
};

// The sum over the slots s of cell c of LOUT(s) F(LCLFC2(s)): the net outflow of a face flux.
inline double net_outflow(const MeshView& m, int c, OneBased<const double> F) {
  double sum = 0;
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) sum += m.LOUT(s) * F(m.LCLFC2(s));
  return sum;
}

// A face closed by the wet/dry marks to the diffusion of equation `code`: a dry face
// (dryf > 0), and for temperature also a wetting one (dryf != 0).
inline bool closed_to_diffusion(int code, int dryf_mark) { return code == run.NVT ? dryf_mark != 0 : dryf_mark > 0; }

// The link matrix of the mesh with the links ACOEF.
inline LinkMatrix link_matrix(const MeshView& m, OneBased<const double> ACOEF) {
  return {m.NCELL, m.LCLVT1, m.LCLFC3, m.LACAC, ACOEF, {}};
}

// ---- face diffusivity and cross diffusion ----

// 1 / Prandtl number of equation `code`: 1/SIGMA_K, 1/SIGMA_E, 1/SIGT for k, epsilon and
// temperature, 1/|SIGS| for a sediment concentration (-1), 1 for other positive codes; any
// other code stops the run.
double inverse_prandtl(int code);

// DIFF [m2/s] of every face for equation `code`: the depth-integrated viscosity h nu (code
// -1, a sediment concentration: nu alone) interpolated with WTF, times inverse_prandtl(code);
// 0 on faces closed by the wet/dry marks (full 2-D solver); at boundary faces the cell's
// value, at walls h GBND(1) GBND(2) GBND(3), at the sides of an acting internal gate 0.
void face_vis2(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf,
               OneBased<const double> VIS, OneBased<const double> WD, OneBased<double> DIFF);

// Cross diffusion of non-orthogonal faces: FCROSS(f) = DIFF(f) DCRS(f) (PHIV(v2) - PHIV(v1))
// from the vertex values PHIV (0 on closed faces, walls and symmetry lines), and
// SU(P) += sum LOUT FCROSS over the cell's faces; given the cell types `wet_only`, only in the
// cells that are wet (type >= 1), for a caller that makes the other rows identity rows.
void src_crs(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf,
             OneBased<const double> DIFF, OneBased<const double> PHIV, OneBased<double> SU, OneBased<double> FCROSS,
             OneBased<const int> wet_only = {});

// ---- higher-order convection ----

// Deferred correction of the scheme SCHEME_VAR(NVU) (2 .. 8) for U and V, weighted by
// 1 - DAMP_VAR(NVU): the corrections of every face go to CU and CV (0 at live boundary rows
// and, in the full 2-D solver, at faces with a wet/dry mark) and SUX, SUY -= their sum (given
// `wet_only`, only in the cells that are wet, as in src_crs).
void srchod(const MeshView& m, const BoundaryTable& bt, OneBased<const int> dryf, OneBased<double> CU,
            OneBased<double> CV, OneBased<double> SUX, OneBased<double> SUY, OneBased<const double> U,
            OneBased<const double> V, OneBased<const double> CONV, OneBased<const int> wet_only = {});

// The same for one scalar of code NV: CF gets the corrections (0 at mesh boundary faces, and
// at faces with a mark in DRY unless NV is the temperature), SU -= their sum in cells whose
// cell_type is above 0.
void srchof(int NV, const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const int> DRY,
            OneBased<const double> PHI, OneBased<double> CF, OneBased<double> SU, OneBased<const double> CONV);

// ---- links and the right-hand side ----

// Links ACOEF(s) of every slot from FLUX [m3/s]: MODE 1 the upwind inflow max(0, -LOUT F);
// MODE 2 plus the diffusion DIFF AREA RDISP; MODE 3 the same as 2, plus the diffusion of the
// acting internal-gate faces (gate rows of type 5 or 6) into the links of their cells.
// Modes 1 and 2 also give NETOUT(c) = sum LOUT F. Given the cell types `wet_only`, mode 3
// leaves the slots of the cells that are not wet (type < 1) as they are, for a caller that
// makes their rows identity rows.
void gen_links(int MODE, int NV, const MeshView& m, const BoundaryTable& bt, OneBased<double> NETOUT,
               OneBased<double> ACOEF, OneBased<const double> DIFF, OneBased<const double> FLUX,
               OneBased<const double> WD, OneBased<const double> VIS, OneBased<const int> wet_only = {});

// Boundary terms of a scalar of the overland solvers: at FIX-H, INLET-Q and INLET-SC faces
// with inflow or no flow the value RBND(code) is imposed through SP and SU; EXIT-EX and SYMM
// are zero-gradient; the link of every boundary slot is then 0.
void gen_bcf(int code, const MeshView& m, const BoundaryTable& bt, OneBased<double> ACOEF, OneBased<double> SU,
             OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> FLUX);

// The correction form: with the incoming diagonal AP (0, or the net outflow),
// SU += -PHI AP + sum ACOEF (PHI_nb - PHI) and AP += sum ACOEF; SU = 0 in fixed cells; the
// time term of an unsteady run (depth-weighted for k, epsilon, U and temperature, the last
// two over the equation's step dt_eq; none for the steady temperature solver); last
// AP = (AP - SP), relaxed by 1 + URF_VAR(NVT) for the steady temperature solver.
void gen_getrhs(int code, const MeshView& m, OneBased<double> AP, OneBased<const double> ACOEF, OneBased<double> SU,
                OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> PHI_old,
                OneBased<const double> PHI_oldold, const WaterStorage& storage, double dt_eq);

// Identity rows for dry and inactive cells (cell_type < 1): no links, SU = 0, AP = 1.
void zero_dry_coef(const MeshView& m, OneBased<const int> cell_type, OneBased<double> ACOEF, OneBased<double> SU,
                   OneBased<double> AP);

// The wet cells (cell_type >= 1) in increasing order, written into `list`, for LinkMatrix::rows
// of a system whose other rows are the identity rows of zero_dry_coef or zero_dry_uv; empty
// when every cell is wet (the solver then takes every row).
std::span<const int> wet_rows(int NCELL, OneBased<const int> cell_type, OneBased<int> list);

// ---- residuals ----

// sum |SU| / max(sum |PHI| AP, sum |SU|, 1e-30) over the cells (for k and epsilon a fixed
// cell's AP above 1e18 counts as 0); stored in ressum(code) for the codes of the table, and
// returned.
double gen_resid(int code, OneBased<const double> SU, OneBased<const double> PHI, OneBased<const double> AP);

// sum |SU| / max(sum H, sum |SU|, 1e-30) over the cells with depth H > 0, into ressum(code)
// and returned.
double resid_overland(int code, OneBased<const double> SU, OneBased<const double> H);

// ---- linear solve and update ----

// The slices of one solve, as the equation chooses them.
struct LineqSlices {
  OneBased<const double> diagonal;
  OneBased<double> rhs;       // the right-hand side; overwritten
  OneBased<double> solution;  // the correction
  OneBased<double> scratch;   // the DILU diagonal of CGS
  OneBased<double> backup;    // a copy of the right-hand side
  // The matrix and diagonal are those of the solve just before (U then V): a preconditioner
  // that solve left in `scratch` is used again.
  bool same_matrix = false;
};

// The work vectors the solvers take from the pool: SCR2 .. SCR7.
CgsVectors solver_work();
// The blocks of a structured mesh, and the work areas of its line solver in the windows that
// set_block_lines laid out over SCR2 .. SCR5, SCR7 and SP.
BlockLayout block_layout();
LsipWork lsip_work();

// The correction of equation `code` into s.solution by its solver SOLVER_VAR(code): 1 SOR,
// 2 CGS (SOR on the restored right-hand side when CGS fails), 4 the structured-mesh solver.
// Returns the CGS iteration count when CGS finished the job, else 1.
int gen_lineq(int code, int iter, const LinkMatrix& A, const LineqSlices& s, const CgsVectors& work);

// VAL += RLX_VAR(NV) COR in every cell; k and epsilon keep their old value where the
// new one would not be positive and stay at least 1e-20; the overland depth stays >= 0.
void gen_fcorr(int NV, OneBased<double> VAL, OneBased<const double> COR);

}  // namespace sol
