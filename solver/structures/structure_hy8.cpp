// The discharge of a culvert crossing of the outside culvert program at the levels of its two
// sides: table mode interpolates the crossing's forward table (or its reverse table for flow
// back); the live link asks the running program, which knows no flow back. The outer
// iterations meet it at the levels the step makes, so the averaging of a step's levels with
// the last step's, which damped a discharge computed once per step, has no place. After the
// flow of a step, structure_hy8 relaxes what the faces passed into the stored discharge,
// Q = 0.1 Q_new + 0.9 Q, and logs it with the levels the step left.
#include "solver/structures/structure_hy8.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/structures/hy8_link.hpp"
#include "solver/structures/hy8_table_flow.hpp"

namespace sol {

namespace {

constexpr double cfs_per_cms = 35.31445483391203;
constexpr double least_live_discharge = 1e-5;  // [m3/s]

StructureLogTexts hy8_log_texts(bool english) {
  return {"Stopped in structure_hy8 Number of HY8>999 occurred!", "Stopped in structure_hy8 IREST Issue", "HY",
          "// Information at the HY8 Culvert",
          english ? std::string("   Time(hr)     ") + "   Discharge(cfs)" + "  WSE_up(ft)   " + "   WSE_dn(ft)   "
                  : std::string("   Time(hr)     ") + "   Discharge(cms)" + "  WSE_up(m)    " + "   WSE_dn(m)    ",
          {}};
}

bool hy8_log_due() { return run.ITIME_FREQ == 1 || (run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 1); }

}  // namespace

StructureRef structure_ref(Hy8Data& h) { return {h.nodes, h.bcdata, h.faces, h.WSE_DN, h.HEAD, h.VX, h.VY}; }

double hy8_side_level(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                      std::span<const int> rows, std::span<const int> bcdata_faces, bool has_bcdata, int HEAD) {
  constexpr SideRules crossing{.wet_face = 1.12, .depth_at_face = true, .head_within_depth = true};
  const SideLevel side = side_level(m, bt, cells, rows, bcdata_faces, has_bcdata, HEAD, crossing);
  return side.dry ? dry_side_level : side.level;
}

double crossing_discharge(const Hy8Data& h, double& H_up, double& H_dn, bool up_dry, bool dn_dry) {
  if (h.WSE_DN > zd_not_given) {
    if (up_dry || H_dn >= H_up) return 0.0;
  } else {
    if (up_dry && dn_dry) return 0.0;
    if (up_dry && H_up + run.WD_MIN > H_dn) return 0.0;
    if (dn_dry && H_dn + run.WD_MIN >= H_up) return 0.0;
  }
  if (run.N_HY8_TABLE == 1) {
    if (std::abs(H_up - H_dn) < 0.001) return 0.0;
    return hy8_table_flow(H_up, H_dn, h.table_index);
  }
  double Q = 0.0;
  hy8_compute(hy8_view, h.CROSSING_ID, H_up, H_dn, Q);
  return Q < least_live_discharge ? 0.0 : Q;  // the program gives no flow back
}

double crossing_law(const Hy8Data& h, const StructureLevels& lv, double H_up, double H_dn) {
  return crossing_discharge(h, H_up, H_dn, lv.up.dry, lv.dn.dry);
}

void store_hy8_discharge(double& Q_Structure, double Q_new) {
  Q_Structure = run.ITIME > 1 ? 0.1 * Q_new + 0.9 * Q_Structure : Q_new;
}

void structure_hy8(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                   OneBased<const double> CONV) {
  const int count = static_cast<int>(structures.hy8_data.size());
  const bool english = run.UNIT == 2;
  if (run.ITRANS == 1 && !hy8_logs.open) open_structure_logs(hy8_logs, count, hy8_log_texts(english));
  const bool log_due = hy8_logs.open && hy8_log_due();
  const double G = english ? zan::feet_per_metre : 1.0;
  const double GQ = english ? cfs_per_cms : 1.0;
  int i = 0;
  for (Hy8Data& h : structures.hy8_data) {
    ++i;
    const double Q = passed_discharge(h.nodes, h.faces, m, bt, CONV);
    store_hy8_discharge(h.faces.Q_Structure, Q);
    // the levels the step left, moved into the table's range as its lookup takes them
    const StructureLevels lv = structure_levels(m, bt, cells, structure_ref(h), SideKind::crossing);
    double H_up = lv.up.dry ? dry_side_level : lv.up.level;
    double H_dn = lv.dn.dry ? dry_side_level : lv.dn.level;
    if (run.N_HY8_TABLE == 1) crossing_discharge(h, H_up, H_dn, lv.up.dry, lv.dn.dry);
    h.H_up_previous = H_up;
    h.H_dn_previous = H_dn;
    if (log_due) {
      const double values[] = {Q * GQ, H_up * G, H_dn * G};
      write_structure_log(hy8_logs.unit_base + i, values);
    }
  }
}

void structure_hy8() { structure_hy8(mesh_view(), boundary_table(), structure_cells(), real_view(pool.rs.CONV)); }

}  // namespace sol
