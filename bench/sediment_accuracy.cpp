// The accuracy of a mobile-bed run, measured in process (docs/verification.md, "The accuracy a
// modeller can expect"). The flow and the sediment step are marched as the run driver marches
// them (three outer iterations a flow step, a sediment step after each) on a channel 10 m wide
// of one row of rectangles, 1 m2/s over a slope of 0.001 with Manning's n 0.03 (normal depth
// 0.9689 m, 1.032 m/s), sand packed at a solid fraction of 0.6, no secondary flow or gravity
// turn of the bed load (the channel is one-dimensional), each against a one-dimensional
// reference of the same law computed here:
//   degradation  clear water over 0.5 mm sand by Engelund-Hansen on the bed shear, all of it
//                bed load with an adaptation length of 5 m, 2 h: the centre and volume of
//                the scour by cell size (10, 5, 2.5 m) and step (20, 10, 5, 2.5 s), against
//                the quasi-steady backwater and non-equilibrium transport along the channel
//                on 0.5 m cells;
//   hump         a hump 0.02 m high (Gaussian, 25 m) under q = A u^3 (the user power law,
//                A = 0.002) by the equilibrium model, 2 h: its crest and its travel by cell
//                size (5, 2.5, 1.25 m), against quasi-steady backwater and Exner on cells of
//                0.2 and 0.1 m (extrapolated);
//   armour       40 % sand of 1 mm and 60 % gravel of 8 mm by Wu-Wang-Jia, clear water, 12 h:
//                the d50 of the active layer near the inlet and the range and sum of the
//                fractions of every cell;
//   cost         CPU time of 2 h of the degradation case on 3000 cells of 1 m against the same
//                channel as a fixed bed, with one size class and with eight (0.25 to 32 mm).
// Usage: sediment_accuracy [degradation|hump|armour|cost ...] (none: all). Built with
// -DZAN_BENCH=ON; never run by `make test`.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/cpu_time.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sed_size.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/set_default.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/run/flow_iteration.hpp"
#include "solver/run/iterate_time_step.hpp"
#include "solver/run/solve.hpp"
#include "solver/run/solver_main.hpp"
#include "tests/solver/run/channel_case.hpp"
#include "tests/solver/sediment/transport_settings.hpp"

namespace {

using sol::run;
using sol::sed;

constexpr double unit_discharge = 1.0;  // [m2/s]
constexpr double width = 10.0;          // [m]
constexpr double slope = 0.001;
constexpr double manning = 0.03;
constexpr double packing = 0.6;  // 1590 / 2650
constexpr double hour = 3600.0;
constexpr double g = 9.807;

const double h0 = std::pow(manning * unit_discharge / std::sqrt(slope), 0.6);

void no_history() {}
const sol::IterationSteps steps{sol::flow_iteration, no_history};

std::filesystem::path folder;

struct SizeClass {
  double d;  // [m]
  double share;
};

// What the sediment block gives the run.
struct Bed {
  std::vector<SizeClass> classes{{0.5e-3, 1.0}};
  int formula = 1;                     // Engelund-Hansen
  std::array<double, 4> params{};      // of the user power law (code 20)
  bool equilibrium = false;
  int transport_mode = 1;              // all bed load
  double adaptation = 5.0;             // [m], a constant bed-load adaptation length
};

void sediment_block(const Bed& b) {
  const int nk = static_cast<int>(b.classes.size());
  run.mod_transport_mode = b.transport_mode;
  sol::nsed_allocate(run.NCELL, run.NFACE, run.NBDF, 2, nk, 0, 0, 0, 0, 0, 0);
  sed.mod_sed_cap.assign(static_cast<std::size_t>(nk), b.formula);
  sed.sed_time = run.TSTART;
  sed.SPEC_GRAV = sed.spec_grav_copy = 2.65;
  sed.sed_reduced_gravity = 1.65 * 9.807;
  sed.bank_dt_multiple = 1.0;
  sed.bank_dt_mode = 1;
  sed.bank_dt = run.DT;
  sed.Rp_Grain = -1.0;
  run.itime_freq_sed = 1000000;
  sed.time_start_sed = 0.0;
  sed.bed_zone.assign(1, sol::BedZone{});
  sol::BedZone& zone = sed.bed_zone[0];
  zone.nlay = 2;
  zone.thickness[1] = 5.0;
  for (int k = 1; k <= nk; ++k) {
    const SizeClass& c = b.classes[static_cast<std::size_t>(k - 1)];
    const std::size_t e = static_cast<std::size_t>(k - 1);
    sed.DIAM_low[e] = c.d / std::sqrt(2.0);
    sed.DIAM_upp[e] = c.d * std::sqrt(2.0);
    sed.DIAM_medium[e] = c.d;
    sed.DEN_Bulk[e] = 1590.0;
    zone.composition[1][e] = c.share;
  }
  if (nk == 2) {  // classes that meet: the bounds of the one are those of the other
    sed.DIAM_upp[0] = sed.DIAM_low[1] = std::sqrt(b.classes[0].d * b.classes[1].d);
    sed.DIAM_low[0] = b.classes[0].d * b.classes[0].d / sed.DIAM_upp[0];
    sed.DIAM_upp[1] = b.classes[1].d * b.classes[1].d / sed.DIAM_low[1];
  }
  sedtest::transport_settings(run.NCELL);
  sed.cap_params = b.params;
  sed.mod_adap_lng = 0;
  sed.lb_const = b.adaptation;
  std::fill(sed.adapt_length.begin(), sed.adapt_length.end(), b.adaptation);
  run.mod_secondary_flow = 0;
  run.mod_gravity_effect = 0;
  run.EQUILIBRIUM_SED_MODEL = b.equilibrium ? 1 : 0;
}

// The channel of `length` m at normal depth, its exit holding it, cells of dx along it and ny
// across it, steps of DT.
flowcase::Channel channel(double length, double dx, double DT, std::function<double(double, double)> bed = {},
                          int ny = 1) {
  flowcase::Channel c;
  c.nx = static_cast<int>(std::lround(length / dx));
  c.ny = ny;
  c.dx = dx;
  c.dy = width / ny;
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

void fresh() {
  zan::units_reset();
  sol::reset_module_data();
  sol::set_constants();
  sol::set_default_solver();
  sol::set_default_params();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
}

// Starts the channel, a mobile bed of `b` (or a fixed bed without one).
bool start(flowcase::Channel c, const Bed* b) {
  fresh();
  if (b != nullptr) {
    run.MOD_EROSION = 2;
    c.boundaries = [b] { sediment_block(*b); };
  }
  return flowcase::start_channel(c, folder);
}

// Marches to model time t [s].
void march_to(double t) {
  while (run.TIME < t - 1e-6)
    if (sol::time_loop_pass(steps)) break;
}

// The cells' centres along the channel and the change of their bed [m], bulk, erosion
// positive (the cells' own change, ero_dep).
struct Profile {
  std::vector<double> x, d;
};
Profile profile() {
  const sol::MeshView m = sol::mesh_view();
  Profile p;
  for (int i = 1; i <= m.NCELL; ++i) {
    p.x.push_back(m.CELL_X(i));
    p.d.push_back(sed.ero_dep[static_cast<std::size_t>(i - 1)]);
  }
  return p;
}

// The centre [m] and volume [m2: per metre of width] of the scour of a profile, the change of
// the bed far downstream (the mean over the last third of the channel, where the flow of the
// run may stand a little off the reference's normal depth) taken off, and only where what is
// left exceeds 1 % of the deepest scour; the deepest scour and the scour at x = 10 m.
struct Scour {
  double centre = 0, volume = 0, deepest = 0, at10 = 0;
};
Scour scour_of(const std::vector<double>& x, const std::vector<double>& d_in, double dx) {
  const std::size_t n = x.size(), from = 2 * n / 3;
  double far = 0;
  for (std::size_t j = from; j < n; ++j) far += d_in[j] / static_cast<double>(n - from);
  std::vector<double> d(n);
  Scour s;
  for (std::size_t j = 0; j < n; ++j) {
    d[j] = d_in[j] - far;
    s.deepest = std::max(s.deepest, d[j]);
  }
  double moment = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (d[j] <= 0.01 * s.deepest) continue;
    s.volume += d[j] * dx;
    moment += x[j] * d[j] * dx;
  }
  s.centre = s.volume > 0 ? moment / s.volume : 0;
  for (std::size_t j = 0; j + 1 < n; ++j)
    if (x[j] <= 10.0 && x[j + 1] > 10.0) s.at10 = d[j] + (d[j + 1] - d[j]) * (10.0 - x[j]) / (x[j + 1] - x[j]);
  if (x[0] > 10.0) s.at10 = d[0];
  return s;
}

// The steady flow depth of every cell of a 1-D channel of cells dx over the beds z, from the
// exit's normal depth upstream by the energy equation (the friction slope averaged over each
// step).
void backwater(const std::vector<double>& z, double dx, double exit_bed, std::vector<double>& h) {
  const double q = unit_discharge;
  const std::size_t n = z.size();
  const auto energy = [&](double bed, double depth) { return bed + depth + q * q / (2 * g * depth * depth); };
  const auto friction = [&](double depth) { return manning * manning * q * q / std::pow(depth, 10.0 / 3.0); };
  double dist = 0.5 * dx, h_below = h0, E_below = energy(exit_bed, h0);
  for (std::size_t j = n; j-- > 0;) {
    double hj = h_below;
    for (int pass = 0; pass < 3; ++pass) {
      const double E = E_below + 0.5 * (friction(h_below) + friction(hj)) * dist;
      for (int it = 0; it < 20; ++it) hj -= (energy(z[j], hj) - E) / (1.0 - q * q / (g * hj * hj * hj));
    }
    h[j] = hj;
    dist = dx;
    h_below = hj;
    E_below = energy(z[j], hj);
  }
}

// ---- degradation ----

constexpr double degradation_length = 300.0;  // [m]

// The 1-D reference on cells of dx: the backwater, the capacity q*0 (h0 / h)^5.5 of
// Engelund-Hansen on the bed shear at the fixed unit discharge, the load relaxing over the
// adaptation length L from clear water at the inlet (exactly, cell by cell), the bed taking
// the difference; steps of dt over t.
Scour degradation_reference(double q_star0, double L, double dx, double dt, double t) {
  const std::size_t n = static_cast<std::size_t>(std::lround(degradation_length / dx));
  std::vector<double> z(n), h(n), x(n), d(n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = (static_cast<double>(j) + 0.5) * dx;
    z[j] = -slope * x[j];
  }
  const double decay = std::exp(-dx / L);
  for (double done = 0; done < t - 1e-9; done += dt) {
    backwater(z, dx, -slope * degradation_length, h);
    double qs = 0.0;  // clear water
    for (std::size_t j = 0; j < n; ++j) {
      const double cap = q_star0 * std::pow(h0 / h[j], 5.5);
      const double out = cap + (qs - cap) * decay;
      const double eroded = (out - qs) * dt / (packing * dx);
      z[j] -= eroded;
      d[j] += eroded;
      qs = out;
    }
  }
  return scour_of(x, d, dx);
}

void degradation() {
  std::printf("== degradation under clear water, 2 h, adaptation length 5 m\n");
  Bed b;
  // q*0 of the uniform flow, as the run computes it
  if (!start(channel(degradation_length, 10.0, 10.0), &b)) return;
  march_to(10.0);
  const double q_star0 = sed.sed_capacity[static_cast<std::size_t>(run.NCELL / 2)];
  std::printf("capacity of the uniform flow q*0 = %.5e m2/s\n", q_star0);
  const Scour ref = degradation_reference(q_star0, b.adaptation, 0.5, 2.0, 2 * hour);
  const Scour ref2 = degradation_reference(q_star0, b.adaptation, 0.25, 1.0, 2 * hour);
  std::printf("reference (0.5 m, 2 s): centre %.2f m, volume %.4f m2, scour at 10 m %.4f m\n", ref.centre,
              ref.volume, ref.at10);
  std::printf("reference (0.25 m, 1 s): centre %.2f m, volume %.4f m2, scour at 10 m %.4f m\n", ref2.centre,
              ref2.volume, ref2.at10);
  std::printf("%8s %8s %10s %10s %10s %10s %8s\n", "dx", "DT", "centre", "vs ref", "volume", "at 10 m", "cpu s");
  for (const double dx : {10.0, 5.0, 2.5, 1.25})
    for (const double DT : {20.0, 10.0, 5.0, 2.5, 1.25}) {
      if (!start(channel(degradation_length, dx, DT), &b)) return;
      const double cpu0 = benchclock::cpu_seconds();
      march_to(2 * hour);
      const double cpu = benchclock::cpu_seconds() - cpu0;
      const Profile p = profile();
      const Scour s = scour_of(p.x, p.d, dx);
      std::printf("%8.2f %8.2f %10.2f %9.1f%% %10.4f %10.4f %8.1f\n", dx, DT, s.centre,
                  100.0 * (s.centre - ref2.centre) / ref2.centre, s.volume, s.at10, cpu);
    }
}

// ---- hump ----

constexpr double hump_length = 500.0, hump_at = 150.0, hump_height = 0.02, hump_width = 25.0;
constexpr double hump_A = 0.002;  // q* = A u^3 [m2/s per (m/s)^3]

double hump(double x) { return hump_height * std::exp(-std::pow((x - hump_at) / hump_width, 2)); }

// The crest of a bed above the plane: its height and place (a parabola through the highest
// cell and its neighbours).
struct Crest {
  double height = 0, at = 0;
};
Crest crest_of(const std::vector<double>& x, const std::vector<double>& dz) {
  std::size_t k = 1;
  for (std::size_t j = 1; j + 1 < dz.size(); ++j)
    if (dz[j] > dz[k]) k = j;
  const double a = dz[k - 1], b = dz[k], c = dz[k + 1], dx = x[k + 1] - x[k];
  const double s = 0.5 * (a - c) / (a - 2 * b + c);
  return {b - 0.25 * (a - c) * s, x[k] + s * dx};
}

// The 1-D reference: Exner under q = A (q_w / h)^3 with the backwater of every step, upwind
// on cells of dx, steps of dt over t.
Crest hump_reference(double dx, double dt, double t) {
  const std::size_t n = static_cast<std::size_t>(std::lround(hump_length / dx));
  std::vector<double> z(n), h(n), x(n), qs(n);
  for (std::size_t j = 0; j < n; ++j) {
    x[j] = (static_cast<double>(j) + 0.5) * dx;
    z[j] = -slope * x[j] + hump(x[j]);
  }
  const double q_in = hump_A * std::pow(unit_discharge / h0, 3);  // the uniform flow's transport
  for (double done = 0; done < t - 1e-9; done += dt) {
    backwater(z, dx, -slope * hump_length, h);
    for (std::size_t j = 0; j < n; ++j) qs[j] = hump_A * std::pow(unit_discharge / h[j], 3);
    for (std::size_t j = 0; j < n; ++j) z[j] -= dt * (qs[j] - (j > 0 ? qs[j - 1] : q_in)) / (packing * dx);
  }
  std::vector<double> dz(n);
  for (std::size_t j = 0; j < n; ++j) dz[j] = z[j] + slope * x[j];
  return crest_of(x, dz);
}

void hump_study() {
  std::printf("== hump under q = A u^3 (A = %.3g), 2 h, equilibrium model\n", hump_A);
  const Crest r1 = hump_reference(0.2, 2.0, 2 * hour), r2 = hump_reference(0.1, 1.0, 2 * hour);
  const Crest ref{2 * r2.height - r1.height, 2 * r2.at - r1.at};
  std::printf("reference: 0.2 m cells: crest %.5f m at %.2f m; 0.1 m: %.5f m at %.2f m; extrapolated %.5f m at %.2f m\n",
              r1.height, r1.at, r2.height, r2.at, ref.height, ref.at);
  std::printf("reference: the crest keeps %.1f %% of its height and travels %.2f m\n", 100 * ref.height / hump_height,
              ref.at - hump_at);
  Bed b;
  b.formula = 20;
  b.params = {hump_A, 0.0, 3.0, 0.0};
  b.equilibrium = true;
  std::printf("%8s %8s %10s %10s %10s %10s\n", "dx", "DT", "crest", "kept", "travel", "lag");
  for (const double dx : {5.0, 2.5, 1.25}) {
    const double DT = 2.5;
    if (!start(channel(hump_length, dx, DT, [](double x, double) { return hump(x); }), &b)) return;
    march_to(2 * hour);
    const sol::MeshView m = sol::mesh_view();
    std::vector<double> x, dz;
    for (int i = 1; i <= m.NCELL; ++i) {
      x.push_back(m.CELL_X(i));
      dz.push_back(m.CELL_ELEV(i) + slope * m.CELL_X(i));
    }
    const Crest c = crest_of(x, dz);
    std::printf("%8.2f %8.2f %10.5f %9.1f%% %10.2f %9.1f%%\n", dx, DT, c.height, 100 * c.height / hump_height,
                c.at - hump_at, 100 * (ref.at - c.at) / (ref.at - hump_at));
  }
}

// ---- armour ----

void armour() {
  std::printf("== armouring: 40 %% sand of 1 mm, 60 %% gravel of 20 mm, Wu-Wang-Jia, clear water\n");
  Bed b;
  b.classes = {{1e-3, 0.4}, {20e-3, 0.6}};
  b.formula = 7;
  b.params = {0.03, 0.0, 0.0, 0.0};  // its critical Shields number
  if (!start(channel(200.0, 5.0, 10.0), &b)) return;
  const sol::MeshView m = sol::mesh_view();
  std::array<double, sol::max_sed_classes> p{};
  std::printf("%6s %12s %12s %12s %14s %14s %12s\n", "hours", "d50 0-5 m", "d50 5-10 m", "d50 100 m", "least fraction",
              "largest", "|sum - 1|");
  for (const double hours : {0.0, 2.0, 6.0, 12.0}) {
    march_to(hours * hour + 1.0);
    const sol::Table3<const double> P = sol::cell_layer_class(std::as_const(sed.P_bed));
    double least = 1, largest = 0, off = 0;  // of the active layer of every cell
    for (int i = 1; i <= m.NCELL; ++i) {
      double sum = 0;
      for (int k = 1; k <= 2; ++k) {
        least = std::min(least, P(i, 1, k));
        largest = std::max(largest, P(i, 1, k));
        sum += P(i, 1, k);
      }
      off = std::max(off, std::abs(sum - 1.0));
    }
    const auto d50 = [&](int i) {
      return 1000 * sol::sed_size_percentile(sol::layer_fractions(i, 1, p), 0.5, sed.DIAM_low, sed.DIAM_upp);
    };
    std::printf("%6.1f %12.3f %12.3f %12.3f %14.3e %14.6f %12.2e\n", hours, d50(1), d50(2), d50(21), least, largest, off);
  }
}

// ---- cost ----

void cost() {
  std::printf("== cost: 2 h of the degradation channel in cells of 1 m (3000 cells), 5 s steps\n");
  Bed one, eight;
  eight.classes.clear();  // 0.25 to 32 mm, classes that meet, an eighth of the bed each
  for (int k = 0; k < 8; ++k) eight.classes.push_back({0.25e-3 * std::pow(2.0, k), 0.125});
  const Bed* beds[] = {nullptr, &one, &eight};
  const char* names[] = {"fixed bed", "one class", "eight classes"};
  double cpu[3] = {};
  for (int b = 0; b < 3; ++b) {
    if (!start(channel(degradation_length, 1.0, 5.0, {}, 10), beds[b])) return;
    sol::time_loop_pass(steps);  // what a run makes once
    const double cpu0 = benchclock::cpu_seconds();
    const int step0 = run.ITIME;
    march_to(2 * hour);
    cpu[b] = benchclock::cpu_seconds() - cpu0;
    std::printf("%-14s %.2f s, %.2f ms a step (%d steps), %.2f times the fixed bed\n", names[b], cpu[b],
                1e3 * cpu[b] / std::max(run.ITIME - step0, 1), run.ITIME - step0, cpu[b] / cpu[0]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  folder = std::filesystem::temp_directory_path() / "zan_sediment_accuracy";
  const std::filesystem::path start_dir = std::filesystem::current_path();
  std::vector<std::string> studies(argv + 1, argv + argc);
  if (studies.empty()) studies = {"degradation", "hump", "armour", "cost"};
  for (const std::string& s : studies) {
    if (s == "degradation") degradation();
    else if (s == "hump") hump_study();
    else if (s == "armour") armour();
    else if (s == "cost") cost();
    else {
      std::fprintf(stderr, "unknown study %s\n", s.c_str());
      return 1;
    }
    std::fflush(stdout);
  }
  zan::units_reset();
  std::filesystem::current_path(start_dir);
  std::filesystem::remove_all(folder);
  return 0;
}
