// The implicit diffusive-wave step of the overland solver (MOD_SOLVER 2). The unknown is the
// depth h of every cell; its water balance over the step,
//   h - h* + DT/VOL sum_s LOUT(s) Q_s(h) = 0,   h* = WDO + DT CELL_RAIN_INT,
// with the face discharges Q_f of the explicit step's laws (overland_faces.hpp), is
// linearised around the current iterate (Newton, or Picard with USER(15) != 0) and solved
// for a correction of h with the equation kit (gen_lineq, gen_fcorr), until the normalised
// residual (resid_overland) is below EPS, at least two and at most NITER iterations. The
// residual of every iteration goes to <case>_RES.dat. Depths in m, discharges in m3/s
// positive from a face's first cell to its second.
#pragma once
#include <span>

#include "solver/core/boundary_table.hpp"
#include "solver/flow/linear/linear_solvers.hpp"
#include "solver/mesh/mesh_view.hpp"
#include "solver/results/output_residual.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "solver/watershed/rain.hpp"

namespace sol {

// What the step reads and writes: the fields of the explicit step (its K, ETAV; PC holds the
// cross factor X of every face, then P_f + C_f) and the kit's arrays, lent for the step.
struct ImplicitStep {
  OverlandStep flow;
  OneBased<const double> WDO;  // depth at the end of the previous step [m]
  OneBased<double> ACOEF;      // per slot: link coefficient
  OneBased<double> AP;         // per cell: diagonal
  OneBased<double> fp;         // per cell: the solved depth correction [m]
  OneBased<double> SUX;        // per cell: the mass residual h* - h - DT sum q / VOL [m]
  OneBased<double> SUY;        // per cell: h*, the start-of-step depth with the step's rain [m]
  OneBased<double> infil_rate;  // per cell (MOD_INFIL 1): over the step, the rate f the soil can
                                // take, 0 where it takes none; at its end, the rate it took [m/s]
  OneBased<double> infil_dep;   // per cell (MOD_INFIL 1): the depth infiltrated since the start [m]
  OneBased<const int> cell_soil;    // per cell (MOD_INFIL 1): its soil type
  std::span<const SoilType> soils;  // (MOD_INFIL 1) the soil types
  const RainPieces* pieces = nullptr;  // the step's rain in pieces, when kept (rain_pieces)
  OneBased<const double> CELL_CHAN_DEPTH;  // per cell (channel model 1): the channel's depth [m]
  OneBased<double> Q;          // work per face: Q_f [m3/s]
  OneBased<double> D;          // work per face: K_f L RDISP, 0 on a face that carries nothing [m2/s]
  OneBased<double> DILU;       // work per cell: the preconditioner's diagonal
  OneBased<double> backup;     // work per cell: a copy of the right-hand side
  CgsVectors work;             // the linear solver's vectors
};

// The fields and work slices of the pools: K in SCR1 (the right-hand side's copy once the
// coefficients stand), H_v in SCR3, X then P + C in SCR2, Q in SCR4, D in SCR7, the
// preconditioner's diagonal in SP; SUX_overland and SUY_overland. The linear solver works in
// SCR2 .. SCR7.
ImplicitStep implicit_step_fields();

// SUY = h* of every cell: WDO, plus DT CELL_RAIN_INT when MOD_RAIN >= 1; with MOD_INFIL 1 the
// rate f the soil of every cell can take over the step into infil_rate (infiltration_capacity,
// 0 where the cell takes none).
void start_depth(const MeshView& m, const ImplicitStep& s);

// What the soil of a cell takes over the step [m], and whether that is all the cell receives.
struct SoilTake {
  double taken = 0.0;
  bool all = false;
};

// The soil's share of cell c over the step, the cell receiving `inflow` [m] evenly over it
// besides its rain: none without infiltration (MOD_INFIL not 1, infil_rate 0). Without the
// step's rain in pieces (pieces null), all the cell receives (h* and the inflow) or DT f,
// whichever is less. With pieces, piece by piece: the water received so far (WDO, the pieces'
// rain, the inflow's share of the piece) less what the soil took, at most what the soil takes
// over the piece from the depth F it has taken by the piece's start (green_ampt_rate over the
// piece's length, ponded); a soil with no water standing at a piece's start takes all that
// comes in until its rate K (1 + psi dtheta / F) falls to the supply's r, at
// F_p = K psi dtheta / (r - K), and then that of a soil ponded from F_p. So a soil that takes
// all of a light piece and not all of a heavy one lets the heavy one's excess run off, as
// short steps do. Never more than h* and the inflow.
SoilTake soil_take(const ImplicitStep& s, int c, double inflow);

// The cross factor X = K DCRS (H_v2 - H_v1) of every face into PC when IGFORM != 0 (else 0),
// printed under "CrsDif in overland_crs" when IPRT >= 3.
void overland_crs(const MeshView& m, const ImplicitStep& s);

// Every face: D = K L RDISP, P + C = (P + X) h_f^(2/3) into PC and Q_f into Q by the interior
// law with the upwind depth h_f, all 0 on a face that carries nothing between its cells
// (overland_interior_face: boundary faces, faces next to a blocked cell or between two
// channel cells). Then ACOEF(s) = D DT / VOL(c) of every slot of every cell and AP = 0
// ("Acoef in links" when IPRT > 2).
void links(const MeshView& m, const ImplicitStep& s);

// The boundary rows that are live and not of a channel cell, by the law of their type
// (overland_boundary_face, no cross part); a given level (type 1) adds a_s h_b^(5/3) to the
// cell's diagonal, a_s = K L RDISP DT / VOL (the level is held in the correction). Then the
// channel-land interface faces by the law of USER(27) (channel_interface_face); the
// diffusive law adds DT 2 RDISP K L / VOL h^(5/3) to the land cell's diagonal (the channel
// level is held). Every such slot, and both slots of an interface face, get ACOEF 0. Last,
// VELF = -(P + C) of every face. A boundary type outside 1 to 4 stops the run
// ("Stopped in overland_bc", the type), and so does a USER(27) outside 0, 2, 3
// ("Stopped in overlnad_bc USER27").
void overland_bc(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s);

// The linearised balance of every cell that takes part in the flow (a blocked cell gets an
// identity row): for each slot s with neighbour n, outflow q = LOUT Q_f and a_s = ACOEF(s),
// the face depth O = h(n) when n is dry (h(n) < WD_MIN) and above the cell, else
// a h + b h(n) for q >= 0 and b h + a h(n) for q < 0 (a, b the upwind weights of DAMP_OV).
// Newton (USER(15) 0), with g = -5/3 q / (D O) (D = a_s VOL / DT; this is
// 5/3 (H(n) - H(c)) O^(2/3) where the face has no cross part), 0 when O is 0:
// ACOEF(s) = a_s (O^(5/3) + d_n) and
// the diagonal gains a_s (O^(5/3) - d_c), where (d_n, d_c) = (g, 0) for the dry neighbour
// above, (b g, a g) for q >= 0, (a g, b g) for q < 0. The dry neighbour above gives O only
// when the water comes from it (q < 0): where a face's cross part sends the cell's water up
// to it, q was taken with the cell's depth, and g over the neighbour's depth of 1e-50 m would
// be of 1e50. Picard: ACOEF(s) = a_s O^(5/3), the diagonal gains the same.
// SUX = h* - h - DT sum q / VOL - I (boundary and interface faces included; I the soil's
// share, soil_take with the inflows), AP += 1 + the diagonal sum. The inflows' links and
// their parts of the diagonal are multiplied by 1 - by_inflow: a cell whose soil takes all it
// receives has the row h + DT/VOL sum of its outflows = 0, its inflows no link.
void overland_rhs(const MeshView& m, const ImplicitStep& s);

// AP *= 1 + URF_VAR(NVH); a row whose AP is not above 0 becomes an identity row (no links,
// SUX 0, AP 1), so that its cell keeps its depth in this iteration.
void diagonal_safeguard(const MeshView& m, const ImplicitStep& s);

// One iteration: face_vis, overland_crs, links, overland_bc, overland_rhs, resid_overland
// into ressum(NVH), diagonal_safeguard, gen_lineq of code NVH (a solve that made no iteration
// sets ressum(NVH) to 1e-20 in single precision), gen_fcorr (depth at least 0). A channel
// cell takes its correction whole, below 0 as well: what its land neighbours drew from the
// channel comes out of the channel in the channel step.
void overland_flow_imp(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s);

// The end of a step that made an iteration: the face discharges Q_f at the depths the
// iterations reached (face_vis, overland_crs, links, overland_bc), and every cell's depth
// from them, h = h* - DT/VOL sum LOUT Q - I, so that the step keeps its water whether or not
// the iterations converged (a converged step hardly moves); I is the soil's share of the
// water the cell receives (soil_take), which CELL_INFIL_DEP gains and infil_rate holds over
// DT. A land cell whose faces would take out more than it held at the start with its rain
// and what comes in, less what its soil takes, lets each outflow through at the share of it
// its water allows (the shares, with what comes in at the others' shares, settled in up to
// 20 passes; a cell still short then takes the share its own water allows), so that no
// depth falls below 0; a channel cell keeps what its land neighbours drew from the channel
// (below 0), and with channel model 1 they draw at most what its channel held at the step's
// start and the water on the cell, at the share of their draws that water allows. VELF =
// -(P + C) and CONV = Q_f at those shares. Work in fp (the raw outflows), SP (the shares),
// D (per face) and SUX_overland (the channels' water).
void close_step(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s);

// What every iteration of the step runs besides the loop: the run takes
// overland_flow_imp and the flow's residual history; a test passes its own.
struct ImplicitIteration {
  void (*iteration)(const MeshView&, const BoundaryTable&, const ImplicitStep&) = overland_flow_imp;
  void (*residual_history)() = [] { output_residual(residual_flow, 0.0, 0); };
};

// One step: set_chann2 mode 2 with a channel network, start_depth, ressum(NVH) = 1e20, then
// for ITER = 1 .. NITER with r = ressum(NVH) the residual the iteration before left: from the
// third iteration on leave when r < EPS (or r < 1e-60), in the first two only when r < 1e-60;
// r above 1.1e20, or not a number, ends the run through diverged_stop; bc_mdot2 with inlet
// faces, the iteration, the residual history. Reaching NITER without convergence is silent.
// After an iteration, close_step, which books the soils' shares; a step of no iteration
// (NITER 0) runs infiltration_rate on the depths it keeps (MOD_INFIL 1). When IPRT >= 3,
// "WD in solve_landflow_imp" and "CELL_INFIL_DEP in solve_landflow_imp".
void solve_landflow_imp(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s,
                        const ImplicitIteration& steps = {});

// On the fields of the pools.
void solve_landflow_imp();

}  // namespace sol
