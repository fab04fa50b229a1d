// Bagnold, Kuo, Ackers-White, van Rijn, Seminara and the user power law against hand values
// (specific gravity 2.65, h 1 m, V 1 m/s, nu 1e-6 m2/s, the whole bed shear: Rp_Grain -1),
// their coefficient bands, hiding, the grain shear each takes, and the shallow cells where
// the law of the wall would break down.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "solver/capacity/cap_further_formulas.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/core/sed_size.hpp"

namespace further_formulas_test {

using Formula = void (*)(const sol::CapacityParams&, const sol::CapacityCell&, std::span<double>);

constexpr double mm = 0.001;  // [m]

// Classes of diameters d [m], each between d / sqrt(2) and d sqrt(2).
struct Classes {
  std::vector<double> lower, upper, d;
  Classes(std::vector<double> diameters, bool exact = false) : d(std::move(diameters)) {
    const double spread = exact ? 1.0 : std::sqrt(2.0);
    for (const double x : d) {
      lower.push_back(x / spread);
      upper.push_back(x * spread);
    }
  }
  sol::CapacityParams params(double Rp_Grain = -1.0, std::array<double, 4> cap = {}) const {
    sol::CapacityParams c = sol::capacity_params(2.65, Rp_Grain, lower, upper, d, cap);
    c.nu = 1e-6;
    return c;
  }
};

sol::CapacityCell cell_of(double ustar, std::span<const double> p) {
  sol::CapacityCell cell;
  cell.ustar = ustar;
  cell.speed = 1.0;
  cell.h = 1.0;
  cell.S = 0.001;
  cell.n = 0.03;
  cell.nlay = 1;
  cell.p = p;
  return cell;
}

template <std::size_t N = 1>
std::array<double, N> capacities(Formula formula, const sol::CapacityParams& c, const sol::CapacityCell& cell) {
  std::array<double, N> q;
  q.fill(-1.0);
  formula(c, cell, q);
  return q;
}

const std::vector<double> one{1.0};

TEST(FurtherFormulas, HandValues) {
  const Classes fine({0.5 * mm}, true), coarse({1.0 * mm});
  struct Case {
    const char* name;
    Formula formula;
    const Classes* classes;
    double expected;
  };
  for (const Case& row : {Case{"Bagnold", sol::cap_bagnold, &coarse, 3.8751e-6},
                          Case{"Kuo", sol::cap_kuo, &coarse, 7.1857e-5},
                          Case{"Ackers-White", sol::cap_ackers_white, &fine, 8.7149e-5},
                          Case{"van Rijn", sol::cap_van_rijn, &fine, 6.4554e-5}}) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(capacities(row.formula, row.classes->params(), cell_of(0.05, one))[0], row.expected, 5e-5 * row.expected);
  }
  // Bagnold in full: omega 2.5 / 9.808, omega0 of 1 mm at 12 h / d = 12000
  const double omega = 2.5 / 9.808, omega0 = 0.5694532465444375 * std::pow(66.0, 1.5) * std::pow(1e-3, 1.5) * std::log10(12000.0);
  EXPECT_NEAR(omega, 0.254894, 5e-7);
  EXPECT_NEAR(omega0, 0.0393865, 5e-8);
  EXPECT_NEAR(capacities(sol::cap_bagnold, coarse.params(), cell_of(0.05, one))[0],
              0.1 * std::pow(2.0 * (omega - omega0), 1.5) * std::pow(0.1, 0.66666668653488159) * std::sqrt(0.0010999999940395355 / 1e-3) /
                  1650.0,
              1e-14);
  // Kuo with its divisor 9.808^0.32 and single-precision exponents
  EXPECT_NEAR(std::pow(9.808, 0.3199999928474426), 2.0763747512133772, 1e-15);
  EXPECT_NEAR(capacities(sol::cap_kuo, coarse.params(), cell_of(0.05, one))[0],
              0.104 * std::sqrt(1.65) / 2.0763747512133772 * std::pow(0.001, 0.8330000042915344) *
                  std::pow(0.001, 0.15099999308586121),
              1e-17);
  {  // and at h 0.4 m, V 0.7 m/s, S 0.002
    sol::CapacityCell cell = cell_of(0.05, one);
    cell.h = 0.4;
    cell.speed = 0.7;
    cell.S = 0.002;
    EXPECT_NEAR(capacities(sol::cap_kuo, coarse.params(), cell)[0],
                0.104 * std::sqrt(1.65) / 2.0763747512133772 * std::pow(0.4, 0.52899998426437378) *
                    std::pow(0.7, 1.6399999856948853) * std::pow(0.002, 0.8330000042915344) *
                    std::pow(0.001, 0.15099999308586121),
                1e-17);
  }
  // Ackers-White: D, n, A, m, C, F of 0.5 mm
  const double D = 0.5 * mm * std::cbrt(9.808 * 1.65 / 1e-12);
  EXPECT_NEAR(D, 12.6471, 5e-5);
  const sol::AckersWhiteCoefficients a = sol::ackers_white_coefficients(D);
  EXPECT_NEAR(a.n, 0.38288, 5e-6);
  EXPECT_NEAR(a.A, 0.204674, 5e-7);
  EXPECT_NEAR(a.m, 2.10381, 5e-6);
  EXPECT_NEAR(a.C, 0.0270146, 5e-8);
  const double F = std::pow(0.05, a.n) / std::sqrt(9.808 * 1.65 * 0.5 * mm) *
                   std::pow(1.0 / (5.657 * std::log10(20000.0)), 1.0 - a.n);
  EXPECT_NEAR(F, 0.492514, 5e-7);
  EXPECT_NEAR(capacities(sol::cap_ackers_white, fine.params(), cell_of(0.05, one))[0],
              0.5 * mm * a.C * std::pow(20.0, a.n) * std::pow(F / a.A - 1.0, a.m), 1e-17);
  // van Rijn: D*, theta_cr, u*'^2 from d90 = d, the transport stage
  const double Dstar = 0.5 * mm * std::pow(9.808 * 1.65 / 1e-12, 0.3333333432674408);
  EXPECT_NEAR(Dstar, 12.6471, 5e-5);
  EXPECT_NEAR(sol::van_rijn_critical_shields(Dstar), 0.0310356, 5e-8);
  const double u2 = 9.808 * std::pow(1.0 / (18.0 * std::log10(8000.0)), 2);
  EXPECT_NEAR(u2, 0.00198709, 5e-9);
  const double T = u2 / (sol::van_rijn_critical_shields(Dstar) * 9.808 * 1.65 * 0.5 * mm) - 1.0;
  EXPECT_NEAR(T, 6.91267, 5e-5);
}

// Ackers-White from D = 60 and van Rijn's bands of the critical Shields number, which meet.
TEST(FurtherFormulas, CoefficientBands) {
  const sol::AckersWhiteCoefficients coarse = sol::ackers_white_coefficients(60.0);
  EXPECT_EQ(coarse.n, 0.0);
  EXPECT_EQ(coarse.A, 0.17);
  EXPECT_EQ(coarse.m, 1.5);
  EXPECT_EQ(coarse.C, 0.025);
  const sol::AckersWhiteCoefficients below = sol::ackers_white_coefficients(std::nextafter(60.0, 0.0));
  EXPECT_GT(below.n, 0.0);
  EXPECT_NEAR(below.m, 9.66 / 60.0 + 1.34, 1e-12);

  const struct {
    double Dstar, theta;
  } bands[] = {
      {0.5, 0.24},  // below 1: as at 1
      {1.0, 0.24},
      {2.0, 0.12},
      {4.0, 0.06},
      {5.0, 0.14 * std::pow(5.0, -0.64)},
      {10.0, 0.14 * std::pow(10.0, -0.64)},
      {15.0, 0.04 * std::pow(15.0, -0.1)},
      {20.0, 0.04 * std::pow(20.0, -0.1)},
      {100.0, 0.013 * std::pow(100.0, 0.29)},
      {150.0, 0.013 * std::pow(150.0, 0.29)},
      {std::nextafter(150.0, 200.0), 0.0555917},
      {1000.0, 0.0555917},
  };
  for (const auto& row : bands) EXPECT_NEAR(sol::van_rijn_critical_shields(row.Dstar), row.theta, 1e-15) << row.Dstar;
  EXPECT_NEAR(0.013 * std::pow(150.0, 0.29), 0.0555917, 5e-8);
}

// Thresholds and hiding on a bed of two classes, 0.5 and 2 mm, of half each (d50 0.71 mm): a
// class hides behind d50 by min(d / d50, 10)^-HF in Ackers-White's and van Rijn's threshold;
// Seminara ignores hiding up to HF 1e-5 and divides theta_r by (d / d50)^HF above.
TEST(FurtherFormulas, ThresholdsAndHiding) {
  const Classes two({0.5 * mm, 2.0 * mm});
  const std::vector<double> half{0.5, 0.5};
  const double d50 = sol::sed_size_percentile(half, 0.5, two.lower, two.upper);
  EXPECT_NEAR(d50, std::sqrt(0.5) * mm, 1e-14);
  // Bagnold: below its threshold nothing moves; at it, nothing either
  const double omega0 = 0.5694532465444375 * std::pow(66.0, 1.5) * std::pow(1e-3, 1.5) * std::log10(12000.0);
  {
    const Classes coarse({1.0 * mm});
    sol::CapacityCell cell = cell_of(0.05, one);
    cell.speed = omega0 * 9.808 / 2.5;
    EXPECT_LT(capacities(sol::cap_bagnold, coarse.params(), cell)[0], 1e-18);
    cell.speed *= 0.999;
    EXPECT_EQ(capacities(sol::cap_bagnold, coarse.params(), cell)[0], 0.0);
    cell.speed = 1.0;
    EXPECT_EQ(capacities(sol::cap_bagnold, coarse.params(), cell_of(0.0125, one))[0], 0.0);
  }
  // Kuo: weak flow still moves every class
  {
    sol::CapacityCell cell = cell_of(0.0, half);
    cell.speed = 1e-6;
    cell.S = 1e-7;
    const auto q = capacities<2>(sol::cap_kuo, two.params(), cell);
    EXPECT_GT(q[0], 0.0);
    EXPECT_GT(q[1], q[0]);
  }
  // hiding of Ackers-White and van Rijn: the capacity with HF equals the one without at the
  // hidden threshold, which for van Rijn is the transport stage of u*'^2 / x^-HF
  for (const double HF : {0.0, 0.6}) {
    SCOPED_TRACE(HF);
    const sol::CapacityParams hidden = two.params(-1.0, {0.0, HF}), plain = two.params();
    const sol::CapacityCell cell = cell_of(0.08, half);
    const auto rijn = capacities<2>(sol::cap_van_rijn, hidden, cell);
    for (std::size_t j = 0; j < 2; ++j) {
      const double x = std::pow(two.d[j] / d50, -HF);
      // van Rijn's T + 1 is u*'^2 over the threshold: a speed of V / sqrt(x) has the same T
      sol::CapacityCell slower = cell;
      slower.speed = cell.speed / std::sqrt(x);
      EXPECT_NEAR(rijn[j], capacities<2>(sol::cap_van_rijn, plain, slower)[j], 1e-12 * rijn[j]) << j;
      EXPECT_GT(rijn[j], 0.0);
    }
    // Ackers-White's P = F / (A x) - 1 by hand on the class coefficients
    const auto aw = capacities<2>(sol::cap_ackers_white, hidden, cell);
    for (std::size_t j = 0; j < 2; ++j) {
      const double d = two.d[j];
      const sol::AckersWhiteCoefficients a = sol::ackers_white_coefficients(d * std::cbrt(9.808 * 1.65 / 1e-12));
      const double F = std::pow(0.08, a.n) / std::sqrt(9.808 * 1.65 * d) *
                       std::pow(1.0 / (5.657 * std::log10(10.0 / d)), 1.0 - a.n);
      const double P = F / (a.A * std::pow(d / d50, -HF)) - 1.0;
      const double expected = P > 0.0 ? d * a.C * std::pow(1.0 / 0.08, a.n) * std::pow(P, a.m) : 0.0;
      EXPECT_NEAR(aw[j], expected, 1e-12 * expected) << j;
      EXPECT_GT(aw[j], 0.0);
    }
  }
  // Seminara with the reference Shields number 0.05, velocity ratios 1 and 0.8
  const std::vector<double> ratio{1.0, 0.8};
  const struct {
    double HF;
    bool hides;
  } seminara[] = {{0.0, false}, {1e-5, false}, {2e-5, true}, {0.7, true}};
  for (const auto& row : seminara) {
    SCOPED_TRACE(row.HF);
    sol::CapacityCell cell = cell_of(0.08, half);
    cell.vel_ratio = ratio;
    const auto q = capacities<2>(sol::cap_seminara, two.params(-1.0, {0.05, row.HF}), cell);
    for (std::size_t j = 0; j < 2; ++j) {
      const double d = two.d[j];
      const double theta = 6.4 / (1.65 * 9807.0 * d);
      const double e = theta - (row.hides ? 0.05 / std::pow(d / d50, row.HF) : 0.05);
      EXPECT_NEAR(q[j], 0.6633333333333334 * ratio[j] * d * e, 1e-15) << j;
    }
  }
  // Seminara's threshold times the cell's factor under USER(3) = 1; no ratios: 1
  sol::CapacityParams factored = two.params(-1.0, {0.05, 0.0});
  factored.slope_factor = true;
  sol::CapacityCell cell = cell_of(0.08, half);
  cell.factor = 2.0;
  const double theta = 6.4 / (1.65 * 9807.0 * 0.5 * mm);
  EXPECT_NEAR(capacities<2>(sol::cap_seminara, factored, cell)[0], 0.6633333333333334 * 0.5 * mm * (theta - 0.1), 1e-15);
  cell.ustar = 0.02;  // theta 0.049 of the fine class, under 0.05: nothing moves
  EXPECT_EQ(capacities<2>(sol::cap_seminara, two.params(-1.0, {0.05, 0.0}), cell), (std::array<double, 2>{0.0, 0.0}));
}

// The grain shear of each formula, as the share of the bed shear it keeps: C for Bagnold and
// Ackers-White (the constant share in every cell), B for Seminara (only with two layers or
// more), none for Kuo, van Rijn and the user law.
TEST(FurtherFormulas, GrainShearOfEachFormula) {
  const Classes sand({0.5 * mm, 2.0 * mm});
  const std::vector<double> half{0.5, 0.5};
  const struct {
    const char* name;
    Formula formula;
    double share_one_layer, share_two_layers;  // of Rp_Grain -0.5
  } formulas[] = {
      {"Bagnold", sol::cap_bagnold, 0.5, 0.5},   {"Kuo", sol::cap_kuo, 1.0, 1.0},
      {"Ackers-White", sol::cap_ackers_white, 0.5, 0.5}, {"van Rijn", sol::cap_van_rijn, 1.0, 1.0},
      {"Seminara", sol::cap_seminara, 1.0, 0.5}, {"user law", sol::cap_user_power, 1.0, 1.0},
  };
  for (const auto& f : formulas)
    for (const int nlay : {1, 2}) {
      SCOPED_TRACE(testing::Message() << f.name << " nlay " << nlay);
      const std::array<double, 4> cap{0.03, 0.5, 1.0, 1.5};
      const double share = nlay == 1 ? f.share_one_layer : f.share_two_layers;
      sol::CapacityCell cell = cell_of(0.1, half), kept = cell_of(0.1 * std::sqrt(share), half);
      cell.nlay = kept.nlay = nlay;
      const bool reads_ustar = f.formula == sol::cap_user_power;
      if (reads_ustar) kept.ustar = cell.ustar;  // the user law takes u* itself, whatever Rp_Grain
      const auto q = capacities<2>(f.formula, sand.params(-0.5, cap), cell);
      const auto expected = capacities<2>(f.formula, sand.params(-1.0, cap), kept);
      for (std::size_t j = 0; j < 2; ++j) {
        EXPECT_NEAR(q[j], expected[j], 1e-13 * expected[j]) << j;
        EXPECT_GT(q[j], 0.0) << j;
      }
    }
}

// The user law: a1 alone with the other exponents 0; a friction slope u*^2 / (9.808 h); a
// value that is no finite number gives 0.
TEST(FurtherFormulas, UserPowerLaw) {
  const Classes two({0.5 * mm, 2.0 * mm});
  const std::vector<double> half{0.5, 0.5};
  sol::CapacityCell cell = cell_of(0.05, half);
  cell.h = 0.3;
  cell.speed = 0.7;
  EXPECT_EQ(capacities<2>(sol::cap_user_power, two.params(-1.0, {2e-4, 0.0, 0.0, 0.0}), cell),
            (std::array<double, 2>{2e-4, 2e-4}));
  const double by_hand = 2e-4 * std::pow(0.3, 1.5) * std::pow(0.7, 2.0) * std::pow(0.0025 / (9.808 * 0.3), 0.5);
  EXPECT_NEAR(capacities<2>(sol::cap_user_power, two.params(-1.0, {2e-4, 1.5, 2.0, 0.5}), cell)[1], by_hand, 1e-18);
  cell.ustar = 0.0;  // a still cell: (0)^-1 is infinite
  EXPECT_EQ(capacities<2>(sol::cap_user_power, two.params(-1.0, {2e-4, 0.0, 0.0, -1.0}), cell),
            (std::array<double, 2>{0.0, 0.0}));
  cell.speed = -0.7;  // a base without a real power
  EXPECT_EQ(capacities<2>(sol::cap_user_power, two.params(-1.0, {2e-4, 0.0, 0.5, 0.0}), cell),
            (std::array<double, 2>{0.0, 0.0}));
}

// Shallow cells on a bed whose d90 is 2 mm: at h = d90 / 4 van Rijn's log10(4 h / d90) would
// be 0 and u*' infinite, Ackers-White's log10(10 h / d) 0 at h = d / 10 and Bagnold's
// threshold negative below h = d / 12. With the argument held at 2 every formula stays
// finite and never negative from h = 2 d90 down to d90 / 8; at h = d90 / 4 van Rijn's u*'
// is that of the argument 2.
TEST(FurtherFormulas, ShallowCellsStayFinite) {
  const Classes bed({2.0 * mm}, true);
  const double d90 = 2.0 * mm;
  for (const Formula formula : {sol::cap_bagnold, sol::cap_kuo, sol::cap_ackers_white, sol::cap_van_rijn,
                                sol::cap_seminara, sol::cap_user_power}) {
    for (double h = 2.0 * d90; h >= d90 / 8.0; h /= std::sqrt(2.0)) {
      SCOPED_TRACE(h);
      sol::CapacityCell cell = cell_of(0.05, one);
      cell.h = h;
      cell.speed = 0.5;
      const double q = capacities(formula, bed.params(-1.0, {0.03, 0.0, 1.0, 1.0}), cell)[0];
      EXPECT_TRUE(std::isfinite(q)) << q;
      EXPECT_GE(q, 0.0);
    }
  }
  sol::CapacityCell cell = cell_of(0.05, one);
  cell.h = d90 / 4.0;
  const double u2 = 9.808 * std::pow(1.0 / (18.0 * std::log10(2.0)), 2);
  const double Dstar = d90 * std::pow(9.808 * 1.65 / 1e-12, 0.3333333432674408);
  const double T = u2 / (sol::van_rijn_critical_shields(Dstar) * 9.808 * 1.65 * d90) - 1.0;
  const double rijn = 0.053 * std::sqrt(9.808 * 1.65) * std::pow(d90, 1.5) * std::pow(T, 2.1) / std::pow(Dstar, 0.3);
  EXPECT_NEAR(capacities(sol::cap_van_rijn, bed.params(), cell)[0], rijn, 1e-12 * rijn);
  // Ackers-White at h = d / 10 and d / 40: the log law of the argument 2, not of 1 or 1/4
  for (const double h : {d90 / 10.0, d90 / 40.0}) {
    SCOPED_TRACE(h);
    cell.h = h;
    cell.speed = 1.0;
    const sol::AckersWhiteCoefficients a = sol::ackers_white_coefficients(d90 * std::cbrt(9.808 * 1.65 / 1e-12));
    const double F = std::pow(0.05, a.n) / std::sqrt(9.808 * 1.65 * d90) *
                     std::pow(1.0 / (5.657 * std::log10(2.0)), 1.0 - a.n);
    const double aw = h * (d90 / h) * a.C * std::pow(20.0, a.n) * std::pow(F / a.A - 1.0, a.m);
    EXPECT_NEAR(capacities(sol::cap_ackers_white, bed.params(), cell)[0], aw, 1e-12 * aw);
  }
  // Bagnold at h = d / 24: the threshold of the argument 2, not a negative one
  cell.h = d90 / 24.0;
  cell.speed = 1.0;
  const double omega = 2.5 / 9.808,
               omega0 = 0.5694532465444375 * std::pow(66.0, 1.5) * std::pow(d90, 1.5) * std::log10(2.0);
  EXPECT_NEAR(capacities(sol::cap_bagnold, bed.params(), cell)[0],
              0.1 * std::pow(2.0 * (omega - omega0), 1.5) * std::pow(0.1 / cell.h, 0.66666668653488159) *
                  std::sqrt(0.0010999999940395355 / d90) / 1650.0,
              1e-12);
}

}  // namespace further_formulas_test
