// Small helpers of the bank tests: one-based views of vectors, and bank profiles with their
// layers as the stability routines read them.
#pragma once
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "solver/banks/bank_stability.hpp"

namespace banktest {

inline sol::OneBased<const double> in(const std::vector<double>& v) { return std::span<const double>(v); }
inline sol::OneBased<double> out(std::vector<double>& v) { return std::span<double>(v); }

inline double deg(double d) { return d * std::numbers::pi / 180.0; }

// A profile with its layers, all layers of one soil, owning the arrays a BankSection views.
struct Bank {
  std::vector<double> xP, zP;  // MAX_NumberofPointsXsec entries; the first nP hold the profile
  int nP = 0, i_top = 0, i_toe = 0;
  std::vector<double> xl, zl, gamma, c_prim, phi, phib;
  double z_gw = -100.0, z_ws = -100.0;

  Bank(std::vector<double> x, std::vector<double> z, int top, int toe) : nP(static_cast<int>(x.size())), i_top(top), i_toe(toe) {
    xP = x;
    zP = z;
    xP.resize(sol::MAX_NumberofPointsXsec);
    zP.resize(sol::MAX_NumberofPointsXsec);
  }

  // Layers below the boundary elevations zl(1..NL+1), one soil; xl from the profile.
  void layers(std::vector<double> boundaries, double g, double c, double phi_deg, double phib_deg) {
    zl = boundaries;
    const int NL = static_cast<int>(zl.size()) - 1;
    xl.assign(zl.size(), 0.0);
    sol::layer_face_distance(NL + 1, nP, in(xP), in(zP), i_top, out(xl), out(zl));
    zl[0] = boundaries[0];
    gamma.assign(NL, g);
    c_prim.assign(NL, c);
    phi.assign(NL, deg(phi_deg));
    phib.assign(NL, deg(phib_deg));
  }
  int NL() const { return static_cast<int>(gamma.size()); }

  // The section with the water edge on the face.
  sol::BankSection section() const {
    int flag = 0;
    double x_we = 0.0;
    sol::profile_level_crossing(in(xP), in(zP), z_ws, i_top, i_toe, flag, x_we);
    return {nP, i_top, in(xP), in(zP), NL(), in(xl), in(zl), in(gamma), in(c_prim), in(phi), in(phib),
            z_gw, z_ws, x_we};
  }
};

// The bank of the hand computation: floodplain at 5 m, face down to the bed at 0 m.
inline Bank hand_bank() {
  Bank b({0, 10, 12, 20}, {5, 5, 0, 0}, 2, 3);
  b.layers({5, -10}, 18000, 5000, 30, 15);
  b.z_gw = 2.0;
  b.z_ws = 3.0;
  return b;
}

// A homogeneous bank of height H with a face at `face_deg` from the toe at x = 20 + H / tan,
// the floodplain from x = 0, the bed to x = 40.
inline Bank straight_bank(double H, double face_deg = 70.0) {
  const double x_toe = 20.0 + H / std::tan(deg(face_deg));
  Bank b({0, 20, x_toe, 40}, {H, H, 0, 0}, 2, 3);
  b.layers({H, -1e6}, 18000, 5000, 30, 0);
  b.z_ws = 0.0;
  return b;
}

}  // namespace banktest
