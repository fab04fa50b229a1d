// The momentum equations of the full 2-D solver in correction form. For every cell P, with
// one set of links ACOEF for U and V: (sum a - SP) dU_P - sum a dU_nb = SUX (V with SUY).
// solve_uv assembles and solves them: the forces (src_uv, src_df2), the links, the boundary
// terms (bc_uv), the residual with the time term (rhs_uv), the rows of dry cells
// (zero_dry_uv), the relaxed diagonal and the coupling coefficients (final), then the two
// solves. Sources are integrated over the cell [m4/s2]; SP and the links are in [m3/s].
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The rows of the momentum equations.
struct MomentumRows {
  OneBased<double> ACOEF;     // link of each slot, >= 0
  OneBased<double> SP;        // implicit source, <= 0: every term that strengthens the diagonal
  OneBased<double> SUX, SUY;  // explicit sources of U and V, then the right-hand sides
  OneBased<double> DIAG;      // sum of the links of each cell, then the relaxed diagonal
};

// ACOEF, SP, SUX, SUY and SCR1 of the pools.
MomentumRows momentum_rows();

// The cell fields the forces of src_uv read; empty views where the run holds none.
struct MomentumCells {
  OneBased<const double> U, V;                        // velocity [m/s]
  OneBased<const double> WD, WSE;                     // depth and water surface [m]
  OneBased<const double> N_MANN;                      // Manning n
  OneBased<const double> SLP_BEDX, SLP_BEDY;          // bed slope
  OneBased<const int> dryf;                           // wet/dry marks of the faces
  OneBased<const int> cell_press;                     // pressure zone, > 0 while pressurised
  OneBased<const double> WAVE_FORCE_X, WAVE_FORCE_Y;  // wave force over the cell [m4/s2]
  OneBased<const double> DRAG;                        // obstruction drag coefficient, read when N_OBSTR >= 1
  // a turbidity current (MOD_TURBIDITY not 0): its total concentration and that
  // concentration's gradient [1/m]; with MOD_TURBIDITY 2 S_U, S_V receive SUX, SUY
  OneBased<const double> conc_tot, CX, CY;
  OneBased<double> S_U, S_V;
  OneBased<const double> WAVE_LEVEL;  // wave level jump of each face [m] (wave_level.hpp), read with RADIATION
};

// U, V and their two older levels; the older levels are the current slices where the run
// keeps none.
struct VelocityLevels {
  OneBased<const double> U, V, UO, VO, UOO, VOO;  // [m/s]
};

// The assembly and solution of one outer iteration: the U correction into fp, the V
// correction into SUX, the coupling coefficients PCFU1 and PCFU2, ressum(NVU) and
// ressum(NVV).
void solve_uv();

// The forces at the current iterate: the water-surface slope force -g h sum(LOUT AREA n eta_f)
// from the face levels FACE_WSE (without internal gates; face_wse gives it otherwise), bed
// friction with the ceiling roughness of pressurised cells and the obstruction drag (SP is
// assigned here), wind stress and the wave forces. The Coriolis and atmospheric-pressure
// terms stop the run. A turbidity current feels the reduced gravity g' = RG_SED C in the slope
// force and the pressure of its own concentration gradient, -0.5 RG_SED h^2 A grad C, its
// friction is n |u| u A with n a drag coefficient, and RUSER(19) > 1e-20 adds a drag
// RUSER(19) u A; pressure zones stop such a run. Given the cell types `wet_only`, the slope
// force and the bed friction are left out in the rows of the cells that are not wet (type < 1),
// for a caller that makes them identity rows (zero_dry_uv) before any of their entries is read.
void src_uv(const MeshView& m, const MomentumCells& cells, OneBased<const double> FACE_WSE, const MomentumRows& rows,
            OneBased<const int> wet_only = {});

// Six per-cell work arrays of src_df2: the gradients of U, V and the diffusivity.
struct StressGradients {
  OneBased<double> UX, UY, VX, VY, GX, GY;
};

// The transposed-gradient viscous stresses, explicit: SUX += A (G_x (U_x - D) + G_y V_x),
// SUY += A (G_x U_y + G_y (V_y - D)), D = U_x + V_y, from the face diffusivity DIFF and the
// face velocities UF, VF by Green-Gauss; an acting internal gate adds its side's given
// velocity and the diffusivity h nu of its cell as one more face of the cell. Without such
// gates, given the cell types `wet_only`, only the rows of wet cells take their stresses, as
// in src_uv.
void src_df2(const MeshView& m, const BoundaryTable& bt, OneBased<const double> DIFF, OneBased<const double> UF,
             OneBased<const double> VF, OneBased<const double> WD, OneBased<const double> VIS,
             const StressGradients& work, OneBased<double> SUX, OneBased<double> SUY,
             OneBased<const int> wet_only = {});

// Every live row: the link a of its slot to 0; EXIT-EX keeps a on the diagonal (SP -= a),
// SYMM drops it; INLET-SC, INLET-V and WALL keep it and pull the cell towards the row's
// velocity (SUX += a (RBND(NVU) - U), likewise V); EXIT-H does so only for inflow, EXIT-AD
// only for subcritical inflow (CEL of `flow`). INLET-Q and other types stop the run.
void bc_uv(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const MomentumRows& rows);

// DIAG = sum of the links; SUX += sum a (U_nb - U), likewise SUY; the time term of an
// unsteady run, first or second order, on the water of the cell (with the slot of a
// pressurised cell); and the water the mass sources S_MASS [m/s] add, which brings no momentum.
// Given the cell types `wet_only`, the links and the time term are left out in the rows of the
// cells that are not wet (type < 1), for a caller that makes them identity rows (zero_dry_uv)
// before any of their entries is read.
void rhs_uv(const MeshView& m, const VelocityLevels& vel, const WaterStorage& storage, OneBased<const double> S_MASS,
            const PressureZones& zones, const MomentumRows& rows,
            OneBased<const int> wet_only = {});

// Water a wet cell holds beyond what its face fluxes CONV (and the sources) brought it over
// the step, R [m3/s] > 0, as the iterations leave it before they converge (a cell filled in
// one iteration through fluxes of the one before): it came in through the inflow faces and
// brings their inflow-weighted mean velocity, SP -= R, SUX += R (u_in - U), likewise V. An
// unsteady run only; at convergence R = 0.
void src_fill(const MeshView& m, const VelocityLevels& vel, const WaterStorage& w, OneBased<const double> S_MASS,
              OneBased<const double> CONV, OneBased<const int> cell_type, const MomentumRows& rows);

// Dry and inactive cells (cell_type < 1): no links, no sources, DIAG 0, SP -1, U = V = 0.
void zero_dry_uv(const MeshView& m, OneBased<const int> cell_type, OneBased<double> U, OneBased<double> V,
                 const MomentumRows& rows);

// ressum(NVU), ressum(NVV) = sum |SU| / sum (DIAG - SP) |(U, V)|, at most 1; a row without a
// diagonal becomes an identity row; DIAG = (DIAG - SP)(1 + r), the relaxed diagonal, with
// r = URF_VAR(NVU), or at least 1 in the thin water of an unsteady run (depth WD or WDO of `w`
// below 10 WD_MIN); in wet cells PCFU1 = g h A / DIAG (momentum interpolation of the face
// velocities) and PCFU2 = g h A / (DIAG - sum a) (velocity correction of the water-surface
// correction), 0 elsewhere.
void final(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> U, OneBased<const double> V,
           const WaterStorage& w, const MomentumRows& rows, OneBased<double> PCFU1, OneBased<double> PCFU2);

}  // namespace sol
