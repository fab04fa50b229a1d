// Fixture of the equation-kit tests: a strip of unit squares (three unless said), cells
// 1 2 3 ... from west to east, every outer face a WALL row; optionally an acting internal
// gate of type INLET-V on the face between cells 1 and 2 (two rows after the mesh's own, one
// per side, each with its cell negated). With a scheme above 2 the cells beyond each face are
// found before the geometry. Views of the test's vectors and of the pool slices, and the
// slot of a face in a cell's list.
#pragma once
#include <span>
#include <vector>

#include "solver/flow/equation_kit.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace kittest {

struct KitTest : meshtest::MeshTest {
  int mesh_rows = 0;
  int west = 0, east = 0;  // faces between cells 1 and 2, and 2 and 3

  void load_strip(int MOD_SOLVER = 3, bool gate = false, int cells = 3) {
    meshtest::MeshInput mesh = meshtest::grid(cells, 1, false);
    mesh_rows = static_cast<int>(mesh.rows.size());
    if (gate) {
      const int f = shared_face(mesh, 1, 2);
      mesh.rows.push_back({sol::INLET_V, f, -1, 1});
      mesh.rows.push_back({sol::INLET_V, f, -2, 1});
    }
    load(mesh, MOD_SOLVER);
    bt.NBDF_MESH = sol::run.NBDF_MESH = mesh_rows;
    connect();
    sol::set_lbnd_ilink(m, bt);
    if (sol::run.SCHEME_MAX >= 3) sol::indhod(m);
    geometry();
    west = face_between(1, 2);
    east = face_between(2, 3);
    for (int b = mesh_rows + 1; b <= bt.NBDF; ++b) bt.row(b).ILINK = slot(bt.row(b).cell(), west);
  }
  // The face that cells c1 and c2 of `mesh` share (vertex lists of the grid).
  static int shared_face(const meshtest::MeshInput& mesh, int c1, int c2) {
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
      int hits = 0;
      for (int c : {c1, c2})
        for (std::size_t k = 0; k < mesh.cells[static_cast<std::size_t>(c - 1)].size(); ++k) {
          const std::vector<int>& v = mesh.cells[static_cast<std::size_t>(c - 1)];
          const int p = v[k], q = v[(k + 1) % v.size()];
          if ((p == mesh.faces[f][0] && q == mesh.faces[f][1]) || (p == mesh.faces[f][1] && q == mesh.faces[f][0]))
            ++hits;
        }
      if (hits == 2) return static_cast<int>(f) + 1;
    }
    return 0;
  }
  int face_between(int c1, int c2) const {
    for (int s = m.first_slot(c1); s <= m.last_slot(c1); ++s)
      if (m.LCLFC3(s) == c2) return m.LCLFC2(s);
    return 0;
  }
  // The slot of face f in cell c's list.
  int slot(int c, int f) const {
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
      if (m.LCLFC2(s) == f) return s;
    return 0;
  }
  // The boundary row of face f.
  int row_of_face(int f) const {
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).IFACE == f) return b;
    return 0;
  }
  // The outer face of cell c whose outward normal is (nx, ny).
  int outer_face(int c, double nx, double ny) const {
    for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
      const int f = m.LCLFC2(s);
      if (m.LCLFC3(s) == c && m.LOUT(s) * m.UNX(f) == nx && m.LOUT(s) * m.UNY(f) == ny) return f;
    }
    return 0;
  }
  static sol::OneBased<double> view(std::vector<double>& v) { return std::span<double>(v); }
  static sol::OneBased<const double> cview(const std::vector<double>& v) { return std::span<const double>(v); }
  static sol::OneBased<const int> iview(const std::vector<int>& v) { return std::span<const int>(v); }
  sol::OneBased<double> real(const sol::Slice& s) const { return sol::real_view(s); }
  sol::OneBased<int> dryf() const { return sol::int_view(sol::pool.is.dryf); }
};

}  // namespace kittest
