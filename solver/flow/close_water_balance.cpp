// close_water_balance: the water of every cell at the end of an unsteady flow step, from the
// step's own continuity with its final face fluxes: W = W_o + dt (S VOL - sum LOUT CONV), or at
// second order W = (tcoef2 W_o - tcoef3 W_oo + dt (S VOL - sum LOUT CONV)) / tcoef1 [m3], with
// W = WD VOL. The outer iterations stop at NITER or EPS, the linear solves at a residual ratio
// and the level takes a relaxed correction, so the levels they leave do not hold exactly the
// water the fluxes brought; this closing puts it there. Interior fluxes cancel between their
// two cells, so the water in the domain changes by the boundary fluxes and the sources alone,
// the same fluxes the mass balance books, and by the shares of the internal records. A cell
// whose outflow took more than it held is left owing the difference below its bed (dry),
// which its next wetting repays.
#include <algorithm>
#include <cmath>

#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/internal_sources.hpp"
#include "solver/flow/structure_faces.hpp"
#include "solver/flow/wet_dry.hpp"
#include "solver/flow/wse_correction.hpp"

namespace sol {

namespace {

// The water a cell may give away in the step, as a rate [m3/s]: what it held at the start
// (at second order the share of the two older levels the step's continuity keeps) and what
// its sources add, the internal records' shares among them (the closing adds those too).
double water_to_give(const WaterStorage& w, OneBased<const double> S_MASS, bool sources, bool internal, int i) {
  const double old = w.WDO(i) * w.VOLO(i);
  const double held = run.TIME_ORDER_NOW == 2 ? run.tcoef2 * old - run.tcoef3 * w.WDOO(i) * w.VOLOO(i) : old;
  return held / run.DT + (sources ? S_MASS(i) * w.VOL(i) : 0.0) + (internal ? internal_gain(i) : 0.0);
}

// The water that enters cell i and leaves it through its faces [m3/s].
struct CellFlows {
  double in = 0, out = 0;
};

CellFlows cell_flows(const MeshView& m, int i, OneBased<const double> CONV) {
  CellFlows q;
  for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
    const double f = m.LOUT(s) * CONV(m.LCLFC2(s));  // outflow positive
    if (f > 0)
      q.out += f;
    else
      q.in -= f;
  }
  return q;
}

void scale_face(int f, double share, OneBased<double> CONV, OneBased<double> VELF) {
  CONV(f) *= share;
  VELF(f) *= share;
}

}  // namespace

OutflowLimit limit_outflow(const MeshView& m, const BoundaryTable& bt, const FlowFields& flow, const WaterStorage& w,
                           OneBased<const double> S_MASS, OneBased<const int> cell_type, OneBased<double> CONV,
                           OneBased<double> VELF, bool measure_levels) {
  const bool sources = mass_sources(S_MASS);
  const bool internal = run.N_INTERNAL > 0;
  const double now = (run.TIME_ORDER_NOW == 2 ? run.tcoef1 : 1.0) / run.DT;
  OutflowLimit result;
  // A fixed level draws no water below itself and fills no cell above itself: what passes an
  // open EXIT-H face (or an EXIT-AD face while the flow through it is subcritical) leaves its
  // cell at the end of the step no lower than the exit's level when it flows out, and no
  // higher when it flows in. The faces of one cell are taken together, the outflowing ones
  // against the highest of their levels and then the inflowing ones against the lowest, so
  // that the result does not depend on the order of the rows.
  const auto fixed_level = [&](int b) {
    const BoundaryRow row = bt.row(b);
    return row.live() && (row.ITYPE == EXIT_H || row.ITYPE == EXIT_AD) && level_type(m, row, flow) == EXIT_H;
  };
  for (int b = 1; b <= bt.NBDF; ++b) {
    if (!fixed_level(b)) continue;
    const int c = bt.row(b).cell();
    if (cell_type(c) == 0) continue;
    bool first = true;  // the cell's faces are taken at the first of its rows
    bt.for_each_row_of_cell(b, [&](int r) { first = first && !(r < b && fixed_level(r)); });
    if (!first) continue;
    for (const double sign : {1.0, -1.0}) {  // outflow, then inflow
      double q = 0, level = sign > 0 ? 0.0 : HUGE_VAL;
      bt.for_each_row_of_cell(b, [&](int r) {
        if (!fixed_level(r)) return;
        const BoundaryRow row = bt.row(r);
        const double face_q = sign * m.LOUT(row.ILINK) * CONV(row.IFACE);  // positive the way taken
        if (face_q <= 0) return;
        q += face_q;
        const double held = std::max(0.0, bt.RBND(run.NVH, r) - m.CELL_ELEV(c)) * w.VOL(c) * now;  // [m3/s]
        level = sign > 0 ? std::max(level, held) : std::min(level, held);
      });
      if (q == 0) continue;
      const CellFlows flows = cell_flows(m, c, CONV);
      const double end = water_to_give(w, S_MASS, sources, internal, c) + flows.in - flows.out;  // with these faces' fluxes
      const double allowed = sign > 0 ? std::max(0.0, end + q - level) : std::max(0.0, level - (end - q));
      if (q <= allowed) continue;
      bt.for_each_row_of_cell(b, [&](int r) {
        if (!fixed_level(r)) return;
        const BoundaryRow row = bt.row(r);
        if (sign * m.LOUT(row.ILINK) * CONV(row.IFACE) > 0) scale_face(row.IFACE, allowed / q, CONV, VELF);
      });
      ++result.scalings;
    }
  }
  // Scaling the outflow of one cell takes inflow from its neighbours, which may then give too
  // much themselves: sweep until no cell does. The sweeps are few in practice; where they are
  // not, the last counts no inflow at all, which no later scaling can take away. The sweep
  // that scales nothing measures the levels against the fluxes.
  constexpr int sweeps = 20;
  const bool chains = imposed_faces();
  const bool edges = run.wet_dry_faces > 0;
  // Most cells give nothing away or far less than they hold: for them the sweep is the sum of
  // their face fluxes; what they hold is looked at only when they give, or when the caller
  // asks for the level error.
  for (int sweep = 1; sweep <= sweeps + 2; ++sweep) {
    const bool last = sweep == sweeps + 1;
    bool any = false;
    result.level_error = 0;
    for (int i = 1; i <= m.NCELL; ++i) {
      if (cell_type(i) == 0) continue;
      const CellFlows q = cell_flows(m, i, CONV);
      const bool measured = measure_levels && cell_type(i) > 0;
      if (!measured && (q.out <= 0 || sweep > sweeps + 1)) continue;
      const double given = water_to_give(w, S_MASS, sources, internal, i);
      // The level error asks for another pass only where it can matter to the water: in a
      // flow with a wet/dry edge (a front or a bank, where cells wet and dry), in a cell that
      // wetted in the step (dry at its start), or in one that gives more than it held and so
      // can run dry. Elsewhere the next outer iteration settles the level as it did before
      // these passes: on a bed that stays wet no pass is repeated for it.
      if (measured && (edges || q.out > given || w.WDO(i) < run.WD_MIN))
        result.level_error =
            std::max(result.level_error, std::abs(w.WD(i) * w.VOL(i) * now - given + q.out - q.in) * run.DT / w.VOL(i));
      if (q.out <= 0 || sweep > sweeps + 1) continue;
      const double can = std::max(0.0, given + (last ? 0.0 : q.in));
      if (q.out <= can) continue;
      for (int s = m.first_slot(i); s <= m.last_slot(i); ++s)
        if (m.LOUT(s) * CONV(m.LCLFC2(s)) > 0) scale_face(m.LCLFC2(s), can / q.out, CONV, VELF);
      any = true;
      ++result.scalings;
    }
    if (!any) break;
    // a structure gives its receiving cells only what its withdrawal cells still give
    if (chains) match_structure_chains(m, bt, CONV, VELF);
  }
  return result;
}

double closing_level(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                     OneBased<const double> CONV, int i) {
  const double now = (run.TIME_ORDER_NOW == 2 ? run.tcoef1 : 1.0) / run.DT;
  const double water = water_to_give(w, S_MASS, mass_sources(S_MASS), run.N_INTERNAL > 0, i) - net_outflow(m, i, CONV);
  return m.CELL_ELEV(i) + water / (w.VOL(i) * now);
}

void close_water_balance(const MeshView& m, const WaterStorage& w, OneBased<const double> S_MASS,
                         OneBased<const double> CONV, OneBased<double> WSE, OneBased<double> WD,
                         OneBased<const int> cell_type) {
  const bool sources = mass_sources(S_MASS);
  const bool second_order = run.TIME_ORDER_NOW == 2;
  for (int i = 1; i <= m.NCELL; ++i) {
    if (cell_type(i) == 0) continue;
    const double gain = run.DT * ((sources ? S_MASS(i) * w.VOL(i) : 0.0) - net_outflow(m, i, CONV));
    const double old = w.WDO(i) * w.VOLO(i);
    const double water =
        second_order ? (run.tcoef2 * old - run.tcoef3 * w.WDOO(i) * w.VOLOO(i) + gain) / run.tcoef1 : old + gain;
    WD(i) = water / w.VOL(i);
    WSE(i) = m.CELL_ELEV(i) + WD(i);
  }
  // the internal records' water enters and leaves through no face
  if (run.N_INTERNAL > 0) internal_water(m, second_order ? run.DT / run.tcoef1 : run.DT, w.VOL, WD, WSE);
}

void close_water_balance() {
  if (run.ITRANS != 1 || run.MOD_SOLVER != 3 || run.N_PRESS != 0) return;
  const MeshView m = mesh_view();
  const RealSlices& rs = pool.rs;
  close_water_balance(m, water_storage(), real_view(rs.S_MASS), real_view(rs.CONV), real_view(rs.WSE),
                      real_view(rs.WD), int_view(pool.is.cell_type));
  prop_wse_wd(m, boundary_table(), wet_dry_fields());
}

}  // namespace sol
