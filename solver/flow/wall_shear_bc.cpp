// wall_shear_bc: the wall function. With the tangential speed |u_t| of the cell relative to
// the wall and the wall distance d, the wall shear is tau/rho = C_f |u_t| u_t. Laminar:
// C_f = nu / (|u_t| d). Turbulent, Re = |u_t| d / nu >= 22: the log law |u_t| / u* =
// ln(E Re sqrt(C_f)) / kappa with u* = sqrt(C_f) |u_t| and E = exp(kappa B), solved by six
// fixed-point updates C_f <- (kappa / ln(sqrt(C_f) Re E))^2; B = 5.2 on a smooth wall, less the
// roughness shift of k+ = sqrt(C_f) Re k_s / d on a rough one.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/eddy_viscosity.hpp"

namespace sol {

namespace {

constexpr double smooth_B = 5.2;
constexpr int log_law_updates = 6;

double single(float v) { return static_cast<double>(v); }

// Log-law constant B of a wall of roughness height ks at the roughness Reynolds number of
// the friction coefficient Cf: smooth below k+ 2.251, fully rough from 90, a sine blend between.
double log_law_constant(double Cf, double Re, double ks, double d) {
  if (ks < 1e-20) return smooth_B;
  const double kplus = std::sqrt(Cf) * Re * ks / d;
  if (kplus < single(2.251f)) return smooth_B;
  const double rough = std::log(kplus) / run.VKC - 3.3;
  if (kplus >= 90) return smooth_B - rough;
  return smooth_B - rough * std::sin(single(0.4258f) * (std::log(kplus) - single(0.811f)));
}

}  // namespace

void wall_shear_bc(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, OneBased<const double> U,
                   OneBased<const double> V) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of WSHEAR", zan::To::summary);
  }
  const double nu = run.ANU, kappa = run.VKC;
  // The stored coefficient starts the updates once the run has one: after the third outer
  // iteration, after the first step, or in a continued run. A quasi-unsteady run starts every
  // event afresh at ITIME 0 and 1, so its continued run does too and goes on as the run that
  // was not stopped.
  const bool stored_start = run.ITER > 3 || run.ITIME > 1 || (run.IREST != 0 && !quasi_unsteady());
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live() || row.type() != WALL) continue;
    const int P = row.cell(), f = row.IFACE;
    if (cell_type(P) <= 0) continue;
    const double nx = m.UNX(f), ny = m.UNY(f);
    const double wx = U(P) - bt.RBND(run.NVU, b), wy = V(P) - bt.RBND(run.NVV, b);
    const double wn = nx * wx + ny * wy;
    const double ut = std::max(std::hypot(wx - nx * wn, wy - ny * wn), 1e-20);
    bt.GBND(2, b) = ut;
    const double d = bt.GBND(1, b);
    const double laminar = nu / (ut * d), Re = ut * d / (nu + 1e-20);
    double Cf = laminar;
    if (run.MOD_TURB > 0 && Re >= 22) {
      Cf = stored_start && bt.GBND(3, b) < 1 ? bt.GBND(3, b) : 0.0395 / std::pow(std::max(1.0, Re), 0.25);
      const double E = std::exp(kappa * log_law_constant(Cf, Re, bt.GBND(4, b), d));
      for (int k = 1; k <= log_law_updates; ++k) {
        const double arg = std::sqrt(Cf) * Re * E;
        if (arg < 1.1) {
          Cf = laminar;
          break;
        }
        Cf = std::pow(kappa / std::log(arg), 2);
      }
    }
    bt.GBND(3, b) = Cf;
  }
  if (run.IPRT > 2) zan::say("END of WSHEAR", zan::To::summary);
}

}  // namespace sol
