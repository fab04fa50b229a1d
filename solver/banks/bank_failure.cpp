// Failure of one bank profile. factor_of_safety: a trial block above a straight plane, cut
// into slices (one, or three per layer), in force equilibrium with a half-sine interslice
// force function, F = cos b (sum(c'L - U) + sum N tan phi') / (sin b sum N - P), iterated;
// a tension crack shortens a block whose interslice forces pull near its top.
// failure_plane_search: the plane angle of least F through one base point. bank_failure:
// the least F over about a hundred base points along the face; below 1 the block is cut out
// of the profile and its volume per size class added to the toe deposit. N/m, Pa, m, rad.
#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/banks/bank_stability.hpp"
#include "solver/core/error_stop.hpp"

namespace sol {

namespace {

constexpr double half_water_weight = 0.5 * water_unit_weight;  // 4903.5 [N/m3]
constexpr double right_angle = 1.5707963267949;                 // [rad]
constexpr double pi = 3.1415926535898;
constexpr double quarter_pi = 0.78539816339745;
// The thresholds below are single-precision values of short decimals.
constexpr double vertical_plane = 1.5707863267951527;  // [rad] from here the horizontal-layer method
constexpr double confining_share = 0.8999999761581421;  // 0.9
constexpr double interslice_scale = 0.4000000059604645;  // 0.4
constexpr double convergence = 0.004999999888241291;     // 0.005, relative change of F
constexpr double min_divisor = 9.999999747378752e-6;     // 1e-5
constexpr double crack_switch = 0.001;                   // [m]
constexpr double small_crack_share = 0.009999999776482582;  // 0.01
constexpr double angle_margin = 5.9604644775390625e-6;      // [rad]
constexpr double scan_step = 4.0 * 3.1415926535898 / 180.0;  // [rad] 4 degrees, the step of the scan
constexpr int max_scan_steps = 40;                            // a scan of 90 degrees takes 23
constexpr double edge_tolerance = 1e-6;                       // [rad] how near a jump the least is sought
constexpr int max_edge_tries = 200;
constexpr double jump_share = 1e-3;  // a rise to the ends of Brent's last bracket above this share of F
constexpr double golden_section = 0.3819659948348999;       // 0.381966

// (count - k) / count in single precision, used in double.
double single_fraction(int k, int count) {
  return static_cast<double>(static_cast<float>(count - k) / static_cast<float>(count));
}

}  // namespace

int count_levels_above(double level, OneBased<const double> values, int n) {
  int k = 0;
  while (k < n && !(values(k + 1) <= level)) ++k;
  return k;
}

void plane_exit_point(int nP, OneBased<const double> xP, OneBased<const double> zP, double x_b, double z_b,
                      double beta, double& x_exit, double& z_exit, int& i_exit) {
  const double tb = std::tan(beta);
  if (beta < right_angle) {
    // the last face point above the base level and landward of it
    int i = nP - 1;
    while (i >= 2 && !(zP(i) >= z_b && xP(i) < x_b)) --i;
    i = std::max(i, 1);  // 1 without such a point
    // then the first point, going landward, that lies on or below the plane
    for (; i >= 1; --i) {
      double d = x_b - xP(i);
      if (std::fabs(d) < 1e-6) d = 1e-6;
      double slope = (zP(i) - z_b) / d;
      if (slope <= 0.0) slope = 999999.0;
      if (tb >= slope) break;
    }
    if (i < 1) {
      x_exit = x_b - (zP(1) - z_b) / tb;
      z_exit = zP(1);
      i_exit = 1;
      return;
    }
    const double g = (zP(i) - zP(i + 1)) / std::max(1e-6, xP(i + 1) - xP(i));  // fall of segment i
    if (g >= tb) {
      z_exit = zP(i);
      x_exit = x_b - (zP(i) - z_b) / tb;
    } else {
      x_exit = (z_b - zP(i + 1) - g * xP(i + 1) + tb * x_b) / (tb - g);
      z_exit = z_b - tb * (x_exit - x_b);
    }
    i_exit = i + 1;
    return;
  }
  // vertical plane: the face segment at the base level, then the ground segment above x_b
  int i = nP - 1;
  while (i >= 2 && !(zP(i) > z_b && z_b >= zP(i + 1))) --i;
  i = std::max(i, 1);
  int j = i;
  while (j > 1 && !(x_b > xP(j - 1))) --j;
  i_exit = j;
  if (j == 1) error_stop("Stopped in nsed_bstem_bankfilure_mod FP_#2", 2);
  x_exit = x_b;
  z_exit = zP(j) + (x_b - xP(j)) * (zP(j - 1) - zP(j)) / (xP(j - 1) - xP(j));
}

double factor_of_safety(int& iterations, double beta, double x_b, double z_b, double& x_top, double& z_top,
                        double& crack_depth, int i_base, int& i_exit, const BankSection& s) {
  const OneBased<const double> xP = s.xP, zP = s.zP, zl = s.zl;
  BankWork& w = bank_work;

  // Layers the block reaches; a base point below the last boundary lies in the last layer.
  const int nL = std::max(1, std::min(count_levels_above(z_b, zl, s.NL + 1), s.NL));
  const int m = nL == 1 ? 1 : 3;
  const int nS = nL * m;
  const auto points = static_cast<std::size_t>(nS + 1), slices = static_cast<std::size_t>(nS);
  const OneBased<double> x(std::span(w.x).first(points)), z(std::span(w.z).first(points)),
      c(std::span(w.c).first(points)), E(std::span(w.E).first(points)),
      lambda(std::span(w.interslice_ratio).first(points));
  const OneBased<double> W(std::span(w.W).first(slices)), CL(std::span(w.CL).first(slices)),
      U(std::span(w.U).first(slices)), N(std::span(w.N).first(slices));
  auto layer_of = [m](int i) { return (i + m - 1) / m; };
  // the friction of each slice's layer, taken once: the iteration reads it at every slice
  std::array<double, max_block_slices + 1> slice_tan_phi;
  {
    std::array<double, max_bank_layers + 1> t{};
    for (int j = 1; j <= nL; ++j) t[static_cast<std::size_t>(j)] = std::tan(s.phi(j));
    for (int i = 1; i <= nS; ++i) slice_tan_phi[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(layer_of(i))];
  }
  auto tan_phi = [&](int i) { return slice_tan_phi[static_cast<std::size_t>(i)]; };
  x(nS + 1) = x_b;
  z(nS + 1) = z_b;
  crack_depth = 0.0;

  plane_exit_point(std::max(s.nP, 0), xP, zP, x_b, z_b, beta, x(1), z(1), i_exit);

  if (beta >= vertical_plane) {
    const double F = vertical_plane_fos(s, nL, x_b, z_b, beta, x(1), z(1), i_exit,
                                        OneBased<double>(std::span(w.Wt).first(static_cast<std::size_t>(s.NL))));
    x_top = x(1);
    z_top = z(1);
    ++iterations;
    return F;
  }
  const double tb = std::tan(beta);

  // Slice boundaries on the plane: the layer boundaries, and thirds between them.
  for (int j = 1; j <= nL - 1; ++j) {
    const int p = m * j + 1;
    z(p) = zl(j + 1);
    x(p) = x_b - (z(p) - z_b) / tb;
  }
  if (m == 3) {
    for (int a = 1; a + 3 <= nS + 1; a += 3) {
      const int b = a + 3;
      for (int p = a + 1; p <= a + 2; ++p) {
        z(p) = z(a) - (z(a) - z(b)) * (p - a) / 3.0;
        x(p) = x(a) - (x(a) - x(b)) * (p - a) / 3.0;
      }
    }
  }

  // Ground above the boundaries, on the profile segment that holds each.
  c(1) = z(1);
  c(nS + 1) = z(nS + 1);
  for (int p = 2; p <= nS; ++p) {
    const int q_low = std::max(i_exit - 1, 1);
    int q = i_base;
    while (q >= q_low && !(xP(q) <= x(p))) --q;
    if (q < q_low) {
      if (i_exit - 1 < 1) {
        c(p) = zP(1);
        continue;
      }
      q = i_exit - 1;
    }
    const double dx = xP(q + 1) - xP(q);
    c(p) = dx == 0.0 ? zP(q) : zP(q + 1) + (xP(q + 1) - x(p)) * (zP(q) - zP(q + 1)) / dx;
  }

  slice_geometry(i_base, i_exit, xP, zP, zl, x, z, nS, m, s.gamma, W);

  // River water: the confining force on the face, and the water standing on the slices.
  double P = 0.0;
  if (s.z_ws > z_b) {
    const double z_t = zP(s.i_top);
    P = z_t >= s.z_ws ? half_water_weight * (s.z_ws - z_b) * (s.z_ws - z_b)
                      : half_water_weight * (2.0 * s.z_ws - z_b - z_t) * (z_t - z_b);
    slice_water_load(i_base, i_exit, xP, zP, nS, x, z, s.x_we, s.z_ws, W);
  }

  // Cohesion and pore-water terms of the slice bases.
  const double sb = std::sin(beta), cb = std::cos(beta);
  const double z_gw = s.z_gw;
  for (int i = 1; i <= nS; ++i) {
    const int j = layer_of(i);
    const double z_hi = z(i), z_lo = z(i + 1);
    const double L = std::sqrt((x(i + 1) - x(i)) * (x(i + 1) - x(i)) + (z_hi - z_lo) * (z_hi - z_lo));
    CL(i) = s.c_prim(j) * L;
    double u;
    if (z_lo >= z_gw) {
      u = L * water_unit_weight * (z_gw - (z_hi + z_lo) / 2.0) * std::tan(s.phib(j));
    } else if (z_gw >= z_hi) {
      u = L * water_unit_weight * (z_gw - (z_hi + z_lo) / 2.0) * tan_phi(i);
    } else {
      u = half_water_weight * (z_gw - z_lo) * (z_gw - z_lo) * tan_phi(i) / sb -
          half_water_weight * (z_hi - z_gw) * (z_hi - z_gw) * std::tan(s.phib(j)) / sb;
    }
    U(i) = std::min(0.5 * W(i), u);
  }

  // Water that pushes harder than 0.9 of the weight's pull along the plane holds the block.
  double sum_W = 0.0;
  for (int i = 1; i <= nS; ++i) sum_W += W(i);
  if (P > confining_share * sb * sum_W) return bank_no_failure;

  // The crack depth limits of the profile (all its layers).
  double z_c = 0.0, z_min = 0.0;
  if (nL > 1) {
    const BankProfileData& k = bank_profiles;
    if (k.tension_crack_depth > crack_switch) {
      z_c = k.tension_crack_depth;
    } else {
      double c_max = s.c_prim(1), g_min = s.gamma(1), phi_max = s.phi(1);
      for (int j = 2; j <= s.NL; ++j) {
        c_max = std::max(c_max, s.c_prim(j));
        g_min = std::min(g_min, s.gamma(j));
        phi_max = std::max(phi_max, s.phi(j));
      }
      z_c = c_max > 0.0 ? 2.0 * c_max / g_min * std::tan(0.5 * phi_max + quarter_pi) : 0.0;
    }
    if (k.tension_crack_min_depth > crack_switch) {
      z_min = k.tension_crack_min_depth;
    } else if (k.tension_crack_min_depth < -crack_switch) {
      z_min = small_crack_share * z_c;
    } else {
      z_min = 0.1 * z_c;
    }
  }

  int first = 1;
  // The landward end of the block, starting at boundary `first`, and the point after it.
  auto finish = [&](double F) {
    int q = i_base;
    while (q >= 1 && !(xP(q) <= x(first))) --q;
    i_exit = q + 1;
    x_top = x(first);
    z_top = z(first) + std::min(crack_depth, z_c);
    return F;
  };

  // The block of slices first..nS without interslice forces: normal forces W cos b, the
  // confining force on the last slice. The whole block takes the friction term alone to 0 at
  // least, a block shortened by a crack its whole resisting sum. A block that is not driven
  // cannot fail; one without any resisting force fails (F = 0), and the iteration must not
  // divide by that F.
  double F = 0.0;
  bool driven = true;
  auto start = [&]() {
    double friction = 0.0, cohesion = 0.0, sum_N = 0.0;
    for (int i = first; i <= nS; ++i) {
      N(i) = W(i) * cb;
      friction += tan_phi(i) * N(i) - U(i);
      cohesion += CL(i);
    }
    N(nS) += P * sb;
    for (int i = first; i <= nS; ++i) sum_N += N(i);
    const double D = sb * sum_N - P;
    const double confining = P * sb * tan_phi(nS);
    const double resisting = first == 1 ? std::max(0.0, friction) + cohesion + confining
                                        : std::max(0.0, friction + cohesion + confining);
    driven = D > 0.0;
    F = driven && resisting > 0.0 ? cb * resisting / D : 0.0;
  };
  start();
  if (!driven) return bank_no_failure;
  if (F == 0.0) return finish(0.0);

  auto set_interslice = [&]() {
    for (int j = 1; j <= nS + 1; ++j) lambda(j) = 0.0;
    for (int j = first + 1; j <= nS; ++j)
      lambda(j) = interslice_scale * tb * std::sin(pi * (x(j) - x(first)) / (x(nS + 1) - x(first)));
  };
  set_interslice();

  for (int i = 1; i <= nS + 1; ++i) E(i) = 0.0;
  int count = 0;
  bool cracked = false;
  for (;;) {
    for (int i = first; i <= nS - 1; ++i)
      E(i + 1) = E(i) + (sb - tan_phi(i) * cb / F) * N(i) - (CL(i) - U(i)) * cb / F;

    if (!cracked && nL > 1) {
      // A crack at the landward-most boundary whose interslice force pulls and whose block
      // height lies between the smallest crack depth and the crack depth.
      int r = nS;
      double h = 0.0;
      for (; r >= first; --r) {
        h = c(r) - z(r);
        if (E(r) < 0.0 && h < z_c && h > z_min) break;
      }
      crack_depth = h;
      if (r > first) {
        first = r;
        cracked = true;
        for (int i = 1; i <= nS + 1; ++i) E(i) = 0.0;
        for (int i = 1; i <= nS; ++i) N(i) = 0.0;
        start();
        if (!driven) return bank_no_failure;
        if (F == 0.0) return finish(0.0);
        set_interslice();
        continue;
      }
    }

    double R = 0.0, sum_N = 0.0;
    for (int i = first; i <= nS; ++i) {
      double m_alpha = cb + sb * tan_phi(i) / F;
      if (std::fabs(m_alpha) < min_divisor) m_alpha = min_divisor;
      N(i) = (E(i) * lambda(i) + W(i) - E(i + 1) * lambda(i + 1) - (CL(i) - U(i)) * sb / F) / m_alpha;
      if (N(i) < 0.0) N(i) = W(i) * cb;
      R += CL(i) - U(i) + tan_phi(i) * N(i);
      sum_N += N(i);
    }
    const double D = sb * sum_N - P;
    if (!(D > 0.0)) return bank_no_failure;
    if (!(R > 0.0)) return finish(0.0);
    const double F_new = cb * R / D;
    const double change = std::fabs((F_new - F) / F_new);
    F = F_new;
    ++count;
    ++iterations;
    if ((change <= convergence && count >= 2) || count >= 8) break;
  }
  return finish(F);
}

namespace {

// Brent's method (golden-section steps with parabolic interpolation) on [lo, hi] from the
// angle xs of factor fs, to about a 180th of the angle. The bracket it ends with, and the
// factors at its ends, are returned as well: a crack that makes the factor jump leaves the
// least at one end of a short bracket whose other end lies beyond the jump.
struct Refined {
  double x, f, lo, f_lo, hi, f_hi;
};

template <class Factor>
Refined brent(Factor& fos, double lo, double f_lo, double hi, double f_hi, double xs, double fs) {
  double xv = xs, wv = xs, vv = xs, fx = fs, fw = fs, fv = fs, d = 0.0, e = 0.0;
  for (int evaluations = 0; evaluations < 1000; ++evaluations) {
    const double tol = std::fabs(wv) / 180.0 + 1e-10;  // from the second-best angle
    const double xm = 0.5 * (lo + hi);
    if (std::fabs(xv - xm) <= 2.0 * tol - 0.5 * (hi - lo)) break;
    bool golden = true;
    if (std::fabs(e) > tol) {
      const double r = (xv - wv) * (fx - fv);
      double q = (xv - vv) * (fx - fw);
      double p = (xv - vv) * q - (xv - wv) * r;
      q = 2.0 * (q - r);
      if (q > 0.0) p = -p;
      q = std::fabs(q);
      const double e_old = e;
      e = d;
      if (!(std::fabs(p) >= std::fabs(0.5 * q * e_old) || p <= q * (lo - xv) || p >= q * (hi - xv))) {
        d = p / q;
        const double u = xv + d;
        if (u - lo < 2.0 * tol || hi - u < 2.0 * tol) d = xm >= xv ? tol : -tol;
        golden = false;
      }
    }
    if (golden) {
      e = xv >= xm ? lo - xv : hi - xv;
      d = golden_section * e;
    }
    const double u = std::fabs(d) >= tol ? xv + d : xv + (d >= 0.0 ? tol : -tol);
    const double fu = fos(u);
    if (fu <= fx) {
      if (u >= xv) {
        lo = xv;
        f_lo = fx;
      } else {
        hi = xv;
        f_hi = fx;
      }
      vv = wv;
      fv = fw;
      wv = xv;
      fw = fx;
      xv = u;
      fx = fu;
    } else {
      if (u < xv) {
        lo = u;
        f_lo = fu;
      } else {
        hi = u;
        f_hi = fu;
      }
      if (fu <= fw || wv == xv) {
        vv = wv;
        fv = fw;
        wv = u;
        fw = fu;
      } else if (fu <= fv || vv == xv || vv == wv) {
        vv = u;
        fv = fu;
      }
    }
  }
  return {xv, fx, lo, f_lo, hi, f_hi};
}

// How low a bracket of the scan may reach, from its three factors f_left, f, f_right (an end
// of the range has no neighbour beyond it). A parabola through them falls below f by at most
// an eighth of the larger rise to a neighbour, a V-shaped kink between them by half of it; a
// least at a jump lies on the side of the smaller rise, which it cannot fall below f by more
// than. A neighbour where the block cannot fail says nothing of the curve.
double least_possible(double f_left, double f, double f_right) {
  const bool left = f_left < bank_no_failure, right = f_right < bank_no_failure;
  if (!left && !right) return -bank_no_failure;
  const double rise_left = left ? f_left - f : 0.0, rise_right = right ? f_right - f : 0.0;
  const double smaller = left && right ? std::min(rise_left, rise_right) : 0.0;
  return f - std::max(smaller, 0.5 * std::max(rise_left, rise_right));
}

}  // namespace

double failure_plane_search(const BankSection& s, double x_b, double z_b, int i_base, int& iterations,
                            double& beta, double& x_top, double& z_top, double& t_c, int& i_exit, double bound) {
  const OneBased<const double> xP = s.xP, zP = s.zP;
  double last = 0.0;  // the angle of the last evaluation, whose block the outputs hold
  auto fos = [&](double b) {
    last = b;
    return factor_of_safety(iterations, b, x_b, z_b, x_top, z_top, t_c, i_base, i_exit, s);
  };

  // The plane stays below every profile point above and behind the base point.
  double beta_max = right_angle;
  for (int i = i_base; i >= s.i_top; --i)
    if (xP(i) < x_b) beta_max = std::min(beta_max, std::atan((zP(i) - z_b) / (x_b - xP(i))));
  beta_max -= angle_margin;
  const double phi_top = s.phi(1);
  if (beta_max < phi_top / 4.0) {
    beta = beta_max;
    return bank_no_failure;
  }

  // The factor can jump where a tension crack appears or leaves, so the curve over the angles
  // may hold several basins: a scan of the whole range at a coarse step brackets each local
  // least between the neighbours of a scan angle no higher than they are.
  double lo_end = phi_top / 2.0;
  if (lo_end >= beta_max - angle_margin) lo_end = beta_max / 2.0;
  const int steps = std::min(max_scan_steps, std::max(2, static_cast<int>(std::ceil((beta_max - lo_end) / scan_step))));
  const double h = (beta_max - lo_end) / steps;
  std::array<double, max_scan_steps + 1> f_scan{};
  auto angle = [&](int k) { return k == steps ? beta_max : lo_end + k * h; };
  for (int k = 0; k <= steps; ++k) f_scan[static_cast<std::size_t>(k)] = fos(angle(k));
  auto f_at = [&](int k) { return k < 0 || k > steps ? bank_no_failure : f_scan[static_cast<std::size_t>(k)]; };

  // Every bracket, least scan factor first (on a tie the steeper), refined while it may still
  // fall below the least found so far, here or at the base points before (bound).
  std::array<int, max_scan_steps + 1> order{};
  int n = 0;
  for (int k = steps; k >= 0; --k)
    if (f_at(k) <= f_at(k - 1) && f_at(k) <= f_at(k + 1) && f_at(k) < bank_no_failure) order[static_cast<std::size_t>(n++)] = k;
  for (int j = 1; j < n; ++j)  // insertion sort, stable: a handful of brackets, no work storage
    for (int i = j; i > 0 && f_at(order[static_cast<std::size_t>(i)]) < f_at(order[static_cast<std::size_t>(i - 1)]); --i)
      std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i - 1)]);

  int best = steps;
  for (int k = steps - 1; k >= 0; --k)
    if (f_at(k) < f_at(best)) best = k;
  double bx = angle(best), bf = f_at(best);
  for (int j = 0; j < n; ++j) {
    const int k = order[static_cast<std::size_t>(j)];
    if (!(least_possible(f_at(k - 1), f_at(k), f_at(k + 1)) < std::min(bf, bound))) continue;
    const int kl = std::max(k - 1, 0), kh = std::min(k + 1, steps);
    Refined r = brent(fos, angle(kl), f_at(kl), angle(kh), f_at(kh), angle(k), f_at(k));
    // Brent's method takes the curve for smooth; where the least lies at a jump or a kink of
    // the factor (a tension crack appearing or moving to another slice boundary) it stops up
    // to its tolerance short of it. A least that can still beat the others is followed on with
    // steps to either side, halved while neither side is lower, to within edge_tolerance. A
    // smooth least rises little to the ends of Brent's last bracket; a jump or a kink rises more.
    if (r.f < std::min(bf, bound) && std::max(r.f_lo, r.f_hi) - r.f > jump_share * r.f) {
      double step = std::max(r.hi - r.x, r.x - r.lo);
      const double lo_limit = angle(kl), hi_limit = angle(kh);
      for (int tries = 0; step > edge_tolerance && tries < max_edge_tries; ++tries) {
        bool moved = false;
        for (const double u : {r.x + step, r.x - step}) {
          if (u < lo_limit || u > hi_limit) continue;
          const double f_u = fos(u);
          if (f_u < r.f) {
            r.x = u;
            r.f = f_u;
            moved = true;
            break;
          }
        }
        if (!moved) step *= 0.5;
      }
    }
    if (r.f < bf || (r.f == bf && r.x > bx)) {
      bx = r.x;
      bf = r.f;
    }
  }
  beta = bx;
  // The block cut from the profile and the volume sent to the toe are those of the critical
  // plane: when the search ended on another angle, weigh that plane's block once more (a
  // least that does not beat `bound` is not the critical one: its block is not kept).
  if (last != bx && bf < bound) fos(bx);
  return bf;
}

void bank_failure(int& nP, int& i_toe, int& i_top, OneBased<double> xP, OneBased<double> zP, int NL,
                  OneBased<const double> xl, OneBased<const double> zl, Table2<const double> C,
                  OneBased<const double> gamma, OneBased<const double> c_prim, OneBased<const double> phi,
                  OneBased<const double> phib, double z_gw, double z_ws, OneBased<double> V, double& FS) {
  BankWork& w = bank_work;
  FS = bank_no_failure;
  double z_max = -1e10, z_min = 1e10;
  for (int i = i_top; i <= i_toe; ++i) {
    z_max = std::max(z_max, zP(i));
    z_min = std::min(z_min, zP(i));
  }
  const double H = z_max - z_min;  // bank height
  int wet_top = 0;
  double x_we = 0.0;
  profile_level_crossing(xP, zP, z_ws, i_top, i_toe, wet_top, x_we);

  // Candidate base points, a hundredth of the face length apart from a quarter step above the
  // toe, held a tenth of a step from the ends of their segments.
  double length = 0.0;
  for (int i = i_top; i < i_toe; ++i)
    length += std::sqrt((xP(i + 1) - xP(i)) * (xP(i + 1) - xP(i)) + (zP(i + 1) - zP(i)) * (zP(i + 1) - zP(i)));
  const double step = length / 100.0;
  double s = step / 4.0;
  int count = 0;
  for (int i = i_toe; i >= i_top + 1; --i) {
    const double dx = xP(i - 1) - xP(i), dz = zP(i - 1) - zP(i);
    const double ell = std::sqrt(dx * dx + dz * dz);
    if (ell < 1e-10) continue;
    while (s < ell) {
      const double t = s < 0.1 * step ? 0.1 * step : (s > ell - 0.1 * step ? ell - 0.1 * step : s);
      if (count < max_base_candidates) {
        w.cand_x[count] = xP(i) + t * dx / ell;
        w.cand_z[count] = zP(i) + t * dz / ell;
        w.cand_i[count] = i - 1;
      }
      ++count;
      s += step;
    }
    s -= ell;
  }
  w.n_candidates = count;
  if (count < 98 || count > 102) error_stop("Stopped in FAILURE2", count);

  const BankSection sec{nP, i_top, xP, zP, NL, xl, zl, gamma, c_prim, phi, phib, z_gw, z_ws, x_we};
  int iterations = 0;
  double beta = 0.0, x_top = 0.0, z_top = 0.0, t_c = 0.0;
  int i_exit = 0;
  double b_x = 0.0, b_z = 0.0, b_beta = 0.0, b_x_top = 0.0, b_z_top = 0.0, b_t_c = 0.0;
  int i_base = 0, b_i_exit = 0;
  for (int k = 1; k <= count; ++k) {
    if (H < 0.01) error_stop("Stopped AAA Bank Height", k);
    const double x_k = w.cand_x[k - 1], z_k = w.cand_z[k - 1];
    if (!(zP(i_toe) + 0.1 * H <= z_k && z_k <= zP(i_top) - 0.1 * H)) continue;
    // the least so far bounds the search: a base point that cannot fall below it is not refined
    double FS_k =
        failure_plane_search(sec, x_k, z_k, w.cand_i[k - 1], iterations, beta, x_top, z_top, t_c, i_exit, FS);
    if (!(FS_k >= 0.0)) FS_k = bank_no_failure;
    if (FS_k < FS) {
      FS = FS_k;
      b_x = x_k;
      b_z = z_k;
      i_base = w.cand_i[k - 1];
      b_beta = beta;
      b_x_top = x_top;
      b_z_top = z_top;
      b_t_c = t_c;
      b_i_exit = i_exit;
    }
  }
  const FailureBlock block{b_x, b_z, i_base, b_beta, b_x_top, b_z_top, b_t_c, b_i_exit};
  w.critical = block;
  w.critical_found = FS < bank_no_failure;
  if (!(FS < 1.0)) return;
  failed_block_volume(block, nP, xP, zP, NL, xl, zl, C, V);
  // ground the cut takes beside the exit fails with the exit's layer
  const double beside = cut_failed_block(block, z_max - z_min, nP, i_toe, i_top, xP, zP);
  const int k_exit = std::max(1, std::min(count_levels_above(b_z_top, zl, NL + 1), NL));
  for (int cls = 1; cls <= C.n2; ++cls) V(cls) += C(k_exit, cls) * beside;
}

void failed_block_volume(const FailureBlock& block, int nP, OneBased<const double> xP, OneBased<const double> zP,
                         int NL, OneBased<const double> xl, OneBased<const double> zl, Table2<const double> C,
                         OneBased<double> V) {
  BankWork& w = bank_work;
  const double b_x = block.x_b, b_z = block.z_b, b_x_top = block.x_top, b_z_top = block.z_top, b_t_c = block.t_c;
  const int b_i_exit = block.i_exit;
  // Volume of the failed block per layer: the block's part between the layer's boundaries,
  // bounded by the plane (held to the crack line), the crack and the ground.
  const double tb = std::tan(block.beta);
  const int k_base = std::max(1, std::min(count_levels_above(b_z, zl, NL + 1), NL));
  int k_exit = 1;
  for (int m = k_base; m >= 1; --m) {
    if (zl(m + 1) >= b_z_top) {
      k_exit = m + 1;
      break;
    }
  }
  const int capacity = std::max(nP, max_base_candidates);
  const OneBased<double> px(w.px), pz(w.pz);
  for (int m = k_exit; m <= k_base; ++m) {
    int n = 0;
    auto add = [&](double xv, double zv) {
      ++n;
      px(n) = xv;
      pz(n) = zv;
    };
    double z_bot;
    if (m == k_base) {
      add(b_x, b_z);
      z_bot = b_z;
    } else {
      add(xl(m + 1), zl(m + 1));
      add(std::max(b_x - (zl(m + 1) - b_z) / tb, b_x_top), zl(m + 1));
      z_bot = zl(m + 1);
    }
    const double x_up = m == k_exit ? b_x_top : std::max(b_x - (zl(m) - b_z) / tb, b_x_top);
    const double z_up = m == k_exit ? b_z_top : zl(m);
    const double z_crack = b_z_top - b_t_c;
    if (z_bot < z_crack && z_crack < z_up) add(b_x_top, z_crack);
    add(x_up, z_up);
    int p = b_i_exit;
    if (m > k_exit) {
      add(xl(m), zl(m));
      while (zP(p) >= zl(m) && p != nP) ++p;
    }
    for (; p <= nP && zP(p) > z_bot; ++p) {
      if (n >= capacity) error_stop("Stopped in nsed_bstem_bankfailure_mod Array exceeded", n);
      add(xP(p), zP(p));
    }
    const double A = polygon_area(px, pz, n);
    for (int cls = 1; cls <= C.n2; ++cls) V(cls) += C(m, cls) * A;
  }
}

double cut_failed_block(const FailureBlock& block, double H, int& nP, int& i_toe, int& i_top, OneBased<double> xP,
                        OneBased<double> zP) {
  const double b_x = block.x_b, b_z = block.z_b, b_x_top = block.x_top, b_z_top = block.z_top, b_t_c = block.t_c;
  int i_base = block.i_base;
  double moved_ground = 0.0;
  // The new profile: the ground landward of the exit, the exit point, the crack bottom, the
  // plane down to the base point, the profile seaward of it.
  int i_exit = block.i_exit;
  if (i_exit == 1) {  // the plane leaves the profile landward of point 1
    xP(1) = b_x_top - 1.0;
    zP(1) = b_z_top;
    i_exit = 2;
  }
  i_top = std::min(i_top, i_exit);
  for (int i = i_top - 1; i >= 1; --i)
    if (xP(i) >= xP(i + 1)) xP(i) = xP(i + 1) - 1.0;
  {
    const double dx = xP(i_exit) - xP(i_exit - 1), dz = zP(i_exit) - zP(i_exit - 1);
    const double tau = 0.0025 * (dx * dx + dz * dz);  // (5 % of the segment length) squared
    const double d_before = (xP(i_exit - 1) - b_x_top) * (xP(i_exit - 1) - b_x_top) +
                            (zP(i_exit - 1) - b_z_top) * (zP(i_exit - 1) - b_z_top);
    const double d_after = (xP(i_exit) - b_x_top) * (xP(i_exit) - b_x_top) +
                           (zP(i_exit) - b_z_top) * (zP(i_exit) - b_z_top);
    if (d_before < tau) {
      // Keep the exit clear of the point. The ground between the point's two places and the
      // exit goes with the block: the polygon of the ground before the move (from the point
      // before, if any, over the point to the exit) and after it, back.
      const int i = i_exit - 1;
      const double x_old = xP(i);
      xP(i) -= 0.05 * std::sqrt(dx * dx + dz * dz);
      std::array<double, 4> gx{}, gz{};
      int n = 0;
      if (i > 1) {
        gx[0] = xP(i - 1);
        gz[0] = zP(i - 1);
        n = 1;
      }
      for (const auto& [xv, zv] : {std::pair{x_old, zP(i)}, {b_x_top, b_z_top}, {xP(i), zP(i)}}) {
        gx[static_cast<std::size_t>(n)] = xv;
        gz[static_cast<std::size_t>(n)] = zv;
        ++n;
      }
      double twice = 0.0;  // clockwise when the ground before the move lies above it
      for (int k = 0; k < n; ++k) {
        const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
        twice += gx[a] * gz[b] - gz[a] * gx[b];
      }
      moved_ground = -0.5 * twice;
    } else if (d_after <= tau && i_base < i_exit) {
      error_stop("Stopped in nsed_bstem_bankfailure_mod BaseFP1 ", i_base);
    }
  }
  const bool crack = b_t_c > 1e-5;
  if (i_base < i_exit - 1) {
    zan::say(zan::fmt_I(i_exit, 4) + zan::fmt_I(i_base, 4));
    error_stop("Stopped in nsed_bstem_bankfailure_mod BaseFP2", i_base);
  }
  if (i_base == i_toe) error_stop("Stopped in nsed_bstem_bankfailure_mod ToeBase", i_base);
  const int g = (crack ? 2 : 1) + i_exit - i_base;  // growth of the point count
  if (g > 0) {
    const int nP_old = nP;
    nP += g;
    if (nP > MAX_NumberofPointsXsec) error_stop("MAX_NumberofPointsXsec is exceeded in nsed_bstem_bankFailure", g);
    for (int i = nP_old; i >= i_base + 1; --i) {
      xP(i + g) = xP(i);
      zP(i + g) = zP(i);
    }
    if (i_base < i_toe) {
      i_toe += g;
    } else {
      error_stop("Stopped in nsed_bstem_bankfailure_mod Toe_Point", i_base);
    }
    i_base += g;
  }
  xP(i_base) = b_x;
  zP(i_base) = b_z;
  xP(i_exit) = b_x_top;
  zP(i_exit) = b_z_top;
  if (crack) {
    xP(i_exit + 1) = b_x_top;
    zP(i_exit + 1) = b_z_top - b_t_c;
  }
  const int p = crack ? i_exit + 1 : i_exit;

  // The points between the last of those and the base point, evenly along the plane; surplus
  // points go.
  const int q = i_base - p;
  if (q < 1) error_stop("Stopped in nsed_bstem_bankfailure_mod NoPoint", q);
  const int n_t = std::max(3, static_cast<int>(std::trunc(nP * (zP(p) - zP(i_base)) / H)));
  if (q > n_t) {
    for (int k = 1; k <= n_t - 1; ++k) {
      const double f = single_fraction(k, n_t);
      xP(p + k) = xP(i_base) - (xP(i_base) - xP(p)) * f;
      zP(p + k) = zP(i_base) - (zP(i_base) - zP(p)) * f;
    }
    const int surplus = q - n_t;
    for (int i = i_base; i <= nP; ++i) {
      xP(i - surplus) = xP(i);
      zP(i - surplus) = zP(i);
    }
    nP -= surplus;
    i_toe -= surplus;
  } else if (q > 1) {
    for (int k = 1; k <= q - 1; ++k) {
      const double f = single_fraction(k, q);
      xP(p + k) = xP(i_base) - (xP(i_base) - xP(p)) * f;
      zP(p + k) = zP(i_base) - (zP(i_base) - zP(p)) * f;
    }
  }
  return moved_ground;
}

}  // namespace sol
