// Gradients: a linear field gives its exact gradient from exact face values on every cell,
// from interpolated values on interior cells, and with extrapolated boundary values on every
// cell with one boundary face; the water-surface face values by boundary type; closed faces
// and internal-gate sides; the friction factor of the overland solvers; the codes refused.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/mesh/gradients.hpp"
#include "tests/solver/mesh/gradient_fixture.hpp"

namespace {

using meshtest::GradientTest;
using sol::run;

constexpr double slope_x = 0.3, slope_y = -0.7;

TEST_F(GradientTest, ExactFaceValuesOfALinearFieldGiveItsGradientInEveryCell) {
  meshtest::MeshInput mesh = meshtest::grid(4, 3, true, 2.0, 1000.0, -500.0);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.x[iv] += 0.3 * mesh.y[iv] + 0.1 * std::sin(mesh.y[iv]);
  load(mesh);
  prepare();
  face.assign(static_cast<std::size_t>(m.NFACE), 0.0);
  for (int f = 1; f <= m.NFACE; ++f) face[static_cast<std::size_t>(f - 1)] = exact_at_face(f);
  dfdx.assign(static_cast<std::size_t>(m.NCELL), 0.0);
  dfdy.assign(dfdx.size(), 0.0);
  sol::gradt(m, std::span<const double>(face), view(dfdx), view(dfdy));
  for (int c = 1; c <= m.NCELL; ++c) {
    EXPECT_NEAR(dfdx[static_cast<std::size_t>(c - 1)], slope_x, 1e-12) << "cell " << c;
    EXPECT_NEAR(dfdy[static_cast<std::size_t>(c - 1)], slope_y, 1e-12) << "cell " << c;
  }
}

TEST_F(GradientTest, InterpolatedAndExtrapolatedFaceValuesKeepALinearFieldExact) {
  load_grid();
  // interpolation alone: exact on the interior cell
  sol::gradient_nv(-1, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  EXPECT_NEAR(dfdx[4], slope_x, 1e-13);
  EXPECT_NEAR(dfdy[4], slope_y, 1e-13);
  // WALL faces extrapolated from their cell: exact on every cell but the corners, which
  // extrapolate one boundary face from the other's interpolated value
  sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  for (int c : {2, 4, 5, 6, 8}) {
    EXPECT_NEAR(dfdx[static_cast<std::size_t>(c - 1)], slope_x, 1e-13) << "cell " << c;
    EXPECT_NEAR(dfdy[static_cast<std::size_t>(c - 1)], slope_y, 1e-13) << "cell " << c;
  }
  EXPECT_NEAR(face[static_cast<std::size_t>(bottom_face() - 1)], exact_at_face(bottom_face()), 1e-13);
}

TEST_F(GradientTest, WaterSurfaceFaceValuesByBoundaryType) {
  load_grid();
  const int f = bottom_face(), b = row_of_face(f);
  bt.RBND(run.NVH, b) = 7.5;
  const double extrapolated = exact_at_face(f), cell = phi[1];
  const sol::OneBased<double> v = sol::real_view(sol::pool.rs.V);
  const struct {
    const char* what;
    int type, NV, user2;
    double celerity, v2;  // celerity and y velocity of cell 2 (the face's normal points down)
    double expected;
  } rows[] = {
      {"an open exit", sol::EXIT_EX, run.NVH, 0, 0, 0, extrapolated},
      {"an open exit, USER(2) = 1", sol::EXIT_EX, run.NVH, 1, 0, 0, cell},
      {"a velocity inlet", sol::INLET_V, run.NVH, 0, 0, 0, extrapolated},
      {"a wall, USER(2) = 1", sol::WALL, run.NVH, 1, 0, 0, cell},
      {"a symmetry line", sol::SYMM, run.NVH, 0, 0, 0, cell},
      {"a level exit", sol::EXIT_H, run.NVH, 0, 0, 0, 7.5},
      {"a supercritical inlet", sol::INLET_SC, run.NVH, 0, 0, 0, 7.5},
      {"a level exit, correction", sol::EXIT_H, run.NVHH, 0, 0, 0, 0.0},
      {"EXIT-AD with inflow", sol::EXIT_AD, run.NVH, 0, 1.0, 0.5, 7.5},
      {"EXIT-AD with subcritical outflow", sol::EXIT_AD, run.NVH, 0, 1.0, -0.5, 7.5},
      {"EXIT-AD with supercritical outflow", sol::EXIT_AD, run.NVH, 0, 1.0, -1.5, extrapolated},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    bt.row(b).ITYPE = r.type;
    run.USER[2] = r.user2;
    cel[1] = r.celerity;
    v(2) = r.v2;
    sol::gradient_nv(r.NV, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
    EXPECT_NEAR(face[static_cast<std::size_t>(f - 1)], r.expected, 1e-13);
  }
  for (int type : {sol::INLET_Q, sol::BLOCK_FACE}) {
    bt.row(b).ITYPE = type;
    soltest::expect_stop([&] { sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow()); },
                         "Stopped in gradient_nv.f90 NVH NVHH", type);
  }
}

// A face between a wet and a dry cell carries the wet cell's level; faces whose bed stands
// above both cells give each cell its own level, so a cell closed all round has no slope.
TEST_F(GradientTest, ClosedFacesOfTheFullSolver) {
  load_grid();
  const sol::OneBased<int> dryf = sol::int_view(sol::pool.is.dryf);
  for (int s = m.first_slot(5); s <= m.last_slot(5); ++s) dryf(m.LCLFC2(s)) = sol::dryf_bed_above;
  const int shared = m.LCLFC2(m.first_slot(2));  // the face between cells 1 and 2
  dryf(shared) = 2;
  sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  EXPECT_NEAR(dfdx[4], 0, 1e-14);
  EXPECT_NEAR(dfdy[4], 0, 1e-14);
  EXPECT_EQ(face[static_cast<std::size_t>(shared - 1)], phi[1]);
}

// The two sides of an acting internal gate with a velocity (INLET-V) on the face between
// cells 5 and 6: each cell sees its own level there, as across a face whose bed stands above
// both cells.
TEST_F(GradientTest, InternalGateSidesImposeTheirLevel) {
  load_grid(3, true);
  const int mesh_rows = bt.NBDF_MESH;
  sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  const std::vector<double> gate_x = dfdx, gate_y = dfdy;

  for (int side = 0; side < 2; ++side) bt.row(mesh_rows + 1 + side).BD_ID = 0;  // the gate rests
  sol::int_view(sol::pool.is.dryf)(gate_face) = sol::dryf_bed_above;
  sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow());
  for (int c : {5, 6}) {
    EXPECT_NEAR(gate_x[static_cast<std::size_t>(c - 1)], dfdx[static_cast<std::size_t>(c - 1)], 1e-13) << "cell " << c;
    EXPECT_NEAR(gate_y[static_cast<std::size_t>(c - 1)], dfdy[static_cast<std::size_t>(c - 1)], 1e-13) << "cell " << c;
  }

  bt.row(mesh_rows + 1).ICELL = 5;
  soltest::expect_stop([&] { sol::gradient_nv(run.NVH, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow()); },
                       "Stopped in face_wse WRONG ICELL", 5);
  bt.row(mesh_rows + 1).ICELL = -5;
  bt.row(mesh_rows + 1).BD_ID = 1;
  bt.row(mesh_rows + 1).ITYPE = sol::INLET_SC;
  soltest::expect_stop([&] { sol::gradient_nv(-1, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow()); },
                       "Stopped on gradient_nv.f90 NV", 9);
}

TEST_F(GradientTest, CodesTheWaterSurfaceGradientRefuses) {
  load_grid();
  const struct {
    int NV, MOD_SOLVER;
    const char* message;
    long code;
  } rows[] = {
      {run.NVH, 2, "Stopped in gradient_nv.f90 MOD_SOL", 2},
      {run.NVWD, 3, "Stopped in gradient_nv WD", 1},
      {run.NVVIS, 3, "Stopped in gradient_nv VIS", 2},
      {-10, 3, "Stopped in gradient_nv -10", 1},
      {run.NVU, 3, "Stopped in gradient_nv U V", 4},
  };
  for (const auto& r : rows) {
    run.MOD_SOLVER = r.MOD_SOLVER;
    soltest::expect_stop([&] { sol::gradient_nv(r.NV, cells(), view(face), view(dfdx), view(dfdy), m, bt, flow()); },
                         r.message, r.code);
  }
}

// The bed surface of the overland solvers: the mean bed of a face's vertices (raster meshes:
// of its cells) plus the addend, and the friction factor 1/(sqrt(slope) n).
TEST_F(GradientTest, BedSlopeAndFrictionFactorOfTheOverlandSolvers) {
  load_grid(2);
  const sol::OneBased<double> elev = m.ELEV;
  for (int iv = 1; iv <= m.NVERT; ++iv) elev(iv) = meshtest::linear(m.X(iv), m.Y(iv));
  std::vector<double> addend(static_cast<std::size_t>(m.NFACE), 0.0), rinv(9, 0.0), n(9, 0.04);
  sol::case_data.HydroG = {{5, 0.0, 0.0}, {2, 0.0, 0.0}};
  cell_type()(2) = 2;  // a channel cell keeps no friction term
  sol::gradient(-1, m, cell_type(), view(rinv), view(dfdx), view(dfdy), std::span<const double>(addend),
                std::span<const double>(n), view(face));
  const double slope = std::hypot(slope_x, slope_y);
  for (int c = 1; c <= 9; ++c) {
    EXPECT_NEAR(dfdx[static_cast<std::size_t>(c - 1)], slope_x, 1e-13) << "cell " << c;
    EXPECT_NEAR(rinv[static_cast<std::size_t>(c - 1)], 1 / (std::sqrt(slope) * 0.04), 1e-10) << "cell " << c;
  }
  EXPECT_NEAR(sol::case_data.HydroG[0].friction, 0.04 * std::sqrt(slope), 1e-14);
  EXPECT_EQ(sol::case_data.HydroG[1].friction, 0.0);

  // a flat bed: the slope is taken as 1e-8
  for (int iv = 1; iv <= m.NVERT; ++iv) elev(iv) = 3.0;
  sol::gradient(-1, m, cell_type(), view(rinv), view(dfdx), view(dfdy), std::span<const double>(addend),
                std::span<const double>(n), view(face));
  EXPECT_NEAR(rinv[4], 10000 / 0.04, 1e-6);

  // a raster mesh takes the face bed from its two cells
  run.IGFORM = 0;
  for (int c = 1; c <= 9; ++c) m.CELL_ELEV(c) = phi[static_cast<std::size_t>(c - 1)];
  sol::gradient(-1, m, cell_type(), view(rinv), view(dfdx), view(dfdy), std::span<const double>(addend),
                std::span<const double>(n), view(face));
  EXPECT_NEAR(dfdx[4], slope_x, 1e-13);
  EXPECT_NEAR(dfdy[4], slope_y, 1e-13);
}

}  // namespace
