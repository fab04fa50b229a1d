// structure_gate: once per step, the discharge of every gate from the levels on its two sides.
// A formula gate passes Q = f Cgc LW ZH sqrt(2g h) / sqrt(1 + Cgc ZH/h) under its lip while
// the upstream level stands above the lip, and Q = f CW sqrt(g) LW h^1.5 over its sill below
// it, h the upstream head over the sill and f the weir's submergence factor (1 - r^a)^b. A
// rating gate reads Q from its general function at the upstream level. Water passes only
// downstream; the relaxed discharge is logged in <case>_GATE<i>.dat.
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/core/run_data.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double two_g = 19.616;  // 2 g [m/s2]
constexpr double cfs_per_cms = 35.31445483391203;

std::string gate_columns(bool english, bool rating) {
  std::string c = english ? std::string("   Time(hr)     ") + "   Discharge(cfs)" + "  WSE_up(ft)   "
                          : std::string("   Time(hr)     ") + "   Discharge(cms)" + "  WSE_up(m)    ";
  if (!rating) c += english ? std::string("   WSE_dn(ft)   ") + "   Elev_crest(ft)" : std::string("   WSE_dn(m)    ") + "   Elev_crest(m) ";
  return c;
}

StructureLogTexts gate_log_texts(bool english) {
  StructureLogTexts t{"Stopped in structure_gate Number of Gates>999 occurred!", "Stopped in structure_gate IREST Issue",
                      "GATE", "// Information at the 1D Gate", "", {}};
  for (const GateData& g : structures.gate_data) t.columns_each.push_back(gate_columns(english, g.ID_FUNC >= 1));
  return t;
}

}  // namespace

StructureRef structure_ref(GateData& g) { return {g.nodes, g.bcdata, g.faces, g.ZD, g.HEAD, g.VX, g.VY}; }

double gate_discharge(const GateData& g, double H_up, double H_dn, double WD_MIN) {
  if (H_dn >= H_up) return 0.0;
  const double h = H_up - g.ZC;
  const double f = weir_submergence(H_up, H_dn, g.ZC, g.a, g.b);
  // at the lip itself the water still spills over the sill: the step to the sluice law there
  // is the gate's own, and the relaxation of the stored discharge damps it
  if (H_up > g.ZC + g.ZH) return f * g.Cgc * g.LW * g.ZH * std::sqrt(two_g * h) / std::sqrt(1.0 + g.Cgc * g.ZH / h);
  if (H_up >= g.ZC + WD_MIN) return f * g.CW * g.LW * structure_sqrt_g * h * std::sqrt(h);
  return 0.0;
}

double rating_gate_discharge(const GateData& g, double H_up) {
  if (H_up <= 0.0) return 0.0;
  return general_function(g.ID_FUNC, H_up, discharge_sources());
}

void structure_gate(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells) {
  const int count = static_cast<int>(structures.gate_data.size());
  const bool english = run.UNIT == 2;
  if (run.ITRANS == 1 && !gate_logs.open) open_structure_logs(gate_logs, count, gate_log_texts(english));
  const bool log_due = gate_logs.open && structure_log_due();
  const double G = english ? zan::feet_per_metre : 1.0;
  const double GQ = english ? cfs_per_cms : 1.0;
  int i = 0;
  for (GateData& g : structures.gate_data) {
    ++i;
    const StructureLevels lv = structure_levels(m, bt, cells, structure_ref(g));
    const bool rating = g.ID_FUNC >= 1;
    double Q = 0.0;
    if (!lv.up.dry) {
      // a dry downstream side lets the gate flow free
      Q = rating ? rating_gate_discharge(g, lv.up.level)
                 : gate_discharge(g, lv.up.level, lv.dn.dry ? dry_side_level : lv.dn.level, run.WD_MIN);
    }
    store_discharge(g.faces.Q_Structure, Q);
    if (!log_due) continue;
    if (rating) {
      const double values[] = {g.faces.Q_Structure * GQ, lv.up.level * G};
      write_structure_log(gate_logs.unit_base + i, values);
    } else {
      const double values[] = {g.faces.Q_Structure * GQ, lv.up.level * G, lv.dn.level * G, g.ZC * G};
      write_structure_log(gate_logs.unit_base + i, values);
    }
  }
}

void structure_gate() { structure_gate(mesh_view(), boundary_table(), structure_cells()); }

}  // namespace sol
