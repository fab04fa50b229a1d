// solve_landflow_imp and its iteration overland_flow_imp: the face discharges by the laws the
// explicit step uses, the linearised water balance of every cell in the equation kit's
// arrays, its solve for the depth correction, and the iteration control around it.
#include "solver/watershed/landflow_imp.hpp"

#include <algorithm>
#include <cmath>

#include "solver/core/case_data.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/flow/equation_kit.hpp"
#include "solver/watershed/infiltration.hpp"
#include "solver/watershed/overland_faces.hpp"
#include "solver/watershed/rain.hpp"
#include "solver/watershed/set_chann.hpp"

namespace sol {

namespace {

constexpr double two_thirds = 0.6666666666666667;   // the power of the face depth in Manning's law
constexpr double five_thirds = 1.6666666666666667;  // that of the discharge
constexpr double unsolved = 1e20;                   // the residual before the first iteration
constexpr double diverged_above = 1.1e20;
constexpr double floor_residual = 1e-60;
constexpr double no_solve_residual = static_cast<double>(1e-20f);  // a solve that made no iteration
constexpr int land_cell = 1, channel_cell = 2;
constexpr int share_passes = 20;  // passes of the closing's shares before the safe bound

int slot_count(const MeshView& m) { return m.last_slot(m.NCELL); }

void print_faces(const MeshView& m, OneBased<const double> v, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(m.NFACE)), title);
}

void print_slots(const MeshView& m, OneBased<const double> v, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(slot_count(m))), title);
}

void print_cells(const MeshView& m, OneBased<const double> v, const char* title) {
  prt_array(v.all().first(static_cast<std::size_t>(m.NCELL)), title);
}

// A row that leaves its cell's depth as it is: no links, no correction.
void identity_row(const MeshView& m, const ImplicitStep& s, int c) {
  for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) s.ACOEF(slot) = 0.0;
  s.SUX(c) = 0.0;
  s.AP(c) = 1.0;
}

}  // namespace

ImplicitStep implicit_step_fields() {
  const RealSlices& rs = pool.rs;
  ImplicitStep s;
  s.flow = overland_step_fields();
  s.WDO = real_view(rs.WDO);
  s.ACOEF = real_view(rs.ACOEF);
  s.AP = real_view(rs.AP);
  s.fp = real_view(rs.fp);
  s.SUX = real_view(rs.SUX_overland);
  s.SUY = real_view(rs.SUY_overland);
  if (run.MOD_CHAN == 1) s.CELL_CHAN_DEPTH = real_view(rs.CELL_CHAN_DEPTH);
  if (run.MOD_INFIL > 0) {
    s.infil_rate = real_view(rs.CELL_INFIL_RATE);
    s.infil_dep = real_view(rs.CELL_INFIL_DEP);
    s.cell_soil = int_view(pool.is.cell_soil);
    s.soils = case_data.soil_type;
  }
  if (rain_pieces.depth.size() == static_cast<std::size_t>(run.NCELL) * RainPieces::most) s.pieces = &rain_pieces;
  s.Q = real_view(rs.SCR4);
  s.D = real_view(rs.SCR7);
  s.DILU = real_view(rs.SP);
  s.backup = real_view(rs.SCR1);
  s.work = solver_work();
  return s;
}

void start_depth(const MeshView& m, const ImplicitStep& s) {
  const bool rain = run.MOD_RAIN >= 1;
  for (int c = 1; c <= m.NCELL; ++c) s.SUY(c) = rain ? s.WDO(c) + run.DT * s.flow.CELL_RAIN_INT(c) : s.WDO(c);
  if (run.MOD_INFIL != 1) return;
  const InfiltrationCells cells = infiltration_cells();
  for (int c = 1; c <= m.NCELL; ++c)
    s.infil_rate(c) = std::max(infiltration_capacity(cells, case_data.soil_type, c), 0.0);
}

namespace {

// What a soil that has taken F [m] takes over a piece of `length` [s] from `water` [m]
// standing at the piece's start and `supply` [m] coming in evenly over it: all of it, at most
// what the ponded soil takes (Green-Ampt over the piece). A soil with no water standing takes
// all that comes in until its rate K' (1 + psi dtheta / F) falls to the supply's r, at
// F_p = K' psi dtheta / (r - K') (K' the conductivity as RUSER(12) scales the rate), and
// ponded from there.
double piece_take(const SoilType& soil, double F, double length, double water, double supply) {
  const double all = water + supply, ponded = std::min(all, green_ampt_rate(soil, length, F) * length);
  if (water > run.WD_MIN || !(supply > 0.0)) return ponded;
  const double r = supply / length, K = soil.H_COND * rate_scale();
  if (r <= K) return ponded;
  const double Fp = K * soil.S_HEAD * soil.M_DEFICIT / (r - K), before = Fp - F;  // taken before ponding
  if (before <= 0.0 || before >= supply) return ponded;
  const double rest = length - before / r;
  return std::min(all, before + green_ampt_rate(soil, rest, Fp) * rest);
}

}  // namespace

SoilTake soil_take(const ImplicitStep& s, int c, double inflow) {
  if (run.MOD_INFIL != 1 || !(s.infil_rate(c) > 0.0)) return {};
  const int count = s.pieces != nullptr ? s.pieces->count : 0;
  if (count < 1) {
    // no rain kept in pieces: the step as one piece, the soil ponded over it
    const double water = s.SUY(c) + inflow, can = run.DT * s.infil_rate(c);
    if (water >= 0.0 && water <= can) return {water, true};
    return {water < 0.0 ? 0.0 : can, false};
  }
  // piece by piece: the water the cell has received so far (its start depth, the pieces'
  // rain and the inflow, which comes in evenly over the step) less what its soil has taken,
  // the soil's rate of each piece from what it has taken by the piece's start
  const SoilType& soil = s.soils[entry_of(s.cell_soil(c))];
  SoilTake t;
  double water = s.WDO(c), F = s.infil_dep(c);
  for (int i = 0; i < count; ++i) {
    const double length = s.pieces->length[static_cast<std::size_t>(i)];
    const double supply = piece_rain(*s.pieces, c, i) + inflow * length / run.DT;
    const double all = water + supply;
    if (all < 0.0 || !(length > 0.0)) {  // a channel cell's draw not yet made up
      water = all;
      continue;
    }
    const double took = piece_take(soil, F, length, std::max(water, 0.0), supply + std::min(water, 0.0));
    t.taken += took;
    F += took;
    water = took >= all ? 0.0 : all - took;
  }
  t.all = water == 0.0;
  // the pieces add up to the step's rain to round-off: never more than the cell receives
  t.taken = std::min(t.taken, std::max(s.SUY(c) + inflow, 0.0));
  return t;
}

void overland_crs(const MeshView& m, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  for (int f = 1; f <= m.NFACE; ++f) w.PC(f) = overland_cross_factor(m, f, w.K(f), w.ETAV);
  if (run.IPRT >= 3) print_faces(m, w.PC, "CrsDif in overland_crs");
}

void links(const MeshView& m, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  for (int f = 1; f <= m.NFACE; ++f) {
    if (!overland_interior_face(m, w.cell_type, f)) {
      s.D(f) = w.PC(f) = s.Q(f) = 0.0;
      continue;
    }
    const double K = w.K(f);
    s.D(f) = K * m.AREA(f) * m.RDISP(f);
    const FaceFlow flow = overland_interior_flow(m, f, K, w.PC(f), w.WD);
    w.PC(f) = flow.PC;
    s.Q(f) = flow.Q;
  }
  for (int c = 1; c <= m.NCELL; ++c) {
    const double per_area = run.DT / m.VOL(c);
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) s.ACOEF(slot) = s.D(m.LCLFC2(slot)) * per_area;
    s.AP(c) = 0.0;
  }
  if (run.IPRT > 2) print_slots(m, s.ACOEF, "Acoef in links");
}

void overland_bc(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    const int c = row.cell();
    if (!row.live() || w.cell_type(c) == channel_cell) continue;
    const int f = row.IFACE;
    const FaceFlow flow = overland_boundary_face(m, bt, b, w.K(f), w.WD, "Stopped in overland_bc");
    w.PC(f) = flow.PC;
    s.Q(f) = flow.Q;
    if (row.type() == FIX_H) {
      const double a_s = w.K(f) * m.AREA(f) * m.RDISP(f) * run.DT / m.VOL(c);
      s.AP(c) += a_s * std::pow(flow.depth, five_thirds);
    } else if (row.type() == EXIT_EX) {
      // the exit's outflow c h, c = -LOUT (P + C) >= 0, is taken in the correction, its
      // derivative 5/3 c (Newton) or c (Picard): an outflow held at the iterate's drains the
      // cell within the iterations once a step lets it pass more than the cell holds, and
      // the iterations then swing between a full and an empty cell
      const double c_out = -m.LOUT(row.ILINK) * flow.PC;
      s.AP(c) += run.DT / m.VOL(c) * c_out * (run.USER[15] == 0 ? five_thirds : 1.0);
    }
    s.ACOEF(row.ILINK) = 0.0;
  }
  for (const ChannelLandFace& face : w.channel_faces) {
    const int f = face.face, c = face.land_cell;
    const double K = w.K(f);
    const FaceFlow flow = channel_interface_face(m, face, K, overland_cross_factor(m, f, K, w.ETAV), w.WD);
    w.PC(f) = flow.PC;
    s.Q(f) = flow.Q;
    if (run.USER[27] == 0) {
      // the land cell's outflow h (P + C) to the channel, whose level is held, changes with
      // the cell's level (the h^(5/3) term) and with its depth at the face, h^(5/3) in
      // Manning's law: 5/3 of the outflow over h (Newton), once it (Picard). Without the
      // second term a step that lets the land drain more than it holds swings between a full
      // and an empty cell within its iterations, as a free exit would.
      s.AP(c) += run.DT * 2.0 * m.RDISP(f) * K * m.AREA(f) / m.VOL(c) * std::pow(flow.depth, five_thirds);
      const double c_out = -m.LOUT(face.land_slot) * flow.PC;
      if (c_out > 0.0) s.AP(c) += run.DT / m.VOL(c) * c_out * (run.USER[15] == 0 ? five_thirds : 1.0);
    }
    s.ACOEF(face.land_slot) = s.ACOEF(face.channel_slot) = 0.0;
  }
  for (int f = 1; f <= m.NFACE; ++f) w.VELF(f) = -w.PC(f);
  if (run.IPRT >= 3) {
    print_slots(m, s.ACOEF, "ACOEF in overland_bc");
    print_cells(m, s.AP, "AP in overland_bc");
    print_faces(m, w.VELF, "VELF in overland_bc");
    print_faces(m, s.Q, "FLUX in overland_bc");
  }
}

void overland_rhs(const MeshView& m, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  const double a = 0.5 * (1.0 + run.DAMP_OV), b = 0.5 * (1.0 - run.DAMP_OV);
  const bool newton = run.USER[15] == 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (w.cell_type(c) < 1) {  // a blocked cell keeps no water: its row holds it as it is
      identity_row(m, s, c);
      continue;
    }
    const double h = w.WD(c), H = m.CELL_ELEV(c) + h, per_area = run.DT / m.VOL(c);
    double out = 0.0, in = 0.0;  // the outflows and (below 0) the inflows [m3/s]
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
      const double q = m.LOUT(slot) * s.Q(m.LCLFC2(slot));
      (q >= 0.0 ? out : in) += q;
    }
    const double received = s.SUY(c) - per_area * in;
    const SoilTake soil = soil_take(s, c, -per_area * in);
    // a soil that takes all the cell receives leaves it the row h + DT/VOL (outflows) = 0
    double diagonal = 0.0;
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
      const double q = m.LOUT(slot) * s.Q(m.LCLFC2(slot));
      const double a_s = s.ACOEF(slot);
      if (a_s == 0.0) continue;
      if (soil.all && q < 0.0) {
        s.ACOEF(slot) = 0.0;
        continue;
      }
      const int n = m.LCLFC3(slot);
      const double hn = w.WD(n), Hn = m.CELL_ELEV(n) + hn;
      // the dry neighbour above gives the face its depth only when the water comes from it
      const bool dry_above = hn < run.WD_MIN && Hn > H && q < 0.0;
      const double O = dry_above ? hn : q >= 0.0 ? a * h + b * hn : b * h + a * hn;
      const double O53 = std::pow(O, five_thirds);
      if (newton) {
        // g = 5/3 (P + C) O^(2/3) / D: the change of the face's discharge with its depth,
        // taken from the discharge itself so that the cross part C of a face that is not
        // normal to the line between the centres counts as the level difference does; with
        // the level difference alone the iterations crawl, or stall, where C is of the size
        // of P and opposes it
        const double D = a_s * m.VOL(c) / run.DT;
        const double g = O > 0.0 ? -five_thirds * q / (D * O) : 0.0;
        const double d_n = dry_above ? g : q >= 0.0 ? b * g : a * g;
        const double d_c = dry_above ? 0.0 : q >= 0.0 ? a * g : b * g;
        s.ACOEF(slot) = a_s * (O53 + d_n);
        diagonal += a_s * (O53 - d_c);
      } else {
        s.ACOEF(slot) = a_s * O53;
        diagonal += s.ACOEF(slot);
      }
    }
    s.SUX(c) = received - h - per_area * out - soil.taken;
    s.AP(c) += 1.0 + diagonal;
  }
  if (run.IPRT >= 3) {
    print_cells(m, s.SUX, "SU in overland_rhs");
    print_cells(m, s.AP, "AP in overland_rhs");
    print_slots(m, s.ACOEF, "Acoef in overland_rhs");
  }
}

void diagonal_safeguard(const MeshView& m, const ImplicitStep& s) {
  const double relax = 1.0 + run.URF_VAR[run.NVH];
  for (int c = 1; c <= m.NCELL; ++c) s.AP(c) *= relax;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (s.AP(c) <= 0.0) identity_row(m, s, c);
  }
}

void overland_flow_imp(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  face_vis(m, bt, w.conveyance, w.channel_faces, w.K, w.ETAV);
  overland_crs(m, s);
  links(m, s);
  overland_bc(m, bt, s);
  overland_rhs(m, s);
  resid_overland(run.NVH, s.SUX, w.WD);
  diagonal_safeguard(m, s);
  const int made = gen_lineq(run.NVH, run.ITER, link_matrix(m, s.ACOEF), {s.AP, s.SUX, s.fp, s.DILU, s.backup}, s.work);
  if (made == 0) run.ressum[run.NVH] = no_solve_residual;
  // gen_fcorr keeps every depth at least 0; a channel cell's overland water goes into its
  // channel in the channel step, which also takes out what the land drew (a depth below 0).
  // The solve is done with the right-hand side, which keeps the channel cells' new depths.
  const double r = run.RLX_VAR[run.NVH];
  for (const ChannelCell& e : channel_network.channel_cell_list) s.SUX(e.cell) = w.WD(e.cell) + r * s.fp(e.cell);
  gen_fcorr(run.NVH, w.WD, s.fp);
  for (const ChannelCell& e : channel_network.channel_cell_list) w.WD(e.cell) = s.SUX(e.cell);
}

void close_step(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s) {
  const OverlandStep& w = s.flow;
  face_vis(m, bt, w.conveyance, w.channel_faces, w.K, w.ETAV);
  overland_crs(m, s);
  links(m, s);
  overland_bc(m, bt, s);
  // per cell that gives water (a land cell, or a channel cell of channel model 1, from whose
  // channel its land neighbours draw): what its faces would take out (raw) and the share of
  // it they may take; per face the share its discharge keeps
  const OneBased<double> raw = s.fp, share = s.DILU, kept = s.D, channel = s.SUX;
  const bool channels_held = run.MOD_CHAN == 1;
  const auto limited = [&](int c) {
    return w.cell_type(c) == land_cell || (channels_held && w.cell_type(c) == channel_cell);
  };
  for (int c = 1; c <= m.NCELL; ++c) {
    raw(c) = channel(c) = 0.0;
    share(c) = 1.0;
    if (!limited(c)) continue;
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot)
      raw(c) += std::max(m.LOUT(slot) * s.Q(m.LCLFC2(slot)), 0.0);
  }
  if (channels_held)
    for (const ChannelCell& e : channel_network.channel_cell_list) {
      const ChanNodeProp& R = case_data.CHAN_NODE_PROP[static_cast<std::size_t>(e.node - 1)];
      channel(e.cell) = channel_volume(R, s.CELL_CHAN_DEPTH(e.cell), R.cell_len * R.SINUO);
    }
  // what cell c may let out [m3/s] when `in` comes in: its start depth with its rain and
  // the inflow, less what its soil takes of them, and a channel cell the water its channel
  // held at the step's start
  const auto can_let_out = [&](int c, double in) {
    const double inflow = run.DT * in / m.VOL(c), received = std::max(s.SUY(c), 0.0) + inflow;
    return ((received - soil_take(s, c, inflow).taken) * m.VOL(c) + channel(c)) / run.DT;
  };
  // the share of every draining cell that keeps its water at least 0 with what the others
  // send it at their shares: the shares only fall, so a few passes settle them; a cell
  // still short then takes the share its own water allows whatever comes in
  bool short_of_water = true;
  for (int pass = 1; pass <= share_passes && short_of_water; ++pass) {
    short_of_water = false;
    for (int c = 1; c <= m.NCELL; ++c) {
      if (!limited(c) || raw(c) <= 0.0) continue;
      double in = 0.0;
      for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
        const double q = m.LOUT(slot) * s.Q(m.LCLFC2(slot));  // out of c
        const int n = m.LCLFC3(slot);
        if (q < 0.0) in -= q * (n != c && limited(n) ? share(n) : 1.0);
      }
      const double can = can_let_out(c, in);
      if (raw(c) * share(c) > can) {
        share(c) = can / raw(c);
        short_of_water = true;
      }
    }
  }
  if (short_of_water)
    for (int c = 1; c <= m.NCELL; ++c)
      if (limited(c) && raw(c) > 0.0) share(c) = std::min(share(c), can_let_out(c, 0.0) / raw(c));
  for (int f = 1; f <= m.NFACE; ++f) kept(f) = 1.0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (!limited(c) || share(c) >= 1.0) continue;
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot)
      if (m.LOUT(slot) * s.Q(m.LCLFC2(slot)) > 0.0) kept(m.LCLFC2(slot)) = share(c);
  }
  for (int f = 1; f <= m.NFACE; ++f) {
    s.Q(f) *= kept(f);
    w.VELF(f) = -w.PC(f) * kept(f);
    if (!w.CONV.empty()) w.CONV(f) = s.Q(f);
  }
  for (int c = 1; c <= m.NCELL; ++c) {
    if (w.cell_type(c) < 1) continue;
    double out = 0.0, in = 0.0;
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
      const double q = m.LOUT(slot) * s.Q(m.LCLFC2(slot));
      (q >= 0.0 ? out : in) += q;
    }
    const double inflow = -run.DT * in / m.VOL(c);
    const double received = s.SUY(c) + inflow, taken = soil_take(s, c, inflow).taken;
    const double h = received - run.DT * out / m.VOL(c) - taken;
    // a channel cell keeps what its land neighbours drew from the channel (below 0)
    w.WD(c) = w.cell_type(c) == land_cell ? std::max(h, 0.0) : h;
    if (run.MOD_INFIL == 1) {
      s.infil_dep(c) += taken;
      s.infil_rate(c) = taken / run.DT;
    }
  }
}

void solve_landflow_imp(const MeshView& m, const BoundaryTable& bt, const ImplicitStep& s,
                        const ImplicitIteration& steps) {
  if (run.MOD_CHAN > 0) set_chann2(2, m, channel_cell_fields());
  start_depth(m, s);
  run.ressum[run.NVH] = unsolved;
  for (run.ITER = 1; run.ITER <= run.NITER; ++run.ITER) {
    const double r = run.ressum[run.NVH];
    // at least two iterations: the first starts from the depths of the step before
    if (r < floor_residual || (run.ITER > 2 && r < run.EPS)) break;
    if (!(r <= diverged_above)) diverged_stop("The residual of the overland depths grew beyond 1.1e20.");
    if (run.N_Qbdf > 0) bc_mdot2();
    steps.iteration(m, bt, s);
    steps.residual_history();
  }
  if (run.ITER > 1)
    close_step(m, bt, s);
  else if (run.MOD_INFIL == 1)
    infiltration_rate();
  if (run.IPRT >= 3) {
    print_cells(m, s.flow.WD, "WD in solve_landflow_imp");
    if (run.MOD_INFIL == 1) prt_array(rslice(pool.rs.CELL_INFIL_DEP), "CELL_INFIL_DEP in solve_landflow_imp");
  }
}

void solve_landflow_imp() { solve_landflow_imp(mesh_view(), boundary_table(), implicit_step_fields()); }

}  // namespace sol
