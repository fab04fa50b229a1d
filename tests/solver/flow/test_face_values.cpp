// Face values of the flow variables: gen_face_all at one boundary face by variable code,
// face type and flow direction, the depth of wet and dry cells, the overland solvers; face_wse
// against the water-surface gradient, and its slope force.
#include <gtest/gtest.h>

#include "solver/flow/face_values.hpp"
#include "solver/mesh/gradients.hpp"
#include "tests/solver/mesh/gradient_fixture.hpp"

namespace {

using meshtest::GradientTest;
using sol::run;

// The bottom face of cell 2 (its first cell, normal pointing out of the mesh) with given
// values: level 7.5 over a face bed of 7, U 1.25, k 0.02, wall values 0.1 0.2 0.3; depth 2 in
// cell 2.
struct FaceValueTest : GradientTest {
  int f = 0, b = 0;
  void SetUp() override {
    GradientTest::SetUp();
    load_grid();
    f = bottom_face();
    b = row_of_face(f);
    bt.RBND(run.NVH, b) = 7.5;
    bt.RBND(run.NVZB, b) = 7.0;
    bt.RBND(run.NVU, b) = 1.25;
    bt.RBND(run.NVK, b) = 0.02;
    bt.GBND(1, b) = 0.1;
    bt.GBND(2, b) = 0.2;
    bt.GBND(3, b) = 0.3;
    sol::real_view(sol::pool.rs.WD)(2) = 2.0;
  }
  double value(int code) {
    sol::gen_face_all(code, cells(), view(face), m, bt, flow());
    return face[static_cast<std::size_t>(f - 1)];
  }
};

TEST_F(FaceValueTest, BoundaryFaceByCodeTypeAndFlow) {
  const double cell = phi[1], extrapolated = exact_at_face(f);
  const struct {
    const char* what;
    int code, type;
    double flux;  // through the face, positive out of cell 2
    double ANU;
    int user2;
    double expected;
  } rows[] = {
      {"level at an open exit", run.NVH, sol::EXIT_EX, 0, 0, 0, extrapolated},
      {"level at an open exit, USER(2) = 1", run.NVH, sol::EXIT_EX, 0, 0, 1, cell},
      {"level at a wall", run.NVH, sol::WALL, 0, 0, 0, extrapolated},
      {"level at a symmetry line", run.NVH, sol::SYMM, 0, 0, 0, cell},
      {"level at a level exit", run.NVH, sol::EXIT_H, 0, 0, 0, 7.5},
      {"correction at a supercritical inlet", run.NVHH, sol::INLET_SC, 0, 0, 0, 0.0},
      {"depth at an open exit", run.NVWD, sol::EXIT_EX, 0, 0, 0, cell},
      {"depth at a level exit", run.NVWD, sol::EXIT_H, 0, 0, 0, 0.5},
      {"depth at a velocity inlet", run.NVWD, sol::INLET_V, 0, 0, 0, extrapolated},
      {"viscosity at a wall", run.NVVIS, sol::WALL, 0, 0, 0, 2.0 * 0.1 * 0.2 * 0.3},
      {"viscosity at a level exit", run.NVVIS, sol::EXIT_H, 0, 0, 0, cell},
      {"U entering a velocity inlet", run.NVU, sol::INLET_V, -1, 0, 0, 1.25},
      {"U leaving a velocity inlet", run.NVU, sol::INLET_V, 1, 0, 0, 1.25},
      {"k entering a supercritical inlet", run.NVK, sol::INLET_SC, -1, 0, 0, 0.02},
      {"k leaving a velocity inlet", run.NVK, sol::INLET_V, 1, 0, 0, cell},
      {"k without flow at a velocity inlet", run.NVK, sol::INLET_V, 0, 0, 0, 0.02},
      {"k without flow at a level exit", run.NVK, sol::EXIT_H, 0, 0, 0, cell},
      {"U at a wall of a viscous run", run.NVU, sol::WALL, 0, 1e-6, 0, 1.25},
      {"U at a wall of an inviscid run", run.NVU, sol::WALL, 0, 0, 0, cell},
      {"k at a wall", run.NVK, sol::WALL, 0, 1e-6, 0, cell},
      {"U leaving a level exit", run.NVU, sol::EXIT_H, 1, 0, 0, cell},
      {"U without flow at an open exit", run.NVU, sol::EXIT_EX, 0, 0, 0, cell},
      {"U entering at a level exit", run.NVU, sol::EXIT_H, -1, 0, 0, 1.25},
      {"U at a symmetry line", run.NVU, sol::SYMM, -1, 0, 0, cell},
      {"every face extrapolated", -10, sol::SYMM, 0, 0, 0, extrapolated},
      {"no boundary treatment", -1, sol::INLET_Q, 0, 0, 0, cell},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    bt.row(b).ITYPE = r.type;
    sol::real_view(sol::pool.rs.CONV)(f) = r.flux;  // cell 2 is the face's first cell
    run.ANU = r.ANU;
    run.USER[2] = r.user2;
    EXPECT_NEAR(value(r.code), r.expected, 1e-13);
  }
  const struct {
    int code, type;
    const char* message;
  } stops[] = {{run.NVH, sol::INLET_Q, "Stopped in gen_face_all.f90 NVH NVHH"},
               {run.NVWD, sol::INLET_Q, "Stopped in gen_face_all.f90 NVWD"},
               {run.NVVIS, sol::INLET_Q, "Stopped in gen_face_all.f90 NAVIS"},
               {run.NVU, sol::BLOCK_FACE, "Stopped in gen_face_all.f90 U V K E"}};
  for (const auto& s : stops) {
    bt.row(b).ITYPE = s.type;
    soltest::expect_stop([&] { value(s.code); }, s.message, s.type);
  }
}

// Code -NVWD: a face between two dry cells has no depth, a face with one wet cell that cell's
// depth; in the full solver a closed wet-dry face carries its wet cell's level.
TEST_F(FaceValueTest, DepthsOfWetAndDryCellsAndClosedFaces) {
  phi.assign(9, 0.0);
  phi[3] = 0.3;  // cells 4 and 5 wet
  phi[4] = 0.5;
  const auto face_between = [&](int c1, int c2) {
    for (int s = m.first_slot(c1); s <= m.last_slot(c1); ++s)
      if (m.LCLFC3(s) == c2) return m.LCLFC2(s);
    return 0;
  };
  sol::gen_face_all(-run.NVWD, cells(), view(face), m, bt, flow());
  EXPECT_DOUBLE_EQ(face[static_cast<std::size_t>(face_between(4, 5) - 1)], 0.4);
  EXPECT_EQ(face[static_cast<std::size_t>(face_between(5, 6) - 1)], 0.5);
  EXPECT_EQ(face[static_cast<std::size_t>(face_between(1, 2) - 1)], 0.0);

  const int closed = face_between(5, 6);
  sol::int_view(sol::pool.is.dryf)(closed) = 5;
  sol::gen_face_all(run.NVH, cells(), view(face), m, bt, flow());
  EXPECT_EQ(face[static_cast<std::size_t>(closed - 1)], 0.5);
}

TEST_F(GradientTest, FaceValuesOfTheOverlandSolvers) {
  load_grid(2);
  const int f = bottom_face(), b = row_of_face(f);
  bt.RBND(run.NVH, b) = 0.25;
  const auto value = [&](int code, int type) {
    bt.row(b).ITYPE = type;
    sol::gen_face_all(code, cells(), view(face), m, bt, flow());
    return face[static_cast<std::size_t>(f - 1)];
  };
  EXPECT_EQ(value(run.NVH, sol::FIX_H), 0.25);
  EXPECT_EQ(value(run.NVH, sol::SYMM), phi[1]);
  EXPECT_NEAR(value(run.NVH, sol::WALL), exact_at_face(f), 1e-13);
  EXPECT_NEAR(value(run.NVH, -sol::FIX_H), exact_at_face(f), 1e-13);  // a level given as a depth
  EXPECT_EQ(value(run.NVWD, sol::FIX_H), phi[1]);
  bt.RBND(run.NVH, b) = 1e-41;
  EXPECT_EQ(value(run.NVH, sol::FIX_H), 0.0);
  soltest::expect_stop([&] { value(run.NVU, sol::WALL); }, "Stopped in gen_fac_all.f90 DIFF", run.NVU);
}

// face_wse in its gradient mode gives what the water-surface gradient gives, with closed
// faces, boundary types and an internal gate; mode 1 subtracts g WD VOL times that gradient.
TEST_F(GradientTest, FaceWaterSurfaceAgreesWithTheGradient) {
  load_grid(3, true);
  const int f = bottom_face();
  bt.row(row_of_face(f)).ITYPE = sol::EXIT_H;
  bt.RBND(run.NVH, row_of_face(f)) = 1.0;
  const sol::OneBased<int> dryf = sol::int_view(sol::pool.is.dryf);
  dryf(m.LCLFC2(m.first_slot(9))) = sol::dryf_bed_above;
  dryf(m.LCLFC2(m.first_slot(7))) = 7;
  sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  const std::vector<double> faces = face;

  std::vector<double> sx(9, 0.0), sy(9, 0.0);
  sol::face_wse(2, run.NVH, cells(), view(face), view(sx), view(sy), m, bt, flow());
  EXPECT_EQ(face, faces);
  for (int c = 1; c <= 9; ++c) {
    EXPECT_NEAR(sx[static_cast<std::size_t>(c - 1)], dfdx[static_cast<std::size_t>(c - 1)], 1e-13) << "cell " << c;
    EXPECT_NEAR(sy[static_cast<std::size_t>(c - 1)], dfdy[static_cast<std::size_t>(c - 1)], 1e-13) << "cell " << c;
  }

  const sol::OneBased<double> wd = sol::real_view(sol::pool.rs.WD);
  for (int c = 1; c <= 9; ++c) wd(c) = 0.1 * c;
  sx.assign(9, 1.0);
  sy.assign(9, -1.0);
  sol::face_wse(1, run.NVH, cells(), view(face), view(sx), view(sy), m, bt, flow());
  for (int c = 1; c <= 9; ++c) {
    const double force = run.GRAV * wd(c) * m.VOL(c);
    EXPECT_NEAR(sx[static_cast<std::size_t>(c - 1)], 1.0 - force * dfdx[static_cast<std::size_t>(c - 1)], 1e-12);
    EXPECT_NEAR(sy[static_cast<std::size_t>(c - 1)], -1.0 - force * dfdy[static_cast<std::size_t>(c - 1)], 1e-12);
  }

  run.MOD_SOLVER = 2;
  soltest::expect_stop([&] { sol::face_wse(2, run.NVH, cells(), view(face), view(sx), view(sy), m, bt, flow()); },
                       "stopped in face_wse.f90", 2);
}

}  // namespace
