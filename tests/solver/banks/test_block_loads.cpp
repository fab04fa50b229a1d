// The loads on every slice of a trial block, against an independent reckoning: the ground of
// the profile and the plane as functions of the distance, the soil of each slice and layer
// and the water on each slice integrated exactly over the pieces where both are straight.
// Seven banks (one to three layers; groundwater below, across and above the bank; river
// water on the face and over the top; a computed and a given crack; straight, bent and
// rising ground), every plane from 30 to 80 degrees through three base points. A block in
// one slice has its factor of safety in closed form; the flooded bank gives the same
// factors wherever its floodplain begins. The search for the critical plane finds the least
// factor of a plane where a crack makes the factor jump, and on every bank of the table,
// each within a few hundredths of failing or standing, it fails or stands as a scan of
// every base point and every tenth of a degree says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/solver/banks/bank_test_support.hpp"

namespace {

using banktest::Bank;
using banktest::deg;
using banktest::in;
using banktest::out;

// The ground of a profile as a function of the distance: linear between its points,
// level landward of point 1 and seaward of the last.
struct Ground {
  std::vector<double> x, z;
  double operator()(double xv) const {
    if (xv <= x.front()) return z.front();
    for (std::size_t k = 1; k < x.size(); ++k)
      if (xv <= x[k]) return z[k - 1] + (z[k] - z[k - 1]) * (xv - x[k - 1]) / (x[k] - x[k - 1]);
    return z.back();
  }
};

// The integral over [a, b] of max(0, f), f piecewise linear: exact between the breaks, where
// f is straight, and the zero of a piece that changes sign.
template <class F>
double positive_integral(const F& f, std::vector<double> breaks, double a, double b) {
  breaks.push_back(a);
  breaks.push_back(b);
  std::sort(breaks.begin(), breaks.end());
  double sum = 0.0;
  for (std::size_t k = 1; k < breaks.size(); ++k) {
    const double x0 = std::max(breaks[k - 1], a), x1 = std::min(breaks[k], b);
    if (!(x1 > x0)) continue;
    const double f0 = f(x0), f1 = f(x1), dx = x1 - x0;
    if (f0 >= 0.0 && f1 >= 0.0)
      sum += 0.5 * (f0 + f1) * dx;
    else if (f0 > 0.0 || f1 > 0.0)
      sum += 0.5 * std::max(f0, f1) * std::max(f0, f1) / std::fabs(f1 - f0) * dx;
  }
  return sum;
}

// Where z = level on the piecewise linear (x, z), between every pair of points that it
// separates.
std::vector<double> crossings(const std::vector<double>& x, const std::vector<double>& z, double level) {
  std::vector<double> out;
  for (std::size_t k = 1; k < x.size(); ++k)
    if ((z[k - 1] - level) * (z[k] - level) < 0.0)
      out.push_back(x[k - 1] + (level - z[k - 1]) * (x[k] - x[k - 1]) / (z[k] - z[k - 1]));
  return out;
}

struct Case {
  const char* what;
  Bank bank;
  double crack_depth;  // given in the bank data; 0: computed
};

// The slices of one trial plane, reckoned from the profile.
struct Reckoned {
  std::vector<double> x, z;   // slice boundaries on the plane, exit first
  std::vector<double> soil;   // per slice [N/m]
  std::vector<double> water;  // per slice [N/m]
  int nL = 0;
  int i_exit = 1;  // the first profile point seaward of the exit
};

Reckoned reckon(const Bank& b, double beta, double x_b, double z_b) {
  const Ground g{std::vector<double>(b.xP.begin(), b.xP.begin() + b.nP),
                 std::vector<double>(b.zP.begin(), b.zP.begin() + b.nP)};
  const double tb = std::tan(beta);
  auto plane = [&](double xv) { return z_b + (x_b - xv) * tb; };
  // the exit: the ground's first meeting with the plane landward of the base point, where
  // the height of the ground above the plane, straight between the profile's points, falls
  // to 0; level beyond point 1
  auto above = [&](double xv) { return g(xv) - plane(xv); };
  double x_exit = x_b - (g.z.front() - z_b) / tb, x_hi = x_b;
  for (auto it = g.x.rbegin(); it != g.x.rend(); ++it) {
    const double x_lo = *it;
    if (!(x_lo < x_hi)) continue;
    if (above(x_lo) <= 0.0) {
      x_exit = x_lo + (x_hi - x_lo) * -above(x_lo) / (above(x_hi) - above(x_lo));
      break;
    }
    x_hi = x_lo;
  }
  Reckoned r;
  while (r.i_exit <= b.nP && !(b.xP[static_cast<std::size_t>(r.i_exit - 1)] > x_exit)) ++r.i_exit;
  int k = 0;
  while (k < b.NL() + 1 && b.zl[static_cast<std::size_t>(k)] > z_b) ++k;
  r.nL = std::max(1, std::min(k, b.NL()));
  const int m = r.nL == 1 ? 1 : 3;
  r.x.push_back(x_exit);
  r.z.push_back(plane(x_exit));
  double z_top = plane(x_exit);
  for (int j = 1; j <= r.nL; ++j) {
    const double z_bot = j == r.nL ? z_b : b.zl[static_cast<std::size_t>(j)];
    for (int s = 1; s <= m; ++s) {
      const double zs = z_top - (z_top - z_bot) * s / m;
      r.z.push_back(zs);
      r.x.push_back(x_b - (zs - z_b) / tb);
    }
    z_top = z_bot;
  }
  // the water edge: where the river meets the face going down from the top point
  double x_we = b.xP[static_cast<std::size_t>(b.i_top - 1)];
  if (b.z_ws < b.zP[static_cast<std::size_t>(b.i_top - 1)]) {
    for (int i = b.i_top; i < b.nP; ++i) {
      const double z0 = b.zP[static_cast<std::size_t>(i - 1)], z1 = b.zP[static_cast<std::size_t>(i)];
      if (z1 < b.z_ws) {
        x_we = b.xP[static_cast<std::size_t>(i - 1)] +
               (b.z_ws - z0) * (b.xP[static_cast<std::size_t>(i)] - b.xP[static_cast<std::size_t>(i - 1)]) / (z1 - z0);
        break;
      }
    }
  }
  const int nS = r.nL * m;
  for (int K = 0; K < nS; ++K) {
    const double xL = r.x[static_cast<std::size_t>(K)], xR = r.x[static_cast<std::size_t>(K + 1)];
    double soil = 0.0;
    for (int j = 1; j <= r.nL; ++j) {
      const double top = j == 1 ? 1e30 : b.zl[static_cast<std::size_t>(j - 1)];
      const double bottom = j == r.nL ? -1e30 : b.zl[static_cast<std::size_t>(j)];
      auto f = [&](double xv) { return std::min(g(xv), top) - std::max(plane(xv), bottom); };
      std::vector<double> breaks(g.x);
      for (const double c : crossings(g.x, g.z, top)) breaks.push_back(c);
      breaks.push_back(x_b - (bottom - z_b) / tb);
      soil += b.gamma[static_cast<std::size_t>(j - 1)] * positive_integral(f, breaks, xL, xR);
    }
    r.soil.push_back(soil);
    double water = 0.0;
    if (b.z_ws > z_b && xR > x_we) {
      auto depth = [&](double xv) { return b.z_ws - g(xv); };
      std::vector<double> breaks(g.x);
      for (const double c : crossings(g.x, g.z, b.z_ws)) breaks.push_back(c);
      water = sol::water_unit_weight * positive_integral(depth, breaks, std::max(xL, x_we), xR);
    }
    r.water.push_back(water);
  }
  return r;
}

// The factor of a block in one slice: forces along and across its plane.
double one_slice_factor(const Bank& b, double beta, double z_b, const Reckoned& r) {
  const double W = r.soil[0] + r.water[0];
  const double z_hi = r.z[0], L = std::hypot(r.x[1] - r.x[0], z_hi - z_b);
  const double sb = std::sin(beta), cb = std::cos(beta), tp = std::tan(b.phi[0]), tq = std::tan(b.phib[0]);
  double u;
  if (z_b >= b.z_gw)
    u = L * 9807.0 * (b.z_gw - 0.5 * (z_hi + z_b)) * tq;
  else if (b.z_gw >= z_hi)
    u = L * 9807.0 * (b.z_gw - 0.5 * (z_hi + z_b)) * tp;
  else
    u = 4903.5 * ((b.z_gw - z_b) * (b.z_gw - z_b) * tp - (z_hi - b.z_gw) * (z_hi - b.z_gw) * tq) / sb;
  u = std::min(u, 0.5 * W);
  double P = 0.0;
  if (b.z_ws > z_b) {
    const double z_t = b.zP[static_cast<std::size_t>(b.i_top - 1)];
    P = z_t >= b.z_ws ? 4903.5 * (b.z_ws - z_b) * (b.z_ws - z_b) : 4903.5 * (2 * b.z_ws - z_b - z_t) * (z_t - z_b);
  }
  if (P > 0.8999999761581421 * sb * W) return sol::bank_no_failure;
  const double friction = std::max(0.0, tp * W * cb - u);
  return (friction + b.c_prim[0] * L + tp * P * sb) / (W * sb - P * cb);
}

std::vector<Case> banks() {
  std::vector<Case> cases;
  {  // one layer, groundwater below the bank, the river at the toe
    Bank b({0, 20, 24, 40}, {6, 6, 0, 0}, 2, 3);
    b.layers({6, -1e6}, 18000, 3250, 30, 0);
    b.z_gw = -2.0;
    b.z_ws = 0.0;
    cases.push_back({"one layer, dry", b, 0.0});
  }
  {  // two layers on a bent face, groundwater across the bank, water on the face
    Bank b({0, 20, 21.5, 22, 23.5, 40}, {6, 6, 4.2, 3, 0, 0}, 2, 5);
    b.layers({6, 3.5, -1e6}, 18000, 3300, 28, 12);
    b.gamma[1] = 19500;
    b.c_prim[1] = 4950;
    b.phi[1] = deg(33);
    b.z_gw = 2.5;
    b.z_ws = 2.0;
    cases.push_back({"two layers, groundwater across", b, 0.0});
  }
  {  // three layers, groundwater above, the river over the top of the bank
    Bank b({-5, 20, 23, 40}, {5, 5, 0, 0}, 2, 3);
    b.layers({5, 3.5, 1.5, -1e6}, 17500, 1000, 9, 15);
    b.z_gw = 6.0;
    b.z_ws = 6.0;
    cases.push_back({"three layers, flooded", b, 0.0});
  }
  {  // a bent face whose points lie inside slices where lower layers meet it; computed crack
    Bank b({0, 10, 10.8, 11.5, 12.5, 13, 30}, {8, 8, 6.5, 5.2, 3, 0, 0}, 2, 6);
    b.layers({8, 5.5, 2, -1e6}, 18000, 31200, 32, 15);
    b.c_prim[2] = 10400;
    b.z_gw = 4.0;
    b.z_ws = 1.0;
    cases.push_back({"bent face, computed crack", b, 0.0});
  }
  {  // a straight face with a given crack
    Bank b({0, 10, 13, 30}, {8, 8, 0, 0}, 2, 3);
    b.layers({8, 6, 3, -1e6}, 18000, 8100, 30, 10);
    b.z_gw = 3.0;
    b.z_ws = 0.5;
    cases.push_back({"given crack", b, 0.5});
  }
  {  // water on a bent face, groundwater at the river
    Bank b({0, 10, 11, 12.5, 30}, {4, 4, 3.2, 0, 0}, 2, 4);
    b.layers({4, 1.5, -1e6}, 18500, 1800, 30, 15);
    b.z_gw = 2.5;
    b.z_ws = 2.5;
    cases.push_back({"groundwater at the river", b, 0.0});
  }
  {  // ground rising behind the top; the river over the top, below the far floodplain
    Bank b({0, 8, 10, 12, 30}, {5.5, 5.2, 5, 0, 0}, 3, 4);
    b.layers({5, -1e6}, 18000, 300, 10, 0);
    b.z_gw = 1.0;
    b.z_ws = 5.3;
    cases.push_back({"rising floodplain, river over the top", b, 0.0});
  }
  return cases;
}

// Three base points on the face, a fifth, a half and four fifths of the way up, with the
// number of the point above each.
struct Base {
  double x, z;
  int i_base;
};
std::vector<Base> bases(const Bank& b) {
  std::vector<Base> out;
  const double z_toe = b.zP[static_cast<std::size_t>(b.i_toe - 1)], z_top = b.zP[static_cast<std::size_t>(b.i_top - 1)];
  for (const double f : {0.2, 0.5, 0.8}) {
    const double zv = z_toe + f * (z_top - z_toe);
    for (int i = b.i_top; i < b.i_toe; ++i) {
      const double z0 = b.zP[static_cast<std::size_t>(i - 1)], z1 = b.zP[static_cast<std::size_t>(i)];
      if (z0 >= zv && zv > z1) {
        const double x0 = b.xP[static_cast<std::size_t>(i - 1)], x1 = b.xP[static_cast<std::size_t>(i)];
        out.push_back({x0 + (zv - z0) * (x1 - x0) / (z1 - z0), zv, i});
        break;
      }
    }
  }
  return out;
}

// The steepest plane through a base point that stays below the face above it.
double steepest(const Bank& b, const Base& p) {
  double beta = std::numbers::pi / 2;
  for (int i = b.i_top; i <= p.i_base; ++i) {
    const double xi = b.xP[static_cast<std::size_t>(i - 1)], zi = b.zP[static_cast<std::size_t>(i - 1)];
    if (xi < p.x) beta = std::min(beta, std::atan((zi - p.z) / (p.x - xi)));
  }
  return beta;
}

double factor(const Bank& b, double beta, const Base& p) {
  int iterations = 0, i_exit = 0;
  double x_top = 0, z_top = 0, crack = 0;
  return sol::factor_of_safety(iterations, beta, p.x, p.z, x_top, z_top, crack, p.i_base, i_exit, b.section());
}

TEST(BlockLoads, SlicesAgainstTheProfile) {
  int planes = 0, one_slice = 0;
  for (Case& c : banks()) {
    sol::bank_profiles.tension_crack_depth = c.crack_depth;
    const Bank& b = c.bank;
    const sol::BankSection sec = b.section();
    for (const Base& p : bases(b)) {
      const double beta_max = steepest(b, p);
      for (double d = 30.0; d <= 80.0; d += 5.0) {
        const double beta = deg(d);
        if (beta > beta_max - 1e-3) continue;
        const std::string where =
            std::string(c.what) + ", base " + std::to_string(p.z) + ", " + std::to_string(d) + " deg";
        const Reckoned r = reckon(b, beta, p.x, p.z);
        const int nS = static_cast<int>(r.soil.size()), m = r.nL == 1 ? 1 : 3;
        double total = 0.0;
        for (int K = 0; K < nS; ++K)
          total += r.soil[static_cast<std::size_t>(K)] + r.water[static_cast<std::size_t>(K)];

        // the factor's own slices: boundaries on the plane, soil and water together
        const double F = factor(b, beta, p);
        const sol::BankWork& w = sol::bank_work;
        for (int k = 0; k <= nS; ++k) {
          EXPECT_NEAR(w.x[static_cast<std::size_t>(k)], r.x[static_cast<std::size_t>(k)], 1e-9)
              << where << " boundary " << k;
          EXPECT_NEAR(w.z[static_cast<std::size_t>(k)], r.z[static_cast<std::size_t>(k)], 1e-9)
              << where << " boundary " << k;
        }
        auto near = [&](double got, double expected, const char* what, int K) {
          EXPECT_NEAR(got, expected, 1e-9 * std::max(expected, 1e-3 * total))
              << where << ", " << what << " of slice " << K + 1;
        };
        for (int K = 0; K < nS; ++K)
          near(w.W[static_cast<std::size_t>(K)],
               r.soil[static_cast<std::size_t>(K)] + r.water[static_cast<std::size_t>(K)], "weight", K);

        // soil and water apart, on the reckoned boundaries
        std::vector<double> soil(static_cast<std::size_t>(nS), -1.0), water(static_cast<std::size_t>(nS), 0.0);
        sol::slice_geometry(p.i_base, r.i_exit, in(b.xP), in(b.zP), in(b.zl), in(r.x), in(r.z), nS, m, in(b.gamma),
                            out(soil));
        if (b.z_ws > p.z)
          sol::slice_water_load(p.i_base, r.i_exit, in(b.xP), in(b.zP), nS, in(r.x), in(r.z), sec.x_we, b.z_ws,
                                out(water));
        for (int K = 0; K < nS; ++K) {
          near(soil[static_cast<std::size_t>(K)], r.soil[static_cast<std::size_t>(K)], "soil", K);
          near(water[static_cast<std::size_t>(K)], r.water[static_cast<std::size_t>(K)], "water", K);
        }
        ++planes;
        if (nS == 1) {
          ++one_slice;
          const double expected = one_slice_factor(b, beta, p.z, r);
          EXPECT_NEAR(F, expected, 1e-9 * expected) << where;
        }
      }
    }
  }
  sol::bank_profiles = {};
  EXPECT_GT(planes, 120);  // the table holds as many planes as it seems to
  EXPECT_GT(one_slice, 20);
}

}  // namespace

namespace {

TEST(BlockLoads, FloodedBankWhereverItsFloodplainBegins) {
  // The river over the top of the bank stands on the floodplain too, but the block carries
  // only the water seaward of the water edge: moving the first point of the level floodplain
  // from 5 m to 400 m behind the top changes no trial plane and no least factor.
  Bank near_start = banks()[2].bank, far_start = near_start;
  far_start.xP[0] = -400.0;  // the layers meet the face below the floodplain: their faces stay
  for (const Base& p : bases(near_start)) {
    for (double d = 20.0; d < steepest(near_start, p) * 180.0 / std::numbers::pi; d += 2.5) {
      const double F_near = factor(near_start, deg(d), p), F_far = factor(far_start, deg(d), p);
      EXPECT_EQ(F_near, F_far) << "base " << p.z << ", " << d << " deg";
    }
  }
  std::vector<double> C(10, 0.0), V{0.0};
  for (int k = 0; k < 3; ++k) C[static_cast<std::size_t>(k)] = 1.0;
  double FS_near = 0.0, FS_far = 0.0;
  for (auto [b, FS] : {std::pair<Bank*, double*>{&near_start, &FS_near}, {&far_start, &FS_far}})
    sol::bank_failure(b->nP, b->i_toe, b->i_top, out(b->xP), out(b->zP), b->NL(), in(b->xl), in(b->zl),
                      sol::Table2<const double>(C.data(), 10, 1), in(b->gamma), in(b->c_prim), in(b->phi), in(b->phib),
                      b->z_gw, b->z_ws, out(V), *FS);
  EXPECT_EQ(FS_near, FS_far);
}

}  // namespace

namespace {

// Runs bank_failure on a copy of b, every layer of one class; returns the least factor.
double least_factor(Bank b) {
  std::vector<double> C(10, 1.0), V{0.0};
  double FS = 0.0;
  sol::bank_failure(b.nP, b.i_toe, b.i_top, out(b.xP), out(b.zP), b.NL(), in(b.xl), in(b.zl),
                    sol::Table2<const double>(C.data(), 10, 1), in(b.gamma), in(b.c_prim), in(b.phi), in(b.phib),
                    b.z_gw, b.z_ws, out(V), FS);
  return FS;
}

// The least factor over the angles from half the top layer's friction angle to the steepest
// plane below the face, every `step` radians and the steepest plane itself (the factor can
// fall all the way to it); `at` receives its angle.
double scan(const Bank& b, const Base& p, double step, double& at) {
  double beta_max = std::numbers::pi / 2;
  for (int i = p.i_base; i >= b.i_top; --i) {
    const double xi = b.xP[static_cast<std::size_t>(i - 1)], zi = b.zP[static_cast<std::size_t>(i - 1)];
    if (xi < p.x) beta_max = std::min(beta_max, std::atan((zi - p.z) / (p.x - xi)));
  }
  beta_max -= 1e-5;
  double least = sol::bank_no_failure;
  if (beta_max < b.phi[0] / 4.0) return least;
  const double lo = std::min(b.phi[0] / 2.0, beta_max / 2.0);
  for (double beta = lo; beta <= beta_max; beta += step) {
    const double F = factor(b, beta, p);
    if (F < least) {
      least = F;
      at = beta;
    }
  }
  if (const double F = factor(b, beta_max, p); F < least) {
    least = F;
    at = beta_max;
  }
  return least;
}

// The least factor over the angles within `width` of `around`, every `step` radians, held to
// the range of the scan above.
double scan_near(const Bank& b, const Base& p, double around, double width, double step) {
  double beta_max = std::numbers::pi / 2;
  for (int i = p.i_base; i >= b.i_top; --i) {
    const double xi = b.xP[static_cast<std::size_t>(i - 1)], zi = b.zP[static_cast<std::size_t>(i - 1)];
    if (xi < p.x) beta_max = std::min(beta_max, std::atan((zi - p.z) / (p.x - xi)));
  }
  beta_max -= 1e-5;
  double least = sol::bank_no_failure;
  for (double beta = around - width; beta <= around + width; beta += step)
    if (beta <= beta_max) least = std::min(least, factor(b, beta, p));
  return least;
}

TEST(CriticalPlane, LeastWhereACrackMakesTheFactorJump) {
  // An 8 m bank of three layers with a 1.5 m crack given, groundwater at 4 m, through the
  // base point at 3.8 m: the factor falls slowly to 1.015 at 41 degrees, where the crack
  // moves to another slice boundary and it jumps to 1.14; from 44.5 degrees it lies in a
  // basin whose floor, 0.931 near 49.6 degrees, a search from three angles and their halving
  // steps does not reach: that one finds the bank standing.
  Bank b({0, 10, 13, 30}, {8, 8, 0, 0}, 2, 3);
  b.layers({8, 6, 3, -1e6}, 18000, 3000, 30, 10);
  b.z_gw = 4.0;
  b.z_ws = 0.5;
  std::vector<double> unit_weight(3);
  sol::layer_unit_weight(3, in(b.zl), b.zl[3], b.z_gw, in(b.gamma), out(unit_weight));
  b.gamma = unit_weight;
  sol::bank_profiles.tension_crack_depth = 1.5;
  const Base p{13.0 - 3.8 * 3.0 / 8.0, 3.8, 2};
  double at = 0.0;
  const double least = scan(b, p, deg(0.01), at);
  int iterations = 0, i_exit = 0;
  double beta = 0.0, x_top = 0.0, z_top = 0.0, crack = 0.0;
  const double F = sol::failure_plane_search(b.section(), p.x, p.z, p.i_base, iterations, beta, x_top, z_top, crack, i_exit);
  sol::bank_profiles = {};
  EXPECT_LT(least, 0.94);
  EXPECT_NEAR(F, least, 1e-4 * least);
  EXPECT_NEAR(beta, at, deg(0.5));
  EXPECT_LT(F, 1.0);
}

// The 8 m bank of three layers above, its 1.5 m crack given, groundwater at 4 m.
Bank cracked_three_layer_bank() {
  Bank b({0, 10, 13, 30}, {8, 8, 0, 0}, 2, 3);
  b.layers({8, 6, 3, -1e6}, 18000, 3000, 30, 10);
  b.z_gw = 4.0;
  b.z_ws = 0.5;
  std::vector<double> unit_weight(3);
  sol::layer_unit_weight(3, in(b.zl), b.zl[3], b.z_gw, in(b.gamma), out(unit_weight));
  b.gamma = unit_weight;
  return b;
}

// Through base points every half metre up the face of the bank above, the search never
// ends above the least of a scan by hundredths of a degree (1e-5 of it): the least of every
// basin is bracketed by the scan angles on both sides of it and refined, also where it lies
// against a jump of the factor.
TEST(CriticalPlane, NoWorseThanAScanByHundredthsAtEveryBasePoint) {
  const Bank b = cracked_three_layer_bank();
  sol::bank_profiles.tension_crack_depth = 1.5;
  int below_the_scans_least = 0;
  for (double z = 1.0; z <= 7.0; z += 0.5) {
    const Base p{13.0 - z * 3.0 / 8.0, z, 2};
    double at = 0.0;
    const double least = scan(b, p, deg(0.01), at);
    int iterations = 0, i_exit = 0;
    double beta = 0.0, x_top = 0.0, z_top = 0.0, crack = 0.0;
    const double F =
        sol::failure_plane_search(b.section(), p.x, p.z, p.i_base, iterations, beta, x_top, z_top, crack, i_exit);
    EXPECT_LE(F, least * (1.0 + 1e-5)) << "base point at " << z << " m: the scan's least at " << at * 180 / std::numbers::pi;
    EXPECT_EQ(F, factor(b, beta, p)) << "base point at " << z << " m";
    if (F < least) ++below_the_scans_least;
  }
  sol::bank_profiles = {};
  EXPECT_GT(below_the_scans_least, 0);  // a least against a jump lies between the scan's angles
}

// The whole profile of that bank: the least factor of bank_failure against every base point
// it tries scanned by hundredths of a degree, to 1e-3.
TEST(CriticalPlane, ProfileLeastAsAScanByHundredthsSays) {
  const Bank b = cracked_three_layer_bank();
  sol::bank_profiles.tension_crack_depth = 1.5;
  const double FS = least_factor(b);
  const sol::BankWork& w = sol::bank_work;
  double least = sol::bank_no_failure;
  for (int k = 0; k < w.n_candidates; ++k) {
    const Base p{w.cand_x[static_cast<std::size_t>(k)], w.cand_z[static_cast<std::size_t>(k)],
                 w.cand_i[static_cast<std::size_t>(k)]};
    if (p.z < 0.8 || p.z > 7.2) continue;  // the lowest and highest tenths of the face are not tried
    double at = 0.0;
    least = std::min(least, scan(b, p, deg(0.01), at));
  }
  sol::bank_profiles = {};
  EXPECT_LT(least, 1.0);
  EXPECT_NEAR(FS, least, 1e-3 * least);
}

TEST(CriticalPlane, FailOrStandAsABruteForceScanSays) {
  for (Case& c : banks()) {
    sol::bank_profiles.tension_crack_depth = c.crack_depth;
    const Bank& b = c.bank;
    const double FS = least_factor(b);
    // every base point the search tries, every tenth of a degree
    const sol::BankWork& w = sol::bank_work;
    double z_max = -1e10, z_min = 1e10;
    for (int i = b.i_top; i <= b.i_toe; ++i) {
      z_max = std::max(z_max, b.zP[static_cast<std::size_t>(i - 1)]);
      z_min = std::min(z_min, b.zP[static_cast<std::size_t>(i - 1)]);
    }
    const double H = z_max - z_min;
    double least = sol::bank_no_failure;
    for (int k = 0; k < w.n_candidates; ++k) {
      const Base p{w.cand_x[static_cast<std::size_t>(k)], w.cand_z[static_cast<std::size_t>(k)],
                   w.cand_i[static_cast<std::size_t>(k)]};
      if (p.z < b.zP[static_cast<std::size_t>(b.i_toe - 1)] + 0.1 * H ||
          p.z > b.zP[static_cast<std::size_t>(b.i_top - 1)] - 0.1 * H)
        continue;
      // by tenths, then by thousandths within a tenth of the least: where the factor falls
      // up to a jump, the scan by tenths stops short of it
      double at = 0.0;
      const double coarse = scan(b, p, deg(0.1), at);
      least = std::min({least, coarse, scan_near(b, p, at, deg(0.1), deg(0.001))});
    }
    EXPECT_GT(std::fabs(least - 1.0), 0.02) << c.what << ": the case should lie a little off 1";
    EXPECT_LT(std::fabs(least - 1.0), 0.06) << c.what << ": the case should lie near 1";
    EXPECT_NEAR(FS, least, 2e-3 * least) << c.what;
    EXPECT_EQ(FS < 1.0, least < 1.0) << c.what;
  }
  sol::bank_profiles = {};
}

}  // namespace
