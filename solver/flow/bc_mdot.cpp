// bc_mdot2 and bc_mdot3: the discharge Q of a boundary spread over its faces by weights
// (h face depth [m], L face length [m], n Manning n, w profile weight):
//   V-Dis 1  h L                 s = Q / S
//   V-Dis 2  L (when wet)        s = Q / (S h)
//   V-Dis 3  h^1.66667 L / n     s = (Q / S) h^0.66667 / n
//   V-Dis 4  w h L               s = w Q / S
// S the sum of the weights over the boundary's faces, s the speed into the domain, so that
// the face fluxes s h L add up to Q. The exponents are the decimals 1.66667 and 0.66667.
// A negative Q is a withdrawal, taken out in full or the run stops (check_withdrawals).
#include "solver/flow/bc_mdot.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/face_extrap.hpp"

namespace sol {

namespace {

constexpr double dry_face = 1e20;  // RBND(NVU) of a dry face while bc_mdot2 runs
constexpr double no_weight = 1e-30;  // a weight sum at or below it: no wet face
constexpr double least_rescued_inflow = 1e-20;  // [m3/s] an inflow at least this large is rescued
constexpr double largest_lost_inflow = 1e-6;    // [m3/s] an inflow above it must find a wet face
constexpr double rescue_band = 10.0;       // rescued faces lie within this many WD_MIN of the lowest bed
constexpr double turbulence_floor = 1e-60;  // k and epsilon of a dry inlet face
constexpr double wet_inlet_face = 1e-6;     // [m] an overland inlet face this deep is wet
constexpr const char* vdis_stop = "Stopped in bc_mdot2.f90 V-Dis";

bool is_dry(const BoundaryTable& bt, int b) { return bt.RBND(run.NVU, b) > 0.1 * dry_face; }

double face_weight(int v_dist, double h, double L, double n, double w, const char* stop_message) {
  switch (v_dist) {
    case vdis_velocity:
      return h * L;
    case vdis_unit_discharge:
      return L * h / (h + 1e-50);
    case vdis_conveyance:
      return std::pow(h, 1.66667) * L / n;
    case vdis_profile:
      return w * h * L;
    default:
      error_stop(stop_message, 1);
  }
}

// Speed into the domain of a face of depth h > 0 on a boundary with discharge Q and weight
// sum S; 0 when the boundary has no weight.
double face_speed(int v_dist, double Q, double S, double h, double n, double w) {
  if (S <= 0.0) return 0.0;
  switch (v_dist) {
    case vdis_velocity:
      return Q / S;
    case vdis_unit_discharge:
      return Q / (S * h);
    case vdis_conveyance:
      return Q / S * std::pow(h, 0.66667) / n;
    default:  // vdis_profile; the weights have checked the option
      return w * Q / S;
  }
}

// An inflow without a wet face: each of its dry faces near the lowest bed of the boundary
// whose cell takes part in the flow gets depth 2 WD_MIN, its cell is wetted to that depth
// above the face bed, and the face adds the weight of the boundary's own V-Dis option, so
// that the spreading puts the whole discharge through the rescued faces.
void rescue_dry_inflows(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets,
                        const InletCells& cells) {
  for (std::size_t r = 0; r < inlets.inlet_q.size(); ++r) {
    InletQ& q = inlets.inlet_q[r];
    if (q.weight_sum > no_weight || q.Q_NOW < least_rescued_inflow) continue;
    q.weight_sum = 0.0;
    for (int i = 1; i <= inlets.pairs(); ++i) {
      if (entry_of(inlets.record_of(i)) != r) continue;
      const int b = inlets.row(i);
      const BoundaryRow row = bt.row(b);
      const int c = row.cell();
      const double zb = bt.RBND(run.NVZB, b);
      if (zb > q.bed_min + rescue_band * run.WD_MIN || cells.cell_type(c) == 0) continue;
      if (!is_dry(bt, b)) continue;  // a wet face keeps its depth
      if (run.N_PRESS != 0 && cells.cell_press(c) > 0) error_stop("Stopped in bc_mdot2.f90 PRESS #2", 2);
      const double h = 2.0 * run.WD_MIN;
      cells.WSE(c) = zb + h;
      cells.WD(c) = h;
      cells.cell_type(c) = 1;
      bt.RBND(run.NVU, b) = 0.0;
      bt.RBND(run.NVV, b) = h;
      q.weight_sum += face_weight(q.v_dist, h, m.AREA(row.IFACE), cells.N_MANN(c), inlets.profile_weight(i), vdis_stop);
    }
  }
}

// A record whose discharge the case gives (a constant or a series: an inlet, an exit of known
// discharge); exits whose discharge follows their level (rating curves, weirs, the special
// and gated exits, drawdown outlets) are not.
bool given_discharge(const InletQ& q, int k) {
  if (q.ID_FUNC > 0 || q.ID_WEIR != 0) return false;
  for (const ExitSpecial& e : case_data.exit_special)
    if (e.ID_Q == k) return false;
  for (const Drawdown& d : case_data.drawdown)
    if (d.ID_EXIT == k) return false;
  return true;
}

[[noreturn]] void withdrawal_stop(const BoundaryTable& bt, const InletTable& inlets, int k, const std::string& why) {
  int id = 0;
  for (int i = 1; i <= inlets.pairs() && id == 0; ++i)
    if (inlets.record_of(i) == k) id = bt.row(inlets.row(i)).BD_ID;
  error_stop(fmt::format("Stopped in bc_mdot2.f90: discharge boundary {} (boundary id {}) cannot withdraw {:.6g} m3/s "
                         "at TIME = {:.6g} h: {}",
                         k, id, -inlets.inlet_q[entry_of(k)].Q_NOW, run.TIME / 3600.0, why),
             k);
}

// A given discharge out of the domain (an inlet's negative discharge) is taken out in full, or
// the run stops: its faces must be wet, and at the first iteration of a step the water its
// cells hold must cover what the step takes out.
void check_withdrawals(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, const InletCells& cells) {
  for (std::size_t r = 0; r < inlets.inlet_q.size(); ++r) {
    const InletQ& q = inlets.inlet_q[r];
    const int k = static_cast<int>(r + 1);
    if (q.Q_NOW >= -largest_lost_inflow || !given_discharge(q, k)) continue;
    if (q.weight_sum < no_weight) withdrawal_stop(bt, inlets, k, "none of its faces is wet");
    if (run.ITER != 1) continue;
    double held = 0.0;  // in its cells, each counted once
    for (int i = 1; i <= inlets.pairs(); ++i) {
      if (inlets.record_of(i) != k) continue;
      const int c = bt.row(inlets.row(i)).cell();
      bool counted = false;
      for (int j = 1; j < i && !counted; ++j)
        counted = inlets.record_of(j) == k && bt.row(inlets.row(j)).cell() == c;
      if (!counted && cells.cell_type(c) > 0) held += cells.WD(c) * m.VOL(c);
    }
    const double taken = -q.Q_NOW * run.DT;
    if (taken > held)
      withdrawal_stop(bt, inlets, k,
                      fmt::format("the step of {:.6g} s takes out {:.6g} m3 and its cells hold {:.6g} m3", run.DT,
                                  taken, held));
  }
}

// Face depth of an inflow face of the full 2-D solver.
double inflow_depth(const MeshView& m, const BoundaryTable& bt, const InletCells& cells, int b) {
  const BoundaryRow row = bt.row(b);
  const int c = row.cell();
  const bool slot_zones = run.N_PRESS != 0 && run.USER[21] > 0;
  switch (row.type()) {
    case INLET_V:
      if (slot_zones && cells.cell_press(c) > 0)
        return (cells.WSE(c) - cells.cell_ceiling(c)) * run.RATIO_SLOT + cells.WD(c);
      return std::max(face_extrap_face(cells.WSE, c, row.IFACE, m), cells.WSE(c)) - bt.RBND(run.NVZB, b);
    case INLET_SC:
      if (slot_zones) error_stop("Stopped in bc_mdot2.f90 PRESS", 1);
      return bt.RBND(run.NVH, b) - bt.RBND(run.NVZB, b);
    case INLET_Q:
      error_stop("Stopped in bc_mdot2.f90", run.MOD_SOLVER);
    default:
      error_stop("To be done in bc_mdot2", 1);
  }
}

// The overland solvers: the face depth h of an inlet face is the depth extrapolated to it
// (at least 0), or, below 1e-6 m, the depth a given level above the face bed gives it. A
// face of 1e-6 m or more is wet. A record with a wet face spreads its discharge over its wet
// faces by their V-Dis weights; one without over all its faces by the weights of their
// depths, or, where none has any, of the depths of their cells. Only a face whose cell holds
// water carries a share: the step moves h_c R L through the face, h_c the depth of its cell,
// so RBND(NVHB) = R = -LOUT Q (w / S) / (h_c L), w the face's weight and S the sum; with the
// cell depth at the face this is -LOUT Q / S (V-Dis 1) and -LOUT Q / (S h) (V-Dis 2).
void overland_bc_mdot2(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, const InletCells& cells) {
  for (InletQ& q : inlets.inlet_q) {
    q.weight_sum = 0.0;
    q.wet_face = false;
  }
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const int b = inlets.row(i);
    const BoundaryRow row = bt.row(b);
    switch (row.type()) {
      case INLET_Q:
        break;
      case INLET_SC:
      case INLET_V:
        error_stop("Stopped in bc_mdot2.f90", run.MOD_SOLVER);
      default:
        error_stop("To be done in bc_mdot2", 1);
    }
    const InletQ& q = inlets.record(i);
    if (q.v_dist < vdis_velocity || q.v_dist > vdis_profile) error_stop(vdis_stop, 1);
    if (q.v_dist == vdis_conveyance) error_stop("Stopped in bc_mdot2.f90 Conveyance", 1);
    if (q.v_dist == vdis_profile) error_stop("Stopped in bc_msot2.f90 profile", 1);
    double h = std::max(face_extrap_face(cells.WD, row.cell(), row.IFACE, m), 0.0);
    if (h < wet_inlet_face && bt.RBND(run.NVH, b) > h) h = std::max(bt.RBND(run.NVH, b) - bt.RBND(run.NVZB, b), 0.0);
    bt.RBND(run.NVHB, b) = h;
    if (h >= wet_inlet_face) inlets.record(i).wet_face = true;
  }
  const auto cell_depth = [&](int i) { return std::max(cells.WD(bt.row(inlets.row(i)).cell()), 0.0); };
  // the weight of pair i, 0 when it carries nothing
  const auto weight = [&](int i) {
    const int b = inlets.row(i);
    const double h = bt.RBND(run.NVHB, b);
    const InletQ& q = inlets.record(i);
    if ((q.wet_face && h < wet_inlet_face) || cell_depth(i) <= 0.0) return 0.0;
    return face_weight(q.v_dist, h, m.AREA(bt.row(b).IFACE), 0.0, 0.0, vdis_stop);
  };
  for (int i = 1; i <= inlets.pairs(); ++i) inlets.record(i).weight_sum += weight(i);
  // a record without weight: the depths of the faces' cells
  for (int i = 1; i <= inlets.pairs(); ++i)
    if (inlets.record(i).weight_sum <= 0.0) bt.RBND(run.NVHB, inlets.row(i)) = cell_depth(i);
  for (std::size_t r = 0; r < inlets.inlet_q.size(); ++r) {
    InletQ& q = inlets.inlet_q[r];
    if (q.weight_sum > 0.0) continue;
    for (int i = 1; i <= inlets.pairs(); ++i)
      if (entry_of(inlets.record_of(i)) == r) q.weight_sum += weight(i);
    if (q.weight_sum <= 0.0 && q.Q_NOW > largest_lost_inflow)
      error_stop("An Inlet is dry but Q is specified! Code may have blown up. Check dt or your input",
                 static_cast<long>(r + 1));
  }
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const int b = inlets.row(i);
    const BoundaryRow row = bt.row(b);
    const InletQ& q = inlets.record(i);
    const double w = weight(i);
    bt.RBND(run.NVHB, b) =
        w > 0.0 ? -m.LOUT(row.ILINK) * q.Q_NOW * (w / q.weight_sum) / (cell_depth(i) * m.AREA(row.IFACE)) : 0.0;
  }
}

}  // namespace

void bc_mdot2(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, const InletCells& cells) {
  if (run.IPRT > 2) {
    zan::say("", zan::To::summary);
    zan::say("START of BC_MDOT2", zan::To::summary);
  }
  if (run.MOD_SOLVER != 3) {
    overland_bc_mdot2(m, bt, inlets, cells);
    if (run.IPRT > 2) zan::say("END of BC_MDOT2", zan::To::summary);
    return;
  }
  for (InletQ& q : inlets.inlet_q) {
    q.weight_sum = 0.0;
    q.bed_min = dry_face;
  }
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const int b = inlets.row(i);
    const BoundaryRow row = bt.row(b);
    const int c = row.cell();
    InletQ& q = inlets.record(i);
    double h = inflow_depth(m, bt, cells, b);
    if (cells.cell_type(c) < 1 || h < run.WD_MIN) {
      h = 0.0;
      bt.RBND(run.NVU, b) = dry_face;
    }
    bt.RBND(run.NVV, b) = h;
    q.weight_sum += face_weight(q.v_dist, h, m.AREA(row.IFACE), cells.N_MANN(c), inlets.profile_weight(i), vdis_stop);
    q.bed_min = std::min(q.bed_min, bt.RBND(run.NVZB, b));
  }
  rescue_dry_inflows(m, bt, inlets, cells);
  for (std::size_t r = 0; r < inlets.inlet_q.size(); ++r)
    if (inlets.inlet_q[r].weight_sum < no_weight && inlets.inlet_q[r].Q_NOW > largest_lost_inflow)
      error_stop("An Inlet is dry but Q is specified! Code may have blown up. Check dt or your input",
                 static_cast<long>(r + 1));
  check_withdrawals(m, bt, inlets, cells);

  const bool k_epsilon = run.MOD_TURB >= 3;
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const int b = inlets.row(i);
    const BoundaryRow row = bt.row(b);
    const bool flagged = k_epsilon && bt.RBND(run.NVHB, b) > 0.5;  // k not given at this face
    if (is_dry(bt, b)) {
      bt.RBND(run.NVU, b) = bt.RBND(run.NVV, b) = 0.0;
      if (flagged) bt.RBND(run.NVK, b) = bt.RBND(run.NVE, b) = turbulence_floor;
      continue;
    }
    const int f = row.IFACE, c = row.cell();
    const InletQ& q = inlets.record(i);
    const double h = bt.RBND(run.NVV, b), n = cells.N_MANN(c);
    const double un = -m.LOUT(row.ILINK) * face_speed(q.v_dist, q.Q_NOW, q.weight_sum, h, n, inlets.profile_weight(i));
    bt.RBND(run.NVU, b) = m.UNX(f) * un;
    bt.RBND(run.NVV, b) = m.UNY(f) * un;
    if (flagged) {
      const double ustar2 = 9.808 * (un * n) * (un * n) / std::pow(h, 0.33333);
      bt.RBND(run.NVK, b) = 0.922 * ustar2;
      bt.RBND(run.NVE, b) = std::pow(ustar2, 1.5) / h;
    }
  }
  if (run.IPRT > 2) zan::say("END of BC_MDOT2", zan::To::summary);
}

void bc_mdot3(const MeshView& m, const BoundaryTable& bt, const InletTable& inlets, OneBased<const int> cell_type,
              OneBased<const double> N_MANN, OneBased<double> HF, OneBased<double> CONV) {
  for (InletQ& q : inlets.inlet_q) q.weight_sum = 0.0;
  const bool full_2d = run.MOD_SOLVER == 3;
  for (int i = 1; i <= inlets.pairs(); ++i) {
    const BoundaryRow row = bt.row(inlets.row(i));
    const int f = row.IFACE, c = row.cell();
    switch (row.type()) {
      case INLET_SC:
      case INLET_V:
        if (!full_2d) error_stop("Stopped in bc_mdot2.f90 mdot3", run.MOD_SOLVER);
        break;
      case INLET_Q:
        if (full_2d) error_stop("Stopped in bc_mdot2.f90 mdot3", run.MOD_SOLVER);
        break;
      default:
        error_stop("To be done in bc_mdot3", row.type());
    }
    if (cell_type(c) < 1 || HF(f) < run.WD_MIN) HF(f) = 0.0;
    InletQ& q = inlets.record(i);
    q.weight_sum += face_weight(q.v_dist, HF(f), m.AREA(f), N_MANN(c), inlets.profile_weight(i),
                                "Stopped in bc_mdot2.f90 mdot3 V-Dis");
  }
  for (int i = 1; i <= inlets.pairs(); ++i) {
    if (!full_2d) error_stop("Stopped in bc_mdot2.f90 mdot3", 11);
    const BoundaryRow row = bt.row(inlets.row(i));
    const int f = row.IFACE;
    const InletQ& q = inlets.record(i);
    if (HF(f) < 1e-60) {
      CONV(f) = 0.0;
      continue;
    }
    const double s = face_speed(q.v_dist, q.Q_NOW, q.weight_sum, HF(f), N_MANN(row.cell()), inlets.profile_weight(i));
    CONV(f) = -m.LOUT(row.ILINK) * s * m.AREA(f);
  }
}

InletTable inlet_table() {
  return {case_data.inlet_q, int_view(pool.is.LMDOT), std::span<const double>(case_data.inlet_profile)};
}

void bc_mdot2() {
  const IntSlices& is = pool.is;
  const RealSlices& rs = pool.rs;
  bc_mdot2(mesh_view(), boundary_table(), inlet_table(),
           {int_view(is.cell_type), real_view(rs.WSE), real_view(rs.WD), real_view(rs.N_MANN), int_view(is.cell_press),
            real_view(rs.cell_ceiling)});
}

void bc_mdot3(OneBased<double> HF, OneBased<double> CONV) {
  bc_mdot3(mesh_view(), boundary_table(), inlet_table(), int_view(pool.is.cell_type), real_view(pool.rs.N_MANN), HF,
           CONV);
}

}  // namespace sol
