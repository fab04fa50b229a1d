// The sediment model's own kit for a cell-centred scalar equation, solved for the change
// delta of the variable phi over a sediment sub-step:
//   AP_P delta_P - sum_slots s of P ACOEF(s) delta(LCLFC3(s)) = SU_P
// with links ACOEF >= 0, an implicit source SP <= 0 that the diagonal receives as -SP, and
// SU the residual of the full equation at the current phi. An equation calls, in this order:
// its own sources into SU and SP, nsed_face_correction (optional), nsed_links, its boundary
// terms (nsed_bcf), nsed_getrhs, zero_dry_coef, nsed_cgs (or nsed_solve_correction, which
// also gives the residual to report); then phi += delta. The kit keeps no state and allocates
// nothing: every array is a view its caller lends for one equation.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The equation and scratch arrays of one sediment equation, by the names of the flow kit's
// slices that the solver lends them from.
struct SedEquation {
  OneBased<double> ACOEF;         // link of every cell-face slot
  OneBased<double> AP, SP, SU;    // diagonal, implicit source, right-hand side (NCELL)
  OneBased<double> fp;            // solved correction (NCELL)
  OneBased<double> SCR1, SCR2, SCR3, SCR4, SCR5, SCR6, SCR7;  // max(NCELL, NFACE, NVERT) each
};

// The flow kit's slices of the pools as a sediment equation borrows them.
SedEquation sed_equation_slices();

// Links from the face flux coefficients F [m2/s] (positive from the face's first cell to its
// second): mode 1 the upwind inflow max(0, -LOUT F); mode 2 plus the diffusion
// GAMMA AREA RDISP (GAMMA the face diffusivity, read in mode 2 only). AP(P) becomes the net
// outflow coefficient sum LOUT F of the cell. Another mode stops the run.
void nsed_links(int mode, const MeshView& m, OneBased<double> AP, OneBased<double> ACOEF, OneBased<const double> GAMMA,
                OneBased<const double> F);

// Boundary terms from row k of `values` (rows x NBDF, a volume rate [m3/s] per class and
// boundary row), over the rows whose inner cell is given. FIX-H, INLET-Q, INLET-SC, INLET-V
// and EXIT-H drop their link a; a face carrying out of its cell does nothing more, else with
// v = values(k, row): v >= 0 brings v in (SU += v - a phi_P, SP -= a), v < 0 holds the cell
// (SU = 0, SP = -1e40). EXIT-EX, SYMM and WALL only drop the link. Other types stop the run
// with the type as code.
void nsed_bcf(int k, const MeshView& m, const BoundaryTable& bt, OneBased<double> ACOEF, OneBased<double> SU,
              OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> F, Table2<const double> values);

// The correction form: SU += -phi AP + sum ACOEF (phi_nb - phi), AP += sum ACOEF (AP holding
// the net outflow on entry); the unsteady term SP -= V/dt, SU -= (phi V - phi_old V_old)/dt
// (V_old the cell areas the old values stood on: those before a mesh move, else V); then
// AP -= SP. IPRT >= 9 prints SU and AP to the run summary.
void nsed_getrhs(const MeshView& m, OneBased<double> AP, OneBased<const double> ACOEF, OneBased<double> SU,
                 OneBased<double> SP, OneBased<const double> PHI, OneBased<const double> PHI_old,
                 OneBased<const double> VOL, OneBased<const double> VOL_old, double dt, int IPRT);

// Deferred correction of the convective flux of every face towards the face value of the
// scheme SCHEME_VAR(1) (2 .. 8), weighted by 1 - DAMP_VAR(1): C(f) = b F (phi_f - phi_upwind),
// 0 on boundary faces with an inner cell; SU -= sum LOUT C over each cell's faces. Another
// scheme stops the run.
void nsed_face_correction(const MeshView& m, const BoundaryTable& bt, OneBased<const double> PHI, OneBased<double> C,
                          OneBased<double> SU, OneBased<const double> F);

// y = A x for A with diagonal AP and off-diagonal -ACOEF; rows of 3 to 6 slots only.
void MtxVct(const LinkMatrix& A, OneBased<const double> AP, OneBased<const double> x, OneBased<double> y);

// z = M^-1 z in place for the DILU preconditioner whose inverse diagonal D holds, `work` a
// vector of NCELL values; rows of 3 to 6 slots only.
void precon(const LinkMatrix& A, OneBased<const double> AP, OneBased<const double> D, OneBased<double> z,
            OneBased<double> work);

// x for A x = b by conjugate gradient squared with the DILU preconditioner (its inverse
// diagonal into D), from x = 0: at most 200 iterations, converged when the squared
// preconditioned residual falls below 1e-16 of its first value, no iteration when that first
// value is below 1e-24. A solve that ends above its first residual, or whose residual is no
// longer a number, returns x = 0 (reported as failed). b is destroyed. IPRT >= 1 writes the
// line " CGS Solver: NV=" with NV, ITIME, IPRT, the iterations and both residual norms to
// the run summary. Rows of 3 to 6 slots only.
CgsReport nsed_cgs(int NV, const LinkMatrix& A, OneBased<const double> AP, OneBased<double> D, OneBased<double> b,
                   const CgsVectors& work, OneBased<double> x, int IPRT, int ITIME);

// The last call of an equation: nsed_cgs for class k on the equation's links, SP taking the
// inverse diagonal and SCR2 .. SCR7 the solver's vectors, the correction into fp. Returns the
// residual the run reports for the class: the sum of |SU| over the cells before the solve, or
// 1e-20 when the solver had nothing to iterate.
double nsed_solve_correction(int k, const MeshView& m, const SedEquation& eq, int IPRT, int ITIME);

}  // namespace sol
