// The banks of the failure-based bank model (bank modes 3 and 4) before their bank step: the
// reader of Bank_Data.in with its toe/top listing, the set-up that ties the banks to the mesh,
// the generator of a new Bank_Data.in from the bank segments, the flow summed at every
// profile toe in each sediment sub-step, and the bank step length by inflow volume. The data
// are those of core/bank_profile_data.hpp and core/bank_data.hpp, the vertex lists
// `bank_lists`.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr int unit_bank_data = 11;   // Bank_Data.in
inline constexpr int unit_bank_toetop = 45;  // the toe/top listings

// Reads Bank_Data.in (unit 11) into bank_profiles: the banks with their points (mesh units
// divided by GSCALE), the RETREAT profiles with their layers and compositions, the channel
// method and the tension-crack values; writes <case>_Bank_ToeTop_Initial.dat and clears the
// flow sums. With USER(11) = 1 it returns at once. A missing file is a plain stop; every bad
// or misplaced line stops the run naming it, and so does a bank or profile left incomplete.
void read_bank_data();

// The name of a toe/top listing of the case: <case>_Bank_ToeTop_<which>.dat, `which` Initial
// (the banks as Bank_Data.in gives them) or Final (where they stand at the end of the run).
std::string toe_top_listing_name(std::string_view which);

// The toe/top listing: "X Y Coorinates_all_toes&top_nodes_plus_Total_Number_with_Mesh_Units",
// then the toes and then the tops, (6X,1P,2E18.8,I6) with the count; `name` rewritten.
void write_toe_top_listing(const std::string& name, std::span<const double> toe_x, std::span<const double> toe_y,
                           std::span<const double> top_x, std::span<const double> top_y);

// <case>_Bank_ToeTop_Final.dat at the end of a failure-based run: the toe and then the top
// vertex (X, Y in mesh units) of every RETREAT bank's node, in profile order; the vertices
// moved on a moving mesh, the vertices the toe and top have jumped to on a fixed one.
void bank_toe_top_final(OneBased<const double> X, OneBased<const double> Y);

// The set-up on the mesh of the failure-based model: the vertex lists, the boundary and
// path flags VERT_BANK, every bank node's path from toe to top with the vertices beyond
// both ends, CELL_BANK, the deposition zone of each piece of the toe line; with USER(11) = 1
// the generator (which stops the run); else every bank matched to its node (warnings for
// points more than 1 mm off) and every node given the two banks it lies between. Stops on
// every inconsistency.
void bstem_init(const MeshView& m, const BoundaryTable& bt);

// Writes a new Bank_Data.in from the bank nodes of the set-up and the answers read from
// the keyboard, then stops the run ("==> Bank_Data.in has been successfully created").
[[noreturn]] void bank_data_generator(const MeshView& m);

// The profile positions (1 .. m, from the first toe-line vertex) of a segment of m vertices
// at interval I: every I-th from the first, and the last vertex always.
std::vector<int> profile_positions(int m, int I);

// The cell fields the flow sums read.
struct BankToeFlow {
  OneBased<const int> wet;  // > 0 wet
  OneBased<const double> U, V, WSE, PCFU1, N_MANN, SUY;
};

// Adds the flow of a sediment sub-step of dt [s] at every profile toe to its sums: the wet
// cells around the toe vertex that are no bank cells, weighted by the inverse distance of
// their centres; a toe without such a cell adds nothing. Stops for a case with pressure
// zones ("Not ready in nsed_bstem Pressure_Flow").
void bstem_flow_to_profiles(const MeshView& m, const BankToeFlow& f, double dt);

// The flow sums of every profile back to 0 (after a bank step).
void clear_bank_flow_sums();

// The bank step that the first inlet's volume `volume` [m3] fills, looked for from t0 in flow
// steps of DT up to t_end: Q(t) at each step's end; a step with Q <= Q_MIN_SKIP is skipped
// (its time passes, nothing counts). `found` false when the volume is not reached by t_end.
struct BankVolumeStep {
  double bank_dt = 0.0;    // [s] flow time of the counted steps
  double next_time = 0.0;  // [s] time at which the volume is reached
  bool found = false;
};
BankVolumeStep bank_step_by_volume(double t0, double DT, double volume, double Q_MIN_SKIP, double t_end,
                                   const std::function<double(double)>& Q);

// A bank time that never comes: the bank step of a run whose inflow never fills its volume.
inline constexpr double never_bank_time = 1.0e30;

// Sets bank_dt and bank_next_time by the inflow volume bank_dt_multiple [m3] of the discharge
// Q(t) from t0, in flow steps of DT up to the end of the run (the end time, or the step count
// from the current step); a volume not reached by then gives no further bank step
// (never_bank_time for both) and a warning naming the volume, on the screen and in the run
// summary.
void set_bank_step_by_volume(double& bank_dt, double& bank_next_time, double t0,
                             const std::function<double(double)>& Q);

// Sets bank_dt and bank_next_time by the inflow volume bank_dt_multiple from the sediment
// time t0, with the run's first inlet-discharge function. Stops for a discharge-table time
// step, a case without inlet discharge and a constant first inlet. A volume not reached
// before the end of the run gives no further bank step, with a warning naming the volume.
void nsed_solver_bstem_check(double& bank_dt, double& bank_next_time, double t0);

}  // namespace sol
