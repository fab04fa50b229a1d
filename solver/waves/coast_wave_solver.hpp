// The wave model step of a coastal run (MOD_MODULE 3), once per flow step after the flow,
// sediment and channel steps.
#pragma once

#include <span>

#include "solver/core/case_data.hpp"
#include "solver/waves/coast_action_bin.hpp"

namespace sol {

// The sub-steps of one flow step.
struct WaveSubSteps {
  int count = 0;       // NTSTEP_WAVE
  double length = 0;   // [s]
};

// The largest significant wave height of a wet cell that the wave field may reach before it
// counts as diverged: twice the fully developed height of the wind input's wind
// (zan::fully_developed_height, none without wind input) and the boundary spectrum's height
// Wave_Height together. (With breaking on, the depth limit keeps every cell below sqrt(2)
// BREAK_C1 times its depth besides.)
double wave_height_bound(const WaveParams& w);

// The highest wave [m] of wave number k [rad/m] that a depth [m] carries before it breaks, the
// steepness limit 0.142 L tanh(k depth) with L = 2 pi / k: 0.142 L in deep water, 0.89 times
// the depth in shallow water; 0 without a wave or a depth. Where the boundary spectrum holds
// waves and the highest wave of its peak frequency in a cell's depth is above Wave_Height,
// that cell's bound takes it in place of Wave_Height: waves that shoal or converge within what
// linear theory gives do not count as diverged.
double highest_wave(double k, double depth);

// A run of several flow steps, or of several outer iterations, splits each step DT into
// max(1, int(DT/dt_wave + 0.6)) equal sub-steps, dt_wave the case file's target; a single
// step of a single iteration takes NTSTEP_WAVE sub-steps of dt_wave, and stops the run
// ("NTSTEP_WAVE>1 should be setup in DIP file! Stopped in coast_wave_solver") unless
// NTSTEP_WAVE > 1. Either way more than max_wave_sub_steps sub-steps stop the run.
WaveSubSteps wave_sub_steps(double DT, double dt_wave, int NTSTEP, int NITER, int NTSTEP_WAVE);

// The depth gradient of every wet cell into depth_dx, depth_dy, which the direction step turns
// the waves by: the least-squares plane through the depths WD of the cell and its wet
// neighbours, exact for a bed sloping evenly on any mesh; a face with symmetry_face(f) != 0 (a
// SYMM side) adds the cell's mirror image in it, at the cell's own depth. A cell without two
// such points off one line keeps the gradient it holds.
void wave_depth_gradient(const MeshView& m, std::span<const int> wave_wet, OneBased<const double> WD,
                         OneBased<const double> symmetry_face, std::span<double> depth_dx, std::span<double> depth_dy);

// One sub-step ISTEP_WAVE of length dt_wave of `waves`: face velocities (the test currents of
// USER(4) in their place) and their gradients, the frequency shift (several frequencies),
// the direction step (several directions), the integral parameters (a value that is no
// number, or a cell's height above its bound, stops the run as diverged, naming the cell and
// its bound, and advising a shorter wave step when a source term is on or, without one,
// saying that the transport alone made the waves), the geographic transport of every bin (directions
// outer, frequencies inner; after a first pass of the directions that leave through a wall into
// one solved before them, and again from the sub-step's start while the returns it settles
// late are above 1 % of the action the leaving bins hold in the wall cells), the depth limit
// of breaking, the monitor print.
void coast_wave_sub_step(const ActionBinKit& kit);

// The radiation stresses of every cell and the force they exert into WAVE_FORCE_X,
// WAVE_FORCE_Y and WAVE_LEVEL (a force that is no number stops the run as diverged), and the
// eddy viscosity of the breaking waves into WAVE_VIST, which the flow adds to its own.
void coast_wave_force();

// The wave step: wet flags (WD > 1.5 WD_MIN); on the run's first call the grids, the arrays
// and the initial spectrum (a hot start, whose restart file holds no wave state, says that
// the wave field starts again), and the refusal of the source terms and of a monitor layout
// without wind; the depth limit of breaking at the step's depth; the face depth and its
// gradient; the test currents at the cells (USER(4) >
// 0); the wave numbers and speeds at the current depth; the sub-steps; the flow at rest after
// a test-current step; the wave force when RADIATION > 0. Its wall-clock time is added to
// wave_wall_time.
void coast_wave_solver();

}  // namespace sol
