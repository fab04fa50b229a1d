// The culvert law, from the levels on a culvert's two sides: its barrels pass the smaller of
// the inlet-control discharge (HW/Dc = K_p q^M unsubmerged, HW/Dc = C_p q^2 + Y + m_in Slp
// submerged, q = Q/(Nc Ac sqrt(g Dc))) and the outlet-control discharge of full barrels
// (dH = K V^2/2g), and an overtopping weir (constant crest or crest profile) adds
// f CW sqrt(g) LW h^1.5. Water passes only downstream. After the
// flow of a step, structure_culv logs what the culvert's faces passed and the two regime flags
// of its law at the levels the step left in <case>_CULV<i>.dat.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/units.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double two_g = 19.616;  // 2 g [m/s2]
constexpr double four_thirds = static_cast<double>(4.0f / 3.0f);  // the exponent of Rc, in single precision
constexpr double cfs_per_cms = 35.31445483391203;

StructureLogTexts culv_log_texts(bool english) {
  return {"Stopped in structure_culvert Number of CULVERT>999 occurred!", "Stopped in structure_culv IREST Issue",
          "CULV", "// Information at 1D Culverts",
          english ? std::string("   Time(hr)     ") + "   Discharge(cfs)" + "  WSE_up(ft)   " + "   WSE_dn(ft)   " +
                        "   Elev_invert(ft)" + " Overtopped?" + " Inlet_Control?"
                  : std::string("   Time(hr)     ") + "   Discharge(cms)" + "  WSE_up(m)    " + "   WSE_dn(m)    " +
                        "   Elev_invert(m) " + " Overtopped?" + " Inlet_Control?",
          {}};
}

// The overtopping weir over one crest of width `width`.
double crest_discharge(const CulvData& c, double H_up, double H_dn, double zc, double width) {
  const double h = H_up - zc;
  return c.CW * structure_sqrt_g * width * h * std::sqrt(h) * weir_submergence(H_up, H_dn, zc, c.a, c.b);
}

}  // namespace

StructureRef structure_ref(CulvData& c) { return {c.nodes, c.bcdata, c.faces, c.ZD, c.HEAD, c.VX, c.VY}; }

double culvert_loss_sum(const CulvData& c) {
  return 1.0 + c.Ke + two_g * c.nc * c.nc * c.Lc / std::pow(c.Rc, four_thirds);
}

double culvert_inlet_discharge(const CulvData& c, double HW) {
  const double C_u = std::pow(HW / c.Dc, 1.0 / c.M - 0.5) / std::pow(c.K_p, 1.0 / c.M) * 0.7071068;
  const double s = 0.5 * (1.0 - c.Dc * (c.m_in * c.Slp + c.Y) / HW) / c.C_p;
  // a head too low for the submerged form leaves the unsubmerged one
  const double C = s >= 0.0 ? std::min(std::sqrt(s), C_u) : C_u;
  return c.Nc * c.Ac * C * std::sqrt(two_g * HW);
}

BarrelFlow culvert_barrel(const CulvData& c, double H_up, double H_dn) {
  const double HW = H_up - c.ZI;
  // water that does not reach the invert cannot enter the barrels
  if (HW <= 0.0) return {0.0, true};
  const double Q_in = culvert_inlet_discharge(c, HW);
  // A full barrel loses K V^2/2g from inlet to outlet, so V = sqrt(2g dH/K): the loss sum
  // belongs under the root. Dividing the discharge by K would pass 28 % too little at
  // K = 1.92 and move the change of control to a far higher head.
  const double Q_out = c.Nc * c.Ac * std::sqrt(two_g * (H_up - H_dn) / culvert_loss_sum(c));
  if (Q_in <= Q_out) return {Q_in, true};
  return {Q_out, false};
}

OvertopFlow culvert_overtop(const CulvData& c, double H_up, double H_dn, double WD_MIN) {
  const CrestProfile& p = c.crest;
  if (p.NP_CREST <= 0) return {};
  if (p.NP_CREST == 1) {
    if (!(H_up > c.Ztop + WD_MIN)) return {};
    return {crest_discharge(c, H_up, H_dn, c.Ztop, c.LW), true};
  }
  const auto at = [](const std::vector<double>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; };
  const double L = at(p.d, p.NP_CREST) - at(p.d, 1);
  if (L <= static_cast<double>(1e-6f)) error_stop("Stopped in structure_culv: Wrong distance data in the Weir Crest File", 1);
  double Q = 0.0;
  for (int j = 1; j <= p.NP_CREST - 1; ++j) {
    const double zc = 0.5 * (at(p.Zcrest, j) + at(p.Zcrest, j + 1));
    if (!(H_up > zc + WD_MIN)) continue;
    Q += crest_discharge(c, H_up, H_dn, zc, (at(p.d, j + 1) - at(p.d, j)) * c.LW / L);
  }
  return {Q, Q > static_cast<double>(1e-10f)};
}

double culvert_law(const CulvData& c, const StructureLevels& lv, double H_up, double H_dn, BarrelFlow* barrel,
                   OvertopFlow* weir) {
  BarrelFlow b;
  OvertopFlow w;
  // a dry outlet leaves the culvert in inlet control
  if (!lv.up.dry && H_dn < H_up) {
    b = culvert_barrel(c, H_up, H_dn);
    w = culvert_overtop(c, H_up, H_dn, run.WD_MIN);
  }
  if (barrel) *barrel = b;
  if (weir) *weir = w;
  return b.Q + w.Q;
}

bool culvert_log_due() { return run.ITIME_FREQ == 1 || (run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 1); }

void structure_culv(const MeshView& m, const BoundaryTable& bt, const StructureCells& cells,
                    OneBased<const double> CONV) {
  const int count = static_cast<int>(structures.culv_data.size());
  const bool english = run.UNIT == 2;
  if (run.ITRANS == 1 && !culv_logs.open) open_structure_logs(culv_logs, count, culv_log_texts(english));
  const bool log_due = culv_logs.open && culvert_log_due();
  const double G = english ? zan::feet_per_metre : 1.0;
  const double GQ = english ? cfs_per_cms : 1.0;
  int i = 0;
  for (CulvData& c : structures.culv_data) {
    ++i;
    const double Q = passed_discharge(c.nodes, c.faces, m, bt, CONV);
    store_discharge(c.faces.Q_Structure, Q);
    if (!log_due) continue;
    const StructureLevels lv = structure_levels(m, bt, cells, structure_ref(c), SideKind::culvert);
    BarrelFlow barrel;
    OvertopFlow weir;
    culvert_law(c, lv, lv.up.level, lv.dn.dry ? dry_side_level : lv.dn.level, &barrel, &weir);
    std::string line = zan::ffmt("(1P,E16.7)", run.TIME / zan::seconds_per_hour);
    for (const double v : {Q * GQ, lv.up.level * G, lv.dn.level * G, c.ZI * G}) line += zan::ffmt("(1P,E16.7)", v);
    line += std::string("  ") + (weir.overtopped ? "T" : "F") + std::string(10, ' ') + (barrel.inlet_control ? "T" : "F");
    monitor_write(culv_logs.unit_base + i, line);
  }
}

void structure_culv() { structure_culv(mesh_view(), boundary_table(), structure_cells(), real_view(pool.rs.CONV)); }

}  // namespace sol
