// xc_properties and xc_hydraulics: table lookups of a section by stage or by total area, and
// the hydraulics of the wet sections.
#include "solver/watershed/network/xc_properties.hpp"

#include <algorithm>
#include <cmath>

namespace sol {

namespace {

constexpr double xc_tiny = 1e-10;  // heights, areas and fractions below this count as zero

// Table point j (from 1) of a section.
struct XcPoint {
  const Xc& s;
  double z(int j) const { return s.z_tab[static_cast<std::size_t>(j - 1)]; }
  double w(int j) const { return s.w_tab[static_cast<std::size_t>(j - 1)]; }
  double wt(int j) const { return s.wt_tab[static_cast<std::size_t>(j - 1)]; }
  double p(int j) const { return s.p_tab[static_cast<std::size_t>(j - 1)]; }
  double a(int j) const { return s.a_tab[static_cast<std::size_t>(j - 1)]; }
  double at(int j) const { return s.at_tab[static_cast<std::size_t>(j - 1)]; }
  double n(int j) const { return s.n_tab[static_cast<std::size_t>(j - 1)]; }
};

// Everything but the given quantity at point j.
void at_point(const XcPoint& t, int j, XcVar& v) {
  v.at = t.at(j);
  v.a = t.a(j);
  v.wt = t.wt(j);
  v.w = t.w(j);
  v.p = t.p(j);
  v.n = t.n(j);
}

// Above the top point N by h: vertical walls.
void above_top(const XcPoint& t, int N, double h, XcVar& v) {
  v.a = t.a(N) + t.w(N) * h;
  v.p = t.p(N) + 2.0 * h;
  v.wt = t.wt(N);
  v.w = t.w(N);
  v.n = t.n(N);
}

// Widths, perimeter and roughness at the fraction r of segment j.
void linear_in_segment(const XcPoint& t, int j, double r, XcVar& v) {
  v.wt = (1.0 - r) * t.wt(j) + r * t.wt(j + 1);
  v.w = (1.0 - r) * t.w(j) + r * t.w(j + 1);
  v.p = (1.0 - r) * t.p(j) + r * t.p(j + 1);
  v.n = (1.0 - r) * t.n(j) + r * t.n(j + 1);
}

// First guess of the segment from the fraction f of the table's range.
int first_segment(double f, int N) { return std::clamp(static_cast<int>(std::floor((N - 1) * f)) + 1, 1, N - 1); }

void from_stage(const XcPoint& t, int N, XcVar& v) {
  const double range = t.z(N) - t.z(1);
  const double F = range > xc_tiny ? (v.z - t.z(1)) / range : 0.0;
  if (F < xc_tiny) {
    v.z = t.z(1);
    at_point(t, 1, v);
    return;
  }
  if (F >= 1.0 || N == 1) {
    const double h = v.z - t.z(N);
    v.at = t.at(N) + t.wt(N) * h;
    above_top(t, N, h, v);
    return;
  }
  int j = first_segment(F, N);
  while (j < N - 1 && v.z > t.z(j + 1)) ++j;
  while (j > 1 && v.z < t.z(j)) --j;
  const double dz = t.z(j + 1) - t.z(j);
  const double h = v.z - t.z(j);
  v.at = t.at(j) + t.wt(j) * h;
  v.a = t.a(j) + t.w(j) * h;
  if (dz > xc_tiny) {
    v.at += (t.at(j + 1) - t.at(j) - t.wt(j) * dz) / (dz * dz) * h * h;
    v.a += (t.a(j + 1) - t.a(j) - t.w(j) * dz) / (dz * dz) * h * h;
  }
  linear_in_segment(t, j, h / dz, v);
}

void from_area(const XcPoint& t, int N, XcVar& v) {
  const double G = (v.at - t.at(1)) / (t.at(N) - t.at(1));
  if (G < xc_tiny) {
    v.z = t.z(1);
    at_point(t, 1, v);
    return;
  }
  if (G >= 1.0 || N == 1) {
    const double h = (v.at - t.at(N)) / t.wt(N);
    v.z = t.z(N) + h;
    above_top(t, N, h, v);
    return;
  }
  int j = first_segment(G, N);
  while (j < N - 1 && v.at > t.at(j + 1)) ++j;
  while (j > 1 && v.at < t.at(j)) --j;
  const double dz = t.z(j + 1) - t.z(j);
  const double W = t.wt(j);
  const double dA = v.at - t.at(j);
  const double E = t.at(j + 1) - t.at(j) - W * dz;
  double h = 0.0;
  if (E > xc_tiny && dz > xc_tiny) {
    const double c = E / (dz * dz);
    h = (std::sqrt(W * W + 4.0 * c * dA) - W) / (2.0 * c);
  } else if (W > 0.0) {
    h = dA / W;
  }
  v.z = t.z(j) + h;
  linear_in_segment(t, j, h / dz, v);
  v.a = t.a(j) + t.w(j) * h;
  const double Ea = t.a(j + 1) - t.a(j) - t.w(j) * dz;
  if (Ea > xc_tiny && dz > xc_tiny) v.a += Ea / (dz * dz) * h * h;
}

}  // namespace

void xc_properties(int mode, const Xc& xc, XcVar& var) {
  const XcPoint t{xc};
  if (mode == xc_from_stage) from_stage(t, xc.npts, var);
  if (mode == xc_from_area) from_area(t, xc.npts, var);
}

void section_hydraulics(XcVar& v, double k_manning, double gamma, double grav) {
  v.v = v.q / v.a;
  v.d = v.a / v.w;
  v.rh = v.a / v.p;
  v.conv = (k_manning / v.n) * v.a * std::pow(v.rh, 2.0 / 3.0);
  v.sf = v.q * std::abs(v.q) / (v.conv * v.conv);
  v.tau = gamma * v.rh * std::abs(v.sf);
  v.fr = std::abs(v.v) / std::sqrt(v.d * grav);
}

void xc_hydraulics(Zan1D& net) {
  for (XcVar& v : net.xc_var) {
    if (!v.dry) section_hydraulics(v, net.k_manning, net.gamma, net.grav);
  }
}

}  // namespace sol
