// The radiation stresses of a cell's spectrum against hand values, a spectrum turned by 90
// degrees swapping them, and the force on the flow: none from stresses the same everywhere
// (on jittered cells, boundary cells included), -g dS/dx from stresses growing along x, in
// the cells at walls and SYMM sides and beside corners too, the wet cell's stresses on a face
// to a dry cell, nothing in dry cells; the force turned into a wave level whose jumps, taken
// as the flow takes its surface's, give the force back; the transports that force works on,
// against the work the flow gets; a uniform current the wave step's on any mesh; at a SYMM
// side, the force and the depth gradient the waves turn by the same strip's beside its mirror
// image.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/face_fluxes.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/waves/coast_radiation_stress.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/dispersion.hpp"
#include "tests/solver/waves/wave_fixture.hpp"
#include "tests/solver/waves/wave_mesh.hpp"

namespace {

using sol::waves;
using wavetest::pi;

struct StressTest : wavetest::WaveTest {
  std::vector<double> Sxx, Syy, Sxy;
  // The stresses of `ncell` cells of depth h.
  void stresses(const std::vector<int>& wet, double h) {
    const std::size_t n = wet.size();
    Sxx.assign(n, -1.0);
    Syy = Sxy = Sxx;
    std::vector<double> WD(n, h);
    sol::compute_dispersion(wet, WD);
    sol::coast_radiation_stress(wet, Sxx, Syy, Sxy, WD);
  }
};

// One bin of Hs 1 m (m0 0.0625) at 0.1 Hz in 10 m, n = 0.873592: (2n - 0.5) m0, (n - 0.5) m0
// and 0 along x; turned by 30 degrees (n cos^2 + n - 0.5) m0, (n sin^2 + n - 0.5) m0,
// n sin cos m0. A dry cell has none.
TEST_F(StressTest, OneBinAgainstHandValues) {
  struct Case {
    double theta, xx, yy, xy;
  };
  for (const Case& c : {Case{0.0, 0.077949, 0.023350, 0.0}, Case{30.0, 0.064299, 0.036999, 0.023642}}) {
    SCOPED_TRACE(c.theta);
    SetUp();
    w.n_theta = w.n_sigma = 1;
    w.Ang_Mean = c.theta;
    w.Freq_Peak = 0.1;
    build(2);
    waves.action.assign(2, 0.0625 / (0.2 * pi));
    stresses({1, 0}, 10.0);
    EXPECT_NEAR(Sxx[0], c.xx, 5e-7);
    EXPECT_NEAR(Syy[0], c.yy, 5e-7);
    EXPECT_NEAR(Sxy[0], c.xy, 5e-7);
    EXPECT_EQ((std::vector<double>{Sxx[1], Syy[1], Sxy[1]}), (std::vector<double>{0, 0, 0}));
  }
}

// A spectrum over 5 directions and 11 frequencies symmetric about the x axis has no shear
// stress; the same spectrum about the y axis swaps S_xx and S_yy.
TEST_F(StressTest, SpectrumTurnedByNinetyDegreesSwapsTheStresses) {
  std::vector<double> along_x;
  for (const double mean : {0.0, 90.0}) {
    SetUp();
    w.Ang_Mean = mean;
    w.Ang_Min = mean - 40.0;
    w.Ang_Max = mean + 40.0;
    build(1);
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 11; ++j) waves.action[waves.at(1, i, j)] = (1.0 + j * (12 - j)) / (1.0 + (i - 3) * (i - 3));
    stresses({1}, 6.0);
    EXPECT_NEAR(Sxy[0], 0.0, 1e-14);
    if (mean == 0.0) {
      EXPECT_GT(Sxx[0], Syy[0]);
      along_x = {Sxx[0], Syy[0]};
    } else {
      EXPECT_NEAR(Sxx[0], along_x[1], 1e-13);
      EXPECT_NEAR(Syy[0], along_x[0], 1e-13);
    }
  }
}

struct ForceTest : wavetest::WaveMeshTest {
  std::vector<double> Sxx, Syy, Sxy, SF, FX, FY, GX, GY;
  std::vector<int> wet;
  sol::OneBased<double> force_x, force_y;
  void load(const wavetest::Rectangle& r) {
    sol::run.RADIATION = 1;
    load_rectangle(r);
    arrays();
  }
  void load(const meshtest::MeshInput& mesh) {
    sol::run.RADIATION = 1;
    load_input(mesh);
    arrays();
  }
  // the stresses 0 and every cell wet, over the loaded mesh
  void arrays() {
    const std::size_t n = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    Sxx.assign(n, 0.0);
    Syy = Sxy = GX = GY = Sxx;
    FX.assign(nf, 0.0);
    FY = SF = FX;
    wet.assign(n, 1);
    force_x = sol::real_view(sol::pool.rs.WAVE_FORCE_X);
    force_y = sol::real_view(sol::pool.rs.WAVE_FORCE_Y);
  }
  void force() {
    sol::radiation_force(m, bt, sol::flow_fields(sol::pool.rs.SCR7), wet, Sxx, Syy, Sxy, SF, FX, FY, GX, GY,
                         force_x, force_y);
  }
};

// Stresses the same in every cell push nowhere: every face of a closed cell carries the same
// tensor, boundary faces their inner cell's.
TEST_F(ForceTest, UniformStressesGiveNoForce) {
  for (const bool triangles : {true, false}) {
    SCOPED_TRACE(triangles ? "jittered triangles" : "jittered quadrilaterals");
    SetUp();
    wavetest::Rectangle r;
    r.nx = 5;
    r.ny = 4;
    r.triangles = triangles;
    r.jitter = 0.25;
    r.sides = {sol::EXIT_H, sol::EXIT_EX, sol::SYMM, sol::WALL};
    load(r);
    Sxx.assign(Sxx.size(), 0.07);
    Syy.assign(Syy.size(), 0.03);
    Sxy.assign(Sxy.size(), -0.02);
    force();
    for (int c = 1; c <= m.NCELL; ++c) {
      EXPECT_NEAR(force_x(c), 0.0, 1e-13) << c;
      EXPECT_NEAR(force_y(c), 0.0, 1e-13) << c;
    }
  }
}

// S_xx = 0.001 x: a cell of squares feels -g dS_xx/dx over its area along x and nothing
// along y; S_xy = 0.002 x pushes along y. So do the cells at the walls, where the stresses are
// extrapolated as the flow extrapolates its water surface (with USER(2) = 1 the flow takes
// the cell's level there, and the wave force the cell's stresses: half the gradient at the
// west wall). A dry cell feels nothing.
TEST_F(ForceTest, StressGradientPushesAgainstIt) {
  for (const int user2 : {0, 1}) {
    SCOPED_TRACE(user2);
    SetUp();
    wavetest::Rectangle r;
    r.nx = 5;
    r.ny = 3;
    load(r);
    sol::run.USER[2] = user2;
    for (int c = 1; c <= m.NCELL; ++c) {
      Sxx[static_cast<std::size_t>(c - 1)] = 0.001 * m.CELL_X(c);
      Sxy[static_cast<std::size_t>(c - 1)] = 0.002 * m.CELL_X(c);
    }
    wet[12] = 0;  // cell 13
    force();
    for (const int c : {8, 6, 2, 10}) {  // inside; at the west wall, the south wall, the east wall
      SCOPED_TRACE(c);
      const double share = user2 == 1 && (c == 6 || c == 10) ? 0.5 : 1.0;
      EXPECT_NEAR(force_x(c), -9.807 * 0.001 * 100.0 * share, 1e-12);
      EXPECT_NEAR(force_y(c), -9.807 * 0.002 * 100.0 * share, 1e-12);
    }
    EXPECT_EQ(force_x(13), 0.0);
    EXPECT_EQ(force_y(13), 0.0);
  }
}

// Stresses linear in x and y push every cell by -g times their divergence over its area, on
// triangles jittered by a quarter of their size, on columns of triangles each 1.3 times as wide
// as the one before and on jittered quadrilaterals, between an EXIT-H and an EXIT-EX end, a
// side y = 0 and a wall. The side is SYMM for stresses that change only along it, and a wall
// for stresses that change across it too, which a SYMM side, standing for the coast going on
// beyond it, does not carry. Checked: the inner cells, and the triangles at the wall and the
// EXIT-EX end, the corner cells' neighbours too (a corner cell, with one face to another cell,
// has no least-squares gradient of its own and takes its neighbours'; with none, the face
// between them took its stresses off the midpoint), but not the corner cells (a cell with two
// boundary faces takes, as of its surface, only what the third face's normal sees); an EXIT-H
// face carries its cell's stresses, and the extrapolation at a quadrilateral's boundary face
// starts from the mean of its vertices. A SYMM face takes its cell's stresses moved along the face to its midpoint, with
// nothing of their change across the side (the wave field's noise along a side, extrapolated to
// the face, drove a rip on a beach of even triangles): its triangles are held to the
// divergence of stresses that change only along the side, as a coast going on beyond it has
// them; taken at the cell's centre, a change of S_yy along the side pushed the side's
// triangles across it, one one way and the next the other. Face values interpolated between
// the cells alone stand for the point where the line between the centres crosses the face, not
// its midpoint: on the jittered triangles a gradient of S_xx along x pushed along y by up to a
// tenth of the push along x.
TEST_F(ForceTest, LinearStressesPushByTheirDivergenceOnIrregularCells) {
  struct Case {
    const char* cells;
    bool triangles;
    double grading, jitter;
  };
  struct Field {
    const char* change;
    double bxx, byy, bxy;  // the gradients along y; the side y = 0 is SYMM where all are 0
  };
  for (const Case& t : {Case{"jittered triangles", true, 1.0, 0.25}, Case{"graded triangles", true, 1.3, 0.0},
                        Case{"jittered quadrilaterals", false, 1.0, 0.25}})
    for (const Field& field : {Field{"along x and y", 0.0004, 0.0007, 0.0005}, Field{"along the side", 0, 0, 0}}) {
      SCOPED_TRACE(std::string(t.cells) + ", stresses changing " + field.change);
      SetUp();
      const bool side_checked = field.bxx == 0.0 && field.byy == 0.0 && field.bxy == 0.0;
      load({.nx = 8, .ny = 6, .grading = t.grading, .triangles = t.triangles, .jitter = t.jitter,
            .sides = {sol::EXIT_H, sol::EXIT_EX, side_checked ? sol::SYMM : sol::WALL, sol::WALL}});
      const double axx = 0.001, ayy = -0.0002, axy = 0.0003;
      for (int c = 1; c <= m.NCELL; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        Sxx[i] = 0.05 + axx * m.CELL_X(c) + field.bxx * m.CELL_Y(c);
        Syy[i] = 0.03 + ayy * m.CELL_X(c) + field.byy * m.CELL_Y(c);
        Sxy[i] = 0.01 + axy * m.CELL_X(c) + field.bxy * m.CELL_Y(c);
      }
      force();
      std::vector<int> boundary_faces(static_cast<std::size_t>(m.NCELL), 0), own(boundary_faces),
          side(boundary_faces);
      for (int b = 1; b <= bt.NBDF; ++b) {
        const std::size_t c = static_cast<std::size_t>(bt.row(b).cell() - 1);
        ++boundary_faces[c];
        if (bt.row(b).type() == sol::EXIT_H) own[c] = 1;
        if (bt.row(b).type() == sol::SYMM) side[c] = 1;
      }
      int checked = 0, sides = 0, symmetry = 0;
      for (int c = 1; c <= m.NCELL; ++c) {
        const int faces = boundary_faces[static_cast<std::size_t>(c - 1)];
        if (own[static_cast<std::size_t>(c - 1)] || (!t.triangles && faces > 0)) continue;
        if (faces > 1) continue;
        const double want_x = -9.807 * (axx + field.bxy) * m.VOL(c), want_y = -9.807 * (axy + field.byy) * m.VOL(c);
        const double scale = 1e-10 * (std::abs(want_x) + std::abs(want_y));
        EXPECT_NEAR(force_x(c), want_x, scale) << "cell " << c;
        EXPECT_NEAR(force_y(c), want_y, scale) << "cell " << c;
        ++checked;
        if (faces > 0) ++sides;
        symmetry += side[static_cast<std::size_t>(c - 1)];
      }
      EXPECT_GT(checked, m.NCELL / 3);
      if (t.triangles) {
        EXPECT_GT(sides, 8);
        if (side_checked) {
          EXPECT_GT(symmetry, 4);
        }
      }
    }
}

// A strip of 9 by 3 triangles along x, SYMM side y = 0 (EXIT-H at its far end, walls
// elsewhere), its diagonals breaking their alternation here and there, as a grid generator's
// do along a side, its inner vertices moved off the grid; `mirrored` adds its mirror image in
// y = 0, whose cells follow the strip's in the same order.
meshtest::MeshInput side_strip(bool mirrored) {
  const int nx = 9, ny = 3;
  const double dx = 2.0, dy = 1.5;
  meshtest::MeshInput mesh;
  const int j0 = mirrored ? -ny : 0;
  const auto vertex = [&](int i, int j) { return (j - j0) * (nx + 1) + i + 1; };
  for (int j = j0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int k = std::abs(j);
      const bool inner = i > 0 && i < nx && k > 0 && k < ny;
      const double x = i * dx + (inner ? 0.3 * dx * std::sin(1.9 * i + 3.1 * k) : 0.0);
      const double y = k * dy + (inner ? 0.25 * dy * std::cos(2.3 * i + 1.3 * k) : 0.0);
      mesh.x.push_back(x);
      mesh.y.push_back(j < 0 ? -y : y);
      mesh.z.push_back(-2.0 - 0.02 * x);
    }
  for (const int half : {1, -1}) {
    if (half < 0 && !mirrored) break;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = vertex(i, half * j), b = vertex(i + 1, half * j), c = vertex(i + 1, half * (j + 1)),
                  d = vertex(i, half * (j + 1));
        const bool rising = (3 * i + j) % 5 < 2;
        const std::array<std::array<int, 3>, 2> cells =
            rising ? std::array<std::array<int, 3>, 2>{{{a, b, c}, {a, c, d}}}
                   : std::array<std::array<int, 3>, 2>{{{a, b, d}, {b, c, d}}};
        for (const std::array<int, 3>& t : cells)
          mesh.cells.push_back(half > 0 ? std::vector<int>{t[0], t[1], t[2]} : std::vector<int>{t[0], t[2], t[1]});
      }
  }
  meshtest::derive_faces(mesh);
  for (std::array<int, 4>& row : mesh.rows) {
    const std::array<int, 2>& f = mesh.faces[static_cast<std::size_t>(row[1] - 1)];
    const double xa = mesh.x[static_cast<std::size_t>(f[0] - 1)], xb = mesh.x[static_cast<std::size_t>(f[1] - 1)];
    const double ya = mesh.y[static_cast<std::size_t>(f[0] - 1)], yb = mesh.y[static_cast<std::size_t>(f[1] - 1)];
    row[0] = xa == nx * dx && xb == nx * dx ? sol::EXIT_H : ya == 0.0 && yb == 0.0 ? sol::SYMM : sol::WALL;
  }
  return mesh;
}

// A SYMM side stands for the coast going on beyond it: a strip of triangles with SYMM side
// y = 0 feels the force the same strip feels beside its own mirror image, for any stresses
// symmetric about the side, however the side's triangles lie. The stresses carry cell-to-cell
// departures, as a wave field on such triangles does. Without its mirror image in
// the gradient, a side triangle, whose two neighbours both lie inside, took their departures
// as a gradient across the side, and its force drove a current along the side.
TEST_F(ForceTest, SymmetrySideFeelsWhatTheMirroredStripFeels) {
  std::vector<double> strip_x, strip_y;
  for (const bool mirrored : {false, true}) {
    SetUp();
    load(side_strip(mirrored));
    for (int c = 1; c <= m.NCELL; ++c) {
      const double x = m.CELL_X(c), y = std::abs(m.CELL_Y(c));
      const std::size_t i = static_cast<std::size_t>(c - 1);
      Sxx[i] = 0.05 * (1.0 + 0.02 * x + 3e-4 * x * x) * (1.0 + 0.01 * std::sin(1.7 * x + 2.9 * y));
      Syy[i] = 0.02 * (1.0 + 0.02 * x + 3e-4 * x * x) * (1.0 + 0.01 * std::cos(2.1 * x + 1.1 * y));
    }
    force();
    if (!mirrored) {
      strip_x.assign(force_x.all().begin(), force_x.all().end());
      strip_y.assign(force_y.all().begin(), force_y.all().end());
      continue;
    }
    ASSERT_EQ(m.NCELL, 2 * static_cast<int>(strip_x.size()));
    for (std::size_t i = 0; i < strip_x.size(); ++i) {
      const int c = static_cast<int>(i) + 1;
      const double scale = 1e-12 * (std::abs(force_x(c)) + std::abs(force_y(c)));
      EXPECT_NEAR(strip_x[i], force_x(c), scale) << "cell " << c << " at " << m.CELL_X(c) << ", " << m.CELL_Y(c);
      EXPECT_NEAR(strip_y[i], force_y(c), scale) << "cell " << c << " at " << m.CELL_X(c) << ", " << m.CELL_Y(c);
    }
  }
}

// The depth gradient the waves turn by is, at a SYMM side, the one the same strip has beside
// its own mirror image: a depth that curves across the shore (the set-up's, a beach whose slope
// eases seawards) gives the side no slope across it of its own. The plane through a side
// triangle's two inner neighbours alone tilted the depth across the side by up to 0.011 on a
// slope of 0.18 along it (3 degrees).
TEST_F(ForceTest, SymmetrySideDepthGradientIsTheMirroredStrips) {
  std::vector<double> strip_dx, strip_dy;
  for (const bool mirrored : {false, true}) {
    SetUp();
    load(side_strip(mirrored));
    std::vector<double> WD(static_cast<std::size_t>(m.NCELL)), dhdx(WD.size(), 0.0), dhdy(WD.size(), 0.0);
    for (int c = 1; c <= m.NCELL; ++c) {
      const double x = m.CELL_X(c);
      WD[static_cast<std::size_t>(c - 1)] = 0.5 + 0.2 * x - 0.004 * x * x;
    }
    // the SYMM faces marked, as the wave step marks them
    std::vector<double> symmetry(static_cast<std::size_t>(m.NFACE), 0.0);
    int marked = 0;
    for (int b = 1; b <= bt.NBDF; ++b)
      if (bt.row(b).type() == sol::SYMM) {
        symmetry[static_cast<std::size_t>(bt.row(b).IFACE - 1)] = 1.0;
        ++marked;
      }
    EXPECT_EQ(marked, mirrored ? 0 : 9);
    sol::wave_depth_gradient(m, wet, std::span<const double>(WD), std::span<const double>(symmetry), dhdx, dhdy);
    if (!mirrored) {
      strip_dx = dhdx;
      strip_dy = dhdy;
      continue;
    }
    ASSERT_EQ(m.NCELL, 2 * static_cast<int>(strip_dx.size()));
    for (std::size_t i = 0; i < strip_dx.size(); ++i) {
      EXPECT_NEAR(strip_dx[i], dhdx[i], 1e-12) << "cell " << i + 1 << " at " << m.CELL_X(static_cast<int>(i) + 1);
      EXPECT_NEAR(strip_dy[i], dhdy[i], 1e-12) << "cell " << i + 1 << " at " << m.CELL_X(static_cast<int>(i) + 1);
    }
  }
}

// A face between wet cell 2 and dry cell 3, marked with the wet cell, carries the wet cell's
// stresses: cell 2 between two cells of its own stresses feels no force. Without the mark it
// would take the mean with the dry cell's zeros.
TEST_F(ForceTest, WetDryFaceTakesTheWetCellsStresses) {
  wavetest::Rectangle r;
  r.nx = 3;
  r.ny = 1;
  load(r);
  Sxx = {0.05, 0.05, 0.0};
  wet = {1, 1, 0};
  const sol::OneBased<int> dryf = sol::int_view(sol::pool.is.dryf);
  int f23 = 0;
  for (int f = 1; f <= m.NFACE; ++f)
    if ((m.cell1(f) == 2 && m.cell2(f) == 3) || (m.cell1(f) == 3 && m.cell2(f) == 2)) f23 = f;
  dryf(f23) = 2;
  force();
  EXPECT_NEAR(force_x(2), 0.0, 1e-15);
  dryf(f23) = 0;
  force();
  EXPECT_NEAR(force_x(2), 9.807 * 0.025 * 10.0, 1e-12);
}

// Stresses growing linearly in x and y on triangles, on squares and on rectangles each 1.3
// times as wide as the one before (where a face's share of a jump is not a half), walled all
// round, 2 m deep: the wave step leaves the cells no force of their own, and
// the wave level's jumps, summed as the flow sums its surface's (-g h sum(LOUT AREA n
// zeta_f)), give every cell the force radiation_force gave it, at the walls too, where the
// level is extrapolated as the flow extrapolates its surface. (The corners of the triangles
// are left out: a triangle with two walls feels, as of its surface, only the push along its
// third face's normal, and its neighbours' levels take that in. A linear stress field has a
// uniform force without curl, which the level carries whole; on jittered cells, or next to an
// exit or a symmetry side, where the stresses are not extrapolated, the two Green-Gauss sums
// part by their own errors.)
TEST_F(ForceTest, WaveLevelCarriesTheWholeForce) {
  struct Case {
    const char* cells;
    bool triangles;
    double grading;
  };
  for (const Case& t : {Case{"triangles", true, 1.0}, Case{"squares", false, 1.0}, Case{"graded", false, 1.3}}) {
    SCOPED_TRACE(t.cells);
    const bool triangles = t.triangles;
    SetUp();
    wavetest::Rectangle r;
    r.nx = 6;
    r.ny = 4;
    r.triangles = triangles;
    r.grading = t.grading;
    load(r);
    for (int c = 1; c <= m.NCELL; ++c) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      Sxx[i] = 0.001 * m.CELL_X(c) + 0.0004 * m.CELL_Y(c);
      Syy[i] = 0.0007 * m.CELL_Y(c) - 0.0002 * m.CELL_X(c);
      Sxy[i] = 0.0003 * m.CELL_X(c) + 0.0005 * m.CELL_Y(c);
    }
    force();
    const std::size_t n = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    std::vector<double> want_x(n), want_y(n), depth(n, 2.0), zero(n, 0.0), TX(n), TY(n), R(nf), level(nf);
    for (int c = 1; c <= m.NCELL; ++c) {
      want_x[static_cast<std::size_t>(c - 1)] = force_x(c);
      want_y[static_cast<std::size_t>(c - 1)] = force_y(c);
    }
    const sol::OneBased<double> Z(level);
    sol::wave_level(m, bt, sol::flow_fields(sol::pool.rs.SCR7), wet, depth, R, zero, TX, TY, Z, force_x, force_y);
    const sol::OneBased<const double> Zc = Z;
    sol::wave_level_sums(m, Zc, [](int) { return true; }, [&](int c, double sx, double sy) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      EXPECT_EQ(force_x(c), 0.0) << c;
      EXPECT_EQ(force_y(c), 0.0) << c;
      const bool corner = (m.CELL_X(c) < 2 * r.dx || m.CELL_X(c) > r.x(r.nx - 2)) &&
                          (m.CELL_Y(c) < 2 * r.dy || m.CELL_Y(c) > (r.ny - 2) * r.dy);
      if (triangles && corner) return;
      const double scale = 1e-10 * (std::abs(want_x[i]) + std::abs(want_y[i]));
      EXPECT_NEAR(-9.807 * depth[i] * sx, want_x[i], scale) << c;
      EXPECT_NEAR(-9.807 * depth[i] * sy, want_y[i], scale) << c;
    });
  }
}

// The transports of wave_level_transport are those the wave level's force works on: for any
// stresses, depths and velocities, minus g times the sum over the faces of the level times
// the transport equals the work of the force as the flow takes the level (its Green-Gauss
// sums of the faces' shares times -g h, dotted with the cells' velocities). On squares with
// walls, exits and a symmetry side, on graded columns (shares other than one half) and on
// jittered triangles (corners with two walls, the extrapolated levels mixing the faces). On
// squares away from the boundary the current of wave_level_current is the cells' velocity
// averaged 1-2-1 along each face normal.
TEST_F(ForceTest, WaveLevelCurrentIsWhatTheForceWorksOn) {
  struct Case {
    const char* cells;
    bool triangles;
    double grading, jitter;
  };
  for (const Case& t : {Case{"squares", false, 1.0, 0.0}, Case{"graded", false, 1.3, 0.0},
                        Case{"jittered triangles", true, 1.0, 0.25}}) {
    SCOPED_TRACE(t.cells);
    SetUp();
    const wavetest::Rectangle r{.nx = 6, .ny = 4, .grading = t.grading, .triangles = t.triangles, .jitter = t.jitter,
                                .sides = {sol::WALL, sol::EXIT_EX, sol::WALL, t.triangles ? sol::WALL : sol::SYMM}};
    load(r);
    const std::size_t n = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    std::vector<double> depth(n), U(n), V(n), zero(n, 0.0), TX(n), TY(n), WU(n), WV(n), R(nf), L(nf), QX(nf),
        QY(nf), level(nf);
    for (int c = 1; c <= m.NCELL; ++c) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      const double x = m.CELL_X(c), y = m.CELL_Y(c);
      Sxx[i] = 0.05 + 0.01 * std::sin(0.3 * x + 0.1 * y);
      Syy[i] = 0.02 + 0.01 * std::cos(0.2 * x - 0.4 * y);
      Sxy[i] = 0.005 * std::sin(0.5 * x * y / 40.0);
      depth[i] = 1.0 + 0.05 * x + 0.02 * y;
      U[i] = std::sin(1.7 * static_cast<double>(c));
      V[i] = std::cos(2.3 * static_cast<double>(c));
    }
    force();
    const sol::OneBased<double> Z(level);
    const sol::FlowFields flow = sol::flow_fields(sol::pool.rs.SCR7);
    sol::wave_level(m, bt, flow, wet, depth, R, zero, TX, TY, Z, force_x, force_y);
    sol::wave_level_transport(m, bt, flow, wet, depth, sol::OneBased<const double>(U),
                              sol::OneBased<const double>(V), L, zero, R, QX, QY);
    double taken = 0.0, paired = 0.0, scale = 0.0;
    const sol::OneBased<const double> Zc = Z;
    sol::wave_level_sums(m, Zc, [](int) { return true; }, [&](int c, double sx, double sy) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      const double fx = -9.807 * depth[i] * sx, fy = -9.807 * depth[i] * sy;
      taken += fx * U[i] + fy * V[i];
      scale += std::abs(fx * U[i]) + std::abs(fy * V[i]);
    });
    for (int f = 1; f <= m.NFACE; ++f) paired -= 9.807 * Z(f) * R[static_cast<std::size_t>(f - 1)];
    ASSERT_GT(scale, 0.0);
    EXPECT_NEAR(paired, taken, 1e-12 * scale);
    if (t.grading == 1.0 && !t.triangles) {
      sol::wave_level_current(m, bt, flow, wet, depth, sol::OneBased<const double>(U),
                              sol::OneBased<const double>(V), R, L, QX, QY, zero, WU, WV);
      // the inner cell of the second row and third column: 1-2-1 along x and along y
      const int c = 2 * r.nx + 3;
      const std::size_t i = static_cast<std::size_t>(c - 1);
      const auto at = [](int k) { return static_cast<std::size_t>(k - 1); };
      const auto hu = [&](int k) { return depth[at(k)] * U[at(k)]; };
      const auto hv = [&](int k) { return depth[at(k)] * V[at(k)]; };
      EXPECT_NEAR(WU[i], (hu(c - 1) + 2 * hu(c) + hu(c + 1)) / (4 * depth[i]), 1e-12);
      EXPECT_NEAR(WV[i], (hv(c - r.nx) + 2 * hv(c) + hv(c + r.nx)) / (4 * depth[i]), 1e-12);
    }
  }
}

// A uniform current is the current the wave step takes, in every cell of any mesh, over a
// bed of varying depth: the waves see no shear or strain the flow does not have. Taken as
// the level's force works on it alone, this current of 1 m/s came out between 0.68 and 1.92
// m/s along itself and up to 0.79 m/s across it on the jittered triangles, 0.64 to 1.01 and
// 0.57 across on the triangles and 0.59 to 1.41 on the graded squares; waves riding such a
// current between SYMM sides lost a third of their height over 4 km.
TEST_F(ForceTest, UniformCurrentIsTheWaveStepsOnAnyMesh) {
  struct Case {
    const char* cells;
    bool triangles;
    double grading, jitter;
    std::array<int, 4> sides;
  };
  for (const Case& t :
       {Case{"jittered triangles", true, 1.0, 0.25, {sol::WALL, sol::EXIT_EX, sol::SYMM, sol::SYMM}},
        Case{"jittered triangles, walls", true, 1.0, 0.25, {sol::WALL, sol::EXIT_EX, sol::WALL, sol::WALL}},
        Case{"triangles", true, 1.0, 0.0, {sol::EXIT_H, sol::INLET_Q, sol::SYMM, sol::SYMM}},
        Case{"graded squares", false, 1.3, 0.0, {sol::WALL, sol::EXIT_EX, sol::SYMM, sol::WALL}}}) {
    SCOPED_TRACE(t.cells);
    SetUp();
    load({.nx = 8, .ny = 4, .grading = t.grading, .triangles = t.triangles, .jitter = t.jitter,
          .sides = t.sides});
    const std::size_t n = static_cast<std::size_t>(m.NCELL), nf = static_cast<std::size_t>(m.NFACE);
    std::vector<double> depth(n), U(n, -0.8), V(n, 0.6), zero(n, 0.0), WU(n), WV(n), R(nf), L(nf), QX(nf), QY(nf);
    for (int c = 1; c <= m.NCELL; ++c) depth[static_cast<std::size_t>(c - 1)] = 1.0 + 0.05 * m.CELL_X(c);
    sol::wave_level_current(m, bt, sol::flow_fields(sol::pool.rs.SCR7), wet, depth, sol::OneBased<const double>(U),
                            sol::OneBased<const double>(V), R, L, QX, QY, zero, WU, WV);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(WU[i], -0.8, 1e-12) << i + 1;
      EXPECT_NEAR(WV[i], 0.6, 1e-12) << i + 1;
    }
    // A current changing sign between every cell and its neighbours is left as the level's
    // force works on it, which the waves pay for: W of the transports, no share of its own.
    std::vector<int> sign(n, 0);
    sign[0] = 1;
    for (bool grew = true; grew;) {
      grew = false;
      for (int f = 1; f <= m.NFACE; ++f) {
        const std::size_t i1 = static_cast<std::size_t>(m.cell1(f) - 1), i2 = static_cast<std::size_t>(m.cell2(f) - 1);
        if (i1 == i2 || (sign[i1] == 0) == (sign[i2] == 0)) continue;
        (sign[i1] == 0 ? sign[i1] : sign[i2]) = -(sign[i1] + sign[i2]);
        grew = true;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      U[i] = 0.3 * sign[i];
      V[i] = -0.2 * sign[i];
    }
    const sol::FlowFields flow = sol::flow_fields(sol::pool.rs.SCR7);
    sol::wave_level_current(m, bt, flow, wet, depth, sol::OneBased<const double>(U), sol::OneBased<const double>(V), R,
                            L, QX, QY, zero, WU, WV);
    sol::wave_level_transport(m, bt, flow, wet, depth, sol::OneBased<const double>(U), sol::OneBased<const double>(V),
                              L, zero, R, QX, QY);
    for (int c = 1; c <= m.NCELL; ++c) {
      const std::size_t i = static_cast<std::size_t>(c - 1);
      double wu = 0.0, wv = 0.0;
      for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
        const int f = m.LCLFC2(s), c1 = m.cell1(f), c2 = m.cell2(f);
        ASSERT_NE(sign[static_cast<std::size_t>(c1 - 1)] == sign[static_cast<std::size_t>(c2 - 1)], c1 != c2);
        const double q = R[static_cast<std::size_t>(f - 1)] / (2.0 * depth[i] * m.VOL(c));
        wu += q * (m.CELL_X(c2) - m.CELL_X(c1));
        wv += q * (m.CELL_Y(c2) - m.CELL_Y(c1));
      }
      EXPECT_NEAR(WU[i], wu, 1e-12) << c;
      EXPECT_NEAR(WV[i], wv, 1e-12) << c;
    }
  }
}

}  // namespace
