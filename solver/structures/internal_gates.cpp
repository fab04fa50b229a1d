// bc_ztb1 and bc_ztb2: the internal gates on zero-thickness lines, set up once and decided
// in every step before the flow solve. The row flags they leave last for the whole step.
// A type-1 gate acts once the discharge measured across its line reaches Qmax and then passes
// 1.01 Qmax; from its second acting step on it opens again when the upstream level has fallen
// 0.03 m below the level at which it closed. While it acts, every outer iteration spreads that
// discharge over its faces at their depths of the moment (ztb_flux) and the water-surface
// correction holds the faces to it, so that the line passes it whatever the depths do within
// the step; a step that passes more than 5 % above Qmax is reported (ztb_after_flow).
// A radial gate acts while the upstream level is 0.01 m above its lower edge (the sill plus
// the opening B), as the step starts. While it acts, every outer iteration takes its law and
// the law's slopes at the levels the iteration starts from (ztb_flux), and the water-surface
// correction holds the line to the law at the levels it makes, as for the weirs and gates of
// the faces: a discharge taken once a step from the levels at its start swings from step to
// step once the law's slope times the step outweighs the water that answers. Its velocity is
// its discharge over the flow area of its faces. Its full-flow discharge is the orifice law
// C W B sqrt(2 g dH) in feet, so that the full and partial regimes meet the free one with the
// same head dependence.
#include "solver/structures/internal_gates.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <span>
#include <string>

#include "common/console.hpp"
#include "common/conversions.hpp"
#include "common/fortran_format.hpp"
#include "common/list_read.hpp"
#include "common/units.hpp"
#include "solver/boundaries/boundary_logs.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/results/monitor_files.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

constexpr double sqrt_2g_feet = 8.022270667751535;  // sqrt(2 g) [ft^0.5/s]
constexpr double partial_head_factor = 9.8425;
constexpr double reopen_drop = static_cast<double>(0.03f);   // [m]
constexpr double edge_margin = static_cast<double>(0.01f);  // [m]
constexpr double tiny_area = 1e-10;                          // [m2]
constexpr double limit_excess = 1.05;  // a type-1 gate passing more than this times Qmax is reported
constexpr double no_turbulence = 1e-60;
constexpr double level_step = 0.001;       // [m]; a radial gate's slopes are taken over it
constexpr double least_discharge = 0.001;  // [m3/s]; below it a radial gate passes nothing

std::size_t at(int k) { return static_cast<std::size_t>(k - 1); }

// ---- set-up ----

struct GateVertexFaces {
  std::vector<int> count, table;  // faces of vertex v: table[20 (v-1) + j], j < count[v-1]
};

GateVertexFaces gate_vertex_faces(const MeshView& m) {
  GateVertexFaces vf;
  vf.count.assign(static_cast<std::size_t>(m.NVERT), 0);
  vf.table.assign(static_cast<std::size_t>(m.NVERT) * max_gate_vertex_faces, 0);
  for (int f = 1; f <= m.NFACE; ++f)
    for (const int v : {m.vertex1(f), m.vertex2(f)}) {
      int& n = vf.count[at(v)];
      if (++n > max_gate_vertex_faces) error_stop("MxVtFc is not big enough in bc_ztb1", n);
      vf.table[at(v) * max_gate_vertex_faces + static_cast<std::size_t>(n - 1)] = f;
    }
  return vf;
}

// The single face of vertices a and b.
int gate_face(const MeshView& m, const GateVertexFaces& vf, int a, int b) {
  if (a < 1 || a > m.NVERT || b < 1 || b > m.NVERT)
    error_stop("Stopped in bc_ztb1: gate node not in the mesh", a < 1 || a > m.NVERT ? a : b);
  int found = 0, matches = 0;
  for (int i = 0; i < vf.count[at(a)]; ++i) {
    const int fa = vf.table[at(a) * max_gate_vertex_faces + static_cast<std::size_t>(i)];
    for (int j = 0; j < vf.count[at(b)]; ++j)
      if (vf.table[at(b) * max_gate_vertex_faces + static_cast<std::size_t>(j)] == fa) {
        found = fa;
        ++matches;
      }
  }
  if (matches != 1) error_stop("IFACE match does not found in bc_ztb1", found);
  return found;
}

int slot_of(const MeshView& m, int c, int f) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
    if (m.LCLFC2(s) == f) return s;
  error_stop("Stopped in bc_ztb1: face not in its cell's list", f);
}

void write_gate_row(const MeshView& m, const BoundaryTable& bt, int b, int f, int c) {
  const BoundaryRow row = bt.row(b);
  row.ITYPE = INLET_V;
  row.IFACE = f;
  row.ILINK = slot_of(m, c, f);
  row.BD_ID = 0;
  row.ICELL = -c;
}

// ---- one step ----

// The rows of one gate face and what the step measures on them.
struct GateFace {
  int b1 = 0, b2 = 0;  // side-1 row and its twin
  int f = 0, c1 = 0, c2 = 0;
  int s = 0;        // side sign of cell 1 at the face: flux s CONV(f) is positive from side 1 to 2
  double hf = 0.0;  // face depth [m]
};

GateFace gate_face_of(const MeshView& m, const BoundaryTable& bt, const GateFields& in, int b1, int b2) {
  const BoundaryRow r1 = bt.row(b1), r2 = bt.row(b2);
  GateFace g;
  g.b1 = b1;
  g.b2 = b2;
  g.f = r1.IFACE;
  g.c1 = -r1.ICELL;
  g.c2 = -r2.ICELL;
  g.s = m.LOUT(r1.ILINK);
  g.hf = in.WD(g.c1);
  if (run.SCHEME_VAR[static_cast<std::size_t>(run.NVH)] != 1)
    g.hf += (in.WD(g.c2) - in.WD(g.c1)) * m.WTF(g.f) * (1 - run.DAMP_VAR[static_cast<std::size_t>(run.NVH)]);
  return g;
}

void set_rows(const MeshView& m, const BoundaryTable& bt, const GateFields& in, const GateFace& g, int flag,
              double v) {
  if (bt.row(g.b1).IFACE != bt.row(g.b2).IFACE) error_stop("Stopped in bc_ztb2 IFACE", bt.row(g.b1).IFACE);
  for (const int b : {g.b1, g.b2}) {
    const BoundaryRow row = bt.row(b);
    row.BD_ID = flag;
    if (flag == 0) continue;
    bt.RBND(run.NVU, b) = m.UNX(g.f) * v;
    bt.RBND(run.NVV, b) = m.UNY(g.f) * v;
    if (run.MOD_TURB > 2) {
      const int c = row.cell();
      const bool dry = g.hf <= run.WD_MIN;
      bt.RBND(run.NVK, b) = dry ? no_turbulence : in.TK(c);
      bt.RBND(run.NVE, b) = dry ? no_turbulence : in.ED(c);
    }
  }
}

struct LogScale {
  double Fl = 1.0, Fq = 1.0;
};

std::string log_value(double v) { return zan::ffmt("(1P,E12.4)", v); }

void write_gate_log(int i, const std::string& line) {
  if (!ztb_logs.open || !(run.ITIME_FREQ > 0 && run.ITIME % run.ITIME_FREQ == 0)) return;
  monitor_write(ztb_logs.unit_base + i, line);
}

void open_ztb_logs(const std::vector<ZtbData>& gates) {
  const bool english = run.UNIT == 2;
  ztb_logs.unit_base = run.next_unit;
  run.next_unit += static_cast<int>(gates.size());
  const std::string type1 = english ? "Time(hr) Q_gate(cfs) Q_max(cfs) Q_inlet(cfs) WSE_Gate(ft) WSE_open(ft)"
                                    : "Time(hr) Q_gate(cms) Q_max(cms) Q_inlet(cms) WSE_gate(m) WSE_open(m)";
  const std::string radial = english ? "Time(hr) Q_gate(cfs) WSE_up(ft) WSE_down(ft) Zb_Crest(ft) Pressurized?"
                                     : "Time(hr) Q_gate(cms) WSE_up(m) WSE_down(m) Zb_Crest(m) Pressurized?";
  const std::string warning = " *** WARNING: unable to open _ZTBi.dat file! name: ";
  const std::string notice = "     New _ZTBi.dat file is opened and used.";
  const std::string error = " *** ERROR: unable to open _ZTBi.dat file! name: ";
  for (int i = 1; i <= static_cast<int>(gates.size()); ++i) {
    const int type = gates[at(i)].TYPE;
    if (type < gate_qmax || type > gate_automatic) error_stop("Stopped in bc_ztb2 TYPE", 1);
    const BoundaryLogTexts texts{"Stopped in bc_ztb2 IREST",
                                 {"//", "// Information at Internal Gate (ZTB)", "//", type == gate_qmax ? type1 : radial},
                                 {},
                                 warning.c_str(),
                                 notice.c_str(),
                                 notice.c_str(),
                                 error.c_str(),
                                 error.c_str()};
    open_structure_log(ztb_logs.unit_base + i, ztb_log_name(i), texts);
  }
  ztb_logs.open = true;
}

// The velocity of 1.01 Qmax over the faces of an acting type-1 gate, at their depths now; the
// water-surface correction holds the faces to that discharge at the depths it makes.
void spread_target(const MeshView& m, const BoundaryTable& bt, const GateFields& in, const ZtbData& g,
                   std::span<const GateFace> faces) {
  double A = 0.0;
  for (const GateFace& gf : faces)
    if (gf.hf > run.WD_MIN) A += gf.hf * m.AREA(gf.f);
  for (const GateFace& gf : faces)
    set_rows(m, bt, in, gf, 1, gf.hf <= run.WD_MIN ? 0.0 : gf.s * g.Qmax / std::max(A, tiny_area) * gate_qmax_excess);
}

// The faces of gate k, as the step or the outer iteration finds them.
std::span<GateFace> gate_faces(const MeshView& m, const BoundaryTable& bt, const GateFields& in,
                               const std::vector<ZtbData>& gates, int k, std::array<GateFace, max_gate_nodes>& faces) {
  const int n = std::max(gates[at(k)].NP - 1, 0);
  for (int i = 1; i <= n; ++i)
    faces[at(i)] = gate_face_of(m, bt, in, gate_row(gates, bt.NBDF_MESH, k, i, 1), gate_row(gates, bt.NBDF_MESH, k, i, 2));
  return {faces.data(), static_cast<std::size_t>(n)};
}

GateFields gate_fields() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_press), real_view(rs.CONV), real_view(rs.WD),
          real_view(rs.WSE),            real_view(rs.TK),   real_view(rs.ED)};
}

// A type-1 gate: true when it acts in this step.
bool qmax_gate_step(const MeshView& m, const BoundaryTable& bt, const GateFields& in, ZtbData& g,
                    std::span<GateFace> faces, int i, const LogScale& u) {
  int n = 0;
  double F = 0.0, level_sum = 0.0;
  for (const GateFace& gf : faces) {
    if (gf.hf <= run.WD_MIN) continue;
    if (run.N_PRESS > 0 && in.cell_press(gf.c1) > 0) error_stop("Stopped in bc_ztb2 PRESS#1", 1);
    ++n;
    F += gf.s * in.CONV(gf.f);
    level_sum += in.WSE(gf.c1);
  }
  const double Wg = level_sum / std::max(n, 1);
  const double inlet = run.N_inletQ > 0 && !case_data.inlet_q.empty() ? case_data.inlet_q[0].Q_NOW : 0.0;
  write_gate_log(i, log_value(run.TIME / zan::seconds_per_hour) + log_value(F * u.Fq) + log_value(g.Qmax * u.Fq) +
                        log_value(inlet * u.Fq) + log_value(Wg * u.Fl) + log_value(g.WSE * u.Fl));
  // Once acting, the gate keeps acting until the level has fallen: the discharge it measures
  // is the one it imposed, carried on the depth of the solution, and a depth falling by 1 %
  // within the step would otherwise open the gate fully on a lowering lake.
  const bool closes = g.state == 0 && g.Qmax <= F;
  const bool holds = g.state == 1 || (g.state >= 2 && g.WSE <= Wg + reopen_drop);
  if (closes || holds) {
    if (++g.state == 1) g.WSE = Wg;
    spread_target(m, bt, in, g, faces);
    return true;
  }
  g.state = 0;
  g.WSE = gate_closed_level;
  for (const GateFace& gf : faces) set_rows(m, bt, in, gf, 0, 0.0);
  return false;
}

// A radial gate: true when it acts in this step.
bool radial_gate_step(const MeshView& m, const BoundaryTable& bt, const GateFields& in, ZtbData& g,
                      std::span<GateFace> faces, int i, const LogScale& u) {
  int n = 0;
  double F = 0.0, A = 0.0, up = 0.0, down = 0.0, bed = 0.0;
  for (const GateFace& gf : faces) {
    if (in.WD(gf.c1) <= run.WD_MIN) continue;
    if (run.N_PRESS > 0 && in.cell_press(gf.c1) > 0) error_stop("Stopped in bc_ztb2 PRESS #2", 2);
    if (run.N_PRESS > 0 && in.cell_press(gf.c2) > 0) error_stop("Stopped in bc_ztb2 PRESS #3", 3);
    ++n;
    F += gf.s * in.CONV(gf.f);
    up += in.WSE(gf.c1);
    down += in.WSE(gf.c2);
    bed += 0.5 * (m.ELEV(m.vertex1(gf.f)) + m.ELEV(m.vertex2(gf.f)));
  }
  // the flow area of the faces the velocity goes on: the line then passes the discharge
  for (const GateFace& gf : faces)
    if (gf.hf > run.WD_MIN) A += gf.hf * m.AREA(gf.f);
  const double r = static_cast<double>(1.0f / static_cast<float>(std::max(n, 1)));
  const double Wu = r * up, Wd = r * down, zb = r * bed;
  g.WSE = zb + g.B / gate_feet_per_metre;
  const bool acting = g.WSE <= Wu - edge_margin;
  g.state = acting ? 1 : 0;
  g.Qmax = acting ? radial_gate_cfs(g, Wu, Wd, zb) / gate_cfs_per_cms : 0.0;
  for (const GateFace& gf : faces)
    set_rows(m, bt, in, gf, g.state, gf.hf <= run.WD_MIN ? 0.0 : gf.s * g.Qmax / std::max(A, tiny_area));
  write_gate_log(i, log_value(run.TIME / zan::seconds_per_hour) + log_value(F * u.Fq) + log_value(Wu * u.Fl) +
                        log_value(Wd * u.Fl) + log_value(zb * u.Fl) + zan::fmt_I(g.state, 6));
  return acting;
}

// A radial gate in an outer iteration: its law at the levels the iteration starts from, with
// its slopes, for the water-surface correction to hold the line to the law at the levels it
// makes, and the velocity of that discharge on its rows for the momentum equations.
void radial_gate_law(const MeshView& m, const BoundaryTable& bt, const GateFields& in, ZtbData& g,
                     std::span<const GateFace> faces, StructureCoupling& law) {
  int n = 0;
  double up = 0.0, down = 0.0, bed = 0.0;
  for (const GateFace& gf : faces) {
    if (in.WD(gf.c1) <= run.WD_MIN) continue;
    law.cell_up[at(n + 1)] = gf.c1;
    law.cell_dn[at(n + 1)] = gf.c2;
    ++n;
    up += in.WSE(gf.c1);
    down += in.WSE(gf.c2);
    bed += 0.5 * (m.ELEV(m.vertex1(gf.f)) + m.ELEV(m.vertex2(gf.f)));
  }
  const double r = static_cast<double>(1.0f / static_cast<float>(std::max(n, 1)));
  const double Wu = r * up, Wd = r * down, zb = r * bed;
  const auto law_at = [&](double u, double d) { return radial_gate_cfs(g, u, d, zb) / gate_cfs_per_cms; };
  double Q = n > 0 ? law_at(Wu, Wd) : 0.0;
  law.dQ_up = law.dQ_dn = 0.0;
  if (Q < least_discharge) {
    Q = 0.0;
  } else {
    law.dQ_up = std::max(0.0, (law_at(Wu + level_step, Wd) - Q) / level_step);
    law.dQ_dn = std::max(0.0, (Q - law_at(Wu, Wd + level_step)) / level_step);
  }
  law.n_up = law.n_dn = n;
  law.H_zero = zb;
  law.powers = true;
  law.H_up0 = law.H_dn0 = 0.0;
  for (int i = 1; i <= n; ++i) {
    law.weight_up[at(i)] = law.weight_dn[at(i)] = r;
    law.H_up0 += r * in.WSE(law.cell_up[at(i)]);
    law.H_dn0 += r * in.WSE(law.cell_dn[at(i)]);
  }
  law.Q = Q;
  g.Qmax = Q;
  double A = 0.0;
  for (const GateFace& gf : faces)
    if (gf.hf > run.WD_MIN) A += gf.hf * m.AREA(gf.f);
  for (const GateFace& gf : faces)
    set_rows(m, bt, in, gf, 1, gf.hf <= run.WD_MIN ? 0.0 : gf.s * Q / std::max(A, tiny_area));
}

}  // namespace

int gate_row(const std::vector<ZtbData>& gates, int NBDF_MESH, int k, int i, int side) {
  int off = 0;
  for (int j = 1; j < k; ++j) off += 2 * (gates[at(j)].NP - 1);
  const int n = gates[at(k)].NP - 1;
  return NBDF_MESH + off + (side == 2 ? n : 0) + i;
}

int radial_regime(int TYPE, double R) {
  if (TYPE != gate_automatic) return TYPE;
  // single-precision limits: a ratio of exactly 0.67 (or 0.8) stays on the lower side
  if (R <= static_cast<double>(0.67f)) return gate_free;
  return R <= static_cast<double>(0.8f) ? gate_partial : gate_full;
}

double radial_gate_cfs(const ZtbData& g, double Wu, double Wd, double zb) {
  if (Wd >= Wu) return 0.0;
  const double R = (Wd - zb) / (Wu - zb);
  const double opening = g.C * sqrt_2g_feet * g.W * std::pow(g.T, g.te) * std::pow(g.B, g.be);
  switch (radial_regime(g.TYPE, R)) {
    case gate_free: return opening * std::pow((Wu - zb) * gate_feet_per_metre, g.he);
    case gate_full: return g.C * g.W * g.B * sqrt_2g_feet * std::sqrt(gate_feet_per_metre * (Wu - Wd));
    case gate_partial: return opening * std::pow((Wu - Wd) * partial_head_factor, g.he);
    default: error_stop("Stopped in bc_ztb2 TYPE", 1);
  }
}

double gate_table_qmax(const ZtbData& g, double TIME) {
  const int n = g.table_np;
  if (TIME <= g.table_x[0]) return g.table_y[0];
  if (TIME >= g.table_x[at(n)]) return g.table_y[at(n)];
  for (int j = 2; j <= n; ++j)
    if (TIME < g.table_x[at(j)]) return g.table_y[at(j - 1)];
  return g.table_y[at(n)];
}

void read_gate_table(ZtbData& g) {
  std::ifstream in(g.filename);
  if (!in) plain_stop(" *** ERROR: unable to open ZTB Qmax file in bc_ztb1! name: " + g.filename);
  const double to_cms = g.Qmax < -1500.0 ? 1.0 / gate_cfs_per_cms : 1.0;
  std::string line;
  for (int k = 0; k < 3 && std::getline(in, line); ++k) {
  }
  g.table_np = 0;
  int line_no = 3;
  while (std::getline(in, line)) {
    ++line_no;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    double hours = 0.0, q = 0.0;
    if (zan::ld_read_text(line, hours, q) != zan::ReadStatus::ok)
      error_stop("Stopped in bc_ztb1: unreadable line of the ZTB Qmax file " + g.filename, line_no);
    if (g.table_np == max_gate_table) error_stop("Stopped in bc_ztb1 MAX_J exceeded", max_gate_table + 1);
    g.table_x[static_cast<std::size_t>(g.table_np)] = hours * zan::seconds_per_hour;
    g.table_y[static_cast<std::size_t>(g.table_np)] = q * to_cms;
    ++g.table_np;
  }
  // an empty table would leave the marker below -990 as the gate's Qmax
  if (g.table_np == 0) error_stop("Stopped in bc_ztb1: no data in the ZTB Qmax file " + g.filename, 0);
}

void bc_ztb1(const MeshView& m, const BoundaryTable& bt, std::vector<ZtbData>& gates) {
  if (run.ITRANS != 1) error_stop("Stopped in bc_ztb1: internal gates need an unsteady run", run.ITRANS);
  const GateVertexFaces vf = gate_vertex_faces(m);
  int b = bt.NBDF_MESH;
  for (std::size_t k = 0; k < gates.size(); ++k) {
    ZtbData& g = gates[k];
    if (g.NP < 0 || g.NP > max_gate_nodes || static_cast<int>(g.Node_List.size()) < g.NP)
      error_stop("Stopped in bc_ztb1: gate line with more than 500 nodes", g.NP);
    const int n = g.NP - 1;
    if (b + 2 * std::max(n, 0) > bt.NBDF) error_stop("Stopped in bc_ztb1 NZTB", 1);
    for (int i = 1; i <= n; ++i) {
      const int A = g.Node_List[at(i)], B = g.Node_List[at(i + 1)];
      const int f = gate_face(m, vf, A, B);
      int side1 = 0, side2 = 0;
      if (m.vertex1(f) == A && m.vertex2(f) == B) {
        side1 = m.cell1(f);
        side2 = m.cell2(f);
      } else if (m.vertex1(f) == B && m.vertex2(f) == A) {
        side1 = m.cell2(f);
        side2 = m.cell1(f);
      } else {
        error_stop("Stopped in bc_ztb1 IADD", A);
      }
      // a face of the mesh edge has one cell: it cannot carry a gate between two sides
      if (side1 == side2) error_stop("Stopped in bc_ztb1: gate face on the mesh boundary", f);
      write_gate_row(m, bt, b + i, f, side1);
      write_gate_row(m, bt, b + n + i, f, side2);
    }
    b += 2 * std::max(n, 0);
  }
  if (b - bt.NBDF_MESH != bt.NBDF - bt.NBDF_MESH) error_stop("Stopped in bc_ztb1 NZTB", 1);
  for (ZtbData& g : gates)
    if (g.TYPE == gate_qmax && g.Qmax < -990.0) read_gate_table(g);
  structures.ztb_law.assign(gates.size(), StructureCoupling{});
  for (std::size_t k = 0; k < gates.size(); ++k) {
    const auto n = static_cast<std::size_t>(std::max(gates[k].NP - 1, 0));
    StructureCoupling& law = structures.ztb_law[k];
    for (std::vector<int>* v : {&law.cell_up, &law.cell_dn}) v->assign(n, 0);
    for (std::vector<double>* v : {&law.weight_up, &law.weight_dn, &law.share_up, &law.share_dn}) v->assign(n, 0.0);
  }
  ztb_logs = {};
}

void bc_ztb1() { bc_ztb1(mesh_view(), boundary_table(), case_data.ztb_data); }

void bc_ztb2(const MeshView& m, const BoundaryTable& bt, const GateFields& in, std::vector<ZtbData>& gates) {
  if (run.MOD_TURBIDITY > 0) error_stop("Stopped in bc_ztb2 TUBIDITY", 1);
  if (run.ITRANS == 1 && !ztb_logs.open) open_ztb_logs(gates);
  const LogScale u = run.UNIT == 2 ? LogScale{gate_feet_per_metre, 35.31445483391203} : LogScale{};
  std::array<GateFace, max_gate_nodes> faces;
  int acting_rows = 0;
  for (int k = 1; k <= static_cast<int>(gates.size()); ++k) {
    ZtbData& g = gates[at(k)];
    const int n = std::max(g.NP - 1, 0);
    const std::span<GateFace> line = gate_faces(m, bt, in, gates, k, faces);
    bool acting = false;
    if (g.TYPE == gate_qmax) {
      if (g.table_np > 0) g.Qmax = gate_table_qmax(g, run.TIME);
      acting = qmax_gate_step(m, bt, in, g, line, k, u);
    } else if (g.TYPE >= gate_free && g.TYPE <= gate_automatic) {
      acting = radial_gate_step(m, bt, in, g, line, k, u);
    } else {
      error_stop("Stopped in bc_ztb2 TYPE", 1);
    }
    if (acting) acting_rows += 2 * n;
  }
  run.NBDF_ZTB = acting_rows;
}

void bc_ztb2() { bc_ztb2(mesh_view(), boundary_table(), gate_fields(), case_data.ztb_data); }

void ztb_flux(const MeshView& m, const BoundaryTable& bt, const GateFields& in, std::vector<ZtbData>& gates) {
  std::array<GateFace, max_gate_nodes> faces;
  for (int k = 1; k <= static_cast<int>(gates.size()); ++k) {
    ZtbData& g = gates[at(k)];
    if (g.state <= 0) continue;
    if (g.TYPE == gate_qmax)
      spread_target(m, bt, in, g, gate_faces(m, bt, in, gates, k, faces));
    else if (static_cast<int>(structures.ztb_law.size()) >= k)
      radial_gate_law(m, bt, in, g, gate_faces(m, bt, in, gates, k, faces), structures.ztb_law[at(k)]);
  }
}

void ztb_flux() { ztb_flux(mesh_view(), boundary_table(), gate_fields(), case_data.ztb_data); }

void ztb_after_flow(const MeshView& m, const BoundaryTable& bt, OneBased<const double> CONV,
                    const std::vector<ZtbData>& gates) {
  for (int k = 1; k <= static_cast<int>(gates.size()); ++k) {
    const ZtbData& g = gates[at(k)];
    if (g.TYPE != gate_qmax) continue;
    double F = 0.0;
    for (int i = 1; i < g.NP; ++i) {
      const BoundaryRow row = bt.row(gate_row(gates, bt.NBDF_MESH, k, i, 1));
      F += m.LOUT(row.ILINK) * CONV(row.IFACE);
    }
    if (F <= limit_excess * g.Qmax) continue;
    zan::say(zan::ffmt("(A,I3,A,1PE11.4,A,0PF12.4,A,1PE11.4,A)", " *** WARNING: internal gate", k, " passed", F,
                       " m3/s in the step to TIME(hr)=", run.TIME / zan::seconds_per_hour,
                       ", more than 5 % above its Qmax of", g.Qmax, " m3/s"),
             zan::To::both);
  }
}

void ztb_after_flow() { ztb_after_flow(mesh_view(), boundary_table(), real_view(pool.rs.CONV), case_data.ztb_data); }

std::string ztb_log_name(int i) {
  const std::string name = case_data.casename + "_ZTB" + std::to_string(i) + ".dat";
  return run.run_folder.empty() ? name : run.run_folder + "/" + name;
}

}  // namespace sol
