// structure_flux: in every outer iteration, the law of each weir, gate, culvert and crossing at
// the levels the iteration starts from, with its slopes, for the water-surface correction to
// hold the discharge to the law at the levels it makes; and a discharge as velocities on the
// structure's two chains of INLET-V faces. Water leaves through the withdrawal chain (the
// upstream one when Q >= 0) and enters through the receiving chain; every wet face of a chain
// gets the same normal velocity, so the discharge is shared in proportion to length times
// depth. While the faces are visited, the NVU slot of a row marks a dry face (above 1e19)
// and the NVV slot holds its depth; both hold velocities when the call ends.
// A discharge computed once per step from the levels at its start and imposed through all its
// outer iterations is an explicit coupling of a stiff law: it is stable only while the law's
// slope times the step, over the water area that answers within the step, stays small, and
// beyond that the discharge swings from step to step. Here the law is met at the end of the
// step whatever the step.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/structures/internal_gates.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/structure_internal.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double dry_mark = 1e20;
constexpr double least_discharge = 0.001;  // [m3/s]; below it a structure carries nothing
constexpr double level_step = 0.001;       // [m]; the law's slopes are taken over it

bool marked(const BoundaryTable& bt, int b) { return bt.RBND(run.NVU, b) > 1e19; }

// Depth of the face of row b over its bed: the larger of the extrapolated and the cell level.
double face_depth(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells, int b) {
  const BoundaryRow row = bt.row(b);
  const double hf = face_extrap_face(cells.WSE, row.ICELL, row.IFACE, m);
  return std::max(hf, cells.WSE(row.ICELL)) - bt.RBND(run.NVZB, b);
}

void store_depth(const BoundaryTable& bt, int b, double h, bool dry) {
  bt.RBND(run.NVU, b) = dry ? dry_mark : 0.0;
  bt.RBND(run.NVV, b) = h;
}

void set_velocity(const BoundaryTable& bt, int b, double u, double v, bool dry) {
  bt.RBND(run.NVU, b) = u;
  bt.RBND(run.NVV, b) = v;
  if (run.MOD_TURB > 2) {
    bt.RBND(run.NVK, b) = dry ? 1e-60 : 1e-5;
    bt.RBND(run.NVE, b) = dry ? 1e-60 : 1e-7;
  }
}

[[noreturn]] void direction_stop(int count) {
  zan::say(" *** User-specified Velocity Direction is not in the same direction of the unit normal");
  zan::say("     vector of the downstream boundary of the 1D instream structure.");
  error_stop("Stopped in structure_weir", count);
}

void impose(const StructureRef& s, double Q, int count, const MeshView& m, const BoundaryTable& bt,
            const StructureCells& cells) {
  if (std::abs(Q) < least_discharge) Q = 0.0;
  const bool forward = Q >= 0.0;
  const std::vector<int>& withdraw = forward ? s.faces.IBDF_Up : s.faces.IBDF_Dn;
  const std::vector<int>& receive = forward ? s.faces.IBDF_Dn : s.faces.IBDF_Up;
  const int n_w = (forward ? s.nodes.Number_of_Nodes_Upstream : s.nodes.Number_of_Nodes_Downstream) - 1;
  const int n_r = (forward ? s.nodes.Number_of_Nodes_Downstream : s.nodes.Number_of_Nodes_Upstream) - 1;
  StructureCoupling& law = s.faces.law;
  std::vector<double>& share_w = forward ? law.share_up : law.share_dn;
  std::vector<double>& share_r = forward ? law.share_dn : law.share_up;
  const bool external = s.faces.DN_EXTERNAL == 1;
  if (external && Q < 0.0) error_stop("No backflow is allowed if downstream structure BD is at external", 1);
  const double min_depth = run.WD_MIN;

  double S_W = 0.0, S_R = 0.0;
  for (int k = 0; k < n_w; ++k) {
    const int b = withdraw[static_cast<std::size_t>(k)];
    const int c = bt.row(b).ICELL;
    double h = face_depth(m, bt, cells, b);
    const bool dry = cells.cell_type(c) < 1 || h < 1.12 * min_depth;
    if (dry) h = 0.0;
    store_depth(bt, b, h, dry);
    S_W += m.AREA(bt.row(b).IFACE) * h;
  }
  if (!external) {
    for (int k = 0; k < n_r; ++k) {
      const int b = receive[static_cast<std::size_t>(k)];
      const int c = bt.row(b).ICELL;
      double h = face_depth(m, bt, cells, b);
      const bool dry = Q == 0.0;
      if (dry) {
        h = 0.0;
      } else {
        h = std::max(h, 1.16 * min_depth);
        if (cells.cell_type(c) < 1) {  // water arriving on a dry cell wets it
          cells.cell_type(c) = 1;
          cells.WD(c) = h;
          cells.WSE(c) = m.CELL_ELEV(c) + h;
        }
      }
      store_depth(bt, b, h, dry);
      S_R += m.AREA(bt.row(b).IFACE) * h;
    }
  }
  // the shares of the flow areas; a chain without a wet face has none, and passes nothing
  for (int k = 0; k < n_w; ++k) {
    const int b = withdraw[static_cast<std::size_t>(k)];
    share_w[static_cast<std::size_t>(k)] = S_W > 0.0 ? m.AREA(bt.row(b).IFACE) * bt.RBND(run.NVV, b) / S_W : 0.0;
  }
  for (int k = 0; k < (external ? 0 : n_r); ++k) {
    const int b = receive[static_cast<std::size_t>(k)];
    share_r[static_cast<std::size_t>(k)] = S_R > 0.0 ? m.AREA(bt.row(b).IFACE) * bt.RBND(run.NVV, b) / S_R : 0.0;
  }
  S_W = std::max(S_W, 1e-20);
  S_R = std::max(S_R, 1e-20);

  const double q_w = std::abs(Q) / S_W;
  for (int k = 0; k < n_w; ++k) {
    const int b = withdraw[static_cast<std::size_t>(k)];
    const BoundaryRow row = bt.row(b);
    const bool dry = marked(bt, b);
    const double o = m.LOUT(row.ILINK);
    if (dry)
      set_velocity(bt, b, 0.0, 0.0, true);
    else
      set_velocity(bt, b, o * q_w * m.UNX(row.IFACE), o * q_w * m.UNY(row.IFACE), false);
  }
  if (external) return;
  const double q_r = std::abs(Q) / S_R;
  // a direction of (almost) no length, as DEF gives, means the face normal
  const bool along_normal = std::sqrt(s.VX * s.VX + s.VY * s.VY) <= 0.01;
  for (int k = 0; k < n_r; ++k) {
    const int b = receive[static_cast<std::size_t>(k)];
    const BoundaryRow row = bt.row(b);
    const int f = row.IFACE;
    const double o = m.LOUT(row.ILINK);
    if (marked(bt, b)) {
      set_velocity(bt, b, 0.0, 0.0, true);
    } else if (along_normal) {
      set_velocity(bt, b, -o * q_r * m.UNX(f), -o * q_r * m.UNY(f), false);
    } else {
      const double vn = -o * (s.VX * m.UNX(f) + s.VY * m.UNY(f));
      if (vn < 1e-10) direction_stop(count);
      set_velocity(bt, b, s.VX * q_r / vn, s.VY * q_r / vn, false);
    }
  }
}

// The weighted level of a side's cells now [m].
double cells_level(int n, const std::vector<int>& cell, const std::vector<double>& weight, OneBased<const double> WSE) {
  double H = 0.0;
  for (int k = 0; k < n; ++k) H += weight[static_cast<std::size_t>(k)] * WSE(cell[static_cast<std::size_t>(k)]);
  return H;
}

// The law of one structure at the levels lv and its slopes with each side's level, into
// s.faces.law; a discharge below 0.001 m3/s shuts the structure for the iteration.
template <class Law>
void take_law(const StructureRef& s, const StructureLevels& lv, const Law& law, bool backflow,
              OneBased<const double> WSE) {
  StructureCoupling& c = s.faces.law;
  const double H_up = lv.up.dry ? dry_side_level : lv.up.level;
  const double H_dn = lv.dn.dry ? dry_side_level : lv.dn.level;
  double Q = law(H_up, H_dn);
  c.dQ_up = c.dQ_dn = 0.0;
  if (std::abs(Q) < least_discharge) {
    Q = 0.0;
  } else {
    if (c.n_up > 0) c.dQ_up = std::max(0.0, (law(H_up + level_step, H_dn) - Q) / level_step);
    if (c.n_dn > 0) c.dQ_dn = std::max(0.0, (Q - law(H_up, H_dn + level_step)) / level_step);
  }
  c.Q = Q;
  c.backflow = backflow;
  c.H_up0 = cells_level(c.n_up, c.cell_up, c.weight_up, WSE);
  c.H_dn0 = cells_level(c.n_dn, c.cell_dn, c.weight_dn, WSE);
}

// The discharge the faces carry as an outer iteration starts: the stored one in the first
// iteration of a step, where it runs the way the law does, else the law's.
double starting_discharge(const StructureFaces& f) {
  const double seed = f.Q_Structure, law = f.law.Q;
  const bool seeds = run.ITER == 1 && std::abs(seed) >= least_discharge && law * seed > 0.0;
  return seeds ? seed : law;
}

}  // namespace

void structure_faces_discharge(const StructureRef& s, double Q, int count, const MeshView& m, const BoundaryTable& bt,
                               const StructureCells& cells) {
  impose(s, Q, count, m, bt, cells);
}

void structure_flux(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells) {
  const OneBased<const double> WSE = cells.WSE;
  const auto each = [&](auto& records, SideKind kind, auto&& law_of, bool backflow) {
    const int count = static_cast<int>(records.size());
    for (auto& r : records) {
      const StructureRef s = structure_ref(r);
      const StructureLevels lv = structure_levels(m, bt, cells, s, kind, &s.faces.law);
      take_law(s, lv, law_of(r, lv), backflow, WSE);
      impose(s, starting_discharge(s.faces), count, m, bt, cells);
    }
  };
  for (WeirData& w : structures.weir_data) w.faces.law.powers = true;
  each(structures.weir_data, SideKind::plain,
       [](const WeirData& w, const StructureLevels& lv) {
         return [&w, &lv](double H_up, double H_dn) { return weir_law(w, lv, H_up, H_dn); };
       },
       false);
  each(structures.gate_data, SideKind::plain,
       [](GateData& g, const StructureLevels& lv) {
         if (g.ID_FUNC < 1 && !lv.up.dry) g.regime = gate_regime(g, lv.up.level);
         return [&g, &lv](double H_up, double H_dn) { return gate_law(g, lv, H_up, H_dn); };
       },
       false);
  each(structures.culv_data, SideKind::culvert,
       [](const CulvData& c, const StructureLevels& lv) {
         return [&c, &lv](double H_up, double H_dn) { return culvert_law(c, lv, H_up, H_dn); };
       },
       false);
  each(structures.hy8_data, SideKind::crossing,
       [](Hy8Data& h, const StructureLevels& lv) {
         return [&h, &lv](double H_up, double H_dn) {
           return run.N_HY8_TABLE == 1 ? crossing_law(h, lv, H_up, H_dn) : live_crossing_law(h, lv, H_up, H_dn);
         };
       },
       run.N_HY8_TABLE == 1);
}

void structure_flux() { structure_flux(mesh_view(), boundary_table(), structure_cells()); }

void structures_after_flow() {
  if (run.N_WEIR > 0) structure_weir();
  if (run.N_GATE > 0) structure_gate();
  if (run.N_CULV > 0) structure_culv();
  if (run.N_HY8 > 0) structure_hy8();
  if (run.NZTB > 0) ztb_after_flow();
  if (run.N_INTERNAL > 0) links_after_flow();
}

}  // namespace sol
