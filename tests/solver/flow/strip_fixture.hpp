// Fixture of the wet/dry, boundary-set-up and run-driver tests: a strip of n unit squares
// along x (cell k spans x = k-1 .. k), connected, with geometry and weights, and helpers to
// find its faces, to give a boundary face a type and to set the cell fields.
#pragma once
#include <vector>

#include "solver/core/pool_view.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace meshtest {

struct StripTest : MeshTest {
  // n squares; bed `bump` at the vertices x = bump_x (0 elsewhere). Full 2-D solver unless
  // MOD_SOLVER says otherwise; the run settings made before the call (MOD_TURB, N_PRESS,
  // ITRANS, ...) size the pools.
  void load_strip(int n, double bump_x = -1.0, double bump = 0.0, int MOD_SOLVER = 3) {
    MeshInput mesh = grid(n, 1, false);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv)
      if (mesh.x[iv] == bump_x) mesh.z[iv] = bump;
    load(mesh, MOD_SOLVER);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3), sol::real_view(rs.SCR4),
                    sol::real_view(rs.SCR7)});
  }
  // The face between cells a and b.
  int face_between(int a, int b) const {
    for (int f = 1; f <= m.NFACE; ++f)
      if ((m.cell1(f) == a && m.cell2(f) == b) || (m.cell1(f) == b && m.cell2(f) == a)) return f;
    return 0;
  }
  // The boundary row of the face of cell c at x = x_face (its left or right end).
  int end_row(int c, double x_face) const {
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE;
      if (bt.row(b).cell() == c && m.X(m.vertex1(f)) == x_face && m.X(m.vertex2(f)) == x_face) return b;
    }
    return 0;
  }
  // Gives the boundary face of cell c at x = x_face the type `type` and boundary id `id`.
  int set_end(int c, double x_face, int type, int id = 0) const {
    const int b = end_row(c, x_face);
    bt.row(b).ITYPE = type;
    bt.row(b).BD_ID = id;
    return b;
  }
  static sol::OneBased<double> field(const sol::Slice& s) { return sol::real_view(s); }
  static void set(const sol::Slice& s, const std::vector<double>& values) {
    const sol::OneBased<double> v = sol::real_view(s);
    for (std::size_t i = 0; i < values.size(); ++i) v(static_cast<int>(i) + 1) = values[i];
  }
  static std::vector<double> reals(const sol::Slice& s) {
    const std::span<double> v = sol::rslice(s);
    return {v.begin(), v.end()};
  }
  static std::vector<int> ints(const sol::Slice& s) {
    const std::span<int> v = sol::islice(s);
    return {v.begin(), v.end()};
  }
};

}  // namespace meshtest
