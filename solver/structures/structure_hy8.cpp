// The discharge of a culvert crossing of the outside culvert program at the levels of its two
// sides: table mode interpolates the crossing's forward table (or its reverse table for flow
// back); the live link asks the running program, which knows no flow back, once a step, and
// within the step continues its answer by slopes fitted to the answers so far. The outer
// iterations meet the law at the levels the step makes, so the averaging of a step's levels with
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
constexpr double hy8_dry_above = -99998.0;     // [m]; a level at or below it marks a dry side
constexpr double fit_step = 0.01;              // [m]; the least level change a secant is taken over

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

namespace {

// No water passes the crossing at these levels, whatever its tables or the program say.
bool passes_nothing(const Hy8Data& h, double H_up, double H_dn, bool up_dry, bool dn_dry) {
  if (h.WSE_DN > zd_not_given) return up_dry || H_dn >= H_up;
  if (up_dry && dn_dry) return true;
  if (up_dry && H_up + run.WD_MIN > H_dn) return true;
  return dn_dry && H_dn + run.WD_MIN >= H_up;
}

double ask_program(const Hy8Data& h, double H_up, double H_dn) {
  double Q = 0.0;
  hy8_compute(hy8_view, h.CROSSING_ID, H_up, H_dn, Q);
  return Q < least_live_discharge ? 0.0 : Q;  // the program gives no flow back
}

bool wet_levels(double H_up, double H_dn) { return H_up > hy8_dry_above && H_dn > hy8_dry_above; }

// The slopes the answer of this step is continued with. The first guess is the slope of a
// law that passes nothing at equal levels and a.Q at the levels asked: exact for a discharge
// in proportion to the head difference, twice the slope of one that goes with its square
// root, and a larger slope only damps. Later answers correct it along the way the levels
// moved since the answer it was fitted to (a secant); the request carries levels to 0.1 mm,
// so levels closer than fit_step leave the slopes as they are.
void fit_slopes(Hy8Answers& a) {
  const bool comparable = a.fitted && wet_levels(a.H_up, a.H_dn) && wet_levels(a.H_up_fit, a.H_dn_fit) &&
                          (a.dQ_up > 0.0 || a.dQ_dn > 0.0);
  const double du = a.H_up - a.H_up_fit, dd = a.H_dn - a.H_dn_fit, moved = du * du + dd * dd;
  if (comparable && moved < fit_step * fit_step) return;
  if (comparable) {
    const double r = (a.Q - a.Q_fit) - (a.dQ_up * du - a.dQ_dn * dd);
    a.dQ_up = std::max(0.0, a.dQ_up + r * du / moved);
    a.dQ_dn = std::max(0.0, a.dQ_dn - r * dd / moved);
  } else {
    const double s = wet_levels(a.H_up, a.H_dn) ? a.Q / std::max(a.H_up - a.H_dn, fit_step) : 0.0;
    a.dQ_up = a.dQ_dn = s;
  }
  a.fitted = true;
  a.Q_fit = a.Q;
  a.H_up_fit = a.H_up;
  a.H_dn_fit = a.H_dn;
}

}  // namespace

double crossing_discharge(const Hy8Data& h, double& H_up, double& H_dn, bool up_dry, bool dn_dry) {
  if (passes_nothing(h, H_up, H_dn, up_dry, dn_dry)) return 0.0;
  if (run.N_HY8_TABLE == 1) {
    if (std::abs(H_up - H_dn) < 0.001) return 0.0;
    return hy8_table_flow(H_up, H_dn, h.table_index);
  }
  return ask_program(h, H_up, H_dn);
}

double crossing_law(const Hy8Data& h, const StructureLevels& lv, double H_up, double H_dn) {
  return crossing_discharge(h, H_up, H_dn, lv.up.dry, lv.dn.dry);
}

double live_crossing_law(Hy8Data& h, const StructureLevels& lv, double H_up, double H_dn) {
  if (passes_nothing(h, H_up, H_dn, lv.up.dry, lv.dn.dry)) return 0.0;
  Hy8Answers& a = h.live;
  const int step = std::max(run.ITIME, 1);
  if (a.step != step) {  // one request a step: the program is another process, each a round trip
    a.step = step;
    a.Q = ask_program(h, H_up, H_dn);
    a.H_up = H_up;
    a.H_dn = H_dn;
    fit_slopes(a);
  }
  double Q = a.Q;
  if (wet_levels(H_up, a.H_up)) Q += a.dQ_up * (H_up - a.H_up);
  if (wet_levels(H_dn, a.H_dn)) Q -= a.dQ_dn * (H_dn - a.H_dn);
  return Q < least_live_discharge ? 0.0 : Q;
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
