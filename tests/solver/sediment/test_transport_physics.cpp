// The bed-load direction on generated meshes of triangles, regular and with their inner
// vertices jittered, in process from the mesh geometry the run driver makes (face weights,
// the bed gradient of every cell): solid-body rotation, whose secondary flow turns the bed
// load toward the centre by atan(A h F / r) in every cell; uniform flow over a flat bed, which
// keeps the flow direction; and a straight flow across a side slope, which the bed-slope term
// turns downslope by atan(B |grad z| (1 - share) / sqrt(theta)).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/mesh/boundary_setup.hpp"
#include "solver/run/solve.hpp"
#include "solver/sediment/sed_direction.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double millimetre = 0.001;  // [m]
constexpr double two_pi = 2 * std::numbers::pi;

// nx by ny squares of side h from (x0, y0), each split into two triangles, the bed the plane
// z = sx x + sy y; jittered: every inner vertex moved by up to 0.15 h in x and y.
meshtest::MeshInput triangles(bool jittered, double x0, double y0, double sx = 0.0, double sy = 0.0) {
  const int nx = 10, ny = 10;
  const double h = 1.0;
  meshtest::MeshInput mesh = meshtest::grid(nx, ny, true, h, x0, y0);
  for (int j = 1; j < ny && jittered; ++j)
    for (int i = 1; i < nx; ++i) {
      const std::size_t v = static_cast<std::size_t>(j * (nx + 1) + i);
      mesh.x[v] += 0.15 * h * std::sin(12.9898 * i + 78.233 * j);
      mesh.y[v] += 0.15 * h * std::cos(39.3468 * i + 11.135 * j);
    }
  for (std::size_t v = 0; v < mesh.x.size(); ++v) mesh.z[v] = sx * mesh.x[v] + sy * mesh.y[v];
  return mesh;
}

// Two classes, 0.5 mm with a suspended share of 0.4 and 2 mm all bed load; every cell wet,
// 2 m deep, Manning's n 0.03, u* 0.08 m/s.
struct TransportPhysicsTest : meshtest::MeshTest {
  std::vector<int> wet;
  std::vector<double> WD, N_MANN, ustar, inv_radius, FACE_U, FACE_V;
  const std::vector<double> share{0.4, 0.0};

  void make(const meshtest::MeshInput& mesh) {
    load(mesh);
    connect();
    sol::set_lbnd_ilink(m, bt);
    sol::prepare_geometry();
    sol::nsed_allocate(m.NCELL, m.NFACE, run.NBDF, 1, 2, 0, 0, 0, 0, 0, 0);
    sed.DIAM_medium = {0.5 * millimetre, 2 * millimetre};
    sed.SPEC_GRAV = 2.65;
    for (int k = 1; k <= 2; ++k)
      for (double& s : sol::cell_class(sed.susp_frac).column(k).all()) s = share[static_cast<std::size_t>(k - 1)];
    const std::size_t cells = static_cast<std::size_t>(m.NCELL), faces = static_cast<std::size_t>(m.NFACE);
    wet.assign(cells, 1);
    WD.assign(cells, 2.0);
    N_MANN.assign(cells, 0.03);
    ustar.assign(cells, 0.08);
    inv_radius.assign(cells, 0.0);
    FACE_U.assign(faces, 0.0);
    FACE_V.assign(faces, 0.0);
    run.C_SPIR = 1.0;
    run.C_GRAV1 = 0.75;
    run.mod_transport_mode = 0;
  }
  template <class T>
  static sol::OneBased<const T> view(const std::vector<T>& v) {
    return std::span<const T>(v);
  }
  sol::BedLoadFlow flow() const {
    const sol::RealSlices& rs = sol::pool.rs;
    const sol::OneBased<const double> SLP_BEDX = sol::real_view(rs.SLP_BEDX), SLP_BEDY = sol::real_view(rs.SLP_BEDY);
    return {view(FACE_U), view(FACE_V), view(wet), view(WD),        view(N_MANN),
            view(ustar),  SLP_BEDX,     SLP_BEDY,  view(inv_radius)};
  }
  double angle(int f, int k) const { return sol::Table2<double>(sed.bedload_dir.data(), m.NFACE, 2)(f, k); }
  double face_x(int f) const { return 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))); }
  double face_y(int f) const { return 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))); }
  bool inner(int f) const { return m.cell1(f) != m.cell2(f); }
};

const char* mesh_name(bool jittered) { return jittered ? "jittered triangles" : "triangles"; }

// u = -omega y, v = omega x about the origin, the mesh between r = 100 and 111 m; 1/Rc = 1/r of
// each cell centre, negative for clockwise rotation. Every cell deviates by (1 - share)
// atan(A h F / r), toward the centre, and every inner face by a value between those of its
// two cells; boundary faces keep the flow direction.
TEST_F(TransportPhysicsTest, SolidBodyBendTurnsInward) {
  const double A = 2.0 / (0.41 * 0.41), F = 1.0 - std::sqrt(9.807) / 0.41 * 0.03 / std::pow(2.0, 1.0 / 6.0);
  for (const bool jittered : {false, true})
    for (const double omega : {0.1, -0.1}) {
      SCOPED_TRACE(testing::Message() << mesh_name(jittered) << ", omega " << omega);
      SetUp();
      make(triangles(jittered, 100.0, -5.0));
      for (int c = 1; c <= m.NCELL; ++c)
        inv_radius[static_cast<std::size_t>(c - 1)] = std::copysign(1.0, omega) / std::hypot(m.CELL_X(c), m.CELL_Y(c));
      for (int f = 1; f <= m.NFACE; ++f) {
        FACE_U[static_cast<std::size_t>(f - 1)] = -omega * face_y(f);
        FACE_V[static_cast<std::size_t>(f - 1)] = omega * face_x(f);
      }
      const sol::Table2<double> work = sol::cell_class(sed.Ve);
      sol::sed_direction_init(view(FACE_U), view(FACE_V), {sed.bedload_dir.data(), m.NFACE, 2});
      sol::sed_secondary_flow(m, view(wet), view(N_MANN), view(WD), view(inv_radius), sol::cell_class(sed.susp_frac),
                              work, {sed.bedload_dir.data(), m.NFACE, 2});
      const auto delta = [&](int c) {
        return std::copysign(std::atan(A * 2.0 * F / std::hypot(m.CELL_X(c), m.CELL_Y(c))), omega);
      };
      for (int c = 1; c <= m.NCELL; ++c)
        for (int k = 1; k <= 2; ++k)
          EXPECT_NEAR(work(c, k), (1.0 - share[static_cast<std::size_t>(k - 1)]) * delta(c), 1e-15) << "cell " << c;
      for (int f = 1; f <= m.NFACE; ++f) {
        const double flow_angle =
            sol::guarded_angle(FACE_U[static_cast<std::size_t>(f - 1)], FACE_V[static_cast<std::size_t>(f - 1)]);
        for (int k = 1; k <= 2; ++k) {
          const double turn = angle(f, k) - flow_angle;
          if (!inner(f)) {
            EXPECT_EQ(turn, 0.0) << "boundary face " << f;
            continue;
          }
          const double part = 1.0 - share[static_cast<std::size_t>(k - 1)];
          const double d1 = part * delta(m.cell1(f)), d2 = part * delta(m.cell2(f));
          EXPECT_GE(turn, std::min(d1, d2) - 1e-15) << "face " << f;
          EXPECT_LE(turn, std::max(d1, d2) + 1e-15) << "face " << f;
          // toward the centre
          const double toward = -(std::cos(angle(f, k)) * face_x(f) + std::sin(angle(f, k)) * face_y(f));
          EXPECT_GT(toward, 0.0) << "face " << f;
        }
      }
    }
}

// Flat bed, no curvature, uniform flow in several directions: all three stages, and every
// angle is the flow's.
TEST_F(TransportPhysicsTest, UniformFlowOnAFlatBedKeepsItsDirection) {
  struct Flow {
    double u, v;
  };
  for (const bool jittered : {false, true})
    for (const Flow q : {Flow{0.8, 0.6}, Flow{-0.3, 0.4}, Flow{-0.5, -0.7}, Flow{0.2, -0.9}}) {
      SCOPED_TRACE(testing::Message() << mesh_name(jittered) << ", flow (" << q.u << ", " << q.v << ")");
      SetUp();
      make(triangles(jittered, 0.0, 0.0));
      FACE_U.assign(FACE_U.size(), q.u);
      FACE_V.assign(FACE_V.size(), q.v);
      run.mod_secondary_flow = 1;
      run.mod_gravity_effect = 1;
      sol::sed_direction(m, flow());
      double expected = std::atan2(q.v, q.u);
      if (expected < -std::numbers::pi / 2) expected += two_pi;
      for (int f = 1; f <= m.NFACE; ++f)
        for (int k = 1; k <= 2; ++k) EXPECT_NEAR(angle(f, k), expected, 1e-12) << "face " << f;
    }
}

// Flow along x over a bed that rises (or falls) 0.02 in y: every inner face turns downslope,
// by atan(B |grad z| (1 - share) / sqrt(theta)), theta the class's Shields number, where its
// cells carry the bed's gradient: with the gradient the run computes, the faces between cells
// off the boundary of the regular mesh (at the boundary, and on the jittered mesh, the
// Green-Gauss gradient of a plane is not exact); with the plane's own gradient, every inner
// face of either mesh.
TEST_F(TransportPhysicsTest, SideSlopeTurnsDownslope) {
  const double B = 0.75 / 0.85, R = (2.65 - 1.0) * 9.807;
  for (const bool jittered : {false, true})
    for (const double sy : {0.02, -0.02}) {
      SCOPED_TRACE(testing::Message() << mesh_name(jittered) << ", slope " << sy);
      SetUp();
      make(triangles(jittered, 0.0, 0.0, 0.0, sy));
      FACE_U.assign(FACE_U.size(), 1.0);
      run.mod_secondary_flow = 0;
      run.mod_gravity_effect = 1;
      std::vector<int> off_boundary(static_cast<std::size_t>(m.NCELL), 1);
      for (int c = 1; c <= m.NCELL; ++c)
        for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
          if (m.LCLFC3(s) == c) off_boundary[static_cast<std::size_t>(c - 1)] = 0;
      const auto turn = [&](int k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        return -std::atan(B * sy * (1.0 - share[i]) / std::sqrt(0.08 * 0.08 / (R * sed.DIAM_medium[i])));
      };
      sol::sed_direction(m, flow());
      int exact = 0;
      for (int f = 1; f <= m.NFACE; ++f)
        for (int k = 1; k <= 2; ++k) {
          if (!inner(f)) {
            EXPECT_EQ(angle(f, k), 0.0) << "boundary face " << f;
            continue;
          }
          EXPECT_LT(angle(f, k) * sy, 0.0) << "face " << f << ", class " << k << ": downslope";
          if (jittered || !off_boundary[static_cast<std::size_t>(m.cell1(f) - 1)] ||
              !off_boundary[static_cast<std::size_t>(m.cell2(f) - 1)])
            continue;
          EXPECT_NEAR(angle(f, k), turn(k), 1e-12) << "face " << f << ", class " << k;
          ++exact;
        }
      EXPECT_EQ(exact > 0, !jittered);
      for (double& g : sol::real_view(sol::pool.rs.SLP_BEDX).all()) g = 0.0;
      for (double& g : sol::real_view(sol::pool.rs.SLP_BEDY).all()) g = sy;
      sol::sed_direction(m, flow());
      for (int f = 1; f <= m.NFACE; ++f)
        for (int k = 1; k <= 2; ++k)
          EXPECT_NEAR(angle(f, k), inner(f) ? turn(k) : 0.0, 1e-12) << "face " << f << ", class " << k;
    }
}

}  // namespace
