// Green-Ampt infiltration of one step, cell by cell, from the soil type of the cell: the
// explicit rate f = (o + sqrt(8 DT K (psi dtheta + F) + o^2)) / (2 DT), o = DT K - 2 F, with K
// the saturated conductivity [m/s], psi the suction head [m], dtheta the moisture deficit and
// F the depth infiltrated so far [m]; at most the water the cell holds.
#pragma once
#include <span>

#include "solver/core/case_data.hpp"
#include "solver/core/pool_view.hpp"

namespace sol {

// What infiltration_rate reads and updates per cell.
struct InfiltrationCells {
  OneBased<const int> cell_type;       // below 1: no infiltration (blocked, or dry in the 2-D solver)
  OneBased<const int> cell_soil;       // soil type, below 1 none
  OneBased<const double> CELL_STORAGE;  // storage depth [m]; read when MOD_STORAGE >= 1
  OneBased<double> CELL_INFIL_RATE;    // rate of the step [m/s]
  OneBased<double> CELL_INFIL_DEP;     // infiltrated depth since the start [m]
  OneBased<double> WD;                 // depth [m]
  OneBased<double> WSE;                // water surface [m]; the same slice as WD in the overland solvers
};

// The rate [m/s] at which `soil` can take water over a time dt [s] of ponding after it has
// taken F [m]: f by Green-Ampt, times RUSER(12) unless that is 1 within 1e-10.
double green_ampt_rate(const SoilType& soil, double dt, double F);

// The factor by which the rates are scaled: RUSER(12), or 1 when it is 1 within 1e-10.
double rate_scale();

// The rate [m/s] at which the soil of cell c can take water over a step of DT: f by
// Green-Ampt from the depth it has taken so far, times RUSER(12) unless that is 1 within
// 1e-10; below 0 where the cell does not infiltrate (cell_type < 1, a storage depth of 0.01 m
// or more with MOD_STORAGE >= 1, no soil type, a conductivity of 0 or less, TIME past the
// soil's T_END hours).
double infiltration_capacity(const InfiltrationCells& cells, std::span<const SoilType> soils, int c);

// For every cell: rate 0 and nothing else changed where the cell does not infiltrate
// (infiltration_capacity below 0). Elsewhere the capacity, at most WD / DT; the cell loses exactly
// f DT, which CELL_INFIL_DEP gains, from its depth and (in the 2-D solver, where the depth
// follows the water surface) from its water surface; a cell emptied keeps 1e-50 m, the depth
// of an empty overland cell.
void infiltration_rate(const InfiltrationCells& cells, std::span<const SoilType> soils);

// The fields of the pools.
InfiltrationCells infiltration_cells();
void infiltration_rate();

}  // namespace sol
