// Fixture of the face-value, gradient and vertex tests: a 3 by 3 grid of parallelograms
// (squares sheared and squeezed), so that interpolated face values of a linear field are
// exact inside and the vertex mean of a cell is its centroid; the linear field
// phi = 2 + 0.3 x - 0.7 y taken at the centroids; equal vertex weights; the flow fields in the
// pools.
#pragma once
#include <vector>

#include "tests/solver/mesh/mesh_fixture.hpp"

namespace meshtest {

inline double linear(double x, double y) { return 2 + 0.3 * x - 0.7 * y; }

struct GradientTest : MeshTest {
  std::vector<double> phi, face, dfdx, dfdy, cel;  // per cell, per face, per cell x2, per cell

  int gate_face = 0;  // the face between cells 5 and 6 when it carries an internal gate

  // The grid with cells 1 2 3 along the bottom row; every boundary face a WALL. With `gate`,
  // the face between cells 5 and 6 carries an acting internal gate of type INLET-V: two rows
  // after those of the mesh boundary, one per side, each with its cell negated.
  void load_grid(int MOD_SOLVER = 3, bool gate = false) {
    MeshInput mesh = grid(3, 3, false);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
      mesh.x[iv] += 0.5 * mesh.y[iv];
      mesh.y[iv] *= 0.8;
    }
    const int mesh_rows = static_cast<int>(mesh.rows.size());
    gate_face = 0;
    for (std::size_t f = 0; f < mesh.faces.size() && gate; ++f)
      if (mesh.faces[f] == std::array<int, 2>{7, 11} || mesh.faces[f] == std::array<int, 2>{11, 7})
        gate_face = static_cast<int>(f) + 1;
    if (gate) {
      mesh.rows.push_back({sol::INLET_V, gate_face, -5, 1});
      mesh.rows.push_back({sol::INLET_V, gate_face, -6, 1});
    }
    load(mesh, MOD_SOLVER);
    bt.NBDF_MESH = mesh_rows;
    prepare();
    for (int b = mesh_rows + 1; b <= bt.NBDF; ++b) {  // the gate's link slots
      const sol::BoundaryRow row = bt.row(b);
      for (int s = m.first_slot(row.cell()); s <= m.last_slot(row.cell()); ++s)
        if (m.LCLFC2(s) == gate_face) row.ILINK = s;
    }
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    phi.assign(static_cast<std::size_t>(m.NCELL), 0.0);
    for (int c = 1; c <= m.NCELL; ++c) phi[static_cast<std::size_t>(c - 1)] = linear(m.CELL_X(c), m.CELL_Y(c));
    face.assign(static_cast<std::size_t>(m.NFACE), 0.0);
    dfdx.assign(phi.size(), 0.0);
    dfdy.assign(phi.size(), 0.0);
    cel.assign(phi.size(), 0.0);
  }
  sol::FlowFields flow() const {
    const sol::RealSlices& rs = sol::pool.rs;
    return {sol::real_view(rs.U), sol::real_view(rs.V), sol::real_view(rs.WD), std::span<const double>(cel),
            sol::real_view(rs.CONV), sol::int_view(sol::pool.is.dryf)};
  }
  sol::OneBased<double> view(std::vector<double>& v) { return std::span<double>(v); }
  sol::OneBased<const double> cells() const { return std::span<const double>(phi); }
  // The exact value of the linear field at the midpoint of face f.
  double exact_at_face(int f) const {
    return linear(0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))));
  }
  // The boundary row of face f.
  int row_of_face(int f) const {
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).IFACE == f) return b;
    return 0;
  }
  // The bottom face of cell 2: a boundary face of a cell whose other faces are interior.
  int bottom_face() const {
    for (int s = m.first_slot(2); s <= m.last_slot(2); ++s)
      if (row_of_face(m.LCLFC2(s)) > 0) return m.LCLFC2(s);
    return 0;
  }
};

}  // namespace meshtest
