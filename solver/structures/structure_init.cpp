// structure_init: the structure faces of every weir, gate and culvert before the time loop. Each nodestring is
// a chain of mesh boundary faces found from its consecutive vertices through a vertex-to-face
// table; their LBND rows become velocity boundaries (INLET-V) of the cell beside them, or
// WALL rows where a downstream string lies on the outer edge of the mesh, which then needs
// an imposed downstream level. The BCDATA strings are turned into their faces in place.
// Structures move water once per step, so a steady run, which skips the per-step updates,
// is refused. Gate and culvert values that would make their laws no number, or describe a
// structure that cannot be built, stop with the structure's number. Crossings computed by
// the running culvert program start it here.
#include "solver/structures/structures.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/structures/hy8_link.hpp"
#include "solver/structures/structure_hy8.hpp"

namespace sol {

namespace {

// Entry 0 is node 1 of the string; the caller has the count checked against the list.
int node(const std::vector<int>& list, int k) { return list[static_cast<std::size_t>(k - 1)]; }

int find_face(const VertexFaces& vf, const std::vector<int>& list, int k, const char* stop) {
  const int f = shared_face(vf, node(list, k), node(list, k + 1));
  if (f == 0) error_stop(stop, 1);
  return f;
}

int slot_of(const MeshView& m, int c, int f) {
  for (int s = m.first_slot(c); s <= m.last_slot(c); ++s)
    if (m.LCLFC2(s) == f) return s;
  return 0;  // a boundary face is always in its cell's list
}

int boundary_row_of(const BoundaryTable& bt, int f) {
  for (int b = 1; b <= bt.NBDF_MESH; ++b)
    if (bt.row(b).IFACE == f) return b;
  return 0;
}

void write_row(const MeshView& m, const BoundaryTable& bt, int b, int type, int f, int c) {
  const BoundaryRow row = bt.row(b);
  row.ITYPE = type;
  row.IFACE = f;
  row.ILINK = slot_of(m, c, f);
  row.BD_ID = 0;
  row.ICELL = c;
}

// The BCDATA vertices k, k+1 become the face between them, entry k; the last keeps its vertex.
void bcdata_faces(const VertexFaces& vf, std::vector<int>& list, int n, const char* stop) {
  for (int k = 1; k <= n - 1; ++k) list[static_cast<std::size_t>(k - 1)] = find_face(vf, list, k, stop);
}

// A name of the case file without the quote characters that enclose it.
std::string unquoted(const std::string& name) {
  const std::size_t a = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
  if (a == std::string::npos) return {};
  std::string s = name.substr(a, e - a + 1);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
  return s;
}

void check_list(const std::vector<int>& list, int n) {
  if (n > 0 && static_cast<int>(list.size()) < n) error_stop("Stopped in structure_culvert: node list too short", n);
}

void set_up(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type, const VertexFaces& vf,
            StructureRef s, int index) {
  const int n_up = s.nodes.Number_of_Nodes_Upstream, n_dn = s.nodes.Number_of_Nodes_Downstream;
  if (n_up - 1 > max_structure_nodes - 1)
    error_stop("Number of nodestring nodes exceeds 500 in structure_culvert #1", n_up - 1);
  if (n_dn - 1 > max_structure_nodes - 1)
    error_stop("Number of nodestring nodes exceeds 500 in structure_culvert #1", n_dn - 1);
  check_list(s.nodes.Node_List_Up, n_up);
  check_list(s.nodes.Node_List_Dn, n_dn);
  check_list(s.bcdata.BCDATA_Up, s.bcdata.N_Up);
  check_list(s.bcdata.BCDATA_Dn, s.bcdata.N_Dn);
  s.faces.IBDF_Up.assign(max_structure_nodes, 0);
  s.faces.IBDF_Dn.assign(max_structure_nodes, 0);

  for (int k = 1; k <= n_up - 1; ++k) {
    const int f = find_face(vf, s.nodes.Node_List_Up, k, "Wrong IFACE matching occurred in structure_culvert #4");
    const int c = m.cell1(f);
    if (m.cell2(f) != c || cell_type(c) == 0) error_stop("Stopped in structure_culvert ICELL eror#5", c);
    const int b = boundary_row_of(bt, f);
    if (b == 0) error_stop("Stopped in structure_culvert Wrong IBDF #6", index);
    write_row(m, bt, b, INLET_V, f, c);
    s.faces.IBDF_Up[static_cast<std::size_t>(k - 1)] = b;
  }
  if (s.bcdata.N_Up > 1)
    bcdata_faces(vf, s.bcdata.BCDATA_Up, s.bcdata.N_Up, "Wrong IFACE matching occurred in structure_culvert #14");

  s.faces.DN_EXTERNAL = 0;
  for (int k = 1; k <= n_dn - 1; ++k) {
    const int f = find_face(vf, s.nodes.Node_List_Dn, k, "IFACE match does not found in structure_culvert #2");
    const int c = m.cell1(f);
    if (m.cell2(f) != c)
      error_stop("A downstream Structure nodestring has not set right; structure_culvert ICELL error#2", c);
    const bool external = cell_type(c) == 0;
    if (external) {
      if (s.ZD < zd_not_given)
        error_stop("Downstream Water Elevation is needed SINCE structure downstream is at external BD; structure_culvert", 1);
      s.faces.DN_EXTERNAL = 1;
    }
    const int b = boundary_row_of(bt, f);
    if (b == 0) error_stop("Stopped in structure_culvert Wrong IBDF #2", index);
    write_row(m, bt, b, external ? WALL : INLET_V, f, c);
    s.faces.IBDF_Dn[static_cast<std::size_t>(k - 1)] = b;
  }
  if (s.bcdata.N_Dn > 1)
    bcdata_faces(vf, s.bcdata.BCDATA_Dn, s.bcdata.N_Dn, "IFACE match does not found in structure_culvert #15");
}

// A rating gate needs its general function; a formula gate, like a weir, exponents above 0,
// and a lip above its sill, a width and a contraction: without them it passes nothing, or
// water against its head.
void check_gate(const GateData& g, int index) {
  if (g.ID_FUNC >= 1) {
    if (g.ID_FUNC > run.N_FUNC)
      error_stop("Stopped in structure_init: the rating curve of a gate is no general function of the case", index);
    return;
  }
  if (!(g.a > 0.0 && g.b > 0.0)) error_stop("Stopped in structure_init: gate exponents a and b must be above 0", index);
  if (!(g.ZH > 0.0 && g.LW > 0.0 && g.Cgc > 0.0))
    error_stop(fmt::format("Stopped in structure_init: gate {} has the lip height ZH {:.6g} m, the width LW {:.6g} "
                           "m and the contraction coefficient Cgc {:.6g}; each must be above 0 (the lip above the "
                           "sill)",
                           index, g.ZH, g.LW, g.Cgc),
               index);
}

// The inlet and outlet laws divide by these or raise them to powers; an overtopping weir
// needs exponents above 0 and its crest at or above the barrels' top, ZI + Dc, since the
// barrels are taken to run full below it. The case file's values carry eight digits.
void check_culvert(const CulvData& c, int index) {
  for (const double v : {c.Nc, c.Ac, c.Dc, c.Lc, c.Rc, c.K_p, c.M, c.C_p})
    if (!(v > 0.0))
      error_stop("Stopped in structure_init: culvert Nc, Ac, Dc, Lc, Rc, K_p, M and C_p must be above 0", index);
  if (c.crest.NP_CREST < 1) return;
  if (!(c.a > 0.0 && c.b > 0.0))
    error_stop("Stopped in structure_init: culvert overtopping exponents a and b must be above 0", index);
  const double top = c.ZI + c.Dc;
  const double crest =
      c.crest.NP_CREST == 1 ? c.Ztop : *std::min_element(c.crest.Zcrest.begin(), c.crest.Zcrest.end());
  if (crest < top - 1e-6 * (std::fabs(c.ZI) + c.Dc))
    error_stop(fmt::format("Stopped in structure_init: the deck crest {:.6g} m of culvert {} lies below its barrel top "
                           "ZI + Dc = {:.6g} m; it must be at or above it",
                           crest, index, top),
               index);
}

}  // namespace

StructureRef structure_ref(WeirData& w) { return {w.nodes, w.bcdata, w.faces, w.ZD, w.HEAD, w.VX, w.VY}; }

StructureCells structure_cells() {
  const RealSlices& rs = pool.rs;
  return {int_view(pool.is.cell_type), real_view(rs.WD), real_view(rs.WSE), real_view(rs.U),
          real_view(rs.V),             real_view(rs.TK), real_view(rs.ED)};
}

VertexFaces vertex_faces(const MeshView& m) {
  VertexFaces vf;
  vf.count.assign(static_cast<std::size_t>(m.NVERT), 0);
  vf.table.assign(static_cast<std::size_t>(m.NVERT) * MxVtFc, 0);
  for (int f = 1; f <= m.NFACE; ++f) {
    const int a = m.vertex1(f), b = m.vertex2(f);
    int& ca = vf.count[static_cast<std::size_t>(a - 1)];
    int& cb = vf.count[static_cast<std::size_t>(b - 1)];
    ++ca;
    ++cb;
    if (ca > MxVtFc || cb > MxVtFc) error_stop("MxVtFc limit has been exceeded in structure_culvert", ca);
    vf.table[static_cast<std::size_t>(MxVtFc * (a - 1) + ca - 1)] = f;
    vf.table[static_cast<std::size_t>(MxVtFc * (b - 1) + cb - 1)] = f;
  }
  return vf;
}

int shared_face(const VertexFaces& vf, int a, int b) {
  const int n = static_cast<int>(vf.count.size());
  if (a < 1 || a > n || b < 1 || b > n) return 0;  // a vertex the mesh does not have
  int found = 0, matches = 0;
  for (int i = 0; i < vf.count[static_cast<std::size_t>(a - 1)]; ++i) {
    const int fa = vf.table[static_cast<std::size_t>(MxVtFc * (a - 1) + i)];
    for (int j = 0; j < vf.count[static_cast<std::size_t>(b - 1)]; ++j)
      if (vf.table[static_cast<std::size_t>(MxVtFc * (b - 1) + j)] == fa) {
        found = fa;
        ++matches;
      }
  }
  return matches == 1 ? found : 0;
}

void structure_init(const MeshView& m, const BoundaryTable& bt, OneBased<const int> cell_type) {
  if (run.ITRANS != 1) error_stop("Stopped in structure_init: structures need an unsteady run", run.ITRANS);
  const VertexFaces vf = vertex_faces(m);
  int index = 0;
  for (WeirData& w : structures.weir_data) {
    set_up(m, bt, cell_type, vf, structure_ref(w), ++index);
    // a submergence exponent of 0 or below makes (1 - r^a)^b no number
    if (!(w.a > 0.0 && w.b > 0.0)) error_stop("Stopped in structure_init: weir exponents a and b must be above 0", index);
  }
  index = 0;
  for (GateData& g : structures.gate_data) {
    set_up(m, bt, cell_type, vf, structure_ref(g), ++index);
    check_gate(g, index);
  }
  index = 0;
  for (CulvData& c : structures.culv_data) {
    set_up(m, bt, cell_type, vf, structure_ref(c), ++index);
    check_culvert(c, index);
  }
  index = 0;
  for (Hy8Data& h : structures.hy8_data) set_up(m, bt, cell_type, vf, structure_ref(h), ++index);
  weir_logs = {};
  gate_logs = {};
  culv_logs = {};
  hy8_logs = {};
  structures.external_volume = 0.0;
  if (run.N_HY8 > 0 && run.N_HY8_TABLE == 0) {
    int ok = 0;
    hy8_start(hy8_view, unquoted(structures.hy8_exe), unquoted(structures.hy8_table_file), ok);
    if (ok == 0) error_stop("Error: failed to start HY8 for culvert modeling in structure_init", run.N_HY8);
  }
}

void structure_init() { structure_init(mesh_view(), boundary_table(), int_view(pool.is.cell_type)); }

}  // namespace sol
