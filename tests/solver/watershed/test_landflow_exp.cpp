// The face discharges of the explicit overland step on a row of three 1 m squares: the
// boundary face at x = 0 by its type against the rule worked out from its conveyance K,
// interior faces by upwinding or averaging, channel and blocked cells, a boundary face whose
// row is not live on a sheared mesh; then the depth update of a step with its log line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/flow/bc_face_init.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "solver/watershed/landflow_exp.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

struct OverlandFluxTest : meshtest::MeshTest {
  sol::OverlandStep s;
  int left = 0;  // the boundary row of the face at x = 0
  int face = 0;  // that face

  // The three squares (or `mesh`) with their bed z = -slope x, every boundary row SYMM,
  // depth 1e-50 (an empty overland cell), Manning n 0.03, the face-based conveyance.
  void make(double slope = 0.0, meshtest::MeshInput mesh = meshtest::grid(3, 1, false, 1.0)) {
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.z[iv] = -slope * mesh.x[iv];
    for (std::array<int, 4>& row : mesh.rows) {
      row[0] = sol::SYMM;
      row[3] = 1;
    }
    run.MOD_MODULE = 2;
    run.MOD_RAIN = 1;
    load(mesh, 1);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    run.USER[12] = 1;
    double leftmost = 1e30;  // the face across x of the least midpoint x
    for (int b = 1; b <= bt.NBDF; ++b) {
      const int f = bt.row(b).IFACE, a = m.vertex1(f), c = m.vertex2(f);
      const double x = 0.5 * (m.X(a) + m.X(c));
      if (m.Y(a) != m.Y(c) && x < leftmost) {
        leftmost = x;
        left = b;
      }
    }
    face = bt.row(left).IFACE;
    sol::bc_face_init(m, bt);
    s = sol::overland_step_fields();
    for (int c = 1; c <= m.NCELL; ++c) {
      s.WD(c) = 1e-50;
      sol::real_view(rs.N_MANN)(c) = 0.03;
    }
  }
  void depths(double h) {
    for (int c = 1; c <= m.NCELL; ++c) s.WD(c) = h;
  }
  void flux() { sol::overland_flux_exp(m, bt, s); }
  // K L RDISP of face f, the factor of every discharge across it.
  double D(int f) const { return s.K(f) * m.AREA(f) * m.RDISP(f); }
  int sigma() const { return m.LOUT(bt.row(left).ILINK); }
};

// The left face by its type; inflow into cell 1 (the others blocked) worked out from the
// rule of the type.
TEST_F(OverlandFluxTest, BoundaryFaceByType) {
  const struct {
    const char* what;
    int type;
    double slope, depth, level;  // bed falling along x, cell depth, the row's level [m]
    double (*inflow)(double D, double h);
  } rows[] = {
      {"given level floods a dry cell with the given depth", sol::FIX_H, 0.0, 1e-50, 0.2,
       [](double D, double) { return D * 0.2 * std::pow(0.2, 5.0 / 3.0); }},
      {"given level drains a wet cell through the given depth", sol::FIX_H, 0.0, 0.3, 0.1,
       [](double D, double) { return -D * 0.2 * std::pow(0.1, 5.0 / 3.0); }},
      {"given level below a dry cell drains it through its own depth", sol::FIX_H, 0.0, 5e-11, -0.5,
       [](double D, double h) { return -D * (0.5 + h) * std::pow(h, 5.0 / 3.0); }},
      {"given level below a wet cell passes nothing", sol::FIX_H, 0.0, 1e-3, -0.5,
       [](double, double) { return 0.0; }},
      {"free exit drains by the bed drop to the face", sol::EXIT_EX, -0.1, 0.02,
       0.0, [](double D, double h) { return -D * 0.05 * std::pow(h, 5.0 / 3.0); }},
      {"free exit on a bed rising to the face passes nothing", sol::EXIT_EX, 0.1, 0.02, 0.0,
       [](double, double) { return 0.0; }},
      {"symmetry", sol::SYMM, 0.1, 0.02, 0.0, [](double, double) { return 0.0; }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    make(r.slope);
    depths(r.depth);
    sol::int_view(sol::pool.is.cell_type)(2) = sol::int_view(sol::pool.is.cell_type)(3) = 0;
    bt.row(left).ITYPE = r.type;
    bt.RBND(run.NVH, left) = r.level;
    flux();
    const double expected = r.inflow(D(face), r.depth);
    EXPECT_NEAR(s.NETQ(1), expected, 1e-12 * std::abs(expected) + 1e-300);
    // VELF holds Q / h_f: the discharge out of cell 1 over the depth at the face
    if (expected != 0.0 && r.type == sol::FIX_H && r.level > 0.0) {
      EXPECT_NEAR(sigma() * s.VELF(face) * r.level, -expected, 1e-12 * std::abs(expected));
    }
    if (expected != 0.0 && r.type == sol::EXIT_EX) {
      EXPECT_NEAR(sigma() * s.VELF(face) * r.depth, -expected, 1e-12 * std::abs(expected));
    }
  }
}

// A raster has no vertex beds: its free exit drains the cell down the exit's slope over the
// half cell to the face (flat cells 1 m wide), whatever the bed of its neighbours.
TEST_F(OverlandFluxTest, RasterExitFaceLiesBelowItsCellByItsSlope) {
  make(-0.1);
  depths(0.02);
  run.IGFORM = 0;
  sol::int_view(sol::pool.is.cell_type)(2) = sol::int_view(sol::pool.is.cell_type)(3) = 0;
  bt.row(left).ITYPE = sol::EXIT_EX;
  bt.RBND(run.NVH, left) = 0.01;
  sol::bc_face_init(m, bt);
  flux();
  const double expected = -D(face) * 0.01 * 0.5 * std::pow(0.02, 5.0 / 3.0);
  EXPECT_LT(expected, 0.0);
  EXPECT_NEAR(s.NETQ(1), expected, 1e-12 * std::abs(expected));
}

// An inlet face carries h R L into its cell, R the speed bc_mdot2 left in RBND(NVHB), with
// the cell's own depth even when it is dry; VELF is R L.
TEST_F(OverlandFluxTest, InletFaceTakesTheCellDepth) {
  for (const double h : {0.02, 1e-50}) {
    SCOPED_TRACE(h);
    SetUp();
    make();
    depths(h);
    bt.row(left).ITYPE = sol::INLET_Q;
    bt.RBND(run.NVHB, left) = -sigma() * 0.4;
    flux();
    EXPECT_NEAR(s.NETQ(1), h * 0.4, 1e-15 * h);
    EXPECT_NEAR(s.VELF(face), -sigma() * 0.4, 1e-15);
  }
}

TEST_F(OverlandFluxTest, AnotherBoundaryTypeStops) {
  make();
  bt.row(left).ITYPE = sol::INLET_SC;
  soltest::expect_stop([&] { flux(); }, "Stopped in overland_flux_exp", sol::INLET_SC);
}

// Interior faces: the upwind depth, or with DAMP_OV 0 the mean of the two depths whatever
// the direction; none between two channel cells, nor into a blocked cell; a boundary row of
// a channel cell is left alone.
TEST_F(OverlandFluxTest, InteriorFaces) {
  const struct {
    const char* what;
    double damp;
    int type1, type2, type3;
    double face_depth;  // of the face between cells 1 and 2, -1 when it passes nothing
  } rows[] = {
      {"upwind", 1.0, 1, 1, 1, 0.1},          {"mean", 0.0, 1, 1, 1, 0.2},
      {"channel to channel", 1.0, 2, 2, 1, -1}, {"into a blocked cell", 1.0, 1, 0, 1, -1},
      {"channel to land", 1.0, 2, 1, 1, 0.1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    make();
    run.DAMP_OV = r.damp;
    sol::int_view(sol::pool.is.cell_type)(1) = r.type1;
    sol::int_view(sol::pool.is.cell_type)(2) = r.type2;
    sol::int_view(sol::pool.is.cell_type)(3) = r.type3;
    s.WD(1) = 0.1;  // the higher water surface of the two, by the bed of cell 2 below
    s.WD(2) = 0.3;
    s.WD(3) = 0.3;
    sol::real_view(sol::pool.rs.CELL_ELEV)(2) = -0.5;
    sol::real_view(sol::pool.rs.CELL_ELEV)(3) = -0.5;
    // a given level that would flood cell 1
    bt.row(left).ITYPE = sol::FIX_H;
    bt.RBND(run.NVH, left) = 1.0;
    flux();
    int f12 = 0;
    for (int slot = m.first_slot(1); slot <= m.last_slot(1); ++slot)
      if (m.LCLFC3(slot) == 2) f12 = m.LCLFC2(slot);
    const double dH = 0.1 + 0.5 - 0.3;  // H1 - H2
    const double out = r.face_depth < 0 ? 0.0 : D(f12) * dH * std::pow(r.face_depth, 5.0 / 3.0);
    const double from_left = r.type1 == 2 ? 0.0 : D(face) * (1.0 - 0.1) * 1.0;
    EXPECT_NEAR(s.NETQ(1), from_left - out, 1e-12 * (from_left + out));
    EXPECT_NEAR(s.NETQ(2), r.type2 == 0 ? 0.0 : out, 1e-12 * out);
  }
}

// The sheared squares of two rows with a water surface tilted along y, so that the
// tangential (cross) part of every slanted face is not 0: a boundary face whose row is not
// live passes nothing, and neither does a wall.
TEST_F(OverlandFluxTest, BoundaryFacesPassOnlyWhatTheirRowGives) {
  meshtest::MeshInput mesh = meshtest::grid(3, 2, false, 1.0);
  for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) mesh.x[iv] += 0.5 * mesh.y[iv];
  make(0.0, mesh);
  for (int c = 1; c <= m.NCELL; ++c) s.WD(c) = 0.1 + 0.05 * m.CELL_Y(c);
  ASSERT_GT(std::abs(m.DCRS(face)), 0.1);
  bt.row(left).ICELL = -bt.row(left).ICELL;  // the row is not live
  bt.row(left).BD_ID = 0;
  ASSERT_FALSE(bt.row(left).live());
  flux();
  for (int b = 1; b <= bt.NBDF; ++b) EXPECT_EQ(s.VELF(bt.row(b).IFACE), 0.0) << "row " << b;
  double net = 0;
  for (int c = 1; c <= m.NCELL; ++c) net += s.NETQ(c);
  EXPECT_NEAR(net, 0.0, 1e-15);  // closed: the cells trade water only
}

// The depth update of a step: net inflow and rain on the cells that take part in the flow, a
// blocked cell left as it is; a depth driven below 0 becomes 0 and the count and the last
// such cell go to the run summary.
TEST_F(OverlandFluxTest, DepthUpdateAndItsLog) {
  open_summary();
  make(-0.1);  // bed rising along x: the free exit at x = 0 drains cell 1
  depths(1e-3);
  sol::int_view(sol::pool.is.cell_type)(3) = 0;
  bt.row(left).ITYPE = sol::EXIT_EX;
  const sol::OneBased<double> rain = sol::real_view(sol::pool.rs.CELL_RAIN_INT);
  for (int c = 1; c <= 3; ++c) rain(c) = 1e-6;
  run.ITIME = 7;
  run.DT = 1.0;
  sol::solve_landflow_exp(m, bt, s);
  EXPECT_LT(s.NETQ(2), 0.0);  // cell 2 gives cell 1 water
  EXPECT_NEAR(s.WD(2), 1e-3 + s.NETQ(2) + 1e-6, 1e-18);
  EXPECT_NEAR(s.WD(1), 1e-3 + s.NETQ(1) + 1e-6, 1e-18);
  EXPECT_EQ(s.WD(3), 1e-3);
  EXPECT_EQ(summary().find("Negative WD"), std::string::npos);
  run.DT = 1e6;  // the exit takes more than cell 1, alone now, holds
  sol::int_view(sol::pool.is.cell_type)(2) = 0;
  depths(1e-3);
  sol::solve_landflow_exp(m, bt, s);
  EXPECT_EQ(s.WD(1), 0.0);
  EXPECT_NE(summary().find("\n Negative WD in solve_landflow_exp: ITIME N_cell ICELL_min =       7       1   1.100E+00"),
            std::string::npos)
      << summary();
}

}  // namespace
