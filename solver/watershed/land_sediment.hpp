// The suspended sediment on the land surface of a watershed erosion run (MOD_EROSION 20):
// every size class is carried with the overland flow's face discharges (first-order upwind)
// and relaxes toward a transport capacity, trading with the loose deposit and the soil.
// sed_conc holds the suspended sediment as a volume per bed area [m] (concentration times
// depth); sed_dep and sed_ero the loose deposit and the eroded soil [m] of each cell and class.
//
// Exchange with the bed, per class k and cell, at depth h:
//   u* = n sqrt(g v^2 / (h + 1e-30)^0.33333), g = 9.807, v the cell speed;
//   capacity C by the soil type's code: 1 Kilinc-Richardson,
//     C = 1.54733e8 / (1000 SPEC_GRAV) S^1.66 q^1.035 KUSLE CUSLE PUSLE (S the water-surface
//     slope, q = v h); 2 Engelund-Hansen, theta = 1000 u*^2 / (dg D), dg = (SPEC_GRAV - 1) 9807,
//     q_s = 0.05 v^2 theta^1.5 sqrt(1000 D / dg) from theta 0.027 up, C = q_s / max(v h, 1e-10);
//     a cell without a soil type or land-use class (0) has capacity 0; another code stops;
//   deficit D = C P_bed(c,1,k) h - sed_conc; w the fall velocity of cell_d50 with alpha 0.25
//     (0 for code 2: it never picks up) when D >= 0, of DIAM_medium(k) with alpha 1 when D < 0;
//   beta = w VOL alpha / max(h, 1e-50), SU = D beta (printed only), SP = -beta (x 1e4, code 2).
// Relaxation of a land cell over DT: m = exp(SP DT / VOL) (0 beyond 50), E = P_bed C WD at the
// end-of-step depth, t = E + m (o - E) from the transported amount o; a pick-up (t > o) is
// paid by the loose deposit first and then by the soil (sed_ero), a surplus goes to the loose
// deposit; sed_conc = t.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the land sediment reads and writes. The tables are (NCELL, sed_nfract).
struct LandSediment {
  OneBased<const int> cell_type;             // 0 blocked, 1 land, 2 channel
  OneBased<const int> cell_soil, cell_land;  // soil type and land-use class, from 1; 0 none
  OneBased<const double> U, V, SFX, SFY;     // velocity [m/s] and water-surface slope of the cells
  OneBased<const double> N_MANN;             // Manning's n
  OneBased<const double> VOL;                // cell area [m2]
  OneBased<const double> WD, WDO;            // depth at the end and at the start of the step [m]
  OneBased<const double> VELF;               // face discharge over face depth [m2/s]
  Table2<double> sed_conc, sed_dep, sed_ero;  // [m]
  Table2<const double> P_bed;                // active-layer fraction of each class
  OneBased<const double> cell_d50;           // [m]
};

// The exchange coefficients of one class, per cell: capacity C (volume fraction), fall
// velocity w [m/s], SU [m3/s] and SP [m2/s].
struct SedimentExchange {
  OneBased<double> C, w, SU, SP;
};

// The module's arrays and the pools' fields.
LandSediment land_sediment_fields();

// C, w, SU and SP of class k for every cell at depth `depth`.
void src_sed(int k, OneBased<const double> depth, const LandSediment& f, const SedimentExchange& x);

// The relaxation of class k in every land cell toward its capacity over DT, with the
// bookkeeping of sed_dep and sed_ero (C and SP of src_sed, the end-of-step depth WD).
void relax_sediment(int k, const LandSediment& f, const SedimentExchange& x);

// Transport of class k with the step's face discharges, then its relaxation. Net inflow N of
// every cell (m3/s): each face carries LOUT VELF times the upwind amount (a boundary face
// the cell's own as it enters), a cell's outgoing faces scaled together so that the step
// takes no more than the cell holds. A channel cell then holds what entered it in the step
// (N DT / VOL), a land cell gains N DT / VOL, a blocked cell keeps its amount. `sent` is
// work per cell (the amount a cell's outgoing faces carry).
void gen_getrhs_exp(int k, const MeshView& m, const LandSediment& f, const SedimentExchange& x, OneBased<double> N,
                    OneBased<double> sent);

// The explicit step (MOD_SOLVER 1): for every class src_sed at the start-of-step depth WDO,
// then gen_getrhs_exp. Work: C, w, SU, SP, N in SCR1, SCR2, SCR3, SCR4, SCR7 (w also carries
// `sent`, once src_sed is done with it).
void landflow_sed_exp(const MeshView& m, const LandSediment& f, const SedimentExchange& x, OneBased<double> N);
void landflow_sed_exp();

// The implicit step (MOD_SOLVER 2). Transport of every class k as an equation of the kit
// with code k + 3 (upwind links of VELF, the boundary rows' inflow from
// case_data.sediment_inflow, the time term VOL / DT from sed_load_old, CGS), at most two
// sweeps over the classes: after each the mean of their residuals goes to _RESsed.dat; below
// 0.001 the transport has converged, above 1e10 it has diverged (diverged_stop, "Sediment
// Implicit Solution Diverged at ITIME="), after the second " Maximum NITER_SED reached:
// itime niter_sed ResMax =" goes to the run log. Then every class's exchange at the
// end-of-step depth WD and its relaxation. Work: the kit's slices; C, w, SU, SP in SCR1 ..
// SCR4 for the exchange.
void solve_sed_imp_tload(const MeshView& m, const BoundaryTable& bt, const LandSediment& f);
void solve_sed_imp_tload();

}  // namespace sol
