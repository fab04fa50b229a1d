// Viscosity of the full 2-D solver: the cell viscosity VIS = ANU + nu_t that every diffusion
// term reads, with the eddy viscosity nu_t of the turbulence model MOD_TURB, and the wall
// function that gives each wet WALL face its friction coefficient from the log law.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The cell fields the eddy viscosity reads.
struct TurbulenceCells {
  OneBased<const int> cell_type;    // > 0 wet
  OneBased<const double> TK, ED;    // k [m2/s2] and epsilon [m2/s3]; read only by MOD_TURB 3, 4
  OneBased<const double> N_MANN;    // Manning n
  OneBased<const double> U, V, WD;  // velocity [m/s] and depth [m]
  OneBased<const double> VIST_WAVES = {};  // the breaking waves' eddy viscosity [m2/s], empty without
};

// VISL = ANU; VIST the eddy viscosity [m2/s] of MOD_TURB: <= 0 none (VIS = ANU, nothing
// more), 1 ANUT, 2 the parabolic A_TURB n sqrt(g (U^2 + V^2)) h^0.83333, 3 and 4
// CMU k^2 / epsilon; each with the breaking waves' VIST_WAVES added where given; clipped to
// 1e-10 .. 1 in wet cells at least WD_MIN deep (with a warning line in the run summary at
// IPRT >= 1), 1e-10 elsewhere. Mode 3 stops there; mode 2 blends VIST with the previous eddy
// viscosity VIS - VISL by RLX_VAR(NVVIS) (not in the first iteration of a cold start) and
// sets VIS = VISL + VIST.
void prop_viscosity2(int mode, const TurbulenceCells& cells, OneBased<double> VISL, OneBased<double> VIST,
                     OneBased<double> VIS);

// Every live WALL row whose cell is wet (cell_type > 0): GBND(2) = the speed of the cell
// along the wall relative to the wall velocity RBND(NVU, NVV), at least 1e-20 [m/s];
// GBND(3) = the friction coefficient C_f, laminar nu / (|u_t| d) below a wall Reynolds number
// of 22 or without a turbulence model, else from the log law |u_t| / u* = ln(E y+) / kappa
// with the roughness height GBND(4), d = GBND(1) the distance of the cell centre.
void wall_shear_bc(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const double> U,
                   OneBased<const double> V);

}  // namespace sol
