// Fixture of the turbidity-current tests: a mesh of the test in the pools (conc_fixture's),
// and the fields of the current owned by the test: wet flags, velocity, depth, concentration,
// RI with its old level, the momentum sources, S_MASS and the face velocities.
#pragma once
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/sediment/turbidity_current.hpp"
#include "tests/solver/sediment/conc_fixture.hpp"

namespace sedtest {

// nx by ny unit squares with their inner vertices moved by up to 0.28 in x and 0.25 in y.
inline meshtest::MeshInput jittered(int nx, int ny) {
  meshtest::MeshInput mesh = meshtest::grid(nx, ny, false);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
    const double x = mesh.x[iv], y = mesh.y[iv];
    if (x <= 0 || x >= nx || y <= 0 || y >= ny) continue;
    mesh.x[iv] += 0.28 * std::sin(3.1 * x + 1.3 * y);
    mesh.y[iv] += 0.25 * std::cos(2.3 * x - 1.7 * y);
  }
  return mesh;
}

struct TurbidityTest : ConcTest {
  std::vector<int> ct;  // cell_type
  Vec U, V, depth, C, RI, RIO, S_U, S_V, S_HC, S_MASS, face_u, face_v, CONV, Ri_cell;

  // `mesh` loaded, every cell wet at depth 2 with C 0.01, still, RI = RIO = 0; s = 2.65.
  void load_current(const meshtest::MeshInput& mesh) {
    load_mesh(mesh);
    const std::size_t nc = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    ct.assign(nc, 1);
    for (Vec* v : {&U, &V, &RI, &RIO, &S_U, &S_V, &S_HC, &S_MASS, &Ri_cell}) v->assign(nc, 0.0);
    depth.assign(nc, 2.0);
    C.assign(nc, 0.01);
    for (Vec* v : {&face_u, &face_v, &CONV}) v->assign(nf, 0.0);
    sol::sed.sed_reduced_gravity = 1.65 * 9.807;
    sol::run.DT = 10.0;
  }
  sol::TurbidityFields fields() {
    sol::TurbidityFields f;
    f.cell_type = std::span<const int>(ct);
    f.U = cview(U);
    f.V = cview(V);
    f.WD = cview(depth);
    f.conc_tot = cview(C);
    f.RI = view(RI);
    f.RIO = cview(RIO);
    f.S_U = cview(S_U);
    f.S_V = cview(S_V);
    f.S_HC = cview(S_HC);
    f.S_MASS = cview(S_MASS);
    f.face_u = cview(face_u);
    f.face_v = cview(face_v);
    f.CONV = cview(CONV);
    f.VIS = cview(VIS);
    f.dryf = std::span<const int>(dryf_marks);
    return f;
  }
  void entrain(bool bucketed = true) {
    sol::turbidity_entrainment(m, fields(), view(Ri_cell), view(S_MASS), bucketed);
  }
  void solve_ri() { sol::solve_ri(m, bt, fields(), equation()); }
  // Face velocity (u, v) on every face, and its discharge at depth 1 in CONV.
  void face_velocity(double u, double v) {
    for (int f = 1; f <= m.NFACE; ++f) {
      face_u[static_cast<std::size_t>(f - 1)] = u;
      face_v[static_cast<std::size_t>(f - 1)] = v;
      CONV[static_cast<std::size_t>(f - 1)] = m.AREA(f) * (u * m.UNX(f) + v * m.UNY(f));
    }
  }
  // Index of cell c in the test's vectors.
  static std::size_t at(int c) { return static_cast<std::size_t>(c - 1); }
};

}  // namespace sedtest
