// The bed moving under a flow the solver makes, in process, the flow and the sediment step
// marched as the run driver marches a mobile-bed run (three outer iterations a flow step): a
// channel 20 m wide of 10 m cells, 1 m2/s over a slope of 0.001 with Manning's n 0.03 (normal
// depth 0.9689 m, 1.0321 m/s), sand of specific gravity 2.65 packed at 1590 kg/m3 (solid
// fraction 0.6), the capacity on the bed shear (Rp_Grain -1), clear water at the inlet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/run/solve.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/run/run_fixture.hpp"
#include "tests/solver/sediment/transport_settings.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace bed_physics {

using sol::run;
using sol::sed;

constexpr double unit_discharge = 1.0;  // [m2/s]
constexpr double width = 20.0, length = 2000.0;  // [m]
constexpr double slope = 0.001;
constexpr double manning = 0.03;
constexpr double packing = 1590.0 / 2650.0;  // solid fraction of the bed
constexpr double hour = 3600.0;  // [s]

const double h0 = std::pow(manning * unit_discharge / std::sqrt(slope), 0.6);  // normal depth [m]

// A size class of representative diameter d (the geometric mean of its bounds, d/sqrt(2)
// and d sqrt(2)) and its share of the bed.
struct SizeClass {
  double d;  // [m]
  double share;
};

// What a modeller's sediment block gives the run: `classes` in one bed zone of two layers, the
// active layer 0.1 m over 5 m of the same mix, the capacity formula `formula` on the bed shear,
// quasi-unsteady events of `event` s with sediment steps of `dt_sed` s (both 0: unsteady),
// and the step's defaults as the block leaves them (the equilibrium model when asked for).
struct BedCase {
  std::vector<SizeClass> classes{{0.5e-3, 1.0}};
  int formula = 1;  // Engelund-Hansen; 4 Meyer-Peter-Muller
  bool equilibrium = true;
  double event = 0.0, dt_sed = 0.0;  // [s]
  int flow_steps = 0;                // flow steps of an event (NTSTEP_SED)
};

void sediment_block(const BedCase& b, int NCELL, int NFACE) {
  const int nk = static_cast<int>(b.classes.size());
  run.mod_transport_mode = 0;
  run.quasi_uns_time_interval = b.event;
  if (b.flow_steps > 0) run.NTSTEP_SED = b.flow_steps;
  sol::nsed_allocate(NCELL, NFACE, run.NBDF, 2, nk, 0, 0, 0, 0, 0, 0);
  sed.mod_sed_cap.assign(static_cast<std::size_t>(nk), b.formula);
  sed.dt_sed = b.dt_sed;
  sed.sed_time = run.TSTART;
  sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
  sed.sed_reduced_gravity = 1.65 * 9.807;
  sed.bank_dt_multiple = 1.0;
  sed.bank_dt_mode = 1;
  sed.bank_dt = run.DT;
  sed.Rp_Grain = -1.0;
  run.itime_freq_sed = 100;
  sed.time_start_sed = 0.0;
  sed.bed_zone.assign(1, sol::BedZone{});
  sol::BedZone& zone = sed.bed_zone[0];
  zone.nlay = 2;
  zone.thickness[1] = 5.0;
  for (int k = 1; k <= nk; ++k) {
    const SizeClass& c = b.classes[static_cast<std::size_t>(k - 1)];
    sed.DIAM_low[static_cast<std::size_t>(k - 1)] = c.d / std::sqrt(2.0);
    sed.DIAM_upp[static_cast<std::size_t>(k - 1)] = c.d * std::sqrt(2.0);
    sed.DIAM_medium[static_cast<std::size_t>(k - 1)] = c.d;
    sed.DEN_Bulk[static_cast<std::size_t>(k - 1)] = 1590.0;
    zone.composition[1][static_cast<std::size_t>(k - 1)] = c.share;
  }
  sedtest::transport_settings(NCELL);
  run.EQUILIBRIUM_SED_MODEL = b.equilibrium ? 1 : 0;
}

// The channel at normal depth, its exit holding it, with `bed` added to the plane bed at the
// vertices; three outer iterations a step.
flowcase::Channel channel(double dx, double DT, std::function<double(double, double)> bed = {}, double L = length) {
  flowcase::Channel c;
  c.nx = static_cast<int>(std::lround(L / dx));
  c.ny = static_cast<int>(std::lround(width / dx));
  c.dx = c.dy = dx;
  c.triangles = false;
  c.slope = slope;
  c.manning = manning;
  c.Q = unit_discharge * width;
  c.inlet = c.exit = true;
  c.DT = DT;
  c.NITER = 3;
  c.EPS = 1e-6;
  c.bump = std::move(bed);
  c.initial = -h0;
  c.initial_u = unit_discharge / h0;
  c.exit_level = c.bed(c.length(), 0.0) + h0;
  return c;
}

struct BedPhysicsTest : soltest::SolverTest {
  // Starts the channel as a mobile-bed run of `b`.
  void start(flowcase::Channel c, const BedCase& b) {
    run.MOD_EROSION = 2;
    c.boundaries = [&b] { sediment_block(b, run.NCELL, run.NFACE); };
    ASSERT_TRUE(flowcase::start_channel(c, dir));
  }
  // Marches until the sediment has covered `t` s.
  void march_to(double t) {
    while (run.sed_step_count < 0 || run.sed_step_count * sed.dt_sed_step < t - 1e-6) {
      if (march_ends()) return;
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps)) << "sub-step " << run.sed_step_count;
    }
  }
  // The bed change [m] of every column of cells along the channel, the cells across averaged.
  std::vector<double> profile() const {
    const sol::MeshView m = sol::mesh_view();
    const sol::OneBased<const double> z0 = sol::real_view(sol::pool.rs.CELL_ELEV_INI);
    const int nx = static_cast<int>(std::lround(reach / column)), ny = m.NCELL / nx;
    std::vector<double> dz(static_cast<std::size_t>(nx), 0.0);
    for (int i = 1; i <= m.NCELL; ++i) {
      const int col = static_cast<int>(m.CELL_X(i) / column);
      dz[static_cast<std::size_t>(col)] += (m.CELL_ELEV(i) - z0(i)) / ny;
    }
    return dz;
  }
  double column = 10.0, reach = length;
};

// Every sub-step of an unsteady run on a 500 m reach with a trench (erosion and deposition
// both), 0.5 mm sand by Engelund-Hansen, under both models, on quadrilaterals and on jittered triangles: the solids the load gained, less what
// the bed gave, are what the boundary faces brought in less what they carried out, to 1e-9 of
// the solids in the load and the active layer; the cells' own bed change (ero_dep) is the bulk
// of the exchange; and the bed update keeps every wet cell's water surface.
TEST_F(BedPhysicsTest, ExchangeConservesSolidsEverySubstep) {
  struct Case {
    bool equilibrium, triangles;
  };
  const auto trench = [](double x, double) { return x > 200.0 && x < 300.0 ? -0.05 : 0.0; };
  for (const Case k : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << (k.equilibrium ? "equilibrium" : "non-equilibrium") << " model, "
                                    << (k.triangles ? "jittered triangles" : "quadrilaterals"));
    SetUp();
    BedCase b;
    b.equilibrium = k.equilibrium;
    flowcase::Channel c = channel(10.0, 30.0, trench, 500.0);
    c.triangles = k.triangles;
    c.jitter = k.triangles ? 0.2 : 0.0;
    start(c, b);
    const sol::MeshView m = sol::mesh_view();
    const sol::BoundaryTable bt = sol::boundary_table();
    const sol::OneBased<const double> WD = sol::real_view(sol::pool.rs.WD), WSE = sol::real_view(sol::pool.rs.WSE);
    const sol::OneBased<const int> wet = sol::int_view(sol::pool.is.ISCR);
    const auto sum_cells = [&](auto&& value) {
      double s = 0.0;
      for (int i = 1; i <= m.NCELL; ++i) s += m.VOL(i) * value(i);
      return s;
    };
    double moved = 0.0;
    for (int pass = 1; pass <= 12; ++pass) {
      const double load_before = sum_cells([](int i) { return sed.sed_load.empty() ? 0.0 : sed.sed_load[i - 1]; });
      const double bed_before = sum_cells([](int i) { return sed.ero_dep.empty() ? 0.0 : sed.ero_dep[i - 1]; });
      ASSERT_FALSE(sol::time_loop_pass(runtest::flow_steps));
      const double dt = sed.dt_sed_step;
      const sol::Table2<const double> load = sol::cell_class(std::as_const(sed.sed_load)),
                                      E = sol::cell_class(std::as_const(sed.bed_exchange));
      const sol::Table2<const double> qs(sed.qs_face.data(), m.NFACE, sed.sed_nfract);
      // what the boundary faces carried in [m3]: the load that crossed each face, outflow at the
      // cell's own value; the inlet brings clear water
      double in = 0.0, held = 0.0;
      for (int r = 1; r <= bt.NBDF; ++r) {
        const sol::BoundaryRow row = bt.row(r);
        const int P = row.ICELL;
        const double B = m.LOUT(row.ILINK) * qs(row.IFACE, 1);
        // the load the transport carried: after the exchange less the exchange
        const double X = k.equilibrium ? load(P, 1) : load(P, 1) - E(P, 1);
        const bool given = row.type() != sol::WALL && row.type() != sol::SYMM && row.type() != sol::EXIT_EX;
        if (B > 0.0 || !(k.equilibrium || given)) in -= dt * B * X;
      }
      const double gained = sum_cells([&](int i) { return load(i, 1); }) - load_before;
      const double eroded = sum_cells([](int i) { return sed.dz_bed[i - 1]; });
      held = sum_cells([&](int i) { return load(i, 1) + sed.thik_al[i - 1]; });
      EXPECT_NEAR(gained - eroded, in, 1e-9 * held) << "pass " << pass;
      EXPECT_NEAR(sum_cells([](int i) { return sed.ero_dep[i - 1]; }) - bed_before, eroded / packing,
                  1e-12 * std::abs(held)) << "pass " << pass;
      for (int i = 1; i <= m.NCELL; ++i)
        if (wet(i) > 0) {
          ASSERT_NEAR(m.CELL_ELEV(i) + WD(i), WSE(i), 1e-12) << "pass " << pass << ", cell " << i;
        }
      moved += std::abs(eroded);
    }
    EXPECT_GT(moved, 0.0);
  }
}

// 30 % sand of 0.5 mm with 70 % gravel of 20 mm under Meyer-Peter-Muller's capacity (Shields
// numbers 1.174 and 0.0294: the gravel stays) over a reach of 200 m into which clear water
// flows: the sand leaves the active layer (0.1 m, 0.06 m of solids) and the layer below feeds
// it as the bed drops, until the active layer is gravel: the bed has dropped by
// 0.06 x 0.3 / (0.7 x 0.6) = 0.0429 m everywhere, and drops no further.
TEST_F(BedPhysicsTest, ArmourStopsTheLowering) {
  BedCase b;
  b.classes = {{0.5e-3, 0.3}, {20e-3, 0.7}};
  b.formula = 4;
  b.event = 3600.0;
  b.dt_sed = 300.0;
  b.flow_steps = 2;
  reach = 200.0;
  start(channel(10.0, 300.0, {}, 200.0), b);
  const sol::MeshView m = sol::mesh_view();
  const double armoured = 0.1 * packing * 0.3 / (0.7 * packing);
  march_to(40 * hour);
  if (march_ended) return;
  const std::vector<double> at40 = profile();
  march_to(50 * hour);
  const std::vector<double> at50 = profile();
  const sol::Table3<const double> P = sol::cell_layer_class(sed.P_bed);
  std::array<double, sol::max_sed_classes> p{};
  for (int i = 1; i <= m.NCELL; ++i) {
    EXPECT_GT(P(i, 1, 2), 0.99) << "cell " << i;
    const double d50 = sol::sed_size_percentile(sol::layer_fractions(i, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp);
    EXPECT_GE(d50, sed.DIAM_low[1]) << "cell " << i;
  }
  for (std::size_t j = 0; j < at50.size(); ++j) {
    EXPECT_NEAR(-at50[j], armoured, 0.02 * armoured) << "column " << j;
    EXPECT_NEAR(at50[j], at40[j], 1e-4) << "column " << j << ": the lowering has stopped";
  }
  std::printf("lowering %.5f .. %.5f m (%.5f)\n", -*std::max_element(at50.begin(), at50.end()),
              -*std::min_element(at50.begin(), at50.end()), armoured);
}

// The same channel by the quasi-steady equations along it, cell by cell: at the start of every
// event of `event` s the steady flow from the exit's level upstream by the energy equation
// (the friction slope n^2 q^2 / h^(10/3) averaged over each step), then sediment steps of
// `dt_sed` s on that flow: the capacity q*0 (h0 / h)^5.5 of Engelund-Hansen on the bed shear
// of a fixed unit discharge, carried downstream from each cell, clear water at the inlet,
// the bed of each cell changing by the difference over its length and the solid fraction.
// `z` holds the cells' bed [m], cell j centred at (j + 1/2) dx; it is moved over `t` s.
void quasi_steady_bed(std::vector<double>& z, double dx, double event, double dt_sed, double t) {
  const std::size_t n = z.size();
  const double q = unit_discharge, g = 9.807;
  const double q_star0 = 3.768e-4;  // [m2/s] at normal depth
  const auto energy = [&](double bed, double h) { return bed + h + q * q / (2.0 * g * h * h); };
  const auto friction = [&](double h) { return manning * manning * q * q / std::pow(h, 10.0 / 3.0); };
  std::vector<double> h(n), qs(n);
  for (double done = 0.0; done < t - 1e-6; done += event) {
    double x_below = length, h_below = h0, E_below = energy(-slope * length, h0);
    for (std::size_t j = n; j-- > 0;) {
      const double x = (static_cast<double>(j) + 0.5) * dx;
      double hj = h_below;
      for (int pass = 0; pass < 4; ++pass) {
        const double E = E_below + 0.5 * (friction(h_below) + friction(hj)) * (x_below - x);
        for (int it = 0; it < 30; ++it) hj -= (energy(z[j], hj) - E) / (1.0 - q * q / (g * hj * hj * hj));
      }
      h[j] = hj;
      x_below = x;
      h_below = hj;
      E_below = energy(z[j], hj);
    }
    for (std::size_t j = 0; j < n; ++j) qs[j] = q_star0 * std::pow(h0 / h[j], 5.5);
    for (double s = 0.0; s < event - 1e-6; s += dt_sed)
      for (std::size_t j = 0; j < n; ++j) z[j] -= dt_sed * (qs[j] - (j > 0 ? qs[j - 1] : 0.0)) / (packing * dx);
  }
}

// A trench 0.05 m deep and 200 m long at 1000 m in the channel in equilibrium, events of
// 1800 s of two flow steps of 100 s, sediment steps of 60 s, the equilibrium model: over 6 h
// the trench (the cells more than 0.01 m below the plane bed, downstream of 500 m) moves as
// far as the quasi-steady equations move it, within 10 %. The linear short-wave celerity,
// 5.5 q*0 / (phi h0 (1 - Fr^2)) = 4.015e-3 m/s, would give 86.7 m; the backwater of a trench
// 200 m long slows it (the wave number pi / 200 m keeps 0.94 of that celerity) and spreads it.
TEST_F(BedPhysicsTest, TrenchMovesDownstream) {
  BedCase b;
  b.event = 1800.0;
  b.dt_sed = 60.0;
  b.flow_steps = 2;
  const auto trench = [](double x, double) {
    if (x > 1000.0 && x < 1200.0) return -0.05;
    return x == 1000.0 || x == 1200.0 ? -0.025 : 0.0;
  };
  start(channel(10.0, 100.0, trench), b);
  const sol::MeshView m = sol::mesh_view();
  const auto centroid = [](const std::vector<double>& x, const std::vector<double>& deficit) {
    double s = 0.0, sx = 0.0;
    for (std::size_t j = 0; j < x.size(); ++j)
      if (x[j] > 500.0 && deficit[j] > 0.01) {
        s += deficit[j];
        sx += deficit[j] * x[j];
      }
    return sx / s;
  };
  // the columns of the run, and the same bed along the channel
  const auto columns = [&] {
    std::vector<double> x(200), deficit(200, 0.0);
    for (int i = 1; i <= m.NCELL; ++i) {
      const std::size_t j = static_cast<std::size_t>(m.CELL_X(i) / 10.0);
      x[j] = (static_cast<double>(j) + 0.5) * 10.0;
      deficit[j] -= (m.CELL_ELEV(i) + slope * m.CELL_X(i)) / 2.0;
    }
    return std::pair(x, deficit);
  };
  auto [x, deficit] = columns();
  std::vector<double> z(200);
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = -slope * x[j] - deficit[j];
  const double start_at = centroid(x, deficit);
  march_to(6 * hour);
  if (march_ended) return;
  quasi_steady_bed(z, 10.0, b.event, b.dt_sed, 6 * hour);
  std::vector<double> reference(200);
  for (std::size_t j = 0; j < z.size(); ++j) reference[j] = -(z[j] + slope * x[j]);
  const double moved = centroid(x, columns().second) - start_at, expected = centroid(x, reference) - start_at;
  EXPECT_NEAR(moved, expected, 0.1 * expected);
  EXPECT_GT(moved, 0.0);
  std::printf("trench moved %.1f m (quasi-steady equations %.1f m)\n", moved, expected);
}

// Clear water enters the channel of sand in equilibrium: the bed degrades from the inlet.
// Events of 1800 s of two flow steps of 100 s, sediment steps of 60 s, the equilibrium model.
// The reach above 1000 m loses what the flow carries away at capacity, q*0 t / phi per metre
// of width, within 1 %, and the scour at the inlet (the first cells' own bed change, against
// the bed at 1000 m) doubles from 1.5 h to 6 h, as the square root of the time, within 5 %.
// (Its depth, 0.23 m and 0.47 m, is that of the quasi-steady equations along the channel,
// 0.22 m and 0.42 m with these cells and events; the parabolic model, 0.0512 m and
// 0.1023 m, holds only once the scour reaches far beyond the 260 m over which the backwater
// answers a bed change, days here.)
TEST_F(BedPhysicsTest, DegradationUnderClearWater) {
  BedCase b;
  b.event = 1800.0;
  b.dt_sed = 60.0;
  b.flow_steps = 2;
  start(channel(10.0, 100.0), b);
  const sol::MeshView m = sol::mesh_view();
  std::vector<double> z(200);
  for (std::size_t j = 0; j < z.size(); ++j) z[j] = -slope * (static_cast<double>(j) + 0.5) * 10.0;
  const double plane_first = z[0];
  const double q_star0 = 3.768e-4, K = 1.65 * q_star0 / (packing * slope);
  double done = 0.0, scour[2] = {0.0, 0.0};
  for (const double t : {1.5 * hour, 6 * hour}) {
    march_to(t);
    if (march_ended) return;
    quasi_steady_bed(z, 10.0, b.event, b.dt_sed, t - done);
    done = t;
    std::vector<double> own(200, 0.0);
    for (int i = 1; i <= m.NCELL; ++i) own[static_cast<std::size_t>(m.CELL_X(i) / 10.0)] += sed.ero_dep[i - 1] / 2;
    double moment = 0, volume = 0, ref_moment = 0, ref_volume = 0;
    for (std::size_t j = 0; j < 100; ++j) {
      const double x = (static_cast<double>(j) + 0.5) * 10.0, d = own[j] - own[100],
                   r = -(z[j] + slope * x);
      moment += x * d;
      volume += d;
      ref_moment += x * r;
      ref_volume += r;
    }
    std::printf("%.1f h: inlet scour %.4f m (quasi-steady %.4f m, parabolic %.4f m), volume %.3f (%.3f, %.3f) m2, mean "
                "distance %.1f (%.1f) m\n",
                t / hour, own[0] - own[100], plane_first - z[0],
                2.0 * q_star0 / packing * std::sqrt(t / (3.141592653589793 * K)), 10 * volume, 10 * ref_volume,
                q_star0 * t / packing, moment / volume, ref_moment / ref_volume);
    EXPECT_NEAR(10.0 * volume, q_star0 * t / packing, 0.01 * q_star0 * t / packing) << t / hour << " h";
    scour[t > 2 * hour] = own[0] - own[100];
  }
  EXPECT_NEAR(scour[1] / scour[0], 2.0, 0.1);
}

}  // namespace bed_physics
