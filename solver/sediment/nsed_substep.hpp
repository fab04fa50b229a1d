// One sub-step of the sediment step of a mobile bed: the capacity of every cell and class,
// the exchange with the bed (non-equilibrium: erosion and deposition velocities, the
// transported load of each class and its relaxation; or the equilibrium model), the limit of
// the exchange, the load update, the active layer and the layer stack, erodible rock, the
// new bed and depth, and the sub-step's lines in <case>_ERO.dat and the monitor-point files;
// the sub-step's terms of the sediment budget (what the transport passed, a capacity inlet's
// supply, the bed's gain, the water the bed change displaced) go to sed_budget.
// The module data are those of the sediment module (`sed`), the run data and the work pools.
#pragma once
#include <span>
#include <string>

#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The factor on the critical condition of a bed sloping by (Sx, Sy) under the velocity
// (U, V): with a the slope along the flow and b across it, s2 = min(a^2 + b^2, 0.333) and
// X = sqrt(a^2 / (1 + a^2)) / 0.7 + 0.587 / sqrt(1 + s2), the factor is
// (sqrt(X^2 + 0.413 1.587 (1 - s2 / 0.49) / (1 + s2)) - X) / 0.413; 1 on a flat bed.
double critical_slope_factor(double U, double V, double Sx, double Sy);

// What the limiter of the exchange counted.
struct LimiterCounts {
  int N_Ero = 0, N_Dep = 0;  // cells scaled back for erosion, for deposition
  int N_wet = 0;             // wet cells
};

// Which bound of the exchange scaled a cell's exchange back.
struct CellLimit {
  bool erosion = false, deposit = false;
};

// The exchange E of wet cell i's classes [m of solids, + erosion] as the bed lets it be, in
// place: a fixed bed (nlay -1) exchanges nothing; a cell without subsurface layers deposits at
// most 0.01 m and no class erodes more than thik_al P_bed_old of it; a layered cell erodes at
// most 0.1 and deposits at most 0.2 of its active layer's solids, L / sum(P / packing).
CellLimit limit_cell_exchange(int i, std::span<double> E);

// Limits bed_exchange of the sub-step in every wet cell (limit_cell_exchange) and sets dz_bed
// to its sum before the limit; dry cells exchange nothing (their dz_bed stays). With `WD`
// (the water depths [m]) the load has already taken the exchange, as the equilibrium model's
// has: it gives back what the limit kept in the bed (its concentration follows), so that the
// load holds only what the bed gave. Where that leaves a class of the load below 0 (the cell's
// outflow took more than it held; equilibrium_within_bed lowers such loads first), the load
// keeps the deficit for the next sub-step's exchange to take from the bed, and the
// concentration shows 0.
LimiterCounts limit_exchange(OneBased<const int> wet, OneBased<const double> WD = {});

// The equilibrium model's load where the bed cannot give what it asks: a wet cell whose load,
// once the limit of the exchange gave back what it keeps in the bed, would fall below 0 (its
// faces passed on more than it held, got and was given) takes what it holds instead: its load
// at the start, what the limited bed gives and what its faces bring, less what they pass on
// at that load, (X_old + E + dt in / VOL) / (1 + dt out / VOL); its exchange follows. The
// cells downstream then get less and may need the same: sweeps over the cells until none is
// lowered (at most 100). Returns the sweeps made.
int equilibrium_within_bed(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, double dt);

// The count of scaled cells above which the sub-step warns: max(20, int(0.005 N_wet)) (the
// product in single precision).
int limiter_threshold(int N_wet);

// "Too much Ero/Dep Depth: TIME(hr) N_Ero_Cell N_Dep_Cell:" with T/3600 (1PE12.3) and the
// two counts (2I6).
std::string limiter_warning(double T, int N_Ero, int N_Dep);

// The active layer of a cell without subsurface layers (nlay 1) thinner than 0.05 m over
// rock takes the composition of its load in proportion to its thinness r = thik_al / 0.05:
// P = r P + (1 - r) load / sum(load), the sum kept in load_sum; without load it keeps its own.
void thin_cover_over_rock(OneBased<double> load_sum);

// The rates [mm/s] of a sub-step of dt [s] from dz_bed: the cells with dz_bed >= 0 form the
// erosion group, the others the deposition group; a group's average is 1000 sum|dz| / (max(n,
// 1) dt), its largest 1000 max|dz| / dt.
struct SubstepRates {
  double avg_ero = 0, avg_dep = 0, max_ero = 0, max_dep = 0;
};
SubstepRates substep_rates(double dt);

// The failure-based bank model's share of a sub-step (bank modes 3 and 4), after the load
// update: the flow summed at its toes and, when its bank time has come, the renewed bank step
// (checked against the interval in mode 3, the sub-step in mode 4), the bank step and the flow
// sums cleared; mode 3 raises the moving-mesh flag at a bank step and lowers it at the first
// pass `pass` of a call without one. Then, at every sub-step, the bank cells of banks that are
// not flat lose their exchange and the wet bank cells' exchange joins their load
// (non-equilibrium model). At a bank step mode 3 then moves its bank lines and relaxes and
// remaps the mesh (XO, YO keep the positions before the move), mode 4 lets toes and tops step
// along the fixed mesh, and what either takes from the ground goes as deposition into the bed
// exchange that the sub-step's bed update lays. True when a bank step was made.
bool nsed_bstem_share(const MeshView& m, int pass);

// Pass `pass` (from 1) of the sub-steps of a call whose interval ends at T [s]: sed_time and
// sed_step_count have been advanced, dt_sed_step is the sub-step. Stops "Consolidation not
// ready! Stopped in nsed_solver" (1) with mod_consolidation 1 before anything moves. The
// sediment inlets load their faces before the transport; under a turbidity current each
// class's concentration is solved by the turbidity current's own solver. The linear-retreat
// banks (MOD_BANK_ERO 2) take their toe rates after the limit of the exchange and move after
// the load update; the failure-based banks (3, 4) sum the flow at their toes before the load
// update; after it the user banks (1) deposit their supply, the cell-based banks (5, 6) gather
// the toe's flow, make their bank step when it is due and release its solids, and the
// addition zones drop their deposit; the toe and top of mode 5 move after the bed. A cell
// that dries lays its load on its bed (over a fixed bed it keeps it), under either model;
// what the bound of the transport solve removes from a wet cell's load its bed takes, what it
// adds its bed gives; the equilibrium loads stay within what the limited bed gives
// (equilibrium_within_bed). A cell whose bed rose above its film is dry for the sub-steps
// left in the call.
void nsed_substep(const MeshView& m, const BoundaryTable& bt, double T, int pass);

}  // namespace sol
