// Cells of unequal size, where the weights of a face between a small and a large cell differ
// from one half: a strip of quadrilaterals whose widths grow by half from cell to cell, and a
// triangle mesh whose inner vertices are moved off the grid. Fields that the schemes carry
// exactly (linear, and quadratic for QUICK) must come out exact on them: the higher-order
// face values in both directions, the extrapolation to a boundary face and the momentum-
// interpolated face velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/flow/convection_schemes.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "tests/solver/flow/kit_fixture.hpp"

namespace {

using meshtest::MeshInput;
using sol::run;

// Six quadrilaterals 1 m high along x, the first 1 m wide and each next one 1.5 times wider.
MeshInput growing_strip(int n = 6, double ratio = 1.5) {
  MeshInput mesh;
  double x = 0.0, width = 1.0;
  for (int k = 0; k <= n; ++k) {
    for (double y : {0.0, 1.0}) {
      mesh.x.push_back(x);
      mesh.y.push_back(y);
      mesh.z.push_back(0.0);
    }
    x += width;
    width *= ratio;
  }
  for (int k = 0; k < n; ++k) {
    const int a = 2 * k + 1;  // lower left; a + 1 upper left, a + 2 lower right
    mesh.cells.push_back({a, a + 2, a + 3, a + 1});
  }
  meshtest::derive_faces(mesh);
  return mesh;
}

// 6 x 4 squares split into triangles, every inner vertex moved by up to 0.2 m each way.
MeshInput moved_triangles() {
  MeshInput mesh = meshtest::grid(6, 4, true);
  unsigned state = 12345u;
  const auto next = [&] {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) & 0xffff) / 65535.0 * 0.4 - 0.2;
  };
  for (std::size_t v = 0; v < mesh.x.size(); ++v)
    if (mesh.x[v] > 0 && mesh.x[v] < 6 && mesh.y[v] > 0 && mesh.y[v] < 4) {
      mesh.x[v] += next();
      mesh.y[v] += next();
    }
  return mesh;
}

struct UnequalCellsTest : kittest::KitTest {
  void load_mesh(const MeshInput& mesh) {
    load(mesh);
    connect();
    sol::set_lbnd_ilink(m, bt);
    if (run.SCHEME_MAX >= 3) sol::indhod(m);
    geometry();
  }
  // The values of phi(x, y) at the cell centres.
  template <class F>
  std::vector<double> at_centres(F phi) const {
    std::vector<double> v;
    for (int c = 1; c <= m.NCELL; ++c) v.push_back(phi(m.CELL_X(c), m.CELL_Y(c)));
    return v;
  }
  double mid_x(int f) const { return 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))); }
  double mid_y(int f) const { return 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))); }
};

double tilted_plane(double x, double y) { return 2.0 + 0.7 * x - 0.3 * y; }
double rising_along_x(double x, double) { return 2.0 + 0.7 * x; }
double parabola_along_x(double x, double) { return 1.0 + 0.5 * x - 0.1 * x * x; }

// On the growing strip a face value of the second-order upwind scheme is exact for a linear
// field and QUICK's for a quadratic one, with the flow in either direction; central
// differencing is exact for a linear field. Only faces whose far-upwind cell lies inside the
// mesh are looked at (elsewhere the schemes fall back by design).
TEST_F(UnequalCellsTest, HigherOrderFaceValuesOnAGrowingStrip) {
  run.SCHEME_VAR[static_cast<std::size_t>(run.NVU)] = 4;
  load_mesh(growing_strip());
  const std::vector<double> lin = at_centres(tilted_plane), quad = at_centres(parabola_along_x);
  const auto phi_lin = [&](int c) { return lin[static_cast<std::size_t>(c - 1)]; };
  const auto phi_quad = [&](int c) { return quad[static_cast<std::size_t>(c - 1)]; };
  int checked = 0;
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2) continue;
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(testing::Message() << "face " << f << (forward ? " forward" : " backward"));
      const int C = forward ? c1 : c2, U = m.LFCCL2(forward ? 2 * f - 1 : 2 * f);
      const double x = mid_x(f), y = mid_y(f);
      EXPECT_NEAR(phi_lin(C) + sol::face_increment<2>(m, f, forward, phi_lin), tilted_plane(x, y), 1e-12);
      if (U == C) continue;
      ++checked;
      EXPECT_NEAR(phi_lin(C) + sol::face_increment<3>(m, f, forward, phi_lin), tilted_plane(x, y), 1e-12);
      EXPECT_NEAR(phi_quad(C) + sol::face_increment<4>(m, f, forward, phi_quad), parabola_along_x(x, y), 1e-12);
    }
  }
  EXPECT_EQ(checked, 2 * 4);  // four interior faces with a far-upwind cell each way
}

// Extrapolation to a boundary face from its cell's Green-Gauss gradient: exact for a linear
// field when the other faces of the cell hold their exact values, on every boundary face of
// the moved triangles; on the growing strip also with the other faces interpolated from the
// cells, for a field along the strip (exact there, since centres and face midpoints lie on
// one line).
TEST_F(UnequalCellsTest, ExtrapolationToBoundaryFaces) {
  load_mesh(moved_triangles());
  const std::vector<double> phi = at_centres(tilted_plane);
  std::vector<double> face;
  for (int f = 1; f <= m.NFACE; ++f) face.push_back(tilted_plane(mid_x(f), mid_y(f)));
  ASSERT_EQ(bt.NBDF, 20);
  for (int b = 1; b <= bt.NBDF; ++b) {
    const int f = bt.row(b).IFACE, P = bt.row(b).cell();
    SCOPED_TRACE(testing::Message() << "face " << f << " of cell " << P);
    std::vector<double> work = face;
    work[static_cast<std::size_t>(f - 1)] = -99.0;
    sol::face_extrap_cell(view(work), cview(phi), P, f, m);
    EXPECT_NEAR(work[static_cast<std::size_t>(f - 1)], tilted_plane(mid_x(f), mid_y(f)), 1e-12);
  }

  SetUp();
  load_mesh(growing_strip());
  const std::vector<double> strip = at_centres(rising_along_x);
  for (int b = 1; b <= bt.NBDF; ++b) {
    const int f = bt.row(b).IFACE, P = bt.row(b).cell();
    const bool end = m.UNY(f) == 0.0;  // the west end of cell 1 or the east end of cell 6
    if (!end && (P == 1 || P == m.NCELL)) continue;  // the ends' own cell values stand in for them
    SCOPED_TRACE(testing::Message() << "face " << f << " of cell " << P);
    EXPECT_NEAR(sol::face_extrap_face(cview(strip), P, f, m), rising_along_x(mid_x(f), mid_y(f)), 1e-12);
  }
}

// The momentum-interpolated face velocity on the growing strip, with U, the coupling
// coefficient P and the water surface linear in x: when each cell holds the true slope s
// the correction vanishes and the face velocity is U at the face; with a gradient G(x) that
// differs from s the correction is PDAMP P(x_f) (G(x_f) - s), both factors at the face.
TEST_F(UnequalCellsTest, MomentumInterpolatedVelocityOnAGrowingStrip) {
  load_mesh(growing_strip());
  const double s = 0.02;
  const auto u = [](double x) { return 0.4 + 0.05 * x; };
  const auto p = [](double x) { return 0.3 + 0.1 * x; };
  const auto g = [](double x) { return 0.01 - 0.003 * x; };
  std::vector<double> wse, gy(static_cast<std::size_t>(m.NCELL), 0.0), pcfu1, cel = gy;
  std::vector<double> true_slope, other_slope;
  for (int c = 1; c <= m.NCELL; ++c) {
    const double x = m.CELL_X(c);
    real(sol::pool.rs.U)(c) = u(x);
    real(sol::pool.rs.V)(c) = 0.0;
    wse.push_back(1.0 + s * x);
    pcfu1.push_back(p(x));
    true_slope.push_back(s);
    other_slope.push_back(g(x));
  }
  std::vector<double> l_old(static_cast<std::size_t>(m.NFACE), 0.0), out = l_old;
  const sol::RealSlices& rs = sol::pool.rs;
  const sol::FlowFields flow{real(rs.U), real(rs.V), real(rs.WD), cview(cel), real(rs.CONV), dryf()};
  run.PDAMP = 0.8;
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "the true slope" : "another gradient");
    sol::velf1(-99, m, bt, flow, {cview(wse), cview(exact ? true_slope : other_slope), cview(gy), cview(pcfu1), {}},
               cview(l_old), view(out), {});
    for (int f = 1; f <= m.NFACE; ++f) {
      if (m.cell1(f) == m.cell2(f)) continue;
      const double x = mid_x(f), nx = m.UNX(f);
      const double expected = nx * (u(x) + (exact ? 0.0 : run.PDAMP * p(x) * (g(x) - s)));
      EXPECT_NEAR(out[static_cast<std::size_t>(f - 1)], expected, 1e-14) << "face " << f;
    }
  }
}

}  // namespace
