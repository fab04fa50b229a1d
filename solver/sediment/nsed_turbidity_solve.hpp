// nsed_turbidity_SOLVE: one size class's volumetric concentration C under a turbidity
// current over a sediment sub-step, in advective form:
//   E V (C - C_old) / dt = sum over faces of a (C_nb - C) + diffusion + boundary inflow
//                          - S_MASS V C
// with a the upwind link of the face discharge CONV (plus diffusion when 0.01 < |SIGS| < 10),
// the entrained water S_MASS diluting the current, and the storage E the old depth WDO, damped
// by TC_DAMP within TC_THICKNESS of the front (a wet cell beside one that is not). Solved in
// delta form by the sediment kit; a wet cell that leaves [0, 0.25] takes min(C_old, 0.25).
// No exchange with the bed.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/sediment/nsed_kit.hpp"

namespace sol {

struct TurbidityConc {
  Table2<double> conc;               // (NCELL, sed_nfract) C; column k solved in place
  Table2<const double> conc_old;     // (NCELL, sed_nfract) C at the start of the sub-step
  Table2<const double> susp_frac;    // (NCELL, sed_nfract) suspended share
  Table2<const double> sed_bc;       // (sed_nfract, NBDF) inflow through each boundary row [m3/s]
  OneBased<double> res;              // (sed_nfract) residual of each class's equation
  OneBased<const double> WDO;        // depth of the previous time level [m]
  OneBased<const double> VIS;        // eddy viscosity [m2/s]
  OneBased<const double> WD;         // depth [m] (vertex values of the cross diffusion)
  OneBased<const double> CONV;       // face discharge [m3/s], from the face's first cell
  OneBased<const double> S_MASS;     // water entrainment [m/s]
  OneBased<const int> cell_wet;      // >= 1 wet
  OneBased<const int> dryf;          // face wet/dry marks
  double dt = 0;                     // sub-step [s]
};

// Advances class k: conc(:, k) and res(k) written (1e-20 when the solve needs no pass), the
// equation and scratch arrays of `eq` overwritten. The solver line at IPRT >= 1, the
// correction and C at IPRT >= 5.
void nsed_turbidity_SOLVE(int k, const MeshView& m, const BoundaryTable& bt, const TurbidityConc& s,
                          const SedEquation& eq, int ITIME, int IPRT);

}  // namespace sol
