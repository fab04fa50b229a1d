// landflow_velocity: the cell velocities of the overland solvers, which compute depths and
// face discharges only: Manning's speed h^(2/3) |S|^(1/2) / n down the water-surface slope S,
// the Green-Gauss gradient of the face water surfaces (means of the vertex water surfaces,
// the interpolated depth plus the vertex bed). And the total suspended concentration of a
// watershed erosion run, whose sediment is held as a volume per bed area.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What landflow_velocity reads, writes and works in.
struct LandflowFields {
  OneBased<const int> cell_type;  // above 0 active
  OneBased<const double> WD;      // depth [m]
  OneBased<const double> N_MANN;  // Manning's n
  OneBased<double> U, V;          // cell velocity [m/s]
  OneBased<double> SFX, SFY;      // cell water-surface slope
  OneBased<double> ETAV;          // work per vertex: water surface [m]
  OneBased<double> WSUM;          // work per vertex: interpolation weights
  OneBased<double> ETAF;          // work per face: water surface [m]
};

// The depth brought to the vertices (wet cells weighted, boundary depths imposed: mode 2,
// code NVWD) plus the vertex bed; the face water surface the mean of its two vertices; SFX,
// SFY their Green-Gauss gradient. U = -SFX w, V = -SFY w with w = h^(2/3) / ((|S|^(1/2) +
// 1e-10) n) in every active cell at least WD_MIN deep, 0 in the others.
void landflow_velocity(const MeshView& m, const BoundaryTable& bt, const LandflowFields& f);

// conc_tot = min(sum over the classes of sed_conc / max(depth, 1e-10), 0.5) in every cell.
void landflow_concentration(Table2<const double> sed_conc, OneBased<const double> depth, std::span<double> conc_tot);

// On the fields of the pools (work in SCR1, SCR2, SCR3), with the total concentration of a
// watershed erosion run (MOD_EROSION 20) from `depth`.
void landflow_velocity(OneBased<const double> depth);

}  // namespace sol
