// What walls let into the wave field: a wall is a mirror, returning what a direction takes out
// through it into the mirror image of that direction, and letting nothing else in. A closed
// basin with no source term and directions round the circle keeps its total action on a flat
// bed and on a slope, on squares and on jittered triangles, at three outer iterations a step;
// with a single direction, which has no mirror image, the walls only let the waves out, and
// a wall on the deep side of a slope never feeds its cell; a channel one row wide over a
// sector, each cell between two walls, makes no action. What the walls let out of a sector
// is booked as lost, and the field's energy with it balances what it held at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/coast_wave_walls.hpp"
#include "tests/solver/waves/wave_mesh.hpp"

namespace {

using sol::run;
using sol::waves;
using wavetest::Rectangle;

struct WallFaceTest : wavetest::WaveMeshTest {
  // The basin's total action: N times the cell area and the bin's width in sigma and theta.
  static double total_action() {
    double sum = 0;
    const sol::OneBased<const double> VOL = sol::real_view(sol::pool.rs.VOL);
    for (int j = 1; j <= waves.n_sigma; ++j)
      for (int i = 1; i <= waves.n_theta; ++i)
        for (int c = 1; c <= waves.ncell; ++c)
          sum += waves.action[waves.at(c, i, j)] * VOL(c) * waves.sigma[static_cast<std::size_t>(j - 1)];
    return sum;
  }
  double Hs(int c) const { return 4.0 * std::sqrt(waves.m0[static_cast<std::size_t>(c - 1)]); }
  // The closed basin of 1 km by 300 m in cells of 100 m: squares, or triangles jittered by a
  // fifth.
  static Rectangle basin(bool triangles) {
    Rectangle r;
    r.nx = 10;
    r.ny = 3;
    r.dx = r.dy = 100.0;
    r.triangles = triangles;
    r.jitter = triangles ? 0.2 : 0.0;
    return r;
  }
  // A spectrum over `n` directions from -180 degrees in steps of 360/n, spread as COS2S 2
  // about 30 degrees, so that every wall meets waves; three frequencies of a JONSWAP
  // spectrum of 1 m.
  void round_spectrum(int n) {
    const double step = 360.0 / n;
    w.n_theta = n;
    w.Ang_Min = -180.0;
    w.Ang_Max = 180.0 - step;
    w.Ang_Mean = -180.0 + (n / 2) * step;  // the direction the grid check takes as the mean
    w.angle_type = 1;
    w.S_Para = 2.0;
    w.n_sigma = 3;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.08;
    w.Freq_Max = 0.12;
    w.freq_type = 2;
    w.Wave_Height = 1.0;
  }
};

// A closed basin of 1 km by 300 m, walls all round, squares and jittered triangles, 6 h of
// 60 s steps at three outer iterations, on a flat bed of 10 m and on a bed from 10 m to 3 m.
// With 24 directions round the circle the total action stays within 1e-6 of its start (the
// edges of the direction step, held as boundary values, made action on the slope, and the
// walls, letting the cell's own action in, settled the slope at the shoaled field's total).
// With one direction along x the walls let the waves out at the east and nothing in at the
// west: the total never rises, and the deep wall's cell never rises above its start (a wall
// that let in the cell's own action took the basin to Hs 2.4e6 m).
TEST_F(WallFaceTest, ClosedBasinMakesNoAction) {
  struct Case {
    bool slope, triangles;
    int directions;
  };
  const std::vector<Case> cases{{false, false, 24}, {false, true, 24}, {true, false, 24}, {true, true, 24},
                                {false, true, 1},   {true, false, 1},  {true, true, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.slope ? "slope" : "flat") + (k.triangles ? ", triangles, " : ", squares, ") +
                 std::to_string(k.directions) + " directions");
    SetUp();
    Rectangle r = basin(k.triangles);
    if (k.slope) r.bed = [](double x, double) { return -10.0 + 0.007 * x; };
    load_rectangle(r);
    if (k.directions == 1)
      single_bin(0.0, 0.1, 1.0);
    else
      round_spectrum(k.directions);
    run.DT = 60.0;
    w.dt_wave = 60.0;
    run.NITER = 3;
    run.NTSTEP = 360;
    int deep = 1;
    for (int c = 2; c <= m.NCELL; ++c)
      if (m.CELL_X(c) < m.CELL_X(deep)) deep = c;
    double start = 0, deep_start = 0, drift = 0, rise = 0, deep_rise = 0;
    for (int step = 1; step <= 360; ++step) {
      run.ITIME = step;
      sol::coast_wave_solver();
      const double total = total_action();
      ASSERT_TRUE(std::isfinite(total));
      if (step == 1) {
        start = total;
        deep_start = Hs(deep);
      }
      drift = std::max(drift, std::abs(total / start - 1));
      rise = std::max(rise, total / start - 1);
      deep_rise = std::max(deep_rise, Hs(deep) / deep_start - 1);
    }
    if (k.directions > 1) {
      EXPECT_LT(drift, 1e-6);
    } else {
      EXPECT_LE(rise, 1e-12);
      EXPECT_LE(deep_rise, 1e-9);
    }
  }
}

// A channel one row wide between walls, 2 km of cells of 200 m by 10 m, 10 m deep, waves of
// 1 m over 9 directions in the sector -90 to 90 degrees (COS2S 2 about 30 degrees, three
// frequencies), no source term, an hour of 60 s steps at three outer iterations: each cell
// holds a direction and its image, each leaving through one of the cell's two side walls into
// the other, and the waves cross the cell many times in a sub-step. The total action never
// rises (the east wall lets the sector's waves out) and no cell's waves rise above the highest
// of the start. (Passes that each took the image's whole due swapped the two rates from pass
// to pass, and what the last pass owed back made waves: a cell passed 2 m, the divergence
// bound, in the 14th step.)
TEST_F(WallFaceTest, ChannelOneRowWideMakesNoAction) {
  Rectangle r;
  r.nx = 10;
  r.ny = 1;
  r.dx = 200.0;
  r.dy = 10.0;
  load_rectangle(r);
  round_spectrum(9);
  w.Ang_Min = -90.0;
  w.Ang_Max = 90.0;
  w.Ang_Mean = 0.0;
  run.DT = w.dt_wave = 60.0;
  run.NITER = 3;
  run.NTSTEP = 60;
  double start = 0, highest = 0, rise = 0, top = 0;
  for (int step = 1; step <= 60; ++step) {
    run.ITIME = step;
    sol::coast_wave_solver();
    const double total = total_action();
    ASSERT_TRUE(std::isfinite(total));
    double tallest = 0;
    for (int c = 1; c <= m.NCELL; ++c) tallest = std::max(tallest, Hs(c));
    if (step == 1) {
      start = total;
      highest = tallest;
    }
    rise = std::max(rise, total / start - 1);
    top = std::max(top, tallest);
  }
  EXPECT_LE(rise, 1e-12);
  EXPECT_LE(top, highest * (1 + 1e-9));
}

// The closed row of the fault: 10 cells of 100 m, bed from 10 m to 3 m, one direction along
// x, one frequency of 0.1 Hz, Hs 1 m, no source term, an hour of 60 s steps. The deep wall
// brought the cell's own action in with the cell's own group speed while the next face took
// it out at a slower one: the first cell grew to Hs 5.3 m. It now keeps at most its start.
TEST_F(WallFaceTest, DeepWallOfASlopeFeedsNothing) {
  Rectangle r;
  r.nx = 10;
  r.ny = 1;
  r.dx = r.dy = 100.0;
  r.bed = [](double x, double) { return -10.0 + 0.007 * x; };
  load_rectangle(r);
  single_bin(0.0, 0.1, 1.0);
  run.DT = w.dt_wave = 60.0;
  run.NITER = 3;
  for (int step = 1; step <= 60; ++step) {
    run.ITIME = step;
    sol::coast_wave_solver();
    ASSERT_LE(Hs(1), 1.0 + 1e-9) << "step " << step;
  }
}

// A beach 200 m long of two rows of 5 m squares between side walls (2 m at the shore wall, 6 m
// at the sea), waves spread symmetrically about the shore normal (COS2S 2 over 9 directions
// 80 degrees each side, three frequencies), the first three steps of 10 s as the waves spin
// up: the field is the mirror image of itself across the strip, each cell's bins those of
// its neighbour across the strip with their directions mirrored, to 1e-7 of the largest
// action. (A wall's returns into a direction solved before the one that leaves came a solve
// late, the other wall's at once: the rows' fields parted by 1.4 % of the largest action, and
// under the radiation force the flow moved across the strip.)
TEST_F(WallFaceTest, SideWallsReturnAlike) {
  Rectangle r;
  r.nx = 40;
  r.ny = 2;
  r.dx = r.dy = 5.0;
  r.sides = {sol::WALL, sol::EXIT_H, sol::WALL, sol::WALL};
  r.bed = [](double x, double) { return -2.0 - 0.02 * x; };
  load_rectangle(r);
  round_spectrum(9);
  w.Ang_Min = 100.0;
  w.Ang_Max = 260.0;
  w.Ang_Mean = 180.0;
  run.DT = w.dt_wave = 10.0;
  run.NITER = 3;
  run.NTSTEP = 3;
  for (int step = 1; step <= 3; ++step) {
    run.ITIME = step;
    sol::coast_wave_solver();
  }
  const int L = waves.n_theta;
  double largest = 0, apart = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    int across = 0;  // the cell on the other side of the strip
    for (int d = 1; d <= m.NCELL; ++d)
      if (std::abs(m.CELL_X(d) - m.CELL_X(c)) < 1e-9 && std::abs(m.CELL_Y(d) + m.CELL_Y(c) - r.width()) < 1e-9)
        across = d;
    ASSERT_GT(across, 0) << c;
    for (int j = 1; j <= waves.n_sigma; ++j)
      for (int i = 1; i <= L; ++i) {
        largest = std::max(largest, waves.action[waves.at(c, i, j)]);
        apart = std::max(apart, std::abs(waves.action[waves.at(c, i, j)] - waves.action[waves.at(across, L + 1 - i, j)]));
      }
  }
  EXPECT_LT(apart, 1e-7 * largest);
}

// A closed basin of 1 km by 300 m on a flat bed of 10 m, walls all round, no source term, an
// hour of 60 s steps at three outer iterations, on squares and jittered triangles: what the
// walls let out of a sector (9 directions of 11.25 degrees about 35 degrees, whose images in
// the walls lie outside it or between its first direction and beyond) or out of a single
// direction is booked as lost, so that the
// wave energy the field held at the start is the energy it holds at the end and what the walls
// took, to 1e-6. Round the circle the walls lose nothing.
TEST_F(WallFaceTest, WallsBookTheWavesTheirSectorLoses) {
  struct Case {
    bool triangles;
    int directions;  // 0: a sector of 9
  };
  for (const Case& k : {Case{false, 0}, Case{true, 0}, Case{true, 1}, Case{false, 24}}) {
    SCOPED_TRACE(std::string(k.triangles ? "triangles, " : "squares, ") + std::to_string(k.directions) +
                 " directions");
    SetUp();
    Rectangle r = basin(k.triangles);
    load_rectangle(r);
    if (k.directions == 1) {
      single_bin(30.0, 0.1, 1.0);
    } else if (k.directions == 0) {
      round_spectrum(24);
      w.n_theta = 9;
      w.Ang_Mean = 35.0;
      w.Ang_Min = -10.0;
      w.Ang_Max = 80.0;
    } else {
      round_spectrum(k.directions);
    }
    run.DT = w.dt_wave = 60.0;
    run.NITER = 3;
    run.NTSTEP = 60;
    ASSERT_EQ(run.ITAPE_real[sol::tape_wave_brought_in], 0.0);
    double start = 0;
    for (int step = 1; step <= 60; ++step) {
      run.ITIME = step;
      sol::coast_wave_solver();
      if (step == 1) start = run.ITAPE_real[sol::tape_wave_brought_in];
    }
    const double held = sol::wave_field_energy(sol::rslice(sol::pool.rs.VOL));
    const double lost = run.ITAPE_real[sol::tape_wave_wall_loss];
    EXPECT_GT(start, 0.0);
    EXPECT_EQ(run.ITAPE_real[sol::tape_wave_brought_in], start);  // no open boundary
    EXPECT_NEAR(held + lost, start, 1e-6 * start);
    if (k.directions == 24)
      EXPECT_EQ(lost, 0.0);
    else
      EXPECT_GT(lost, 0.1 * start);
  }
}

}  // namespace
