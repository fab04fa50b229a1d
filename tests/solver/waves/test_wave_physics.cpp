// The wave step against what physics says, in process on small meshes. A plane beach from
// 10 m at sea (an EXIT-H side bringing 0.1 Hz waves of 1 m along the normal) to 2 m at a wall,
// at rest, marched to steady state: the action flux is the same through every cross-section,
// the height follows linear shoaling sqrt(cg0/cg) with an error that halves with the cell
// size, on jittered triangles too; with the radiation force on, the flow comes to rest with
// the set-down -m0 k/sinh(2kh) of the theory, and where the waves break on a longer beach the
// level follows the momentum balance of the model's own stresses; on a beach that runs dry
// no wave is higher than its depth carries; waves arriving at 30 degrees
// turn as Snell's law says. In deep water the test currents shift the frequency and height as
// the conservation of the absolute frequency and of the action flux say; waves breaking on a
// current held fixed come to the same field at long and short sub-steps; and a steady wind
// grows waves along the fetch as a published growth curve says. On a breaking beach at rest
// the force of the waves' answer to a circulation changing sign every few cells works against
// it (or all but nothing for it): the waves pay for what their force gives the flow, over a
// spectrum of frequencies or at one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/units.hpp"
#include "common/wind_sea.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/waves/coast_integral_params.hpp"
#include "solver/waves/coast_radiation_stress.hpp"
#include "solver/waves/coast_source_terms.hpp"
#include "solver/waves/coast_wave_monitor.hpp"
#include "solver/waves/coast_wave_output_fields.hpp"
#include "solver/waves/coast_wave_solver.hpp"
#include "solver/waves/dispersion.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/waves/wave_fixture.hpp"
#include "tests/solver/waves/wave_mesh.hpp"

namespace {

using sol::run;
using sol::waves;
using wavetest::pi;
using wavetest::Rectangle;

constexpr double sigma01 = 0.2 * pi;  // 0.1 Hz

double group_speed(double h) { return sol::dispersion_at_depth(h, sigma01).cg; }
double shoaling(double h) { return std::sqrt(group_speed(10.0) / group_speed(h)); }

// The beach: 400 m from the shore wall (x = 0, 2 m deep) to the sea (x = 400 m, 10 m).
Rectangle beach(double dx, bool triangles = false, double jitter = 0.0) {
  Rectangle r;
  r.nx = static_cast<int>(400.0 / dx);
  r.ny = 2;
  r.dx = r.dy = dx;
  r.triangles = triangles;
  r.jitter = jitter;
  r.sides = {sol::WALL, sol::EXIT_H, sol::WALL, sol::WALL};
  r.bed = [](double x, double) { return -2.0 - 0.02 * x; };
  return r;
}

struct WavePhysicsTest : wavetest::WaveMeshTest {
  // Wave steps of DT, one sub-step each, until the action changes by less than 1e-9 of its
  // largest value in a step (at most `limit` steps); false when it did not settle.
  bool settle(double DT, int limit) {
    run.DT = DT;
    run.NITER = 3;
    w.dt_wave = DT;
    std::vector<double> last;
    for (int k = 1; k <= limit; ++k) {
      run.ITIME = k;
      last = waves.action;
      sol::coast_wave_solver();
      if (k == 1) continue;
      double change = 0, big = 0;
      for (std::size_t i = 0; i < last.size(); ++i) {
        change = std::max(change, std::abs(waves.action[i] - last[i]));
        big = std::max(big, std::abs(waves.action[i]));
      }
      if (change < 1e-9 * big) return true;
    }
    return false;
  }
  double Hs(int c) const { return 4.0 * std::sqrt(waves.m0[static_cast<std::size_t>(c - 1)]); }
  double depth(int c) const { return sol::real_view(sol::pool.rs.WD)(c); }
  // The largest error of the height against linear shoaling over the cells, relative.
  double shoaling_error() const {
    double worst = 0;
    for (int c = 1; c <= m.NCELL; ++c) worst = std::max(worst, std::abs(Hs(c) / shoaling(depth(c)) - 1.0));
    return worst;
  }
  // The cell nearest the shore (smallest centroid x) of the first row.
  int shore_cell() const {
    int best = 1;
    for (int c = 2; c <= m.NCELL; ++c)
      if (m.CELL_X(c) < m.CELL_X(best)) best = c;
    return best;
  }
  // Waves of height Hs from 9 directions within 40 degrees of the shore's normal (COS2S 60),
  // breaking (gamma 0.73, alpha 1): a JONSWAP spectrum peaking at `peak` over 8 frequencies
  // from 0.05 to 0.3 Hz, or with `frequencies` 1 the one frequency `peak`.
  void breaking_sector(int frequencies, double peak, double Hs) {
    w.n_theta = 9;
    w.Ang_Mean = 180.0;
    w.Ang_Min = 140.0;
    w.Ang_Max = 220.0;
    w.angle_type = 1;
    w.S_Para = 60.0;
    w.n_sigma = frequencies;
    w.Freq_Peak = peak;
    w.Freq_Min = frequencies > 1 ? 0.05 : peak;
    w.Freq_Max = frequencies > 1 ? 0.3 : peak;
    w.freq_type = frequencies > 1 ? 2 : 1;
    w.Freq_STD = 0.01;
    w.Wave_Height = Hs;
    w.src_break = 1;
    w.BREAK_C1 = 0.73;
    w.BREAK_C2 = 1.0;
  }
};

// One bin of 0.1 Hz heading for the shore (180 degrees): at steady state the action flux F N
// (upwind N, the boundary action at the sea) through every column of faces is the same, and
// the height at the shore is linear shoaling's 1.3773 m. The height's largest error over the
// beach halves with the cell size: the flux out of a cell carries the group speed half a cell
// shoreward of its centre.
TEST_F(WavePhysicsTest, NormalWavesOnAPlaneBeachShoal) {
  std::vector<double> errors;
  for (const double dx : {10.0, 5.0}) {
    SCOPED_TRACE(dx);
    SetUp();
    const Rectangle r = beach(dx);
    load_rectangle(r);
    single_bin(180.0, 0.1, 1.0);
    ASSERT_TRUE(settle(60.0, 300));
    std::map<long, double> column;  // action flux through the faces at x = i dx
    for (int f = 1; f <= m.NFACE; ++f) {
      if (std::abs(m.UNX(f)) < 0.5) continue;
      const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
      const double F = waves.face_flux[static_cast<std::size_t>(f - 1)];
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      double N = waves.action[static_cast<std::size_t>((F > 0 ? c1 : c2) - 1)];
      if (c1 == c2 && F < 0) N = waves.action_bc[0];  // the sea brings the boundary spectrum
      column[std::lround(x / dx)] += std::abs(F) * N;
    }
    ASSERT_EQ(column.size(), static_cast<std::size_t>(r.nx + 1));
    const double sea = column.rbegin()->second;
    for (const auto& [i, flux] : column) EXPECT_NEAR(flux, sea, 1e-6 * sea) << "x = " << i * dx;
    const int shore = shore_cell();
    EXPECT_NEAR(Hs(shore), shoaling(depth(shore)), 0.01 * shoaling(depth(shore)));
    if (dx == 5.0) {
      EXPECT_NEAR(Hs(shore), 1.3773, 0.01 * 1.3773);
    }
    errors.push_back(shoaling_error());
  }
  EXPECT_LT(errors[1], 0.01);
  EXPECT_NEAR(errors[0] / errors[1], 2.0, 0.2);
}

// The beach continued to 0.5 m at the shore (475 m of slope 0.02) with waves of 2 m breaking
// on it (gamma 0.73, alpha 1): at steady state the height follows the energy balance
// d(m0 cg)/dx = -(alpha/4) f Q(beta) (gamma h)^2, integrated here along the depth by small
// Runge-Kutta steps with the same one-step fraction Q: 2.216, 1.482 and 0.851 m at 4, 2 and
// 1 m, within 3 % in the cells at those depths.
TEST_F(WavePhysicsTest, WavesBreakOnAPlaneBeach) {
  const double gamma = 0.73, alpha = 1.0, f = 0.1;
  const auto cg = [](double h) { return sol::dispersion_at_depth(h, sigma01).cg; };
  // m0 against the depth, from m0 = 0.25 (Hs 2 m) at 10 m; dh/dx = -0.02 shoreward
  const auto dF = [&](double h, double F) {
    const double m0 = F / cg(h), Hmax = gamma * h;
    const double Q = sol::breaking_fraction(std::sqrt(8.0 * m0) / Hmax);
    return (alpha / 4.0) * f * Q * Hmax * Hmax / 0.02;  // dF/dh: h falls as x runs shoreward
  };
  std::map<long, double> reference;  // Hs at depths of hundredths of a metre
  double h = 10.0, F = 0.25 * cg(10.0);
  const double step = 0.001;
  reference[1000] = 2.0;
  while (h > 0.5 + 1e-9) {
    const double k1 = dF(h, F), k2 = dF(h - step / 2, F - step / 2 * k1), k3 = dF(h - step / 2, F - step / 2 * k2),
                 k4 = dF(h - step, F - step * k3);
    F -= step / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    h -= step;
    reference[std::lround(h * 100)] = 4.0 * std::sqrt(F / cg(h));
  }
  // the figures of an integration by other means, to its three digits (and a half per cent)
  EXPECT_NEAR(reference[400], 2.216, 0.005 * 2.216);
  EXPECT_NEAR(reference[200], 1.482, 0.005 * 1.482);
  EXPECT_NEAR(reference[100], 0.851, 0.005 * 0.851);

  Rectangle r = beach(5.0);
  r.nx = 95;
  r.bed = [](double x, double) { return -0.5 - 0.02 * x; };
  load_rectangle(r);
  single_bin(180.0, 0.1, 2.0);
  w.src_break = 1;
  w.BREAK_C1 = gamma;
  w.BREAK_C2 = alpha;
  ASSERT_TRUE(settle(60.0, 400));
  int checked = 0;
  for (int c = 1; c <= m.NCELL; ++c)
    for (const double d : {4.0, 2.0, 1.0})
      if (std::abs(depth(c) - d) < 0.051) {
        ++checked;
        const double want = reference[std::lround(depth(c) * 100)];
        EXPECT_NEAR(Hs(c), want, 0.03 * want) << "depth " << depth(c);
      }
  EXPECT_EQ(checked, 3 * 2 * 2);  // two cells either side of each depth in each of two rows
}

// A beach that runs dry: 1:30 from the sea 2.66 m deep (x = 100 m) to 0.67 m above still water
// at x = 0, the water's edge at x = 20.1 m, jittered triangles of 5 m; waves of 1 m at 0.1 Hz
// along the normal breaking (gamma 0.73, alpha 1). The breaking term's dissipation scales with
// (gamma h)^2 and vanishes at the water's edge while shoaling raises the waves there: without
// the depth limit the last wet cells held waves of 1.18 m in 3 cm of water, 38 times their
// depth. At steady state no wet cell holds waves above sqrt(2) gamma h (Hrms = gamma h), in
// the field a sub-step starts from and in the one the step leaves, the last cells at that
// limit, the cells beyond 2 m deep below it.
TEST_F(WavePhysicsTest, WavesOnABeachThatRunsDryStayWithinTheirDepth) {
  Rectangle r = beach(5.0, true, 0.2);
  r.nx = 20;
  r.bed = [](double x, double) { return 0.67 - x / 30.0; };
  load_rectangle(r);
  run.WD_MIN = 0.001;
  for (int c = 1; c <= m.NCELL; ++c) sol::real_view(sol::pool.rs.WD)(c) = std::max(0.0, -m.CELL_ELEV(c));
  single_bin(180.0, 0.1, 1.0);
  w.src_break = 1;
  w.BREAK_C1 = 0.73;
  w.BREAK_C2 = 1.0;
  ASSERT_TRUE(settle(60.0, 400));
  const double most = std::sqrt(2.0) * 0.73;
  int wet = 0, at_limit = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (waves.wave_wet[static_cast<std::size_t>(c - 1)] < 1) continue;
    ++wet;
    EXPECT_LE(Hs(c), most * depth(c) * (1.0 + 1e-9)) << "cell " << c << ", depth " << depth(c);
    if (Hs(c) > most * depth(c) * (1.0 - 1e-9)) ++at_limit;
    if (depth(c) > 2.0) {
      EXPECT_LT(Hs(c), 0.9 * most * depth(c)) << "cell " << c;
    }
  }
  EXPECT_EQ(wet, 2 * 2 * 16);  // the cells of the 16 columns beyond x = 20.1 m
  EXPECT_GT(at_limit, 0);
  // the field the step leaves, which the radiation stresses take, as well
  const std::size_t n = static_cast<std::size_t>(m.NCELL);
  std::vector<double> m0(n), bar(n), tilde(n), k(n);
  sol::coast_integral_params_trapz(waves.wave_wet, m0, bar, tilde, k);
  for (int c = 1; c <= m.NCELL; ++c)
    EXPECT_LE(4.0 * std::sqrt(m0[static_cast<std::size_t>(c - 1)]), most * depth(c) * (1.0 + 1e-9)) << "cell " << c;
}

// A deep basin at rest under a steady wind of 10 m/s along x, from no waves: the first step
// raises waves everywhere (the growth towards the limit spectrum and the linear input), and
// the next steps keep them growing, finite.
TEST_F(WavePhysicsTest, WindRaisesWavesFromRest) {
  Rectangle r = beach(50.0);
  r.bed = [](double, double) { return -50.0; };
  load_rectangle(r);
  w.n_theta = 9;
  w.Ang_Min = -80.0;
  w.Ang_Max = 80.0;
  w.Ang_Mean = 0.0;
  w.n_sigma = 12;
  w.Freq_Min = 0.1;
  w.Freq_Max = 1.0;
  w.Freq_Peak = 0.3;
  w.freq_type = 0;  // NO_WAVE
  w.src_wind = 1;
  w.U10 = 10.0;
  w.wind_dir = 0.0;
  w.src_whitecap = 1;
  w.WC_COEF = 2.36e-5;
  w.WC_Del = 0.5;
  w.WC_p = 4.0;
  w.WC_n = 2.0;
  w.src_quad = 1;
  run.DT = 60.0;
  run.NITER = 3;
  w.dt_wave = 20.0;
  std::vector<double> height;
  for (int k = 1; k <= 5; ++k) {
    run.ITIME = k;
    sol::coast_wave_solver();
    double least = 1e30;
    for (int c = 1; c <= m.NCELL; ++c) {
      ASSERT_TRUE(std::isfinite(Hs(c))) << c;
      least = std::min(least, Hs(c));
    }
    EXPECT_GT(least, 0.0) << "step " << k;
    height.push_back(Hs(m.NCELL));  // the downwind end
  }
  EXPECT_GT(height.back(), height.front());
}

// The same beach of jittered triangles: the height at the shore within 1 %.
TEST_F(WavePhysicsTest, ShoalingOnJitteredTriangles) {
  load_rectangle(beach(5.0, true, 0.2));
  single_bin(180.0, 0.1, 1.0);
  ASSERT_TRUE(settle(60.0, 300));
  const int c = shore_cell();
  EXPECT_NEAR(Hs(c), shoaling(depth(c)), 0.01 * shoaling(depth(c)));
  EXPECT_NEAR(Hs(c), 1.3773, 0.01 * 1.3773);
}

// Waves arriving at 30 degrees off the normal (150 degrees, a narrow COS2S spread over 17
// directions 5 degrees apart): at the shore their mean direction is 180 - 13.68 degrees, by
// Snell's law sin(a)/c constant. The beach goes on alongshore: its sides are SYMM faces (the
// walls of a two-row flume would send the waves back at 210 degrees, outside the grid).
TEST_F(WavePhysicsTest, ObliqueWavesTurnAsSnellSays) {
  Rectangle r = beach(5.0);
  r.sides[2] = r.sides[3] = sol::SYMM;
  load_rectangle(r);
  single_bin(150.0, 0.1, 1.0);
  w.n_theta = 17;
  w.Ang_Min = 110.0;
  w.Ang_Max = 190.0;
  w.angle_type = 1;
  w.S_Para = 250.0;
  ASSERT_TRUE(settle(10.0, 600));
  std::vector<double> direction(static_cast<std::size_t>(m.NCELL));
  sol::coast_wave_output_fields(waves.wave_wet, direction);
  const int c = shore_cell();
  const double snell = std::asin(0.5 * (sigma01 / sol::dispersion_at_depth(2.0, sigma01).k) /
                                 (sigma01 / sol::dispersion_at_depth(10.0, sigma01).k)) * 180.0 / pi;
  EXPECT_NEAR(snell, 13.68, 0.005);
  EXPECT_NEAR(180.0 - direction[static_cast<std::size_t>(c - 1)], snell, 1.0);
}

// The test currents in 100 m of water (deep for 0.1 Hz), a narrow Gaussian spectrum of 0.1 Hz
// over 5 directions within 20 degrees (COS2S 250) entering at x = 0. At x = 4000 m the current
// is 2 m/s: against the waves (case 1) the absolute frequency sigma + k U = 0.2 pi gives
// 0.1178 Hz and the action flux E/sigma (cg + U) a height of 1.412 times the boundary's; with
// them (case 2) 0.0897 Hz and 0.805.
TEST_F(WavePhysicsTest, TestCurrentsShiftFrequencyAndHeight) {
  struct Case {
    int kind;
    double frequency, height;
  };
  for (const Case& k : {Case{1, 0.1178, 1.412}, Case{2, 0.0897, 0.805}}) {
    SCOPED_TRACE(k.kind);
    SetUp();
    Rectangle r;
    r.nx = 82;
    r.ny = 2;
    r.dx = r.dy = 50.0;
    r.sides = {sol::EXIT_H, sol::EXIT_H, sol::SYMM, sol::SYMM};
    r.bed = [](double, double) { return -100.0; };
    load_rectangle(r);
    run.USER[4] = k.kind;
    w.n_theta = 5;
    w.Ang_Mean = 0.0;
    w.Ang_Min = -20.0;
    w.Ang_Max = 20.0;
    w.angle_type = 1;
    w.S_Para = 250.0;
    w.n_sigma = 61;
    w.Freq_Peak = 0.1;
    w.Freq_Min = 0.06;
    w.Freq_Max = 0.18;
    w.freq_type = 1;
    w.Freq_STD = 0.005;
    w.Wave_Height = 1.0;
    ASSERT_TRUE(settle(50.0, 400));
    // the integral parameters of the field the step leaves (the step's own are those of the
    // action its last sub-step starts with), at the cells on either side of 4000 m
    sol::coast_integral_params(waves.wave_wet, waves.m0, waves.sigma_bar, waves.sigma_tilde, waves.k_tilde);
    double f = 0, H = 0;
    int n = 0;
    for (int c = 1; c <= m.NCELL; ++c)
      if (std::abs(m.CELL_X(c) - 4000.0) < 26.0) {
        f += waves.sigma_bar[static_cast<std::size_t>(c - 1)] / (2.0 * pi);
        H += Hs(c);
        ++n;
      }
    ASSERT_EQ(n, 4);
    EXPECT_NEAR(f / n, k.frequency, 0.02 * k.frequency);
    EXPECT_NEAR(H / n, k.height, 0.03 * k.height);
    for (const sol::Slice* s : {&sol::pool.rs.U, &sol::pool.rs.V, &sol::pool.rs.CONV})
      for (double v : sol::rslice(*s)) EXPECT_EQ(v, 0.0);
  }
}

// The beach's waves of 1 m (JONSWAP over 8 frequencies, 9 directions within 40 degrees of the
// normal, COS2S 60) breaking at its shore on a current that runs offshore from the wall, 0.2
// m/s at x = 20 m and a tenth of that at 100 m (the shear of a rip-like cell): the steady field
// is that of the current, not of the sub-step. Sub-steps of 30 s and 3 s (c_g dt/dx about 40 and 4) give
// the same height within 0.5 % in every cell (0.21 %; 3 s and 1 s 0.005 %). With the breaking
// rate taken from the spectrum after the sub-step's frequency shift (30 s of the current's
// shear on waves that cross a cell in about one), the heights at the shore differed by 3.1 %.
// Waves of the one frequency 0.1 Hz, which give the current their stresses' work as a source
// of the solve, likewise (0.09 %; applied to the action before the transport for the whole
// sub-step, 0.72 %).
TEST_F(WavePhysicsTest, BreakingOnACurrentIsThatOfTheCurrentNotOfTheSubStep) {
  for (const int frequencies : {8, 1}) {
    SCOPED_TRACE(frequencies);
    std::vector<std::vector<double>> heights;
    for (const double dt : {30.0, 3.0}) {
      SCOPED_TRACE(dt);
      SetUp();
      Rectangle r = beach(5.0);
      r.ny = 1;
      r.sides[2] = r.sides[3] = sol::SYMM;
      load_rectangle(r);
      breaking_sector(frequencies, 0.1, 1.0);
      const auto u = [](double x) { return 0.2 * (x / 20.0) * std::exp(1.0 - x / 20.0); };
      const sol::OneBased<double> U = sol::real_view(sol::pool.rs.U), CONV = sol::real_view(sol::pool.rs.CONV);
      for (int c = 1; c <= m.NCELL; ++c) U(c) = u(m.CELL_X(c));
      for (int f = 1; f <= m.NFACE; ++f) {
        if (m.cell1(f) == m.cell2(f)) continue;  // boundary faces carry no water
        const double x = 0.5 * (m.X(m.vertex1(f)) + m.X(m.vertex2(f)));
        CONV(f) = u(x) * m.UNX(f) * m.AREA(f) * (2.0 + 0.02 * x);
      }
      ASSERT_TRUE(settle(dt, 3000));
      sol::coast_integral_params(waves.wave_wet, waves.m0, waves.sigma_bar, waves.sigma_tilde, waves.k_tilde);
      heights.emplace_back();
      for (int c = 1; c <= m.NCELL; ++c) heights.back().push_back(Hs(c));
    }
    double worst = 0;
    for (std::size_t c = 0; c < heights[0].size(); ++c)
      worst = std::max(worst, std::abs(heights[0][c] / heights[1][c] - 1.0));
    EXPECT_LT(worst, 0.005);
  }
}

// The beach with the flow, one row of cells: walls but for the sea, where an EXIT-H holds the
// level at 0, and the radiation force on. Marched at three outer iterations a step until the
// water is at rest, it stands lower at the shore than at the sea by the set-down of the
// theory, -m0 k/sinh(2kh) at the shore cell less that at the sea cell (-0.02573 m between 2
// and 10 m). (Two rows of cells grow a circulation between them after an hour or so: the
// offshore current of one row holds back its waves, whose larger stresses push it further
// offshore.)
TEST_F(WavePhysicsTest, RadiationStressSetsTheShoreDown) {
  flowcase::Channel c;
  c.nx = 80;
  c.ny = 1;
  c.dx = c.dy = 5.0;
  c.triangles = false;
  c.slope = 0.02;
  c.bump = [](double, double) { return -2.0; };
  c.initial = 0.0;
  c.exit = true;
  c.exit_level = 0.0;
  c.DT = 30.0;
  c.NITER = 3;
  run.MOD_MODULE = 3;
  run.RADIATION = 1;
  single_bin(180.0, 0.1, 1.0);
  w.dt_wave = 30.0;
  ASSERT_TRUE(flowcase::start_channel(c, dir));
  for (int k = 0; k < 150; ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
  const sol::MeshView mesh = sol::mesh_view();
  const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
  const auto set_down = [](double h) {
    const double k = sol::dispersion_at_depth(h, sigma01).k;
    return -0.0625 * shoaling(h) * shoaling(h) * k / std::sinh(2.0 * k * h);
  };
  EXPECT_NEAR(set_down(2.0) - set_down(10.0), -0.02573, 5e-6);
  const int shore = 1, sea = c.nx;  // the first row's ends
  EXPECT_NEAR(mesh.CELL_X(shore), 2.5, 1e-9);
  EXPECT_NEAR(mesh.CELL_X(sea), 397.5, 1e-9);
  const double expected = set_down(WD(shore)) - set_down(WD(sea));
  EXPECT_NEAR(WSE(shore) - WSE(sea), expected, 0.05 * std::abs(expected));
  double discharge = 0, fastest = 0;
  for (double q : sol::rslice(sol::pool.rs.CONV)) discharge = std::max(discharge, std::abs(q));
  for (double u : sol::rslice(sol::pool.rs.U)) fastest = std::max(fastest, std::abs(u));
  EXPECT_LT(discharge, 1e-7);
  // The cells come to rest with the faces: the force reaches them as a wave level that the
  // flow takes as it takes its water surface, so nothing of the balance is left over against
  // bed friction (it left 4 cm/s in the cell at the wall when the force came as a source).
  EXPECT_LT(fastest, 1e-3);
}


// The breaking beach (to 0.5 m, waves of 2 m at 10 m, gamma 0.73, alpha 1) with the flow and
// the radiation force, one row of squares and one row of squares split into triangles, three
// outer iterations a step: once the water is at rest the shoreline stands above the sea, and
// the level along the beach is the momentum balance of the model's own stresses, integrated
// from the sea by columns of cells: d(eta) = -dS_xx/(h + eta) (the stresses are per unit
// density and gravity). The set-down before the breakers and the set-up at the shore within
// 5 %, and every column within 5 % of the set-up at the shore.
TEST_F(WavePhysicsTest, RadiationStressSetsTheSurfZoneUp) {
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles ? "triangles" : "squares");
    SetUp();
    flowcase::Channel c;
    c.nx = 95;
    c.ny = 1;
    c.dx = c.dy = 5.0;
    c.triangles = triangles;
    c.slope = 0.02;
    c.bump = [](double, double) { return -0.5; };
    c.initial = 0.0;
    c.exit = true;
    c.exit_level = 0.0;
    c.DT = 30.0;
    c.NITER = 3;
    run.MOD_MODULE = 3;
    run.RADIATION = 1;
    single_bin(180.0, 0.1, 2.0);
    w.src_break = 1;
    w.BREAK_C1 = 0.73;
    w.BREAK_C2 = 1.0;
    w.dt_wave = 30.0;
    ASSERT_TRUE(flowcase::start_channel(c, dir));
    for (int k = 0; k < 150; ++k) ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "pass " << k;
    double discharge = 0, fastest = 0;
    for (double q : sol::rslice(sol::pool.rs.CONV)) discharge = std::max(discharge, std::abs(q));
    for (double u : sol::rslice(sol::pool.rs.U)) fastest = std::max(fastest, std::abs(u));
    for (double v : sol::rslice(sol::pool.rs.V)) fastest = std::max(fastest, std::abs(v));
    EXPECT_LT(discharge, 1e-5);
    // The cells at rest with their faces (they alternated at up to 0.19 m/s on the squares and
    // 0.45 m/s on the triangles when the force came as a source); on the triangles, with no
    // viscosity, what the start left in them fades only by bed friction (5 mm/s at the end).
    EXPECT_LT(fastest, triangles ? 1e-2 : 1e-3);

    const sol::MeshView mesh = sol::mesh_view();
    const sol::OneBased<double> WSE = sol::real_view(sol::pool.rs.WSE), WD = sol::real_view(sol::pool.rs.WD);
    const std::size_t n = static_cast<std::size_t>(mesh.NCELL);
    std::vector<double> Sxx(n), Syy(n), Sxy(n), depth(n);
    for (int k = 1; k <= mesh.NCELL; ++k) depth[static_cast<std::size_t>(k - 1)] = WD(k);
    sol::coast_radiation_stress(waves.wave_wet, Sxx, Syy, Sxy, depth);
    // the columns' area-weighted stress, depth and level
    const std::size_t nx = static_cast<std::size_t>(c.nx);
    std::vector<double> S(nx), h(nx), level(nx), area(nx);
    for (int k = 1; k <= mesh.NCELL; ++k) {
      const std::size_t i = static_cast<std::size_t>(mesh.CELL_X(k) / c.dx);
      const double a = mesh.VOL(k);
      S[i] += a * Sxx[static_cast<std::size_t>(k - 1)];
      h[i] += a * WD(k);
      level[i] += a * WSE(k);
      area[i] += a;
    }
    std::vector<double> balance(nx, 0.0);
    for (std::size_t i = nx; i-- > 0;) {
      S[i] /= area[i];
      h[i] /= area[i];
      level[i] /= area[i];
      if (i + 1 < nx) balance[i] = balance[i + 1] - (S[i] - S[i + 1]) / (0.5 * (h[i] + h[i + 1]));
    }
    const auto eta = [&](std::size_t i) { return level[i] - level[nx - 1]; };
    const std::size_t lowest =
        static_cast<std::size_t>(std::min_element(balance.begin(), balance.end()) - balance.begin());
    EXPECT_GT(eta(0), 0.15);  // the shoreline above the sea
    EXPECT_NEAR(eta(0), balance[0], 0.05 * balance[0]);
    EXPECT_LT(balance[lowest], -0.015);
    EXPECT_NEAR(eta(lowest), balance[lowest], 0.05 * std::abs(balance[lowest]));
    for (std::size_t i = 0; i < nx; ++i) EXPECT_NEAR(eta(i), balance[i], 0.05 * balance[0]) << "column " << i;
  }
}

// A deep basin (500 m) under a steady wind of 10 m/s along x, from no waves, with the layout
// of the fetch-limited growth study: cells of 4 km in one row, both ends open (the upwind end
// brings nothing, so the fetch counts from x = 0), 25 directions round the circle and 30
// frequencies from 0.05 to 1 Hz, quadruplets, white-capping with the coefficients the case
// dialog offers (4.1e-5, 0.5, 4, 1), wave steps of 60 s (the growth rate times the step stays
// below 1 up to 1 Hz). This basin is 40 km long: marched for 400 steps, the waves stand still
// at 14 km, where the USER(6) 2 monitor line gives m0 g2/u*4 and g x/u*2; in U10's terms
// (U10/u* = 27.29 for this wind) the energy is 3.687e-4, 6 % above the fetch-limited growth
// of Kahma and Calkoen (1992), m0 g2/U4 = 5.2e-7 (g x/U2)^0.9 = 3.467e-4 (the longer basin of
// the study in docs/verification.md gives 3.704e-4 there).
TEST_F(WavePhysicsTest, FetchLimitedGrowthUnderASteadyWind) {
  Rectangle r;
  r.nx = 10;
  r.ny = 1;
  r.dx = r.dy = 4000.0;
  r.sides = {sol::EXIT_H, sol::EXIT_H, sol::WALL, sol::WALL};
  r.bed = [](double, double) { return -500.0; };
  load_rectangle(r);
  w.n_theta = 25;
  w.Ang_Min = -180.0;
  w.Ang_Max = 180.0;
  w.Ang_Mean = 0.0;
  w.n_sigma = 30;
  w.Freq_Min = 0.05;
  w.Freq_Max = 1.0;
  w.Freq_Peak = 0.3;
  w.freq_type = 0;  // NO_WAVE
  w.src_wind = 1;
  w.U10 = 10.0;
  w.wind_dir = 0.0;
  w.src_whitecap = 1;
  w.WC_COEF = 4.1e-5;
  w.WC_Del = 0.5;
  w.WC_p = 4.0;
  w.WC_n = 1.0;
  w.src_quad = 1;
  const int steps = 400, point = 4;  // cell 4 spans 12 to 16 km
  ASSERT_NEAR(m.CELL_X(point), 14000.0, 1e-6);
  sol::case_data.monitor_point.assign(1, {point, 14000.0, 2000.0});
  sol::case_data.casename = "fetch";
  run.USER[6] = 2;
  run.ITIME_FREQ = steps;
  run.NTSTEP = steps;
  run.DT = w.dt_wave = 60.0;
  run.NITER = 3;
  for (int k = 1; k <= steps; ++k) {
    run.ITIME = k;
    sol::coast_wave_solver();
  }
  zan::unit_flush(sol::unit_wave_monitor);
  const std::string text = testsupport::read_file(dir / "fetch_Monitor.dat");
  const std::string label = " --> Itime Enon Fpeak Fetch Uref0 =";
  const std::size_t at = text.rfind(label);
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream line(text.substr(at + label.size()));
  int itime = 0;
  double Enon = 0, Fpeak = 0, Fetch = 0, Uref = 0;
  line >> itime >> Enon >> Fpeak >> Fetch >> Uref;
  EXPECT_EQ(itime, steps);
  EXPECT_NEAR(Uref, 0.36643, 5e-5);  // the wind's friction velocity
  const double g = 9.808, U = 10.0, ratio = U / Uref;
  EXPECT_NEAR(Fetch, g * 14000.0 / (Uref * Uref), 1e-3 * Fetch);
  const double chi = Fetch / (ratio * ratio), eps = Enon / std::pow(ratio, 4);
  EXPECT_NEAR(chi, 1373.1, 0.5);
  const double curve = 5.2e-7 * std::pow(chi, 0.9);
  EXPECT_NEAR(eps, curve, 0.1 * curve);
  EXPECT_NEAR(eps, 3.687e-4, 0.02 * 3.687e-4);  // the figure of docs/verification.md for this basin
  // the energy grows along the fetch, finite
  for (int c = 2; c <= m.NCELL; ++c) {
    ASSERT_TRUE(std::isfinite(Hs(c)));
    EXPECT_GT(waves.m0[static_cast<std::size_t>(c - 1)], waves.m0[static_cast<std::size_t>(c - 2)]) << c;
  }
}

}  // namespace

namespace {

// A deep closed basin (four cells of 2 km, 50 m deep) under a steady wind of 10 m/s from calm,
// 25 directions round the circle, 30 frequencies from 0.05 to 1 Hz, white-capping and
// quadruplets as the dialog offers them, flow steps of 300 s. Wave sub-steps of 300 s, 3.3 times the inverse of the wind's largest growth
// rate, let the wind sea run away past twice its fully developed height (4.89 m): the run
// stops as diverged, naming the cell, the height, the bound and the sub-step. The sub-steps
// an empty answer gives (45.7 s at most: 7 of 42.9 s) keep the sea below its bound over the
// first 35 minutes.
struct WindSeaRun : WavePhysicsTest {
  // Flow steps of 300 s with wave steps of dt_wave, up to `steps` of them: the last step
  // reached (the one that stopped, or `steps`).
  int blow(double dt_wave, int steps) {
    Rectangle r;
    r.nx = 4;
    r.ny = 1;
    r.dx = r.dy = 2000.0;
    r.bed = [](double, double) { return -50.0; };
    load_rectangle(r);
    w.n_theta = 25;
    w.Ang_Min = -180.0;
    w.Ang_Max = 180.0;
    w.Ang_Mean = 0.0;
    w.n_sigma = 30;
    w.Freq_Min = 0.05;
    w.Freq_Max = 1.0;
    w.Freq_Peak = 0.3;
    w.freq_type = 0;  // NO_WAVE
    w.Wave_Height = 0.0;
    w.src_wind = 1;
    w.U10 = 10.0;
    w.wind_dir = 0.0;
    w.src_whitecap = 1;
    w.WC_COEF = 4.1e-5;
    w.WC_Del = 0.5;
    w.WC_p = 4.0;
    w.WC_n = 1.0;
    w.src_quad = 1;
    run.DT = 300.0;
    run.NITER = 3;
    run.NTSTEP = steps;
    w.dt_wave = dt_wave;
    for (int k = 1; k <= steps; ++k) {
      run.ITIME = k;
      if (!runs([] { sol::coast_wave_solver(); })) return k;
    }
    return steps;
  }
  double highest() const {
    double top = 0;
    for (int c = 1; c <= m.NCELL; ++c) top = std::max(top, Hs(c));
    return top;
  }
};

TEST_F(WindSeaRun, TooLongSubStepsStopAsDiverged) {
  const int steps = 576;  // 48 h
  const int stopped = blow(300.0, steps);
  ASSERT_LT(stopped, steps);  // at 25 min
  for (const std::string part : {"Wave Solution Diverged at ITIME=", "The significant wave height of cell ",
                                 "m, above 4.894 m: twice the fully developed height of the 10 m/s wind (2.447 m) and "
                                 "the boundary spectrum's height (0 m) together.",
                                 "The wave sub-step of 300 s (dt_wave = 300 s in the case file) may be too long for "
                                 "the source terms;\n     a shorter wave step dt_wave (at most 45.74 s keeps the "
                                 "growth of the 10 m/s wind stable) would help."})
    EXPECT_NE(stop_message.find(part), std::string::npos) << stop_message;
  EXPECT_GT(highest(), 4.894);

  // the first 35 min in the sub-steps an empty answer gives: a wind sea below its fully
  // developed height, within 15 % of the sea of sub-steps ten times shorter, and above the
  // duration-limited height of the JONSWAP curves, g Hs / U^2 = 0.0016 (g t / (68.8 U))^0.75
  // (0.21 m after 35 min; the model's sea grows from the seed of its first step)
  SetUp();
  const double stable = zan::stable_wind_wave_step(10.0, 1.0);
  EXPECT_NEAR(stable, 45.74, 0.01);
  const int window = 7;
  ASSERT_EQ(blow(stable, window), window) << stop_message;
  EXPECT_EQ(waves.NTSTEP_WAVE, 7);
  const double sea = highest();
  EXPECT_LT(sea, zan::fully_developed_height(10.0));
  const double g = 9.81, U = 10.0, t = 300.0 * window;
  EXPECT_GT(sea, 0.0016 * U * U / g * std::pow(g * t / (68.8 * U), 0.75));
  SetUp();
  ASSERT_EQ(blow(stable / 10.0, window), window) << stop_message;
  EXPECT_NEAR(sea, highest(), 0.15 * highest());
}

// Two rows of 2.5 m squares between walls, a beach 150 m long from 0.5 m at the shore wall
// (slope 0.02), JONSWAP waves of 1.5 m at 0.125 Hz over 8 frequencies and 9 directions
// breaking on it, the water at rest at level 0. Given a circulation of 1 mm/s in the surf
// zone, along x in the first row and against it in the second, changing sign every L cells
// (the stream function's V across the rows), the waves settle to it, and the change of their
// force, as the flow takes it through the wave level, does work on the circulation at a rate
// per unit of its kinetic energy that would make it grow by itself where positive (the bed
// friction, growing with the square of the speed, does not hold it back at rest). The waves
// pay for that work through the frequency shift: the rate stays below 5e-4 /s at 2.5 and 3
// cells (1.5e-4 and 1.2e-4), and the force slows a circulation of 8 cells. When the waves took
// the shear of the cells' own velocities, and here (no viscosity) the wall cells' own values
// at the walls, the rate was 4.1e-3 and 5.6e-3 /s, and +1.2e-2 /s at 8 cells: on the set-up
// beach of docs/verification.md a circulation of two or three cells grew from nothing to
// 8 mm/s. Waves of the one frequency 0.125 Hz have no frequency to shift to: their bins give
// the current exactly the work of their stresses, and every shape slows (-3.1e-4, -1.1e-4 and
// -3.1e-5 /s at 2.5, 2.75 and 3 cells, -1.0e-2 at 8). Without that their force did not slow
// the circulation of 8 cells (+6.6e-4 /s), and the set-up beach between walls grew one to
// 17 mm/s within 3 h; with the shift's own speed in its place (+1.4e-4 and +2.7e-4 /s at 2.5
// and 2.75 cells) it crept to 1.1 mm/s within 12 h.
TEST_F(WavePhysicsTest, WavesPayForTheWorkOfTheirForceOnAGridScaleCirculation) {
  for (const int frequencies : {8, 1}) {
    SCOPED_TRACE(frequencies);
    SetUp();
    Rectangle r;
    r.nx = 60;
    r.ny = 2;
    r.dx = r.dy = 2.5;
    r.sides = {sol::WALL, sol::EXIT_H, sol::WALL, sol::WALL};
    r.bed = [](double x, double) { return -0.5 - 0.02 * x; };
    run.RADIATION = 1;
    load_rectangle(r);
    breaking_sector(frequencies, 0.125, 1.5);
    const auto settled = [&] {
      run.DT = w.dt_wave = 1.0;
      run.NITER = 3;
      for (int k = 1; k <= 60; ++k) {
        run.ITIME = k;
        sol::coast_wave_solver();
      }
    };
    settled();
    const std::vector<double> start = waves.action;
    const sol::OneBased<double> U = sol::real_view(sol::pool.rs.U), V = sol::real_view(sol::pool.rs.V);
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD);
    const std::size_t n = static_cast<std::size_t>(m.NCELL);
    // the force per unit mass of every cell as the flow takes the wave level
    const auto force = [&](std::vector<double>& fx, std::vector<double>& fy) {
      fx.assign(n, 0.0);
      fy.assign(n, 0.0);
      sol::wave_level_sums(m, sol::OneBased<const double>(sol::real_view(sol::pool.rs.WAVE_LEVEL)),
                           [](int) { return true; }, [&](int c, double sx, double sy) {
                             fx[static_cast<std::size_t>(c - 1)] = -run.GRAV * sx / m.VOL(c);
                             fy[static_cast<std::size_t>(c - 1)] = -run.GRAV * sy / m.VOL(c);
                           });
    };
    std::vector<double> fx0, fy0, fx, fy;
    force(fx0, fy0);
    const auto rate = [&](double L) {
      waves.action = start;
      const double x1 = 100.0, k = 2.0 * pi / (L * r.dx);
      const auto psi = [&](double x) {  // along the first row: the stream function between the rows over h dy
        return x > x1 ? 0.0 : 1e-3 * std::sin(pi * x / x1) * std::sin(k * x);
      };
      for (int i = 1; i <= r.nx; ++i) {  // cell i of the first row, i + nx of the second
        const double x = m.CELL_X(i), h = WD(i);
        const double v = -0.5 * (psi(x + r.dx) * WD(std::min(i + 1, r.nx)) - psi(x - r.dx) * WD(std::max(i - 1, 1))) /
                         (2.0 * r.dx * h) * r.dy;
        U(i) = psi(x), U(i + r.nx) = -psi(x);
        V(i) = V(i + r.nx) = v;
      }
      settled();
      force(fx, fy);
      double work = 0.0, energy = 0.0;
      for (int c = 1; c <= m.NCELL; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        const double mass = WD(c) * m.VOL(c);
        work += mass * ((fx[i] - fx0[i]) * U(c) + (fy[i] - fy0[i]) * V(c));
        energy += mass * (U(c) * U(c) + V(c) * V(c));
        U(c) = V(c) = 0.0;
      }
      return work / energy;
    };
    // one frequency gives the current exactly the work of its stresses: every shape slows
    const double bound = frequencies > 1 ? 5e-4 : 0.0;
    for (const double L : {2.5, 2.75, 3.0}) EXPECT_LT(rate(L), bound) << L;
    EXPECT_LT(rate(8.0), 0.0);
  }
}

}  // namespace
