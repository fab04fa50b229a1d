// nsed_solve_conc: the suspended load of one size class over one sediment sub-step, as the
// depth-integrated concentration hC [m] of every cell:
//   V (hC - hC_old) / dt + sum over faces of F hC_upwind = diffusion + boundary inflow
// implicit, upwind in the face transport coefficients F = qs_face [m2/s], with turbulent
// diffusion (and its cross-diffusion part) only when 0.01 < |SIGS| < 10, solved by the
// sediment kit's CGS and bounded in wet cells: a value below 0 or above 0.25 WD takes the
// smaller of its start value and 0.25 WD. The bound's change of each cell is handed back
// (bound_change), so that the sub-step books it with the bed. No exchange with the bed here.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/sediment/nsed_kit.hpp"

namespace sol {

// The most of one class a cell's water holds: its load at most this share of the depth (a
// volume concentration of 0.25), in the transport solve and in every load a sub-step leaves.
inline constexpr double max_volume_fraction = 0.25;

// The flow the equation reads.
struct SedFlow {
  OneBased<const double> WD;       // depth [m]
  OneBased<const double> VIS;      // eddy viscosity [m2/s]
  OneBased<const int> cell_wet;    // 1 wet, below 1 dry
  OneBased<const int> dryf;        // wet/dry mark of each face (full 2-D solver)
};

// The sediment arrays the equation reads and writes.
struct SedConc {
  Table2<double> sed_hc;                // (NCELL, sed_nfract) hC [m]; column k solved in place
  Table2<const double> sed_hc_old;      // (NCELL, sed_nfract) hC at the start of the sub-step
  Table2<const double> qs_face;         // (NFACE, sed_nfract) face transport coefficient [m2/s]
  Table2<const double> susp_frac;       // (NCELL, sed_nfract) suspended share
  Table2<const double> sed_bc;          // (sed_nfract, NBDF) inflow through each boundary row [m3/s]
  OneBased<double> sed_conc_res;        // (sed_nfract) residual of each class's equation
  double dt = 0;                        // sub-step [s]
  // the cell areas sed_hc_old stood on [m2]: before the mesh moved, for the first sub-step
  // after a move; empty: the areas of the mesh
  OneBased<const double> VOL_old;
  // (NCELL, sed_nfract) what the bound changed hC by [m]: the bounded value less the solved
  // one, 0 where the bound left the cell alone; empty: not kept
  Table2<double> bound_change;
};

// The links of one class's equation from the face transport coefficients F: upwind alone, or
// with the turbulent diffusion VIS (times the class's suspended `share` when SIGS > 0) over
// |SIGS| and its cross-diffusion part in SU, from the vertex values of phi (cell_to_vertex2
// mode `vertex_mode`), when 0.01 < |SIGS| < 10. AP gets the net outflow.
void nsed_class_links(int vertex_mode, const MeshView& m, const BoundaryTable& bt, const SedFlow& flow,
                      OneBased<const double> share, OneBased<const double> phi, OneBased<const double> F,
                      const SedEquation& eq);

// Advances class k: sed_hc(:, k) and sed_conc_res(k) are written, the equation and scratch
// arrays of `eq` overwritten. ITIME and IPRT go to the diagnostics: the solver line at
// IPRT >= 1, the corrections at 3, SU and AP at 9.
void nsed_solve_conc(int k, const MeshView& m, const BoundaryTable& bt, const SedFlow& flow, const SedConc& s,
                     const SedEquation& eq, int ITIME, int IPRT);

}  // namespace sol
