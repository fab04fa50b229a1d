// Loads on a trial failure block of a bank profile, per metre of bank: the soil weight of
// each slice (the block's polygon cut to the slice and to each layer, times the layer's unit
// weight), the weight of the river water standing on the slices seaward of the water edge,
// and the factor of safety of a block above a vertical plane by the horizontal-layer method:
// per layer the weight, the plane's length with its cohesion and pore-water term, and the
// hydrostatic force on the wetted face, S / T without iteration. N/m, Pa, m, rad.
#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/banks/bank_stability.hpp"

namespace sol {

namespace {

constexpr double half_water_weight = 0.5 * water_unit_weight;  // 4903.5 [N/m3]
constexpr double right_angle = 1.5707963267949;                 // [rad]
constexpr double pi = 3.1415926535898;

// The polygon being built in the workspace.
struct Polygon {
  OneBased<double> x{bank_work.px}, z{bank_work.pz};
  int n = 0;

  void add(double xv, double zv) {
    ++n;
    x(n) = xv;
    z(n) = zv;
  }
  double area() const { return polygon_area(x, z, n); }
};

// Sutherland-Hodgman: the part of polygon (xi, zi, n) on one side of the line x = value
// (along_z false) or z = value, where the coordinate is at least the value (keep_above) or
// at most it. The region kept is convex, so the signed area of the result is that of the
// part also for a concave polygon (edges the cut leaves along the line cancel). Returns the
// vertices written to (xo, zo).
int clip(const double* xi, const double* zi, int n, double* xo, double* zo, bool along_z, double value,
         bool keep_above) {
  auto inside = [&](int k) {
    const double c = along_z ? zi[k] : xi[k];
    return keep_above ? c >= value : c <= value;
  };
  int out = 0;
  for (int k = 0; k < n; ++k) {
    const int j = k == 0 ? n - 1 : k - 1;  // the edge from vertex j to vertex k
    const bool in_k = inside(k), in_j = inside(j);
    if (in_k != in_j) {
      const double cj = along_z ? zi[j] : xi[j], ck = along_z ? zi[k] : xi[k];
      const double t = (value - cj) / (ck - cj);
      xo[out] = along_z ? xi[j] + t * (xi[k] - xi[j]) : value;
      zo[out] = along_z ? value : zi[j] + t * (zi[k] - zi[j]);
      ++out;
    }
    if (in_k) {
      xo[out] = xi[k];
      zo[out] = zi[k];
      ++out;
    }
  }
  return out;
}

// Signed area (counter-clockwise positive) of the polygon (x, z, n).
double signed_area(const double* x, const double* z, int n) {
  double s = 0.0;
  for (int k = 0; k < n; ++k) {
    const int j = k + 1 == n ? 0 : k + 1;
    s += x[k] * z[j] - z[k] * x[j];
  }
  return 0.5 * s;
}

// The part of polygon (xi, zi, n) between lo and hi along x (along_z false) or z, in (xo,
// zo), through the scratch (xt, zt); an infinite bound cuts nothing.
int clip_band(const double* xi, const double* zi, int n, double* xo, double* zo, double* xt, double* zt,
              bool along_z, double lo, double hi) {
  const bool cut_lo = std::isfinite(lo), cut_hi = std::isfinite(hi);
  if (cut_lo && cut_hi) {
    const int t = clip(xi, zi, n, xt, zt, along_z, lo, true);
    return clip(xt, zt, t, xo, zo, along_z, hi, false);
  }
  if (cut_lo) return clip(xi, zi, n, xo, zo, along_z, lo, true);
  if (cut_hi) return clip(xi, zi, n, xo, zo, along_z, hi, false);
  std::copy(xi, xi + n, xo);
  std::copy(zi, zi + n, zo);
  return n;
}

// The block above the plane, counter-clockwise: the base point, the profile points i_base
// down to i_exit, the exit; the plane closes it. Returns its vertex count.
int block_polygon(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP,
                  OneBased<const double> x, OneBased<const double> z, int nS) {
  BankWork& w = bank_work;
  int n = 0;
  w.block_x[0] = x(nS + 1);
  w.block_z[0] = z(nS + 1);
  ++n;
  for (int i = i_base; i >= std::max(i_exit, 1); --i) {
    w.block_x[static_cast<std::size_t>(n)] = xP(i);
    w.block_z[static_cast<std::size_t>(n)] = zP(i);
    ++n;
  }
  w.block_x[static_cast<std::size_t>(n)] = x(1);
  w.block_z[static_cast<std::size_t>(n)] = z(1);
  return n + 1;
}

}  // namespace

void slice_geometry(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP,
                    OneBased<const double> zl, OneBased<const double> x, OneBased<const double> z, int nS, int m,
                    OneBased<const double> gamma, OneBased<double> W) {
  BankWork& w = bank_work;
  const int nL = nS / m;
  constexpr double unbounded = std::numeric_limits<double>::infinity();
  const int nb = block_polygon(i_base, i_exit, xP, zP, x, z, nS);
  for (int K = 1; K <= nS; ++K) {
    W(K) = 0.0;
    const int ns = clip_band(w.block_x.data(), w.block_z.data(), nb, w.strip_x.data(), w.strip_z.data(),
                             w.clip_x.data(), w.clip_z.data(), false, x(K), x(K + 1));
    if (ns < 3) continue;
    const auto [lowest, highest] = std::minmax_element(w.strip_z.begin(), w.strip_z.begin() + ns);
    const double z_lo = *lowest, z_hi = *highest;
    for (int j = 1; j <= nL; ++j) {
      const double bottom = j == nL ? -unbounded : zl(j + 1), top = j == 1 ? unbounded : zl(j);
      if (!(bottom < z_hi && top > z_lo)) continue;  // the layer misses the slice's part of the block
      double area;
      if (bottom <= z_lo && top >= z_hi) {
        area = signed_area(w.strip_x.data(), w.strip_z.data(), ns);
      } else {
        const int np = clip_band(w.strip_x.data(), w.strip_z.data(), ns, w.part_x.data(), w.part_z.data(),
                                 w.clip_x.data(), w.clip_z.data(), true, bottom > z_lo ? bottom : -unbounded,
                                 top < z_hi ? top : unbounded);
        area = signed_area(w.part_x.data(), w.part_z.data(), np);
      }
      W(K) += area * gamma(j);
    }
  }
}

void slice_water_load(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP, int nS,
                      OneBased<const double> x, OneBased<const double> z, double x_we, double z_ws,
                      OneBased<double> W) {
  BankWork& w = bank_work;
  // The ground of the block from the exit to the base point, then the water surface back
  // above it: counter-clockwise around the water where the ground lies below the surface.
  // Where the ground rises above it the polygon turns the other way; the cut at the
  // surface takes that part away.
  const int nb = block_polygon(i_base, i_exit, xP, zP, x, z, nS);
  int n = 0;
  for (int k = nb - 1; k >= 0; --k) {
    w.part_x[static_cast<std::size_t>(n)] = w.block_x[static_cast<std::size_t>(k)];
    w.part_z[static_cast<std::size_t>(n)] = w.block_z[static_cast<std::size_t>(k)];
    ++n;
  }
  w.part_x[static_cast<std::size_t>(n)] = x(nS + 1);
  w.part_z[static_cast<std::size_t>(n)] = z_ws;
  w.part_x[static_cast<std::size_t>(n + 1)] = x(1);
  w.part_z[static_cast<std::size_t>(n + 1)] = z_ws;
  n += 2;
  const int nw = clip(w.part_x.data(), w.part_z.data(), n, w.strip_x.data(), w.strip_z.data(), true, z_ws, false);
  for (int g = 1; g <= nS; ++g) {
    const double from = std::max(x(g), x_we), to = x(g + 1);
    if (!(to > from)) continue;  // the slice lies landward of the water edge
    const int np = clip_band(w.strip_x.data(), w.strip_z.data(), nw, w.part_x.data(), w.part_z.data(),
                             w.clip_x.data(), w.clip_z.data(), false, from, to);
    W(g) += water_unit_weight * signed_area(w.part_x.data(), w.part_z.data(), np);
  }
}

double vertical_plane_fos(const BankSection& sec, int nL, double x_b, double z_b, double beta, double x1,
                          double z1, int i_exit, OneBased<double> Wt) {
  const OneBased<const double> xP = sec.xP, zP = sec.zP, xl = sec.xl, zl = sec.zl;
  const int nP = sec.nP;
  const double z_ws = sec.z_ws, z_gw = sec.z_gw;
  BankWork& w = bank_work;
  const OneBased<double> Q(std::span(w.Q).first(sec.NL)), R(std::span(w.R).first(sec.NL)),
      U(std::span(w.Up).first(sec.NL));
  for (int i = 1; i <= sec.NL; ++i) Q(i) = R(i) = U(i) = Wt(i) = 0.0;

  // Water force on each layer's wetted face: the hydrostatic pressure integrated along the
  // face from the base point upward, piece by piece between face points, as a vector.
  if (z_ws > z_b) {
    int W = std::max(nP, 0);
    if (nP >= 2) {
      W = nP;
      while (W >= 2 && !(zP(W) - z_b >= 9.999999717180685e-10)) --W;
    }
    for (int Z = nL; Z >= 1; --Z) {
      double bx = Z == nL ? x_b : xl(Z + 1), bz = Z == nL ? z_b : zl(Z + 1);
      const bool top_dry = zl(Z) > z_ws;
      const double tx = top_dry ? sec.x_we : xl(Z), tz = top_dry ? z_ws : zl(Z);
      double p0 = std::max(0.0, water_unit_weight * (z_ws - bz));
      double Fh = 0.0, Fv = 0.0;
      // face points up to the layer's wetted top; one above it would count its height at
      // the pressure of the piece below
      while (W >= 1 && zP(W) <= tz) {
        const double p1 = std::max(0.0, water_unit_weight * (z_ws - zP(W)));
        Fh += (zP(W) - bz) * (p0 + p1) / 2.0;
        Fv += (bx - xP(W)) * (p0 + p1) / 2.0;
        bx = xP(W);
        bz = zP(W);
        p0 = p1;
        --W;
      }
      const double pm = (water_unit_weight * (z_ws - tz) + p0) / 2.0;
      Fh += (tz - bz) * pm;
      Fv += (bx - tx) * pm;
      Q(Z) = std::sqrt(Fh * Fh + Fv * Fv);
      if (Fv == 0.0) {
        R(Z) = right_angle;
      } else {
        R(Z) = std::atan(Fh / Fv);
        if (R(Z) < 0.0) R(Z) += pi;
      }
      if (top_dry) break;
    }
  }

  // Pore-water term of each layer: suction above the groundwater, pressure below, the split
  // formula where the groundwater lies inside the layer.
  const double s = std::sin(beta), k = std::cos(beta);
  for (int j = 1; j <= nL; ++j) {
    const double L = z1 >= zl(j) ? (zl(j) - std::max(z_b, zl(j + 1))) / s : (z1 - zl(j + 1)) / s;
    const double b = j == nL ? z_b : zl(j + 1);
    const double top = j == 1 ? z1 : zl(j);
    if (zl(j + 1) >= z_gw) {
      U(j) = water_unit_weight * std::max(0.0, L) * (z_gw - (b + top) / 2.0) * std::tan(sec.phib(j));
    } else if (z_gw >= zl(j)) {
      U(j) = water_unit_weight * std::max(0.0, L) * (z_gw - (b + top) / 2.0) * std::tan(sec.phi(j));
    } else {
      U(j) = half_water_weight * (z_gw - b) * (z_gw - b) * std::tan(sec.phi(j)) / s -
             half_water_weight * (top - z_gw) * (top - z_gw) * std::tan(sec.phib(j)) / s;
    }
  }

  // Weight of the block's part in each layer, from the top layer the block reaches.
  int a = 1;
  for (int kk = nL; kk >= 1; --kk) {
    if (z1 <= zl(kk + 1)) {
      a = kk + 1;
      break;
    }
  }
  const double tb = std::tan(beta);
  double ux = x1, uz = z1;  // upper end of the layer's part of the plane
  Polygon poly;
  for (int L = a; L <= nL; ++L) {
    poly.n = 0;
    double z_first;
    if (L == nL) {
      poly.add(x_b, z_b);
      z_first = z_b;
    } else {
      poly.add(xl(L + 1), zl(L + 1));
      poly.add(x_b - (zl(L + 1) - z_b) / tb, zl(L + 1));
      z_first = zl(L + 1);
    }
    poly.add(ux, uz);
    int q = i_exit;
    if (L > a) {
      poly.add(xl(L), zl(L));
      while (q < nP && !(zP(q) < zl(L))) ++q;
    }
    if (zP(q) > z_first) {
      poly.add(xP(q), zP(q));
      while (q + 1 <= nP && zP(q + 1) > z_first) {
        ++q;
        poly.add(xP(q), zP(q));
      }
    }
    Wt(L) = poly.area() * sec.gamma(L);
    ux = x_b - (zl(L + 1) - z_b) / tb;
    uz = zl(L + 1);
  }

  double T = 0.0, friction = 0.0, rest = 0.0;
  for (int i = 1; i <= nL; ++i) {
    T += Wt(i) * s - Q(i) * std::sin(R(i) - beta);
    friction += std::tan(sec.phi(i)) * k * Wt(i) - U(i);
    const double length = i == 1 ? (z1 - std::max(z_b, zl(2))) / s
                                 : (std::min(z1, zl(i)) - std::max(z_b, zl(i + 1))) / s;
    rest += Q(i) * std::cos(R(i) - beta) * std::tan(sec.phi(i)) + std::max(0.0, length) * sec.c_prim(i);
  }
  if (!(T > 0.0)) return bank_no_failure;
  const double F = (std::max(0.0, friction) + rest) / T;
  return F > 0.0 ? F : bank_no_failure;
}

}  // namespace sol
