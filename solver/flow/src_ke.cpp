// src_ke: the sources of the depth-averaged k and epsilon equations in a wet cell, in the
// linearised form SU + SP phi with SP <= 0, integrated over the cell. With omega = CMU k /
// nu_t (epsilon / k at equilibrium of the eddy viscosity):
//   k:       P = max(0, h nu_t G + P_kb), SU = P - h k omega, SP = -P / (2 k) - 2 h omega
//   epsilon: SU = (C1 h nu_t G - CE2 h eps) omega + P_eb, SP = -h (2 CE2 - 1) omega
// The bed shear makes turbulence over the whole depth: P_kb = c_f |V|^3 and P_eb = C_eps
// c_f^(5/4) |V|^4 / h with c_f = 9.808 n^2 / h^(1/3) and C_eps = 3.6 CE2 sqrt(CMU), which
// give the equilibrium of uniform flow nu_t = u* h / 12.96 (u* = sqrt(c_f) |V|). The RNG
// model replaces C1 = CE1 by C1* = CE1 - eta (1 - eta / 4.38) / (1 + 0.015 eta^3), eta =
// sqrt(G) / omega. A turbidity current takes P_kb = n |V|^3 and P_eb = C_eps n^1.25 |V|^4 / h.
// The exponents 0.33333 and 17/12 and the RNG constants are single-precision values widened.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/k_epsilon.hpp"

namespace sol {

namespace {

constexpr double g_bed = 9.808;                    // gravity of the bed sources [m/s2]
constexpr double g_bed_125 = 17.357036289247734;   // 9.808^1.25
constexpr double third = 0.33333f;                 // exponent of the depth in c_f
constexpr double seventeen_twelfths = 1.4166667f;  // exponent of the depth in P_eb
constexpr double rng_eta0 = 4.38f, rng_beta = 0.015f;

}  // namespace

void src_ke(int mode, const KEpsilonCells& c, OneBased<double> SU, OneBased<double> SP) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of src_ke", zan::To::summary);
  }
  if (mode != 1 && mode != 2) error_stop("Stopped in src_ke in solev_k.f90", 5);
  const bool turbidity = run.MOD_TURBIDITY != 0, rng = run.MOD_TURB == 4;
  const double CMU = run.CMU, CE1 = run.CE1, CE2 = run.CE2;
  const double C_eps = 3.6 * CE2 * std::sqrt(CMU);
  const int n_cells = run.NCELL;
  for (int i = 1; i <= n_cells; ++i) {
    const double h = c.WD(i);
    if (c.cell_type(i) != 1 || h < run.WD_MIN) {
      SU(i) = SP(i) = 0.0;
      continue;
    }
    const double n = c.N_MANN(i), speed2 = c.U(i) * c.U(i) + c.V(i) * c.V(i);
    const double k = c.TK(i), vist = c.VIST(i), G = c.G(i);
    const double omega = CMU * k / vist;
    double su, sp;
    if (mode == 1) {
      const double speed3 = speed2 * std::sqrt(speed2);
      const double P_kb = turbidity ? n * speed3 : g_bed * n * n * speed3 / std::pow(h, third);
      const double P = std::max(0.0, h * vist * G + P_kb);
      su = P - h * k * omega;
      sp = -P / (2 * k) - 2 * h * omega;
    } else {
      const double speed4 = speed2 * speed2;
      const double P_eb = turbidity
                              ? C_eps * std::pow(n, 1.25) * speed4 / h
                              : C_eps * g_bed_125 * n * n * std::sqrt(n) * speed4 / std::pow(h, seventeen_twelfths);
      const double eps = c.ED(i);
      if (rng) {
        const double eta = std::sqrt(G) / omega;
        const double C1 = CE1 - eta * (1 - eta / rng_eta0) / (1 + rng_beta * eta * eta * eta);
        su = (C1 * vist * G - CE2 * eps) * h * omega + P_eb;
      } else {
        su = (CE1 * h * vist * G - CE2 * h * eps) * omega + P_eb;
      }
      sp = -h * (2 * CE2 - 1) * omega;
    }
    SU(i) = su * c.VOL(i);
    SP(i) = sp * c.VOL(i);
  }
  if (run.IPRT > 8) {
    prt_array(SU.all().first(static_cast<std::size_t>(n_cells)), " SU in src_ke");
    prt_array(SP.all().first(static_cast<std::size_t>(n_cells)), " SP in src_ke");
  }
  if (run.IPRT > 2) zan::say("END of src_ke", zan::To::summary);
}

}  // namespace sol
