// Solver settings that follow from the case file's mode flags (set_parameter) and the
// check of the linear-solver choice against the mesh just before the run
// (check_solver_setup).
#pragma once
#include <span>

namespace sol {

// Variable numbering by MOD_SOLVER, boundary-table widths, WD_MIN, active equations,
// linear solvers and sweep limits, relaxation, residual columns, turbulence constants,
// USER(7) and USER(12). Needs the first pass of the case file.
void set_parameter();

// Sets exit_ad_flag from the face types in LBND (NIBD integers per face); refuses the
// structured-mesh solver on other meshes and a structured mesh whose cells are not
// numbered in block order (Lcell(i) = i).
void check_solver_setup(std::span<const int> LBND, std::span<const int> Lcell);

}  // namespace sol
