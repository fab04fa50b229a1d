// The initial state of a cold start: the flow fields from the initial-condition zones, an
// initial water-surface or depth file and the boundary conditions, then depths and the
// wet/dry state; the initial volumes of the mass balance; rain and infiltration cleared; the
// initial temperature field.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// ITIME = 0, TIME = TSTART, DTNEW = DT and the fields of the pools: in the full 2-D solver the
// zone values, the file of |init_method| 4 (a ".2DM" name read as a 2DM file, any other as a
// nodal dataset), uti_init_wse and prop_wse_wd; in the overland solvers the zone depths. Writes
// " ==> Total water volume (m3) at t=tstart:" with the channel and overland volumes to the run
// summary and keeps them as the initial volumes.
void init_set(const MeshView& m, const BoundaryTable& bt);

// The water of the current state as the start of the run's mass balance: vol_total and
// vol_chan, kept as vol_init and vol_chan_init, and the line " ==> Total water volume (m3) at
// t=tstart:" with both in the run summary. A run that starts from another run's restart file
// (init_method 3) counts the water that file gives it, not the water that run started with.
void initial_volumes();

// Water surface from the boundary conditions, with d = 1.1 WD_MIN: the bed as a floor (every
// cell at its bed for the dry start, init_method 1); the cells of fixed-level faces (FIX-H,
// EXIT-H, EXIT-AD) at d above their bed (or at the face level when USER(7) = 0; the highest
// of the cell's faces) for the dry start, and for AUTO (init_method 2) at the face level with every lower cell filled to it
// (a cell filled before lowered to a later, lower level, never below its bed); the cells of
// inlet faces (INLET-SC, INLET-V) at least d deep.
void uti_init_wse(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_press, OneBased<double> WSE);

// The initial temperature of a cold start: every cell takes TEM of the initial temperature
// point nearest its centre (CELL_X, CELL_Y; the first of equally near points), or without
// points the temperature of initial-condition zone 1; both bed layers take the cell's TT.
void init_tem(OneBased<const double> CELL_X, OneBased<const double> CELL_Y, OneBased<double> TT);

}  // namespace sol
