// solve_landflow_exp and overland_flux_exp: the face discharges of the explicit overland
// step (interior faces upwinded, boundary faces by type, channel-land interface faces by
// their law), the step the cells hold and the turns of their depths (explicit_stable_step),
// the depth update with the rain of the step, and the infiltration after it.
#include "solver/watershed/landflow_exp.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fortran_format.hpp"
#include "solver/core/channel_network.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/prt_array.hpp"
#include "solver/core/run_data.hpp"
#include "solver/flow/bc_mdot.hpp"
#include "solver/watershed/infiltration.hpp"
#include "solver/watershed/overland_faces.hpp"
#include "solver/watershed/set_chann.hpp"

namespace sol {

namespace {

constexpr int land_cell = 1, channel_cell = 2;
constexpr double five_thirds = 1.6666666666666667;

// The interior pass: P + C into PC and Q into VELF for every face.
void interior_faces(const MeshView& m, const OverlandStep& s) {
  for (int f = 1; f <= m.NFACE; ++f) {
    // a boundary face waits for its row (one whose row is not live stays closed)
    if (!overland_interior_face(m, s.cell_type, f)) {
      s.PC(f) = s.VELF(f) = 0.0;
      continue;
    }
    const double K = s.K(f);
    const FaceFlow flow = overland_interior_flow(m, f, K, overland_cross_factor(m, f, K, s.ETAV), s.WD);
    s.PC(f) = flow.PC;
    s.VELF(f) = flow.Q;
  }
}

// The boundary pass: the rows that are live and not of a channel cell replace their face.
void boundary_faces(const MeshView& m, const BoundaryTable& bt, const OverlandStep& s) {
  for (int b = 1; b <= bt.NBDF; ++b) {
    const BoundaryRow row = bt.row(b);
    if (!row.live() || s.cell_type(row.cell()) == channel_cell) continue;
    const int f = row.IFACE;
    const FaceFlow flow = overland_boundary_face(m, bt, b, s.K(f), s.WD, "Stopped in overland_flux_exp");
    s.PC(f) = flow.PC;
    s.VELF(f) = flow.Q;
  }
}

// The channel-interface pass: the faces between land and channel cells replace theirs.
void interface_faces(const MeshView& m, const OverlandStep& s) {
  for (const ChannelLandFace& face : s.channel_faces) {
    const int f = face.face;
    const FaceFlow flow = channel_interface_face(m, face, s.K(f), overland_cross_factor(m, f, s.K(f), s.ETAV), s.WD);
    s.PC(f) = flow.PC;
    s.VELF(f) = flow.Q;
  }
}

// What a rise of a cell's depth adds to the outflow of one of its faces: the level's share
// G h_f^(5/3) (G = K L RDISP) and the face depth's, 5/3 q / h where the cell gives the water
// q (q > 0 out of the cell).
double outflow_growth(double G, double h_face, double q_out, double h_cell) {
  double d = G * std::pow(std::max(h_face, 0.0), five_thirds);
  if (q_out > 0.0 && h_cell > 0.0) d += five_thirds * q_out / h_cell;
  return d;
}

// The growth of a wet land cell's outflow with its depth [m2/s], summed over its faces.
double outflow_growth_of_cell(const MeshView& m, const OverlandStep& s, int c) {
  const double a = 0.5 * (1.0 + run.DAMP_OV), b = 0.5 * (1.0 - run.DAMP_OV);
  const double h = s.WD(c);
  double growth = 0.0;
  for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) {
    const int f = m.LCLFC2(slot), n = m.LCLFC3(slot);
    const double q_out = m.LOUT(slot) * s.CONV(f);
    const double G = s.K(f) * m.AREA(f) * m.RDISP(f);
    if (n == c) {  // a boundary face: what leaves through it with the cell's depth
      growth += outflow_growth(0.0, 0.0, q_out, h);
    } else if (s.cell_type(n) == channel_cell) {  // half the distance, the land's depth
      if (run.USER[27] == 0) growth += outflow_growth(2.0 * G, h, q_out, h);
    } else if (overland_interior_face(m, s.cell_type, f)) {
      const int c1 = m.cell1(f), c2 = m.cell2(f);
      const double h_face = -s.PC(f) >= 0.0 ? a * s.WD(c1) + b * s.WD(c2) : b * s.WD(c1) + a * s.WD(c2);
      growth += outflow_growth(G, h_face, q_out, h);
    }
  }
  return growth;
}

// Whether the change d of a depth h -> h_new turns against the change before, d_before, by
// more than swing_share of the depth on both sides.
bool turns_back(double d, double d_before, double h, double h_new) {
  return d * d_before < 0.0 && std::min(std::abs(d), std::abs(d_before)) > swing_share * std::max(h, h_new);
}

void start_swings(ExplicitSwings& w, int ncell) {
  w = ExplicitSwings{};
  w.change.assign(static_cast<std::size_t>(ncell), 0.0);
  w.rain.assign(static_cast<std::size_t>(ncell), 0.0);
  w.turns.assign(static_cast<std::size_t>(ncell), 0);
}

}  // namespace

void explicit_swings_start(int ncell) { start_swings(explicit_swings, ncell); }

double explicit_stable_step(const MeshView& m, const OverlandStep& s, ExplicitSwings& swings) {
  if (swings.change.size() != static_cast<std::size_t>(m.NCELL)) start_swings(swings, m.NCELL);
  swings.cell = swings.steps = 0;
  swings.share = 0.0;
  const bool rain = run.MOD_RAIN >= 1;
  double step = 0.0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (s.cell_type(c) != land_cell) continue;
    const double h = s.WD(c);
    const double growth = h > run.WD_MIN ? outflow_growth_of_cell(m, s, c) : 0.0;
    // the cell's depth at the end of the step, as the update makes it
    const double h_new = std::max(h + s.NETQ(c) * run.DT / m.VOL(c) + (rain ? s.CELL_RAIN_INT(c) * run.DT : 0.0), 0.0);
    const std::size_t k = entry_of(c);
    const double d = h_new - h;
    // the change the step would have made had the rain stayed as in the step before: a
    // depth that only follows rain that comes and goes does not turn by itself
    const double r = rain ? s.CELL_RAIN_INT(c) : 0.0;
    const double own = d - (r - swings.rain[k]) * run.DT;
    // only a cell past its own stable step swings by itself: the rain's turns are the rain's
    const bool past = run.DT * growth > m.VOL(c);
    int& turns = swings.turns[k];
    turns = past && turns_back(own, swings.change[k], h, h_new) ? turns + 1 : 0;
    if (turns > swings.steps) {
      swings.cell = c;
      swings.steps = turns;
      swings.share = std::min(std::abs(own), std::abs(swings.change[k])) / std::max(h, h_new);
    }
    swings.change[k] = d;
    swings.rain[k] = r;
    if (!(growth > 0.0)) continue;
    const double dt = m.VOL(c) / growth;
    if (step == 0.0 || dt < step) step = dt;
  }
  return step;
}

OverlandStep overland_step_fields() {
  const RealSlices& rs = pool.rs;
  OverlandStep s;
  s.cell_type = int_view(pool.is.cell_type);
  s.WD = real_view(rs.WD);
  s.CELL_RAIN_INT = real_view(rs.CELL_RAIN_INT);
  s.VELF = real_view(rs.VELF);
  s.CONV = real_view(rs.CONV);
  s.conveyance = conveyance_fields();
  s.K = real_view(rs.SCR1);
  s.ETAV = real_view(rs.SCR3);
  s.PC = real_view(rs.SCR2);
  s.NETQ = real_view(rs.SCR7);
  s.channel_faces = channel_network.chan_land_face;
  return s;
}

void overland_flux_exp(const MeshView& m, const BoundaryTable& bt, const OverlandStep& s) {
  face_vis(m, bt, s.conveyance, s.channel_faces, s.K, s.ETAV);
  interior_faces(m, s);
  boundary_faces(m, bt, s);
  interface_faces(m, s);
  for (int c = 1; c <= m.NCELL; ++c) {
    double in = 0.0;
    for (int slot = m.first_slot(c); slot <= m.last_slot(c); ++slot) in -= m.LOUT(slot) * s.VELF(m.LCLFC2(slot));
    s.NETQ(c) = in;
  }
  if (!s.CONV.empty())
    for (int f = 1; f <= m.NFACE; ++f) s.CONV(f) = s.VELF(f);
  for (int f = 1; f <= m.NFACE; ++f) s.VELF(f) = -s.PC(f);
  if (run.IPRT >= 3) prt_array(s.NETQ.all().first(static_cast<std::size_t>(m.NCELL)), "CELL_LAND_NETQ in overland_flux_exp");
}

void solve_landflow_exp(const MeshView& m, const BoundaryTable& bt, const OverlandStep& s) {
  if (run.N_Qbdf > 0) bc_mdot2();
  if (run.MOD_CHAN > 0) set_chann2(2, m, channel_cell_fields());
  overland_flux_exp(m, bt, s);
  if (!s.CONV.empty()) run.overland_step_limit = explicit_stable_step(m, s, explicit_swings);
  const bool rain = run.MOD_RAIN >= 1;
  int negative = 0, last_negative = 0;
  for (int c = 1; c <= m.NCELL; ++c) {
    if (s.cell_type(c) < 1) continue;
    double h = s.WD(c) + s.NETQ(c) * run.DT / m.VOL(c);
    if (rain) h += s.CELL_RAIN_INT(c) * run.DT;
    // a channel cell's water goes into its channel within the pass, and what the land drew
    // from the channel (a depth below 0) comes out of it there
    if (h < 0.0 && s.cell_type(c) != channel_cell) {
      h = 0.0;
      ++negative;
      last_negative = c;
    }
    s.WD(c) = h;
  }
  if (negative > 0)
    zan::say(zan::ffmt("(/,\" Negative WD in solve_landflow_exp: ITIME N_cell ICELL_min =\",2I8,1PE12.3)", run.ITIME,
                       negative, last_negative + 0.1),
             zan::To::summary);
  if (run.MOD_INFIL == 1) infiltration_rate();
  if (run.IPRT >= 3) {
    prt_array(s.WD.all(), "WD in solve_landflow_exp");
    if (run.MOD_INFIL == 1) prt_array(rslice(pool.rs.CELL_INFIL_DEP), "CELL_INFIL_DEP in solve_landflow_exp");
  }
}

void solve_landflow_exp() { solve_landflow_exp(mesh_view(), boundary_table(), overland_step_fields()); }

}  // namespace sol
