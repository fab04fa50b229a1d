// src_uv: the forces on the depth-averaged flow of each cell (area A, velocity u, depth h).
// Water-surface slope: -g h sum(LOUT AREA n eta_f), a ridge face (bed above both levels)
// taking the cell's own level, so that it acts as a wall. Bed friction: F = |u| A g
// (n^2 s + f_c) / h^(1/3), s = sqrt(1 + |grad z_b|^2) and f_c the ceiling friction factor of
// a pressurised cell's zone (n_c^2, sloping ceilings times their own slope factor), implicit
// through SP; the drag coefficient D of the obstructions over the cell adds to
// g (n^2 s + f_c) / h^(1/3), a drag D |u| u A. Wind: c |W - u| (W - u) A with
// c = CD rho_air / rho_water. Wave forces as the wave model integrated them over the cell, and
// the jumps of its wave level as the water surface's: -g h sum(LOUT AREA n zeta_f).
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/case_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/flow/momentum.hpp"
#include "solver/flow/wave_level.hpp"
#include "solver/mesh/gradients.hpp"

namespace sol {

namespace {

const double third = static_cast<double>(1.0f / 3.0f);  // the exponent of the friction depth

template <class Taken>
void surface_slope_force(const MeshView& m, const MomentumCells& c, OneBased<const double> FACE_WSE,
                         const MomentumRows& rows, Taken taken) {
  const bool turbidity = run.MOD_TURBIDITY != 0;
  if (turbidity && run.N_PRESS != 0) error_stop("Stopped on src_uv.f90 PRESS", run.N_PRESS);
  const double RG = sed.sed_reduced_gravity;
  const auto eta = [&](int i, int f) { return c.dryf(f) == dryf_bed_above ? c.WSE(i) : FACE_WSE(f); };
  green_gauss_sums_of(m, taken, eta, [&](int i, double sx, double sy) {
    const double g = turbidity ? RG * c.conc_tot(i) : run.GRAV;
    rows.SUX(i) -= sx * g * c.WD(i);
    rows.SUY(i) -= sy * g * c.WD(i);
  });
}

// The friction of a turbidity current, n s |u| u A with n its drag coefficient.
void current_friction(const MeshView& m, const MomentumCells& c, const MomentumRows& rows) {
  for (int i = 1; i <= m.NCELL; ++i) {
    const double s = std::sqrt(1 + c.SLP_BEDX(i) * c.SLP_BEDX(i) + c.SLP_BEDY(i) * c.SLP_BEDY(i));
    const double F = std::sqrt(c.U(i) * c.U(i) + c.V(i) * c.V(i)) * m.VOL(i) * c.N_MANN(i) * s;
    rows.SUX(i) -= c.U(i) * F;
    rows.SUY(i) -= c.V(i) * F;
    rows.SP(i) = -F;
  }
}

// The pressure of the current's concentration gradient and its drag RUSER(19); with
// MOD_TURBIDITY 2 the sources as they stand go to S_U, S_V for the Richardson number.
void current_sources(const MeshView& m, const MomentumCells& c, const MomentumRows& rows) {
  const double k = run.RUSER[19] > 1e-20 ? run.RUSER[19] : 0.0;
  const double RG = sed.sed_reduced_gravity;
  for (int i = 1; i <= m.NCELL; ++i) {
    const double A = m.VOL(i);
    const double X = 0.5 * RG * c.WD(i) * c.WD(i) * A;
    rows.SUX(i) -= c.CX(i) * X + c.U(i) * A * k;
    rows.SUY(i) -= c.CY(i) * X + c.V(i) * A * k;
    rows.SP(i) -= A * k;
  }
  if (run.MOD_TURBIDITY == 2)
    for (int i = 1; i <= m.NCELL; ++i) {
      c.S_U(i) = rows.SUX(i);
      c.S_V(i) = rows.SUY(i);
    }
}

// F of every cell, with n_c2(i) the ceiling friction factor of cell i.
template <class Taken, class Ceiling>
void bed_friction(const MeshView& m, const MomentumCells& c, const MomentumRows& rows, Taken taken, Ceiling n_c2) {
  const bool obstructed = run.N_OBSTR >= 1;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (!taken(i)) continue;
    // water at rest (every dry cell) has no friction: its factor, the costly part, is not needed
    const double speed = std::sqrt(c.U(i) * c.U(i) + c.V(i) * c.V(i));
    double F = speed * m.VOL(i);
    if (speed != 0.0) {
      const double n = c.N_MANN(i);
      const double s = std::sqrt(1 + c.SLP_BEDX(i) * c.SLP_BEDX(i) + c.SLP_BEDY(i) * c.SLP_BEDY(i));
      const double D = obstructed ? c.DRAG(i) : 0.0;
      const double C = run.GRAV * (n * n * s + n_c2(i)) / std::pow(std::max(c.WD(i), 1e-10), third) + D;
      F *= C;
    }
    rows.SUX(i) -= c.U(i) * F;
    rows.SUY(i) -= c.V(i) * F;
    rows.SP(i) = -F;
  }
}

// The ceiling roughness acts on a cell while it is pressurised, by its zone's friction factor.
template <class Taken>
void bed_friction(const MeshView& m, const MomentumCells& c, const MomentumRows& rows, Taken taken) {
  if (run.N_PRESS == 0) {
    bed_friction(m, c, rows, taken, [](int) { return 0.0; });
    return;
  }
  bed_friction(m, c, rows, taken, [&](int i) {
    if (c.cell_press(i) <= 0) return 0.0;
    return structures.press_data[entry_of(c.cell_press(i))].ceiling_friction;
  });
}

void wind_stress(const MeshView& m, const MomentumCells& c, const MomentumRows& rows) {
  const WindRecord& w = case_data.wind;
  const double Wx = w.WSpeed * std::cos(w.Angle), Wy = w.WSpeed * std::sin(w.Angle);
  const double drag = w.CD * run.rho_air / run.rho_water;
  for (int i = 1; i <= m.NCELL; ++i) {
    const double rx = Wx - c.U(i), ry = Wy - c.V(i);
    const double r = std::sqrt(rx * rx + ry * ry) * drag * m.VOL(i);
    rows.SUX(i) += rx * r;
    rows.SUY(i) += ry * r;
    rows.SP(i) -= r;
  }
}

}  // namespace

void src_uv(const MeshView& m, const MomentumCells& cells, OneBased<const double> FACE_WSE, const MomentumRows& rows,
            OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of SRC_UV", zan::To::summary);
  }
  const bool turbidity = run.MOD_TURBIDITY != 0;
  // given the cell types, the rows of the cells that are not wet are left as they are
  const bool all_rows = wet_only.empty();
  const auto taken = [&](int i) { return all_rows || wet_only(i) >= 1; };
  if (run.NBDF_ZTB < 1) surface_slope_force(m, cells, FACE_WSE, rows, taken);
  if (turbidity && run.N_PRESS != 0) error_stop("Not Ready in src_uv.f90 PRESS", run.N_PRESS);
  if (turbidity)
    current_friction(m, cells, rows);
  else
    bed_friction(m, cells, rows, taken);
  if (run.WIND_SHEAR > 0) wind_stress(m, cells, rows);
  if (run.CORIOLIS > 0) error_stop("Stopped in src_uv.f90 Coriolis Term is not ready", run.CORIOLIS);
  if (run.A_PRESSURE > 0)
    error_stop("Stopped in src_uv.f90 Atmospheric Pressure Gradient Term is not ready", run.A_PRESSURE);
  if (run.RADIATION > 0) {
    for (int i = 1; i <= m.NCELL; ++i) {
      rows.SUX(i) += cells.WAVE_FORCE_X(i);
      rows.SUY(i) += cells.WAVE_FORCE_Y(i);
    }
    if (!cells.WAVE_LEVEL.empty())  // the normal stresses' share, as the surface slope force
      wave_level_sums(m, cells.WAVE_LEVEL, taken, [&](int i, double sx, double sy) {
        rows.SUX(i) -= sx * run.GRAV * cells.WD(i);
        rows.SUY(i) -= sy * run.GRAV * cells.WD(i);
      });
  }
  // The water of the mass-source zones takes its momentum out in rhs_uv, with every other
  // source of S_MASS; it is not taken out a second time here.
  if (run.MOD_TURBIDITY > 0) current_sources(m, cells, rows);
  if (run.IPRT > 2) {
    const std::size_t n = static_cast<std::size_t>(m.NCELL);
    prt_array(rows.SUX.all().first(n), " SUX in SRC_UV");
    prt_array(rows.SUY.all().first(n), " SUY in SRC_UV");
    prt_array(rows.SP.all().first(n), "  SP in SRC_UV");
    zan::say("END of SRC_UV", zan::To::summary);
  }
}

}  // namespace sol
