// The exchange of sediment between the bed and the flow in one sediment sub-step, per cell
// and size class, as a volume of solids per unit bed area [m], positive for erosion.
//   nsed_erosion_deposition: the erosion and deposition velocities Ve and Vd [m/s] of the
//     non-equilibrium model: capacity over an adaptation length that blends a bed-load length
//     (mod_adap_lng) and a suspended-load length, the cohesive class by its own laws; under
//     an entrainment formula (capacity code 21 or 22) entrainment and settling directly, with
//     the capacity they balance at.
//   sed_conc_relax: the exchange of one class by the relaxation of the load hC toward the
//     equilibrium of dX/dt = Ve p - (Vd / h) X over the sub-step.
//   sed_equilibrium_exchange: the equilibrium model: the load is set to capacity, and the
//     exchange is what that change of storage and the upwind face fluxes need.
// The module arrays are those of the sediment module (`sed`), indexed (cell, class) from 1.
#pragma once
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The flow the exchange reads.
struct ExchangeFlow {
  OneBased<const double> h;         // depth [m]
  OneBased<const double> U, V;      // velocity [m/s]
  OneBased<const double> ustar;     // bed shear velocity [m/s] as the capacity step left it
  OneBased<const double> S;         // energy slope
  OneBased<const int> wet;          // >= 1 wet
};

// Ve and Vd of every cell and class. Branch by c = |mod_sed_cap(1)|:
// c <= 20, per wet cell with Ue = max(1e-10, min(|V|, 5 sqrt(g h))) (|V| alone under a
// turbidity current) and q = h Ue, per class of fall velocity w (Stokes' for the cohesive
// class), velocity ratio beta and suspended share r: L_s = q beta / (alpha w) with alpha =
// alphad when C q beta > p q* and alphas otherwise; L_b of mod_adap_lng (0 adapt_length,
// 1 4000 (theta - 0.047) d, 2 7.3 h, 3 van Rijn's saltation length, 4 Seminara's), at least
// 0.001 m; L = (1 - r) L_b + r L_s, at least L_s below 0.0625 mm; Ve = q* / L, Vd = q beta / L.
// The cohesive classes of a cell whose active layer has a cohesive type take that type's
// erosion law E (a case-file function of the shear stress in kg/m2/hr, or the four-parameter
// law) where it is below Ve, with its deposition law and the capacity E q beta / Vd; those of
// a cell without a type get 0.
// c > 20: Garcia-Parker (21) or Wright-Parker (22) entrainment of the active layer's
// grading; sed_capacity = Ve q beta / Vd in every wet cell.
// Dry cells and fixed beds (nlay -1) get Ve = Vd = 0. Stops (framed, before any cell):
// "Wrong mod_adap_lng in nsed_erosion_deposition" (code: the method) for a method outside
// 0..4; "Stopped in nsed_erosion_depostion: Wrong Capacity Equation Chosen" (code c) for a c
// above 20 other than 21 and 22; in the cells, "CS_SS_EM=0 or CS_SS_EM=CS_SS_ES occurred!
// Change your input" (10) for a four-parameter law without a span of shear stress.
void nsed_erosion_deposition(const ExchangeFlow& f);

// bed_exchange(:, k) of class k over dt [s]: 0 in dry cells; otherwise with X = sed_load,
// a = Vd dt / max(h, 1e-10) and f = Ve dt p_k, X' = f / a when a > 25, (f + X) / (1 + a)
// when a < 0.05, else f / a + (X - f / a) e^-a; the exchange is X' - X.
void sed_conc_relax(int k, OneBased<const int> wet, OneBased<const double> h, double dt);

// Class k under the equilibrium model over dt [s]: sed_conc = p_k q*_k / max(|V| h, 1e-10),
// at most max_volume_fraction (0 where h is WD_MIN or less), and sed_load = h sed_conc in
// wet cells (0 in dry ones); face_load(f) = the face value of
// the load times qs_face (an outer face: the inner cell's); bed_exchange = load - sed_load_old
// + dt (sum over the cell's faces of the upwind load times the outflow coefficient) / VOL in
// wet cells, 0 in dry ones. An outflow boundary face carries the cell's own load; an inflow
// boundary face brings clear water, as nothing supplies an inlet load under this model.
void sed_equilibrium_exchange(int k, const MeshView& m, const ExchangeFlow& f, OneBased<double> face_load, double dt);

// The equilibrium model's exchange of class k in wet cell i over dt [s] from the loads the
// cells carry (sed_load): load - sed_load_old + dt (sum over the cell's faces of the upwind
// load times the outflow coefficient) / VOL, inflow through an outer face clear water.
double equilibrium_cell_exchange(int k, int i, const MeshView& m, double dt);

}  // namespace sol
