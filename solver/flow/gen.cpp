// gen: the velocity gradients of every cell by the Green-Gauss rule, du/dx = (1/VOL) sum over
// the cell's faces of LOUT AREA UNX u_f (likewise the others), and from them the production
// of turbulence by the horizontal shear, G = 2 (u_x^2 + v_y^2) + (u_y + v_x)^2. An acting
// internal gate (a gate row with a boundary id) is one more face of the cell on its side,
// carrying the velocity the gate gives there.
#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/k_epsilon.hpp"

namespace sol {

namespace {

struct Gradient {
  double ux = 0, uy = 0, vx = 0, vy = 0;
  // A face with outward normal (nx, ny) times length over the cell area, and velocity (u, v).
  void add(double nx, double ny, double u, double v) {
    ux += nx * u;
    uy += ny * u;
    vx += nx * v;
    vy += ny * v;
  }
  double production() const { return 2 * (ux * ux + vy * vy) + (uy + vx) * (uy + vx); }
};

Gradient cell_gradient(const MeshView& m, int c, OneBased<const double> UF, OneBased<const double> VF) {
  Gradient d;
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s) {
    const int f = m.LCLFC2(s);
    const double w = m.LOUT(s) * m.AREA(f) / m.VOL(c);
    d.add(w * m.UNX(f), w * m.UNY(f), UF(f), VF(f));
  }
  return d;
}

void store(const VelocityGradients& grad, int c, const Gradient& d) {
  grad.UX(c) = d.ux;
  grad.UY(c) = d.uy;
  grad.VX(c) = d.vx;
  grad.VY(c) = d.vy;
}

Gradient stored(const VelocityGradients& grad, int c) { return {grad.UX(c), grad.UY(c), grad.VX(c), grad.VY(c)}; }

// The acting gate sides added to the gradients of the cells they border.
void add_gate_sides(const MeshView& m, const BoundaryTable& bt, const VelocityGradients& grad) {
  for (int b = bt.NBDF_MESH + 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (row.BD_ID == 0) continue;
    if (row.ICELL > 0) error_stop("Stopped in GEN in solve_k.f90 WRONG ICELL", row.ICELL);
    if (row.type() != INLET_SC && row.type() != INLET_V) error_stop("Stopped in GEN solve_k.f90 ITYPE", row.type());
    const int c = -row.ICELL, f = row.IFACE;
    Gradient d = stored(grad, c);
    const double w = m.LOUT(row.ILINK) * m.AREA(f) / m.VOL(c);
    d.add(w * m.UNX(f), w * m.UNY(f), bt.RBND(run.NVU, b), bt.RBND(run.NVV, b));
    store(grad, c, d);
  }
}

}  // namespace

void gen(int mode, const MeshView& m, const BoundaryTable& bt, OneBased<const double> UF, OneBased<const double> VF,
         OneBased<double> G, const VelocityGradients& grad) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of GEN", zan::To::summary);
  }
  if (mode != 1 && mode != 2) error_stop("Stopped in solve_k.f90 IGO", mode);
  const bool gates = run.NBDF_ZTB > 0;
  if (mode == 1 && !gates) {
    for (int c = 1; c <= m.NCELL; ++c) G(c) = cell_gradient(m, c, UF, VF).production();
  } else {
    for (int c = 1; c <= m.NCELL; ++c) store(grad, c, cell_gradient(m, c, UF, VF));
    if (gates) add_gate_sides(m, bt, grad);
    if (mode == 1)
      for (int c = 1; c <= m.NCELL; ++c) G(c) = stored(grad, c).production();
  }
  if (run.IPRT > 8 && mode == 1) prt_array(G.all().first(static_cast<std::size_t>(m.NCELL)), " GEN Term in gen.f90");
  if (run.IPRT > 2) zan::say("END of GEN", zan::To::summary);
}

}  // namespace sol
