// Face values of the convection schemes as an increment over the upwind cell value C:
// 1 upwind (none), 2 central differencing, and in normalised-variable form on the line
// far-upwind U, upwind C, downwind D (xc, xf the normalised positions of C and of the face)
// 3 second-order upwind, 4 QUICK, 5 MINMOD, 6 OSHER, 7 MUSCL, 8 SMART; the limited schemes
// 5 to 8 fall back to upwind outside 0 < phi~ < 1. The face depth and the deferred-correction
// sources share them.
#pragma once
#include <type_traits>

#include "solver/mesh/mesh_view.hpp"

namespace sol {

inline constexpr int first_scheme = 1, last_scheme = 8;

// Weights of C and D in the face value wC phiC + wD phiD + (1 - wC - wD) phiU.
struct SchemeWeights {
  double wC = 1, wD = 0;
};

// Weights of scheme 3 .. 8 at the normalised upwind value t.
template <int Scheme>
SchemeWeights nvf_weights(double t, double xc, double xf) {
  static_assert(Scheme >= 3 && Scheme <= last_scheme);
  const SchemeWeights quick{xf * (1 - xf) / (xc * (1 - xc)), xf * (xf - xc) / (1 - xc)};
  if constexpr (Scheme == 3) {
    return {xf / xc, 0};
  } else if constexpr (Scheme == 4) {
    return quick;
  } else {
    if (t <= 0 || t >= 1) return {1, 0};
    if constexpr (Scheme == 5) {
      if (t < xc) return {xf / xc, 0};
      return {(1 - xf) / (1 - xc), (xf - xc) / (1 - xc)};
    } else if constexpr (Scheme == 6) {
      if (t < xc / xf) return {xf / xc, 0};
      return {0, 1};
    } else if constexpr (Scheme == 7) {
      if (t < xc / 2) return {(2 * xf - xc) / xc, 0};
      if (t < 1 - xf + xc) return {1, xf - xc};
      return {0, 1};
    } else {
      if (t < xc / 3) return {xf * (1 + 2 * xf - 3 * xc) / (xc * (1 - xc)), 0};
      if (t < xc / xf * (1 + xf - xc)) return quick;
      return {0, 1};
    }
  }
}

// The cells and positions of face f on the line of the flow: far-upwind U, upwind C,
// downwind D, the flow going from the face's first cell to its second (`forward`) or back.
struct FaceStencil {
  int C = 0, D = 0, U = 0;
  double xc = 0, xf = 0;  // normalised positions of C and of the face
};

inline FaceStencil face_stencil(const MeshView& m, int f, bool forward) {
  const int c1 = m.cell1(f), c2 = m.cell2(f);
  return {forward ? c1 : c2, forward ? c2 : c1, m.LFCCL2(forward ? 2 * f - 1 : 2 * f),
          forward ? m.HDC1(f) : m.HDC2(f), forward ? m.HDF1(f) : m.HDF2(f)};
}

// phi_f - phi_C of a limited or higher-order scheme (3 .. 8) on the stencil s.
template <int Scheme, class Phi>
double stencil_increment(const FaceStencil& s, Phi phi) {
  const double C = phi(s.C), D = phi(s.D), U = phi(s.U);
  const double t = (U - C) / ((U - C) + 1.0e-20 + C - D);
  const SchemeWeights w = nvf_weights<Scheme>(t, s.xc, s.xf);
  return w.wD * (D - C) + (1 - w.wC - w.wD) * (U - C);
}

// phi_f - phi_C at face f for scheme `Scheme`, the flow going from the face's first cell to
// its second (`forward`) or back; phi(c) gives the cell values.
template <int Scheme, class Phi>
double face_increment(const MeshView& m, int f, bool forward, Phi phi) {
  if constexpr (Scheme == 1) {
    return 0.0;
  } else if constexpr (Scheme == 2) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    return forward ? m.WTF(f) * (phi(c2) - phi(c1)) : (1 - m.WTF(f)) * (phi(c1) - phi(c2));
  } else {
    return stencil_increment<Scheme>(face_stencil(m, f, forward), phi);
  }
}

// The increments of two quantities at face f, the stencil read once.
template <int Scheme, class Phi>
void face_increments(const MeshView& m, int f, bool forward, Phi a, Phi b, double& da, double& db) {
  if constexpr (Scheme <= 2) {
    da = face_increment<Scheme>(m, f, forward, a);
    db = face_increment<Scheme>(m, f, forward, b);
  } else {
    const FaceStencil s = face_stencil(m, f, forward);
    da = stencil_increment<Scheme>(s, a);
    db = stencil_increment<Scheme>(s, b);
  }
}

// Runs body(std::integral_constant<int, S>{}) for scheme S = `scheme` when it lies in
// lowest .. 8, so that each scheme has a loop of its own; false for another code.
template <class Body>
bool with_scheme(int scheme, int lowest, Body&& body) {
  if (scheme < lowest || scheme > last_scheme) return false;
  switch (scheme) {
    case 1: body(std::integral_constant<int, 1>{}); break;
    case 2: body(std::integral_constant<int, 2>{}); break;
    case 3: body(std::integral_constant<int, 3>{}); break;
    case 4: body(std::integral_constant<int, 4>{}); break;
    case 5: body(std::integral_constant<int, 5>{}); break;
    case 6: body(std::integral_constant<int, 6>{}); break;
    case 7: body(std::integral_constant<int, 7>{}); break;
    default: body(std::integral_constant<int, 8>{}); break;
  }
  return true;
}

}  // namespace sol
