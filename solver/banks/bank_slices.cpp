// Loads on a trial failure block of a bank profile, per metre of bank: the soil weight of each
// slice (for every layer the slice crosses, the polygon of its part in that layer times the
// layer's unit weight), the weight of river water standing on the slices, and the factor of
// safety of a block above a vertical plane by the horizontal-layer method: per layer the
// weight, the plane's length with its cohesion and pore-water term, and the hydrostatic force
// on the wetted face, S / T without iteration. N/m, Pa, m, rad.
#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/banks/bank_stability.hpp"
#include "solver/core/error_stop.hpp"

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

}  // namespace

void slice_geometry(int nP, int i_base, int i_exit, OneBased<const double> xP, OneBased<const double> zP,
                    OneBased<const double> xl, OneBased<const double> zl, OneBased<const double> c,
                    OneBased<const double> z, OneBased<const double> x, int nS, int m,
                    OneBased<const double> gamma, OneBased<double> W) {
  (void)nP;
  for (int K = 1; K <= nS; ++K) W(K) = 0.0;
  double x_min = std::numeric_limits<double>::max();
  for (int i = i_exit; i <= i_base; ++i) x_min = std::min(x_min, xP(i));

  Polygon poly;
  for (int K = 1; K <= nS; ++K) {
    const double xL = x(K), xR = x(K + 1), zL = z(K), zR = z(K + 1), cL = c(K), cR = c(K + 1);
    const int Lb = (K + m - 1) / m;  // layer of the slice's base
    const int s = K - m * (Lb - 1);  // its position in that layer
    int Lt = Lb;                     // highest layer the slice reaches
    while (Lt > 1 && std::max(cL, cR) > zl(Lt)) --Lt;

    double brx = xR, brz = zR, blx = xL, blz = zL;  // bottom edge: the plane, then carried up
    for (int j = Lb; j >= Lt; --j) {
      poly.n = 0;
      poly.add(brx, brz);
      poly.add(blx, blz);
      bool on_ground;
      double v;
      if (j == Lb && s == 1) {
        // The slice starts on the top of its base layer: (xL, zL) is its upper-left corner.
        // In the block's first slice that corner is where the plane meets the ground, and the
        // polygon follows the ground from there, so a block in one layer weighs its soil.
        v = zL;
        on_ground = K == 1;
      } else {
        on_ground = j == Lt || zl(j) > cL;
        v = on_ground ? cL : zl(j);
        poly.add(xL, v);
      }
      const bool allowed = on_ground && x_min < xR;
      auto add_ground = [&](double x_from, double x_to) {
        if (!allowed) return;
        for (int i = 1; i <= i_base; ++i)
          if (x_from < xP(i) && xP(i) < x_to) poly.add(xP(i), zP(i));
      };
      if (j == Lt) {
        if (zl(j + 1) > cR) {
          add_ground(xL, xl(j + 1));  // the face cuts the layer inside the slice
        } else {
          add_ground(xL, xR);
          poly.add(xR, cR);
        }
      } else if (xR > xl(j)) {  // the layer's top meets the face inside the slice
        poly.add(xl(j), zl(j));
        add_ground(xL, xl(j));
        poly.add(xR, cR);
      } else {
        add_ground(xL, xR);
        poly.add(xR, zl(j));
      }
      W(K) += poly.area() * gamma(j);
      if (zl(j) > cL) break;
      if (j != Lt && xR > xl(j)) {
        brx = xl(j);
      } else {
        brx = xR;
      }
      brz = zl(j);
      blx = xL;
      blz = v;
    }
  }
}

void slice_water_load(int nP, int i_base, OneBased<const double> xP, OneBased<const double> zP, int nS,
                      OneBased<const double> x, OneBased<const double> c, double x_we, double z_ws,
                      OneBased<double> W) {
  (void)nP;
  Polygon poly;
  for (int g = 1; g <= nS; ++g) {
    if (!(x(g + 1) > x_we)) continue;
    poly.n = 0;
    double z_first;
    if (x(g) > x_we) {
      poly.add(x(g), c(g));
      poly.add(x(g), z_ws);
      z_first = c(g);
    } else {
      poly.add(x_we, z_ws);  // the slice holds the water edge
      z_first = z_ws;
    }
    poly.add(x(g + 1), z_ws);
    poly.add(x(g + 1), c(g + 1));
    int q = i_base;
    while (zP(q) <= c(g + 1)) {
      --q;
      if (q == 0) error_stop("Stopped in nsed_bstem_bankfailure_mod IntPOINT=zero", i_base);
    }
    for (; q >= 1 && zP(q) < z_first; --q) poly.add(xP(q), zP(q));
    W(g) += water_unit_weight * poly.area();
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
