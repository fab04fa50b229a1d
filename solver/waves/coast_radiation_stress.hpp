// The radiation stresses of the wave field and the force they exert on the flow.
#pragma once
#include <span>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

// The energy-normalised radiation stresses [m2] of every cell into S_xx, S_yy, S_xy (0 where
// wave_wet is below 1): per frequency, with n = 0.5 + k h / sinh(2 k h), the direction
// integral of (n cos^2 + n - 0.5) N, (n sin^2 + n - 0.5) N and n sin cos N (trapezoids over
// the direction intervals at their midpoints; the single value with one direction) times
// sigma, then the trapezoid integral over sigma (the single value with one frequency).
void coast_radiation_stress(std::span<const int> wave_wet, std::span<double> S_xx, std::span<double> S_yy,
                            std::span<double> S_xy, std::span<const double> WD);

// The wave force of every cell [m4/s2, per unit density]: minus 9.807 times the outward flux
// of the stress tensor through the cell's faces, the stresses at a face interpolated with
// WTF (a face between a wet and a dry cell, dryf naming the wet cell, takes that cell's);
// 0 in cells whose wave_wet is below 1. FX, FY receive the face fluxes of the tensor.
void radiation_force(const MeshView& m, std::span<const int> wave_wet, OneBased<const int> dryf,
                     std::span<const double> S_xx, std::span<const double> S_yy, std::span<const double> S_xy,
                     std::span<double> FX, std::span<double> FY, OneBased<double> force_x, OneBased<double> force_y);

}  // namespace sol
