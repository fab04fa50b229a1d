// The action's transport across the mesh, bin by bin: the face fluxes at wet, dry and
// boundary faces, the boundary values by face type, a spectrum equal to the boundary
// spectrum staying so on jittered triangles and quadrilaterals with every supported boundary
// type, what EXIT-H and EXIT-EX let in, dry cells kept exactly, and the limiter's cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_action_bin.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/dispersion.hpp"
#include "tests/solver/waves/wave_mesh.hpp"

namespace {

using sol::run;
using sol::waves;
using wavetest::Rectangle;

struct GeographicTest : wavetest::WaveMeshTest {
  // Steps of 10 s, one sub-step each, from flow step `first` on.
  void steps(int count, int first = 1) {
    run.DT = 10.0;
    run.NITER = 3;
    w.dt_wave = 10.0;
    for (int k = 0; k < count; ++k) {
      run.ITIME = first + k;
      sol::coast_wave_solver();
    }
  }
  static double& N(int c, int i, int j) { return waves.action[waves.at(c, i, j)]; }
  // The largest |N - action_bc| over the cells and bins, relative to the largest of action_bc.
  static double off_boundary_spectrum() {
    double off = 0, big = 0;
    for (int i = 1; i <= waves.n_theta; ++i)
      for (int j = 1; j <= waves.n_sigma; ++j) {
        const double bc = waves.action_bc[waves.bin(i, j)];
        big = std::max(big, bc);
        for (int c = 1; c <= waves.ncell; ++c) off = std::max(off, std::abs(N(c, i, j) - bc));
      }
    return off / big;
  }
  // 9 directions round the circle, 11 frequencies, a JONSWAP spectrum of 1 m.
  void round_spectrum() {
    w.dt_wave = 10.0;
    w.n_theta = 9;
    w.Ang_Mean = 0.0;
    w.Ang_Min = -180.0;
    w.Ang_Max = 180.0;
    w.n_sigma = 11;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.05;
    w.Freq_Max = 0.5;
    w.freq_type = 2;
    w.angle_type = 0;
    w.Wave_Height = 1.0;
  }
};

// Two cells wet (depth 10 m), one dry, one wet: a face between wet cells interpolates their
// group speeds, one between a wet and a dry cell takes the wet cell's, one between dry cells
// carries nothing, a boundary face its inner cell's; the current enters as CONV over the
// face depth.
TEST_F(GeographicTest, FaceFluxesOfWetDryAndBoundaryFaces) {
  Rectangle r;
  r.nx = 4;
  r.ny = 1;
  load_rectangle(r);
  single_bin(0.0, 0.1, 1.0);
  waves.n_theta_inner = -1;
  sol::coast_wave_setup(w, m.NCELL, m.NFACE, bt.NBDF);
  waves.wave_wet = {1, 1, 0, 0};
  for (int c = 1; c <= 4; ++c) waves.wave_cg[waves.at(c, 1)] = 2.0 * c;
  waves.face_depth.assign(waves.face_depth.size(), 2.0);
  const sol::OneBased<double> CONV = sol::real_view(sol::pool.rs.CONV);
  const auto face = [&](int a, int b) {
    for (int f = 1; f <= m.NFACE; ++f)
      if ((m.cell1(f) == a && m.cell2(f) == b) || (m.cell1(f) == b && m.cell2(f) == a)) return f;
    return 0;
  };
  const int f12 = face(1, 2), f23 = face(2, 3), f34 = face(3, 4), west = bt.row(side_rows(r, 0)[0]).IFACE;
  CONV(f12) = 3.0;
  sol::coast_face_flux(sol::action_bin_kit(), 1, 1);
  const auto F = [&](int f) { return waves.face_flux[static_cast<std::size_t>(f - 1)]; };
  const auto along_x = [&](int f, double cg) { return cg * m.UNX(f) * m.AREA(f); };
  EXPECT_NEAR(F(f12), 1.5 + along_x(f12, 2.0 + m.WTF(f12) * 2.0), 1e-12);
  EXPECT_NEAR(F(f23), along_x(f23, 4.0), 1e-12);
  EXPECT_EQ(F(f34), 0.0);
  EXPECT_NEAR(F(west), along_x(west, 2.0), 1e-12);
  EXPECT_NEAR(std::abs(F(west)), 20.0, 1e-12);
}

// The boundary value of the bin by face type: the boundary spectrum at EXIT-EX and EXIT-H, 0
// at SYMM, INLET-SC, INLET-V and WALL and next to a dry cell; INLET-Q, EXIT-AD, FIX-H or
// BLOCK-FACE next to a wet cell stops the run.
TEST_F(GeographicTest, BoundaryValueByFaceType) {
  Rectangle r;
  r.nx = 2;
  r.ny = 1;
  load_rectangle(r);
  single_bin(0.0, 0.1, 1.0);
  waves.n_theta_inner = -1;
  sol::coast_wave_setup(w, m.NCELL, m.NFACE, bt.NBDF);
  waves.action_bc[0] = 0.25;
  const std::vector<int> east = side_rows(r, 1);
  ASSERT_EQ(east.size(), 1u);
  const int b = east[0];
  struct Case {
    int type;
    bool wet;
    double value;  // -1: the run stops
  };
  const std::vector<Case> cases{{sol::EXIT_EX, true, 0.25},  {sol::EXIT_H, true, 0.25},   {sol::SYMM, true, 0.0},
                                {sol::INLET_SC, true, 0.0},  {sol::INLET_V, true, 0.0},   {sol::WALL, true, 0.0},
                                {sol::EXIT_H, false, 0.0},   {sol::INLET_Q, false, 0.0},  {sol::INLET_Q, true, -1},
                                {sol::EXIT_AD, true, -1},    {sol::FIX_H, true, -1},      {sol::BLOCK_FACE, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.wet ? " wet" : " dry"));
    bt.row(b).ITYPE = -c.type;  // the sign of a row is not its type
    waves.wave_wet = {1, c.wet ? 1 : 0};
    waves.action_bdf[static_cast<std::size_t>(b - 1)] = -7.0;
    if (c.value < 0) {
      soltest::expect_stop([&] { sol::coast_BC_geophysical_space(sol::action_bin_kit(), 1, 1); },
                           "Stopped in coast_wave_solver coast_BC_geophysical_space()", 1);
      continue;
    }
    sol::coast_BC_geophysical_space(sol::action_bin_kit(), 1, 1);
    EXPECT_EQ(waves.action_bdf[static_cast<std::size_t>(b - 1)], c.value);
  }
}

// One square cell of 100 m2 whose west face is of each boundary type: the bin's flux enters
// there (30 m2/s) and leaves through the east face (20 m2/s), the action is 2 after 1.5 a
// sub-step of 5 s before, the boundary value 4. One solve linearises the backward-Euler
// balance 20 (N - 1.5) + 20 N - q N_in = 0 about N = 2: at EXIT-H and EXIT-AD q = 30 and N_in
// the boundary value (residual r = 10 + 30 (4 - 2), diagonal 10 + 30, the inflow's dependence
// on the cell left out); EXIT-EX, INLET-SC, INLET-V and WALL let nothing in through the face
// (r = 10 - 30 2, diagonal 40; a single direction has no mirror image a wall could return);
// SYMM lets the cell's own action in no faster than it leaves through the east face, q = 20
// and N_in = N (r = 10, diagonal 20: the cell keeps 1.5). The relaxation
// of code 2 scales the correction, and ressum(10) takes |r| / max(2 D, |r|). INLET-Q or a type
// outside 2 .. 9 stops the run.
TEST_F(GeographicTest, OneBinSolveByBoundaryType) {
  struct Case {
    int type;
    double relax, N;  // N < 0: the run stops
  };
  const std::vector<Case> cases{
      {sol::EXIT_H, 1.0, 3.75},  {sol::EXIT_AD, 1.0, 3.75}, {sol::EXIT_H, 0.5, 2.875}, {sol::EXIT_EX, 1.0, 0.75},
      {sol::INLET_SC, 1.0, 0.75}, {sol::INLET_V, 1.0, 0.75}, {sol::SYMM, 1.0, 1.5},      {sol::WALL, 1.0, 0.75},
      {sol::INLET_Q, 1.0, -1},    {sol::FIX_H, 1.0, -1},     {sol::BLOCK_FACE, 1.0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " relaxation " + std::to_string(c.relax));
    SetUp();
    Rectangle r;
    r.nx = r.ny = 1;
    r.sides = {c.type, sol::SYMM, sol::WALL, sol::WALL};
    load_rectangle(r);
    single_bin(0.0, 0.1, 1.0);
    waves.n_theta_inner = -1;
    sol::coast_wave_setup(w, m.NCELL, m.NFACE, bt.NBDF);
    waves.wave_wet = {1};
    waves.dt_wave = 5.0;
    run.SCHEME_VAR[8] = 1;
    run.RLX_VAR[1] = 0.75;  // the water surface's relaxation is not the one
    run.RLX_VAR[2] = c.relax;
    run.ressum[10] = -1.0;
    const int west = side_rows(r, 0)[0];
    waves.action_bdf[static_cast<std::size_t>(west - 1)] = 4.0;
    sol::coast_symmetry_faces(sol::action_bin_kit());  // the square's own action beyond its SYMM faces
    for (int s = m.first_slot(1); s <= m.last_slot(1); ++s) {  // flux out of the cell by face
      const int f = m.LCLFC2(s);
      const double out = f == bt.row(west).IFACE ? -30.0 : std::abs(m.UNX(f)) > 0.5 ? 20.0 : 0.0;
      waves.face_flux[static_cast<std::size_t>(f - 1)] = m.LOUT(s) * out;
    }
    waves.action = {2.0};
    waves.action_old = {1.5};
    const sol::OneBased<double> N = std::span<double>(waves.action);
    const auto solve = [&] {
      sol::solve_action_geo(sol::action_bin_kit(), N, std::span<const double>(waves.action_old),
                            std::span<const double>(waves.face_flux), 1, 1);
    };
    if (c.N < 0) {
      soltest::expect_stop(solve, "Stopped in coast_wave_solver bc_coast()", c.type);
      continue;
    }
    solve();
    EXPECT_NEAR(N(1), c.N, 1e-12);
    const bool wall = c.type == sol::SYMM;
    const bool value_in = c.type == sol::EXIT_H || c.type == sol::EXIT_AD;
    const double residual = wall ? 10.0 : std::abs(10.0 + 30.0 * ((value_in ? 4.0 : 0.0) - 2.0));
    const double diagonal = wall ? 20.0 : 40.0;
    EXPECT_NEAR(run.ressum[10], residual / std::max(2.0 * diagonal, residual), 1e-14);
  }
}

// What a SYMM side lets in is what a coast going on beyond it holds: the action at the cell's
// centre reflected through the face's midpoint, interpolated along the side between the
// cell's neighbours that bracket it. On jittered triangles, for an action that changes
// linearly along the sides (x), as on a coast uniform alongshore, every side face that
// interpolates takes exactly the value at the reflected centre; most of those faces weigh
// their two neighbours unequally, so weights given to the wrong neighbour show.
TEST_F(GeographicTest, SymmetrySideTakesTheReflectedCentre) {
  Rectangle r;
  r.nx = 8;
  r.ny = 3;
  r.triangles = true;
  r.jitter = 0.2;
  r.sides = {sol::WALL, sol::WALL, sol::SYMM, sol::SYMM};
  load_rectangle(r);
  single_bin(0.0, 0.1, 1.0);
  waves.n_theta_inner = -1;
  sol::coast_wave_setup(w, m.NCELL, m.NFACE, bt.NBDF);
  waves.wave_wet.assign(static_cast<std::size_t>(m.NCELL), 1);
  const auto action = [](double x) { return 2.0 + 0.3 * x; };
  for (int c = 1; c <= m.NCELL; ++c) N(c, 1, 1) = action(m.CELL_X(c));
  sol::coast_symmetry_faces(sol::action_bin_kit());
  int interpolated = 0, uneven = 0;
  for (const sol::WaveState::SymmetryInflow& e : waves.symmetry_inflows) {
    if (e.slot[1] == 0) continue;  // the reflected centre beyond the neighbours: the nearest taken
    const int f = bt.row(e.row).IFACE;
    const double mid_x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
    double in = e.own * N(e.cell, 1, 1);
    for (int t = 0; t < 2; ++t)
      if (e.slot[t] > 0) in += e.weight[t] * N(m.LCLFC3(e.slot[t]), 1, 1);
    EXPECT_NEAR(in, action(2.0 * mid_x - m.CELL_X(e.cell)), 1e-12) << "cell " << e.cell;
    ++interpolated;
    if (std::abs(e.weight[0] - e.weight[1]) > 0.1) ++uneven;
  }
  EXPECT_GE(interpolated, 8);
  EXPECT_GE(uneven, 4);
}

// A spectrum equal to the boundary spectrum, in water of one depth and at rest, stays so in
// every bin, whatever the cells and with waves from every side: EXIT-H lets the boundary
// spectrum in, SYMM the cell's own (no faster than it passes on), WALL the mirror images of
// the directions leaving through it. So it does with the
// deferred correction of central differencing (the convection scheme of code 8 at 2).
TEST_F(GeographicTest, BoundarySpectrumInUniformDepthStaysUniform) {
  for (const int scheme : {1, 2})
    for (const bool triangles : {true, false}) {
      SCOPED_TRACE(std::string(triangles ? "jittered triangles" : "jittered quadrilaterals") + ", scheme " +
                   std::to_string(scheme));
      SetUp();
      Rectangle r;
      r.nx = 6;
      r.ny = 4;
      r.triangles = triangles;
      r.jitter = 0.2;
      r.sides = {sol::EXIT_H, sol::EXIT_H, sol::SYMM, sol::WALL};
      load_rectangle(r);
      run.SCHEME_VAR[8] = scheme;
      run.DAMP_VAR[8] = 0.01;
      round_spectrum();
      steps(3);
      EXPECT_LT(off_boundary_spectrum(), 1e-12);
    }
}

// Waves entering an empty channel: the deferred correction of central differencing (scheme 2
// of code 8) steepens their front against first-order upwind (1), which smears it ahead.
TEST_F(GeographicTest, HigherOrderSchemeSteepensTheFront) {
  std::vector<double> ahead, behind;
  for (const int scheme : {1, 2}) {
    SetUp();
    Rectangle r;
    r.nx = 20;
    r.ny = 1;
    r.sides = {sol::EXIT_H, sol::EXIT_H, sol::WALL, sol::WALL};
    load_rectangle(r);
    single_bin(0.0, 0.1, 1.0);
    run.SCHEME_VAR[8] = scheme;
    run.DAMP_VAR[8] = 0.01;  // the correction taken in full, as the second-order settings take it
    steps(1);
    std::fill(waves.action.begin(), waves.action.end(), 0.0);
    run.DT = 0.5;  // a Courant number of 0.4
    for (int k = 2; k <= 20; ++k) {
      run.ITIME = k;
      w.dt_wave = 0.5;
      sol::coast_wave_solver();
    }
    // after 9.5 s at 8.07 m/s the front stands about 75 m in: cell 5 behind it, 12 ahead
    behind.push_back(N(5, 1, 1) / waves.action_bc[0]);
    ahead.push_back(N(12, 1, 1) / waves.action_bc[0]);
  }
  EXPECT_GT(ahead[0], 0.1);
  EXPECT_LT(ahead[1], 0.6 * ahead[0]);
  EXPECT_GT(behind[1], behind[0] + 0.1);
}

// Waves along +x enter through an EXIT-H face with the boundary spectrum and fill a channel
// that started without waves; along -x they would enter through EXIT-EX, which imports
// nothing: the channel stays empty.
TEST_F(GeographicTest, ExitHImportsTheBoundarySpectrumExitExDoesNot) {
  for (const double theta : {0.0, 180.0}) {
    SCOPED_TRACE(theta);
    SetUp();
    Rectangle r;
    r.nx = 8;
    r.ny = 1;
    r.sides = {sol::EXIT_H, sol::EXIT_EX, sol::WALL, sol::WALL};
    load_rectangle(r);
    single_bin(theta, 0.1, 1.0);
    steps(1);
    std::fill(waves.action.begin(), waves.action.end(), 0.0);
    steps(30, 2);
    const double bc = waves.action_bc[0];
    for (int c = 1; c <= 8; ++c) EXPECT_NEAR(N(c, 1, 1), theta == 0.0 ? bc : 0.0, 1e-9 * bc) << c;
  }
}

// A cell in the middle of the channel runs dry holding ten times the boundary spectrum: it
// holds none after the step, and feeds none of it to its wet neighbours, whose faces to it
// are mirrors; with the boundary spectrum gone the waves only leave, and the wet cells' total
// action falls. (A dry cell that kept its action fed it to the cells downwave of it.)
TEST_F(GeographicTest, DryCellHoldsNoActionAndFeedsNone) {
  Rectangle r;
  r.nx = 5;
  r.ny = 3;
  r.triangles = true;
  r.sides = {sol::EXIT_H, sol::EXIT_H, sol::SYMM, sol::SYMM};
  load_rectangle(r);
  round_spectrum();
  steps(1);
  const int dry = 15;
  sol::real_view(sol::pool.rs.WD)(dry) = 0.5 * run.WD_MIN;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 11; ++j) N(dry, i, j) = 10.0 * waves.action_bc[waves.bin(i, j)];
  N(dry, 1, 1) = 0.0;
  const auto wet_total = [&] {
    double sum = 0;
    for (int c = 1; c <= m.NCELL; ++c)
      if (c != dry)
        for (int i = 1; i <= 9; ++i)
          for (int j = 1; j <= 11; ++j) sum += N(c, i, j) * m.VOL(c) * waves.sigma[static_cast<std::size_t>(j - 1)];
    return sum;
  };
  const double before = wet_total();
  std::fill(waves.action_bc.begin(), waves.action_bc.end(), 0.0);  // the waves leave
  steps(1, 2);
  EXPECT_EQ(waves.wave_wet[dry - 1], 0);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 11; ++j) EXPECT_EQ(N(dry, i, j), 0.0);
  EXPECT_LT(wet_total(), before);
}

// With the limiter on (USER(8) > 0), a change of a bin solve larger than
// L = 8.1e-4/(2 sigma cg k^3) becomes L, up or down; without it the change is whole.
// 0.3 Hz in 10 m: L = 1.7147e-3 against a boundary action of 0.033.
TEST_F(GeographicTest, LimiterCapsTheChangeOfABinSolve) {
  for (const bool rising : {true, false})
    for (const int limiter : {1, 0}) {
      SCOPED_TRACE(std::string(rising ? "rising" : "falling") + (limiter ? ", limited" : ", not limited"));
      SetUp();
      Rectangle r;
      r.nx = 3;
      r.ny = 1;
      r.sides = {sol::EXIT_H, sol::EXIT_H, sol::WALL, sol::WALL};
      load_rectangle(r);
      single_bin(0.0, 0.3, 1.0);
      run.USER[8] = limiter;
      steps(1);
      const double bc = waves.action_bc[0];
      const double before = rising ? 0.0 : bc;
      if (rising)
        std::fill(waves.action.begin(), waves.action.end(), 0.0);
      else
        waves.action_bc[0] = 0.0;
      steps(1, 2);
      const double sigma = 0.6 * wavetest::pi;
      const sol::WaveNumber wn = sol::dispersion_at_depth(10.0, sigma);
      const double L = 8.1e-4 / (2.0 * sigma * wn.cg * wn.k * wn.k * wn.k);
      EXPECT_NEAR(L, 1.7147e-3, 1e-7);
      const double change = N(1, 1, 1) - before;
      if (limiter)
        EXPECT_NEAR(change, rising ? L : -L, 1e-15);
      else
        EXPECT_GT(std::abs(change), 5.0 * L);
    }
}

}  // namespace
