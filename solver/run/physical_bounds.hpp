// The state a time step of the full 2-D solver, or of an overland solver, may leave. A number
// that is none, a depth far beyond the deepest water the case can hold, or (full 2-D) a
// discharge per metre far beyond what such water carries at critical flow mean the run has
// diverged, even where its residuals and its water balance look sound (an exit can feed a run
// that has gone wrong, and its balance then closes). The deepest water D0 [m] the case allows
// is the largest of 1 m, the highest level of the start, the boundaries and the inlet beds
// over the lowest bed, and the depth that the water given so far (at the start, through the
// inlets, by the sources, as rain and through the channel network's ends) reaches pooled in
// the lowest cells. A wet cell stops the run past depth_factor D0 deep, or past
// discharge_factor D0 sqrt(g D0) of discharge per metre: a thin cell that moves fast is no
// fault, deep water that does is.
#pragma once
#include <vector>

#include "common/conversions.hpp"
#include "common/rain_bounds.hpp"

#include "solver/core/boundary_table.hpp"
#include "solver/core/pool_view.hpp"
#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr double depth_factor = 10.0;
// [m/s] the heaviest rain there is (the bound past which the readers refuse an intensity); rain
// beyond this counts at this in the water given
inline constexpr double heaviest_rain =
    zan::rain_bound_mm_per_hour / zan::millimetres_per_metre / zan::seconds_per_hour;
inline constexpr double discharge_factor = 100.0;
inline constexpr double least_deepest = 1.0;  // [m]

// What the bounds keep between steps.
struct PhysicalBounds {
  bool ready = false;
  double lowest_bed = 0.0;   // of the active cells [m]
  double highest_level = 0.0;  // the highest level met so far [m]
  double given = 0.0;        // water given so far at the start and through the inlets [m3]
  double source_start = 0.0;  // the sources' net water at the start (ITAPE_real) [m3]
  double network_start = 0.0;  // the water the channel network's ends had brought in at the start [m3]
  // the active cells by bed, lowest first: their beds [m], and the area [m2] and the sum of
  // area times bed [m3] of every cell up to and including each; made when a depth is first
  // asked of it (`table`), from the beds of that time
  bool table = false;
  std::vector<double> bed, area_below, volume_below;
};

inline PhysicalBounds physical_bounds;

// The depth [m] above the lowest bed of `volume` [m3] pooled in the lowest cells of the
// table (bed, area_below, volume_below of PhysicalBounds, beds ascending); 0 for an empty
// table or no water, and beyond the highest bed the water covers every cell.
double pooled_depth(const PhysicalBounds& b, double volume);

// Sets the bounds up from the state of the run's start (cold or hot): the lowest bed of the
// active cells, their water, the levels of the wet cells and of the boundary rows. The
// overland solvers (MOD_SOLVER 1, 2) hold the depth in the slot of the water surface: their
// levels are the beds and the depths.
void physical_bounds_init(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type,
                          OneBased<const double> WD, OneBased<const double> WSE);

// The table of the active cells by bed in physical_bounds, made once (a sort of the cells).
void pooling_table(const MeshView& m, OneBased<const int> cell_type);

// The deepest water the case allows now [m]: the levels of the step's boundary rows and what
// the inlets and sources gave in it (run.DT) are taken in first.
double deepest_water(const BoundaryTable& bt);

// After the flow of a step: a wet or dry active cell whose level, depth or velocity is no
// number, or a wet cell beyond the bounds, stops the run as diverged, naming the cell. The
// pooling table is made only when a cell stands beyond the bounds without the pooled depth.
void check_flow_state();

// After an overland step (MOD_SOLVER 1 or 2): a depth of a cell that takes part in the flow
// that is no number, or one beyond depth_factor times the deepest water the case allows,
// stops the run as diverged, naming the cell. The water given counts the rain of the step
// (CELL_RAIN_INT over DT) at no more than heaviest_rain, so that a rain no storm gives makes
// depths beyond the bound, and the water the channel network's ends brought in.
void check_overland_state();

}  // namespace sol
