// The refinement study of the habitat analysis's flow indicators (docs/verification.md): the
// fields of tests/solver/habitat/indicator_fields.hpp (a planar water surface of slope 0.005,
// a solid-body rotation of vorticity 0.02 1/s, a speed growing along x) on the 70 m by 30 m
// channel of the habitat tests in squares, and in squares split into triangles, of 10, 5,
// 2.5 and 1.25 m, regular and with the inner vertices jittered by up to a quarter of a side.
// Prints the largest and the mean relative errors of WSE_slp, Vorticity and dTAU_dL over the
// cells away from the mesh boundary.
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/solver/habitat/indicator_fields.hpp"
#include "tests/solver/run/channel_case.hpp"

int main() {
  std::ostringstream quiet;
  zan::units.screen = &quiet;
  std::printf("%-10s %-9s %5s %5s %5s %21s %21s %21s\n", "cells", "mesh", "dx[m]", "count", "inner",
              "WSE_slp largest/mean", "Vorticity largest/mean", "dTAU_dL largest/mean");
  for (const bool triangles : {false, true})
    for (const double jitter : {0.0, 0.25})
      for (const double dx : {10.0, 5.0, 2.5, 1.25}) {
        sol::reset_module_data();
        sol::set_constants();
        sol::set_default_solver();
        sol::set_default_params();
        flowcase::Channel c;
        c.nx = static_cast<int>(70.0 / dx);
        c.ny = static_cast<int>(30.0 / dx);
        c.dx = c.dy = dx;
        c.triangles = triangles;
        c.jitter = jitter;
        meshtest::load(flowcase::channel_mesh(c));
        const sol::MeshView m = sol::mesh_view();
        const sol::BoundaryTable bt = sol::boundary_table();
        const sol::RealSlices& rs = sol::pool.rs;
        sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), {}, {});
        sol::set_lbnd_ilink(m, bt);
        sol::mesh_process(m, bt, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4)},
                          sol::real_view(rs.cell_press_area));
        const sol::HabitatArrays a = sol::habitat_arrays();
        const habtest::IndicatorErrors e = habtest::indicator_errors(a, 35.0, 15.0);
        std::printf("%-10s %-9s %5.3g %5d %5d %10.2e %10.2e %10.2e %10.2e %10.2e %10.2e\n",
                    triangles ? "triangles" : "squares", jitter > 0 ? "jittered" : "regular", dx, a.NCELL, e.cells,
                    e.slope, e.mean_slope, e.vorticity, e.mean_vorticity, e.shear, e.mean_shear);
      }
  return 0;
}
