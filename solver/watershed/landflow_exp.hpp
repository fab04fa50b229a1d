// The explicit diffusive-wave (zero-inertia) step of the overland solver (MOD_SOLVER 1): face
// discharges by Manning's law driven by the water-surface difference across each face,
// Q_f = -(P_f + C_f) h_f with P_f = K_f L RDISP (H2 - H1) h_f^(2/3) and the cross part
// C_f = DCRS K_f (H_v2 - H_v1) h_f^(2/3) of a non-orthogonal face (K_f the face conveyance of
// face_vis, h_f the upwind depth), the boundary faces and the faces between land and channel
// cells by their laws (overland_faces.hpp), then every cell's depth by its net inflow and its
// rain, then the infiltration. Depths and levels in m, discharges in m3/s, positive from a
// face's first cell to its second.
#pragma once
#include <span>
#include <vector>

#include "solver/core/boundary_table.hpp"
#include "solver/core/channel_interface.hpp"
#include "solver/flow/face_vis.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// What the step reads and writes, and its work arrays.
struct OverlandStep {
  OneBased<const int> cell_type;        // 0 blocked, 1 land, 2 channel
  OneBased<double> WD;                  // depth [m] (the slot of the water surface)
  OneBased<const double> CELL_RAIN_INT;  // rain of the step [m/s]; read when MOD_RAIN >= 1
  OneBased<double> VELF;                // per face: Q_f during the step, Q_f / h_f after it [m2/s]
  OneBased<double> CONV;                // per face: the Q_f the depths took [m3/s] (the mass balance's); may be empty
  ConveyanceFields conveyance;          // what face_vis reads and overwrites
  OneBased<double> K;                   // work per face: conveyance factor K_f
  OneBased<double> ETAV;                // work per vertex: water surface H_v [m]
  OneBased<double> PC;                  // work per face: P_f + C_f
  OneBased<double> NETQ;                // work per cell: net inflow N_c [m3/s]
  std::span<const ChannelLandFace> channel_faces;  // the channel-land interface faces
};

// The fields and work slices of the pools: K in SCR1, H_v in SCR3, P + C in SCR2 (once
// face_vis is done with it), N_c in SCR7.
OverlandStep overland_step_fields();

// Q_f of every face into VELF (and CONV) and the net inflow N_c = -sum LOUT Q of every cell
// into NETQ; then VELF = -(P_f + C_f). Interior faces: none between two channel cells or next to a
// blocked cell (whose water is not kept), otherwise the upwind face depth
// h_f = a h(c1) + b h(c2) (a = (1 + DAMP_OV)/2, b = (1 - DAMP_OV)/2, swapped when the flow
// runs from c2 to c1). A boundary face carries nothing in this pass; its live row then sets
// it by type (overland_boundary_face; a row of a channel cell, or of a row that is not live,
// leaves it so). The channel-land interface faces then take the discharge of their law
// (channel_interface_face), whatever the interior pass gave them.
void overland_flux_exp(const MeshView& m, const BoundaryTable& bt, const OverlandStep& s);

// What the explicit step keeps of every land cell between its steps, to tell a depth that
// swings from step to step: a cell's depth that answers the growth g of its outflow with its
// depth over a step of DT overshoots where it would settle once DT g / VOL passes 1, rising
// and falling in turn, and the swing grows once DT g / VOL passes 2. A cell past 1 whose
// change turns against the change before, both beyond swing_share of its depth, has turned
// once more; swing_turns such steps in a row stop the run (the run driver's checks). The
// change that turns is the cell's own: the step's change less what the change of its rain
// from the step before made ((r - r_before) DT), so that a depth that follows rain that comes
// and goes from step to step does not count.
struct ExplicitSwings {
  std::vector<double> change;  // per cell (entry_of(c)): its depth change in the last step [m]
  std::vector<double> rain;    // per cell: its rain intensity in the last step [m/s]
  std::vector<int> turns;      // per cell: the steps in a row in which its change turned
  int cell = 0;                // the cell that has turned in the most steps in a row (0: none)
  int steps = 0;               // its steps in a row
  double share = 0.0;          // its last turn: the smaller of the two changes over its depth
};

inline constexpr double swing_share = 0.01;
inline constexpr int swing_turns = 3;

inline ExplicitSwings explicit_swings;

// explicit_swings with no turns, sized to `ncell` cells (the run driver, before the time loop).
void explicit_swings_start(int ncell);

// The largest step [s] at which the explicit step leaves no land cell's depth swinging,
// estimated from the face discharges overland_flux_exp left (Q_f in CONV, P + C in PC, K):
// VOL over the growth g of the cell's outflow with its depth, summed over its faces: an
// interior face's G h_f^(5/3) (G = K L RDISP, h_f the upwind face depth), an interface face's
// of the diffusive law 2 G h^(5/3), and 5/3 q / h on every face through which the cell gives
// water q; the least over the wet land cells, 0 when none drains. On the way it counts the
// turns of every land cell's depth change in `swings` (started when not sized to the mesh),
// with the depth the update will give it.
double explicit_stable_step(const MeshView& m, const OverlandStep& s, ExplicitSwings& swings);

// One step: bc_mdot2 with inlet faces, the channel level at the interface faces
// (set_chann2 mode 2) with a channel network, overland_flux_exp, explicit_stable_step into
// run.overland_step_limit with the turns in explicit_swings (when CONV is held), then every
// cell that takes part in the flow (cell_type >= 1) h += N_c DT / VOL + CELL_RAIN_INT DT; a
// land cell's depth below 0 becomes 0 and is counted, and the count and the last such cell go
// to the run summary (" Negative WD in solve_landflow_exp: ITIME N_cell ICELL_min =") while
// the run goes on; a channel cell keeps a depth below 0, the water its land neighbours drew
// from the channel, which the channel step takes out of the channel; then infiltration_rate
// (MOD_INFIL 1).
void solve_landflow_exp(const MeshView& m, const BoundaryTable& bt, const OverlandStep& s);

// On the fields of the pools.
void solve_landflow_exp();

}  // namespace sol
