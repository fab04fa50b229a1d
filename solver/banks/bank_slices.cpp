// Loads on a trial failure block of a bank profile, per metre of bank: the soil weight of
// each slice (the block's polygon cut to the slice and to each layer, times the layer's unit
// weight), the weight of the river water standing on the slices seaward of the water edge,
// and the factor of safety of a block above a vertical plane by the horizontal-layer method:
// per layer the weight, the plane's length with its cohesion and pore-water term, and the
// hydrostatic force on the wetted face, S / T without iteration. N/m, Pa, m, rad.
#include <algorithm>
#include <array>
#include <cmath>

#include "solver/banks/bank_stability.hpp"

namespace sol {

namespace {

constexpr double half_water_weight = 0.5 * water_unit_weight;  // 4903.5 [N/m3]
constexpr double right_angle = 1.5707963267949;                 // [rad]
constexpr double pi = 3.1415926535898;
// the grid of strips and bands of a block: the slices (and the water edge among them) by the
// layers
constexpr int max_grid_bands = max_bank_layers + 1;
constexpr int max_grid_cells = (max_block_slices + 1) * max_grid_bands;
constexpr int max_edge_cuts = max_block_slices + max_bank_layers + 4;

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

// The signed areas (counter-clockwise positive) of polygon (px, pz, n) in the cells of a grid
// of strips and bands: strip s lies between xs[s] and xs[s+1] (xs increasing, ns strips),
// band b between zb[b] and zb[b-1] (zb decreasing, nb boundaries; band 0 reaches up without
// bound and band nb down). cell[s * (nb + 1) + b] receives the area; the polygon outside the
// strips counts nowhere.
//
// By Green's theorem the area of the polygon within band b and left of a line x = X is the
// integral of (x - X) dz along the polygon's edges within them: the line and the band's
// boundaries add nothing (x - X is 0 on the one, dz on the others). Every edge is cut where it
// crosses a strip or band boundary, each piece adds to the cell it lies in, and a piece left
// of a strip adds its rise times the strip's width to the strip's cells of its band: one pass
// over the edges instead of clipping the polygon to every cell.
void strip_band_areas(const double* px, const double* pz, int n, const double* xs, int ns, const double* zb, int nb,
                      double* cell) {
  const int nbands = nb + 1;
  std::array<double, max_grid_cells> rise;  // per cell: the rise of the pieces in it
  std::array<double, max_grid_bands> left_rise;  // per band: the rise of the pieces left of every strip
  for (int c = 0; c < ns * nbands; ++c) cell[c] = rise[static_cast<std::size_t>(c)] = 0.0;
  for (int b = 0; b < nbands; ++b) left_rise[static_cast<std::size_t>(b)] = 0.0;
  std::array<double, max_edge_cuts> tx, tz;
  for (int e = 0; e < n; ++e) {
    const int f = e + 1 == n ? 0 : e + 1;
    const double xa = px[e], za = pz[e], dx = px[f] - xa, dz = pz[f] - za;
    if (dz == 0.0) continue;  // a level edge adds nothing
    // where the edge crosses a strip boundary and a band boundary, each list in the edge's
    // order, and the strip and band of its first piece (-1: left of the strips, ns: right)
    int nx = 0, nz = 0, strip = 0, band = 0;
    const double x_lo = std::min(xa, xa + dx), x_hi = std::max(xa, xa + dx);
    const int first = static_cast<int>(std::upper_bound(xs, xs + ns + 1, x_lo) - xs);  // xs[first] > x_lo
    if (dx > 0.0) {
      strip = first - 1;
      for (int k = first; k <= ns && xs[k] < x_hi; ++k) tx[static_cast<std::size_t>(nx++)] = (xs[k] - xa) / dx;
    } else if (dx < 0.0) {
      int k = first;
      while (k <= ns && xs[k] < x_hi) ++k;
      strip = k - 1;
      for (--k; k >= first; --k) tx[static_cast<std::size_t>(nx++)] = (xs[k] - xa) / dx;
    } else {
      strip = first - 1;  // a vertical edge on a boundary: either side gives the same areas
    }
    if (dz < 0.0) {
      while (band < nb && zb[band] >= za) ++band;
      for (int k = band; k < nb && zb[k] > za + dz; ++k) tz[static_cast<std::size_t>(nz++)] = (zb[k] - za) / dz;
    } else {
      while (band < nb && zb[band] > za) ++band;
      for (int k = band - 1; k >= 0 && zb[k] < za + dz; --k) tz[static_cast<std::size_t>(nz++)] = (zb[k] - za) / dz;
    }
    const int strip_step = dx > 0.0 ? 1 : -1, band_step = dz < 0.0 ? 1 : -1;
    double x0 = xa, z0 = za;
    for (int i = 0, j = 0;;) {
      const bool last = i == nx && j == nz;
      const bool at_x = !last && (j == nz || (i < nx && tx[static_cast<std::size_t>(i)] < tz[static_cast<std::size_t>(j)]));
      const double tq = last ? 1.0 : (at_x ? tx[static_cast<std::size_t>(i)] : tz[static_cast<std::size_t>(j)]);
      const double x1 = last ? px[f] : xa + tq * dx, z1 = last ? pz[f] : za + tq * dz;
      const double d = z1 - z0;
      if (strip < 0) {
        left_rise[static_cast<std::size_t>(band)] += d;
      } else if (strip < ns) {
        const auto c = static_cast<std::size_t>(strip * nbands + band);
        cell[c] += (0.5 * (x0 + x1) - xs[strip + 1]) * d;
        rise[c] += d;
      }
      if (last) break;
      if (at_x) {
        strip += strip_step;
        ++i;
      } else {
        band += band_step;
        ++j;
      }
      x0 = x1;
      z0 = z1;
    }
  }
  // the pieces left of each strip, band by band
  for (int s = 0; s < ns; ++s) {
    const double width = xs[s + 1] - xs[s];
    for (int b = 0; b < nbands; ++b) {
      const auto c = static_cast<std::size_t>(s * nbands + b);
      cell[c] -= width * left_rise[static_cast<std::size_t>(b)];
      left_rise[static_cast<std::size_t>(b)] += rise[c];
    }
  }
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
  const int nb = block_polygon(i_base, i_exit, xP, zP, x, z, nS);
  // the slices' boundaries, and the layers' boundaries between the first and the last layer
  std::array<double, max_block_slices + 1> xs;
  std::array<double, max_bank_layers> zb;
  for (int K = 1; K <= nS + 1; ++K) xs[static_cast<std::size_t>(K - 1)] = x(K);
  for (int j = 2; j <= nL; ++j) zb[static_cast<std::size_t>(j - 2)] = zl(j);
  std::array<double, max_grid_cells> cell;
  strip_band_areas(w.block_x.data(), w.block_z.data(), nb, xs.data(), nS, zb.data(), nL - 1, cell.data());
  for (int K = 1; K <= nS; ++K) {
    W(K) = 0.0;
    for (int j = 1; j <= nL; ++j) W(K) += cell[static_cast<std::size_t>((K - 1) * nL + j - 1)] * gamma(j);
  }
}

void slice_water_load(int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP, int nS,
                      OneBased<const double> x, OneBased<const double> z, double x_we, double z_ws,
                      OneBased<double> W) {
  BankWork& w = bank_work;
  // The ground of the block from the exit to the base point, then the water surface back
  // above it: counter-clockwise around the water where the ground lies below the surface.
  // Where the ground rises above it the polygon turns the other way; the band below the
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
  // the slices' boundaries and the water edge between them: each strip lies in one slice,
  // wholly landward or wholly seaward of the edge
  std::array<double, max_block_slices + 2> xs;
  std::array<int, max_block_slices + 1> slice_of;
  int ns = 0;
  for (int g = 1; g <= nS; ++g) {
    xs[static_cast<std::size_t>(ns)] = x(g);
    slice_of[static_cast<std::size_t>(ns++)] = g;
    if (x_we > x(g) && x_we < x(g + 1)) {
      xs[static_cast<std::size_t>(ns)] = x_we;
      slice_of[static_cast<std::size_t>(ns++)] = g;
    }
  }
  xs[static_cast<std::size_t>(ns)] = x(nS + 1);
  std::array<double, max_grid_cells> cell;
  strip_band_areas(w.part_x.data(), w.part_z.data(), n, xs.data(), ns, &z_ws, 1, cell.data());
  for (int s = 0; s < ns; ++s) {
    const auto k = static_cast<std::size_t>(s);
    if (!(xs[k + 1] > xs[k]) || xs[k] < x_we) continue;  // the strip lies landward of the water edge
    W(slice_of[k]) += water_unit_weight * cell[static_cast<std::size_t>(2 * s + 1)];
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
