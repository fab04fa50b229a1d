// Cell velocities of the overland solvers from the slope of the water surface: Manning's
// speed h^(2/3) sqrt(S) / n down a planar surface on regular and jittered meshes, nothing on
// a level surface, in a cell too shallow or blocked; the total concentration of a watershed
// erosion run on the sediment module's arrays, never above 0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/sediment_data.hpp"
#include "solver/flow/landflow_velocity.hpp"
#include "solver/mesh/mesh_geometry.hpp"
#include "tests/solver/mesh/mesh_fixture.hpp"

namespace {

using sol::run;

struct LandflowVelocityTest : meshtest::MeshTest {
  // A mesh of 4 by 3 squares of 2 m (split into triangles and jittered, or not) with its bed
  // on z = 1 + sx x + sy y, every boundary row SYMM, depth h, n 0.04, overland.
  void make(bool irregular, double sx, double sy, double h) {
    meshtest::MeshInput mesh = meshtest::grid(4, 3, irregular, 2.0);
    for (std::size_t iv = 0; iv < mesh.x.size(); ++iv) {
      const bool inner = mesh.x[iv] > 0.0 && mesh.x[iv] < 8.0 && mesh.y[iv] > 0.0 && mesh.y[iv] < 6.0;
      if (irregular && inner) {
        mesh.x[iv] += 0.4 * std::sin(12.9898 * static_cast<double>(iv));
        mesh.y[iv] += 0.4 * std::cos(78.233 * static_cast<double>(iv));
      }
      mesh.z[iv] = 1 + sx * mesh.x[iv] + sy * mesh.y[iv];
    }
    for (std::array<int, 4>& row : mesh.rows) row[0] = sol::SYMM;
    load(mesh, 1);
    prepare();
    const sol::RealSlices& rs = sol::pool.rs;
    sol::weight(m, {sol::real_view(rs.SCR1), sol::real_view(rs.SCR2), sol::real_view(rs.SCR3),
                    sol::real_view(rs.SCR4), sol::real_view(rs.SCR7)});
    for (int c = 1; c <= m.NCELL; ++c) {
      WD()(c) = h;
      sol::real_view(rs.N_MANN)(c) = 0.04;
    }
  }
  static sol::OneBased<double> WD() { return sol::real_view(sol::pool.rs.WD); }
  static sol::OneBased<double> U() { return sol::real_view(sol::pool.rs.U); }
  static sol::OneBased<double> V() { return sol::real_view(sol::pool.rs.V); }
};

TEST_F(LandflowVelocityTest, ManningSpeedDownAPlanarSurface) {
  const double h = 0.05, sx = 0.003, sy = -0.004, S = std::hypot(sx, sy);
  for (const bool irregular : {false, true}) {
    SCOPED_TRACE(irregular ? "jittered triangles" : "squares");
    SetUp();
    make(irregular, sx, sy, h);
    sol::landflow_velocity(WD());
    const double speed = std::pow(h, 2.0 / 3.0) * std::sqrt(S) / 0.04;
    const double off = 1.1e-10 / std::sqrt(S);  // the part the 1e-10 of a level surface takes off
    for (int c = 1; c <= m.NCELL; ++c) {
      EXPECT_NEAR(U()(c), -sx / S * speed, off * speed) << "cell " << c;
      EXPECT_NEAR(V()(c), -sy / S * speed, off * speed) << "cell " << c;
    }
  }
}

// A level surface (no slope at all) has no speed, and a finite one; a cell below WD_MIN and
// a blocked cell have none on the steep surface.
TEST_F(LandflowVelocityTest, LevelShallowAndBlockedCellsStandStill) {
  make(false, 0.0, 0.0, 0.05);
  sol::landflow_velocity(WD());
  for (int c = 1; c <= m.NCELL; ++c) {
    EXPECT_EQ(U()(c), 0.0) << c;
    EXPECT_EQ(V()(c), 0.0) << c;
  }
  SetUp();
  make(true, 0.2, 0.1, 0.05);
  WD()(3) = 0.5 * run.WD_MIN;
  cell_type()(5) = 0;
  sol::landflow_velocity(WD());
  for (const int c : {3, 5}) {
    EXPECT_EQ(U()(c), 0.0) << c;
    EXPECT_EQ(V()(c), 0.0) << c;
  }
  EXPECT_LT(U()(4), -0.1);
}

// conc_tot = the classes' sediment volume per bed area over the depth given, at most 0.5;
// a depth of 0 counts as 1e-10 m.
TEST_F(LandflowVelocityTest, TotalConcentrationOfAWatershedErosionRun) {
  make(false, 0.01, 0.0, 0.1);
  run.MOD_EROSION = 20;
  sol::sed.ncell = m.NCELL;
  sol::sed.sed_nfract = 2;
  sol::sed.sed_conc.assign(2 * static_cast<std::size_t>(m.NCELL), 0.0);
  sol::sed.conc_tot.assign(static_cast<std::size_t>(m.NCELL), -1.0);
  const sol::Table2<double> conc = sol::cell_class(sol::sed.sed_conc);
  conc(1, 1) = 0.004;
  conc(1, 2) = 0.006;
  conc(2, 1) = 0.02;
  conc(2, 2) = 0.04;
  conc(3, 1) = 1e-12;
  std::vector<double> depth(static_cast<std::size_t>(m.NCELL), 0.1);
  depth[2] = 0.0;
  sol::landflow_velocity(std::span<const double>(depth));
  EXPECT_NEAR(sol::sed.conc_tot[0], 0.1, 1e-15);
  EXPECT_EQ(sol::sed.conc_tot[1], 0.5);
  EXPECT_NEAR(sol::sed.conc_tot[2], 0.01, 1e-15);
  EXPECT_EQ(sol::sed.conc_tot[3], 0.0);
}

}  // namespace
