// rhs_uv: the residual of the momentum equations at the current iterate, as the right-hand
// side of the correction equations. The storage term d(h u A)/dt is taken on the water of
// the cell, m = h A (plus the slot volume of a pressurised cell): first order
// m1 (u - u_o) / dt; second order ((N - O) u - N u_o + O u_oo) / dt with N = tcoef2 m1 and
// O = tcoef3 m2. Water added by a mass source enters at rest: -q A u for q > 0.
#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/momentum.hpp"

namespace sol {

namespace {

void links_to_neighbours(const MeshView& m, const VelocityLevels& vel, const MomentumRows& rows) {
  for (int i = 1; i <= m.NCELL; ++i) {
    double sum = 0, su = 0, sv = 0;
    for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
      const double a = rows.ACOEF(s);
      const int nb = m.LCLFC3(s);
      sum += a;
      su += a * (vel.U(nb) - vel.U(i));
      sv += a * (vel.V(nb) - vel.V(i));
    }
    rows.DIAG(i) = sum;
    rows.SUX(i) += su;
    rows.SUY(i) += sv;
  }
}

// The water of cell i one and two time levels back [m3].
struct OldWater {
  double m1 = 0, m2 = 0;
};

template <class Water>
void time_term(const MeshView& m, const VelocityLevels& vel, Water water, const MomentumRows& rows) {
  const double rdt = run.RDT;
  if (run.TIME_ORDER_NOW == 2) {
    for (int i = 1; i <= m.NCELL; ++i) {
      const OldWater w = water(i);
      const double N = run.tcoef2 * w.m1, O = run.tcoef3 * w.m2;
      rows.SP(i) -= (N - O) * rdt;
      rows.SUX(i) -= ((N - O) * vel.U(i) - N * vel.UO(i) + O * vel.UOO(i)) * rdt;
      rows.SUY(i) -= ((N - O) * vel.V(i) - N * vel.VO(i) + O * vel.VOO(i)) * rdt;
    }
  } else {
    for (int i = 1; i <= m.NCELL; ++i) {
      const double m1 = water(i).m1;
      rows.SP(i) -= m1 * rdt;
      rows.SUX(i) -= m1 * (vel.U(i) - vel.UO(i)) * rdt;
      rows.SUY(i) -= m1 * (vel.V(i) - vel.VO(i)) * rdt;
    }
  }
}

}  // namespace

void rhs_uv(const MeshView& m, const VelocityLevels& vel, const WaterStorage& storage, OneBased<const double> S_MASS,
            const PressureZones& zones, const MomentumRows& rows) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of RHS_UV", zan::To::summary);
  }
  links_to_neighbours(m, vel, rows);
  if (run.ITRANS == 1) {
    const auto water = [&](int i) {
      return OldWater{storage.WDO(i) * storage.VOLO(i), storage.WDOO(i) * storage.VOLOO(i)};
    };
    // a pressurised cell adds the water of its slot, for which the previous level WSEO is kept
    const auto with_slot = [&](int i) {
      OldWater w = water(i);
      if (zones.cell_press(i) > 0) {
        const double slot = zones.cell_press_area(i) * run.RATIO_SLOT * (zones.WSEO(i) - zones.cell_ceiling(i));
        w.m1 += slot;
        w.m2 += slot;
      }
      return w;
    };
    if (run.N_PRESS != 0 && run.USER[21] > 0)
      time_term(m, vel, with_slot, rows);
    else
      time_term(m, vel, water, rows);
  }
  // The mass sources' water, the zones' included, enters at rest here and only here; water
  // that a sink takes leaves with the cell's velocity and so changes no velocity.
  if (!S_MASS.empty())
    for (int i = 1; i <= m.NCELL; ++i) {
      const double q = S_MASS(i) * m.VOL(i);
      if (q <= 0) continue;
      rows.SP(i) -= q;
      rows.SUX(i) -= q * vel.U(i);
      rows.SUY(i) -= q * vel.V(i);
    }
  if (run.IPRT > 2) {
    const std::size_t n = static_cast<std::size_t>(m.NCELL);
    prt_array(rows.DIAG.all().first(n), " AP in RHS_UV");
    prt_array(rows.SP.all().first(n), " SP in RHS_UV");
    prt_array(rows.SUX.all().first(n), " SUX in RHS_UV");
    prt_array(rows.SUY.all().first(n), " SUY in RHS_UV");
    zan::say("END of RHS_UV", zan::To::summary);
  }
}

}  // namespace sol
