// The run driver, as three stages a test can call in-process: prepare_run (geometry,
// boundaries and the initial state before the time loop), time_loop_pass (one pass: clock,
// updates, the flow and the modules, volumes and outputs) and finish_run (the end of the
// loop); solve runs them in order.
#pragma once
#include <string>
#include "solver/run/iterate_time_step.hpp"

namespace sol {

// Run state of the driver between passes.
struct DriverData {
  double DTold = 0.0;  // step of the pass before [s]
  int end_flag = 0;    // of the pass last run: 0 go on, 1 fixed-bed run, 2 step count, 3 end time
  int passes = 0;      // unsteady passes this program has scheduled
  // steps of the current size since the time they began (PassClock)
  double time_origin = 0.0, origin_dt = 0.0;
  long origin_steps = 0;
  // the quasi-unsteady event clock as the pass found it, before a completed event advanced it:
  // the end of the sediment interval of that event [s]
  double event_clock = 0.0;
  double balance_before = 0.0;  // the run's signed mass error after the pass before [m3] (MassError)
};

inline DriverData driver;

// The whole simulation, called once by the main program after the set-up. False when a mode
// ended the run before the time loop (storage-capacity curve, habitat analysis): the program
// then stops without the end-of-run outputs.
bool solve(const IterationSteps& steps = {});

// A watershed run (MOD_SOLVER 1 or 2) whose water error exceeds this share of the water that
// came in (at the start, as rain, through the boundaries and the network's ends) has not kept
// its water: when one step made more than sudden_error_share of that limit the run stops as
// diverged there, else it goes to its end and then says so (watershed_balance_message). An
// error below least_watershed_error (run data) is round-off, whatever little water came in.
inline constexpr double watershed_error_share = 1e-3;
inline constexpr double sudden_error_share = 1e-2;

// The text that ends a time-accurate watershed run whose water error exceeds
// watershed_error_share of the water that came in, or empty when it kept its water (or is
// no such run).
std::string watershed_balance_message();

// Geometry of the mesh before the time loop: mesh_process (with its report), the pressure
// cells below the bed when pressure zones exist, the vertex weights, and for the full 2-D
// solver the bed slope of every cell (SLP_BEDX, SLP_BEDY) from the cell beds interpolated
// to the faces.
void prepare_geometry();

// Everything before the time loop: geometry, the storage-capacity-curve mode, the boundary
// faces, channels, the initial state (cold start, initial-condition file or hot start), the
// habitat mode, the mass-source rates and the heading of the simulation print-out. False
// when a mode has done the run's work.
bool prepare_run();

// One pass of the time loop; true when it was the last.
bool time_loop_pass(const IterationSteps& steps = {});

// The bed shear velocity [m/s] the sediment Parts read, of a cell of Manning's n, velocity
// (U, V) [m/s], depth h [m] and surface slope S: n sqrt(g V^2 / (h + 1e-30)^0.33333), V^2 held
// to (sqrt(S) h^0.666667 / n)^2 where S > 0.265, at most 4 sqrt(g h S); sqrt(n V^2) under a
// turbidity current, n then being its friction coefficient.
double shear_velocity_of(double n, double U, double V, double h, double S);

// The largest grain size [mm] the bed shear tau [Pa] moves: tau / ((s - 1) 0.39232).
double critical_grain_size(double tau, double spec_grav);

// The interval [T - dt, T] of a pass's mobile-bed step (MOD_EROSION 2): [TSTART, TSTART + DT]
// in a fixed-bed run; in a quasi-unsteady run only at the end of an event (event_complete),
// up to the event clock before the pass advanced it and one event long; otherwise
// [TIME - DT, TIME].
struct SedimentInterval {
  bool call = true;  // the step runs in this pass
  double T = 0.0, dt = 0.0;  // [s]
};
SedimentInterval sediment_interval(bool event_complete);

// After the last pass: the bank profile file of the bank-stability model (MOD_BANK_ERO 3).
void finish_run();

}  // namespace sol
