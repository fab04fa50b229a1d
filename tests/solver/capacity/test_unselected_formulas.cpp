// The routines of the capacity library that no formula code selects: the error function and
// ln Gamma against the standard library, the relative equality, Toffaletti's lookup at its
// table's end, the Laursen variants and the Ackers-White and Yang variants against hand
// values, and the stops.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "solver/capacity/cap_unselected.hpp"
#include "solver/capacity/capacity_inputs.hpp"
#include "solver/core/sed_size.hpp"
#include "tests/solver/solver_fixture.hpp"

namespace unselected_formulas_test {

constexpr double mm = 0.001;  // [m]
constexpr double pi = 3.141592653589793;

// Lanczos' sum is off ln Gamma(1/2) by delta; the error function carries the factor
// e^-delta on P (series) or on 1 - P (continued fraction), and is otherwise exact to
// round-off. Both branches and both signs, about the switch x^2 = 1.5.
TEST(UnselectedLibrary, ErrorFunction) {
  const double delta = sol::LnofGamma(0.5) - std::log(std::sqrt(pi));
  EXPECT_LT(std::abs(delta), 1e-13);
  double at_switch = std::sqrt(1.5);
  while (at_switch * at_switch < 1.5) at_switch = std::nextafter(at_switch, 2.0);
  EXPECT_EQ(sol::erf_incgamma(0.0), 0.0);
  for (const double x : {0.3, -0.3, 1.2247, -1.2247, std::nextafter(at_switch, 0.0), at_switch, -at_switch, 3.0, -3.0,
                         6.0, 1e-8}) {
    SCOPED_TRACE(x);
    const double e = sol::erf_incgamma(x);
    const double a = std::abs(x);
    const double expected = x * x < 1.5 ? std::erf(a) * std::exp(-delta) : 1.0 - std::erfc(a) * std::exp(-delta);
    EXPECT_NEAR(e, x < 0.0 ? -expected : expected, 1e-15);
    EXPECT_NEAR(e, std::erf(x), 1e-13);
  }
}

// ln Gamma against lgamma, relative to 1e-10 (Lanczos' six terms hold Gamma to 2e-10); x <= 0
// stops.
struct UnselectedStops : soltest::SolverTest {};

TEST_F(UnselectedStops, LnGammaAndTheMethodsWithoutAMetricForm) {
  for (const double x : {0.5, 1.0, 7.5, 100.0, 1e-3})
    EXPECT_NEAR(sol::LnofGamma(x), std::lgamma(x), 1e-10 * std::max(1.0, std::abs(std::lgamma(x)))) << x;
  EXPECT_NEAR(sol::LnofGamma(1.0), 0.0, 1e-14);
  const struct {
    const char* name;
    void (*call)();
    const char* text;
  } stops[] = {
      {"LnofGamma 0", [] { sol::LnofGamma(0.0); }, "Error in funqtion LnofGamma."},
      {"LnofGamma -2.5", [] { sol::LnofGamma(-2.5); }, "Error in funqtion LnofGamma."},
      {"Toffaletti", [] { sol::cap_toffaletti(); }, "Toffaletti equation not operable for metric units\nexiting...."},
      {"DuBoys", [] { sol::cap_duboys(); }, "Duboys not working for metric units, exiting..."},
      {"Brownlie", [] { sol::cap_brownlie(); }, "brownlie not working for metric"},
  };
  for (const auto& row : stops) {
    SCOPED_TRACE(row.name);
    screen.str("");
    EXPECT_FALSE(runs(row.call));
    EXPECT_EQ(stop_message, row.text);
    EXPECT_NE(stop_code, 0);
    EXPECT_EQ(screen.str(), std::string(row.text) + "\n");
  }
}

TEST(UnselectedLibrary, RelativeEquality) {
  const struct {
    double a, b;
    bool equal;
  } cases[] = {
      {0.0, 1e-309, true},  {0.0, 2.3e-308, true},       {0.0, 2.4e-308, false}, {1.0, 1.0 + 4e-16, false},
      {1.0, 1.0 + 2.2e-16, true}, {-1e300, -1e300 * (1.0 + 1e-16), true}, {1e-300, -1e-300, false},
  };
  for (const auto& row : cases) EXPECT_EQ(sol::rel_equal(row.a, row.b), row.equal) << row.a << " " << row.b;
}

// The table's last interval just below x = 1.7 and c + 0.4 from there; b when b <= c.
TEST(UnselectedLibrary, ToffalettiCorrection) {
  const auto f = [](float v) { return static_cast<double>(v); };
  const double p = 2.0, c = f(4.083f) * std::log(p) - f(3.76f);
  // x = (ln z - (9.09 + c) / 1.864) 0.43429 = 1.7 at ln z = 1.7 / 0.43429 + (9.09 + c) / 1.864
  const double ln_z17 = 1.7 / f(0.43429f) + (f(9.09f) + c) / f(1.864f);
  const double x_below = (ln_z17 - 1e-6 - (f(9.09f) + c) / f(1.864f)) * f(0.43429f);
  ASSERT_GT(x_below, 1.6);
  ASSERT_LT(x_below, 1.7);
  const double below = sol::toffaletti_correction(p, std::exp(ln_z17 - 1e-6));
  EXPECT_NEAR(below, c + f(0.42f) + (1.0 - (ln_z17 - 1e-6)) * (f(0.40f) - f(0.42f)), 1e-9);
  EXPECT_NEAR(sol::toffaletti_correction(p, std::exp(ln_z17 + 1e-6)), c + 0.4, 1e-12);
  EXPECT_NEAR(sol::toffaletti_correction(p, std::exp(ln_z17 + 3.0)), c + 0.4, 1e-12);
  // x 0.25: entries 2 and 3
  const double ln_z = 0.25 / f(0.43429f) + (f(9.09f) + c) / f(1.864f);
  EXPECT_NEAR(sol::toffaletti_correction(p, std::exp(ln_z)), c + f(0.71f) + (1.0 - ln_z) * (f(0.99f) - f(0.71f)), 1e-9);
  // b <= c: b itself
  const double z = 1.0;
  EXPECT_NEAR(sol::toffaletti_correction(p, z), -static_cast<double>(9.09f), 1e-15);
}

// One cell of 1 m at 1 m/s on a slope of 0.001 (u* = sqrt(9.808e-3)), nu 1e-6, unit
// discharge 1 m2/s, classes of 0.05 (silt, skipped), 0.0625, 0.5 and 4 mm, d50 1 mm.
struct LibraryCase {
  std::vector<double> d{0.05 * mm, 0.0625 * mm, 0.5 * mm, 4.0 * mm};
  std::vector<double> lower{0.5 * mm, 0.5 * mm, 0.5 * mm, 0.5 * mm}, upper{2.0 * mm, 2.0 * mm, 2.0 * mm, 2.0 * mm};
  std::vector<double> p{0.0, 0.0, 1.0, 0.0};  // d50 = 1 mm
  std::vector<double> w{2e-3, 3e-3, 0.07, 0.3}, extra{0.0, 0.0, 0.5, 2.0};
  sol::CapacityParams c = sol::capacity_params(2.65, -1.0, lower, upper, d);
  sol::LibraryCell cell() const {
    sol::LibraryCell x;
    x.h = 1.0;
    x.q = 1.0;
    x.V = 1.0;
    x.S = 0.001;
    x.nu = 1e-6;
    x.Cv = 0.01;
    x.p = p;
    x.w = w;
    x.extra = extra;
    return x;
  }
};

double f32(float v) { return static_cast<double>(v); }

TEST(UnselectedLibrary, LaursenVariants) {
  const LibraryCase k;
  sol::LibraryCell cell = k.cell();
  const double ustar = std::sqrt(9.808e-3), d50 = sol::sed_size_percentile(k.p, 0.5, k.lower, k.upper);
  EXPECT_NEAR(d50, 1.0 * mm, 1e-14);
  std::array<double, 4> q;
  q.fill(-1.0);
  sol::cap_laursen(k.c, cell, q);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[1], 0.0);  // 0.0625 mm is still silt here
  const double tau1 = std::pow(d50, f32(0.33333331f)) * 1000.0 / 58.0;
  const auto laursen = [&](double d, double f, double tau, double extra) {
    const double E = (tau + extra) / (0.382512 * 1.65 * 1000.0 * d) - 1.0;
    return std::pow(d, f32(1.166667f)) * f32(0.01f) * f * std::max(E, 0.0) / 2.65;
  };
  // u*/w: 1.415 and 0.330, both in the second band
  for (const std::size_t j : {2u, 3u}) {
    const double L = std::log10(ustar / k.w[j]);
    const double expected = laursen(k.d[j], std::pow(10.0, 1.2 + 0.855 * L + 0.62 * L * L), tau1, k.extra[j]);
    EXPECT_NEAR(q[j], expected, 1e-12 * expected) << j;
    EXPECT_GT(q[j], 0.0) << j;
  }
  EXPECT_EQ(laursen(4.0 * mm, 1.0, tau1, 0.0), 0.0);  // 4 mm moves only with its added stress
  cell.q = 2.0;  // a concentration: times the unit discharge
  std::array<double, 4> twice;
  sol::cap_laursen(k.c, cell, twice);
  EXPECT_EQ(twice[2], 2.0 * q[2]);

  // the second variant: tau' at most 9807 h S (held there on a slope of 1e-4), the Froude
  // factor, f by erf above u*/w = 2 (0.5 mm on the steeper slope) and by the polynomial below
  static const std::vector<double> slow{2e-3, 3e-3, 0.03, 0.3};
  const double c_F = 0.01 * std::min(0.1616 / std::pow(1.0 / std::sqrt(9.808), 0.904), 2.0);
  for (const double S : {0.001, 1e-4}) {
    SCOPED_TRACE(S);
    cell = k.cell();
    cell.w = slow;
    cell.S = S;
    q.fill(-1.0);
    sol::cap_laursen_2(k.c, cell, q);
    const double u = std::sqrt(9.808 * S);
    const double tau2 = std::min(std::pow(d50, f32(0.33333f)) * 1000.0 / 58.0, 9807.0 * S);
    EXPECT_EQ(tau2 < 1.0, S < 1e-3);
    const auto laursen2 = [&](std::size_t j) {
      const double d = k.d[j], H = u / slow[j];
      const double f = H > 2.0 ? std::exp(f32(9.64f) * sol::erf_incgamma(0.307 * std::log(H)) + f32(2.12f))
                               : std::exp(H * (f32(0.094f) * H + f32(1.17f)) + f32(1.69f));
      const double E = (tau2 + k.extra[j]) / (382.47300789132714 * 1.65 * d) - 1.0;
      return std::pow(d, f32(1.16667f)) * c_F * f * std::max(E, 0.0) / 2.65;
    };
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[1], 0.0);
    EXPECT_EQ(u / slow[2] > 2.0, S == 0.001);
    EXPECT_LT(u / slow[3], 2.0);
    for (const std::size_t j : {2u, 3u}) {
      EXPECT_NEAR(q[j], laursen2(j), 1e-12 * laursen2(j)) << j;
      EXPECT_GT(q[j], 0.0) << j;
    }
  }
  cell.h = 0.0;
  q.fill(-1.0);
  sol::cap_laursen_2(k.c, cell, q);
  EXPECT_EQ(q, (std::array<double, 4>{0.0, 0.0, 0.0, 0.0}));
}

TEST(UnselectedLibrary, AckersWhite1973OnTheTotalShear) {
  const LibraryCase k;
  std::array<double, 4> q;
  q.fill(-1.0);
  sol::cap_ackers_white_73(k.c, k.cell(), q);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[1], 0.0);
  const double ustar = std::sqrt(9.808e-3);
  for (const std::size_t j : {2u, 3u}) {
    const double d = k.d[j], D = d * std::cbrt(9.808 * 1.65 / 1e-12), L = std::log10(D);
    const bool coarse = j == 3;
    EXPECT_EQ(D >= 60.0, coarse);
    const double C = coarse ? f32(0.025f) : std::pow(10.0, (f32(2.86f) - f32(0.98f) * L) * L - f32(3.53f)),
                 m = coarse ? 1.5 : f32(9.66f) / D + f32(1.34f), n = coarse ? 0.0 : 1.0 - f32(0.56f) * L,
                 A = coarse ? f32(0.17f) : f32(0.23f) / std::sqrt(D) + f32(0.14f);
    const double F = std::pow(1.0 / (5.66 * std::log10(10.0 / d)), 1.0 - n) * std::pow(ustar, n) / std::sqrt(9.808 * 1.65 * d);
    const double P = F / A - 1.0;
    ASSERT_GT(P, 0.0);
    EXPECT_NEAR(q[j], d * C * std::pow(1.0 / ustar, n) * std::pow(P, m), 1e-12 * q[j]) << j;
  }
}

// Yang for a concentration of 1 %: the mixture's density and viscosity and the hindered fall
// velocity, the sand and the gravel constants; a concentration of 0 warns and goes on.
struct YangMixture : soltest::SolverTest {};

TEST_F(YangMixture, SandGravelAndTheWarning) {
  const LibraryCase k;
  std::array<double, 4> q;
  q.fill(-1.0);
  sol::yellow(k.c, k.cell(), q);
  EXPECT_FALSE(shown("ERROR1 in yellow"));
  EXPECT_EQ(q[0], 0.0);
  const double Cv = 0.01, m = 1.65 * Cv + 1.0, nu_m = 1e-6 * std::exp(5.06 * Cv) / m, ustar = std::sqrt(9.808e-3);
  const auto yang = [&](double d, double w) {
    const double w_m = w * std::pow(1.0 - Cv, 7), Re = ustar * d / nu_m;
    const double critical = Re > 72.2 ? f32(2.05f) : Re > 1.2 ? 2.5 / (std::log10(Re) - f32(0.06f)) + f32(0.66f) : 131.0;
    const double X = std::log10(w_m * d / nu_m), Y = std::log10(ustar / w_m);
    const bool gravel = d >= 2.0 * mm;
    double C = 0.001 / w_m * m / (2.65 - m);
    if (gravel) C -= critical * 0.001;
    if (C <= 0.0) return 0.0;
    const double lg = gravel ? f32(4.988f) - f32(0.114f) * X + f32(-3.608f) * Y +
                                   (f32(1.374f) - f32(0.019f) * X + f32(-0.605f) * Y) * std::log10(C)
                             : f32(5.165f) - f32(0.153f) * X + f32(-0.297f) * Y +
                                   (f32(1.78f) - f32(0.36f) * X + f32(-0.48f) * Y) * std::log10(C);
    return std::pow(10.0, lg) * 1e-6 / 2.65;
  };
  for (const std::size_t j : {1u, 2u, 3u}) {
    SCOPED_TRACE(j);
    const double expected = yang(k.d[j], k.w[j]);
    EXPECT_NEAR(q[j], expected, 1e-12 * expected);
    EXPECT_GT(q[j], 0.0);  // 0.0625 mm is kept
  }
  sol::LibraryCell clear = k.cell();
  clear.Cv = 0.0;
  sol::yellow(k.c, clear, q);
  EXPECT_TRUE(shown("ERROR1 in yellow"));
  EXPECT_GT(q[2], 0.0);
}

// The 1990 revision stops as soon as a class moves; a flow below every threshold returns zeros.
struct AckersWhite1990 : soltest::SolverTest {};

TEST_F(AckersWhite1990, StopsOnTransport) {
  const LibraryCase k;
  sol::LibraryCell cell = k.cell();
  std::array<double, 4> q;
  soltest::expect_stop([&] { sol::cap_ackers_white_90(k.c, cell, q); }, "Stopped in nsed_capacity Acker", 1);
  cell.V = 0.05;
  cell.S = 1e-7;
  q.fill(-1.0);
  EXPECT_TRUE(runs([&] { sol::cap_ackers_white_90(k.c, cell, q); })) << stop_message;
  EXPECT_EQ(q, (std::array<double, 4>{0.0, 0.0, 0.0, 0.0}));
}

}  // namespace unselected_formulas_test
