// The face conveyance of the overland solvers on water surfaces parallel to a planar bed
// (constant depth), where every option knows the exact slope: K = 1/(n sqrt(S)), or 1e4/n on
// a flat surface; on sheared parallelograms and on a jittered mesh of triangles and
// quadrilaterals. Then the face-based option by boundary type, channel-land interface faces,
// the friction term of the hydrograph points, and the stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/case_data.hpp"
#include "solver/flow/face_vis.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

constexpr double depth = 0.3;  // [m]
// Relative tolerance of K: the mesh keeps SALP with 1e-8 added to the centre distance, which
// moves the tangential part of a face-based slope by parts in 1e8.
constexpr double k_tolerance = 1e-7;

// Bed z = 1 + sx x + sy y.
struct Plane {
  double sx = 0, sy = 0;
  double bed(double x, double y) const { return 1 + sx * x + sy * y; }
  double slope() const { return std::hypot(sx, sy); }
};

// 3 by 3 parallelograms (squares sheared and squeezed): cells 1 2 3 along the bottom row.
meshtest::MeshInput sheared() {
  meshtest::MeshInput mesh = meshtest::grid(3, 3, false);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
    mesh.x[iv] += 0.5 * mesh.y[iv];
    mesh.y[iv] *= 0.8;
  }
  return mesh;
}

// The same 3 by 3 squares with the four inner vertices moved and the cells of the diagonal
// split into two triangles each: twelve cells, three to four faces each.
meshtest::MeshInput jittered() {
  meshtest::MeshInput mesh = meshtest::grid(3, 3, false);
  const double shift[][2] = {{0.12, -0.08}, {-0.1, 0.15}, {0.07, 0.11}, {-0.13, -0.06}};
  const int inner[] = {6, 7, 10, 11};
  for (int k = 0; k < 4; ++k) {
    mesh.x[static_cast<std::size_t>(inner[k] - 1)] += shift[k][0];
    mesh.y[static_cast<std::size_t>(inner[k] - 1)] += shift[k][1];
  }
  std::vector<std::vector<int>> cells;
  for (std::size_t c = 0; c < mesh.cells.size(); ++c) {
    const std::vector<int>& v = mesh.cells[c];
    if (c % 4 == 0) {
      cells.push_back({v[0], v[1], v[2]});
      cells.push_back({v[0], v[2], v[3]});
    } else {
      cells.push_back(v);
    }
  }
  mesh.cells = cells;
  meshtest::derive_faces(mesh);
  return mesh;
}

struct FaceVisTest : meshtest::MeshTest {
  Plane plane;
  sol::OneBased<double> K, ETAV;

  // The mesh with its bed on `p`, the constant depth, Manning's n `n_of(c)`, and every
  // boundary row of `type` with the level and the face bed of the plane at the face midpoint.
  template <class N>
  void load_case(meshtest::MeshInput mesh, Plane p, int type, N n_of) {
    plane = p;
    mesh.z.resize(mesh.x.size());
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = plane.bed(mesh.x[iv], mesh.y[iv]);
    load(mesh, 2);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    for (int c = 1; c <= m.NCELL; ++c) {
      sol::real_view(rs.WD)(c) = depth;
      sol::real_view(rs.N_MANN)(c) = n_of(c);
    }
    for (int b = 1; b <= bt.NBDF; ++b) {
      bt.row(b).ITYPE = type;
      const int f = bt.row(b).IFACE;
      bt.RBND(run.NVZB, b) = bed_at_face(f);
      bt.RBND(run.NVH, b) = bed_at_face(f) + depth;
    }
    K = sol::real_view(rs.SCR1);
    ETAV = sol::real_view(rs.SCR3);
  }
  void load_case(meshtest::MeshInput mesh, Plane p, int type = sol::FIX_H) {
    load_case(std::move(mesh), p, type, [](int) { return 0.04; });
  }
  double bed_at_face(int f) const {
    return plane.bed(0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f))), 0.5 * (m.Y(m.vertex1(f)) + m.Y(m.vertex2(f))));
  }
  double n(int c) const { return sol::real_view(sol::pool.rs.N_MANN)(c); }
  bool boundary(int f) const { return m.cell1(f) == m.cell2(f); }
  void run_option(int option, std::span<const sol::ChannelLandFace> channel = {}) {
    run.USER[12] = option;
    sol::face_vis(m, bt, sol::conveyance_fields(), channel, K, ETAV);
  }
  // K of a face whose slope has the magnitude s, with Manning's n.
  static double conveyance(double n, double s) { return 1 / (n * std::sqrt(std::max(s, 1e-8))); }
  // |S| of face f when only its tangential slope counts.
  double along_only(int f) const {
    const int a = m.vertex1(f), b = m.vertex2(f);
    const double t = (plane.sx * (m.X(b) - m.X(a)) + plane.sy * (m.Y(b) - m.Y(a))) / m.AREA(f);
    return std::abs(t) / m.SALP(f);
  }
};

TEST_F(FaceVisTest, EveryOptionFindsTheSlopeOfAPlaneSurface) {
  const struct {
    const char* mesh;
    meshtest::MeshInput (*make)();
    std::vector<int> options;  // interpolated cell levels are exact on parallelograms only
  } meshes[] = {{"sheared", sheared, {0, 1, 2, 3}}, {"jittered", jittered, {1, 2, 3}}};
  const Plane planes[] = {{0, 0}, {0.003, -0.004}, {-0.02, 0.01}};
  for (const auto& mesh : meshes)
    for (const Plane& p : planes)
      for (int option : mesh.options) {
        SCOPED_TRACE(testing::Message() << mesh.mesh << " mesh, slope (" << p.sx << ", " << p.sy << "), option "
                                        << option);
        SetUp();
        load_case(mesh.make(), p);
        sol::case_data.HydroG = {{5, 0.0, -1.0}, {6, 0.0, -1.0}};
        cell_type()(6) = 2;  // a channel cell: its point keeps what the channel gave it
        run_option(option);
        const double expected = conveyance(0.04, p.slope());
        for (int f = 1; f <= m.NFACE; ++f) EXPECT_NEAR(K(f) / expected, 1.0, k_tolerance) << "face " << f;
        for (int iv = 1; iv <= m.NVERT; ++iv)
          EXPECT_NEAR(ETAV(iv), plane.bed(m.X(iv), m.Y(iv)) + depth, 1e-12) << "vertex " << iv;
        if (option != 1) {
          for (int c = 1; c <= m.NCELL; ++c) {
            EXPECT_NEAR(sol::real_view(sol::pool.rs.SFX)(c), p.sx, 1e-12) << "cell " << c;
            EXPECT_NEAR(sol::real_view(sol::pool.rs.SFY)(c), p.sy, 1e-12) << "cell " << c;
          }
        }
        EXPECT_NEAR(sol::case_data.HydroG[0].friction * expected, 1.0, k_tolerance);
        EXPECT_EQ(sol::case_data.HydroG[1].friction, -1.0);
      }
}

// Face-based slopes on a tilted plane with n varying by cell: inside, the mean n of the two
// cells; a given level and a free exit, on a raster too, see the normal slope toward the face
// bed; symmetry lines and inlets keep the tangential slope.
TEST_F(FaceVisTest, FaceBasedSlopeByBoundaryType) {
  const Plane p{0.003, -0.004};
  const auto n_of = [](int c) { return 0.03 + 0.002 * c; };
  const struct {
    const char* what;
    int type, IGFORM;
    bool normal_slope;
  } rows[] = {
      {"given level", sol::FIX_H, 4, true},     {"free exit", sol::EXIT_EX, 4, true},
      {"free exit of a raster", sol::EXIT_EX, 0, true}, {"symmetry line", sol::SYMM, 4, false},
      {"discharge inlet", sol::INLET_Q, 4, false},       {"supercritical inlet", sol::INLET_SC, 4, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    load_case(sheared(), p, r.type, n_of);
    run.IGFORM = r.IGFORM;
    sol::case_data.HydroG = {{1, 0.0, 0.0}};
    run_option(1);
    for (int f = 1; f <= m.NFACE; ++f) {
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      double expected = conveyance(0.5 * (n(c1) + n(c2)), p.slope());
      if (boundary(f)) expected = conveyance(n(c1), r.normal_slope ? p.slope() : along_only(f));
      EXPECT_NEAR(K(f) / expected, 1.0, k_tolerance) << "face " << f;
    }
    double sum = 0;  // the corner cell 1: the mean of 1/K over its four faces
    for (int s = m.first_slot(1); s <= m.last_slot(1); ++s) sum += 1 / K(m.LCLFC2(s));
    EXPECT_NEAR(sol::case_data.HydroG[0].friction, sum / 4, 1e-15);
  }
}

// The face between cells 4 and 5 (sheared, so its tangential slope adds to the normal one)
// as a channel-land interface: toward the channel level from the land cell, whichever side
// the channel is on, with the land cell's n; a channel level below the face bed counts as
// the face bed.
TEST_F(FaceVisTest, ChannelLandInterfaceFaces) {
  const Plane p{-0.02, 0.01};
  load_case(sheared(), p, sol::FIX_H, [](int c) { return 0.03 + 0.002 * c; });
  int f = 0;
  for (int s = m.first_slot(4); s <= m.last_slot(4); ++s)
    if (m.LCLFC3(s) == 5) f = m.LCLFC2(s);
  ASSERT_GT(f, 0);
  ASSERT_GT(std::abs(m.DCRS(f)), 0.1);
  const int first = m.cell1(f), second = m.cell2(f);
  const double bed = 0.5 * (m.ELEV(m.vertex1(f)) + m.ELEV(m.vertex2(f)));
  const double level = bed_at_face(f) + depth;  // the plane's own level there

  const auto k_with = [&](int land, int channel, double at) {
    const sol::ChannelLandFace list[] = {{.face = f, .land_cell = land, .channel_cell = channel, .level = at}};
    run_option(1, list);
    return K(f);
  };
  EXPECT_NEAR(k_with(first, second, level) / conveyance(n(first), p.slope()), 1.0, k_tolerance);
  EXPECT_NEAR(k_with(second, -first, level) / conveyance(n(second), p.slope()), 1.0, k_tolerance);
  const double at_bed = k_with(first, second, bed);
  EXPECT_NE(at_bed, k_with(first, second, level));
  EXPECT_EQ(k_with(first, second, bed - 5.0), at_bed);
}

// A vertex water surface the caller holds, rising 0.01 along x over level cells of unit
// squares: faces along x see t = 0.01, K = 1/(0.04 sqrt(0.01)) = 250; faces along y no slope,
// K = 1e4/0.04. The caller's surface is left as it was.
TEST_F(FaceVisTest, ConveyanceFromTheCallersVertexSurface) {
  load_case(meshtest::grid(3, 3, false), {0, 0});
  for (int iv = 1; iv <= m.NVERT; ++iv) ETAV(iv) = 1.3 + 0.01 * m.X(iv);
  const std::vector<double> held(ETAV.all().begin(), ETAV.all().begin() + m.NVERT);
  sol::face_vis_vtx(m, bt, sol::conveyance_fields(), {}, ETAV, K);
  for (int f = 1; f <= m.NFACE; ++f) {
    const bool along_x = m.Y(m.vertex1(f)) == m.Y(m.vertex2(f));
    EXPECT_NEAR(K(f), along_x ? 250.0 : 250000.0, 1e-6 * K(f)) << "face " << f;
  }
  EXPECT_TRUE(std::equal(held.begin(), held.end(), ETAV.all().begin()));
  bt.row(3).ITYPE = sol::WALL;
  soltest::expect_stop([&] { sol::face_vis_vtx(m, bt, sol::conveyance_fields(), {}, ETAV, K); }, "Stopped in face_vis",
                       sol::WALL);
}

TEST_F(FaceVisTest, StopsForAnUnknownOptionAndAFaceTypeItCannotTake) {
  load_case(sheared(), {0.003, -0.004});
  for (int option : {4, -1}) {
    run.USER[12] = option;
    soltest::expect_stop([&] { sol::face_vis(m, bt, sol::conveyance_fields(), {}, K, ETAV); },
                         "user(12) should be 0 or 1 in casename_DIP.dat file", 1);
  }
  bt.row(3).ITYPE = sol::WALL;
  run.USER[12] = 1;
  soltest::expect_stop([&] { sol::face_vis(m, bt, sol::conveyance_fields(), {}, K, ETAV); }, "Stopped in face_vis",
                       sol::WALL);
}

}  // namespace
