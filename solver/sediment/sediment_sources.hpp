// Sediment that enters the model in a sub-step: the loads of the sediment inlets, spread
// over their boundary faces as the concentration solve's inflow (bdf_sed), and the
// addition zones, whose deposit goes into bed_exchange.
#pragma once
#include <span>

#include "solver/core/pool_view.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/input/sediment_rate_files.hpp"

namespace sol {

// What bc_inlet_qs reads of the mesh and the flow; the sediment arrays (sed_capacity, the
// active-layer fractions of P_bed, Ve, sed_vel_ratio, cohesive_type) are the module's.
struct InletFlow {
  std::span<const int> LBND;       // boundary-face table, lbnd_width integers a row
  OneBased<const int> cell_wet;    // 1 or more: wet
  OneBased<const double> WD, U, V;  // cell depth [m] and velocity [m/s]
  OneBased<const double> AREA;     // face length [m]
  OneBased<const double> CONV;     // face discharge [m3/s]
  OneBased<const double> VOL;      // cell area [m2]; given, the load a capacity inlet sets is
                                   // counted in the sediment budget as the inlet's supply
};

// Once per sub-step, inlet after inlet: the discharge Q over the inlet's wet faces, the rate
// of every class by the inlet's condition (0 constant, 1 transport capacity, 2 time series at
// sed_time, 3 rating curve at Q, by the absolute value of its type), spread over the faces
// into bdf_sed(k, row): 0 on a face of a dry cell; constant and time-series rates by the
// share of each face in the inlet's capacity of the class (its discharge share when the
// capacity is 1e-10 or less or a turbidity current runs); rating-curve rates by discharge
// share. A capacity inlet gives its faces minus the capacity inflow (RUSER(11) times it for
// the non-cohesive classes) and sets the concentration of their wet cells to the capacity
// concentration, at most 0.9. Keeps Q, the rates and the cumulative water and sediment
// volumes in qs_bc_state. A rating-curve inlet i writes a line to <case>_QS<i>.dat at sub-steps
// 1, 1 + sed_print_freq, ... (opened at its first call of the run: new with its header, or
// appended to after a hot start).
// Stops: a face whose type is not an inlet-discharge type ("Stopped in nsed_solver ITYPE"),
// an inlet without a wet face ("Stopped in bc_inlet_qs QH_SUM"), an unknown condition
// ("Stopped in nsed_solver Btype"), a missing time-series or rating-curve function
// ("Stopped in nsed_solver BC_QS1", "Stopped in nsed_solver QS Rating Curve"), a history file
// of an inlet numbered above 999 or that cannot be opened.
void bc_inlet_qs(const InletFlow& flow, double sed_time, double dt_sed_step);

// Every face of an inlet gets the whole rate of each class of its inlet in bdf_sed.
void bc_inlet_qs_uniform();

// Once per sub-step: every addition zone active at sed_time (time_begin < sed_time <=
// time_end) drops frac(k) R dt_sed_step of bed of class k, spread evenly over the area of
// its cells (VOL), R being its rate [m3/s of bed] at sed_time; bed_exchange of each of its
// cells falls by that depth times solid_fraction(k). An active zone without a rate function
// or with a fixed-bed cell stops the run.
void nsed_sediment_addition(OneBased<const double> VOL, double sed_time, double dt_sed_step);

}  // namespace sol
