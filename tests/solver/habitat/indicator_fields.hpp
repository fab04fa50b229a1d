// Flow fields whose indicators are known exactly, set on the mesh in the pools, and the
// largest errors of the indicators computed from them over the cells away from the mesh
// boundary. The tests and the refinement study (bench/habitat_indicators.cpp) share them.
//   plane:    WSE = 10 + 0.003 x + 0.004 y, a slope of 0.005 everywhere;
//   rotation: U = -w (y - yc), V = w (x - xc), w = 0.01 1/s, a vorticity of 2 w;
//   shear:    U = 0.5 + 0.01 x m/s, V = 0 at depth 2 m and Manning n 0.03, so that
//             tau = 9807 n^2 U^2 / h^0.33333 and dtau/dL = 2 9807 n^2 U 0.01 / h^0.33333.
// Every cell is wet (2 m deep) and geomorphic in panel 1.
#pragma once
#include <algorithm>
#include <cmath>

#include "solver/habitat/flow_indicators.hpp"
#include "solver/habitat/habitat_main.hpp"

namespace habtest {

inline constexpr double plane_sx = 0.003, plane_sy = 0.004, plane_slope = 0.005;
inline constexpr double rotation_w = 0.01;                 // [1/s]
inline constexpr double shear_u0 = 0.5, shear_du = 0.01;   // [m/s], [1/s]
inline constexpr double field_depth = 2.0, field_n = 0.03;  // [m], Manning n

// A cell none of whose faces lies on the mesh boundary.
inline bool interior(const sol::HabitatArrays& a, int c) {
  for (int s = a.LCLVT1(c) + 1; s <= a.LCLVT1(c + 1); ++s)
    if (a.LCLFC3(s) == c) return false;
  return true;
}

// dtau/dL of the shear field at x [Pa/m].
inline double exact_shear_gradient(double x) {
  return 2 * 9807 * field_n * field_n * (shear_u0 + shear_du * x) * shear_du / std::pow(field_depth, 0.33333);
}

// The plane and the rotation about (xc, yc) on every cell, wet and in panel 1's corridor.
inline void plane_and_rotation(const sol::HabitatArrays& a, double xc, double yc) {
  for (int c = 1; c <= a.NCELL; ++c) {
    const double x = a.CELL_X(c), y = a.CELL_Y(c);
    a.cell_type(c) = 1;
    a.WD(c) = field_depth;
    a.N_MANN(c) = field_n;
    a.WSE(c) = 10 + plane_sx * x + plane_sy * y;
    a.U(c) = -rotation_w * (y - yc);
    a.V(c) = rotation_w * (x - xc);
    a.cell_panel(c) = 1 + sol::geomorphic_code;
  }
  sol::habitat.n_panel = 1;
  sol::habitat.panel.assign(1, sol::Panel{});
  sol::habitat_setup(a);
}

// The shear field on every cell (the plane and the panels as plane_and_rotation left them).
inline void shear_field(const sol::HabitatArrays& a) {
  for (int c = 1; c <= a.NCELL; ++c) {
    a.U(c) = shear_u0 + shear_du * a.CELL_X(c);
    a.V(c) = 0.0;
  }
  sol::habitat_setup(a);
}

struct IndicatorErrors {
  double slope = 0.0;      // largest |WSE_slp / 0.005 - 1|
  double vorticity = 0.0;  // largest |Vorticity / 2w - 1|
  double shear = 0.0;      // largest |dTAU_dL / exact - 1|
  double mean_slope = 0.0, mean_vorticity = 0.0, mean_shear = 0.0;  // their means over the cells
  int cells = 0;           // cells away from the boundary
};

// The three indicators of the exact fields on the loaded mesh, rotating about (xc, yc), and
// their largest relative errors away from the boundary.
inline IndicatorErrors indicator_errors(const sol::HabitatArrays& a, double xc, double yc) {
  const sol::HabitatResults r = sol::habitat_results(a);
  IndicatorErrors e;
  plane_and_rotation(a, xc, yc);
  sol::wse_slope(a, r);
  sol::vorticity(a, r);
  shear_field(a);
  sol::shear_gradient(a, r);
  for (int c = 1; c <= a.NCELL; ++c) {
    if (!interior(a, c)) continue;
    ++e.cells;
    const double slope = std::abs(r.WSE_slp(c) / plane_slope - 1);
    const double vorticity = std::abs(r.Vorticity(c) / (2 * rotation_w) - 1);
    const double shear = std::abs(r.dTAU_dL(c) / exact_shear_gradient(a.CELL_X(c)) - 1);
    e.slope = std::max(e.slope, slope);
    e.vorticity = std::max(e.vorticity, vorticity);
    e.shear = std::max(e.shear, shear);
    e.mean_slope += slope;
    e.mean_vorticity += vorticity;
    e.mean_shear += shear;
  }
  if (e.cells > 0)
    for (double* mean : {&e.mean_slope, &e.mean_vorticity, &e.mean_shear}) *mean /= e.cells;
  return e;
}

}  // namespace habtest
