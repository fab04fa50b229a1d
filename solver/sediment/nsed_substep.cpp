// One sub-step of the sediment step, in the order the bed needs it: capacity, exchange,
// limit, load, layers, rock, bed; each a pass over the cells (and classes) on the module's
// arrays and the pools' slices, without allocation.
#include "solver/sediment/nsed_substep.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/banks/bank5_retreat.hpp"
#include "solver/banks/bank_deposition.hpp"
#include "solver/banks/bank_mesh_remap.hpp"
#include "solver/banks/bank_profiles.hpp"
#include "solver/banks/bank_type_one.hpp"
#include "solver/banks/bstem_step.hpp"
#include "solver/banks/nsed_bank_erosion.hpp"
#include "solver/capacity/fall_velocity.hpp"
#include "solver/capacity/nsed_capacity.hpp"
#include "solver/capacity/nsed_capacity_mixed.hpp"
#include "solver/core/bank_data.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/sediment_data.hpp"
#include "solver/results/sediment_budget.hpp"
#include "solver/sediment/bank_time_step.hpp"
#include "solver/sediment/bed_exchange.hpp"
#include "solver/sediment/bed_layers.hpp"
#include "solver/sediment/nsed_activelayer_solver.hpp"
#include "solver/sediment/nsed_kit.hpp"
#include "solver/sediment/nsed_prepare.hpp"
#include "solver/sediment/nsed_solve_conc.hpp"
#include "solver/sediment/nsed_turbidity_solve.hpp"
#include "solver/sediment/rock_erosion.hpp"
#include "solver/sediment/sed_outputs.hpp"
#include "solver/sediment/sediment_budget_step.hpp"
#include "solver/sediment/sediment_sources.hpp"
#include "solver/sediment/structure_sediment.hpp"

namespace sol {

namespace {

constexpr double max_store_deposit = 0.01;  // [m] of solids per sub-step in a cell without layers below
constexpr double max_layer_erosion = 0.1;   // of the active layer's solids
constexpr double max_layer_deposit = 0.2;
constexpr double thin_cover = 0.05;         // [m] a cover over rock thinner than this mixes with the load
constexpr int max_bed_sweeps = 100;         // sweeps of the equilibrium load over the cells
constexpr double lowering_floor = 1e-12;    // a load lowered by less than this share is left

// The start-of-sub-step copies that the exchange and the layers compare against.
void copy_old_state() {
  sed.sed_load_old = sed.sed_load;
  sed.P_bed_old = sed.P_bed;
  sed.bed_solid_fraction_old = sed.bed_solid_fraction;
}

// The failure-based banks' cells (modes 3 and 4) take their exchange after the bank step.
bool deferred_bank_cell(int i) {
  return (run.MOD_BANK_ERO == 3 || run.MOD_BANK_ERO == 4) && !bank.CELL_BANK.empty() &&
         bank.CELL_BANK[entry_of(i)] == 1;
}

// A dry cell lays the load of class k it holds on its bed, a fixed bed too (the exchange E,
// the load 0); a fixed bed cannot pay a load below 0 (a debt the transport left), which stays
// for the water to pay when the cell wets again.
void lay_on_dry_bed(double& load, double& E, bool fixed) {
  if (fixed && load < 0.0) {
    E = 0.0;
    return;
  }
  E = -load;
  load = 0.0;
}

// The load after the exchange: a wet cell adds it (a cell of the failure-based banks later)
// and takes the concentration of its depth; a cell that has dried lays its load on its bed.
void update_load(OneBased<const int> wet, OneBased<const double> WD) {
  const Table2<double> load = cell_class(sed.sed_load), conc = cell_class(sed.sed_conc),
                       E = cell_class(sed.bed_exchange);
  for (int i = 1; i <= sed.ncell; ++i) {
    const bool deferred = deferred_bank_cell(i), fixed = sed.nlay[entry_of(i)] == -1;
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      if (wet(i) <= 0) {
        lay_on_dry_bed(load(i, k), E(i, k), fixed);
        conc(i, k) = 0.0;
      } else {
        if (!deferred) load(i, k) += E(i, k);
        conc(i, k) = load(i, k) / WD(i);
      }
    }
  }
}

// The exchange of the wet bank cells of the failure-based banks, into their load.
void bank_cell_transfer(OneBased<const int> wet, OneBased<const double> WD) {
  if (bank.CELL_BANK.empty()) return;
  const Table2<double> load = cell_class(sed.sed_load), conc = cell_class(sed.sed_conc);
  const Table2<const double> E = cell_class(std::as_const(sed.bed_exchange));
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) <= 0 || bank.CELL_BANK[entry_of(i)] != 1) continue;
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      load(i, k) += E(i, k);
      conc(i, k) = load(i, k) / WD(i);
    }
  }
}

// The bound of the transport solve changed the load of some wet cells (bound_exchange), after
// the exchange of the sub-step was worked out from the bounded load: the change joins that
// exchange instead, so that the bed gives what the bound added and takes what it removed, as
// it takes a drying cell's load, and no solid is made or lost. The load update then adds the
// whole exchange to the load the transport left. A fixed bed gives nothing: its cell keeps the
// load the transport left, and lay_load_above_bound lays what stands above the bound on it;
// so does a bank cell whose exchange the failure-based banks clear.
void book_bound(OneBased<const int> wet) {
  const Table2<double> E = cell_class(sed.bed_exchange), load = cell_class(sed.sed_load);
  const Table2<const double> bound = cell_class(std::as_const(sed.bound_exchange));
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) <= 0) continue;
    const bool fixed = sed.nlay[entry_of(i)] == -1;
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      load(i, k) -= bound(i, k);
      if (!fixed) E(i, k) += bound(i, k);
    }
  }
}

// Under the equilibrium model too, a cell that has dried lays the load it held on its bed.
void lay_dried_load(OneBased<const int> wet) {
  const Table2<double> E = cell_class(sed.bed_exchange), load = cell_class(sed.sed_load);
  const Table2<const double> load_old = cell_class(std::as_const(sed.sed_load_old));
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) > 0) continue;
    const bool fixed = sed.nlay[entry_of(i)] == -1;
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      load(i, k) = load_old(i, k);
      lay_on_dry_bed(load(i, k), E(i, k), fixed);
    }
  }
}

// Every wet cell's load of a class is at most max_volume_fraction of its depth: what the
// exchange, the banks or a fixed bed's transport left above it lies on the cell's bed (a fixed
// one too), and the concentration is that of the load (0 for a debt below 0, which no
// concentration shows).
void lay_load_above_bound(OneBased<const int> wet, OneBased<const double> WD) {
  const Table2<double> E = cell_class(sed.bed_exchange), load = cell_class(sed.sed_load),
                       conc = cell_class(sed.sed_conc);
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) <= 0) continue;
    // a film no deeper than WD_MIN, which the maps show dry, holds none
    const double h = std::max(WD(i), 0.0), most = h > run.WD_MIN ? max_volume_fraction * h : 0.0;
    for (int k = 1; k <= sed.sed_nfract; ++k) {
      if (load(i, k) > most) {
        E(i, k) -= load(i, k) - most;
        load(i, k) = most;
      }
      conc(i, k) = h > 0.0 ? std::max(load(i, k), 0.0) / h : 0.0;
    }
  }
}

// A film that the bed's rise left no deeper than WD_MIN (or dried) shows no concentration, as
// the maps show it dry; the next sub-step, or the next call, lays its load on its bed.
void clear_buried_concentration(OneBased<const int> wet, OneBased<const double> WD) {
  const Table2<double> conc = cell_class(sed.sed_conc);
  for (int i = 1; i <= sed.ncell; ++i)
    if (wet(i) <= 0 || !(WD(i) > run.WD_MIN))
      for (int k = 1; k <= sed.sed_nfract; ++k) conc(i, k) = 0.0;
}

// The equilibrium model sets every wet cell's load to what its flow carries, so an inlet's
// water enters clear: once in a run it says so on the screen and in the run summary for every
// sediment inlet, whose load it leaves unused.
void tell_inlet_loads_unused(const BoundaryTable& bt) {
  if (sed.inlet_loads_unused_told) return;
  sed.inlet_loads_unused_told = true;
  constexpr std::array<const char*, 4> kinds = {"constant rates", "the capacity of its flow", "a time series",
                                                "a rating curve"};
  for (int i = 1; i <= static_cast<int>(sed.qs_bc.size()); ++i) {
    int boundary = 0;
    for (const QsBdf& face : sed.qs_bdf)
      if (face.ID_qs_nbd == i && face.ID_BDF >= 1 && face.ID_BDF <= bt.NBDF) {
        boundary = bt.row(face.ID_BDF).BD_ID;
        break;
      }
    const int type = std::abs(sed.qs_bc[entry_of(i)].type);
    const std::string kind = type < static_cast<int>(kinds.size()) ? kinds[static_cast<std::size_t>(type)] : "its table";
    zan::say("", zan::To::both);
    zan::say(" *** Warning: the equilibrium model (EQUILIBRIUM_SED_MODEL = 1) does not use the sediment load of "
             "inlet " + std::to_string(i) + " (boundary " + std::to_string(boundary) + ", " + kind +
                 "):\n     every wet cell carries what its flow can carry, and the inlet's water enters clear",
             zan::To::both);
  }
}

// Under a turbidity current every class's concentration is solved from the concentrations
// at the start of the sub-step, and the load follows it.
void solve_turbidity_classes(const MeshView& m, const BoundaryTable& bt, OneBased<const double> WD,
                             const SedEquation& eq) {
  const RealSlices& rs = pool.rs;
  const int nk = sed.sed_nfract;
  sed.sed_load_old = sed.sed_conc;
  TurbidityConc tc;
  tc.conc = cell_class(sed.sed_conc);
  tc.conc_old = cell_class(std::as_const(sed.sed_load_old));
  tc.susp_frac = cell_class(std::as_const(sed.susp_frac));
  tc.sed_bc = Table2<const double>(sed.bdf_sed.data(), nk, sed.nbdf);
  tc.res = std::span<double>(sed.ressum1);
  tc.WDO = real_view(rs.WDO);
  tc.VIS = real_view(rs.VIS);
  tc.WD = WD;
  tc.CONV = real_view(rs.CONV);
  tc.S_MASS = real_view(rs.S_MASS);
  tc.cell_wet = int_view(pool.is.cell_type);
  tc.dryf = int_view(pool.is.dryf);
  tc.dt = sed.dt_sed_step;
  for (int k = 1; k <= nk; ++k) nsed_turbidity_SOLVE(k, m, bt, tc, eq, run.ITIME, run.IPRT);
  const Table2<double> load = cell_class(sed.sed_load);
  const Table2<const double> conc = cell_class(std::as_const(sed.sed_conc));
  for (int k = 1; k <= nk; ++k)
    for (int i = 1; i <= sed.ncell; ++i) load(i, k) = conc(i, k) * WD(i);
}

// The cell-based banks' share of a sub-step of dt: the toe's flow (mode 5), the bank step
// when it is due, the release of the bank period; true when a bank step was made.
bool cell_banks(const MeshView& m, const BankFlow& flow, double dt) {
  const bool retreat_mode = run.MOD_BANK_ERO == 5;
  if (retreat_mode) bank5_toe_erosion(flow, m.CELL_ELEV, dt);
  const bool due = bank_step_due(dt, retreat_mode ? 4 : 5, 4);
  if (due) cell_bank_step(m, flow.WD, dt);
  bank5_volume_release(m, flow.wet, flow.WD, dt);
  return due;
}

}  // namespace

void thin_cover_over_rock(OneBased<double> load_sum) {
  const Table3<double> P = cell_layer_class(sed.P_bed);
  const Table2<const double> load = cell_class(std::as_const(sed.sed_load));
  for (int i = 1; i <= sed.ncell; ++i) {
    const double La = sed.thik_al[entry_of(i)];
    if (sed.nlay[entry_of(i)] != 1 || !(La < thin_cover)) continue;
    const double r = La / thin_cover;
    double S = 0.0;
    for (int k = 1; k <= sed.sed_nfract; ++k) S += load(i, k);
    load_sum(i) = S;
    if (S <= 1e-40) continue;  // no load to take a composition from: the cover keeps its own
    for (int k = 1; k <= sed.sed_nfract; ++k) P(i, 1, k) = P(i, 1, k) * r + load(i, k) / S * (1.0 - r);
  }
}


double critical_slope_factor(double U, double V, double Sx, double Sy) {
  const double speed = std::max(std::sqrt(U * U + V * V), 1e-10);
  const double a = (U * Sx + V * Sy) / speed, b = (V * Sx - U * Sy) / speed;
  const double s2 = std::min(a * a + b * b, 0.333);
  const double X = std::sqrt(a * a / (1.0 + a * a)) / 0.7 + 0.587 / std::sqrt(1.0 + s2);
  return (std::sqrt(X * X + 0.413 * 1.587 * (1.0 - s2 / (0.7 * 0.7)) / (1.0 + s2)) - X) / 0.413;
}

CellLimit limit_cell_exchange(int i, std::span<double> E) {
  const int nk = sed.sed_nfract;
  CellLimit which;
  const Table3<const double> P = cell_layer_class(std::as_const(sed.P_bed)),
                             P_old = cell_layer_class(std::as_const(sed.P_bed_old)),
                             packing = cell_layer_class(std::as_const(sed.bed_solid_fraction));
  const Table2<const double> thick(sed.lay_thick.data(), sed.ncell, sed.nlay_max);
  const auto scale = [&](double f) {
    for (int k = 1; k <= nk; ++k) E[entry_of(k)] *= f;
  };
  double dz = 0.0;
  for (int k = 1; k <= nk; ++k) dz += E[entry_of(k)];
  const int nlay = sed.nlay[entry_of(i)];
  if (nlay == -1) {
    scale(0.0);
  } else if (nlay < 2) {
    if (dz < -max_store_deposit) {
      scale(max_store_deposit / -dz);
      which.deposit = true;
    }
    for (int k = 1; k <= nk; ++k) E[entry_of(k)] = std::min(E[entry_of(k)], sed.thik_al[entry_of(i)] * P_old(i, 1, k));
  } else {
    double S = 0.0;
    for (int k = 1; k <= nk; ++k) S += P(i, 1, k) / packing(i, 1, k);
    const double solids = thick(i, 1) / S;
    if (dz > max_layer_erosion * solids) {
      scale(max_layer_erosion * solids / dz);
      which.erosion = true;
    }
    if (-dz > max_layer_deposit * solids) {
      scale(max_layer_deposit * solids / -dz);
      which.deposit = true;
    }
  }
  return which;
}

LimiterCounts limit_exchange(OneBased<const int> wet, OneBased<const double> WD) {
  const int nk = sed.sed_nfract;
  const Table2<double> E = cell_class(sed.bed_exchange), load = cell_class(sed.sed_load),
                       conc = cell_class(sed.sed_conc);
  const bool load_took = !WD.empty();
  LimiterCounts n;
  std::array<double, max_sed_classes> kept{};  // the exchange of a cell's classes as the limit lets it
  const std::span<double> cell_kept(kept.data(), static_cast<std::size_t>(nk));
  for (int i = 1; i <= sed.ncell; ++i) {
    if (wet(i) <= 0) {
      for (int k = 1; k <= nk; ++k) E(i, k) = 0.0;
      continue;
    }
    double dz = 0.0;
    for (int k = 1; k <= nk; ++k) {
      dz += E(i, k);
      kept[entry_of(k)] = E(i, k);
    }
    sed.dz_bed[entry_of(i)] = dz;
    const CellLimit which = limit_cell_exchange(i, cell_kept);
    if (which.erosion) ++n.N_Ero;
    if (which.deposit) ++n.N_Dep;
    ++n.N_wet;
    for (int k = 1; k <= nk; ++k) {
      const double asked = E(i, k);
      E(i, k) = kept[entry_of(k)];
      // a load that took the exchange gives back what the limit keeps in the bed
      if (!load_took || E(i, k) == asked) continue;
      load(i, k) -= asked - E(i, k);
      // a deficit (the cell's outflow took more than it held, which equilibrium_within_bed
      // prevents unless its sweeps ran out) stays in the load, for the next sub-step's
      // exchange to take from the bed: that keeps the budget; no concentration shows it
      conc(i, k) = std::max(load(i, k), 0.0) / WD(i);
    }
  }
  return n;
}

int equilibrium_within_bed(const MeshView& m, OneBased<const int> wet, OneBased<const double> WD, double dt) {
  const int nk = sed.sed_nfract;
  const Table2<double> load = cell_class(sed.sed_load), conc = cell_class(sed.sed_conc),
                       E = cell_class(sed.bed_exchange);
  const Table2<const double> load_old = cell_class(std::as_const(sed.sed_load_old));
  const Table2<const double> F(sed.qs_face.data(), sed.nface, nk);
  std::array<double, max_sed_classes> kept{};
  const std::span<double> cell_kept(kept.data(), static_cast<std::size_t>(nk));
  int sweeps = 0;
  for (bool lowered = true; lowered && sweeps < max_bed_sweeps; ++sweeps) {
    lowered = false;
    for (int i = 1; i <= sed.ncell; ++i) {
      if (wet(i) <= 0) continue;
      for (int k = 1; k <= nk; ++k) kept[entry_of(k)] = E(i, k) = equilibrium_cell_exchange(k, i, m, dt);
      limit_cell_exchange(i, cell_kept);
      for (int k = 1; k <= nk; ++k) {
        // the load left once the limit gives back what it keeps in the bed
        if (!(load(i, k) - (E(i, k) - kept[entry_of(k)]) < 0.0)) continue;
        // what the cell holds: its load at the start, what the bed gives and what its
        // faces bring, less what they pass on at that load
        double in = 0.0, out = 0.0;
        for (int s = m.first_slot(i); s <= m.last_slot(i); ++s) {
          const double B = m.LOUT(s) * F(m.LCLFC2(s), k);
          const int nb = m.LCLFC3(s);
          if (B >= 0.0)
            out += B;
          else if (nb != i)
            in -= B * load(nb, k);
        }
        const double held = std::max(
            (load_old(i, k) + kept[entry_of(k)] + dt * in / m.VOL(i)) / (1.0 + dt * out / m.VOL(i)), 0.0);
        if (!(held < load(i, k) * (1.0 - lowering_floor))) continue;
        load(i, k) = held;
        conc(i, k) = held / WD(i);
        E(i, k) = equilibrium_cell_exchange(k, i, m, dt);
        lowered = true;
      }
    }
  }
  return sweeps;
}

int limiter_threshold(int N_wet) {
  return std::max(20, static_cast<int>(0.005f * static_cast<float>(N_wet)));
}

std::string limiter_warning(double T, int N_Ero, int N_Dep) {
  return zan::ffmt("(A,1PE12.3,2I6)", "Too much Ero/Dep Depth: TIME(hr) N_Ero_Cell N_Dep_Cell:", T / 3600.0, N_Ero,
                   N_Dep);
}

SubstepRates substep_rates(double dt) {
  double sum_ero = 0, sum_dep = 0, max_ero = 0, max_dep = 0;
  int n_ero = 0, n_dep = 0;
  for (const double d : sed.dz_bed) {
    if (d >= 0.0) {
      ++n_ero;
      sum_ero += d;
      max_ero = std::max(max_ero, d);
    } else {
      ++n_dep;
      sum_dep -= d;
      max_dep = std::max(max_dep, -d);
    }
  }
  SubstepRates r;
  r.avg_ero = 1000.0 * sum_ero / (std::max(n_ero, 1) * dt);
  r.max_ero = 1000.0 * max_ero / dt;
  r.avg_dep = 1000.0 * sum_dep / (std::max(n_dep, 1) * dt);
  r.max_dep = 1000.0 * max_dep / dt;
  return r;
}

bool nsed_bstem_share(const MeshView& m, int pass) {
  const RealSlices& rs = pool.rs;
  const int mode = run.MOD_BANK_ERO;
  const OneBased<const int> wet = int_view(pool.is.cell_type);
  const OneBased<double> WD = real_view(rs.WD);
  bstem_flow_to_profiles(m, BankToeFlow{wet, real_view(rs.U), real_view(rs.V), real_view(rs.WSE), real_view(rs.PCFU1),
                                        real_view(rs.N_MANN), real_view(rs.SUY)},
                         sed.dt_sed_step);
  // the moving mesh takes its bank step against the whole interval
  const bool event = bank_step_due(mode == 3 ? sed.sed_interval : sed.dt_sed_step, mode, mode);
  if (event) {
    bstem_step(m.X, m.Y, m.ELEV, sed.sed_nfract);
    clear_bank_flow_sums();
  }
  // the flag tells the run loop after the call that the mesh moved: a later sub-step of the
  // same call leaves it raised
  if (mode == 3 && (event || pass == 1)) run.mesh_moved = event ? 1 : 0;
  // the equilibrium model's load took the bank cells' exchange already; the other one's takes
  // it here, after the bank cells' share was cleared
  const bool equilibrium = run.EQUILIBRIUM_SED_MODEL == 1;
  bstem_update_cells(sed.sed_nfract, equilibrium ? OneBased<const double>(m.VOL) : OneBased<const double>{});
  if (!equilibrium) bank_cell_transfer(wet, WD);
  // the banks' moves hand what they take from the ground to the bed update that follows
  if (mode == 3 && event) bstem_move_mesh(m, wet, real_view(rs.XO), real_view(rs.YO));
  if (mode == 4 && event) bank_fixed_mesh_top(m, wet);
  return event;
}

void nsed_substep(const MeshView& m, const BoundaryTable& bt, double T, int pass) {
  // consolidation of cohesive layers is not carried out: refused before the bed moves
  if (sed.mod_consolidation == 1) error_stop("Consolidation not ready! Stopped in nsed_solver", 1);
  const int nk = sed.sed_nfract;
  const double dt = sed.dt_sed_step;
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  const OneBased<const int> wet = int_view(is.cell_type);
  const OneBased<double> WD = real_view(rs.WD), SCR1 = real_view(rs.SCR1), SCR2 = real_view(rs.SCR2);
  const OneBased<const double> U = real_view(rs.U), V = real_view(rs.V);

  if (sed.ncls_cohesive > 0 && pass > 1)  // the cohesive settling follows the concentration
    nsed_fall_velocity(1, cell_class(sed.fall_vel), cell_class(std::as_const(sed.sed_conc)), run.NTSTEP);

  if (run.USER[3] == 1) {
    const OneBased<const double> Sx = real_view(rs.SLP_BEDX), Sy = real_view(rs.SLP_BEDY);
    for (int i = 1; i <= sed.ncell; ++i) SCR2(i) = wet(i) <= 0 ? 1.0 : critical_slope_factor(U(i), V(i), Sx(i), Sy(i));
  }
  CapacityFields cf;
  cf.fall_vel = cell_class(std::as_const(sed.fall_vel));
  cf.h = WD;
  cf.U = U;
  cf.V = V;
  cf.ustar = real_view(rs.PCFU1);
  cf.S = real_view(rs.SUY);
  cf.speed = SCR1;
  if (run.USER[3] == 1) cf.factor = SCR2;
  cf.d50 = real_view(rs.SCR4);
  cf.n = real_view(rs.N_MANN);
  cf.vel_ratio = cell_class(std::as_const(sed.sed_vel_ratio));
  cf.TK = real_view(rs.TK);
  cf.wet = wet;
  cf.NCELL = sed.ncell;
  cf.nfract = nk;
  if (sed.mod_sed_cap[0] >= 1)
    nsed_capacity(cf);
  else
    nsed_capacity_mixed(cf);
  const Table2<double> cap = cell_class(sed.sed_capacity);
  for (int k = 1; k <= nk; ++k)
    for (int i = 1; i <= sed.ncell; ++i) cap(i, k) *= sed.slope_ratio[entry_of(i)];

  const ExchangeFlow flow{WD, U, V, real_view(rs.PCFU1), real_view(rs.SUY), wet};
  const bool equilibrium = run.EQUILIBRIUM_SED_MODEL == 1;
  std::fill(sed.bound_exchange.begin(), sed.bound_exchange.end(), 0.0);
  if (equilibrium) {
    if (sed.qs_nbd > 0) tell_inlet_loads_unused(bt);
    copy_old_state();
    // on a moved mesh the load of the first sub-step stood on the areas before the move: the
    // exchange compares the new load with what those areas held, spread on the new ones
    if (run.mesh_moved == 1 && pass == 1) {
      const OneBased<const double> VOLO = real_view(rs.VOLO);
      const Table2<double> held = cell_class(sed.sed_load_old);
      for (int k = 1; k <= nk; ++k)
        for (int i = 1; i <= sed.ncell; ++i) held(i, k) *= VOLO(i) / m.VOL(i);
    }
    for (int k = 1; k <= nk; ++k) sed_equilibrium_exchange(k, m, flow, real_view(rs.SCR3), dt);
    equilibrium_within_bed(m, wet, WD, dt);
    structure_sediment_equilibrium(m, bt, {Table2<const double>(sed.qs_face.data(), sed.nface, nk), wet},
                                   cell_class(std::as_const(sed.sed_load)), dt);
    link_sediment_passed(m, wet, WD, cell_class(sed.sed_load), true, dt);
    budget_equilibrium(m, bt, wet, dt);
  } else {
    nsed_erosion_deposition(flow);
    if (sed.qs_nbd > 0)
      bc_inlet_qs(InletFlow{bt.LBND, wet, WD, U, V, m.AREA, real_view(rs.CONV), m.VOL}, sed.sed_time, dt);
    copy_old_state();
    const SedEquation eq = sed_equation_slices();
    if (run.MOD_TURBIDITY != 0) {
      // the concentration is solved on the discharges of the faces, alike for every class
      const StructureSedimentFaces through{Table2<const double>(real_view(rs.CONV).first, m.NFACE, 1), wet};
      structure_sediment_inflow(m, bt, through, cell_class(std::as_const(sed.sed_conc)), dt);
      solve_turbidity_classes(m, bt, WD, eq);
      structure_sediment_passed(m, bt, through, cell_class(std::as_const(sed.sed_conc)), {},
                                cell_class(sed.sed_load), dt);
      link_sediment_passed(m, wet, WD, cell_class(sed.sed_load), false, dt);
    } else {
      const StructureSedimentFaces through{Table2<const double>(sed.qs_face.data(), sed.nface, nk), wet};
      structure_sediment_inflow(m, bt, through, cell_class(std::as_const(sed.sed_load_old)), dt);
      const SedFlow sf{WD, real_view(rs.VIS), wet, int_view(is.dryf)};
      SedConc sc;
      sc.sed_hc = cell_class(sed.sed_load);
      sc.sed_hc_old = cell_class(std::as_const(sed.sed_load_old));
      sc.qs_face = Table2<const double>(sed.qs_face.data(), sed.nface, nk);
      sc.susp_frac = cell_class(std::as_const(sed.susp_frac));
      sc.sed_bc = Table2<const double>(sed.bdf_sed.data(), nk, sed.nbdf);
      sc.sed_conc_res = std::span<double>(sed.ressum1);
      sc.dt = dt;
      // on a moved mesh the load of the first sub-step stood on the areas before the move
      if (run.mesh_moved == 1 && pass == 1) sc.VOL_old = real_view(rs.VOLO);
      sc.bound_change = cell_class(sed.bound_exchange);
      for (int k = 1; k <= nk; ++k) nsed_solve_conc(k, m, bt, sf, sc, eq, run.ITIME, run.IPRT);
      budget_transport(m, bt, wet, dt);
      structure_sediment_passed(m, bt, through, cell_class(std::as_const(sed.sed_load)),
                                cell_class(std::as_const(sed.bound_exchange)), cell_class(sed.sed_load), dt);
      link_sediment_passed(m, wet, WD, cell_class(sed.sed_load), false, dt);
    }
    double res = 0.0;
    for (const double r : sed.ressum1) res += r;
    run.ressum[30] = res / nk;
    if (sed.mod_bedrock > 0) thin_cover_over_rock(SCR1);
    for (int k = 1; k <= nk; ++k) sed_conc_relax(k, wet, WD, dt);
  }

  const LimiterCounts n = limit_exchange(wet, equilibrium ? OneBased<const double>(WD) : OneBased<const double>{});
  if (!equilibrium) book_bound(wet);
  const int threshold = limiter_threshold(n.N_wet);
  if ((n.N_Ero > threshold || n.N_Dep > threshold) && zan::unit_is_open(sed.sed_log_unit))
    zan::unit_write(sed.sed_log_unit, limiter_warning(T, n.N_Ero, n.N_Dep));
  switch (run.MOD_BANK_ERO) {  // the bank models' share of the sub-step
    case 0:
    case 1:  // its sediment reaches the bed after the load update
      break;
    case 2:
      bank_retreat_rates(m, wet, dt);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      break;  // the banks of the profiles and of the cells follow the load update
    default:
      not_ready("nsed_solver bank models");
  }
  if (equilibrium)
    lay_dried_load(wet);
  else
    update_load(wet, WD);
  if (run.MOD_BANK_ERO == 1) bank_type_one(wet, m.X, m.Y, m.VOL, sed.sed_time, dt);
  if (run.MOD_BANK_ERO == 3 || run.MOD_BANK_ERO == 4) nsed_bstem_share(m, pass);
  const bool cell_bank_event =
      (run.MOD_BANK_ERO == 5 || run.MOD_BANK_ERO == 6) &&
      cell_banks(m, BankFlow{real_view(rs.WSE), WD, wet, real_view(rs.PCFU1)}, dt);
  if (run.MOD_BANK_ERO == 2) bank_retreat_moves(m, wet, pass);
  if (sed.n_sediment_addition > 0) nsed_sediment_addition(m.VOL, sed.sed_time, dt);
  lay_load_above_bound(wet, WD);

  const Table2<const double> E = cell_class(std::as_const(sed.bed_exchange));
  for (int i = 1; i <= sed.ncell; ++i) {
    double dz = 0.0;
    for (int k = 1; k <= nk; ++k) dz += E(i, k);
    sed.dz_bed[entry_of(i)] = dz;
  }
  nsed_activelayer_solver(dt);
  mergestation(wet, dt);
  if (sed.mod_bedrock > 0) rock_erosion(RockFlowFields{wet, U, V, WD, real_view(rs.PCFU1)}, dt);
  // a cell the bed buried is dry for the sub-steps left in the call (the flow's next step
  // dries it after the last): the next lays its load on its bed, and no face carries load
  // into it
  BedChangeFields bed_fields = bed_change_fields();
  bed_fields.dry_buried = sed.sed_time < T - 0.5 * dt;
  const BedChangeApplied applied = node_bed_change(m, bed_fields);
  budget_bed_applied(std::span<const double>(applied.solids).first(static_cast<std::size_t>(nk)));
  sed_budget.displaced_water += applied.water;
  if (applied.dried > 0) dry_faces_carry_nothing(m, wet);
  clear_buried_concentration(wet, WD);
  if (cell_bank_event && run.MOD_BANK_ERO == 5) bank_fixed_mesh_update(m);
  if (run.IPRT > 2) {
    prt_array(m.ELEV.all(), "new Elev_Vtx in NSED_SOLVER");
    prt_array(m.CELL_ELEV.all(), "new Elev_cel in NSED_SOLVER");
    prt_array(WD.all(), "new WD in NSED_SOLVER");
  }

  const SubstepRates r = substep_rates(dt);
  sed_erosion_rate_output(run.ITIME, run.sed_step_count, T, r.avg_ero, r.avg_dep, r.max_ero, r.max_dep);
  if (sed.prt_npoint > 0) sed_point_output(run.ITIME, run.sed_step_count, T);
}

}  // namespace sol
