// The depth-averaged two-equation turbulence models of the full 2-D solver: the standard
// k-epsilon model (MOD_TURB 3) and its RNG variant (4). After the water-surface correction of
// each outer iteration solve_k advances the turbulence kinetic energy k (TK) and solve_e its
// dissipation epsilon (ED) with the equation kit; the eddy viscosity nu_t = CMU k^2 / epsilon
// of the next iteration comes from them. Both equations are integrated over the depth h:
//   d(h k)/dt + ... = h nu_t G + P_kb - h epsilon
//   d(h eps)/dt + ... = (CE1 h nu_t G - CE2 h eps) eps / k + P_eb
// with the production G of the horizontal velocity gradients, the bed sources P_kb, P_eb of
// the bed shear, and eps / k taken as omega = CMU k / nu_t; walls fix the cell beside them at
// the values of the law of the wall.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The velocity gradients of every cell [1/s].
struct VelocityGradients {
  OneBased<double> UX, UY, VX, VY;  // du/dx, du/dy, dv/dx, dv/dy
};

// Green-Gauss velocity gradients of every cell from the face velocities UF, VF [m/s], each
// acting internal-gate side (NBDF_ZTB > 0; INLET-SC or INLET-V) adding its velocity RBND(NVU,
// NVV) as one more face of its cell. Mode 1 writes the production G = 2 (u_x^2 + v_y^2) +
// (u_y + v_x)^2 [1/s2] (grad is work when gates exist), mode 2 the four gradients into grad
// (G unused); any other mode stops the run.
void gen(int mode, const MeshView& m, const BoundaryTable& bt, OneBased<const double> UF, OneBased<const double> VF,
         OneBased<double> G, const VelocityGradients& grad);

// The cell fields the k and epsilon sources read.
struct KEpsilonCells {
  OneBased<const int> cell_type;   // 1 a wet cell of the flow; the sources act only there
  OneBased<const double> U, V;     // velocity [m/s]
  OneBased<const double> TK, ED;   // k [m2/s2], epsilon [m2/s3]
  OneBased<const double> WD;       // depth [m]
  OneBased<const double> N_MANN;   // Manning n
  OneBased<const double> VOL;      // cell area [m2]
  OneBased<const double> VIST, G;  // eddy viscosity [m2/s] and production [1/s2] of the iteration
};

// The sources of k (mode 1) or epsilon (mode 2), integrated over the cell, into SU [m4/s3 or
// m4/s4] and the implicit part SP <= 0 [m2/s]; 0 in cells other than wet ones (cell_type 1,
// at least WD_MIN deep). The bed produces c_f |V|^3 of k and C_eps c_f^(5/4) |V|^4 / h of
// epsilon, c_f = 9.808 n^2 / h^(1/3), C_eps = 3.6 CE2 sqrt(CMU); the RNG model (MOD_TURB 4)
// takes C1* = CE1 - eta (1 - eta / 4.38) / (1 + 0.015 eta^3), eta = sqrt(G) / omega, in place
// of CE1. Any other mode stops the run.
void src_ke(int mode, const KEpsilonCells& cells, OneBased<double> SU, OneBased<double> SP);

// The boundary terms of the k (code NVK) or epsilon (NVE) equation on every live row: the
// link a of the row's slot is taken off; EXIT-EX keeps a on the diagonal (zero gradient),
// SYMM drops it; INLET-SC, INLET-V, EXIT-H and EXIT-AD keep it on the diagonal and, where the
// flux FLUX enters the cell or stands still, pull the cell towards RBND(code). A WALL beside
// a wet cell (cell_type 1) fixes the cell (SP = -1e20, SU = 0) at the wall value, also in PHI
// and, in unsteady runs, in PHI_old: k_w = u*^2 / sqrt(CMU) with u*^2 = GBND(3) GBND(2)^2, or
// epsilon_w = CMU^0.75 k^1.5 / (kappa d) with k of TK and d = GBND(1); a cell of several wall
// faces at the mean of their values. Other face types stop the run.
void bc_f(int code, const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<double> ACOEF,
          OneBased<double> SU, OneBased<double> SP, OneBased<double> PHI, OneBased<double> PHI_old,
          OneBased<const double> FLUX, OneBased<const double> TK);

// What solve_k hands to solve_e within one outer iteration: the fresh eddy viscosity and
// the production of the iteration's velocities.
struct TurbulenceOfIteration {
  OneBased<double> VIST;  // nu_t [m2/s], clipped, not relaxed
  OneBased<double> G;     // production [1/s2]
};

// PCFU1 and PCFU2 of the pools, which the water-surface correction no longer needs.
TurbulenceOfIteration turbulence_of_iteration();

// The k equation of one outer iteration on the pools (nothing below MOD_TURB 3): the face
// velocities, the production and the fresh eddy viscosity into `t`, the wall shear, the
// sources, diffusion with cross diffusion, upwind convection by CONV, the boundary terms,
// the time term, the solve, and TK updated (kept positive), with ressum(NVK).
void solve_k(const TurbulenceOfIteration& t);

// The epsilon equation after solve_k, with the eddy viscosity and production it left in `t`;
// ED updated (kept positive), with ressum(NVE).
void solve_e(const TurbulenceOfIteration& t);

}  // namespace sol
