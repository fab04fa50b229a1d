// structure_flux: the stored discharge of a structure as velocities on its two chains of
// INLET-V faces, in every outer iteration. Water leaves through the withdrawal chain (the
// upstream one when Q >= 0) and enters through the receiving chain; every wet face of a chain
// gets the same normal velocity, so the discharge is shared in proportion to length times
// depth. While the faces are visited, the NVU slot of a row marks a dry face (above 1e19)
// and the NVV slot holds its depth; both hold velocities when the call ends.
#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/run_data.hpp"
#include "solver/mesh/face_extrap.hpp"
#include "solver/structures/structure_hy8.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double dry_mark = 1e20;
constexpr double least_discharge = 0.001;  // [m3/s]; below it a structure carries nothing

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

void impose(const StructureRef& s, int count, const MeshView& m, const BoundaryTable& bt, const StructureCells& cells) {
  double Q = s.faces.Q_Structure;
  if (std::abs(Q) < least_discharge) Q = 0.0;
  const bool forward = Q >= 0.0;
  const std::vector<int>& withdraw = forward ? s.faces.IBDF_Up : s.faces.IBDF_Dn;
  const std::vector<int>& receive = forward ? s.faces.IBDF_Dn : s.faces.IBDF_Up;
  const int n_w = (forward ? s.nodes.Number_of_Nodes_Upstream : s.nodes.Number_of_Nodes_Downstream) - 1;
  const int n_r = (forward ? s.nodes.Number_of_Nodes_Downstream : s.nodes.Number_of_Nodes_Upstream) - 1;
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

}  // namespace

void structure_flux(std::span<const StructureRef> list, const MeshView& m, const BoundaryTable& bt,
                    const StructureCells& cells) {
  const int count = static_cast<int>(list.size());
  for (const StructureRef& s : list) impose(s, count, m, bt, cells);
}

void structure_flux() {
  const MeshView m = mesh_view();
  const BoundaryTable bt = boundary_table();
  const StructureCells cells = structure_cells();
  const auto kind = [&](auto& records) {
    const int count = static_cast<int>(records.size());
    for (auto& r : records) impose(structure_ref(r), count, m, bt, cells);
  };
  kind(structures.weir_data);
  kind(structures.gate_data);
  kind(structures.culv_data);
  kind(structures.hy8_data);
}

}  // namespace sol
