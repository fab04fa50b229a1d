// structure_pressure_flow: pressure zones between nodestring pairs. A cell belongs to zone z
// when its centroid lies in the quadrilateral of the strings' end vertices U1, D1, DN, UN
// (counter-clockwise by the right-hand rule of the strings). FLAT ceilings run from ZC1 at
// the upstream string to ZC2 at the downstream one, weighted by the distances to the
// nearest vertex of each string; PARA ceilings are the arch ZC1 + 4 (ZC2 - ZC1) t (W - t) / W^2
// across the zone, t measured along the zones' mean string direction from side U1-D1.
// An overflow weir over the deck is an internal link: its withdrawal record takes the
// upstream string, its release record a line one row of cells beyond the downstream string,
// on the string's right-hand side.
#include <cmath>
#include <vector>

#include "common/console.hpp"
#include "solver/core/error_stop.hpp"
#include "solver/core/pool_data.hpp"
#include "solver/core/run_data.hpp"
#include "solver/core/structure_records.hpp"
#include "solver/mesh/mesh_operation.hpp"
#include "solver/structures/pressure_zones.hpp"
#include "solver/structures/structures.hpp"

namespace sol {

namespace {

struct Point {
  double x = 0, y = 0;
};

Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
double cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }
double length(Point a) { return std::hypot(a.x, a.y); }

Point vertex_point(const MeshView& m, int v) { return {m.X(v), m.Y(v)}; }

int node(const std::vector<int>& list, int k) { return list[static_cast<std::size_t>(k - 1)]; }

void check_string(const MeshView& m, const std::vector<int>& list, int n) {
  if (n < 2 || static_cast<int>(list.size()) < n)
    error_stop("Stopped in structure_pressure_flow: a zone nodestring needs 2 nodes or more", n);
  for (int k = 1; k <= n; ++k)
    if (node(list, k) < 1 || node(list, k) > m.NVERT)
      error_stop("Stopped in structure_pressure_flow: nodestring node outside the mesh", node(list, k));
}

double nearest_vertex(const MeshView& m, Point p, const std::vector<int>& list, int n) {
  double d = 1e30;
  for (int k = 1; k <= n; ++k) d = std::min(d, length(p - vertex_point(m, node(list, k))));
  return d;
}

// The point where the line through p along dir meets the line through a and b; the cross
// product of (b - a) and dir below 1e-10 stops the run with `code`.
Point meet(Point p, Point dir, Point a, Point b, int code) {
  const Point e = b - a;
  const double c = cross(e, dir);
  if (std::abs(c) < 1e-10) error_stop("Stopped in structure_pressure_flow: Your 2 nodestrings may not be parallel!", code);
  const double s = cross(a - p, e) / cross(dir, e);  // p + s dir lies on the line a-b
  return {p.x + s * dir.x, p.y + s * dir.y};
}

void mark_zone(const MeshView& m, PressData& z, int zone, OneBased<int> cell_press, OneBased<double> cell_ceiling) {
  const StructureNodes& s = z.nodes;
  const int nu = s.Number_of_Nodes_Upstream, nd = s.Number_of_Nodes_Downstream;
  if (nu > max_structure_nodes || nd > max_structure_nodes)
    error_stop("Nodestring number exceeds 500; structure_pressure_flow #1", nu);
  check_string(m, s.Node_List_Up, nu);
  check_string(m, s.Node_List_Dn, nd);
  const Point U1 = vertex_point(m, node(s.Node_List_Up, 1)), UN = vertex_point(m, node(s.Node_List_Up, nu));
  const Point D1 = vertex_point(m, node(s.Node_List_Dn, 1)), DN = vertex_point(m, node(s.Node_List_Dn, nd));

  if (z.TYPE == 1) {
    const Point up{(U1.x + UN.x) / 2, (U1.y + UN.y) / 2}, dn{(D1.x + DN.x) / 2, (D1.y + DN.y) / 2};
    const double L = length(dn - up);
    // strings with one midpoint give the slope no length
    if (L < 1e-10) error_stop("Stopped in structure_pressure_flow: the two nodestrings of a zone share their midpoint", zone);
    const double slope = (z.ZC1 - z.ZC2) / L;
    z.ceiling_friction = z.Manning * z.Manning * std::sqrt(1 + slope * slope);
  } else if (z.TYPE == 2) {
    z.ceiling_friction = z.Manning * z.Manning;
  } else {
    error_stop("Stopped in structure_pressure_flow TYPE", 1);
  }
  const Point dir{((UN.x - U1.x) + (DN.x - D1.x)) / 2, ((UN.y - U1.y) + (DN.y - D1.y)) / 2};

  for (int c = 1; c <= m.NCELL; ++c) {
    const CellCentroid cc = cell_centroid(m, c);
    const Point p{cc.x, cc.y};
    if (point_in_quad(p.x, p.y, U1.x, U1.y, D1.x, D1.y, DN.x, DN.y, UN.x, UN.y, 1e-6) != 1) continue;
    cell_press(c) = -zone;
    if (z.TYPE == 1) {
      const double du = nearest_vertex(m, p, s.Node_List_Up, nu), dd = nearest_vertex(m, p, s.Node_List_Dn, nd);
      if (du + dd < 1e-10) error_stop("Stopped in structure_pressure_flow DISTANCE", c);
      cell_ceiling(c) = z.ZC1 + (z.ZC2 - z.ZC1) * du / (du + dd);
    } else {
      const Point P1 = meet(p, dir, U1, D1, 1), P2 = meet(p, dir, UN, DN, 2);
      const double t = length(p - P1), W = length(P2 - P1);
      if (t > W) error_stop("Stopped in structure_pressure_flow: Your 2 nodestrings may not be parallel!", 3);
      cell_ceiling(c) = z.ZC1 + 4 * (z.ZC2 - z.ZC1) * t * (W - t) / (W * W);
    }
  }
}

// Vertex i of the release line: of the neighbours of vertex v to the right of the string
// direction d, the one whose edge is nearest to perpendicular to the string.
int release_vertex(const MeshView& m, const VertexFaces& vf, int v, Point d) {
  const double dl = length(d);
  d = {d.x / dl, d.y / dl};
  double best = 100.0;
  int taken = 0;
  for (int k = 0; k < vf.count[entry_of(v)]; ++k) {
    const int f = vf.table[static_cast<std::size_t>(MxVtFc * (v - 1) + k)];
    const int a = m.vertex1(f), b = m.vertex2(f);
    if (a != v && b != v) {
      zan::say("");
      zan::say(" ==> Please use Monitor Line Option for pressure zone downstream overflow entry lint!");
      error_stop("Downstream Node Mismatch in structure_pressure_flow", v);
    }
    const int o = a == v ? b : a;
    Point e = vertex_point(m, o) - vertex_point(m, v);
    const double el = length(e);
    e = {e.x / el, e.y / el};
    if (d.y * e.x - d.x * e.y <= 0) continue;
    const double along = std::abs(d.x * e.x + d.y * e.y);
    if (along < best) {
      best = along;
      taken = o;
    }
  }
  // without a neighbour on the right the release line would have no vertex here
  if (taken == 0)
    error_stop("Downstream Node Mismatch in structure_pressure_flow: no vertex to the right of the downstream nodestring", v);
  return taken;
}

void append_overflow(const MeshView& m, const VertexFaces& vf, const PressData& z) {
  const int w = run.N_INTERNAL + 1, r = run.N_INTERNAL + 2;
  if (static_cast<int>(structures.link_data.size()) < r)
    error_stop("Stopped in structure_pressure_flow: internal structure records too few for the overflow weirs", r);
  LinkData& wd = structures.link_data[entry_of(w)];
  LinkData& rd = structures.link_data[entry_of(r)];
  wd = LinkData{};
  rd = LinkData{};
  const StructureNodes& s = z.nodes;
  wd.Npoint = s.Number_of_Nodes_Upstream;
  wd.Node_List.assign(s.Node_List_Up.begin(), s.Node_List_Up.begin() + s.Number_of_Nodes_Upstream);
  wd.ITVF = -20;
  wd.HEAD = z.HEAD;
  wd.ID_monitor = z.ID_Monitor;
  wd.ZC = z.Ztop;
  wd.LW = z.LW;
  wd.CW = z.CW;
  wd.a = z.a;
  wd.b = z.b;
  wd.bcdata = z.bcdata;
  wd.crest = z.crest;

  const int n = s.Number_of_Nodes_Downstream;
  rd.Npoint = n;
  rd.IB_ID = w;
  rd.VX = z.VX;
  rd.VY = z.VY;
  rd.Node_List.assign(static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= n; ++i) {
    const int from = i < n ? i : n - 1;
    const Point d = vertex_point(m, node(s.Node_List_Dn, from + 1)) - vertex_point(m, node(s.Node_List_Dn, from));
    rd.Node_List[entry_of(i)] = release_vertex(m, vf, node(s.Node_List_Dn, i), d);
  }
  run.N_INTERNAL += 2;
}

}  // namespace

void structure_pressure_flow(const MeshView& m, OneBased<int> cell_press, OneBased<double> cell_ceiling) {
  for (int c = 1; c <= m.NCELL; ++c) {
    cell_press(c) = 0;
    cell_ceiling(c) = no_ceiling;
  }
  bool overflow = false;
  int zone = 0;
  for (PressData& z : structures.press_data) {
    mark_zone(m, z, ++zone, cell_press, cell_ceiling);
    overflow = overflow || z.Ztop >= no_overflow_weir;
  }
  if (!overflow) return;
  // the overflow is a structure discharge set once per step, which a steady run skips
  if (run.ITRANS != 1)
    error_stop("Stopped in structure_pressure_flow: an overflow weir needs an unsteady run", run.ITRANS);
  VertexFaces vf;
  vf.count.assign(static_cast<std::size_t>(m.NVERT), 0);
  vf.table.assign(static_cast<std::size_t>(m.NVERT) * MxVtFc, 0);
  for (int f = 1; f <= m.NFACE; ++f) {
    int& ca = vf.count[entry_of(m.vertex1(f))];
    int& cb = vf.count[entry_of(m.vertex2(f))];
    ++ca;
    ++cb;
    if (ca > MxVtFc || cb > MxVtFc) error_stop("MxVtFc is not big enough in structure_pressure_flow", ca);
    vf.table[static_cast<std::size_t>(MxVtFc * (m.vertex1(f) - 1) + ca - 1)] = f;
    vf.table[static_cast<std::size_t>(MxVtFc * (m.vertex2(f) - 1) + cb - 1)] = f;
  }
  for (const PressData& z : structures.press_data)
    if (z.Ztop >= no_overflow_weir) append_overflow(m, vf, z);
}

void structure_pressure_flow() {
  structure_pressure_flow(mesh_view(), int_view(pool.is.cell_press), real_view(pool.rs.cell_ceiling));
}

}  // namespace sol
