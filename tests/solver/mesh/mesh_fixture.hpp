// Fixture of the mesh tests: a mesh of the test loaded into the pools, the views the
// kernels take, and the set-up steps in the order the main program and the run driver
// run them (connectivity, link slots, geometry).
#pragma once
#include <cmath>
#include <vector>

#include "solver/mesh/boundary_setup.hpp"
#include "solver/mesh/mesh_connectivity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_input.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace meshtest {

// The unit square as one cell, its four sides boundary faces.
inline MeshInput unit_square() {
  MeshInput mesh{{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, {{1, 2, 3, 4}}, {}, {}};
  derive_faces(mesh);
  return mesh;
}

// The triangles (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1); their shared face is face 3, listed
// from (0,0) to (1,1), so the upper triangle (cell 2) is its first cell. Bed 1 at y = 0,
// 0.5 at y = 1.
inline MeshInput two_triangles() {
  MeshInput mesh{{0, 1, 1, 0}, {0, 0, 1, 1}, {1, 1, 0.5, 0.5}, {{1, 2, 3}, {1, 3, 4}}, {}, {}};
  derive_faces(mesh);
  mesh.faces[2] = {1, 3};
  return mesh;
}

struct MeshTest : soltest::SolverTest {
  sol::MeshView m;
  sol::BoundaryTable bt;

  void load(const MeshInput& mesh, int MOD_SOLVER = 3) {
    meshtest::load(mesh, MOD_SOLVER);
    m = sol::mesh_view();
    bt = sol::boundary_table();
  }
  sol::OneBased<int> cell_type() const { return sol::int_view(sol::pool.is.cell_type); }
  void connect() const { sol::mesh_connectivity(m, bt, cell_type(), {}, {}); }
  sol::FaceScratch scratch() const {
    const sol::RealSlices& rs = sol::pool.rs;
    return {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4)};
  }
  void geometry() const { sol::mesh_process(m, bt, scratch(), sol::real_view(sol::pool.rs.cell_press_area)); }
  // Connectivity, link slots and geometry of the loaded mesh.
  void prepare() const {
    connect();
    sol::set_lbnd_ilink(m, bt);
    geometry();
  }
  static std::vector<int> values(sol::OneBased<int> v) { return {v.all().begin(), v.all().end()}; }
};

}  // namespace meshtest
