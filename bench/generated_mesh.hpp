// The generated meshes of the benchmarks: a fresh run with nx by ny squares, each split into
// two triangles along a diagonal (2 nx ny cells), or in two structured blocks, in the pools as
// the second pass of the case file leaves them, and the set-up steps the main program and the
// run driver run once; the channel the flow, sediment and bank benchmarks share.
#pragma once
#include "solver/core/set_default.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_input.hpp"

namespace benchmesh {

// Fresh module data with the defaults of a run, before a mesh is loaded.
inline void fresh_run() {
  sol::run = sol::RunData{};
  sol::pool = sol::PoolData{};
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
}

// Fresh module data and the mesh of nx by ny squares of side `side` [m] in the pools.
inline void load_grid(int nx, int ny, double side = 1.0) {
  fresh_run();
  meshtest::load(meshtest::grid(nx, ny, true, side));
}

// The same with n by n unit squares.
inline void load_grid(int n) { load_grid(n, n); }

// Fresh module data and n by n squares in two structured blocks side by side, each of n / 2
// (and n - n / 2) by n squares, in the pools with the block lists and their line-solver windows.
inline void load_blocks(int n) {
  fresh_run();
  meshtest::load(meshtest::block_grid({{0, 0, n / 2, n}, {n / 2, 0, n - n / 2, n}}));
  sol::set_block_lines(sol::int_view(sol::pool.is.LP1), sol::int_view(sol::pool.is.MP1));
}

// Connectivity with the link slots of the boundary rows.
inline void connect() {
  const sol::MeshView m = sol::mesh_view();
  const sol::BoundaryTable bt = sol::boundary_table();
  sol::mesh_connectivity(m, bt, sol::int_view(sol::pool.is.cell_type), sol::int_view(sol::pool.is.LP1),
                         sol::int_view(sol::pool.is.MP1));
  sol::set_lbnd_ilink(m, bt);
}

// Geometry and the cell-to-vertex weights.
inline void geometry() {
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::MeshView m = sol::mesh_view();
  sol::mesh_process(
      m, sol::boundary_table(),
      {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4)},
      sol::real_view(rs.cell_press_area));
  sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4),
                  sol::real_view(rs.SCR7)});
}

// The channel of the flow benchmark, on which the sediment and bank benchmarks run too: 500 by
// 100 squares of 2 m (100,000 triangles, 1000 m by 200 m) with their connectivity and geometry.
inline void load_channel() {
  load_grid(500, 100, 2.0);
  connect();
  geometry();
}

}  // namespace benchmesh
