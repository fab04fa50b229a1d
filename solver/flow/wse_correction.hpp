// The water-surface correction of the full 2-D solver, the second half of an outer iteration.
// After the momentum predictor the face fluxes do not conserve mass; the correction eta' of
// every cell changes the face velocity by COEFP (eta'_1 - eta'_2) and the cell velocity by
// -PCFU2 grad eta'. Its equation, a_P eta'_P = sum ACOEF eta'_nb + SU, has the links of the
// face conductance h_f COEFP AREA and of the upwind depth change, the storage of the time
// step on the diagonal and the mass imbalance as right-hand side [m3/s]. solve_wse_corr
// assembles and solves it (pcoef, linkp, bcp, rhsp, the residual), applies the correction
// (pcorr), limits anomalous velocities, and renews the wet/dry state, the face depths and the
// face fluxes for the next iteration.
#pragma once
#include "solver/core/boundary_table.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The rows of the correction equation.
struct CorrectionRows {
  OneBased<double> ACOEF;  // link of each slot
  OneBased<double> SP;     // implicit source; after rhsp the diagonal a_P
  OneBased<double> SU;     // right-hand side [m3/s]
};

// One outer iteration's correction: the steps above on the pools, with ressum(NVH) left.
void solve_wse_corr();

// COEFP(f) = (PCFU2_1 + (PCFU2_2 - PCFU2_1) WTF) RDISP [1/s], 0 on closed faces (dryf > 0).
void pcoef(const MeshView& m, OneBased<const int> dryf, OneBased<const double> PCFU2, OneBased<double> COEFP);

// SU = SP = 0; ACOEF(s) = HF COEFP AREA of the slot's face; the flux F of the upwind depth
// change into the face work array (CONV, or CONV / max(HF, 1e-10) with USER(5)): only
// outflow counts at the live boundary rows. Then every slot adds its inflow max(0, -LOUT F)
// to its link and the cell's net inflow goes to SP (steady runs: only a net outflow, less the
// largest |F| of the cell, CONV itself unless USER(5)). Given the cell types `wet_only`, the
// rows of the cells that are not wet (type < 1) are left as they are, for a caller that makes
// them identity rows (zero_dry_coef) before any of their entries is read.
void linkp(const MeshView& m, const BoundaryTable& bt, OneBased<const double> COEFP, OneBased<const double> HF,
           OneBased<const double> CONV, OneBased<double> F, const CorrectionRows& rows,
           OneBased<const int> wet_only = {});

// The live boundary rows: the link goes to the diagonal (SP -= a) where the face level is
// given (EXIT-H; EXIT-AD, whose face keeps COEFP only while subcritical), or where the flux
// leaves the cell (EXIT-EX, SYMM, INLET-SC, INLET-V, WALL, which also close COEFP); the link
// is 0 after. Other types stop the run.
void bcp(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, OneBased<double> COEFP,
         const CorrectionRows& rows);

// The storage of an unsteady step, -(water now - water before) / dt in SU and -VOL/dt in SP
// (first or second order, with the slot of pressurised cells; without pressure zones SP is
// first held to at most the storage VOL/dt, so that the diagonal is never below the sum of the
// links), the mass sources S_MASS VOL, then SP = sum ACOEF - SP, the diagonal, and SU -= the
// net outflow of CONV. A row without a diagonal becomes an identity row. Given `wet_only`, the
// diagonal and the net outflow are left out in the rows of the cells that are not wet, as in
// linkp.
void rhsp(const MeshView& m, const WaterStorage& storage, OneBased<const double> S_MASS, OneBased<const double> WSE,
          const PressureZones& zones, OneBased<const double> CONV, const CorrectionRows& rows,
          OneBased<const int> wet_only = {});

// ressum(NVH) = sum |SU| / (max(RES_REF_H, moved) + 1e-20), `moved` the sum of |CONV| over
// the faces [m3/s]; RES_REF_H grows to the largest sum of the first resid_ref_iters
// iterations of the step (of the run when steady; not in a restarted steady run). Returns
// the residual.
double resid_pcorr(OneBased<const double> SU, double moved);

// Whether the mass sources S_MASS of a cell (turbidity current, mass-source zones, rain,
// infiltration) take part in the step.
inline bool mass_sources(OneBased<const double> S_MASS) {
  return !S_MASS.empty() && (run.MOD_TURBIDITY > 0 || run.NMASS > 0 || run.MOD_RAIN > 0 || run.MOD_INFIL > 0);
}

// The most passes of the correction in one outer iteration.
inline constexpr int correction_passes = 8;

// The solved correction HC of a time-accurate step held to what the water can do: no wet cell
// falls below its bed, and a thin one (depth below 10 WD_MIN now or at the start of the step)
// rises no more than its faces can fill it in the step: over each open face the water of
// the neighbour above the face bed at critical flow, h sqrt(g h) AREA, or the inflow the face
// carries when that is more, and the cell's sources. What is cut carries over as imbalance
// to the next outer iteration.
void bound_correction(const MeshView& m, const WaterStorage& storage, OneBased<const double> S_MASS,
                      const FlowFields& flow, OneBased<const double> WSE, OneBased<const double> CONV,
                      OneBased<double> HC);

// The solved correction HC applied: WSE += RLX_VAR(NVH) HC in every cell; VELF += COEFP d_f
// with d_f = HC_1 - HC_2 inside, LOUT HC_P at the given levels of INLET-SC, EXIT-H and a
// subcritical EXIT-AD, 0 at other boundary faces; U, V -= PCFU2 (GX, GY) in wet cells. D is
// face work; the celerity CEL and U, V for EXIT-AD come from `flow`. Returns how many open
// interior faces the correction turned (their face velocity changed sign), whose face depth
// then comes from the other cell.
int pcorr(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const double> HC,
          OneBased<const double> GX, OneBased<const double> GY, OneBased<const double> COEFP,
          OneBased<const double> PCFU2, const FlowFields& flow, OneBased<double> D, OneBased<double> WSE,
          OneBased<double> U, OneBased<double> V, OneBased<double> VELF);

// What limit_outflow did: the cells whose outflow it scaled (a cell once per sweep), and how
// far the level of a wet cell then lies, at most, from the water its fluxes, its sources and
// what it held bring it in the step [m] (0 when not asked for).
struct OutflowLimit {
  int scalings = 0;
  double level_error = 0;
};

// No cell gives more water in the step than it holds and receives: where the outflow of an
// active cell, with the inflow, the sources and the water it held at the start, would leave
// less than none at the end of the step (the continuity of close_water_balance), its outgoing
// CONV and VELF are scaled down to what it can give. Before that, the flux through an open
// EXIT-H face (and a subcritical EXIT-AD face, CEL, U and V from `flow`) is held to what
// leaves its cell at the exit's level; the exits of one cell share one scale, the outflowing
// ones held to the highest of their levels, the inflowing ones to the lowest. The level error
// is measured only with measure_levels.
OutflowLimit limit_outflow(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const WaterStorage& w,
                           OneBased<const double> S_MASS, OneBased<const int> cell_type, OneBased<double> CONV,
                           OneBased<double> VELF, bool measure_levels = true);

// The level the closing of the step would give active cell i with the fluxes CONV now [m]:
// its bed plus the water it held, its sources and its net inflow bring, over its area.
double closing_level(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                     OneBased<const double> CONV, int i);

// The water of every active cell (cell_type not 0) at the end of an unsteady step from its
// continuity with the final fluxes CONV and the sources S_MASS: WD = W / VOL, WSE = CELL_ELEV
// + WD, W = WDO VOLO + DT (S_MASS VOL - net outflow), or the second-order form of rhsp.
void close_water_balance(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                         OneBased<const double> CONV, OneBased<double> WSE, OneBased<double> WD,
                         OneBased<const int> cell_type);

// The same on the pools, then the wet/dry state of the new levels; only in an unsteady run of
// the full 2-D solver without pressure zones.
void close_water_balance();

// ---- velocity limiters ----

// Wet cells at a wet/dry edge whose wet, unmarked neighbours stand lower keep at most half
// of those neighbours' mean velocity, component by component (ISCR marks the edge cells).
void uti_remove_anomaly(const MeshView& m, OneBased<const int> cell_type, OneBased<const int> dryf,
                        OneBased<int> ISCR, OneBased<const double> WSE, OneBased<double> U, OneBased<double> V);

// Shallow wet cells (below a tenth of the mean depth) faster than max(RUSER(10), 50) times the
// mean speed of the other wet cells take their wet neighbours' mean velocity, or a quarter
// of their own when that mean is not slower than a quarter of it.
void limit_velocity_wet(const MeshView& m, OneBased<const int> cell_type, OneBased<const double> WD,
                        OneBased<double> U, OneBased<double> V);

// Wet cells faster than 20 sqrt(g h) are slowed to that speed.
void limit_velocity_froude(OneBased<const int> cell_type, OneBased<const double> WD, OneBased<double> U,
                           OneBased<double> V);

}  // namespace sol
