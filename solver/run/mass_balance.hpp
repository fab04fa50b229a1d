// Volumes and mass balance after each pass: the water stored on the cells, the discharge and
// cumulative volume through every boundary (bd_budget), the step's inflow, outflow and
// imbalance, the cumulative relative mass error, and the progress line of <case>_INF.dat.
// Volumes in m3, discharges in m3/s, positive out of the domain.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the boundary discharges are formed from: the face flux CONV of the step, which the
// full 2-D solver and the overland solvers alike leave (the discharge the depths took).
struct BoundaryFlow {
  OneBased<const double> CONV;     // face flux [m3/s], from the face's first cell to its second
  OneBased<const double> VELF;     // face normal velocity [m/s]
  OneBased<const double> WD, WDO;  // depth of the current and the previous level [m]
};
BoundaryFlow boundary_flow();  // the slices of the pools

// Discharge through boundary row b out of its inner cell: LOUT CONV; in the overland solvers
// a row of a type they do not run (other than FIX-H, INLET-SC, EXIT-EX, SYMM, WALL,
// INLET-Q) stops the run.
double boundary_face_discharge(int b, const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow);

// What the cells' sources are formed from: the source S_MASS [m/s] of every cell (the
// turbidity current's entrainment, the mass-source zones and the rain), which the full 2-D
// solver's continuity adds to each cell that takes part in the flow (cell_type not 0).
struct CellSources {
  OneBased<const int> cell_type;
  OneBased<const double> S_MASS;           // empty in a run without sources
  OneBased<const double> VOL;              // cell area [m2]
  OneBased<const double> CELL_RAIN_INT;    // rain intensity [m/s], empty in a run without rain
  OneBased<const double> CELL_INFIL_RATE;  // infiltration rate of the step [m/s], empty without infiltration
};
CellSources cell_sources();  // the slices of the pools

// The water the cells' sources give the domain (in) and take from it (out) [m3/s], cell by
// cell, as the step's continuity took it: S_MASS VOL over the cells of cell_type not 0 in the
// full 2-D solver, none in the overland solvers. The rain is left out where it is part of
// S_MASS: the rain volume counts it, and `rain` holds it, CELL_RAIN_INT VOL over the cells
// (MOD_RAIN > 0; in the full 2-D solver unless a turbidity current's entrainment has taken
// its place); `infiltration` the soils' share of the step, CELL_INFIL_RATE VOL (MOD_INFIL > 0).
struct SourceRates {
  double in = 0.0, out = 0.0;
  double rain = 0.0, infiltration = 0.0;
};
SourceRates source_rates(const CellSources& s);

// vol_total and vol_chan of the current state, the values before kept in the _prev pair: the
// overland water of the cells that take part in the flow, and with a channel network the
// water its channel cells hold at their depth CELL_CHAN_DEPTH, as the channel solver
// measures it (channel_volume).
void total_volume_chan(OneBased<const int> cell_type, OneBased<const double> WD, OneBased<const double> VOL,
                       OneBased<const double> CELL_CHAN_DEPTH);

// Discharge Q of every boundary id 1..Nbound from its rows (other ids add nothing), and its
// cumulative volume VOL += Q DT; the water that crossed those faces in and out, face by face,
// and the water of the sources, added to ITAPE_real(tape_in_volume) and
// ITAPE_real(tape_out_volume); the sources' net water to ITAPE_real(tape_source_volume).
void uti_total_volume(const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow, const SourceRates& sources);

// The cumulative mass error of the run |V0 + R - I - Vnet + Vbed - V| [m3], Vnet counting the
// sources' water as inflow and, in a watershed run, the water that left through its
// channels' outlet less what its channel network's outer ends brought in, Vbed the water a
// mobile bed's change let into the wet cells' depths, and the water it is measured against,
// V0 + R + the water that entered through the boundaries, the sources and the network's ends
// [m3].
struct MassError {
  double error = 0.0, reference = 0.0;
  double balance = 0.0;  // the error with its sign: above 0 the run made water, below 0 it lost some [m3]
};
MassError run_mass_error(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                         OneBased<const double> CELL_INFIL_DEP);

struct StepFlux {
  double net = 0.0;        // net outflow of the live rows of wet cells, the sources, the rain and the soils [m3/s]
  double inflow = 0.0;     // [m3/s]
  double outflow = 0.0;    // [m3/s]
  double imbalance = 0.0;  // storage change rate plus net outflow [m3/s]
};
// The step's boundary flows over the live rows whose inner cell is wet, the sources' water,
// the rain and the infiltration, and in a watershed run the water its channels' outlet let
// out and its channel network's outer ends brought in over the step (the outlet record's
// step_out and step_in over DT); q_scale = the larger of inflow and outflow, 1 when both are
// below 1e-5 m3/s.
StepFlux boundary_flux_sum(const MeshView& m, const BoundaryTable& bt, const BoundaryFlow& flow,
                           OneBased<const int> cell_type, const SourceRates& sources);

// mass_err = |initial storage + rain - infiltration - net boundary outflow + the water a mobile
// bed's change displaced - storage| /
// max(inflow + rain + storage, 1e-20), from the cumulative boundary volumes, the sources'
// net water (inflow when it gave, outflow when it took), the water that left through the
// outlet of an overland run's channels (vol_out) and that its channel network's outer ends
// brought in (ITAPE_real(tape_network_in_volume), inflow), and the rain and infiltration
// depths of the cells (empty views when the run has none; the rain of a full 2-D run is the
// sum it keeps in ITAPE_real(tape_rain_volume)).
void mass_budget_terms(OneBased<const double> VOL, OneBased<const double> CELL_TOTRAIN_DEP,
                       OneBased<const double> CELL_INFIL_DEP);

// The progress line of <case>_INF.dat: ITIME (I10), TIME in hours, TIME_Actual in hours when
// steps may be skipped (Q_MIN_SKIP > 0), net outflow / q_scale, |imbalance| / q_scale,
// mass_err (each 1PE16.4) and the number of wet cells (I12).
void write_progress_line(const StepFlux& flux, OneBased<const int> cell_type);

// A hot start's run log (series_continued), once the restart file has set ITIME and TIME:
// <case>_INF.dat keeps its header and the progress lines up to the restart file's step (by
// their time, then their step), and gets its header again when it held none.
void continue_progress_lines();

}  // namespace sol
