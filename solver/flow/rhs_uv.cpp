// rhs_uv: the residual of the momentum equations at the current iterate, as the right-hand
// side of the correction equations. The storage term d(h u A)/dt is taken on the water of
// the cell, m = h A (plus the slot volume of a pressurised cell): first order
// m1 (u - u_o) / dt; second order ((N - O) u - N u_o + O u_oo) / dt with N = tcoef2 m1 and
// O = tcoef3 m2. Water added by a mass source enters at rest: -q A u for q > 0.
#include <algorithm>

#include "common/console.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/flow/momentum.hpp"

namespace sol {

namespace {

// The links of cell i to its neighbours: their sum is the diagonal, their differences join
// the residual.
inline void links_to_neighbours(const MeshView& m, const VelocityLevels& vel, const MomentumRows& rows, int i) {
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

// The water of cell i one and two time levels back [m3].
struct OldWater {
  double m1 = 0, m2 = 0;
};

// The links and then the time term of every cell, in one pass: each reads and writes only
// the cell's own row.
template <class Water>
void links_and_time_term(const MeshView& m, const VelocityLevels& vel, Water water, const MomentumRows& rows,
                         OneBased<const int> wet_only) {
  const double rdt = run.RDT;
  const bool all_rows = wet_only.empty();
  if (run.TIME_ORDER_NOW == 2) {
    for (int i = 1; i <= m.NCELL; ++i) {
      if (!all_rows && wet_only(i) < 1) continue;
      links_to_neighbours(m, vel, rows, i);
      const OldWater w = water(i);
      const double N = run.tcoef2 * w.m1, O = run.tcoef3 * w.m2;
      rows.SP(i) -= (N - O) * rdt;
      rows.SUX(i) -= ((N - O) * vel.U(i) - N * vel.UO(i) + O * vel.UOO(i)) * rdt;
      rows.SUY(i) -= ((N - O) * vel.V(i) - N * vel.VO(i) + O * vel.VOO(i)) * rdt;
    }
  } else {
    for (int i = 1; i <= m.NCELL; ++i) {
      if (!all_rows && wet_only(i) < 1) continue;
      links_to_neighbours(m, vel, rows, i);
      const double m1 = water(i).m1;
      rows.SP(i) -= m1 * rdt;
      rows.SUX(i) -= m1 * (vel.U(i) - vel.UO(i)) * rdt;
      rows.SUY(i) -= m1 * (vel.V(i) - vel.VO(i)) * rdt;
    }
  }
}

}  // namespace

void rhs_uv(const MeshView& m, const VelocityLevels& vel, const WaterStorage& storage, OneBased<const double> S_MASS,
            const PressureZones& zones, const MomentumRows& rows, OneBased<const int> wet_only) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of RHS_UV", zan::To::summary);
  }
  if (run.ITRANS != 1) {
    for (int i = 1; i <= m.NCELL; ++i) links_to_neighbours(m, vel, rows, i);
  } else {
    const auto water = [&](int i) {
      // a dry cell keeps what water it holds, which may be below its bed: no mass to move
      return OldWater{std::max(storage.WDO(i), 0.0) * storage.VOLO(i), std::max(storage.WDOO(i), 0.0) * storage.VOLOO(i)};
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
      links_and_time_term(m, vel, with_slot, rows, wet_only);
    else
      links_and_time_term(m, vel, water, rows, wet_only);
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

void src_fill(const MeshView& m, const VelocityLevels& vel, const WaterStorage& w, OneBased<const double> S_MASS,
              OneBased<const double> CONV, OneBased<const int> cell_type, const MomentumRows& rows) {
  if (run.ITRANS != 1) return;
  const bool sources =
      !S_MASS.empty() && (run.MOD_TURBIDITY > 0 || run.NMASS > 0 || run.MOD_RAIN > 0 || run.MOD_INFIL > 0);
  const bool second_order = run.TIME_ORDER_NOW == 2;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (cell_type(i) < 1) continue;
    const double now = w.WD(i) * w.VOL(i), old = w.WDO(i) * w.VOLO(i);
    const double stored = second_order ? run.tcoef1 * now - run.tcoef2 * old + run.tcoef3 * w.WDOO(i) * w.VOLOO(i)
                                       : now - old;
    double inflow = 0, u_in = 0, v_in = 0, net_out = 0;
    for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
      const double q = m.LOUT(s) * CONV(m.LCLFC2(s));  // out of the cell positive
      net_out += q;
      if (q >= 0) continue;
      const int nb = m.LCLFC3(s);
      inflow -= q;
      u_in -= q * vel.U(nb);
      v_in -= q * vel.V(nb);
    }
    const double R = stored * run.RDT + net_out - (sources ? S_MASS(i) * m.VOL(i) : 0.0);  // [m3/s]
    if (R <= 0) continue;
    const double u = inflow > 0 ? u_in / inflow : vel.U(i), v = inflow > 0 ? v_in / inflow : vel.V(i);
    rows.SP(i) -= R;
    rows.SUX(i) += R * (u - vel.U(i));
    rows.SUY(i) += R * (v - vel.V(i));
  }
}

}  // namespace sol
