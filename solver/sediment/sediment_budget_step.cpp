// The sediment budget's terms of a sub-step, worked out from the transport solve's result.
#include "solver/sediment/sediment_budget_step.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/structure_sediment.hpp"

namespace sol {

namespace {

constexpr double credited = std::numeric_limits<double>::infinity();  // a held cell already counted

// The load the transport passed on: what the solve left, before its bound changed it (the
// bound's change is the bed's, which books it).
struct SolvedLoad {
  Table2<const double> load;   // (NCELL, sed_nfract) after the bound
  Table2<const double> bound;  // the bound's change; empty: none
  double operator()(int c, int k) const { return load(c, k) - (bound.empty() ? 0.0 : bound(c, k)); }
};

// The solids of class k an inner face f passes per second, first cell to second: qs_face
// times the load of the upwind cell.
double face_flux(const MeshView& m, Table2<const double> F, const SolvedLoad& load, int f, int k) {
  const double q = F(f, k);
  return q * load(q > 0.0 ? m.cell1(f) : m.cell2(f), k);
}

// Every inner face's flux into face_passed and the net outflow of its two cells into `net`.
void inner_faces(const MeshView& m, Table2<const double> F, const SolvedLoad& load, int k, double dt,
                 OneBased<double> net) {
  const Table2<double> passed(sed_budget.face_passed.data(), sed.nface, sed.sed_nfract);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int c1 = m.cell1(f), c2 = m.cell2(f);
    if (c1 == c2) continue;
    const double q = face_flux(m, F, load, f, k);
    passed(f, k) += q * dt;
    net(c1) += q;
    net(c2) -= q;
  }
}

// A boundary row's volume out of the domain into face_passed, its patch and `net`.
void row_out(const BoundaryRow& row, int k, double q, double dt, OneBased<double> net) {
  const Table2<double> passed(sed_budget.face_passed.data(), sed.nface, sed.sed_nfract);
  passed(row.IFACE, k) += q * dt;
  net(row.ICELL) += q;
  budget_boundary(row.BD_ID, k, q * dt);
}

// The supply [m3] of class k over a sub-step of dt [s] that boundary row b's held cell took from
// its capacity inlet joins that inlet's rate and volume, so that the inlet's file reports what
// the budget books.
void inlet_state_supply(int b, int k, double supply, double dt) {
  for (const QsBdf& pair : sed.qs_bdf) {
    if (pair.ID_BDF != b) continue;
    if (pair.ID_qs_nbd < 1 || pair.ID_qs_nbd > static_cast<int>(sed.qs_bc_state.size())) return;
    QsBcState& state = sed.qs_bc_state[entry_of(pair.ID_qs_nbd)];
    if (k > static_cast<int>(state.rate.size())) return;
    if (dt > 0.0) state.rate[entry_of(k)] += supply / dt;
    state.volume[entry_of(k)] += supply;
    return;
  }
}

// The budget's arrays for the module's extents (a sub-step may come without its step's call).
void size_budget() {
  sediment_budget_size(sed.sed_nfract, std::max(run.Nbound, 0), sed.nface, sed.ncell);
}

}  // namespace

void budget_transport(const MeshView& m, const BoundaryTable& bt, OneBased<const int> wet, double dt) {
  size_budget();
  const int nk = sed.sed_nfract;
  const SolvedLoad load{cell_class(std::as_const(sed.sed_load)), cell_class(std::as_const(sed.bound_exchange))};
  const Table2<const double> load_old = cell_class(std::as_const(sed.sed_load_old));
  const Table2<const double> F(sed.qs_face.data(), sed.nface, nk);
  const Table2<const double> values(sed.bdf_sed.data(), nk, sed.nbdf);
  const OneBased<double> net(std::span<double>(sed_budget.cell_work));
  for (int k = 1; k <= nk; ++k) {
    for (int c = 1; c <= m.NCELL; ++c) net(c) = 0.0;
    inner_faces(m, F, load, k, dt, net);
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      const int P = row.ICELL;
      if (P <= 0 || wet(P) < 1 || structure_sediment_row(b)) continue;  // a structure books its own
      const double g = m.LOUT(row.ILINK) * F(row.IFACE, k);  // positive out of the cell
      switch (row.type()) {
        case FIX_H:
        case INLET_Q:
        case INLET_SC:
        case INLET_V:
        case EXIT_H:
          if (g > 0.0)
            row_out(row, k, g * load(P, k), dt, net);
          else if (values(k, b) >= 0.0)
            row_out(row, k, -values(k, b), dt, net);
          break;
        case EXIT_EX:
        case SYMM:
        case WALL:
          row_out(row, k, g * load(P, k), dt, net);
          break;
        default:
          break;
      }
    }
    // the cells a capacity inlet holds: what they hold came from the inlet
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      const int P = row.ICELL;
      if (P <= 0 || wet(P) < 1 || !(values(k, b) < 0.0) || net(P) == credited) continue;
      const int t = row.type();
      if (t != FIX_H && t != INLET_Q && t != INLET_SC && t != INLET_V && t != EXIT_H) continue;
      if (m.LOUT(row.ILINK) * F(row.IFACE, k) > 0.0) continue;
      const double supply = m.VOL(P) * (load(P, k) - load_old(P, k)) + dt * net(P);
      budget_inlet_supply(row.BD_ID, k, supply);
      inlet_state_supply(b, k, supply, dt);
      net(P) = credited;
    }
  }
}

void budget_equilibrium(const MeshView& m, const BoundaryTable& bt, OneBased<const int> wet, double dt) {
  size_budget();
  const int nk = sed.sed_nfract;
  const SolvedLoad load{cell_class(std::as_const(sed.sed_load)), {}};
  const Table2<const double> F(sed.qs_face.data(), sed.nface, nk);
  const OneBased<double> net(std::span<double>(sed_budget.cell_work));
  for (int k = 1; k <= nk; ++k) {
    inner_faces(m, F, load, k, dt, net);
    for (int b = 1; b <= bt.NBDF; ++b) {
      const BoundaryRow row = bt.row(b);
      const int P = row.ICELL;
      if (P <= 0 || wet(P) < 1 || structure_sediment_row(b)) continue;
      const double g = m.LOUT(row.ILINK) * F(row.IFACE, k);
      if (g >= 0.0) row_out(row, k, g * load(P, k), dt, net);  // inflow at an outer face is clear water
    }
  }
}

void budget_bed_applied(std::span<const double> applied) {
  for (std::size_t k = 0; k < applied.size(); ++k) budget_bed(static_cast<int>(k) + 1, -applied[k]);
}

}  // namespace sol
