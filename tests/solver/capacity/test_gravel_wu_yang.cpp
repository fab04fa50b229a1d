// The gravel mixtures (Parker, Wilcock-Crowe, Trinity), Wu-Wang-Jia and Yang against hand
// values (specific gravity 2.65), in the cell and the class forms: the reference transport
// and its branches, the hiding of a class 20 times the reference size, the reference
// Shields number of a sandy bed, the threshold factor and the grain shear; Wu's hiding,
// fall velocity and the precision of its two forms; Yang's equations, critical velocity,
// 2 mm threshold and the clip at 10^6 ppm.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "solver/capacity/cap_gravel.hpp"
#include "solver/capacity/cap_wu.hpp"
#include "solver/capacity/cap_yang.hpp"
#include "solver/capacity/capacity_inputs.hpp"

namespace gravel_wu_yang_test {

constexpr double mm = 0.001;  // [m]
constexpr double spec_grav = 2.65;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Classes of diameters d [m], each between d / sqrt(2) and d sqrt(2) (its median is d).
struct Bed {
  std::vector<double> lower, upper, d;
  explicit Bed(std::vector<double> diameters) : d(std::move(diameters)) {
    for (const double x : d) {
      lower.push_back(x / std::sqrt(2.0));
      upper.push_back(x * std::sqrt(2.0));
    }
  }
  sol::CapacityParams params(double Rp_Grain, const std::array<double, sol::n_cap_params>& cap_params) const {
    return sol::capacity_params(spec_grav, Rp_Grain, lower, upper, d, cap_params);
  }
};

sol::CapacityCell cell_of(double ustar, std::span<const double> p, int nlay = 1) {
  sol::CapacityCell cell;
  cell.index = 1;
  cell.ustar = ustar;
  cell.speed = 1.0;
  cell.h = 1.0;
  cell.S = 0.001;
  cell.n = 0.03;
  cell.nlay = nlay;
  cell.p = p;
  return cell;
}

// One wet cell and one dry cell of the same state as the class forms read them.
struct ClassCells {
  std::vector<double> p;     // active-layer fractions
  std::vector<double> fall;  // fall velocity of each class; may be none
  explicit ClassCells(std::vector<double> fractions, std::vector<double> fall_velocities = {})
      : p(std::move(fractions)), fall(std::move(fall_velocities)) {}
  double ustar = 0.0, speed = 1.0, h = 1.0, S = 0.001, n = 0.03;
  int nlay = 1;
  std::vector<double> factor;  // empty: none

  std::vector<int> wet{1, 0}, layers;
  std::vector<double> u, V, depth, slope, manning, P, w;
  sol::CapacityCells view() {
    layers = {nlay, nlay};
    u = {ustar, ustar};
    V = {speed, speed};
    depth = {h, h};
    slope = {S, S};
    manning = {n, n};
    P.clear();
    w.clear();
    for (std::size_t k = 0; k < p.size(); ++k) {
      P.insert(P.end(), {p[k], p[k]});  // one layer
      if (!fall.empty()) w.insert(w.end(), {fall[k], fall[k]});
    }
    sol::CapacityCells cells;
    const int N = static_cast<int>(p.size());
    cells.wet = std::span<const int>(wet);
    cells.nlay = std::span<const int>(layers);
    cells.ustar = std::span<const double>(u);
    cells.speed = std::span<const double>(V);
    cells.n = std::span<const double>(manning);
    cells.h = std::span<const double>(depth);
    cells.S = std::span<const double>(slope);
    if (!factor.empty()) cells.factor = std::span<const double>(factor);
    cells.P_bed = sol::Table3<const double>(P.data(), 2, 1, N);
    if (!w.empty()) cells.fall_vel = sol::Table2<const double>(w.data(), 2, N);
    return cells;
  }
};

// u*^3 / ((s - 1) 9.807): the capacity of W* = 1 [m2/s].
double gravel_scale(double ustar) { return ustar * ustar * ustar / ((spec_grav - 1.0) * 9.807); }

TEST(GravelRefTransport, BranchesAndTheirJoins) {
  const struct {
    int selector;
    double phi, W;
    double tolerance;  // 0: exact
  } cases[] = {
      {1, 1.0, 0.00218, 0.0},
      {1, 1.59, 0.3750116, 5e-8},  // the exponential branch; the next one above 1.59 takes the power
      {1, std::nextafter(1.59, 2.0), 0.3750302, 5e-8},
      {1, 0.5, 0.00218 * std::pow(0.5, 14.2), 0.0},
      {1, 8.0050229, 7.187007, 5e-7},
      {2, 1.35, 0.002 * std::pow(1.35, 7.5), 0.0},
      {2, 1.35, 0.01899036, 5e-9},
      {2, std::nextafter(1.35, 2.0), 0.01899843, 5e-9},
      {2, 8.5831635, 2.720426, 5e-7},
      {3, 8.5831635, 2.720426, 5e-7},  // Trinity's rows are Wilcock-Crowe's
      {1, 0.01, 0.0, 0.0},
      {2, 0.01, 0.0, 0.0},
      {1, std::nextafter(0.01, 1.0), 0.00218 * std::pow(0.01, 14.2), 1e-40},
      {2, std::nextafter(0.01, 1.0), 0.002 * std::pow(0.01, 7.5), 1e-25},
      {1, 0.0, 0.0, 0.0},
      {2, nan, 0.0, 0.0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << row.selector << " phi " << row.phi);
    const double W = sol::gravel_ref_transport(row.selector, row.phi);
    if (row.tolerance == 0.0) {
      EXPECT_EQ(W, row.W);
    } else {
      EXPECT_NEAR(W, row.W, row.tolerance);
    }
  }
  EXPECT_GT(sol::gravel_ref_transport(1, std::nextafter(0.01, 1.0)), 0.0);
}

// A bed of 2 mm (fraction 1) with a class of 40 mm = 20 x 2 mm of no share: d50 and Dm are 2
// mm. u* 0.1 m/s, the whole bed shear (Rp_Grain -1): theta of 2 mm 0.308994, of 40 mm
// 0.0154497. THETA 0.0386, HF 0.905; T1 0.021, T2 0.036, D_SAND 0 (Fs 0, theta_r = T2). The
// coarse class takes the hiding power of R = 10 and the exponent of R = 20.
TEST(GravelMixture, HandValuesOfEachSelector) {
  const Bed bed({2.0 * mm, 40.0 * mm});
  const std::vector<double> p{1.0, 0.0};
  const struct {
    int selector;
    std::array<double, sol::n_cap_params> params;
    double W_fine, W_coarse;
  } cases[] = {
      // Parker: phi 8.0050 and 0.0154497 / (0.0386 10^-0.905) = 3.21612
      {1, {0.0386, 0.905, 0.0, 0.0}, 7.18701, 2.98154},
      // Wilcock-Crowe: beta 0.747048 and 0.330000 (1 - 0.67 / (1 + e^-18.5)); phi 8.5832, 0.917524
      {2, {0.021, 0.036, 0.0, 0.0}, 2.72043, 0.00104872},
      // Trinity: beta of the coarse class 1 - 0.7 / (1 + e^(1.9 - 20/3)) = 0.305906; phi 0.868007
      {3, {0.021, 0.036, 0.0, 0.0}, 2.72043, 0.000691758},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.selector);
    const sol::CapacityParams c = bed.params(-1.0, row.params);
    std::array<double, 2> q{-1.0, -1.0};
    sol::cap_gravel_mixture(row.selector, c, cell_of(0.1, p), q);
    EXPECT_NEAR(q[0] / gravel_scale(0.1), row.W_fine, 5e-6);
    EXPECT_NEAR(q[1] / gravel_scale(0.1), row.W_coarse, 5e-6 * row.W_coarse);
    ClassCells cells(p);
    cells.ustar = 0.1;
    for (int k = 1; k <= 2; ++k) {
      std::vector<double> column(2, -1.0);
      sol::cap_gravel_frac(row.selector, c, k, cells.view(), std::span<double>(column));
      EXPECT_EQ(column[0], q[static_cast<std::size_t>(k - 1)]) << "class " << k;  // the forms agree
      EXPECT_EQ(column[1], 0.0) << "dry, class " << k;
    }
  }
  std::array<double, 2> q{};
  sol::cap_gravel_mixture(1, bed.params(-1.0, {0.0386, 0.905, 0, 0}), cell_of(0.1, p), q);
  EXPECT_NEAR(q[0], 4.4415e-4, 5e-9);
  sol::cap_gravel_mixture(2, bed.params(-1.0, {0.021, 0.036, 0, 0}), cell_of(0.1, p), q);
  EXPECT_NEAR(q[0], 1.6812e-4, 5e-9);
}

// What moves theta_r and tau' of Wilcock-Crowe on the bed of 2 mm: the sand fraction Fs below
// D_SAND (0 below the class, 1 above it: theta_r = T1 + (T2 - T1) e^-20, phi 14.7140); the
// threshold factor under USER(3) = 1 (as a doubled T1 and T2); the grain shear (variant A),
// while q takes the total u*.
TEST(GravelMixture, ReferenceShieldsNumberAndGrainShear) {
  const Bed bed({2.0 * mm});
  const std::vector<double> p{1.0};
  const double theta = 0.308994;
  const double T1 = 0.021, T2 = 0.036, Fs1 = T1 + (T2 - T1) * std::exp(-20.0);
  const struct {
    const char* what;
    double Rp_Grain, D_SAND, factor;
    bool slope_factor;
    int nlay;
    double phi;
  } cases[] = {
      {"Fs 0", -1.0, 1.0 * mm, 1.0, false, 1, theta / T2},
      {"Fs 1", -1.0, 3.0 * mm, 1.0, false, 1, theta / Fs1},
      {"Fs 1 by hand", -1.0, 3.0 * mm, 1.0, false, 1, 14.7140},
      {"factor not read", -1.0, 0.0, 2.0, false, 1, theta / T2},
      {"factor 2", -1.0, 0.0, 2.0, true, 1, theta / (2.0 * T2)},
      {"half the shear", -0.5, 0.0, 1.0, false, 1, 0.5 * theta / T2},
      {"half the shear, one layer", -0.5, 0.0, 1.0, false, 0, 0.5 * theta / T2},
      {"Rp_Grain 0, two layers", 0.0, 0.0, 1.0, false, 2, 0.0},
      {"Rp_Grain 0, one layer", 0.0, 0.0, 1.0, false, 1, theta / T2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    sol::CapacityParams c = bed.params(row.Rp_Grain, {T1, T2, row.D_SAND, 0.0});
    c.slope_factor = row.slope_factor;
    sol::CapacityCell cell = cell_of(0.1, p, row.nlay);
    cell.factor = row.factor;
    std::array<double, 1> q{-1.0};
    sol::cap_gravel_mixture(2, c, cell, q);
    EXPECT_NEAR(q[0], sol::gravel_ref_transport(2, row.phi) * gravel_scale(0.1), 5e-5 * q[0]);
    ClassCells cells(p);
    cells.ustar = 0.1;
    cells.nlay = row.nlay;
    cells.factor = {row.factor, row.factor};
    std::vector<double> column(2, -1.0);
    sol::cap_gravel_frac(2, c, 1, cells.view(), std::span<double>(column));
    EXPECT_EQ(column[0], q[0]);
  }
  // u* 0: nothing moves
  std::array<double, 1> q{-1.0};
  sol::cap_gravel_mixture(1, bed.params(-1.0, {0.0386, 0.905, 0, 0}), cell_of(0.0, p), q);
  EXPECT_EQ(q[0], 0.0);
}

// One class of 1 mm, u* 0.05 m/s, V 1 m/s, nu 1e-6, THETA_CRI 0.03, one layer, the whole bed
// shear: omega 0.119595, tau_c 0.485446 Pa, phi_b 0.121327, phi_s 0.0125448. Rp_Grain 0
// leaves the suspended part alone.
TEST(WuWangJia, HandValuesOfOneClass) {
  const Bed bed({1.0 * mm});
  const std::vector<double> p{1.0};
  const double scale = std::sqrt(9.808 * 1.65 * 1e-9);
  for (const double Rp_Grain : {-1.0, 0.0}) {
    SCOPED_TRACE(Rp_Grain);
    const sol::CapacityParams c = bed.params(Rp_Grain, {0.03, 0.0, 0.0, 0.0});
    const sol::WuConstants w = sol::wu_class_constants(c, 1e-6, false);
    EXPECT_NEAR(w.omega[0], 0.119595, 5e-7);
    EXPECT_NEAR(w.tau_c[0], 0.4854465, 1e-12);
    ClassCells cells(p);
    cells.ustar = 0.05;
    std::vector<double> q(2, -1.0);
    sol::cap_wu_class(c, w, 1, cells.view(), std::span<double>(q));
    const double phi_b = Rp_Grain < 0.0 ? 0.121327 : 0.0;
    EXPECT_NEAR(q[0] / scale, phi_b + 0.0125448, 5e-7);
    if (Rp_Grain < 0.0) {
      EXPECT_NEAR(q[0], 1.70303e-5, 5e-11);
    }
    EXPECT_EQ(q[1], 0.0);  // dry

    // the cell form: the same but for its single-precision constants
    const sol::WuConstants single = sol::wu_cell_constants(c, 1e-6, false);
    std::array<double, 1> cell{-1.0};
    sol::cap_wu_cell(c, single, cell_of(0.05, p), cell);
    if (Rp_Grain < 0.0) {
      EXPECT_NEAR(cell[0] - q[0], 5.650e-13, 1e-15);
    } else {
      EXPECT_NE(cell[0], q[0]);
      EXPECT_NEAR(cell[0], q[0], 1e-7 * q[0]);
    }
  }
}

// Two classes, 1 mm and 32 mm, of shares 0.6 and 0.4 (d50 in the fine class), u* 0.15: the
// hiding ratio of each class by the sums over the bed, X = p_e / p_h, or by D / d50 under
// USER(19), each at most 10; every part of q by hand from X, with the constants of each form.
TEST(WuWangJia, HidingAndExposure) {
  const Bed bed({1.0 * mm, 32.0 * mm});
  const std::vector<double> p{0.6, 0.4};
  // d50 in the fine class: e^(w ln lower + (1 - w) ln upper), w = (0.6 - 0.5) / 0.6
  const double w50 = 0.1 / 0.6;
  const double d50 = std::exp(w50 * std::log(bed.lower[0]) + (1.0 - w50) * std::log(bed.upper[0]));
  const double D1 = 1.0 * mm, D2 = 32.0 * mm;
  // fine class: p_h = 0.6 / 2 + 0.4 32 / 33, p_e = 0.3 + 0.4 / 33
  const double X1 = (0.3 + 0.4 * D1 / (D1 + D2)) / (0.3 + 0.4 * D2 / (D1 + D2));
  // coarse class: p_h = 0.6 / 33 + 0.2, p_e = 0.6 32 / 33 + 0.2
  const double X2 = (0.6 * D2 / (D1 + D2) + 0.2) / (0.6 * D1 / (D1 + D2) + 0.2);
  EXPECT_NEAR(X1, 0.453744, 5e-6);
  EXPECT_NEAR(X2, 3.58333, 5e-6);
  const double u = 0.15, tau = 1000.0 * u * u, nu = 1e-6;
  const sol::CapacityParams c = bed.params(-1.0, {0.03, 0.0, 0.0, 0.0});
  // the class form's constants, or the cell form's single-precision ones
  const auto by_hand = [&](double D, double X, bool single = false) {
    const auto f = [single](double v) { return single ? static_cast<double>(static_cast<float>(v)) : v; };
    const double a = 13.95 * nu / D, omega = std::sqrt(a * a + f(1.09) * 9.808 * 1.65 * D) - a;
    const double tau_c = 0.03 * 9807.0 * 1.65 * D / std::pow(X, f(0.6));
    const double eb = tau / tau_c - 1.0, es = eb * 1.0 / omega;
    return ((eb > 0 ? f(0.0053) * std::pow(eb, f(2.2)) : 0.0) + (es > 0 ? f(2.62e-5) * std::pow(es, f(1.74)) : 0.0)) *
           std::sqrt(9.808 * 1.65 * D * D * D);
  };
  const struct {
    bool d50_hiding;
    double X1, X2;
  } cases[] = {{false, X1, X2}, {true, D1 / d50, 10.0}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.d50_hiding ? "USER(19) 1" : "USER(19) 0");
    const sol::WuConstants w = sol::wu_class_constants(c, nu, row.d50_hiding);
    ClassCells cells(p);
    cells.ustar = u;
    std::array<double, 2> cell{-1.0, -1.0};
    sol::cap_wu_cell(c, sol::wu_cell_constants(c, nu, row.d50_hiding), cell_of(u, p), cell);
    for (int k = 1; k <= 2; ++k) {
      std::vector<double> q(2, -1.0);
      sol::cap_wu_class(c, w, k, cells.view(), std::span<double>(q));
      const double D = k == 1 ? D1 : D2, X = k == 1 ? row.X1 : row.X2;
      const double expected = by_hand(D, X);
      EXPECT_GT(expected, 0.0);
      EXPECT_NEAR(q[0], expected, 1e-10 * expected) << "class " << k;
      const double single = by_hand(D, X, true);
      EXPECT_NEAR(cell[static_cast<std::size_t>(k - 1)], single, 1e-10 * single) << "class " << k;
      EXPECT_GT(std::abs(single - expected), 1e-9 * expected) << "class " << k;  // the forms differ
    }
  }
  // a class far coarser than the bed: p_e / p_h above 10 is cut to 10
  const Bed far({1.0 * mm, 64.0 * mm});
  const std::vector<double> mostly_fine{0.99, 0.01};
  const sol::CapacityParams cf = far.params(-1.0, {0.03, 0.0, 0.0, 0.0});
  const double pe = 0.99 * 64.0 / 65.0 + 0.005, ph = 0.99 / 65.0 + 0.005;
  ASSERT_GT(pe / ph, 10.0);
  ClassCells cells(mostly_fine);
  cells.ustar = u;
  std::vector<double> q(2, -1.0);
  sol::cap_wu_class(cf, sol::wu_class_constants(cf, nu, false), 2, cells.view(), std::span<double>(q));
  EXPECT_NEAR(q[0], by_hand(64.0 * mm, 10.0), 1e-12 * q[0]);
}

TEST(Yang, CriticalVelocityRatio) {
  const struct {
    double Re, ratio, tolerance;
  } cases[] = {
      {72.2, 2.0500, 5e-5},
      {72.2, 2.5 / (std::log10(72.2) - 0.06) + 0.66, 0.0},
      {std::nextafter(72.2, 100.0), 2.05, 0.0},
      {1000.0, 2.05, 0.0},
      {25.0, 2.52854, 5e-6},
      {1.2, 131.0, 0.0},
      {0.5, 131.0, 0.0},
      {std::nextafter(1.2, 2.0), 2.5 / (std::log10(1.2) - 0.06) + 0.66, 1e-12},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Re);
    if (row.tolerance == 0.0) {
      EXPECT_EQ(sol::yang_critical_ratio(row.Re), row.ratio);
    } else {
      EXPECT_NEAR(sol::yang_critical_ratio(row.Re), row.ratio, row.tolerance);
    }
  }
}

// h 1 m, the whole bed shear (u*' = u*), nu 1e-6: the equations of each code and size in
// both forms. 0.5 mm, w 0.07 m/s, V 1 m/s, S 0.001, u* 0.05 (Re* 25): 1979 Ct = 383.79 ppm;
// 1973 takes Vcr/w 2.52854 and its single-precision a2, b2 in the class form. 2 mm, w 0.2: sand
// in the cell form, gravel in the class form. 5 mm, w 0.3, V 2, S 0.01, u* 0.2: gravel under
// both codes. V 5, S 0.1 carries more than 10^6 ppm: V h. Rp_Grain 0 leaves no grain shear.
TEST(Yang, EquationsOfBothForms) {
  const struct {
    const char* what;
    int code;
    double d, w, V, S, ustar, Rp_Grain;
    double cell, cls;  // capacities [m2/s]
    double tolerance;
  } cases[] = {
      {"1979 sand", 6, 0.5 * mm, 0.07, 1.0, 0.001, 0.05, -1.0, 1.4485972e-4, 1.4485972e-4, 5e-12},
      {"1973 sand", 5, 0.5 * mm, 0.07, 1.0, 0.001, 0.05, -1.0, 1.97539794e-4, 1.97539792e-4, 5e-13},
      {"2 mm", 6, 2.0 * mm, 0.2, 1.0, 0.001, 0.05, -1.0, 8.2637127e-5, 1.10835755e-4, 5e-12},
      {"5 mm, 1979", 6, 5.0 * mm, 0.3, 2.0, 0.01, 0.2, -1.0, 8.048255e-4, 8.048255e-4, 5e-11},
      {"5 mm, 1973", 5, 5.0 * mm, 0.3, 2.0, 0.01, 0.2, -1.0, 8.048255e-4, 8.048255e-4, 5e-11},
      {"10^6 ppm", 6, 0.5 * mm, 0.07, 5.0, 0.1, 0.05, -1.0, 5.0, 5.0, 0.0},
      {"below Vcr", 5, 0.5 * mm, 0.07, 0.15, 0.001, 0.05, -1.0, 0.0, 0.0, 0.0},
      {"no grain shear", 6, 0.5 * mm, 0.07, 1.0, 0.001, 0.05, 0.0, 0.0, 0.0, 0.0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    const Bed bed({row.d});
    const std::vector<double> p{1.0}, w{row.w};
    const sol::CapacityParams c = bed.params(row.Rp_Grain, {});
    sol::CapacityCell cell = cell_of(row.ustar, p);
    cell.speed = row.V;
    cell.S = row.S;
    std::array<double, 1> q{-1.0};
    sol::cap_yang_cell(c, row.code, 1e-6, cell, w, q);
    ClassCells cells(p, w);
    cells.ustar = row.ustar;
    cells.speed = row.V;
    cells.S = row.S;
    std::vector<double> column(2, -1.0);
    sol::cap_yang_class(c, row.code, 1e-6, 1, cells.view(), std::span<double>(column));
    if (row.tolerance == 0.0) {
      EXPECT_EQ(q[0], row.cell);
      EXPECT_EQ(column[0], row.cls);
    } else {
      EXPECT_NEAR(q[0], row.cell, row.tolerance);
      EXPECT_NEAR(column[0], row.cls, row.tolerance);
    }
    EXPECT_EQ(column[1], 0.0);  // dry
  }
  // the 1979 sand of the first row by hand: Ct = 383.79 ppm
  const double X = std::log10(0.07 * 0.5e-3 / 1e-6), Y = std::log10(0.05 / 0.07), C = 0.001 / 0.07;
  const double Ct = std::pow(10.0, 5.165 - 0.153 * X - 0.297 * Y + (1.780 - 0.360 * X - 0.480 * Y) * std::log10(C));
  EXPECT_NEAR(Ct, 383.79, 5e-3);
  EXPECT_NEAR(Ct * 1e-6 / (Ct * 1e-6 + (1.0 - Ct * 1e-6) * 2.65), 1.4486e-4, 5e-9);
}

}  // namespace gravel_wu_yang_test
