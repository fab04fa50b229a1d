// The gate laws, from the levels on a gate's two sides. A formula gate passes Q = f Cgc LW ZH
// sqrt(2g h) / sqrt(1 + Cgc ZH/h) under its lip while the upstream level stands above the lip,
// and Q = f CW sqrt(g) LW h^1.5 over its sill below it, h the upstream head over the sill and f
// the weir's submergence factor (1 - r^a)^b. A rating gate reads Q from its general function
// at the upstream level. Water passes only downstream. After the flow of a step,
// structure_gate logs what the gate's faces passed in <case>_GATE<i>.dat.
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/units.hpp"
#include "solver/boundaries/bc_mdot1.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double two_g = 19.616;  // 2 g [m/s2]
// Where the levels hover at the lip, the step between the sill and the sluice law would swing
// the discharge from one outer iteration to the next: a gate keeps its law until the level has
// passed the lip by this share of the opening.
constexpr double lip_margin = 0.02;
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

double gate_discharge(const GateData& g, double H_up, double H_dn, double WD_MIN, int regime) {
  if (H_dn >= H_up) return 0.0;
  const double h = H_up - g.ZC;
  if (h <= 0.0) return 0.0;
  const double f = weir_submergence(H_up, H_dn, g.ZC, g.a, g.b);
  if (regime == gate_under_lip) return f * g.Cgc * g.LW * g.ZH * std::sqrt(two_g * h) / std::sqrt(1.0 + g.Cgc * g.ZH / h);
  if (H_up >= g.ZC + WD_MIN) return f * g.CW * g.LW * structure_sqrt_g * h * std::sqrt(h);
  return 0.0;
}

double gate_discharge(const GateData& g, double H_up, double H_dn, double WD_MIN) {
  // at the lip itself the water still spills over the sill
  return gate_discharge(g, H_up, H_dn, WD_MIN, H_up > g.ZC + g.ZH ? gate_under_lip : gate_over_sill);
}

int gate_regime(const GateData& g, double H_up) {
  const double lip = g.ZC + g.ZH, margin = lip_margin * g.ZH;
  if (g.regime == gate_under_lip) return H_up < lip - margin ? gate_over_sill : gate_under_lip;
  if (g.regime == gate_over_sill) return H_up > lip + margin ? gate_under_lip : gate_over_sill;
  return H_up > lip ? gate_under_lip : gate_over_sill;
}

double gate_law(const GateData& g, const StructureLevels& lv, double H_up, double H_dn) {
  if (lv.up.dry) return 0.0;
  if (g.ID_FUNC >= 1) return rating_gate_discharge(g, H_up);
  // a dry downstream side lets the gate flow free
  return gate_discharge(g, H_up, H_dn, run.WD_MIN, g.regime == 0 ? gate_regime(g, H_up) : g.regime);
}

double rating_gate_discharge(const GateData& g, double H_up) {
  if (H_up <= 0.0) return 0.0;
  return general_function(g.ID_FUNC, H_up, discharge_sources());
}

void structure_gate(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV) {
  const int count = static_cast<int>(structures.gate_data.size());
  const bool english = run.UNIT == 2;
  if (run.ITRANS == 1 && !gate_logs.open) open_structure_logs(gate_logs, count, gate_log_texts(english));
  const bool log_due = gate_logs.open && structure_log_due();
  const double G = english ? zan::feet_per_metre : 1.0;
  const double GQ = english ? cfs_per_cms : 1.0;
  int i = 0;
  for (GateData& g : structures.gate_data) {
    ++i;
    const double Q = passed_discharge(g.nodes, g.faces, m, bt, CONV);
    store_discharge(g.faces.Q_Structure, Q);
    if (!log_due) continue;
    const StructureLevels lv = structure_levels(m, bt, cells, structure_ref(g));
    if (g.ID_FUNC >= 1) {
      const double values[] = {Q * GQ, lv.up.level * G};
      write_structure_log(gate_logs.unit_base + i, values);
    } else {
      const double values[] = {Q * GQ, lv.up.level * G, lv.dn.level * G, g.ZC * G};
      write_structure_log(gate_logs.unit_base + i, values);
    }
  }
}

void structure_gate() { structure_gate(mesh_view(), boundary_table(), structure_cells(), real_view(pool.rs.CONV)); }

}  // namespace sol
