// src_df2: the part of the viscous stresses of the depth-averaged momentum equations that
// the diffusion links do not carry, d/dx_j (G du_j/dx_i), taken explicitly with Green-Gauss
// gradients of the face velocities and of the face diffusivity G [m3/s] over each cell:
// SUX += A (G_x (U_x - D) + G_y V_x), SUY += A (G_x U_y + G_y (V_y - D)), D = U_x + V_y.
#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/momentum.hpp"

namespace sol {

namespace {

struct Gradients {
  double ux = 0, uy = 0, vx = 0, vy = 0, gx = 0, gy = 0;
  // One face of the cell: w = LOUT AREA / A.
  void add(double nx, double ny, double w, double u, double v, double g) {
    ux += nx * u * w;
    uy += ny * u * w;
    vx += nx * v * w;
    vy += ny * v * w;
    gx += nx * g * w;
    gy += ny * g * w;
  }
};

Gradients cell_gradients(const MeshView& m, int i, OneBased<const double> DIFF, OneBased<const double> UF,
                         OneBased<const double> VF) {
  Gradients d;
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
    const int f = m.LCLFC2(s);
    d.add(m.UNX(f), m.UNY(f), m.LOUT(s) * m.AREA(f) / m.VOL(i), UF(f), VF(f), DIFF(f));
  }
  return d;
}

void add_stresses(const MeshView& m, int i, const Gradients& d, OneBased<double> SUX, OneBased<double> SUY) {
  const double D = d.ux + d.vy, A = m.VOL(i);
  SUX(i) += A * (d.gx * (d.ux - D) + d.gy * d.vx);
  SUY(i) += A * (d.gx * d.uy + d.gy * (d.vy - D));
}

// The gradients kept per cell, the acting internal-gate sides added, then the stresses.
void with_gate_sides(const MeshView& m, const BoundaryTable& bt, OneBased<const double> DIFF, OneBased<const double> UF,
                     OneBased<const double> VF, OneBased<const double> WD, OneBased<const double> VIS,
                     const StressGradients& w, OneBased<double> SUX, OneBased<double> SUY) {
  const auto store = [&](int i, const Gradients& d) {
    w.UX(i) = d.ux;
    w.UY(i) = d.uy;
    w.VX(i) = d.vx;
    w.VY(i) = d.vy;
    w.GX(i) = d.gx;
    w.GY(i) = d.gy;
  };
  for (int i = 1; i <= m.NCELL; ++i) store(i, cell_gradients(m, i, DIFF, UF, VF));
  for_each_acting_gate(bt, "Stopped in src_df2.f90 ITYPE", [&](int b, int E) {
    const BoundaryRow row = bt.row(b);
    const int f = row.IFACE;
    Gradients d{w.UX(E), w.UY(E), w.VX(E), w.VY(E), w.GX(E), w.GY(E)};
    d.add(m.UNX(f), m.UNY(f), m.LOUT(row.ILINK) * m.AREA(f) / m.VOL(E), bt.RBND(run.NVU, b), bt.RBND(run.NVV, b),
          WD(E) * VIS(E));
    store(E, d);
  });
  for (int i = 1; i <= m.NCELL; ++i)
    add_stresses(m, i, {w.UX(i), w.UY(i), w.VX(i), w.VY(i), w.GX(i), w.GY(i)}, SUX, SUY);
}

}  // namespace

void src_df2(const MeshView& m, const BoundaryTable& bt, OneBased<const double> DIFF, OneBased<const double> UF,
             OneBased<const double> VF, OneBased<const double> WD, OneBased<const double> VIS,
             const StressGradients& work, OneBased<double> SUX, OneBased<double> SUY,
             OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of SRC_DF2", zan::To::summary);
  }
  const bool all_rows = wet_only.empty();
  if (run.NBDF_ZTB < 1) {
    for (int i = 1; i <= m.NCELL; ++i)
      if (all_rows || wet_only(i) >= 1) add_stresses(m, i, cell_gradients(m, i, DIFF, UF, VF), SUX, SUY);
  } else {
    with_gate_sides(m, bt, DIFF, UF, VF, WD, VIS, work, SUX, SUY);
  }
  if (run.IPRT > 2) {
    const std::size_t n = static_cast<std::size_t>(m.NCELL);
    prt_array(SUX.all().first(n), " SUX in SRC_DF2");
    prt_array(SUY.all().first(n), " SUY in SRC_DF2");
    zan::say("END of SRC_DF2", zan::To::summary);
  }
}

}  // namespace sol
